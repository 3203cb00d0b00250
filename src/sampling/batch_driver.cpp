#include "sampling/batch_driver.h"

namespace gowb {

namespace {

BatchStart ignored();

BatchStart openSet(SamplingState& s, const SamplePaths& paths) {
  if (s.files.open) return ignored();
  BatchStart b;
  openSampleSet(s.files, s.folder, paths);
  s.conversionRunning = true;
  b.setOpened = true;
  return b;
}

BatchStart ignored() {
  BatchStart b;
  b.ignored = true;
  return b;
}

}  // namespace

int nextGameNumber(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }

BatchStart openSampleSet(SamplingState& s) { return openSet(s, masterSamplePaths(s.Ntek)); }

BatchStart openNumberedSampleSet(SamplingState& s) { return openSet(s, numberedSamplePaths(s.NumDir, s.Ntek)); }

BatchStart convertMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  CollectionRead read = readMasterGame(s, wb, reset);
  BatchStart b = openSampleSet(s);
  b.read = std::move(read);
  return b;
}

BatchStart convertNextMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  s.Ntek = nextGameNumber(s.Ntek);
  BatchStart b = convertMasterGame(s, wb, reset);
  b.gameNumberText = std::to_string(s.Ntek);
  return b;
}

BatchStart convertNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  CollectionRead read = readNumberedGame(s, wb, reset);
  BatchStart b = openNumberedSampleSet(s);
  b.read = std::move(read);
  return b;
}

BatchStart convertNextNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  s.Ntek = nextGameNumber(s.Ntek);
  BatchStart b = convertNumberedGame(s, wb, reset);
  b.gameNumberText = std::to_string(s.Ntek);
  return b;
}

BatchStart startConversionChain(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  s.batchRunning = 1;
  return convertNumberedGame(s, wb, reset);
}

ConversionStep convertNextMove(SamplingState& s, BoardWorkbench& wb) {
  ConversionStep t;
  t.step = sampleOneMove(s, wb);
  if (static_cast<long long>(wb.movePosition) < static_cast<long long>(wb.moves.moveCount) - 1) return t;
  closeSampleSet(s.files);
  s.conversionRunning = false;
  if (s.batchRunning == 1) s.nextGamePending = true;
  t.closed = true;
  return t;
}

ChainStep chainNextGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  ChainStep t;
  s.Ntek = nextGameNumber(s.Ntek);
  if (s.Ntek == BATCH_LAST_GAME_STOP) {
    s.batchRunning = 0;
    t.chainEnded = true;
  } else {
    t.next = convertNumberedGame(s, wb, reset);
    t.next->gameNumberText = std::to_string(s.Ntek);
  }
  s.nextGamePending = false;
  return t;
}

}  // namespace gowb
