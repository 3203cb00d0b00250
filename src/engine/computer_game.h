// The game against the computer as functions over plain state: the engine reset, the start of a
// self-play game, one self-play step with its guard against repeated positions, the answer step
// of the user-against-engine mode, the pass record and the timer interval commands. The window
// calls them from its handlers and shows what they return; they touch no widget.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "board/board_workbench.h"
#include "board/go_board.h"
#include "common/interval.h"
#include "common/random.h"
#include "engine/engine_state.h"

namespace gowb {

constexpr int EXCLUDED_CAPACITY = 20;

// The game loop's own state. positionHistory[2] is the position after the last accepted engine
// move, [1] the one before, [0] the oldest.
// How many positions of one game the whole-game repetition guard remembers.
constexpr int SEEN_CAPACITY = 4096;

struct GameState {
  Grid positionHistory[3]{};
  // Keys of every position the engine has left on the board in this game. A move that brings
  // back any of them is refused like one that repeats the two positions before the last: without
  // it the engine falls into capture cycles of six and more moves and a game never ends.
  std::uint64_t seenPositions[SEEN_CAPACITY]{};
  int seenCount = 0;
  Grid stepCopy{};  // cells as they were when the current step began
  int excludedXs[EXCLUDED_CAPACITY]{};
  int excludedYs[EXCLUDED_CAPACITY]{};
  int excludedCount = 0;
  int engineMoveX = 0;  // -1: the step passed
  int engineMoveY = 0;
  int consecutivePasses = 0;
};

// The steps keep the move table, its count, the replay position and the
// user-against-engine switch in the board workbench (wb.moves, wb.movePosition, wb.gameModeOn),
// the same fields that mouse editing, the readers and replay use.

// One line for the move list: a MoveRecord such as "B[pd]" or a pass record "W PASS"; empty for
// none. Fixed storage, so a step allocates nothing.
struct RecordLine {
  char text[8]{};
  std::string_view view() const { return text; }
  bool empty() const { return text[0] == '\0'; }
};

// What a step asks the window to show.
struct GameStep {
  Point move = NO_POINT;          // the stone placed; NO_POINT for a pass
  bool passed = false;            // the engine passed; `record` holds the pass record
  RecordLine record;              // the line to append to the move list, or empty
  bool showMovePosition = false;  // show movePosition
  bool gameOver = false;          // second consecutive pass: self-play stops
};

// The colour letter, "[", the letters of x and y ("a".."s"), "]"; letter 'B' when blackToMove is 1.
RecordLine moveRecord(int blackToMove, Point p);

// Engine reset ("Begin 25"): opening flags 0..8 to 1 and entry 4 to 0, every cell EMPTY, both
// capture counters and consecutivePasses 0, both ko points none, the random source seeded with
// `seconds`, machineColor BLACK and playerColor WHITE. The window then redraws.
void resetEngine(GoBoard& b, EngineState& e, GameState& g, RandomSource& rng,
                   std::uint32_t seconds);

// Records a pass of the side named by blackToMove: "B PASS" or "W PASS" stored in moveTable at
// moveCount (while the table has room) and returned as the line to append to the move list.
RecordLine recordPass(BoardWorkbench& wb);

// One search for machineColor that never recreates positionHistory[0] or [1] and never leaves
// its own stone without a liberty: such a move is taken back (board, playerKo and
// playerCaptured restored), its point excluded and the engine asked again; after 20 exclusions
// the engine passes. Leaves the move in engineMoveX/Y; true when a stone was placed (captures
// done), false for a pass.
bool generateAndCheck(GoBoard& b, EngineState& e, GameState& g, RandomSource& rng,
                      std::ostream& trace);

// "Start game": empty history, movePosition := 1, engine reset, Black to move, Black plays the
// engine's first move, which becomes the current point, positionHistory[2] := cells. The window
// empties the move list before appending `record`, redraws and starts the self-play ticks;
// the shown move position is left.
GameStep startSelfPlay(BoardWorkbench& wb, EngineState& e, GameState& g, RandomSource& rng,
                         std::uint32_t seconds, std::ostream& trace);

// One self-play step: movePosition += 1, the turn passes to the other colour and the engine plays
// for it. An accepted move shifts the history (the window redraws and shows movePosition; nothing
// is appended to the move list); a pass is recorded (append `record`) and the second pass in a
// row ends the game (self-play stops).
GameStep engineTick(BoardWorkbench& wb, EngineState& e, GameState& g, RandomSource& rng,
                     std::ostream& trace);

// The engine's answer to the user's move: like engineTick without the turn change before the
// search; an accepted move is also returned as its MoveRecord (for the move list, not the move
// table) and becomes the current point. Afterwards the turn passes to the user; the window draws
// the turn indicator.
GameStep engineAnswer(BoardWorkbench& wb, EngineState& e, GameState& g, RandomSource& rng,
                       std::ostream& trace);

// "t *=1.5" and "t /=1.5" scale the self-play interval with slowerInterval and fasterInterval
// (common/interval.h).

}  // namespace gowb
