/*
 * Steps a 32-bit state, letting unsigned wraparound supply the modulus, and returns bits 16 to 30.
 */
#include "common/random.h"

namespace gowb {

void seedRandom(RandomSource& rng, std::uint32_t seed) { rng.next = seed; }

int nextRandom(RandomSource& rng) {
  rng.next = rng.next * 1103515245u + 12345u;
  return static_cast<int>((rng.next / 65536u) % 32768u);
}

}  // namespace gowb
