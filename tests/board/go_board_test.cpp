#include "board/go_board.h"

#include <gtest/gtest.h>

#include "support/board_picture.h"

namespace gowb {
namespace {

using test::picture;
using test::setPicture;

int liberties(GoBoard& b, int x, int y, int color) {
  b.libertyTally = 0;
  countLiberties(b, x, y, color);
  return b.libertyTally;
}

struct LibertyCase {
  const char* name;
  std::vector<std::string> rows;
  int x, y, color, expected;
};

TEST(CountLiberties, Table) {
  const LibertyCase cases[] = {
      {"corner", {"X"}, 0, 0, BLACK, 2},
      {"edge", {"", "X"}, 0, 1, BLACK, 3},
      {"middle", {"", "", ".X"}, 1, 2, BLACK, 4},
      {"two touching", {"", "", ".XX"}, 1, 2, BLACK, 6},
      {"diagonal stones are separate groups", {".X", "X."}, 0, 1, BLACK, 3},
      {"empty point: group a stone would form", {".X", "X.", ".."}, 1, 1, BLACK, 5},
      {"surrounded by the other colour", {"XO", "O"}, 0, 0, BLACK, 0},
      {"chain along the edge", {"XXXXX"}, 2, 0, BLACK, 6},
  };
  for (const auto& c : cases) {
    GoBoard b;
    setPicture(b, c.rows);
    EXPECT_EQ(liberties(b, c.x, c.y, c.color), c.expected) << c.name;
  }
}

TEST(CountLiberties, NineByNineCornerSeesPointOutside) {
  // The rules always work on the full 19 × 19 arrays: x = 9 is a liberty of a stone at x = 8.
  GoBoard b;
  setPicture(b, {".......OX", "........O"});
  EXPECT_EQ(liberties(b, 8, 0, BLACK), 1);
}

TEST(ComputeLibertyMap, FillsOnlyTheGivenColourAndKeepsOthers) {
  GoBoard b;
  setPicture(b, {"XO", "X."});
  b.libertyMap[1][0] = 77;
  computeLibertyMap(b, BLACK);
  EXPECT_EQ(b.libertyMap[0][0], 2);
  EXPECT_EQ(b.libertyMap[0][1], 2);
  EXPECT_EQ(b.libertyMap[1][0], 77);
}

// Black to play at (x, y) against White, the way the editing commands set the colours.
int blackTries(GoBoard& b, int x, int y) {
  b.playerColor = BLACK;
  b.machineColor = WHITE;
  return isIllegalMove(b, x, y);
}

// After a legal test the editing commands switch the colours: the mover becomes the machine colour,
// so the captured colour is the player colour and its ko point and counter are booked.
void blackMovedColours(GoBoard& b) {
  b.machineColor = BLACK;
  b.playerColor = WHITE;
}

TEST(IsIllegalMove, CaptureIsLegalAndRemoveCapturedEmptiesTheGroup) {
  GoBoard b;
  setPicture(b, {".OX", "OX.", "X.."});
  EXPECT_EQ(blackTries(b, 0, 0), 0);  // no liberty of its own, but it captures both white stones
  EXPECT_EQ(b.cells[0][0], BLACK);    // the trial stone stays
  blackMovedColours(b);
  EXPECT_EQ(removeCaptured(b, WHITE), 2);
  EXPECT_EQ(picture(b, 3), (std::vector<std::string>{"X.X", ".X.", "X.."}));
  EXPECT_EQ(b.playerCaptured, 2);
  EXPECT_EQ(b.playerKo, NO_POINT);  // two stones: no ko
}

TEST(IsIllegalMove, WithoutCaptureTheBoardStaysAsItWas) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    int illegal;
  } cases[] = {
      {"legal with liberties: touches nothing but marks", {"", ".O"}, 0},
      {"suicide: refused", {".O", "O."}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GoBoard b;
    setPicture(b, c.rows);
    const auto before = picture(b, 3);
    EXPECT_EQ(blackTries(b, 0, 0), c.illegal);
    EXPECT_EQ(picture(b, 3), before);
  }
}

TEST(IsIllegalMove, KoRetakeIsRefused) {
  GoBoard b;
  setPicture(b, {".XO.", "XO.O", ".XO."});
  EXPECT_EQ(blackTries(b, 2, 1), 0);  // takes the single white stone at (1,1)
  blackMovedColours(b);
  b.cells[2][1] = BLACK;
  EXPECT_EQ(removeCaptured(b, WHITE), 1);
  EXPECT_EQ(b.playerKo, (Point{1, 1}));
  EXPECT_EQ(b.playerCaptured, 1);

  // White to move: player White, machine Black. Retaking at once would capture exactly one stone.
  b.playerColor = WHITE;
  b.machineColor = BLACK;
  const auto before = picture(b, 4);
  EXPECT_EQ(isIllegalMove(b, 1, 1), 1);
  EXPECT_EQ(picture(b, 4), before);
}

TEST(IsIllegalMove, RetakeAtKoPointCapturingThreeStonesIsLegal) {
  GoBoard b;
  setPicture(b, {".XO.", "X.XO", "OXXO", ".OO."});
  b.playerKo = Point{1, 1};
  b.playerColor = WHITE;
  b.machineColor = BLACK;
  EXPECT_EQ(isIllegalMove(b, 1, 1), 0);
  EXPECT_EQ(b.cells[1][1], WHITE);
}

TEST(RemoveCaptured, KoPointOnlyForExactlyOneStone) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int color;
    int removed;
    Point ko;
  };
  const Case cases[] = {
      {"one stone", {"OX", "X."}, WHITE, 1, {0, 0}},
      {"two stones in one group", {"OOX", "XX."}, WHITE, 2, NO_POINT},
      {"two separate stones", {"OX", "X.", "X.", "OX", "X."}, WHITE, 2, NO_POINT},
      {"nothing", {"O.", ".."}, WHITE, 0, NO_POINT},
  };
  for (const auto& c : cases) {
    GoBoard b;
    b.machineColor = BLACK;
    b.playerColor = WHITE;
    b.playerKo = Point{7, 7};
    setPicture(b, c.rows);
    EXPECT_EQ(removeCaptured(b, c.color), c.removed) << c.name;
    EXPECT_EQ(b.playerKo, c.ko) << c.name;
    EXPECT_EQ(b.playerCaptured, c.removed) << c.name;
    EXPECT_EQ(b.machineCaptured, 0) << c.name;
  }
}

TEST(RemoveCaptured, MachineColourBooksMachineKo) {
  GoBoard b;
  b.machineColor = WHITE;
  b.playerColor = BLACK;
  setPicture(b, {"OX", "X."});
  EXPECT_EQ(removeCaptured(b, WHITE), 1);
  EXPECT_EQ(b.machineKo, (Point{0, 0}));
  EXPECT_EQ(b.machineCaptured, 1);
  EXPECT_EQ(b.playerKo, NO_POINT);
}

}  // namespace
}  // namespace gowb
