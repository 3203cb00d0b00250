// The game against the computer: reset, start, timer steps with the repetition guard, passes.
#include "engine/computer_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "engine/end_of_game.h"
#include "engine/engine_pictures.h"
#include "engine/self_play.h"

namespace gowb {
namespace {

using test::placePicture;

bool sameGrid(const Grid& a, const Grid& b) { return std::memcmp(a, b, sizeof(Grid)) == 0; }

int stonesOf(const GoBoard& b, int color) {
  int n = 0;
  for (const auto& column : b.cells)
    for (auto cell : column) n += cell == color;
  return n;
}

// Fixture with one fresh game per test. start() plays the opening move and tick() one timer step;
// both work on the same game, so a test can set the board, the turn or the history by hand between
// calls.
class ComputerGameTest : public ::testing::Test {
 protected:
  std::unique_ptr<ComputerGame> game = std::make_unique<ComputerGame>();
  // wb and b refer into *game and so must be declared after it, since members are initialised in
  // declaration order. Pointing game at another object would leave both dangling.
  BoardWorkbench& wb = game->wb;
  GoBoard& b = game->wb.board;
  std::ostringstream trace;

  GameStep start(std::uint32_t seed = 5) {
    return startSelfPlay(wb, game->engine, game->game, game->rng, seed, trace);
  }
  GameStep tick() {
    return engineTick(wb, game->engine, game->game, game->rng, trace);
  }
};

TEST_F(ComputerGameTest, EngineResetClearsTheGameAndSeedsTheRandomSource) {
  b.cells[3][3] = WHITE;
  b.machineCaptured = 4;
  b.playerCaptured = 5;
  b.machineKo = {1, 1};
  b.playerKo = {2, 2};
  b.machineColor = WHITE;
  b.playerColor = BLACK;
  game->game.consecutivePasses = 2;
  game->engine.openingFlags[BOOK_UNDER_WAY] = 1;
  resetEngine(b, game->engine, game->game, game->rng, 1234);

  EXPECT_EQ(b.cells[3][3], EMPTY);
  EXPECT_EQ(b.machineCaptured, 0);
  EXPECT_EQ(b.playerCaptured, 0);
  EXPECT_EQ(b.machineKo, NO_POINT);
  EXPECT_EQ(b.playerKo, NO_POINT);
  EXPECT_EQ(b.machineColor, BLACK);
  EXPECT_EQ(b.playerColor, WHITE);
  EXPECT_EQ(game->game.consecutivePasses, 0);
  const int flags[OPENING_FLAG_COUNT] = {1, 1, 1, 1, 0, 1, 1, 1, 1};
  for (int k = 0; k < OPENING_FLAG_COUNT; ++k) EXPECT_EQ(game->engine.openingFlags[k], flags[k]);
  RandomSource expected;
  seedRandom(expected, 1234);
  EXPECT_EQ(game->rng.next, expected.next);
}

TEST_F(ComputerGameTest, StartClearsTheBoardAndBlackOpensInTheUpperLeft) {
  placePicture(b, 10, 10, {"XOXO", "OXOX"});
  game->wb.movePosition = 17;
  const GameStep step = start();

  ASSERT_NE(step.move, NO_POINT);
  EXPECT_GE(step.move.x, 2);
  EXPECT_LE(step.move.x, 4);
  EXPECT_GE(step.move.y, 2);
  EXPECT_LE(step.move.y, 4);
  EXPECT_EQ(stonesOf(b, BLACK), 1);
  EXPECT_EQ(stonesOf(b, WHITE), 0);
  EXPECT_EQ(b.cells[step.move.x][step.move.y], BLACK);
  EXPECT_EQ(wb.currentPoint, step.move);
  // Coordinates become letters counted from 'a', x first: a move at (2, 3) is recorded as B[cd].
  const std::string record = {'B', '[', char('a' + step.move.x), char('a' + step.move.y), ']'};
  EXPECT_EQ(step.record.view(), record);
  EXPECT_EQ(game->wb.movePosition, 1);
  EXPECT_FALSE(step.showMovePosition);
  EXPECT_EQ(wb.blackToMove, 1);
  // Index 2 holds the newest position, already including the stone just played; the tests below
  // fill index 1 with the one before it.
  EXPECT_TRUE(sameGrid(game->game.positionHistory[2], b.cells));
}

TEST_F(ComputerGameTest, FirstTickPlaysWhiteAndShowsTheMovePosition) {
  start();
  const GameStep step = tick();
  ASSERT_FALSE(step.passed);
  EXPECT_EQ(b.cells[step.move.x][step.move.y], WHITE);
  // In timer steps the flag names the side that moved last: start() leaves it at 1, so the tick
  // plays White and sets it to 0. To get a given colour from tick(), set the flag to the opposite
  // one.
  EXPECT_EQ(wb.blackToMove, 0);
  EXPECT_EQ(game->wb.movePosition, 2);
  EXPECT_TRUE(step.showMovePosition);
  EXPECT_TRUE(step.record.empty()) << "accepted moves of the timer are not added to the list";
  EXPECT_TRUE(sameGrid(game->game.positionHistory[2], b.cells));
  EXPECT_EQ(game->wb.moves.moveCount, 0);
}

TEST_F(ComputerGameTest, KoRetakeIsRejectedAndTheBoardLeftAsItWas) {
  // White has just played (9, 9) in a ko; Black took it back at (10, 9). White's capture at
  // (9, 9) would recreate the position after its own last move.
  const std::vector<std::string> afterWhite = {".XO.", "XO.O", ".XO."};
  const std::vector<std::string> afterBlack = {".XO.", "X.XO", ".XO."};
  placePicture(b, 8, 8, afterWhite);
  std::memcpy(game->game.positionHistory[1], b.cells, sizeof(Grid));
  // The dots of the second picture write empty cells, which removes White's (9, 9). White playing
  // there again would take (10, 9) and restore the grid saved at index 1.
  placePicture(b, 8, 8, afterBlack);
  std::memcpy(game->game.positionHistory[2], b.cells, sizeof(Grid));
  b.playerCaptured = 3;
  computeLibertyMap(b, WHITE);
  wb.blackToMove = 1;
  const GoBoard before = b;

  const GameStep step = tick();
  EXPECT_EQ(game->game.excludedCount, 1);
  EXPECT_EQ((Point{game->game.excludedXs[0], game->game.excludedYs[0]}), (Point{9, 9}));
  ASSERT_FALSE(step.passed);
  EXPECT_NE(step.move, (Point{9, 9}));
  // Apart from the new stone nothing may differ: the Black stone at (10, 9) taken in the trial
  // must be back, and the mark that kept (9, 9) out of the search must be gone.
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y)
      if (Point{x, y} != step.move) {
        ASSERT_EQ(b.cells[x][y], before.cells[x][y]) << "at " << x << "," << y;
      }
  EXPECT_EQ(b.cells[step.move.x][step.move.y], WHITE);
  EXPECT_EQ(b.playerCaptured, 3) << "the rejected trial's capture is not counted";
  EXPECT_EQ(b.playerKo, NO_POINT);
}

TEST_F(ComputerGameTest, MoveWithoutLibertyIsRejectedLikeARepetition) {
  // Black's capture at (3, 2) would recreate the position after its own last move and is
  // excluded. The excluded mark then hides the liberty (3, 2) of White (2, 2), which looks like
  // it is in atari; Black on (2, 1) would capture nothing and stand without a liberty.
  const std::vector<std::string> position = {
      ".OOO..",
      "XO.O..",
      ".XO.O.",
      "..XOX.",
      "...X..",
  };
  // Here Black still stands on (3, 2) and (3, 3) is empty. White then took that stone by playing
  // (3, 3), which gives the position above; Black's retake at (3, 2) would bring this grid back.
  placePicture(b, 0, 0, {".OOO..", "XO.O..", ".XOXO.", "..X.X.", "...X.."});
  std::memcpy(game->game.positionHistory[1], b.cells, sizeof(Grid));
  placePicture(b, 0, 0, position);
  std::memcpy(game->game.positionHistory[2], b.cells, sizeof(Grid));
  computeLibertyMap(b, BLACK);
  wb.blackToMove = 0;

  const GameStep step = tick();
  ASSERT_EQ(game->game.excludedCount, 2);
  EXPECT_EQ((Point{game->game.excludedXs[0], game->game.excludedYs[0]}), (Point{3, 2}));
  EXPECT_EQ((Point{game->game.excludedXs[1], game->game.excludedYs[1]}), (Point{2, 1}));
  ASSERT_FALSE(step.passed);
  EXPECT_EQ(b.cells[2][1], EMPTY);
  EXPECT_EQ(b.cells[3][2], EMPTY);
  // countLiberties leaves its result in libertyTally, so the tally is cleared first to keep an
  // older count out of it.
  b.libertyTally = 0;
  countLiberties(b, step.move.x, step.move.y, BLACK);
  EXPECT_GT(b.libertyTally, 0);
}

// Black owns x 0..9 and White x 10..18, each with single-point eyes: neither side has a move.
void settledPosition(GoBoard& b) {
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      // Eyes lie on rows 1, 4, 7, 10, 13 and 16, so no two touch. For example (4, 7) is empty
      // while (3, 7), (5, 7), (4, 6) and (4, 8) are Black.
      const bool eyeRow = y % 3 == 1;
      const bool blackEye = eyeRow && (x == 1 || x == 4 || x == 7);
      const bool whiteEye = eyeRow && (x == 12 || x == 15);
      b.cells[x][y] = blackEye || whiteEye ? EMPTY : x <= 9 ? BLACK : WHITE;
    }
  computeLibertyMap(b, BLACK);
  computeLibertyMap(b, WHITE);
}

TEST_F(ComputerGameTest, TwoPassesInARowEndTheGame) {
  settledPosition(b);
  wb.blackToMove = 1;
  const GoBoard before = b;

  const GameStep first = tick();
  EXPECT_TRUE(first.passed);
  EXPECT_EQ(first.record.view(), "W PASS");
  EXPECT_FALSE(first.gameOver);
  const GameStep second = tick();
  EXPECT_TRUE(second.passed);
  EXPECT_EQ(second.record.view(), "B PASS");
  EXPECT_TRUE(second.gameOver);
  EXPECT_EQ(game->wb.moves.moveCount, 2);
  EXPECT_STREQ(game->wb.moves.moveTable[0], "W PASS");
  EXPECT_STREQ(game->wb.moves.moveTable[1], "B PASS");
  EXPECT_TRUE(sameGrid(b.cells, before.cells));
  EXPECT_EQ(trace.str(), "I pass.\nI pass.\n");

  // Resumed after the end, further passes do not end the game again.
  const GameStep third = tick();
  EXPECT_TRUE(third.passed);
  // The end is reported at a count of exactly two, so the third pass raises the counter to 3
  // without setting gameOver.
  EXPECT_FALSE(third.gameOver);
  EXPECT_EQ(game->game.consecutivePasses, 3);
}

TEST_F(ComputerGameTest, PassRecordNamesTheSideToMoveAndStopsAtTheTableEnd) {
  wb.blackToMove = 1;
  EXPECT_EQ(recordPass(wb).view(), "B PASS");
  wb.blackToMove = 0;
  EXPECT_EQ(recordPass(wb).view(), "W PASS");
  EXPECT_EQ(game->wb.moves.moveCount, 2);
  // With the table full a pass still returns its text, but the count stays put and so never runs
  // past the last row.
  game->wb.moves.moveCount = MOVE_TABLE_ROWS;
  EXPECT_EQ(recordPass(wb).view(), "W PASS");
  EXPECT_EQ(game->wb.moves.moveCount, MOVE_TABLE_ROWS);
}

TEST_F(ComputerGameTest, AnswerStepPlaysForTheSideToMoveAndHandsTheTurnBack) {
  start();
  b.cells[15][15] = WHITE;  // the user (White) has answered; the turn is Black's
  wb.blackToMove = 1;
  // Unlike a tick, the answer plays the colour the flag names: 1 means Black plays, and the flag
  // then goes to 0.
  const GameStep step = engineAnswer(wb, game->engine, game->game, game->rng, trace);
  ASSERT_FALSE(step.passed);
  EXPECT_EQ(b.cells[step.move.x][step.move.y], BLACK);
  EXPECT_EQ(step.record.view(), moveRecord(1, step.move).view());
  EXPECT_EQ(wb.currentPoint, step.move);
  EXPECT_EQ(wb.blackToMove, 0);
  // machineColor ends as the colour opposite to the stone just played, so it cannot be read
  // afterwards as the colour of that move.
  EXPECT_EQ(b.machineColor, WHITE);
  EXPECT_EQ(game->wb.movePosition, 2);
  EXPECT_EQ(game->wb.moves.moveCount, 0);
}

TEST(TimerInterval, ScalesByThreeHalvesAndTwoThirdsInWholeMilliseconds) {
  int up = 250;
  for (int expected : {375, 562, 843}) EXPECT_EQ(up = slowerInterval(up), expected);
  int down = 250;
  for (int expected : {166, 110, 73, 48, 32, 21, 14, 9, 6, 4, 2, 1, 0, 0})
    EXPECT_EQ(down = fasterInterval(down), expected);
  // Fractions are cut off, so 3 / 2 gives 1 again and an interval that has shrunk to 1 or 0 cannot
  // grow back. 2000000000 would become 3000000000, beyond a 32-bit int, and is held at the largest
  // value.
  EXPECT_EQ(slowerInterval(1), 1);
  EXPECT_EQ(slowerInterval(0), 0);
  EXPECT_EQ(slowerInterval(2000000000), 2147483647);
}

}  // namespace
}  // namespace gowb
