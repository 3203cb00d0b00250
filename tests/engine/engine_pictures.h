// Board pictures for the engine tests: 'X' Black, 'O' White, '#' the excluded mark, anything
// else empty ('*' marks an expected move), placed with their top-left character at (x0, y0);
// the rest of the board is left as it is.
// The engine plays Black against White unless a test says otherwise.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "board/go_board.h"
#include "engine/engine_state.h"
#include "support/board_picture.h"

namespace gowb::test {

// A fresh board with the picture at the top-left corner; the engine is Black.
inline GoBoard engineBoard(const std::vector<std::string>& rows, int x0 = 0, int y0 = 0) {
  GoBoard b;
  b.machineColor = BLACK;
  b.playerColor = WHITE;
  placePicture(b, x0, y0, rows);
  return b;
}

}  // namespace gowb::test

namespace gowb {
inline void PrintTo(const Candidate& c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ", " << c.value << ")";
}
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace gowb
