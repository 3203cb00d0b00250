// Game replay: one step puts the next move of moveText on the board; the timer steps
// automatically and stops near the end of the list; "+" and "-" change its interval.
#pragma once

#include <optional>
#include <string>

#include "board/board_workbench.h"
#include "board/capture_tracker.h"

namespace gowb {

struct ReplayStep {
  bool unhighlightSelection = false;  // set the current selection to black, not bold
  int highlightStart = 0;             // select 7 characters from here, red and bold
  int highlightLength = MOVE_RECORD_STRIDE;
  int position = 0;                   // the new movePosition
  bool placed = false;                // a stone was put on the board
  int color = 0;                      // its colour
  Point point = NO_POINT;             // its point (also the new current point)
  bool turnSet = false;               // the colour letter was B or W
  int captured = 0;                   // stones of the other colour removed
  std::string movePositionText;       // movePosition as decimal text
  // The window redraws, runs the area evaluation (field and counts, best point), then redraws again.
  bool runAreaMethod = true;
};

// "+1": shows move movePosition + 1 of moveText on the board (no legality test).
ReplayStep replayNextMove(BoardWorkbench& wb);

// The step of "+1", shared with the sampling step: captures through `tracker` when one is given
// (same cells, ko points and counters, faster), else through removeCaptured; the move's point
// becomes the current point only when `setCurrentPoint`.
ReplayStep replayStep(BoardWorkbench& wb, CaptureTracker* tracker, bool setCurrentPoint);

// The automatic replay: its interval, whether it runs, and whether it may be paused.
struct ReplayTimer {
  int interval = 200;  // milliseconds; 0 stops the ticks
  bool enabled = false;
  bool pauseEnabled = false;
  // Whether ticks arrive: enabled with a positive interval.
  bool running() const { return enabled && interval > 0; }
};

struct ReplayTick {
  ReplayStep step;
  bool stopped = false;      // this tick disabled the timer and the pause button
  bool refreshRowLetters = false;  // repaint the row letters (19 x 19 board)
};

// One tick: stops the timer when movePosition >= moveCount - 4, then steps (also on that tick).
ReplayTick replayTick(BoardWorkbench& wb, ReplayTimer& timer);

// "b": enables the timer and the pause button.
void startReplay(ReplayTimer& timer);
// Pause: toggles the timer; the button stays enabled.
void toggleReplayPause(ReplayTimer& timer);
// "+": interval := trunc(interval * 1.5) (slower).
void slowDownReplay(ReplayTimer& timer);
// "-": interval := trunc(interval * 2 / 3) (faster).
void speedUpReplay(ReplayTimer& timer);

}  // namespace gowb
