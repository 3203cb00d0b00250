/*
 * Scores candidate moves by liberty counts, either to attack a short playerColor group or to
 * extend a short machineColor one. Both searches scan the board, choose groups by the stored
 * libertyMap, then walk each group recursively through neighbouring stones. The walks share
 * groupMarks and the liberty list in EngineState, so both must be reset before a new listing, and
 * the marks before a new extension search.
 */
#include "engine/analysis.h"

#include <algorithm>
#include <cstring>

namespace gowb {

namespace {

// The tally lives in the board, so it is zeroed first to keep an earlier count out of the result.
int libertiesFor(GoBoard& b, int x, int y, int color) {
  b.libertyTally = 0;
  countLiberties(b, x, y, color);
  return b.libertyTally;
}

}  // namespace

// Integer division flattens the gain for longer groups: going from 1 to 4 liberties gives 2 * 50 /
// 1 + 40 = 140, from 2 to 4 only 50 / 8 + 40 = 46. minLibs must not be 0.
int extensionValue(int newLibs, int minLibs) {
  if (newLibs <= minLibs) return -1;
  return (newLibs - minLibs - 1) * 50 / (minLibs * minLibs * minLibs) + 40;
}

// Sides off the board are passed over, so a corner needs just two machineColor neighbours.
bool fillsOwnEye(const GoBoard& b, int x, int y) {
  for (int d = 0; d < 4; ++d) {
    const int qx = x + NEIGHBOUR_DX[d];
    const int qy = y + NEIGHBOUR_DY[d];
    if (onBoard(qx, qy) && b.cells[qx][qy] != b.machineColor) return false;
  }
  return true;
}

bool areaIsEmpty(const GoBoard& b, int x1, int y1, int x2, int y2) {
  for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      if (!onBoard(x, y) || b.cells[x][y] != EMPTY) return false;
  return true;
}

void clearGroupMarks(EngineState& e) { std::memset(e.groupMarks, 0, sizeof e.groupMarks); }

Candidate bestExtension(GoBoard& b, EngineState& e, int x, int y, int minLibs) {
  Candidate result;
  // Marking before the recursion stops the walk from circling between connected stones.
  e.groupMarks[x][y] = 1;
  for (int d = 0; d < 4; ++d) {
    const int qx = x + NEIGHBOUR_DX[d];
    const int qy = y + NEIGHBOUR_DY[d];
    if (!onBoard(qx, qy)) continue;
    Candidate candidate;
    bool have = false;
    if (b.cells[qx][qy] == EMPTY) {
      candidate = {qx, qy, extensionValue(libertiesFor(b, qx, qy, b.machineColor), minLibs)};
      have = true;
    } else if (b.cells[qx][qy] == b.machineColor && e.groupMarks[qx][qy] == 0) {
      const Candidate deeper = bestExtension(b, e, qx, qy, minLibs);
      if (deeper.found()) {
        candidate = deeper;
        have = true;
      }
    }
    // The strict comparison keeps the earlier direction on a tie.
    if (have && candidate.value > result.value && !fillsOwnEye(b, candidate.x, candidate.y))
      result = candidate;
  }
  return result;
}

bool listLiberties(GoBoard& b, EngineState& e, int x, int y, int color, int wanted) {
  e.groupMarks[x][y] = 1;
  for (int d = 0; d < 4; ++d) {
    const int qx = x + NEIGHBOUR_DX[d];
    const int qy = y + NEIGHBOUR_DY[d];
    if (!onBoard(qx, qy)) continue;
    if (b.cells[qx][qy] == EMPTY && !(b.machineKo == Point{qx, qy})) {
      // A stale liberty map could ask for more entries than the list holds.
      if (e.libListCount >= LIB_LIST_SIZE) return false;
      e.libXs[e.libListCount] = qx;
      e.libYs[e.libListCount] = qy;
      e.libListCount += 1;
      if (e.libListCount == wanted) return true;
    } else if (b.cells[qx][qy] == color && e.groupMarks[qx][qy] == 0) {
      // A true result unwinds the whole recursion at once, leaving exactly `wanted` entries.
      if (listLiberties(b, e, qx, qy, color, wanted)) return true;
    }
  }
  return false;
}

Candidate findCapture(GoBoard& b, EngineState& e) {
  Candidate result;
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      if (b.cells[x][y] != b.playerColor) continue;
      const int n = b.libertyMap[x][y];
      if (n >= 4) continue;
      clearGroupMarks(e);
      e.libListCount = 0;
      // Skips groups whose list falls short of n, for instance when the ko point is left out; n =
      // 0 also ends here, as the count is already 1 at its first check.
      if (!listLiberties(b, e, x, y, b.playerColor, n)) continue;
      if (n == 1) {
        if (result.value < 120) result = {e.libXs[0], e.libYs[0], 120};
        continue;
      }
      for (int u = 0; u < n; ++u)
        for (int v = 0; v < n; ++v) {
          if (u == v) continue;
          const int ux = e.libXs[u], uy = e.libYs[u];
          const int ownLibs = libertiesFor(b, ux, uy, b.machineColor);
          if (ownLibs == 0) continue;
          // The trial stone must stand before the reply is counted, so that its point is no longer
          // a liberty.
          b.cells[ux][uy] = static_cast<std::uint8_t>(b.machineColor);
          const int escapeLibs = libertiesFor(b, e.libXs[v], e.libYs[v], b.playerColor);
          // With ownLibs 2 and escapeLibs 2 the value is 120 - 40 = 80; with ownLibs 1 it would be
          // 0.
          const int value = (ownLibs == 1 && escapeLibs > 0) ? 0 : 120 - 20 * escapeLibs;
          if (value > result.value) result = {ux, uy, value};
          b.cells[ux][uy] = EMPTY;
        }
    }
  return result;
}

Candidate findSaver(GoBoard& b, EngineState& e) {
  Candidate result;
  for (int minLibs = 1; minLibs <= 3; ++minLibs)
    for (int x = 0; x < BOARD_SIZE; ++x)
      for (int y = 0; y < BOARD_SIZE; ++y) {
        if (b.cells[x][y] != b.machineColor || b.libertyMap[x][y] != minLibs) continue;
        clearGroupMarks(e);
        const Candidate c = bestExtension(b, e, x, y, minLibs);
        // Replacing only on a higher value lets the shorter group win ties, since minLibs rises
        // from 1.
        if (c.found() && c.value > result.value) result = c;
      }
  return result;
}

}  // namespace gowb
