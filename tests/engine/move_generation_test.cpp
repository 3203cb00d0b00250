// Move generation: the order of the sources, the opening book, the random fallback and the trace.
#include "engine/move_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/analysis.h"
#include "engine/computer_game.h"
#include "engine/engine_pictures.h"

namespace gowb {
namespace {

using test::engineBoard;
using test::placePicture;

// A fresh game after the engine reset, with the random source seeded by `seed`.
struct Fresh {
  GoBoard b;
  EngineState e;
  GameState g;
  RandomSource rng;
  explicit Fresh(std::uint32_t seed) { resetEngine(b, e, g, rng, seed); }
};

const std::set<std::pair<int, int>> UPPER_LEFT_OPENINGS = {
    {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {2, 2}};

TEST(GenerateMove, TraceNamesTheRowByLetterAndTheColumnFromTheRight) {
  struct Case {
    Point move;
    std::vector<std::string> rows;  // a White stone in atari whose liberty is the move
    int x0, y0;
    const char* trace;
  };
  const Case cases[] = {
      {{0, 8}, {"X.", "OX", "*."}, 0, 6, "my move: J19\n"},
      {{10, 0}, {"*OX", ".X."}, 10, 0, "my move: A9\n"},
      {{18, 18}, {".X", "XO", ".*"}, 17, 16, "my move: T1\n"},
      {{9, 7}, {".X.", "XOX", ".*."}, 8, 5, "my move: H10\n"},
  };
  for (const auto& c : cases) {
    GoBoard b = engineBoard(c.rows, c.x0, c.y0);
    EngineState e;
    RandomSource rng;
    std::ostringstream trace;
    EXPECT_EQ(generateMove(b, e, rng, trace), c.move);
    EXPECT_EQ(trace.str(), c.trace);
  }
}

TEST(GenerateMove, FirstMoveAfterResetIsAnUpperLeftBookPoint) {
  std::set<std::pair<int, int>> seen;
  for (std::uint32_t seed = 0; seed < 64; ++seed) {
    Fresh f(seed);
    EngineState before = f.e;
    const Candidate c = findPatternMove(f.b, before, f.rng);
    ASSERT_EQ(c.value, 80);
    ASSERT_TRUE(UPPER_LEFT_OPENINGS.count({c.x, c.y})) << c.x << "," << c.y;
    EXPECT_EQ(before.openingFlags[0], 0);  // the corner is spent
    EXPECT_EQ(before.openingFlags[1], 1);

    Fresh g(seed);
    std::ostringstream trace;
    EXPECT_EQ(generateMove(g.b, g.e, g.rng, trace), (Point{c.x, c.y}));
    seen.insert({c.x, c.y});
  }
  EXPECT_EQ(seen, UPPER_LEFT_OPENINGS);  // all eight children of the root come up
}

TEST(FindPatternMove, BookSequenceContinuesOrTheNextCornerOpensMirrored) {
  int continued = 0, nextCorner = 0;
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    Fresh f(seed);
    const Candidate first = findPatternMove(f.b, f.e, f.rng);
    f.b.cells[first.x][first.y] = BLACK;
    const bool underWay = f.e.openingFlags[BOOK_UNDER_WAY] == 1;
    const BookNode& next = OPENING_BOOK[f.e.bookNode];
    const Candidate second = findPatternMove(f.b, f.e, f.rng);
    EXPECT_EQ(second.value, 80);
    if (underWay) {
      ++continued;
      EXPECT_EQ((Point{second.x, second.y}), (Point{next.x, next.y}));
    } else {
      ++nextCorner;
      // Upper right: a child of the root with x mirrored.
      EXPECT_TRUE(UPPER_LEFT_OPENINGS.count({18 - second.x, second.y})) << second.x << "," << second.y;
      EXPECT_EQ(f.e.bookMirror, 1);
    }
  }
  EXPECT_GT(continued, 0);
  EXPECT_GT(nextCorner, 0);
}

TEST(FindPatternMove, ACornerWithAStoneIsNeverOpened) {
  Fresh f(7);
  f.b.cells[5][5] = WHITE;
  const Candidate c = findPatternMove(f.b, f.e, f.rng);
  EXPECT_EQ(f.e.openingFlags[0], 0);
  EXPECT_GE(c.x, 13);
  EXPECT_LE(c.y, 5);
  f.b.cells[5][5] = EMPTY;  // even once the corner is empty again
  f.e.openingFlags[BOOK_UNDER_WAY] = 0;
  for (int k = 0; k < 3; ++k) {
    const Candidate later = findPatternMove(f.b, f.e, f.rng);
    f.e.openingFlags[BOOK_UNDER_WAY] = 0;
    EXPECT_FALSE(later.x <= 5 && later.y <= 5) << later.x << "," << later.y;
  }
}

TEST(FindPatternMove, SidePointsAfterTheCornersThenPatterns) {
  Fresh f(3);
  for (int entry = 0; entry < 4; ++entry) f.e.openingFlags[entry] = 0;
  f.b.cells[2][8] = WHITE;  // the left side area is not empty
  EXPECT_EQ(findPatternMove(f.b, f.e, f.rng), (Candidate{15, 9, 80}));
  EXPECT_EQ(findPatternMove(f.b, f.e, f.rng), (Candidate{9, 3, 80}));
  EXPECT_EQ(findPatternMove(f.b, f.e, f.rng), (Candidate{9, 15, 80}));
  EXPECT_EQ(findPatternMove(f.b, f.e, f.rng), NO_CANDIDATE);  // no own stone for the patterns
  for (int flag : f.e.openingFlags) EXPECT_EQ(flag, 0);
}

TEST(GenerateMove, CaptureBeatsTheBookAndEqualValuesKeepTheEarlierSource) {
  // White (9, 9) can be attacked at (10, 9) leaving two liberties after its answer: value 80,
  // equal to the book point offered at the same time.
  Fresh f(11);
  placePicture(f.b, 8, 8, {".X", "XO", "X."});
  GoBoard probe = f.b;
  EngineState scratch;
  computeLibertyMap(probe, WHITE);
  ASSERT_EQ(findCapture(probe, scratch), (Candidate{10, 9, 80}));
  std::ostringstream trace;
  EXPECT_EQ(generateMove(f.b, f.e, f.rng, trace), (Point{10, 9}));
  EXPECT_EQ(f.e.openingFlags[0], 0) << "the book was asked all the same";

  Fresh atari(11);
  placePicture(atari.b, 8, 8, {".X.", "XOX"});
  EXPECT_EQ(generateMove(atari.b, atari.e, atari.rng, trace), (Point{9, 10}));
}

// Every empty point is an own eye: White can neither capture, rescue, match nor draw a point.
GoBoard boardOfEyes() {
  GoBoard b;
  b.machineColor = WHITE;
  b.playerColor = BLACK;
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) b.cells[x][y] = (x % 2 == 0 && y % 2 == 0) ? EMPTY : WHITE;
  computeLibertyMap(b, WHITE);
  return b;
}

TEST(GenerateMove, PassesAfterFourHundredDraws) {
  GoBoard b = boardOfEyes();
  EngineState e;
  RandomSource rng, expected;
  seedRandom(rng, 99);
  seedRandom(expected, 99);
  for (int k = 0; k < 2 * 400; ++k) biasedDraw(expected);
  std::ostringstream trace;
  EXPECT_EQ(generateMove(b, e, rng, trace), NO_POINT);
  EXPECT_EQ(trace.str(), "I pass.\n");
  EXPECT_EQ(rng.next, expected.next) << "exactly 400 points drawn";
}

TEST(RandomMove, DrawsOnlyPlayablePointsFavouringTheThirdToSixthLines) {
  int nearEdge = 0, total = 0;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    GoBoard b = engineBoard({"", "", ".XXX", ".X.X", ".XXX"});  // (2, 3) is an own eye
    RandomSource rng;
    seedRandom(rng, seed);
    const Point p = randomMove(b, rng);
    ASSERT_NE(p, NO_POINT);
    EXPECT_EQ(b.cells[p.x][p.y], EMPTY);
    EXPECT_NE(p, (Point{2, 3}));
    for (int c : {p.x, p.y}) {
      ++total;
      nearEdge += c < 2 || c > 16;
    }
  }
  // A coordinate on the first two lines needs three draws in a row: about one in 40.
  EXPECT_LT(nearEdge, total / 10);
}

TEST(BookStep, MirrorsThePointAndMovesToARandomChild) {
  RandomSource rng;
  int node = 1;  // (2, 3) with children 8 and 9
  const BookStep step = bookStep(node, 3, rng);
  EXPECT_EQ(step.point, (Point{16, 15}));
  EXPECT_TRUE(step.advanced);
  EXPECT_TRUE(node == 8 || node == 9);
  const int leaf = node;
  const BookStep last = bookStep(node, 2, rng);
  EXPECT_FALSE(last.advanced);
  EXPECT_EQ(node, leaf);
  EXPECT_EQ(last.point, (Point{4, 18 - OPENING_BOOK[leaf].y}));
}

}  // namespace
}  // namespace gowb
