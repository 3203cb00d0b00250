// Counting a finished game: the area count of the final position (every stone alive), and the
// text-mode end-of-game dialogue in which the user names dead groups and fills neutral points.
#pragma once

#include <iosfwd>
#include <string_view>

#include "board/go_board.h"

namespace gowb {

struct AreaCount {
  int black = 0;  // Black stones plus empty regions that touch Black stones only
  int white = 0;
};

// Area count of the whole board, every stone counted alive. Cells other than stones are empty.
AreaCount countArea(const GoBoard& b);

// A point in the notation of the engine's trace: a row letter A..T without I (y), then the
// number 19 - x; lower case accepted. NO_POINT for anything else.
Point parseTracePoint(std::string_view word);

struct ConsoleTotals {
  int yours = 0;  // playerColor stones and points
  int mine = 0;   // machineColor stones and points
};

// The end-of-game dialogue. Asks "Dead piece? " until "stop" and removes each named group; then
// asks "Your piece? " and "My piece? " in turn until "stop", putting a playerColor or
// machineColor stone on each named empty point. Every other empty point goes to the colour of
// the nearest stones straight left, right, up and down when all that exist agree (judged from
// the stones alone). Prints the board (X Black, O White, x and o their points, . neutral) and
// "Your total number of pieces N" and "My total number of pieces N". Points are named as in the
// trace ("J19"); a word that names no point is ignored; the end of input counts as "stop".
// Changes the board by the removals and placements only.
ConsoleTotals consoleCount(GoBoard& b, std::istream& in, std::ostream& out);

}  // namespace gowb
