/*
 * Checks the random fill against a second generator with the same seed, and the two influence
 * commands against fixed values in a local field.
 */
#include "board/hidden_commands.h"

#include <gtest/gtest.h>

namespace gowb {
namespace {

TEST(HiddenCommands, RandomCellsFollowTheGeneratorXMajor) {
  GoBoard b;
  RandomSource rng, expected;
  seedRandom(rng, 42);
  seedRandom(expected, 42);
  fillRandomCells(b, rng);
  // Draws are matched in order, so x must stay the outer loop; swapping the loops would compare
  // different cells.
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) ASSERT_EQ(b.cells[x][y], nextRandom(expected) % 3) << x << "," << y;
}

TEST(HiddenCommands, InfluenceProbeAndKernelCopy) {
  InfluenceField f;
  markInfluenceProbe(f);
  EXPECT_EQ(f.influence[1][1], 100.0);
  EXPECT_EQ(f.influence[2][3], -100.0);

  f.k9(1, 1, 8, 8) = 2.5;
  f.influence[9][9] = 7.0;
  showKernel9AtB2(f);
  EXPECT_EQ(f.influence[8][8], 2.5);
  EXPECT_EQ(f.influence[1][1], 0.0);  // the kernels are zero elsewhere
  EXPECT_EQ(f.influence[9][9], 7.0);  // outside the 9 × 9 corner nothing changes
}

}  // namespace
}  // namespace gowb
