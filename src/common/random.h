// The program's one pseudo-random generator: integers 0..32767 from a fixed linear congruential
// recurrence, so a seed gives the same sequence on every platform. The engine draws from it; the
// random tables will share it.
#pragma once

#include <cstdint>

namespace gowb {

constexpr int RANDOM_MAX = 32767;

struct RandomSource {
  std::uint32_t next = 1;  // the recurrence state; 1 until the first seeding
};

// Restarts the sequence from `seed` (the engine reset passes the time in seconds).
void seedRandom(RandomSource& rng, std::uint32_t seed);

// The next integer 0..32767: next := next * 1103515245 + 12345 (mod 2^32), (next / 65536) mod 32768.
int nextRandom(RandomSource& rng);

}  // namespace gowb
