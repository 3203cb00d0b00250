// The area method's speed: the field and counts that run in every redraw of the 19 x 19 board
// (target 0.2 ms), on a crowded middle-game board and on a full board (every stone adds its
// kernel block), and the best-point search of replay's "+1".
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/area_method.h"

namespace gowb {
namespace {

// A distance-decay kernel and a board where a fraction `fill` of the points hold stones.
std::unique_ptr<BoardWorkbench> position(double fill) {
  auto wb = std::make_unique<BoardWorkbench>();
  for (int a = 0; a < 19; ++a)
    for (int b = 0; b < 19; ++b)
      for (int x = 0; x < 19; ++x)
        for (int y = 0; y < 19; ++y) wb->field.k19(a, b, x, y) = std::exp(-std::hypot(a - x, b - y) / 2.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int x = 0; x < 19; ++x)
    for (int y = 0; y < 19; ++y)
      if (u(rng) < fill) wb->board.cells[x][y] = u(rng) < 0.5 ? BLACK : WHITE;
  return wb;
}

void runCounts(benchmark::State& state, double fill) {
  auto wb = position(fill);
  AreaMethodState area;
  for (auto _ : state) {
    benchmark::DoNotOptimize(computeAreaCounts(*wb, area));
    benchmark::ClobberMemory();
  }
  state.counters["black"] = area.areaBlackCount;
}

void BM_AreaCounts19MiddleGame(benchmark::State& state) { runCounts(state, 0.5); }
void BM_AreaCounts19FullBoard(benchmark::State& state) { runCounts(state, 1.01); }

void BM_BestAreaPoint19EmptyishBoard(benchmark::State& state) {
  auto wb = position(0.1);
  AreaMethodState area;
  computeAreaCounts(*wb, area);
  for (auto _ : state) benchmark::DoNotOptimize(findBestAreaPoint(*wb, area));
  state.counters["xB"] = area.xB;
}

BENCHMARK(BM_AreaCounts19MiddleGame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AreaCounts19FullBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BestAreaPoint19EmptyishBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gowb
