// Counting a finished game: the area count and the text-mode end-of-game dialogue.
#include "engine/end_of_game.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/engine_pictures.h"

namespace gowb {
namespace {

using test::placePicture;

// Black holds columns 0..blackLast, White columns whiteFirst..18; the columns between are empty.
GoBoard splitBoard(int blackLast, int whiteFirst) {
  GoBoard b;
  b.machineColor = BLACK;
  b.playerColor = WHITE;
  for (int y = 0; y < BOARD_SIZE; ++y) {
    b.cells[blackLast][y] = BLACK;
    b.cells[whiteFirst][y] = WHITE;
  }
  return b;
}

TEST(CountArea, StonesAndRegionsTouchingOneColour) {
  struct Case {
    const char* name;
    GoBoard board;
    int black, white;
  };
  GoBoard empty;
  GoBoard lone;
  lone.cells[3][3] = WHITE;
  GoBoard dame = splitBoard(8, 10);  // column 9 touches both
  GoBoard withPrisoner = splitBoard(9, 10);
  withPrisoner.cells[2][2] = WHITE;  // counted alive: the region around it touches both colours
  const Case cases[] = {
      {"empty board", empty, 0, 0},
      {"one stone owns the board", lone, 0, 361},
      {"walls with a neutral column", dame, 9 * 19, 9 * 19},
      {"a stone inside the other's area", withPrisoner, 19, 9 * 19 + 1},
  };
  for (const auto& c : cases) {
    const AreaCount count = countArea(c.board);
    EXPECT_EQ(count.black, c.black) << c.name;
    EXPECT_EQ(count.white, c.white) << c.name;
  }
}

TEST(ParseTracePoint, LetterForTheRowNumberFromTheRight) {
  struct Case {
    const char* word;
    Point expected;
  };
  const Case cases[] = {
      {"J19", {0, 8}}, {"A9", {10, 0}}, {"t1", {18, 18}}, {"H10", {9, 7}}, {"a19", {0, 0}},
      {"I5", NO_POINT}, {"A0", NO_POINT}, {"A20", NO_POINT}, {"U3", NO_POINT}, {"", NO_POINT},
      {"A", NO_POINT}, {"A1x", NO_POINT}, {"3A", NO_POINT}, {"A-1", NO_POINT}, {"A100", NO_POINT},
  };
  for (const auto& c : cases) EXPECT_EQ(parseTracePoint(c.word), c.expected) << c.word;
}

TEST(ConsoleCount, RemovesDeadGroupsAndCountsTheAreas) {
  // Black (the engine) holds columns 0..9, White (the user) 10..18; a dead White pair sits in
  // Black's area at (3, 3)-(3, 4), named "D16".
  GoBoard b = splitBoard(9, 10);
  placePicture(b, 3, 3, {"O", "O"});
  std::istringstream in("D16 nonsense J19 stop stop");
  std::ostringstream out;
  const ConsoleTotals totals = consoleCount(b, in, out);

  EXPECT_EQ(b.cells[3][3], EMPTY);
  EXPECT_EQ(b.cells[3][4], EMPTY);
  EXPECT_EQ(b.cells[0][8], EMPTY) << "J19 names an empty point: nothing happens";
  EXPECT_EQ(totals.mine, 10 * 19);
  EXPECT_EQ(totals.yours, 9 * 19);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("Dead piece? Dead piece? Dead piece? Dead piece? Your piece? \n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\nD  x  x  x  x  x  x  x  x  x  X  O  o  o"), std::string::npos) << text;
  EXPECT_NE(text.find("Your total number of pieces 171\nMy total number of pieces 190\n"),
            std::string::npos);
}

TEST(ConsoleCount, NeutralPointsFilledInTurnAndEndOfInputStops) {
  // Column 10 is neutral; the user fills (10, 0), the engine (10, 1); the rest stays neutral.
  GoBoard b = splitBoard(9, 11);
  std::istringstream in("stop A9 B9 C9");  // the input ends before the dialogue does
  std::ostringstream out;
  const ConsoleTotals totals = consoleCount(b, in, out);
  EXPECT_EQ(b.cells[10][0], WHITE);
  EXPECT_EQ(b.cells[10][1], BLACK);
  EXPECT_EQ(b.cells[10][2], WHITE);
  EXPECT_EQ(totals.yours, 8 * 19 + 2);
  EXPECT_EQ(totals.mine, 10 * 19 + 1);
  EXPECT_EQ(out.str().rfind("Dead piece? Your piece? My piece? Your piece? My piece? \n", 0), 0u)
      << out.str();
}

}  // namespace
}  // namespace gowb
