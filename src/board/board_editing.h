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
  bool redraw = false;                    // run the redraw routine (Button2Click)
  bool penModeCopy = false;               // set the canvas pen mode to copy first
  bool clearBoardArea = false;            // fill (0, 0)-(500, 500) with the button-face colour
  bool nudgeImage1 = false;               // move Image1 one pixel and back (it repaints)
  std::optional<bool> showLabel1;         // show / hide Label1
  std::optional<bool> showImage1;         // show / hide Image1
  std::optional<std::string> edit6Text;   // new text of Edit6 ("N=")
  std::optional<std::string> label21Text;          // "N(tot)="
  std::optional<std::string> labels13To17Text;     // same text for Label13 .. Label17
  std::optional<std::string> toolEditTexts[4];     // Edit7 .. Edit10

  // Hooks into parts that live elsewhere; the window calls them after applying the rest.
  bool computerReply = false;  // the computer's move (Button35Click)
  bool recordFrame = false;    // the frame recording step (Button32Click)
  bool startGame = false;      // "Start game" reset, then stop Timer2, Button34 caption "STOP"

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
EditResult FormMouseDown(BoardWorkbench& wb, MouseButton button, int X, int Y);

// Mouse moved to (X, Y): the hover marker, skipping points refused by isIllegalMove.
EditResult FormMouseMove(BoardWorkbench& wb, int X, int Y);

// "19 x 19 Board" and "9  x 9 Board": toggle the sizes, clear the board area, redraw.
EditResult N19x19Board1Click(BoardWorkbench& wb);
EditResult N9x9Board1Click(BoardWorkbench& wb);

// "New": empty board and field, turn to Black, movePosition -1, move list cleared, labels reset.
EditResult New1Click(BoardWorkbench& wb);
// "=0 New": empty board, movePosition -1, Edit6 "-1"; no redraw.
EditResult N0New1Click(BoardWorkbench& wb);
// "Undo": empties the last 9 x 9 point, takes back its influence, then passes.
EditResult Undo1Click(BoardWorkbench& wb);
// "Edit" -> "Pass": "B PASS" / "W PASS" into moveTable, flip the turn.
EditResult Pass1Click(BoardWorkbench& wb);
// "Pass" button: as "Edit" -> "Pass" outside a game; in a game flips the turn and asks the
// computer to move.
EditResult Button20Click(BoardWorkbench& wb);
// "Mouse deleting": toggles its check mark.
EditResult Mousedeleting1Click(BoardWorkbench& wb);
// "pok7": the four tool values back into Edit7 .. Edit10.
EditResult Button7Click(BoardWorkbench& wb);
// "RIS st 21": empty board with one black stone at (toolX, toolY) when that is on the board.
EditResult Button21Click(BoardWorkbench& wb);

// The orientation flags of the position normalisation (last transform applied).
struct OrientationFlags {
  int flipI = 0;
  int flipJ = 0;
  int transposeIJ = 0;
};
// "-1 24": (toolX, toolY) through the orientation flags (swap, then flipJ, then flipI), shown in
// Edit7/Edit8 and as the only (black) stone of the board.
EditResult Button24Click(BoardWorkbench& wb, const OrientationFlags& flags);

}  // namespace gowb
