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

using GameReader = CollectionRead (*)(const SamplingState&, BoardWorkbench&, const EngineReset&);
using SetOpener = BatchStart (*)(SamplingState&);
using GameConverter = BatchStart (*)(SamplingState&, BoardWorkbench&, const EngineReset&);

// Game Ntek read by `read`, then its set of sample files opened by `open`.
BatchStart readAndOpen(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset, GameReader read,
                       SetOpener open) {
  if (s.files.open) return ignored();
  CollectionRead r = read(s, wb, reset);
  BatchStart b = open(s);
  b.read = std::move(r);
  return b;
}

// Ntek + 1, then `convert` of that game, with Ntek's new text.
BatchStart convertNext(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset, GameConverter convert) {
  if (s.files.open) return ignored();
  s.Ntek = nextGameNumber(s.Ntek);
  BatchStart b = convert(s, wb, reset);
  b.gameNumberText = std::to_string(s.Ntek);
  return b;
}

}  // namespace

int nextGameNumber(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }

BatchStart openSampleSet(SamplingState& s) { return openSet(s, masterSamplePaths(s.Ntek)); }

BatchStart openNumberedSampleSet(SamplingState& s) { return openSet(s, numberedSamplePaths(s.NumDir, s.Ntek)); }

BatchStart convertMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return readAndOpen(s, wb, reset, readMasterGame, openSampleSet);
}

BatchStart convertNextMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return convertNext(s, wb, reset, convertMasterGame);
}

BatchStart convertNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return readAndOpen(s, wb, reset, readNumberedGame, openNumberedSampleSet);
}

BatchStart convertNextNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return convertNext(s, wb, reset, convertNumberedGame);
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
