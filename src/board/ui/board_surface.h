// What the main window's panels may ask of the board and its move list: a redraw, the turn
// indicator, the move list's lines and the move position edit. The window implements it and
// hands it to the panels, which thus never reach into the window or into each other.
#pragma once

#include <QString>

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
};

}  // namespace gowb
