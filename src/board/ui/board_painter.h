// Painting of the 19 × 19 board and the turn indicator on the main window's canvas.
#pragma once

#include <QFont>
#include <QPixmap>

#include "board/board_workbench.h"
#include "toolkit/canvas.h"

namespace gowb::ui {

// The view modes of the "View" group.
enum class ViewMode { Normal = 0, GPole = 1, GPolePlus = 2, ThreeD = 3, ThreeDPlus = 4 };

constexpr int kHalfPitch19 = 11;
constexpr int kHalfPitch9 = 21;
const QColor kWoodColor(223, 162, 63);

// Paints every point of the 19 × 19 board in the given mode, x outer, y inner.
// `markPoints`: colour the three marked points red, green and blue ("Is K.V. works").
// `background`: the colour of each point's square in the normal view.
void paintBoard(tk::Canvas& c, const BoardWorkbench& wb, ViewMode mode, bool markPoints,
                QColor background = kWoodColor);

// The disc at (473, 19) that shows whose turn it is (black when blackToMove is 1).
void paintTurnIndicator(tk::Canvas& c, int blackToMove);

// The column letters "A" … "S" under the 19 × 19 board in `font`, each centred under its line,
// as a picture to be placed with its left edge at client x = `left`.
QPixmap columnLetters(int left, const QFont& font);

// grey(t) = RGB(g, g, g) with g = trunc(1 + 253·t), t taken within 0 … 1.
QColor grey(double t);

}  // namespace gowb::ui
