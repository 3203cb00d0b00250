#include "board/capture_tracker.h"

#include <cstring>

namespace gowb {

namespace {

// Floods the group of `color` at (x, y). Returns true as soon as it finds a liberty; otherwise
// false, with the group's stones in `stones` (count in n).
bool groupHasLiberty(GoBoard& b, CaptureTracker& t, int x, int y, int color, Point* stones, int& n) {
  if (++t.generation == 0) {
    std::memset(t.stamp, 0, sizeof t.stamp);
    t.generation = 1;
  }
  const std::uint32_t g = t.generation;
  n = 0;
  stones[n++] = Point{x, y};
  t.stamp[x][y] = g;
  for (int k = 0; k < n; ++k) {  // every stone reached is in stones[0, n)
    const Point p = stones[k];
    for (int d = 0; d < 4; ++d) {
      const int qx = p.x + NEIGHBOUR_DX[d];
      const int qy = p.y + NEIGHBOUR_DY[d];
      if (!onBoard(qx, qy)) continue;
      const std::uint8_t c = b.cells[qx][qy];
      if (c == EMPTY) return true;
      if (c == color && t.stamp[qx][qy] != g) {
        t.stamp[qx][qy] = g;
        stones[n++] = Point{qx, qy};
      }
    }
  }
  return false;
}

// Whether some group of `color` has no liberty: one flood per group.
bool anyGroupWithoutLiberty(GoBoard& b, CaptureTracker& t, int color) {
  static thread_local Point stones[BOARD_SIZE * BOARD_SIZE];
  bool seen[BOARD_SIZE][BOARD_SIZE]{};
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      if (b.cells[x][y] != color || seen[x][y]) continue;
      int n = 0;
      if (!groupHasLiberty(b, t, x, y, color, stones, n)) return true;
      // The flood stopped at a liberty; mark what it reached as settled: those stones belong to
      // a group that has one.
      for (int k = 0; k < n; ++k) seen[stones[k].x][stones[k].y] = true;
    }
  return false;
}

void resync(const GoBoard& b, CaptureTracker& t) {
  std::memcpy(t.snapshot, b.cells, sizeof t.snapshot);
  t.synced = true;
}

}  // namespace

int removeCapturedTracked(GoBoard& b, CaptureTracker& t, Point placed, int color) {
  const int own = color == WHITE ? BLACK : color == BLACK ? WHITE : 0;
  if (own == 0) return removeCaptured(b, color);

  // Was the board changed by anything but this step's stone?
  if (t.synced && placed != NO_POINT) {
    const std::uint8_t now = b.cells[placed.x][placed.y];
    b.cells[placed.x][placed.y] = t.snapshot[placed.x][placed.y];
    t.synced = std::memcmp(b.cells, t.snapshot, sizeof t.snapshot) == 0;
    b.cells[placed.x][placed.y] = now;
  } else if (t.synced) {
    t.synced = std::memcmp(b.cells, t.snapshot, sizeof t.snapshot) == 0;
  }
  if (!t.synced) {
    t.mayHoldDead[WHITE] = t.mayHoldDead[BLACK] = true;
  }

  if (t.mayHoldDead[color]) {
    const int n = removeCaptured(b, color);
    t.mayHoldDead[color] = false;
    t.mayHoldDead[own] = anyGroupWithoutLiberty(b, t, own);
    resync(b, t);
    return n;
  }

  const bool machine = color == b.machineColor;
  Point& ko = machine ? b.machineKo : b.playerKo;
  int& counter = machine ? b.machineCaptured : b.playerCaptured;
  ko = NO_POINT;
  int removed = 0;
  if (placed != NO_POINT) {
    Point stones[BOARD_SIZE * BOARD_SIZE];
    for (int d = 0; d < 4; ++d) {
      const int qx = placed.x + NEIGHBOUR_DX[d];
      const int qy = placed.y + NEIGHBOUR_DY[d];
      if (!onBoard(qx, qy) || b.cells[qx][qy] != color) continue;
      int n = 0;
      if (groupHasLiberty(b, t, qx, qy, color, stones, n)) continue;
      for (int k = 0; k < n; ++k) b.cells[stones[k].x][stones[k].y] = EMPTY;
      if (removed == 0 && n == 1) ko = stones[0];
      removed += n;
    }
    if (removed != 1) ko = NO_POINT;
    counter += removed;

    // A stone of the other colour without liberties stays on the board (suicide is not
    // refused): remember that its colour may hold a dead group.
    if (b.cells[placed.x][placed.y] == own) {
      int n = 0;
      if (!groupHasLiberty(b, t, placed.x, placed.y, own, stones, n)) t.mayHoldDead[own] = true;
    }
  }
  resync(b, t);
  return removed;
}

}  // namespace gowb
