/*
 * Finds captures by flood fill: a group is walked through visitMarks while its empty neighbours
 * are added to libertyTally, the tally of each stone goes into libertyMap, and stones with a zero
 * there count as captured. libertyMap is written only at stones of the colour asked for, so other
 * entries are left from earlier calls and must be read together with a colour test on cells.
 */
#include "board/go_board.h"

#include <cstring>

namespace gowb {

void GoBoard::clearCells() { std::memset(cells, EMPTY, sizeof cells); }
void GoBoard::backup() { std::memcpy(boardBackup, cells, sizeof cells); }
void GoBoard::restore() { std::memcpy(cells, boardBackup, sizeof cells); }

namespace {

// Depth-first flood; neighbours in the order left, right, up, down. Depth is at most 361.
void flood(GoBoard& b, int x, int y, int color) {
  b.visitMarks[x][y] = 0;
  for (int d = 0; d < 4; ++d) {
    const int qx = x + NEIGHBOUR_DX[d];
    const int qy = y + NEIGHBOUR_DY[d];
    if (!onBoard(qx, qy)) continue;
    if (b.cells[qx][qy] == EMPTY && b.visitMarks[qx][qy] == 1) {
      b.libertyTally += 1;
      // Clearing the mark makes a liberty shared by two stones of the group count once.
      b.visitMarks[qx][qy] = 0;
    } else if (b.cells[qx][qy] == color && b.visitMarks[qx][qy] == 1) {
      flood(b, qx, qy, color);
    }
  }
}

}  // namespace

void countLiberties(GoBoard& b, int x, int y, int color) {
  std::memset(b.visitMarks, 1, sizeof b.visitMarks);
  flood(b, x, y, color);
}

void computeLibertyMap(GoBoard& b, int color) {
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y)
      if (b.cells[x][y] == color) {
        b.libertyTally = 0;
        countLiberties(b, x, y, color);
        b.libertyMap[x][y] = static_cast<std::uint8_t>(b.libertyTally);
      }
}

int removeCaptured(GoBoard& b, int color) {
  // The map is finished before the first removal; otherwise a removed stone would give its
  // neighbours a liberty.
  computeLibertyMap(b, color);
  const bool machine = color == b.machineColor;
  Point& ko = machine ? b.machineKo : b.playerKo;
  int& counter = machine ? b.machineCaptured : b.playerCaptured;
  ko = NO_POINT;
  int n = 0;
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y)
      if (b.cells[x][y] == color && b.libertyMap[x][y] == 0) {
        b.cells[x][y] = EMPTY;
        ko = Point{x, y};
        counter += 1;
        n += 1;
      }
  if (n > 1) ko = NO_POINT;
  return n;
}

int placeAndCountCaptures(GoBoard& b, int x, int y) {
  b.cells[x][y] = static_cast<std::uint8_t>(b.playerColor);
  computeLibertyMap(b, b.machineColor);
  int k = 0;
  for (int i = 0; i < BOARD_SIZE; ++i)
    for (int j = 0; j < BOARD_SIZE; ++j)
      if (b.cells[i][j] == b.machineColor && b.libertyMap[i][j] == 0) ++k;
  return k;
}

int isIllegalMove(GoBoard& b, int x, int y) {
  b.libertyTally = 0;
  // The point is still empty, but flood clears its mark first, so it is not counted as its own
  // liberty.
  countLiberties(b, x, y, b.playerColor);
  if (b.libertyTally > 0) return 0;

  const int k = placeAndCountCaptures(b, x, y);
  if (k == 0 || (k == 1 && b.playerKo == Point{x, y})) {
    b.cells[x][y] = EMPTY;
    return 1;
  }
  return 0;
}

}  // namespace gowb
