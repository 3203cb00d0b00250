// Scaling of a timer interval in whole milliseconds, shared by the automatic replay and self-play.
#pragma once

namespace gowb {

// floor(interval * 3 / 2), at most INT_MAX (slower ticks).
int slowerInterval(int interval);
// floor(interval * 2 / 3) (faster ticks).
int fasterInterval(int interval);

}  // namespace gowb
