/*
 * Proposes moves by comparing the surroundings of the machine's stones with a table of small
 * shapes. scanPatterns tries each such stone as the anchor, and matchPatterns lays every shape
 * over it in several orientations, asking cellPasses about one cell at a time until one fails. The
 * cell with code 3 is the point to play. Candidates compete by weight, and on a tie the first one
 * found stays, so the order of table rows, orientations and board points affects the chosen move.
 */
#include "engine/patterns.h"

#include <cstdlib>
#include <initializer_list>

namespace gowb {

namespace {

// cellCount must equal the length of the list, because the matcher walks exactly that many
// entries.
constexpr Pattern makePattern(int weight, int orientationCount, int cellCount,
                              std::initializer_list<PatternCell> cells) {
  Pattern p{};
  int k = 0;
  for (const PatternCell& c : cells) p.cellList[k++] = c;
  p.cellCount = cellCount;
  p.orientationCount = orientationCount;
  p.weight = weight;
  return p;
}

}  // namespace

// clang-format off
// One row per shape: weight, orientations tried, cells used, then the cells (u, v, code) in the
// order the matcher walks them; u grows downward and v to the right in orientation 0.
const Pattern PATTERNS[PATTERN_COUNT] = {
  //        weight orient. cells  cell list
  /*  0 */ makePattern(82, 4,  6, {{0,0,2}, {0,1,0}, {1,0,3}, {1,1,1}, {2,0,2}, {2,1,0}}),
  /*  1 */ makePattern(82, 8,  6, {{0,0,2}, {0,1,0}, {1,0,3}, {1,1,1}, {2,0,0}, {2,1,2}}),
  /*  2 */ makePattern(82, 4,  6, {{0,0,2}, {0,1,0}, {1,0,1}, {1,1,3}, {2,0,2}, {2,1,0}}),
  /*  3 */ makePattern(83, 8,  8, {{0,0,2}, {0,1,0}, {1,0,3}, {1,1,1}, {2,0,0}, {2,1,0}, {3,0,2}, {3,1,0}}),
  /*  4 */ makePattern(84, 4, 10, {{0,0,2}, {0,1,0}, {1,0,0}, {1,1,0}, {2,0,3}, {2,1,1}, {3,0,0}, {3,1,0}, {4,0,2}, {4,1,0}}),
  /*  5 */ makePattern(82, 8,  6, {{0,0,2}, {0,1,0}, {1,0,0}, {1,1,2}, {2,0,3}, {2,1,1}}),
  /*  6 */ makePattern(82, 8,  6, {{0,0,2}, {0,1,0}, {1,0,0}, {1,1,3}, {2,0,2}, {2,1,1}}),
  /*  7 */ makePattern(82, 8,  6, {{0,0,2}, {0,1,1}, {1,0,3}, {1,1,0}, {2,0,0}, {2,1,2}}),
  /*  8 */ makePattern(80, 8, 16, {{0,0,2}, {1,0,0}, {2,0,0}, {3,0,0}, {4,0,0}, {5,0,0}, {1,1,0}, {2,1,0}, {3,1,0}, {4,1,3}, {5,1,0}, {1,2,0}, {2,2,0}, {3,2,0}, {4,2,0}, {5,2,0}}),
  /*  9 */ makePattern(80, 4, 16, {{0,0,2}, {-1,1,0}, {0,1,0}, {1,1,0}, {-1,2,0}, {0,2,0}, {1,2,0}, {-1,3,0}, {0,3,0}, {1,3,0}, {-1,4,0}, {0,4,3}, {1,4,0}, {-1,5,0}, {0,5,0}, {1,5,0}}),
  /* 10 */ makePattern(79, 8, 13, {{0,0,2}, {1,0,0}, {2,0,0}, {3,0,0}, {4,0,0}, {1,1,0}, {2,1,0}, {3,1,3}, {4,1,0}, {1,2,0}, {2,2,0}, {3,2,0}, {4,2,0}}),
  /* 11 */ makePattern(79, 4, 13, {{0,0,2}, {-1,1,0}, {0,1,0}, {1,1,0}, {-1,2,0}, {0,2,0}, {1,2,0}, {-1,3,0}, {0,3,3}, {1,3,0}, {-1,4,0}, {0,4,0}, {1,4,0}}),
  /* 12 */ makePattern(76, 8, 10, {{0,0,2}, {1,0,0}, {2,0,0}, {3,0,0}, {1,1,0}, {2,1,3}, {3,1,0}, {1,2,0}, {2,2,0}, {3,2,0}}),
  /* 13 */ makePattern(76, 4, 10, {{0,0,2}, {-1,1,0}, {0,1,0}, {1,1,0}, {-1,2,0}, {0,2,3}, {1,2,0}, {-1,3,0}, {0,3,0}, {1,3,0}}),
  /* 14 */ makePattern(80, 8,  5, {{0,0,6}, {1,0,4}, {1,1,2}, {2,0,3}, {2,1,0}}),
  /* 15 */ makePattern(75, 8,  6, {{0,0,6}, {1,0,4}, {1,1,2}, {2,0,6}, {2,1,3}, {3,1,1}}),
  /* 16 */ makePattern(75, 8,  7, {{0,0,6}, {1,0,4}, {1,1,2}, {2,0,6}, {2,1,3}, {2,2,1}, {3,1,0}}),
  /* 17 */ makePattern(75, 8,  7, {{0,0,6}, {1,0,4}, {1,1,2}, {2,0,6}, {2,1,3}, {2,2,0}, {3,1,0}}),
  /* 18 */ makePattern(80, 4,  5, {{0,0,2}, {-1,1,2}, {0,1,0}, {1,1,2}, {0,2,3}}),
  /* 19 */ makePattern(75, 8,  7, {{0,0,2}, {-1,1,2}, {0,1,0}, {1,1,2}, {0,2,2}, {1,2,3}, {2,2,1}}),
  /* 20 */ makePattern(75, 8,  8, {{0,0,2}, {-1,1,2}, {0,1,0}, {1,1,2}, {0,2,2}, {1,2,3}, {2,2,0}, {1,3,0}}),
  /* 21 */ makePattern(75, 8,  8, {{0,0,2}, {-1,1,2}, {0,1,0}, {1,1,2}, {0,2,2}, {1,2,3}, {2,2,0}, {1,3,1}}),
  /* 22 */ makePattern(84, 8, 10, {{0,0,2}, {0,1,0}, {1,0,0}, {1,1,0}, {2,0,1}, {2,1,3}, {3,0,0}, {3,1,0}, {4,0,0}, {4,1,2}}),
  /* 23 */ makePattern(83, 8,  8, {{0,0,2}, {0,1,0}, {1,0,1}, {1,1,3}, {2,0,0}, {2,1,0}, {3,0,0}, {3,1,2}}),
};

//                                         a   b   c   d        x offset  y offset
const Orientation ORIENTATIONS[8] = {
  /* 0 */ { 1,  0,  0,  1},  //  +v        +u
  /* 1 */ { 1,  0,  0, -1},  //  -v        +u
  /* 2 */ { 0,  1, -1,  0},  //  -u        +v
  /* 3 */ { 0, -1, -1,  0},  //  -u        -v
  /* 4 */ {-1,  0,  0,  1},  //  +v        -u
  /* 5 */ {-1,  0,  0, -1},  //  -v        -u
  /* 6 */ { 0,  1,  1,  0},  //  +u        +v
  /* 7 */ { 0, -1,  1,  0},  //  +u        -v
};
// clang-format on

namespace {

bool onEdge(int x, int y) { return x == 0 || y == 0 || x == BOARD_SIZE - 1 || y == BOARD_SIZE - 1; }

// Whether the board cell (x, y) passes `code`; EXCLUDED passes none of the codes 0 to 6.
bool cellPasses(GoBoard& b, int x, int y, int code) {
  const int cell = b.cells[x][y];
  switch (code) {
    case 0: return cell == EMPTY;
    case 1: return cell == b.playerColor;
    case 2: return cell == b.machineColor;
    case 3:
      // The point must be empty before its liberties are counted, as the count stands for a stone
      // that would be played there.
      if (cell != EMPTY) return false;
      // The tally is a field of the board shared with other searches, so it is cleared before each
      // count, and a scan overwrites whatever value it held.
      b.libertyTally = 0;
      countLiberties(b, x, y, b.machineColor);
      return b.libertyTally >= 2;
    case 4: return cell == EMPTY && onEdge(x, y);
    case 5: return cell == b.playerColor && onEdge(x, y);
    case 6: return cell == b.machineColor && onEdge(x, y);
    default: return true;
  }
}

// -1 on the first and second lines, +1 on the third and fourth, 0 elsewhere.
int lineAdjustment(int coordinate) {
  const int d = std::abs(coordinate - 9);
  if (d > 7) return -1;
  if (d == 6 || d == 7) return 1;
  return 0;
}

}  // namespace

// Returns the best shape anchored at (x, y). Every table row starts with cell (0, 0) and code 2 or
// 6, so a match needs a machineColor stone there. Without a match the result keeps its value of
// -1.
Candidate matchPatterns(GoBoard& b, int x, int y) {
  Candidate result;
  for (int p = 0; p < PATTERN_COUNT; ++p) {
    const Pattern& pattern = PATTERNS[p];
    // Orientations 4 to 7 repeat 0 to 3 with u negated. Rows that try only four are symmetric in
    // u, so the skipped half would find the same placements, from this stone or from the one at
    // the other end of the shape.
    for (int t = 0; t < pattern.orientationCount; ++t) {
      const Orientation& o = ORIENTATIONS[t];
      Point move = NO_POINT;
      bool matched = true;
      for (int k = 0; k < pattern.cellCount && matched; ++k) {
        const PatternCell& cell = pattern.cellList[k];
        // With the anchor at (3, 3), orientation 2 and cell (1, 1), px is 3 - 1 = 2 and py is 3 +
        // 1 = 4.
        const int px = x + o.c * cell.u + o.d * cell.v;
        const int py = y + o.a * cell.u + o.b * cell.v;
        // onBoard comes first to keep cellPasses inside the grid; a shape that reaches past the
        // edge does not match.
        matched = onBoard(px, py) && cellPasses(b, px, py, cell.code);
        // Each row holds exactly one code 3 cell, so a full match has always set move.
        if (matched && cell.code == 3) move = {px, py};
      }
      if (!matched) continue;
      int value = pattern.weight;
      // These are row indexes, so moving rows in the table means changing this range. The
      // correction lies between -2 and 2: row 8 with its move at (3, 9) scores 80 + 1 + 0 = 81,
      // and at (2, 3) it scores 82.
      if (p >= 8 && p <= 13) value += lineAdjustment(move.x) + lineAdjustment(move.y);
      if (value > result.value) result = {move.x, move.y, value};
    }
  }
  return result;
}

// The lowest score a match can have is 74, from weight 76 less 2, so any match counts as found.
// Equal values keep the candidate whose anchor has the smaller x, then the smaller y.
Candidate scanPatterns(GoBoard& b) {
  Candidate result;
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      if (b.cells[x][y] != b.machineColor) continue;
      const Candidate c = matchPatterns(b, x, y);
      if (c.found() && c.value > result.value) result = c;
    }
  return result;
}

}  // namespace gowb
