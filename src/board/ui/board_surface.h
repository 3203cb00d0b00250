// What the main window's panels may ask of the board and its move list: a redraw, the turn
// indicator, the move list's lines and highlight, the move position edit, the row letters, the
// area method's counts, a game read from a collection and a picture of another board. The board
// panel implements it and the window hands it to the other panels, which thus never reach into
// the window or into each other.
#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "board/go_board.h"
#include "board/replay.h"

namespace gowb {

// The warning of a reader whose game has no result letter.
inline constexpr char kMapModeWarning[] = "You are in MAP mode! Unchek 'Anime->Map Mode'";

// A game a collection reader put into the move list, as the board shows it.
struct GameReadView {
  std::optional<bool> showColumnLetters;       // the letters under the 19 x 19 board
  std::optional<bool> showRowLetters;          // the letters beside it
  std::vector<std::string> lines;              // the move list
  std::optional<std::string> resultComment;    // the result of the comment
  std::optional<std::string> commentWords[4];  // the words after it, the first also in the status bar
  std::optional<int> winner;                   // gameWinner when shown
  int moveCount = 0;
};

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
  virtual void countArea() = 0;                               // the area method's field and counts
  virtual void evaluateArea() = 0;                            // the counts, then the best point
  // The menu checks, letters, move list, comment labels and counts of a read game, then a redraw.
  virtual void showGameRead(const GameReadView& r) = 0;
  // `cells` painted in the normal view on squares of `squares`; the next redraw replaces it.
  virtual void paintPicture(const Grid& cells, QColor squares) = 0;
};

}  // namespace gowb
