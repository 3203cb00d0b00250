#include "sampling/sampling_step.h"

#include <climits>
#include <cstring>

#include "common/text.h"
#include "sampling/position_passes.h"

namespace gowb {

namespace {

// Colour letter of move n of moveText, or '\0' outside it.
char colourLetterAt(const MoveList& moves, int n) {
  const long long at = static_cast<long long>(MOVE_RECORD_STRIDE) * n;
  return at >= 0 && at < static_cast<long long>(moves.moveText.size()) ? moves.moveText[static_cast<std::size_t>(at)]
                                                                        : '\0';
}

std::filesystem::path under(const SamplingState& s, const std::string& name) {
  return s.folder.empty() ? std::filesystem::path(name) : s.folder / name;
}

}  // namespace

SamplingStep Button39Click(SamplingState& s, BoardWorkbench& wb) {
  SamplingStep r;
  r.label2 = wb.movePosition;
  r.replay = replayStep(wb, s.fastCapture ? &s.tracker : nullptr, false);
  r.label3 = colourLetterAt(wb.moves, wb.movePosition);
  r.label4 = wb.gameWinner;
  if (r.label3 != 'B' && r.label3 != 'W') return r;

  const bool white = r.label3 == 'W';
  moverView(wb.board.cells, white, s.WorkBoard);
  Normalise(s.WorkBoard, s.orientation);
  const PositionSample sample = encodeSample(s.WorkBoard);
  r.moverWon = (r.label3 == 'B' && wb.gameWinner == 0) || (r.label3 == 'W' && wb.gameWinner == 1);
  if (s.files.open) appendSample(s.files, sample, r.moverWon);
  r.sampled = true;
  if (r.label3 == 'B') wb.blackToMove = 0;
  return r;
}

bool showStoredSample(const SamplingState& s, BoardWorkbench& wb, int cls) {
  const std::string name = std::string(cls == 0 ? "go_0/" : "go_1/") + pad3(s.Ntek) + ".dat";
  return showSampleRecord(under(s, name), s.iStek, wb.board.cells);
}

ZapResult Ntek92ZapStockX(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  ZapResult z;
  z.read = readMasterGame(s, wb, reset);
  s.iStek = 20;
  for (int k = 0; k < s.iStek; ++k) {
    Button9Click(wb);
    z.steps += 1;
  }
  std::memcpy(s.WorkBoard, wb.board.cells, sizeof s.WorkBoard);
  Normalise(s.WorkBoard, s.orientation);
  z.candidates = refillCandidates(s.WorkBoard, s.candidates);
  return z;
}

int Button26Click(SamplingState& s) { return refillCandidates(s.WorkBoard, s.candidates); }

const Grid& workBoardPicture(const SamplingState& s) { return s.WorkBoard; }

bool Button40Click(const SamplingState&) { return false; }

}  // namespace gowb
