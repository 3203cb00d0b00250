// Game replay: single steps over moveText, the automatic stop rule and the timer interval.
#include "board/replay.h"

#include <gtest/gtest.h>

#include "board/sgf_readers.h"
#include "common/text.h"
#include "support/board_picture.h"

namespace gowb {
namespace {

using test::picture;

// Plays recorded games step by step and checks the board, the turn indicator and the highlighted
// part of moveText. The helper stores its lines as an own-format read does, so a five-character
// move takes seven characters with its CR LF and movePosition starts at -1. A step raises
// movePosition by one and looks at the text from seven times that position. The timer tests drive
// the same step through replayTick, with ReplayTimer holding the interval and the enabled flags.
BoardWorkbench loaded(const std::vector<std::string>& lines) {
  BoardWorkbench wb;
  OwnRead read;
  read.lines = lines;
  storeOwnRead(wb, read);
  return wb;
}

TEST(ReplayStep, ThreeMovesHighlightAndPlace) {
  BoardWorkbench wb = loaded({"B[pd]", "W[dp]", "B[pq]"});
  ASSERT_EQ(wb.moves.moveCount, 3);

  ReplayStep s = replayNextMove(wb);
  EXPECT_FALSE(s.unhighlightSelection);
  EXPECT_EQ(s.highlightStart, 0);
  EXPECT_EQ(s.highlightLength, 7);  // characters 0 .. 6
  EXPECT_EQ(s.movePositionText, "0");
  // The first index is the column: p is letter 15 counted from a = 0 and d is letter 3.
  EXPECT_EQ(wb.board.cells[15][3], BLACK);
  EXPECT_EQ(wb.blackToMove, 0);  // the indicator turns white
  EXPECT_EQ(wb.currentPoint, (Point{15, 3}));

  s = replayNextMove(wb);
  EXPECT_TRUE(s.unhighlightSelection);
  EXPECT_EQ(s.highlightStart, 7);
  EXPECT_EQ(s.movePositionText, "1");
  EXPECT_EQ(wb.board.cells[3][15], WHITE);
  EXPECT_EQ(wb.blackToMove, 1);

  replayNextMove(wb);
  EXPECT_EQ(wb.board.cells[15][16], BLACK);

  // Beyond the last move: nothing found, the position still advances.
  const auto before = picture(wb.board, 19);
  s = replayNextMove(wb);
  EXPECT_FALSE(s.turnSet);
  EXPECT_FALSE(s.placed);
  EXPECT_EQ(s.position, 3);
  EXPECT_EQ(s.highlightStart, 21);
  EXPECT_EQ(picture(wb.board, 19), before);
}

TEST(ReplayStep, CaptureRemovesTheOtherColour) {
  // The colour comes from the record, not from alternation, so Black may move twice. The corner
  // stone has just two neighbours, ba and ab, and dies when both are black.
  BoardWorkbench wb = loaded({"W[aa]", "B[ba]", "B[ab]"});
  replayNextMove(wb);
  replayNextMove(wb);
  const ReplayStep s = replayNextMove(wb);
  EXPECT_EQ(s.captured, 1);
  EXPECT_EQ(wb.board.cells[0][0], EMPTY);
}

TEST(ReplayStep, PositionTypedIntoEdit6PlacesTheNextMoveAlone) {
  std::vector<std::string> lines;
  for (int k = 0; k < 10; ++k) lines.push_back(moveRecordText(k % 2 == 0, k, k));
  BoardWorkbench wb = loaded(lines);
  // The step goes from 5 to 6 and does not replay moves 0 to 5, hence a single stone at (6, 6).
  wb.movePosition = parseLong("5");  // Edit6Change
  replayNextMove(wb);
  int stones = 0;
  for (int x = 0; x < 19; ++x)
    for (int y = 0; y < 19; ++y) stones += wb.board.cells[x][y] != EMPTY;
  EXPECT_EQ(stones, 1);
  EXPECT_EQ(wb.board.cells[6][6], BLACK);
}

TEST(ReplayStep, PassLineShiftsEveryLaterMove) {
  BoardWorkbench wb = loaded({"B[pd]", "B[]", "W[dp]"});
  replayNextMove(wb);
  // B[] with its CR LF is five characters, so W[dp] starts at 12 instead of 14. Step 1 reads from
  // 7 and finds B[]; step 2 reads from 14, which is the d inside W[dp], and finds no colour
  // letter.
  const ReplayStep pass = replayNextMove(wb);
  EXPECT_TRUE(pass.turnSet);  // B[] sets the turn but places nothing
  EXPECT_FALSE(pass.placed);
  EXPECT_EQ(wb.blackToMove, 0);
  const ReplayStep lost = replayNextMove(wb);
  EXPECT_FALSE(lost.turnSet);
  EXPECT_EQ(wb.board.cells[3][15], EMPTY);
}

TEST(ReplayStep, PositionsOutsideMoveTextPlaceNothing) {
  BoardWorkbench wb = loaded({"B[pd]"});
  for (int p : {2856, 2857, 100000, 2147483646}) {
    wb.movePosition = p;
    EXPECT_FALSE(replayNextMove(wb).turnSet) << p;
  }
  // The largest int must stay as it is, since adding one would overflow.
  wb.movePosition = 2147483647;
  EXPECT_EQ(replayNextMove(wb).position, 2147483647);
}

TEST(ReplayTimer, StopsAfterShowingMoveCountMinusThree) {
  std::vector<std::string> lines;
  for (int k = 0; k < 10; ++k) lines.push_back(moveRecordText(k % 2 == 0, k, 0));
  BoardWorkbench wb = loaded(lines);
  ASSERT_EQ(wb.moves.moveCount, 10);
  ReplayTimer timer;
  startReplay(timer);
  ASSERT_TRUE(timer.running());
  EXPECT_TRUE(timer.pauseEnabled);
  int ticks = 0;
  while (timer.running() && ticks < 100) {
    const ReplayTick t = replayTick(wb, timer);
    EXPECT_TRUE(t.refreshRowLetters);
    ++ticks;
  }
  // From -1, eight steps reach position 7 = 10 - 3, so the timer leaves moves 8 and 9 unshown.
  EXPECT_EQ(ticks, 8);
  EXPECT_EQ(wb.movePosition, 7);
  EXPECT_FALSE(timer.pauseEnabled);

  // Started at or beyond the stop position, it makes exactly one step.
  startReplay(timer);
  const ReplayTick once = replayTick(wb, timer);
  EXPECT_TRUE(once.stopped);
  // The stop rule is tested after the step, so a restart at 7 still moves on to 8.
  EXPECT_EQ(wb.movePosition, 8);
  EXPECT_FALSE(timer.running());
}

TEST(ReplayTimer, PauseTogglesAndIntervalsScale) {
  ReplayTimer timer;
  startReplay(timer);
  toggleReplayPause(timer);
  EXPECT_FALSE(timer.enabled);
  EXPECT_TRUE(timer.pauseEnabled);
  toggleReplayPause(timer);
  EXPECT_TRUE(timer.enabled);

  std::vector<int> slower;
  for (int i = 0; i < 3; ++i) {
    slowDownReplay(timer);
    slower.push_back(timer.interval);
  }
  EXPECT_EQ(slower, (std::vector<int>{300, 450, 675}));

  struct Case {
    int from;
    void (*button)(ReplayTimer&);
    int to;
  };
  // Faster is times 2/3 and slower times 3/2, both cut to whole numbers: 200 gives 133, and 1
  // stays 1 when slowed. The largest int is kept instead of overflowing.
  const Case cases[] = {
      {200, speedUpReplay, 133}, {1, speedUpReplay, 0}, {0, slowDownReplay, 0},
      {1, slowDownReplay, 1},     {2, slowDownReplay, 3}, {2147483647, slowDownReplay, 2147483647},
  };
  for (const auto& c : cases) {
    ReplayTimer t;
    t.interval = c.from;
    c.button(t);
    EXPECT_EQ(t.interval, c.to) << c.from;
  }
  ReplayTimer stopped;
  stopped.interval = 0;
  startReplay(stopped);
  EXPECT_FALSE(stopped.running());  // a timer with interval 0 does not tick
}

}  // namespace
}  // namespace gowb
