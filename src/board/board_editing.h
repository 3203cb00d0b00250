// Mouse editing and the board commands of the main window, as core functions over the
// workbench state. Each returns what the window must do (line to append to the move list,
// redraw, markers, label texts, hooks into the computer opponent and frame recording) instead of
// touching widgets. Pixel coordinates are client positions of the main window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/board_workbench.h"

namespace gowb {

// Why a placement changed nothing.
enum class Refusal { None, OffBoard, Occupied, Suicide, Ko };
const char* refusalText(Refusal r);  // "off the board", "occupied", "suicide", "ko", ""

enum class MouseButton { Left, Right };

struct EditResult {
  std::optional<std::string> appendLine;  // new last line of the move list (a MoveRecord)
  bool clearMoveList = false;             // empty the move list control first
  bool redraw = false;                    // redraw the board
  bool penModeCopy = false;               // set the canvas pen mode to copy first
  bool clearBoardArea = false;            // fill (0, 0)-(500, 500) with the button-face colour
  bool refreshRowLetters = false;         // repaint the row letters beside the 19 x 19 board
  std::optional<bool> showColumnLetters;  // show / hide the column letters under the board
  std::optional<bool> showRowLetters;     // show / hide the row letters beside it
  std::optional<std::string> movePositionText;  // movePosition as shown ("N=")
  std::optional<std::string> moveCountText;          // "N(tot)="
  std::optional<std::string> gameInfoText;         // same text for the result and comment words
  std::optional<std::string> toolValueTexts[4];    // toolX, toolY and the two other tool values

  // Hooks into parts that live elsewhere; the window calls them after applying the rest.
  bool computerReply = false;  // the computer's move (engineAnswer)
  bool recordFrame = false;    // the frame recording step
  bool startGame = false;      // "Start game" reset, then self-play stopped, the game switch shows "STOP"

  // Point markers to draw in not-xor mode (drawing twice erases), radius h.
  std::vector<Point> markers;
  int markerH = 11;

  // Right-click cross-sections: a green line from (0, y) to (398, y) in the current pen mode and
  // the values of the two hidden bar charts.
  std::optional<int> greenLineY;
  std::vector<double> chartRow;      // influence[k][y]; the chart is cleared first
  std::vector<double> chartColumn;   // influence[x][k]
  bool clearColumnChart = true;      // false on the 9 x 9 board: values are added

  // What happened, for callers that report it (gowb-cli play).
  bool placed = false;
  Point point = NO_POINT;
  Refusal refusal = Refusal::None;
  int capturedColor = 0;  // colour of the stones removed by the placement
  int captured = 0;       // how many
};

// Pixel -> point of a board of `size` (19: 22-pixel pitch, 9: 42). Negative pixels are off the
// board (100).
Point pointUnderMouse(int size, int X, int Y);

// Ellipse of the marker around point p of a board of `size`: left, top, right, bottom.
struct Rect { int left, top, right, bottom; };
Rect markerRect(int size, Point p);

// A stone for the side to move at (x, y) of the 19 x 19 board: the suicide/ko test, the move
// record, the turn flip, influence, captures, movePosition += 1, the computer's reply hook.
EditResult placeStone19(BoardWorkbench& wb, int x, int y);

// The same on the 9 x 9 corner: backup of the corner only, colours set once more after the
// flip (so captures book under machineKo and the ko test does not refuse), the 9 x 9 kernel,
// never the computer. Updates the last 9 x 9 point. Does not include the frame hook.
EditResult placeStone9(BoardWorkbench& wb, int x, int y);

// Mouse button pressed at (X, Y): placement, 9 x 9 deletion or "3D (+)" placement on the left,
// deletion and cross-sections on the right, for the board size that is checked.
EditResult pressOnBoard(BoardWorkbench& wb, MouseButton button, int X, int Y);

// Mouse moved to (X, Y): the hover marker, skipping points refused by isIllegalMove.
EditResult hoverOverBoard(BoardWorkbench& wb, int X, int Y);

// "19 x 19 Board" and "9  x 9 Board": toggle the sizes, clear the board area, redraw.
EditResult toggleBoard19(BoardWorkbench& wb);
EditResult toggleBoard9(BoardWorkbench& wb);

// "New": empty board and field, turn to Black, movePosition -1, move list cleared, labels reset.
EditResult newBoard(BoardWorkbench& wb);
// "=0 New": empty board, movePosition -1, shown as "-1"; no redraw.
EditResult emptyBoardForReplay(BoardWorkbench& wb);
// "Undo": empties the last 9 x 9 point, takes back its influence, then passes.
EditResult undoLast9x9Stone(BoardWorkbench& wb);
// "Edit" -> "Pass": "B PASS" / "W PASS" into moveTable, flip the turn.
EditResult passTurn(BoardWorkbench& wb);
// "Pass" button: as "Edit" -> "Pass" outside a game; in a game flips the turn and asks the
// computer to move.
EditResult passOrAskComputer(BoardWorkbench& wb);
// "Mouse deleting": toggles its check mark.
EditResult toggleMouseDeleting(BoardWorkbench& wb);
// "pok7": the four tool values as texts for their edits.
EditResult showToolValues(BoardWorkbench& wb);
// "RIS st 21": empty board with one black stone at (toolX, toolY) when that is on the board.
EditResult placeToolStone(BoardWorkbench& wb);

// The orientation flags of the position normalisation (last transform applied).
struct OrientationFlags {
  int flipI = 0;
  int flipJ = 0;
  int transposeIJ = 0;
};
// "-1 24": (toolX, toolY) through the orientation flags (swap, then flipJ, then flipI), shown as
// the first two tool values and as the only (black) stone of the board.
EditResult placeOrientedToolStone(BoardWorkbench& wb, const OrientationFlags& flags);

}  // namespace gowb
