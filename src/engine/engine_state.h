// The computer opponent's own state beside the shared board: scratch marks and the liberty list
// of the group walks, and the opening state of the move generator. The engine plays on the
// GoBoard it is given and keeps no board of its own.
#pragma once

#include "board/go_board.h"

namespace gowb {

// A proposed move and its value; (-1, -1, -1) means none. A search has found something exactly
// when the value is above 0. A later candidate replaces an earlier one only when strictly better.
struct Candidate {
  int x = -1;
  int y = -1;
  int value = -1;
  bool found() const { return value > 0; }
  bool operator==(const Candidate&) const = default;
};

constexpr Candidate NO_CANDIDATE{};

// Only groups of one to three liberties are walked, so three entries hold their liberty lists.
constexpr int LIB_LIST_SIZE = 3;

// Opening-state entries: 0..3 the corners, 4 "a book sequence is under way", 5..8 the side points.
constexpr int OPENING_FLAG_COUNT = 9;
constexpr int BOOK_UNDER_WAY = 4;

struct EngineState {
  Grid groupMarks{};  // 1 = visited by the current group walk
  int libXs[LIB_LIST_SIZE]{};
  int libYs[LIB_LIST_SIZE]{};
  int libListCount = 0;
  // All zero until the first engine reset: no corner, side point or book sequence is offered.
  int openingFlags[OPENING_FLAG_COUNT]{};
  int bookNode = 0;    // next node of the book sequence under way
  int bookMirror = 0;  // 0 none, 1 x -> 18 - x, 2 y -> 18 - y, 3 both
};

}  // namespace gowb
