// The area method: every stone adds its kernel to the influence field (Black +, White -), and a
// point belongs to Black when the field there is above 0, to White otherwise. The method counts
// the points of each side and looks for the empty point that would give the side to move the
// most points.
//
// Each routine runs its 19 x 19 branch when "19 x 19 Board" is checked and its 9 x 9 branch
// (points 0..8 of each axis, the 9 x 9 kernel) when "9  x 9 Board" is checked; with both checked
// both run in that order and the 9 x 9 results are the ones left. None allocates.
#pragma once

#include <optional>
#include <string>

#include "board/board_workbench.h"

namespace gowb {

struct AreaMethodState {
  int areaBlackCount = 0;  // points whose field value is above 0
  int areaWhiteCount = 0;  // the other points
  int xB = 0;              // the best point found; (0, 0) when none
  int yB = 0;
  Grid contestedMask{};    // 1 on points of 1..7 whose eight neighbours hold both colours
};

// The counts after a field-and-counts run: the texts of the labels beside "Black =" and "White =".
struct AreaCounts {
  bool ran = false;  // false when neither board size is checked (nothing changed)
  int black = 0;
  int white = 0;
  std::string blackText;
  std::string whiteText;
};

// The field from all stones and the counts of each side (the redraw's "Normal" view, replay's
// "+1", "Rdr qq 40"). Recomputes `influence` from scratch; a field value of exactly 0 is White's.
AreaCounts computeAreaCounts(BoardWorkbench& wb, AreaMethodState& area);

// The result of a best-point search: the texts of the edits "xB=" and "yB=".
struct AreaBestPoint {
  bool ran = false;    // false when the search did not run (nothing changed)
  bool found = false;  // a candidate scored above 0; otherwise the point is (0, 0)
  int score = 0;       // the best candidate's score
  Point point{0, 0};
  std::string xBText;
  std::string yBText;
};

// The best point for the side to move ("+1" of replay, "det KV 27"): among the empty points off
// the edge lines (1..17, or 1..7 on 9 x 9), x-major, the first with the most points of the side
// to move when its kernel is added to the current `influence` (above 0 for Black, below 0 for
// White). Reads `influence` as it stands; run computeAreaCounts first for a fresh field.
AreaBestPoint findBestAreaPoint(const BoardWorkbench& wb, AreaMethodState& area);

// The best point by the second score (9 x 9 only; shows nothing). Black to move: fills
// contestedMask, then the first candidate with the greatest P - N above 0, where P counts points
// above 0 outside the mask. White to move: the first with the greatest N - P above 0, where P
// counts points at 0 or above (no mask).
AreaBestPoint findBestContestedPoint(const BoardWorkbench& wb, AreaMethodState& area);

// "det KV 27": what the window does after playing the best point on the 9 x 9 board.
struct AreaPlayResult {
  bool played = false;
  AreaBestPoint best;                    // the edits "xB=" and "yB="
  std::optional<std::string> appendLine; // the stone's MoveRecord, new last line of the move list
  AreaCounts counts;                     // the count labels after the move
  bool redraw = false;                   // redraw and draw the turn indicator
  bool recordFrame = false;              // run the recording step ("Record" is checked)
  bool hideRowLetters = false;          // the row letters beside the board go
  std::optional<std::string> problem;    // why nothing was played
};

// "det KV 27" (9 x 9 only): searches the best point and puts a stone of the side to move there
// with its kernel added to the field (no capture step), makes it the current point, flips the
// turn and sets the engine colours, then runs the field and counts. When no candidate scores
// above 0 nothing is played (the search's (0, 0) means "none", not a move).
AreaPlayResult playBestAreaPoint(BoardWorkbench& wb, AreaMethodState& area);

// "Is K.V. works": toggles its check mark (the board workbench's kvWorksChecked, which the "Normal"
// view reads to colour the marked points); returns the new state.
bool toggleKvWorks(BoardWorkbench& wb);

}  // namespace gowb
