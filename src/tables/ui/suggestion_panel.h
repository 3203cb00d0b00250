// Move suggestion on the main window: "Pok +F2 43" rates the candidate moves (the second window's
// "op xxV ttV (11)") and shows the result, "Pok 41" shows the last result: the board redrawn with
// the three marked points and their coordinates in six labels.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <array>
#include <functional>

#include "board/board_workbench.h"

namespace gowb {

class SuggestionPanel : public QObject {
  Q_OBJECT
 public:
  // `redraw`: the window's redraw routine; `rate`: the rating command of the second window.
  SuggestionPanel(QWidget* client, BoardWorkbench& wb, std::function<void()> redraw, std::function<void()> rate);

  BoardWorkbench& wb;

  QPushButton *Button41, *Button43;  // "Pok 41", "Pok +F2 43"
  // i1, j1, i2, j2, i3, j3 of the marked points.
  QLabel *Label29, *Label30, *Label32, *Label33, *Label34, *Label35;

  void Button41Click();
  void Button43Click();

 private:
  void showMarkedPoints();
  std::function<void()> redraw_;
  std::function<void()> rate_;
};

}  // namespace gowb
