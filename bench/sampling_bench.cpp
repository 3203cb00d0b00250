// Position sampling: the sampling step over a whole game (replay, WorkBoard, orientation, record)
// with the plain and the tracked capture step, and its parts alone. No files are open, so the
// figures are the computing cost per position.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/capture_tracker.h"
#include "board/sgf_readers.h"
#include "sampling/orientation.h"
#include "sampling/sample_files.h"
#include "sampling/sampling_step.h"

namespace gowb {
namespace {

// Random legal games of about 250 moves: no suicide, captures removed.
std::vector<std::string> randomGame(unsigned seed) {
  // The seed alone decides the game, so both capture forms are measured on the same moves.
  std::mt19937 rng(seed);
  auto b = std::make_unique<GoBoard>();
  std::vector<std::string> lines;
  int color = BLACK;
  for (int move = 0; move < 250; ++move) {
    bool placed = false;
    for (int attempt = 0; attempt < 30 && !placed; ++attempt) {
      const int x = static_cast<int>(rng() % 19), y = static_cast<int>(rng() % 19);
      if (b->cells[x][y] != EMPTY) continue;
      // The move is tried on a copy, so a rejected one leaves the real board as it was.
      GoBoard trial = *b;
      trial.cells[x][y] = static_cast<std::uint8_t>(color);
      // Captures come off before the liberties are counted: a stone played into a surrounded point
      // may get its only liberties from the stones it takes, and would otherwise be refused as
      // suicide.
      removeCaptured(trial, color == BLACK ? WHITE : BLACK);
      // The copy brings along the tally of the last accepted move, so it is cleared before the new
      // count.
      trial.libertyTally = 0;
      countLiberties(trial, x, y, color);
      if (trial.libertyTally == 0) continue;
      *b = trial;
      lines.push_back(moveRecordText(color == BLACK, x, y));
      placed = true;
    }
    // After 30 failed attempts the game ends early. No pass is written, so the colours in the list
    // strictly alternate.
    if (!placed) break;
    color = color == BLACK ? WHITE : BLACK;
  }
  return lines;
}

const std::vector<std::vector<std::string>>& games() {
  static const auto all = [] {
    std::vector<std::vector<std::string>> g;
    for (unsigned seed = 1; seed <= 16; ++seed) g.push_back(randomGame(seed));
    return g;
  }();
  return all;
}

// Runs every game through the sampling step, with the capture form chosen by fast. Preparing the
// workbench and storing the moves are inside the timed loop, so their cost is part of the rate.
void sampleGames(benchmark::State& state, bool fast) {
  auto s = std::make_unique<SamplingState>();
  auto wb = std::make_unique<BoardWorkbench>();
  s->fastCapture = fast;
  long long positions = 0;
  for (auto _ : state) {
    for (const auto& game : games()) {
      LongSgfRead read;
      read.lines = game;
      prepareGameRead(*wb);
      storeLongSgfRead(*wb, read);
      // The step is not told the move number: it goes on from the state in s and wb, so the game
      // must be stored first and the calls made once for each move.
      for (int k = 0; k < wb->moves.moveCount; ++k) benchmark::DoNotOptimize(sampleOneMove(*s, *wb));
      positions += wb->moves.moveCount;
    }
  }
  // positions already adds up all iterations, so it is not multiplied by their number here.
  state.counters["positions/s"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
}

void BM_SamplingStepPlainCapture(benchmark::State& state) { sampleGames(state, false); }
void BM_SamplingStepTrackedCapture(benchmark::State& state) { sampleGames(state, true); }
BENCHMARK(BM_SamplingStepPlainCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplingStepTrackedCapture)->Unit(benchmark::kMillisecond);

void BM_NormaliseAndEncode(benchmark::State& state) {
  Grid board{};
  std::mt19937 rng(3);
  // Draws may hit the same point twice, so 120 is the most stones this loop can leave, not an
  // exact count.
  for (int k = 0; k < 120; ++k) board[rng() % 19][rng() % 19] = static_cast<std::uint8_t>(1 + rng() % 2);
  board[17][3] = 2;
  OrientationState o;
  for (auto _ : state) {
    Grid work;
    // Normalise works in place; without a new copy, every pass after the first would get a board
    // that is already turned.
    std::memcpy(work, board, sizeof work);
    Normalise(work, o);
    benchmark::DoNotOptimize(encodeSample(work));
  }
}
BENCHMARK(BM_NormaliseAndEncode);

}  // namespace
}  // namespace gowb
