// The sampling step "+ 1 (stock) 39": the next move of the loaded game is played as replay does,
// the position seen from the mover is turned to the standard orientation and filed as a
// PositionSample under the winner or the loser. Also the commands of the main window that show
// or turn the WorkBoard.
#pragma once

#include <optional>
#include <string>

#include "board/board_workbench.h"
#include "board/replay.h"
#include "sampling/collection.h"
#include "sampling/sampling_state.h"

namespace gowb {

// What a step leaves for the window to show.
struct SamplingStep {
  int positionBefore = 0;        // movePosition before the step
  ReplayStep replay;     // selection changes, the stone, captures, move position text
  char colourLetter = 0;       // the colour letter read ('\0' past the end of moveText)
  int winner = 0;        // gameWinner
  bool sampled = false;  // a record was filed (colour letter B or W)
  bool moverWon = false; // ... into go_0 (else go_1)
};

// "+ 1 (stock) 39": plays move movePosition + 1 of moveText; for a B or W move copies the cells
// into the WorkBoard from the mover's side, normalises it and appends its record to the open set
// (to nothing when no set is open). The window redraws and shows the orientation afterwards.
SamplingStep sampleOneMove(SamplingState& s, BoardWorkbench& wb);

// "Sh Ntek iSek 0" (cls 0) and "Sh Ntek iSek 1" (cls 1): record iStek of go_0/ or go_1/ +
// three-digit Ntek + ".dat" on the board, the mover's stones as BLACK. False (board unchanged)
// when the file cannot be opened; the window redraws when true.
bool showStoredSample(const SamplingState& s, BoardWorkbench& wb, int cls);

struct TwentiethPosition {
  CollectionRead read;
  int steps = 0;        // replay steps made (each one asks for the area method and redraws)
  std::optional<ReplayStep> lastStep;  // the last of them: its move is the one the move list highlights
  int candidates = 0;   // CandidatePoints count
};

// "Ntek = 92 Zap stockX": reader A for game Ntek, iStek := 20, twenty replay steps, the cells
// into the WorkBoard unchanged, Normalise, then the candidate points.
TwentiethPosition loadTwentiethPosition(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

// "op mqq (26)": refills the candidate points from the WorkBoard; returns the count.
int refillCandidatePoints(SamplingState& s);

// "Pok qq (Pok_19_2)": the WorkBoard as the board drawing shows cells (1 white, 2 black).
const Grid& workBoardPicture(const SamplingState& s);

// "Rdr qq 40": draws the WorkBoard as the hidden radio group "View" says; no item of it is ever
// selected, so there is nothing to draw. Returns whether anything should be drawn (never).
bool workBoardViewSelected(const SamplingState& s);

}  // namespace gowb
