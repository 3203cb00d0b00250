// The engine's table of 24 local shapes and the matcher that tries them in four or eight
// orientations around each own stone.
#pragma once

#include "board/go_board.h"
#include "engine/engine_state.h"

namespace gowb {

// One cell of a shape: offsets (u, v) from the anchor and what the board cell must hold.
// Codes: 0 EMPTY, 1 playerColor, 2 machineColor, 3 the move point (EMPTY, and a machineColor stone
// there would have 2 or more liberties), 4 EMPTY on the edge, 5 playerColor on the edge,
// 6 machineColor on the edge; any other code always passes.
struct PatternCell {
  int u = 0;
  int v = 0;
  int code = 0;
};

constexpr int PATTERN_CELLS = 16;
constexpr int PATTERN_COUNT = 24;

struct Pattern {
  PatternCell cellList[PATTERN_CELLS];  // the first cellCount are used, the anchor (0, 0) first
  int cellCount;
  int orientationCount;  // 4 or 8: orientation entries 0 .. orientationCount - 1 are tried
  int weight;            // value of a match
};

// A cell (u, v) of a shape anchored at (x, y) lies at (x + c*u + d*v, y + a*u + b*v).
struct Orientation {
  int a, b, c, d;
};

extern const Pattern PATTERNS[PATTERN_COUNT];
extern const Orientation ORIENTATIONS[8];

// Best match of all patterns and orientations anchored at (x, y); equal values keep the lower
// pattern, then the lower orientation. Patterns 8 to 13 gain 1 per coordinate of the move on
// the third or fourth line and lose 1 per coordinate on the first or second line.
Candidate matchPatterns(GoBoard& b, int x, int y);

// Best match over every machineColor stone as anchor, x-major; equal values keep the first anchor.
Candidate scanPatterns(GoBoard& b);

}  // namespace gowb
