/*
 * Plays the loaded game forward on the workbench and derives the WorkBoard from the board after
 * each step. The sampling step and the twentieth-position command both overwrite the WorkBoard and
 * its orientation, which the candidate refill and the picture then use, so those two show whatever
 * ran last.
 */
#include "sampling/sampling_step.h"

#include <climits>
#include <cstring>

#include "common/folder_path.h"
#include "common/text.h"
#include "sampling/position_passes.h"

namespace gowb {

namespace {

// Colour letter of move n of moveText, or '\0' outside it.
char colourLetterAt(const MoveList& moves, int n) {
  // Widened before the multiplication, so a large n cannot overflow int ahead of the range check.
  const long long at = static_cast<long long>(MOVE_RECORD_STRIDE) * n;
  return at >= 0 && at < static_cast<long long>(moves.moveText.size()) ? moves.moveText[static_cast<std::size_t>(at)]
                                                                        : '\0';
}

}  // namespace

SamplingStep sampleOneMove(SamplingState& s, BoardWorkbench& wb) {
  SamplingStep r;
  r.positionBefore = wb.movePosition;
  r.replay = replayStep(wb, s.fastCapture ? &s.tracker : nullptr, false);
  // Read after the replay, at the position it leaves; positionBefore keeps the earlier one.
  r.colourLetter = colourLetterAt(wb.moves, wb.movePosition);
  r.winner = wb.gameWinner;
  if (r.colourLetter != 'B' && r.colourLetter != 'W') return r;

  const bool white = r.colourLetter == 'W';
  moverView(wb.board.cells, white, s.WorkBoard);
  Normalise(s.WorkBoard, s.orientation);
  const PositionSample sample = encodeSample(s.WorkBoard);
  // Winner 0 pairs with B and 1 with W; with any other value both colours count as lost.
  r.moverWon = (r.colourLetter == 'B' && wb.gameWinner == 0) || (r.colourLetter == 'W' && wb.gameWinner == 1);
  if (s.files.open) appendSample(s.files, sample, r.moverWon);
  r.sampled = true;
  if (r.colourLetter == 'B') wb.blackToMove = 0;
  return r;
}

bool showStoredSample(const SamplingState& s, BoardWorkbench& wb, int cls) {
  const std::string name = std::string(cls == 0 ? "go_0/" : "go_1/") + pad3(s.Ntek) + ".dat";
  return showSampleRecord(under(s.folder, name), s.iStek, wb.board.cells);
}

TwentiethPosition loadTwentiethPosition(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  TwentiethPosition z;
  z.read = readMasterGame(s, wb, reset);
  s.iStek = 20;
  for (int k = 0; k < s.iStek; ++k) {
    z.lastStep = replayNextMove(wb);
    z.steps += 1;
  }
  // Board colours are kept here, not the mover's view; turning comes before the refill, so the
  // candidates match the turned board.
  std::memcpy(s.WorkBoard, wb.board.cells, sizeof s.WorkBoard);
  Normalise(s.WorkBoard, s.orientation);
  z.candidates = refillCandidates(s.WorkBoard, s.candidates);
  return z;
}

int refillCandidatePoints(SamplingState& s) { return refillCandidates(s.WorkBoard, s.candidates); }

const Grid& workBoardPicture(const SamplingState& s) { return s.WorkBoard; }

bool workBoardViewSelected(const SamplingState&) { return false; }

}  // namespace gowb
