// Builds boards from pictures: one string per row (y), one character per column (x),
// '.' empty, 'X' Black, 'O' White. Rows and columns beyond the picture stay empty.
#pragma once

#include <string>
#include <vector>

#include "board/go_board.h"

namespace gowb::test {

// Writes the picture with its top-left character at (x0, y0); '#' is the engine's excluded mark.
// The rest of the board is left as it is.
inline void placePicture(GoBoard& b, int x0, int y0, const std::vector<std::string>& rows) {
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      const char c = rows[y][x];
      b.cells[x0 + x][y0 + y] = c == 'X' ? BLACK : c == 'O' ? WHITE : c == '#' ? EXCLUDED : EMPTY;
    }
}

// An empty board with the picture in its top-left corner.
inline void setPicture(GoBoard& b, const std::vector<std::string>& rows) {
  b.clearCells();
  placePicture(b, 0, 0, rows);
}

// The top-left size × size corner as a picture.
inline std::vector<std::string> picture(const GoBoard& b, int size) {
  std::vector<std::string> rows;
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x)
      row += b.cells[x][y] == BLACK ? 'X' : b.cells[x][y] == WHITE ? 'O' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace gowb::test
