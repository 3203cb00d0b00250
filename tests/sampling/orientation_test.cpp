// Orientation normalisation: the eight wedges, the winning wedge and its transform, the mapping
// back, and the candidate points of the turned board.
#include "sampling/orientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/board_editing.h"

namespace gowb {
namespace {

struct SingleStone {
  Point stone;
  std::vector<int> counts;
  int wedge;
  OrientationFlags flags;
  Point turned;
};

TEST(Normalise, SingleStonesGoToWedgeZero) {
  const SingleStone cases[] = {
      {{17, 3}, {0, 0, 1, 0, 0, 0, 0, 0}, 2, {1, 0, 1}, {3, 1}},
      {{15, 17}, {0, 0, 0, 0, 1, 0, 0, 0}, 4, {1, 1, 0}, {3, 1}},
      {{5, 12}, {0, 0, 0, 0, 0, 0, 1, 0}, 6, {0, 1, 1}, {6, 5}},
      {{3, 3}, {1, 0, 0, 0, 0, 0, 0, 1}, 0, {0, 0, 0}, {3, 3}},  // tie 1 to 1: the lower wedge
      {{9, 9}, {0, 0, 0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, {9, 9}},  // the centre is in no wedge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stone (" << c.stone.x << ", " << c.stone.y << ")");
    Grid work{};
    work[c.stone.x][c.stone.y] = 2;
    OrientationState o;
    Normalise(work, o);
    EXPECT_EQ(std::vector<int>(o.wedgeCount, o.wedgeCount + 8), c.counts);
    EXPECT_EQ(o.wedge, c.wedge);
    EXPECT_EQ(o.flags.flipI, c.flags.flipI);
    EXPECT_EQ(o.flags.flipJ, c.flags.flipJ);
    EXPECT_EQ(o.flags.transposeIJ, c.flags.transposeIJ);
    EXPECT_EQ(work[c.turned.x][c.turned.y], 2);
    int stones = 0;
    for (auto& row : work)
      for (auto v : row) stones += v != 0;
    EXPECT_EQ(stones, 1);
  }
}

TEST(Normalise, EmptyBoardKeepsWedgeZeroAndNoTransform) {
  Grid work{};
  OrientationState o;
  o.flags = {1, 1, 1};  // left from an earlier position
  Normalise(work, o);
  for (int w = 0; w < WEDGE_COUNT; ++w) EXPECT_EQ(o.wedgeCount[w], 0);
  EXPECT_EQ(o.wedge, 0);
  EXPECT_EQ(o.flags.flipI + o.flags.flipJ + o.flags.transposeIJ, 0);
}

// Every wedge holds 52 points and its transform carries each of them into wedge 0; the wedges
// sharing a corner share exactly its 8 diagonal points.
TEST(Wedges, SizesSharedDiagonalsAndImages) {
  for (int w = 0; w < WEDGE_COUNT; ++w) {
    SCOPED_TRACE(testing::Message() << "wedge " << w);
    int size = 0;
    for (int i = 0; i < 19; ++i)
      for (int j = 0; j < 19; ++j) {
        if (!inWedge(w, i, j)) continue;
        ++size;
        // Through the transform alone, as Normalise applies it.
        const OrientationFlags f = wedgeTransform(w);
        int ti = f.flipI ? 18 - i : i, tj = f.flipJ ? 18 - j : j;
        if (f.transposeIJ) std::swap(ti, tj);
        EXPECT_TRUE(inWedge(0, ti, tj)) << "(" << i << ", " << j << ")";
        EXPECT_EQ(mapBack(f, ti, tj), (Point{i, j}));
      }
    EXPECT_EQ(size, WEDGE_POINTS);
  }
  const int pairs[4][2] = {{0, 7}, {1, 2}, {3, 4}, {5, 6}};
  for (const auto& p : pairs) {
    int shared = 0;
    for (int i = 0; i < 19; ++i)
      for (int j = 0; j < 19; ++j) shared += inWedge(p[0], i, j) && inWedge(p[1], i, j);
    EXPECT_EQ(shared, 8) << "wedges " << p[0] << " and " << p[1];
  }
  EXPECT_FALSE(inWedge(8, 0, 0));
  EXPECT_FALSE(inWedge(-1, 0, 0));
}

// On random positions the turned board read through mapBack is the original board.
TEST(Normalise, MapBackRestoresRandomPositions) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    Grid original{};
    const int stones = static_cast<int>(rng() % 60);
    for (int k = 0; k < stones; ++k) original[rng() % 19][rng() % 19] = static_cast<std::uint8_t>(1 + rng() % 2);
    Grid work;
    std::memcpy(work, original, sizeof work);
    OrientationState o;
    Normalise(work, o);
    int best = 0;
    for (int w = 1; w < 8; ++w)
      if (o.wedgeCount[w] > o.wedgeCount[best]) best = w;
    ASSERT_EQ(o.wedge, best);
    for (int i = 0; i < 19; ++i)
      for (int j = 0; j < 19; ++j) {
        const Point p = mapBack(o.flags, i, j);
        ASSERT_EQ(work[i][j], original[p.x][p.y]) << "round " << round;
      }
  }
}

// "-1 24" maps the tool point back through the same flags as the suggestion does.
TEST(MapBack, AgreesWithTheToolPointCommand) {
  EXPECT_EQ(mapBack({1, 0, 1}, 3, 1), (Point{17, 3}));
  for (int f = 0; f < 8; ++f) {
    const OrientationFlags flags{f & 1, (f >> 1) & 1, (f >> 2) & 1};
    BoardWorkbench wb;
    wb.toolX = 2;
    wb.toolY = 13;
    placeOrientedToolStone(wb, flags);
    EXPECT_EQ((Point{wb.toolX, wb.toolY}), mapBack(flags, 2, 13)) << "flags " << f;
  }
}

// The one-pass transform moves every point as the three steps do, for all eight flag sets.
TEST(Transform, OnePassEqualsStepByStep) {
  std::mt19937 rng(17);
  for (int t = 0; t < 8; ++t)
    for (int round = 0; round < 20; ++round) {
      Grid a{}, b{};
      for (int k = 0; k < 90; ++k) a[rng() % 19][rng() % 19] = static_cast<std::uint8_t>(1 + rng() % 3);
      std::memcpy(b, a, sizeof b);
      const OrientationFlags flags{t & 1, (t >> 1) & 1, (t >> 2) & 1};
      applyTransform(a, flags);
      applyTransformStepByStep(b, flags);
      ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << "flags " << t;
    }
}

TEST(CandidatePoints, FreeInteriorPointsInOrder) {
  Grid work{};
  CandidatePoints c;
  EXPECT_EQ(refillCandidates(work, c), 289);
  EXPECT_EQ((Point{c.i[0], c.j[0]}), (Point{1, 1}));
  EXPECT_EQ((Point{c.i[1], c.j[1]}), (Point{1, 2}));
  EXPECT_EQ((Point{c.i[288], c.j[288]}), (Point{17, 17}));

  work[1][2] = 1;
  work[0][5] = 2;   // edge: never a candidate anyway
  work[17][17] = 2;
  EXPECT_EQ(refillCandidates(work, c), 287);
  EXPECT_EQ((Point{c.i[1], c.j[1]}), (Point{1, 3}));
  EXPECT_EQ((Point{c.i[286], c.j[286]}), (Point{17, 16}));
}

}  // namespace
}  // namespace gowb
