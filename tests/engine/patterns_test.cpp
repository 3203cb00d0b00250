// The pattern table and the matcher.
#include "engine/patterns.h"

#include <gtest/gtest.h>

#include "engine/engine_pictures.h"

namespace gowb {
namespace {

using test::engineBoard;
using test::placePicture;

TEST(PatternTable, EveryShapeIsAnchoredAndHasOneMovePoint) {
  for (int p = 0; p < PATTERN_COUNT; ++p) {
    const Pattern& pattern = PATTERNS[p];
    SCOPED_TRACE(p);
    EXPECT_GE(pattern.cellCount, 5);
    EXPECT_LE(pattern.cellCount, PATTERN_CELLS);
    EXPECT_TRUE(pattern.orientationCount == 4 || pattern.orientationCount == 8);
    EXPECT_GE(pattern.weight, 75);
    EXPECT_LE(pattern.weight, 84);
    EXPECT_EQ(pattern.cellList[0].u, 0);
    EXPECT_EQ(pattern.cellList[0].v, 0);
    EXPECT_TRUE(pattern.cellList[0].code == 2 || pattern.cellList[0].code == 6);
    int movePoints = 0;
    for (int k = 0; k < pattern.cellCount; ++k) movePoints += pattern.cellList[k].code == 3;
    EXPECT_EQ(movePoints, 1);
    for (int k = pattern.cellCount; k < PATTERN_CELLS; ++k) {
      const PatternCell& c = pattern.cellList[k];
      EXPECT_TRUE(c.u == 0 && c.v == 0 && c.code == 0) << "unused slot " << k;
    }
  }
}

TEST(PatternTable, OrientationsAreTheEightSymmetriesInOrder) {
  // Where the cell (u, v) = (1, 2) lands from an anchor at the origin, entry by entry.
  const Point expected[8] = {{2, 1}, {-2, 1}, {-1, 2}, {-1, -2}, {2, -1}, {-2, -1}, {1, 2}, {1, -2}};
  for (int t = 0; t < 8; ++t) {
    const Orientation& o = ORIENTATIONS[t];
    EXPECT_EQ((Point{o.c * 1 + o.d * 2, o.a * 1 + o.b * 2}), expected[t]) << "entry " << t;
  }
}

TEST(MatchPatterns, NothingWithoutOwnStones) {
  GoBoard b = engineBoard({});
  EXPECT_EQ(scanPatterns(b), NO_CANDIDATE);
  placePicture(b, 9, 9, {"O"});  // only a stone of the opponent
  EXPECT_EQ(scanPatterns(b), NO_CANDIDATE);
}

TEST(MatchPatterns, PatternZeroInOrientationZero) {
  // Own stones at (3, 9) and (3, 11), the opponent at (4, 10): the move is (3, 10).
  GoBoard b = engineBoard({
      "X.",
      "*O",
      "X.",
  }, 3, 9);
  EXPECT_EQ(matchPatterns(b, 3, 9), (Candidate{3, 10, 82}));
  EXPECT_EQ(scanPatterns(b), (Candidate{3, 10, 82}));
}

TEST(MatchPatterns, MovePointNeedsTwoLiberties) {
  // Pattern 5 (O. / .O / *X) at anchor (1, 1): the move (1, 3) has the liberties (1, 2) and
  // (1, 4); with (1, 4) taken it has one and the shape no longer matches there.
  GoBoard b = engineBoard({
      "",
      ".X..",
      "..X.",
      "O.O.",
      "....",
  });
  EXPECT_EQ(matchPatterns(b, 1, 1), (Candidate{1, 3, 82}));
  b.cells[1][4] = WHITE;
  const Candidate c = matchPatterns(b, 1, 1);
  EXPECT_FALSE(c.x == 1 && c.y == 3) << c.x << "," << c.y << " value " << c.value;
}

TEST(MatchPatterns, PatternTwentyThree) {
  GoBoard b = engineBoard({
      "X.",
      "O.",
      "..",
      ".X",
  }, 5, 5);
  EXPECT_EQ(matchPatterns(b, 5, 5), (Candidate{6, 6, 83}));
}

TEST(MatchPatterns, LoneStoneShapesScoreByTheLineOfTheMove) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int x0, y0;
    Point anchor;
    Candidate expected;
  };
  const Case cases[] = {
      // Pattern 8, orientation 0: move on the fifth line from neither edge.
      {"centre: weight", {"X"}, 9, 9, {9, 9}, {10, 13, 80}},
      // Pattern 8 fits only in orientation 2; its move (2, 15) is on the third and fourth lines.
      {"third and fourth lines: weight + 2", {"X"}, 6, 14, {6, 14}, {2, 15, 82}},
      // Opponent stones close every direction but the left, where pattern 8 does not fit;
      // pattern 10 in orientation 2 gives (1, 10) on the second line.
      {"second line: weight - 1", {"O", "XO", "O"}, 4, 8, {4, 9}, {1, 10, 78}},
  };
  for (const auto& c : cases) {
    GoBoard b = engineBoard(c.rows, c.x0, c.y0);
    EXPECT_EQ(matchPatterns(b, c.anchor.x, c.anchor.y), c.expected) << c.name;
  }
}

TEST(MatchPatterns, EdgeCodesPassOnlyOnTheEdge) {
  // Pattern 14 (o- / eO / *.) anchored on (0, 5); the opponent stone at (2, 4) closes the
  // lone-stone shapes that would otherwise come first with the same value.
  const std::vector<std::string> shape = {
      "..O",
      "X..",
      ".X.",
      "...",
  };
  GoBoard b = engineBoard(shape, 0, 4);
  EXPECT_EQ(matchPatterns(b, 0, 5), (Candidate{0, 7, 80}));
  GoBoard inner = engineBoard(shape, 1, 4);
  const Candidate c = matchPatterns(inner, 1, 5);
  EXPECT_FALSE(c.x == 1 && c.y == 7) << "one line in from the edge the shape must not match";
}

TEST(MatchPatterns, ExcludedMarkSatisfiesNoCode) {
  // The pattern 0 shape with the mark 3 on the empty cell (4, 9) no longer matches there.
  GoBoard b = engineBoard({
      "X#",
      "*O",
      "X.",
  }, 3, 9);
  const Candidate c = matchPatterns(b, 3, 9);
  EXPECT_FALSE(c.x == 3 && c.y == 10 && c.value == 82);
}

TEST(ScanPatterns, EqualValuesKeepTheFirstAnchor) {
  // Two copies of the pattern 0 shape: both anchors propose 82; the one met first wins.
  const std::vector<std::string> shape = {"X.", ".O", "X."};
  GoBoard b = engineBoard(shape, 3, 9);
  placePicture(b, 13, 9, shape);
  EXPECT_EQ(matchPatterns(b, 13, 9), (Candidate{13, 10, 82}));
  EXPECT_EQ(scanPatterns(b), (Candidate{3, 10, 82}));
}

}  // namespace
}  // namespace gowb
