// The batch conversion driver: a game is read, its set of sample files opened, and then one
// sampling step runs per tick of Timer3; after the last move the counts are written and the set
// closed. With batchRunning, Timer4 chains the next game of the numbered folder, up to game 79.
// While a set is open every command here is ignored, so that a second conversion cannot open a
// set over the one being written.
#pragma once

#include <optional>
#include <string>

#include "board/board_workbench.h"
#include "sampling/collection.h"
#include "sampling/sampling_state.h"
#include "sampling/sampling_step.h"

namespace gowb {

constexpr int BATCH_LAST_GAME_STOP = 80;  // the chain stops when Ntek becomes this

// What a command of the driver did.
struct BatchStart {
  bool ignored = false;                 // a conversion was running: nothing happened
  std::optional<std::string> edit4Text; // Ntek changed: new text of Edit4
  std::optional<CollectionRead> read;   // the reader ran
  bool setOpened = false;               // a set was opened and Timer3 enabled
};

// "Write to 1 0 (Ntek)": opens go_0/, go_0u/, go_1/, go_1u/ + three-digit Ntek + ".dat"
// (created empty) and enables Timer3.
BatchStart WritetoNtek(SamplingState& s);
// "Write to 1 0 pp": the same with BB/NNN/go_0/NN.dat and the others.
BatchStart WritetoPp(SamplingState& s);

// "R+W" and "R + W" (Button13): reader A, then "Write to 1 0 (Ntek)".
BatchStart Button13Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "+1 R W 42": Ntek + 1, shown in Edit4, then "R+W".
BatchStart Button42Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "R + W pp" and "R + W 14" (Button14): reader B, then "Write to 1 0 pp".
BatchStart Button14Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "+1 RW 44": Ntek + 1, shown in Edit4, then "R + W pp".
BatchStart Button44Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "Go(!) 46": batchRunning := 1, then "R + W pp".
BatchStart Button46Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

struct Timer3Tick {
  SamplingStep step;
  bool nudgeImage1 = true;  // show Image1 and move it one pixel right and back
  bool closed = false;      // the last move was sampled: counts written, set closed, Timer3 off
};

// One tick of Timer3: a sampling step; after the game's last move closes the set, disables
// Timer3 and, with batchRunning, enables Timer4.
Timer3Tick Timer3Timer(SamplingState& s, BoardWorkbench& wb);

struct Timer4Tick {
  bool chainEnded = false;  // Ntek reached 80: batchRunning := 0
  std::optional<BatchStart> next;  // "R + W pp" of the next game (with Edit4's text)
};

// One tick of Timer4: Ntek + 1; at 80 the chain ends, else the next game starts. Timer4 is
// disabled either way.
Timer4Tick Timer4Timer(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

// Ntek + 1 in 32-bit arithmetic (wraps instead of overflowing).
int nextGameNumber(int n);

}  // namespace gowb
