// The engine's board analysis: scores, own-eye and area tests, group walks and tactical searches.
#include "engine/analysis.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_pictures.h"

namespace gowb {
namespace {

using test::engineBoard;

TEST(ExtensionValue, TableForOneToThreeLiberties) {
  // Rows minLibs 1..3, columns newLibs 2..8.
  const int expected[3][7] = {
      {40, 90, 140, 190, 240, 290, 340},
      {-1, 40, 46, 52, 58, 65, 71},
      {-1, -1, 40, 41, 43, 45, 47},
  };
  for (int minLibs = 1; minLibs <= 3; ++minLibs)
    for (int newLibs = 2; newLibs <= 8; ++newLibs)
      EXPECT_EQ(extensionValue(newLibs, minLibs), expected[minLibs - 1][newLibs - 2])
          << "newLibs " << newLibs << " minLibs " << minLibs;
  EXPECT_EQ(extensionValue(0, 1), -1);
  EXPECT_EQ(extensionValue(1, 1), -1);
}

TEST(FillsOwnEye, OnlyOnBoardNeighboursCountAndThePointItselfIsIgnored) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int x, y;
    bool expected;
  };
  const Case cases[] = {
      {"corner, point holds a White stone", {"OX", "X."}, 0, 0, true},
      {"corner, one neighbour empty", {".X", ".."}, 0, 0, false},
      {"edge needs three", {"X..", ".X.", "X.."}, 0, 1, true},
      {"edge with a White neighbour", {"X..", ".O.", "X.."}, 0, 1, false},
      {"middle needs four", {".X.", "X.X", ".X."}, 1, 1, true},
      {"middle with three", {".X.", "X.X", "..."}, 1, 1, false},
      {"excluded mark is no own stone", {".X.", "X.#", ".X."}, 1, 1, false},
  };
  for (const auto& c : cases) {
    const GoBoard b = engineBoard(c.rows);
    EXPECT_EQ(fillsOwnEye(b, c.x, c.y), c.expected) << c.name;
  }
}

TEST(AreaIsEmpty, CornersInAnyOrderAndInclusiveBounds) {
  GoBoard b = engineBoard({"", "", "", "...X", "....", "#..."});
  EXPECT_TRUE(areaIsEmpty(b, 0, 0, 2, 4));
  EXPECT_TRUE(areaIsEmpty(b, 2, 4, 0, 0));
  EXPECT_FALSE(areaIsEmpty(b, 0, 0, 3, 3));  // the stone sits on the far corner
  EXPECT_FALSE(areaIsEmpty(b, 3, 3, 3, 3));
  EXPECT_FALSE(areaIsEmpty(b, 0, 5, 1, 4));  // the excluded mark is not empty
  EXPECT_TRUE(areaIsEmpty(b, 18, 18, 13, 13));
}

TEST(BestExtension, ExtendsAStoneInAtariToItsBestLiberty) {
  GoBoard b = engineBoard({
      ".O..",
      "OX..",
      ".O..",
  });
  EngineState e;
  // (1, 1) has the single liberty (2, 1); a stone there gives the pair three liberties.
  EXPECT_EQ(bestExtension(b, e, 1, 1, 1), (Candidate{2, 1, 90}));
}

TEST(BestExtension, NeverFillsAnOwnEyeEvenWhenItWouldJoinAStrongGroup) {
  // (1, 0) is in atari; its only liberty (0, 0) is an own eye that would join it to the chain
  // below, which has three liberties (value 90), but eyes are never filled.
  GoBoard b = engineBoard({
      ".XO.",
      "XO..",
      "X...",
      "X...",
      "O...",
  });
  EngineState e;
  const Candidate c = bestExtension(b, e, 1, 0, 1);
  EXPECT_FALSE(c.found());
  EXPECT_EQ(c, NO_CANDIDATE);
}

TEST(ListLiberties, ALibertyTouchingTwoStonesIsListedTwice) {
  // The White group has the liberties (2, 1) and (1, 3); the walk meets (2, 1) from (1, 1) and
  // again from (2, 2) before it reaches (1, 3).
  GoBoard b = engineBoard({
      ".X..",
      "XO..",
      "XOOX",
      "..X.",
  });
  EngineState e;
  e.libListCount = 0;
  ASSERT_TRUE(listLiberties(b, e, 1, 1, WHITE, 2));
  EXPECT_EQ(e.libListCount, 2);
  EXPECT_EQ(Point(e.libXs[0], e.libYs[0]), (Point{2, 1}));
  EXPECT_EQ(Point(e.libXs[1], e.libYs[1]), (Point{2, 1}));
}

TEST(ListLiberties, KoPointAndExcludedMarkAreNoLiberties) {
  GoBoard b = engineBoard({
      ".X..",
      "XO#.",
      ".X..",
  });
  EngineState e;
  e.libListCount = 0;
  EXPECT_FALSE(listLiberties(b, e, 1, 1, WHITE, 1));  // the mark 3 is no liberty
  b.cells[2][1] = EMPTY;
  b.machineKo = {2, 1};
  clearGroupMarks(e);
  e.libListCount = 0;
  EXPECT_FALSE(listLiberties(b, e, 1, 1, WHITE, 1));
  EXPECT_EQ(e.libListCount, 0);
}

TEST(ListLiberties, StaleCountNeverWritesPastTheList) {
  GoBoard b = engineBoard({"", "", "...O"});  // a lone stone with four liberties
  EngineState e;
  e.libListCount = 0;
  EXPECT_FALSE(listLiberties(b, e, 3, 2, WHITE, 0));
  EXPECT_EQ(e.libListCount, LIB_LIST_SIZE);
}

Candidate capture(GoBoard& b) {
  EngineState e;
  computeLibertyMap(b, b.playerColor);
  return findCapture(b, e);
}

TEST(FindCapture, ValuesAndFirstBestWins) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    Candidate expected;
  };
  const Case cases[] = {
      {"no White stone", {"X"}, NO_CANDIDATE},
      {"group with four liberties", {"", ".O."}, NO_CANDIDATE},
      {"atari", {".X.", "XO.", ".X."}, {2, 1, 120}},
      {"two groups in atari: the first in x-major order wins",
       {".X...X", "XO.XO.", ".X...X"}, {2, 1, 120}},
      {"attack leaving two liberties after the answer",
       {"", "", "", "", "", "", "", "", "", ".........X", "........XO", "........X"},
       {10, 10, 80}},
      {"both liberties are White's eyes: no stone of the engine would live there",
       {".O.OX", "OOOOX", "XXXXX"}, NO_CANDIDATE},
      // Walked from (1, 1) the list holds (2, 1) twice and the answer is counted from the trial
      // stone (value 60); the walk from (2, 2) lists (2, 1) and (1, 3) and finds 80.
      {"every stone of a group walks again; a later, better list wins",
       {".X..", "XO..", "XOOX", "..X."}, {2, 1, 80}},
  };
  for (const auto& c : cases) {
    GoBoard b = engineBoard(c.rows);
    const GoBoard before = b;
    EXPECT_EQ(capture(b), c.expected) << c.name;
    EXPECT_EQ(std::memcmp(b.cells, before.cells, sizeof b.cells), 0) << c.name << ": board changed";
  }
}

TEST(FindCapture, AStoneWhoseOnlyLibertyIsTheKoPointIsNotAttacked) {
  GoBoard b = engineBoard({
      ".X..",
      "XO..",
      ".X..",
  });
  b.machineKo = {2, 1};
  EXPECT_EQ(capture(b), NO_CANDIDATE);
}

TEST(FindCapture, AttackingStoneThatWouldStandInAtariIsWorthNothing) {
  // White (1, 1) has the liberties (2, 1) and (1, 2); a Black stone on either would have one
  // liberty while White keeps some: both pairs are worth 0, so nothing is found.
  GoBoard b = engineBoard({
      ".XOOO.",
      "XO.O..",
      "O.....",
      "OO....",
  });
  const Candidate c = capture(b);
  EXPECT_EQ(c, (Candidate{2, 1, 0}));
  EXPECT_FALSE(c.found());
}

TEST(FindSaver, UsesTheLibertyMapAsItStands) {
  GoBoard b = engineBoard({
      ".O..",
      "OX..",
      ".O..",
  });
  EngineState e;
  EXPECT_EQ(findSaver(b, e), NO_CANDIDATE);  // no liberty map of Black yet
  computeLibertyMap(b, BLACK);
  EXPECT_EQ(findSaver(b, e), (Candidate{2, 1, 90}));
}

TEST(FindSaver, BestValueWinsAndEqualValuesKeepTheFirstStone) {
  // Two stones in atari whose extensions are both worth 90 and a two-liberty stone worth 46:
  // the first stone in x-major order keeps its answer.
  GoBoard b = engineBoard({
      ".O.....O.",
      "OX.....XO",
      ".O.....O.",
      "....O....",
      "...OX....",
  });
  computeLibertyMap(b, BLACK);
  EngineState e;
  EXPECT_EQ(findSaver(b, e), (Candidate{2, 1, 90}));
  b.cells[1][1] = EMPTY;
  b.cells[7][1] = EMPTY;
  EXPECT_EQ(findSaver(b, e), (Candidate{5, 4, 46}));
}

}  // namespace
}  // namespace gowb
