// The one Go board of the program and its rule operations: liberty counting, the liberty
// map of one colour, capture removal with ko bookkeeping, and the suicide/ko test.
#pragma once

#include <cstdint>

namespace gowb {

constexpr int BOARD_SIZE = 19;

// Cell values. 3 marks a point excluded during one engine step.
constexpr std::uint8_t EMPTY = 0;
constexpr std::uint8_t WHITE = 1;
constexpr std::uint8_t BLACK = 2;
constexpr std::uint8_t EXCLUDED = 3;

struct Point {
  int x = -1;
  int y = -1;
  bool operator==(const Point&) const = default;
};

constexpr Point NO_POINT{-1, -1};

using Grid = std::uint8_t[BOARD_SIZE][BOARD_SIZE];

// Every array is indexed [x][y]: x the column from the left, y the row from the top.
struct GoBoard {
  Grid cells{};
  Grid libertyMap{};
  Grid visitMarks{};
  int libertyTally = 0;
  int machineColor = 0;
  int playerColor = 0;
  Point machineKo = NO_POINT;
  Point playerKo = NO_POINT;
  int machineCaptured = 0;
  int playerCaptured = 0;
  Grid boardBackup{};

  void clearCells();    // every cell EMPTY; the other fields stay
  void backup();        // boardBackup := cells
  void restore();       // cells := boardBackup
};

inline bool onBoard(int x, int y) { return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE; }

// The four neighbours of a point, (x + NEIGHBOUR_DX[d], y + NEIGHBOUR_DY[d]), in the order left,
// right, up, down: the order every flood and scan of the board visits them.
constexpr int NEIGHBOUR_DX[4] = {-1, 1, 0, 0};
constexpr int NEIGHBOUR_DY[4] = {0, 0, -1, 1};

// Marks every point unvisited, then floods from (x, y) through stones of `color`, adding each
// empty neighbour once to libertyTally. The caller zeroes libertyTally first.
void countLiberties(GoBoard& b, int x, int y, int color);

// For every stone of `color`, x-major: libertyMap := liberties of its group.
void computeLibertyMap(GoBoard& b, int color);

// Removes every `color` group without liberties; books the ko point (exactly one stone removed)
// and the capture counter of the side that owns `color`. Returns the number of stones removed.
int removeCaptured(GoBoard& b, int color);

// Places a playerColor stone at (x, y) and returns how many machineColor stones are then left
// without a liberty: the stones the move captures (libertyMap then holds machineColor's map).
int placeAndCountCaptures(GoBoard& b, int x, int y);

// 1 when a playerColor stone at (x, y) would be suicide or an immediate ko retake, else 0.
// A legal move that needs a capture to live leaves its trial stone on the board.
// Undefined for occupied points (callers only test empty ones).
int isIllegalMove(GoBoard& b, int x, int y);

}  // namespace gowb
