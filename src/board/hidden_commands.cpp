/*
 * Overwrites cells or influence values directly and updates nothing derived from them, so
 * libertyMap, ko points and capture counters keep their earlier contents.
 */
#include "board/hidden_commands.h"

namespace gowb {

void fillRandomCells(GoBoard& b, RandomSource& rng) {
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) b.cells[x][y] = static_cast<std::uint8_t>(nextRandom(rng) % 3);
}

void markInfluenceProbe(InfluenceField& f) {
  f.influence[1][1] = 100.0;
  f.influence[2][3] = -100.0;
}

void showKernel9AtB2(InfluenceField& f) {
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) f.influence[x][y] = f.k9(1, 1, x, y);
}

}  // namespace gowb
