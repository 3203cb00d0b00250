// What the main window's panels may ask of the board and its move list: a redraw, the turn
// indicator, the move list's lines and highlight, the move position edit and the row letters. The window implements it and
// hands it to the panels, which thus never reach into the window or into each other.
#pragma once

#include <QString>

#include "board/replay.h"

namespace gowb {

class BoardSurface {
 public:
  virtual ~BoardSurface() = default;
  virtual void redraw() = 0;                                  // the board, then the turn indicator
  virtual void showTurn() = 0;                                // the turn indicator alone
  virtual void clearMoveList() = 0;
  virtual void addMoveLine(const QString& line) = 0;
  virtual void showMovePosition(const QString& text) = 0;     // the move position edit
  virtual void selectBoard19() = 0;                           // the "19 x 19 Board" command
  virtual void highlightMove(const ReplayStep& s) = 0;        // the step's move in the move list
  virtual void refreshRowLetters() = 0;                       // shows the row letters, repainted
  virtual void evaluateArea() = 0;                            // the area method's counts and best point
};

}  // namespace gowb
