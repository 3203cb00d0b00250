// The wide passes of the sampling step against their point-by-point references, over the
// positions of many random games and over boards with every cell value the board can hold.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "sampling/position_passes.h"

namespace gowb {
namespace {

// The record of a position by the plain passes: copy from the mover's side, count the wedges,
// turn one flag at a time, code point by point.
PositionSample plainRecord(const Grid& cells, bool whiteMoved, OrientationState& o) {
  Grid work;
  moverViewPlain(cells, whiteMoved, work);
  countWedgesPlain(work, o.wedgeCount);
  o.wedge = winningWedge(o.wedgeCount);
  o.flags = wedgeTransform(o.wedge);
  applyTransformStepByStep(work, o.flags);
  return encodeSamplePlain(work);
}

void expectSameRecords(const Grid& cells, bool whiteMoved, const char* what) {
  OrientationState plain, wide, fused;
  const PositionSample expected = plainRecord(cells, whiteMoved, plain);

  // The sampling step's passes one after the other.
  Grid work;
  moverView(cells, whiteMoved, work);
  Grid reference;
  moverViewPlain(cells, whiteMoved, reference);
  ASSERT_EQ(std::memcmp(work, reference, sizeof work), 0) << what;
  Normalise(work, wide);
  const PositionSample stepped = encodeSample(work);
  ASSERT_EQ(std::memcmp(stepped.bytes, expected.bytes, SAMPLE_BYTES), 0) << what;

  // All passes in one.
  std::uint8_t out[SAMPLE_BYTES];
  encodePosition(cells, whiteMoved, out, fused);
  ASSERT_EQ(std::memcmp(out, expected.bytes, SAMPLE_BYTES), 0) << what;

  for (const OrientationState* o : {&wide, &fused}) {
    EXPECT_EQ(o->wedge, plain.wedge) << what;
    EXPECT_EQ(o->flags.flipI, plain.flags.flipI) << what;
    EXPECT_EQ(o->flags.flipJ, plain.flags.flipJ) << what;
    EXPECT_EQ(o->flags.transposeIJ, plain.flags.transposeIJ) << what;
    for (int w = 0; w < WEDGE_COUNT; ++w) EXPECT_EQ(o->wedgeCount[w], plain.wedgeCount[w]) << what;
  }
}

TEST(PositionPasses, WideAndPlainAgreeOverRandomGames) {
  std::mt19937 rng(77);
  auto b = std::make_unique<GoBoard>();
  for (int game = 0; game < 30; ++game) {
    b->clearCells();
    const int moves = 50 + static_cast<int>(rng() % 250);
    for (int m = 0; m < moves; ++m) {
      const bool white = m % 2 == 1;
      const int x = static_cast<int>(rng() % 19), y = static_cast<int>(rng() % 19);
      b->cells[x][y] = white ? WHITE : BLACK;
      removeCaptured(*b, white ? BLACK : WHITE);
      expectSameRecords(b->cells, white, "game");
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(PositionPasses, WideAndPlainAgreeOnEveryCellValueAndCorner) {
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    Grid cells{};
    // Sparse boards that favour each wedge in turn, and full boards with the excluded mark 3.
    const int stones = round % 3 == 0 ? static_cast<int>(rng() % 361) : static_cast<int>(rng() % 12);
    const int wedge = static_cast<int>(rng() % WEDGE_COUNT);
    for (int k = 0; k < stones; ++k) {
      int i = static_cast<int>(rng() % 19), j = static_cast<int>(rng() % 19);
      if (round % 3 != 0 && rng() % 2 && !inWedge(wedge, i, j)) continue;
      cells[i][j] = static_cast<std::uint8_t>(rng() % 4);
    }
    expectSameRecords(cells, rng() % 2 == 1, "board");
    if (HasFatalFailure()) return;
  }
  Grid empty{};
  expectSameRecords(empty, false, "empty");
}

TEST(PositionPasses, RecordOfOneStone) {
  // Black's stone at (17, 3) lies in wedge 2; it is turned to (3, 1) and coded as the mover's.
  Grid cells{};
  cells[17][3] = BLACK;
  std::uint8_t out[SAMPLE_BYTES];
  OrientationState o;
  encodePosition(cells, false, out, o);
  EXPECT_EQ(o.wedge, 2);
  const int k = 19 * 3 + 1;
  for (int b = 0; b < SAMPLE_BYTES; ++b) EXPECT_EQ(out[b], b == 2 * k + 1 ? 1 : 0) << b;
  // The same stone after a White move belongs to the other side.
  encodePosition(cells, true, out, o);
  for (int b = 0; b < SAMPLE_BYTES; ++b) EXPECT_EQ(out[b], b == 2 * k ? 1 : 0) << b;
}

}  // namespace
}  // namespace gowb
