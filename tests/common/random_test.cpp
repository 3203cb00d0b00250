/*
 * Pins the random generator to a known integer sequence, and checks that equal seeds give equal
 * streams within 0 to RANDOM_MAX.
 */
#include "common/random.h"

#include <gtest/gtest.h>

namespace gowb {
namespace {

TEST(RandomSource, KnownSequenceFromSeedOne) {
  // The classic recurrence seeded with 1 starts 16838, 5758, 10113, 17515, 31051.
  RandomSource rng;
  seedRandom(rng, 1);
  const int expected[] = {16838, 5758, 10113, 17515, 31051};
  for (int e : expected) EXPECT_EQ(nextRandom(rng), e);
}

TEST(RandomSource, SameSeedSameSequenceAndOutputsInRange) {
  RandomSource a, b;
  seedRandom(a, 1700000000u);
  seedRandom(b, 1700000000u);
  for (int i = 0; i < 10000; ++i) {
    // Both sources must be drawn once per round, or the streams drift apart.
    const int r = nextRandom(a);
    ASSERT_EQ(r, nextRandom(b));
    ASSERT_GE(r, 0);
    ASSERT_LE(r, RANDOM_MAX);
  }
}

}  // namespace
}  // namespace gowb
