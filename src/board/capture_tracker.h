// A faster capture step for replaying long runs of games. After a stone is placed, only the
// groups next to it can have lost their last liberty, unless an earlier step left a group
// without liberties on the board (a suicide, which replay does not refuse). The tracker
// remembers which colours may still hold such groups and falls back to the plain
// removeCaptured for them, and whenever the board was changed behind its back. The cells, ko
// points and capture counters it leaves are exactly those of removeCaptured.
#pragma once

#include <cstdint>

#include "board/go_board.h"

namespace gowb {

struct CaptureTracker {
  // cells as the tracker left them after its last step; other contents mean someone else
  // changed the board, and nothing is assumed about it.
  Grid snapshot{};
  bool synced = false;
  // A colour (index WHITE or BLACK) may own groups without liberties.
  bool mayHoldDead[3] = {false, true, true};
  // Scratch for the group floods.
  std::uint32_t stamp[BOARD_SIZE][BOARD_SIZE]{};
  std::uint32_t generation = 0;
};

// The same as removeCaptured(b, color) when `placed` is the only point changed since the
// tracker's last step (NO_POINT: none changed). The libertyMap and visitMarks scratch arrays of
// the board are not kept up to date. Returns the number of stones removed.
int removeCapturedTracked(GoBoard& b, CaptureTracker& t, Point placed, int color);

}  // namespace gowb
