// The engine's move choice: capture search, rescue search, then the opening book, the four side
// points and the pattern scan; a biased random point when none of them proposes anything.
#pragma once

#include <iosfwd>

#include "board/go_board.h"
#include "common/random.h"
#include "engine/engine_state.h"

namespace gowb {

// A node of the opening book: its point in the upper-left corner and up to eight children.
struct BookNode {
  int x;
  int y;
  int childCount;
  int children[8];
};

constexpr int BOOK_SIZE = 21;
extern const BookNode OPENING_BOOK[BOOK_SIZE];

// A corner (entries 0..3) or side point (entries 5..8) of the opening state: the rectangle that
// must be empty, and the fixed point played (side points only).
struct OpeningArea {
  int x1, x2, y1, y2;
  Point point;
};
extern const OpeningArea OPENING_AREAS[OPENING_FLAG_COUNT];

// Result of one book step: the node's point, mirrored, and whether the index moved on to a child.
struct BookStep {
  Point point;
  bool advanced;
};

// The point of node `node` mirrored by `mirror` (1: x -> 18 - x, 2: y -> 18 - y, 3: both); when
// the node has children, `node` becomes the child at position r mod childCount (one draw).
BookStep bookStep(int& node, int mirror, RandomSource& rng);

// The book sequence under way, else the first corner or side point still unspent and empty
// (value 80), else the pattern scan. Spends opening flags as it examines them.
Candidate findPatternMove(GoBoard& b, EngineState& e, RandomSource& rng);

// One coordinate of the random fallback: 2..5 or 13..16 on the first draw, 2..16 on the second,
// anything on the third.
int biasedDraw(RandomSource& rng);

// The random fallback: up to 400 draws of a point that is EMPTY, gives a machineColor stone two or
// more liberties and is no own eye; the 400th draw is not tested. NO_POINT when it gives up.
Point randomMove(GoBoard& b, RandomSource& rng);

// Chooses a move for machineColor, or passes (x = -1). Writes "my move: <letter of y><19 - x>\n"
// or "I pass.\n" to `trace`. Needs machineColor, playerColor and machineKo set and the liberty
// map of the machine's stones as left by the capture step after the opponent's last move.
Point generateMove(GoBoard& b, EngineState& e, RandomSource& rng, std::ostream& trace);

}  // namespace gowb
