#include "sampling/batch_driver.h"

namespace gowb {

namespace {

BatchStart ignored();

BatchStart openSet(SamplingState& s, const SamplePaths& paths) {
  if (s.files.open) return ignored();
  BatchStart b;
  openSampleSet(s.files, s.folder, paths);
  s.timer3Enabled = true;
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

BatchStart WritetoNtek(SamplingState& s) { return openSet(s, masterSamplePaths(s.Ntek)); }

BatchStart WritetoPp(SamplingState& s) { return openSet(s, numberedSamplePaths(s.NumDir, s.Ntek)); }

BatchStart Button13Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  CollectionRead read = readMasterGame(s, wb, reset);
  BatchStart b = WritetoNtek(s);
  b.read = std::move(read);
  return b;
}

BatchStart Button42Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  s.Ntek = nextGameNumber(s.Ntek);
  BatchStart b = Button13Click(s, wb, reset);
  b.edit4Text = std::to_string(s.Ntek);
  return b;
}

BatchStart Button14Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  CollectionRead read = readNumberedGame(s, wb, reset);
  BatchStart b = WritetoPp(s);
  b.read = std::move(read);
  return b;
}

BatchStart Button44Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  s.Ntek = nextGameNumber(s.Ntek);
  BatchStart b = Button14Click(s, wb, reset);
  b.edit4Text = std::to_string(s.Ntek);
  return b;
}

BatchStart Button46Click(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  s.batchRunning = 1;
  return Button14Click(s, wb, reset);
}

Timer3Tick Timer3Timer(SamplingState& s, BoardWorkbench& wb) {
  Timer3Tick t;
  t.step = Button39Click(s, wb);
  if (static_cast<long long>(wb.movePosition) < static_cast<long long>(wb.moves.moveCount) - 1) return t;
  closeSampleSet(s.files);
  s.timer3Enabled = false;
  if (s.batchRunning == 1) s.timer4Enabled = true;
  t.closed = true;
  return t;
}

Timer4Tick Timer4Timer(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  Timer4Tick t;
  s.Ntek = nextGameNumber(s.Ntek);
  if (s.Ntek == BATCH_LAST_GAME_STOP) {
    s.batchRunning = 0;
    t.chainEnded = true;
  } else {
    t.next = Button14Click(s, wb, reset);
    t.next->edit4Text = std::to_string(s.Ntek);
  }
  s.timer4Enabled = false;
  return t;
}

}  // namespace gowb
