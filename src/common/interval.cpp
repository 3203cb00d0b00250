/*
 * Widening to long long keeps the product from overflowing; halves are dropped, so 5 slows to 7.
 */
#include "common/interval.h"

#include <climits>

namespace gowb {

int slowerInterval(int interval) {
  const long long scaled = static_cast<long long>(interval) * 3 / 2;
  return scaled > INT_MAX ? INT_MAX : static_cast<int>(scaled);
}

int fasterInterval(int interval) { return static_cast<int>(static_cast<long long>(interval) * 2 / 3); }

}  // namespace gowb
