/*
 * Replays moveText by fixed stride: each step advances movePosition, reads the colour and
 * coordinates at that record, sets the stone and then removes the other colour's groups without
 * liberties. replayTick adds the stop test in front of such a step, and the remaining functions
 * change only the ReplayTimer.
 */
#include "board/replay.h"

#include <climits>

#include "common/interval.h"

namespace gowb {

ReplayStep replayNextMove(BoardWorkbench& wb) { return replayStep(wb, nullptr, true); }

ReplayStep replayStep(BoardWorkbench& wb, CaptureTracker* tracker, bool setCurrentPoint) {
  ReplayStep s;
  s.unhighlightSelection = wb.movePosition >= 0;
  if (wb.movePosition < INT_MAX) wb.movePosition += 1;
  const int p = wb.movePosition;
  s.position = p;
  // Computed in 64 bits because seven times a large position overflows int. Position 2 starts at
  // 14, with its colour there and its coordinates at 16 and 17.
  const long long start = static_cast<long long>(MOVE_RECORD_STRIDE) * p;
  s.highlightStart = start > INT_MAX ? INT_MAX : static_cast<int>(start);

  const std::string& text = wb.moves.moveText;
  // Reading past the end gives a zero character, so a step beyond the list sets no turn and places
  // no stone.
  auto at = [&](long long i) -> char {
    return i >= 0 && i < static_cast<long long>(text.size()) ? text[static_cast<std::size_t>(i)] : '\0';
  };
  const char colour = at(start);
  const int x = coordValue(at(start + 2));
  const int y = coordValue(at(start + 3));
  if (colour == 'W' || colour == 'B') {
    s.turnSet = true;
    s.color = colour == 'W' ? WHITE : BLACK;
    wb.blackToMove = colour == 'W' ? 1 : 0;
    if (x >= 0 && y >= 0) {
      wb.board.cells[x][y] = static_cast<std::uint8_t>(s.color);
      s.placed = true;
      s.point = Point{x, y};
      if (setCurrentPoint) wb.currentPoint = s.point;
    }
  }
  const int removedColor = wb.blackToMove == 1 ? BLACK : WHITE;
  s.captured = tracker ? removeCapturedTracked(wb.board, *tracker, s.point, removedColor)
                       : removeCaptured(wb.board, removedColor);
  s.movePositionText = std::to_string(p);
  return s;
}

ReplayTick replayTick(BoardWorkbench& wb, ReplayTimer& timer) {
  ReplayTick t;
  // Tested before the step: with moveCount 10, the tick that finds movePosition 6 stops the timer
  // and still shows move 7.
  if (static_cast<long long>(wb.movePosition) >= static_cast<long long>(wb.moves.moveCount) - 4) {
    timer.enabled = false;
    timer.pauseEnabled = false;
    t.stopped = true;
  }
  t.step = replayNextMove(wb);
  t.refreshRowLetters = wb.board19Checked;
  return t;
}

void startReplay(ReplayTimer& timer) {
  timer.enabled = true;
  timer.pauseEnabled = true;
}

void toggleReplayPause(ReplayTimer& timer) { timer.enabled = !timer.enabled; }

void slowDownReplay(ReplayTimer& timer) { timer.interval = slowerInterval(timer.interval); }

void speedUpReplay(ReplayTimer& timer) { timer.interval = fasterInterval(timer.interval); }

}  // namespace gowb
