// The move board: its strings and liberties against a plain recount over random games, and
// the rules it plays by (captures, suicide, simple ko, setup stones, walking a game record).
#include "moves/move_board.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/sgf_tree.h"
#include "moves/move_games.h"

namespace gowb::moves {
namespace {

int pt(const char* text) { return pointOf(text[0] - 'a', text[1] - 'a'); }

// A board with the picture in its top-left corner as setup stones ('X' Black, 'O' White).
MoveBoard drawn(const std::vector<std::string>& rows, int toMove = BLACK) {
  MoveBoard b;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
      if (rows[y][x] != '.') {
        EXPECT_TRUE(b.setup(pointOf(x, y), rows[y][x] == 'X' ? BLACK : WHITE)) << x << "," << y;
      }
  b.setToMove(toMove);
  return b;
}

// Many random games, the board checked against a recount after every move; the games fill the
// board so that strings merge, are captured and their points are played again.
TEST(MoveBoard, StringsAndLibertiesMatchARecountThroughRandomGames) {
  std::mt19937 rng(36);
  int captures = 0;
  for (int game = 0; game < 60; ++game) {
    MoveBoard b;
    for (int move = 0; move < 400; ++move) {
      std::vector<int> legal;
      for (int p = 0; p < POINTS; ++p)
        if (b.isLegal(p)) legal.push_back(p);
      if (legal.empty()) break;
      const int colour = b.toMove();
      ASSERT_TRUE(b.play(legal[rng() % legal.size()], colour));
      captures += b.lastCaptureCount() > 0;
      std::string why;
      ASSERT_TRUE(b.checkConsistency(&why)) << "game " << game << " move " << move << ": " << why;
    }
  }
  EXPECT_GT(captures, 1000);
}

TEST(MoveBoard, LibertiesOfStonesAndStrings) {
  const MoveBoard b = drawn({"X.....", "......", "..XX..", "......"});
  EXPECT_EQ(b.liberties(pt("aa")), 2);
  EXPECT_EQ(b.liberties(pt("cc")), 6);
  EXPECT_EQ(b.stringSize(pt("dc")), 2);
  EXPECT_EQ(b.stringHead(pt("cc")), b.stringHead(pt("dc")));
}

TEST(MoveBoard, CaptureEmptiesTheStringAndGivesLibertiesBack) {
  MoveBoard b = drawn({".XO.", "XOO.", ".XX."}, BLACK);  // White's ca bb cb: liberties da, db
  ASSERT_TRUE(b.play(pt("da"), BLACK));
  EXPECT_EQ(b.lastCaptureCount(), 0);
  ASSERT_TRUE(b.play(pt("ee"), WHITE));
  ASSERT_TRUE(b.play(pt("db"), BLACK));
  EXPECT_EQ(b.lastCaptureCount(), 3);
  EXPECT_EQ(b.colour(pt("bb")), EMPTY);
  EXPECT_EQ(b.koPoint(), -1);  // three stones: no ko
  EXPECT_EQ(b.liberties(pt("ba")), 3);
  EXPECT_TRUE(b.checkConsistency());
}

// The ko shape: White takes one stone with one stone; Black may not take back at once, may
// after a move elsewhere; a single stone that takes a single stone but has more liberties
// leaves no ko.
TEST(MoveBoard, SimpleKoIsRefusedOnlyForTheImmediateSingleRetake) {
  MoveBoard b = drawn({".XO.", "X.XO", ".XO."}, WHITE);
  ASSERT_TRUE(b.play(pt("bb"), WHITE));
  EXPECT_EQ(b.lastCaptureCount(), 1);
  EXPECT_EQ(b.koPoint(), pt("cb"));
  EXPECT_FALSE(b.isLegal(pt("cb")));
  EXPECT_FALSE(b.play(pt("cb"), BLACK));
  EXPECT_TRUE(b.checkConsistency());
  ASSERT_TRUE(b.play(pt("pp"), BLACK));
  ASSERT_TRUE(b.play(pt("pq"), WHITE));
  EXPECT_TRUE(b.isLegal(pt("cb")));

  MoveBoard open = drawn({"...", "XO.", "O.."}, WHITE);
  ASSERT_TRUE(open.play(pt("aa"), WHITE));
  EXPECT_EQ(open.lastCaptureCount(), 1);
  EXPECT_EQ(open.koPoint(), -1);
}

TEST(MoveBoard, SuicideAndTakenPointsAreRefusedWithoutChange) {
  MoveBoard b = drawn({".X", "X."}, WHITE);
  EXPECT_FALSE(b.isLegal(pt("aa")));
  EXPECT_FALSE(b.play(pt("aa"), WHITE));
  EXPECT_FALSE(b.play(pt("ba"), WHITE));
  EXPECT_EQ(b.colour(pt("aa")), EMPTY);
  EXPECT_EQ(b.moveNumber(), 0);
  EXPECT_TRUE(b.isLegalFor(pt("aa"), BLACK));  // filling one's own eye is legal
  // A move without liberties that captures is legal.
  MoveBoard c = drawn({".XO", "XO.", "O.."}, WHITE);
  EXPECT_TRUE(c.play(pt("aa"), WHITE));
  EXPECT_EQ(c.lastCaptureCount(), 2);
}

TEST(MoveBoard, SetupRefusesStonesThatCannotStand) {
  MoveBoard b = drawn({".X", "X."});
  EXPECT_FALSE(b.setup(pt("aa"), WHITE));  // no liberty
  EXPECT_FALSE(b.setup(pt("ba"), WHITE));  // taken
  MoveBoard c = drawn({"XO", "..", ""});
  EXPECT_FALSE(c.setup(pt("ab"), WHITE));  // would take the black stone's last liberty
  EXPECT_TRUE(c.setup(pt("bb"), BLACK));
  EXPECT_TRUE(c.checkConsistency());
}

TEST(MoveBoard, PassesAndTheLastTwoMoves) {
  MoveBoard b;
  EXPECT_EQ(b.lastMove(), NO_MOVE);
  ASSERT_TRUE(b.play(pt("dd"), BLACK));
  b.pass(WHITE);
  EXPECT_TRUE(b.lastWasPass());
  EXPECT_EQ(b.lastMove2(), pt("dd"));
  EXPECT_EQ(b.toMove(), BLACK);
  ASSERT_TRUE(b.play(pt("pp"), BLACK));
  EXPECT_EQ(b.lastMove(), pt("pp"));
  EXPECT_EQ(b.lastMove2(), PASS_POINT);
}

TEST(MoveBoard, WalkingAGameStopsAtAnIllegalMoveOrSetup) {
  const struct {
    const char* sgf;
    int moves;
    const char* problem;
  } cases[] = {
      {"(;SZ[19]AB[aa][bb];W[cc];B[];W[dd])", 3, ""},
      {"(;SZ[19];B[ba];W[cc];B[ab];W[aa])", 3, "move 4 is illegal"},  // suicide
      {"(;SZ[19];B[aa];W[aa])", 1, "move 2 is illegal"},               // taken
      {"(;SZ[19]AB[aa]AE[aa];B[cc])", 0, "setup removes stones (AE)"},
      {"(;SZ[9];B[cc])", 0, "not a 19 x 19 game"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sgf);
    const SgfCollection games = readSgfCollection(c.sgf);
    ASSERT_EQ(games.games.size(), 1u);
    MoveBoard b;
    std::vector<int> movers;
    const GameWalk walk = walkGame(games.games[0], b, [&](const MoveBoard& at, int, int) { movers.push_back(at.toMove()); });
    EXPECT_EQ(walk.moves, c.moves);
    EXPECT_EQ(walk.problem, c.problem);
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(movers, (std::vector<int>{WHITE, BLACK, WHITE}));
    }
  }
}

}  // namespace
}  // namespace gowb::moves
