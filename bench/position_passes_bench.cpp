// The per-position passes of sampling (copy from the mover's side, wedge counts and transform,
// coding): the plain point-by-point forms, the wide forms the sampling step uses, and the single
// pass of the SGF conversion, over the positions of a few random games.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "sampling/position_passes.h"

namespace gowb {
namespace {

// The board just after a move, with the side that played it; the passes take both.
struct Position {
  Grid cells;
  bool white;
};

// Built once, at the first call: 8 games of 250 moves give 2 000 positions, from nearly empty to
// crowded. The fixed seed gives every benchmark here the same list, so their rates can be
// compared.
const std::vector<Position>& positions() {
  static const auto all = [] {
    std::vector<Position> list;
    std::mt19937 rng(4);
    auto b = std::make_unique<GoBoard>();
    for (int game = 0; game < 8; ++game) {
      b->clearCells();
      for (int m = 0; m < 250; ++m) {
        const bool white = m % 2 == 1;
        // The point is not tested for being empty, so a stone may replace another. Then captured
        // stones of the other side are taken off, before the position is stored.
        b->cells[rng() % 19][rng() % 19] = white ? WHITE : BLACK;
        removeCaptured(*b, white ? BLACK : WHITE);
        Position p;
        // Grid is a plain array, which cannot be assigned, so its bytes are copied.
        std::memcpy(p.cells, b->cells, sizeof p.cells);
        p.white = white;
        list.push_back(p);
      }
    }
    return list;
  }();
  return all;
}

void BM_PassesPlain(benchmark::State& state) {
  for (auto _ : state)
    for (const Position& p : positions()) {
      // A fresh work board for each position: the transform changes it in place, while the stored
      // positions must stay the same for the next round.
      Grid work;
      moverViewPlain(p.cells, p.white, work);
      int counts[WEDGE_COUNT];
      countWedgesPlain(work, counts);
      // The counts choose the winning wedge and the wedge chooses the transform, so the counting
      // has to be finished before the board is turned.
      applyTransformStepByStep(work, wedgeTransform(winningWedge(counts)));
      benchmark::DoNotOptimize(encodeSamplePlain(work));
    }
  // One iteration covers the whole list, so the rate multiplies by its 2 000 positions; the three
  // benchmarks then report the same unit.
  state.counters["positions/s"] = benchmark::Counter(static_cast<double>(state.iterations() * positions().size()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PassesPlain);

void BM_PassesOfTheSamplingStep(benchmark::State& state) {
  OrientationState o;
  for (auto _ : state)
    for (const Position& p : positions()) {
      Grid work;
      moverView(p.cells, p.white, work);
      // This one call stands where the plain form counts, chooses and transforms in separate
      // steps.
      Normalise(work, o);
      benchmark::DoNotOptimize(encodeSample(work));
    }
  state.counters["positions/s"] = benchmark::Counter(static_cast<double>(state.iterations() * positions().size()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PassesOfTheSamplingStep);

void BM_EncodePositionOnePass(benchmark::State& state) {
  OrientationState o;
  std::uint8_t out[SAMPLE_BYTES];
  for (auto _ : state)
    for (const Position& p : positions()) {
      // No work board is needed here: the record goes straight from the stored cells into out,
      // which is overwritten for each position.
      encodePosition(p.cells, p.white, out, o);
      benchmark::DoNotOptimize(out);
    }
  state.counters["positions/s"] = benchmark::Counter(static_cast<double>(state.iterations() * positions().size()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodePositionOnePass);

}  // namespace
}  // namespace gowb
