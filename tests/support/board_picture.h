// Builds boards from pictures: one string per row (y), one character per column (x),
// '.' empty, 'X' Black, 'O' White. Rows and columns beyond the picture stay empty.
#pragma once

#include <string>
#include <vector>

#include "board/go_board.h"

namespace gowb::test {

inline void setPicture(GoBoard& b, const std::vector<std::string>& rows) {
  b.clearCells();
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
      b.cells[x][y] = rows[y][x] == 'X' ? BLACK : rows[y][x] == 'O' ? WHITE : EMPTY;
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
