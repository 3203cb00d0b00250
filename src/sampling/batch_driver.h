// The batch conversion driver: a game is read, its set of sample files opened, and then one
// sampling step runs per conversion tick; after the last move the counts are written and the set
// closed. With batchRunning, a chain tick starts the next game of the numbered folder, up to game 79.
// While a set is open every command here is ignored, so that a second conversion cannot open a
// set over the one being written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/board_workbench.h"
#include "sampling/collection.h"
#include "sampling/sampling_state.h"
#include "sampling/sampling_step.h"

namespace gowb {

constexpr int BATCH_LAST_GAME_STOP = 80;  // the chain stops when Ntek becomes this

// What a command of the driver did.
struct BatchStart {
  bool ignored = false;                 // a conversion was running: nothing happened
  std::optional<std::string> gameNumberText; // Ntek changed: its new text
  std::optional<CollectionRead> read;   // the reader ran
  bool setOpened = false;               // a set was opened and the conversion runs
  // The game could not be read (why, naming its path): no set was opened, nothing written.
  std::optional<std::string> unreadGame;
};

// "Write to 1 0 (Ntek)": opens go_0/, go_0u/, go_1/, go_1u/ + three-digit Ntek + ".dat"
// (created empty) and starts the conversion.
BatchStart openSampleSet(SamplingState& s);
// "Write to 1 0 pp": the same with BB/NNN/go_0/NN.dat and the others.
BatchStart openNumberedSampleSet(SamplingState& s);

// The commands that read a game and convert it open its set only when the game could be read: a
// missing or unreadable game writes no sample files (BatchStart::unreadGame says why).
// "R+W" and "R + W" (Button13): reader A, then "Write to 1 0 (Ntek)".
BatchStart convertMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "+1 R W 42": Ntek + 1 (shown), then "R+W".
BatchStart convertNextMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "R + W pp" and "R + W 14" (Button14): reader B, then "Write to 1 0 pp".
BatchStart convertNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "+1 RW 44": Ntek + 1 (shown), then "R + W pp".
BatchStart convertNextNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});
// "Go(!) 46": batchRunning := 1, then "R + W pp". From here until the chain ends, every set the
// chain opens first keeps what its files were (s.chainUndo), so that a Cancel can put them back.
// When game Ntek cannot be read no chain starts (batchRunning stays 0).
BatchStart startConversionChain(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

struct ConversionStep {
  SamplingStep step;
  bool refreshRowLetters = true;  // show and repaint the row letters
  bool closed = false;      // the last move was sampled: counts written, set closed, conversion over
};

// One conversion step: a sampling step; after the game's last move closes the set, ends the
// conversion and, with batchRunning, asks for the next game of the chain.
ConversionStep convertNextMove(SamplingState& s, BoardWorkbench& wb);

struct ChainStep {
  bool chainEnded = false;  // Ntek reached 80, or the next game cannot be read: batchRunning := 0
  std::optional<BatchStart> next;  // "R + W pp" of the next game (with Ntek's text)
};

// The next game of the chain: Ntek + 1; at 80 the chain ends, else the next game starts; a next game
// that cannot be read ends the chain there (next->unreadGame says why; the games converted stay).
// No further chain tick is pending either way.
ChainStep chainNextGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

// How far a "Go(!) 46" chain has come: the games it has converted of those it converts (from the
// game it started at up to game 79), the game it converts now and the moves sampled of that game.
struct ChainProgress {
  bool running = false;  // a chain runs
  long long gamesDone = 0;
  long long gamesTotal = 0;
  int game = 0;
  long long move = 0;
  long long moveCount = 0;
};
ChainProgress conversionChainProgress(const SamplingState& s, const BoardWorkbench& wb);

struct ChainCancel {
  bool cancelled = false;           // a chain ran and has been stopped
  std::string gameNumberText;       // Ntek as it was at the start, again
  std::vector<std::string> errors;  // files that could not be put back, each naming its path
};

// Stops a running chain (no conversion step or next game pending, batchRunning 0), drops the open
// set without putting it in place, and puts back the sample files as they were before the chain:
// the files it made are removed (and the folders it made, when empty), the files it replaced get
// their earlier bytes, and Ntek its first value. Nothing happens when no chain runs.
ChainCancel cancelConversionChain(SamplingState& s);

// Ntek + 1 in 32-bit arithmetic (wraps instead of overflowing).
int nextGameNumber(int n);

}  // namespace gowb
