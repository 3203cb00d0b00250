// Tables: "Расшифровать 22" (work copy, popcount counting, scores) on 2 048 and 100 000 rows of
// 723 columns, the counting alone (the part that bench/model_numpy.py does with S.T @ S; also with each
// kernel the processor has), and the decision tree with NLEV 8 on 100 000 × 723. Random bits with
// chance 1/2: no column is clean, so every tree node needs the statistical choice (the slowest case).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "tables/bit_kernels.h"
#include "tables/model.h"
#include "tables/table_commands.h"

namespace gowb {
namespace {

std::unique_ptr<TablesState> randomTable(int rows, int columns) {
  auto s = std::make_unique<TablesState>();
  std::mt19937_64 rng(12345);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(columns), 0);
  for (int r = 0; r < rows; ++r) {
    std::uint64_t word = 0;
    for (int c = 0; c < columns; ++c) {
      if (c % 64 == 0) word = rng();
      bytes[c] = (word >> (c % 64)) & 1;
    }
    s->table.writeRow(r, bytes[0], bytes.data() + 1, columns - 1);
  }
  s->nra = rows;
  s->nCol = columns;
  s->isZap = false;
  listTable(*s);
  return s;
}

TablesState& table(int rows) {
  static std::unique_ptr<TablesState> small = randomTable(2048, 723);
  static std::unique_ptr<TablesState> big = randomTable(100000, 723);
  return rows == 2048 ? *small : *big;
}

void BM_ComputeModel(benchmark::State& state) {
  TablesState& s = table(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(computeModel(s));
  state.SetLabel(popcountKernel());
}
BENCHMARK(BM_ComputeModel)->Arg(2048)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CountAgreements(benchmark::State& state) {
  TablesState& s = table(int(state.range(0)));
  const std::vector<int> columns = allColumns(723);
  fillWorkTable(s.work, s.table, allRows(s.nra), 723);
  for (auto _ : state) countAgreements(s.model, s.work, columns, false);
  state.SetLabel(popcountKernel());
}
BENCHMARK(BM_CountAgreements)->Arg(2048)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The counting with each kernel this processor has (0 Avx512, 1 Popcnt, 2 Generic).
void BM_CountAgreementsByKernel(benchmark::State& state) {
  const bits::Kernel kernels[] = {bits::Kernel::Avx512, bits::Kernel::Popcnt, bits::Kernel::Generic};
  if (!bits::selectKernel(kernels[state.range(0)])) {
    state.SkipWithError("not on this processor");
    return;
  }
  TablesState& s = table(100000);
  const std::vector<int> columns = allColumns(723);
  fillWorkTable(s.work, s.table, allRows(s.nra), 723);
  for (auto _ : state) countAgreements(s.model, s.work, columns, false);
  state.SetLabel(popcountKernel());
  bits::selectKernel(bits::Kernel::Auto);
}
BENCHMARK(BM_CountAgreementsByKernel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DecisionTree(benchmark::State& state) {
  TablesState& s = table(100000);
  s.NLEV = int(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(buildDecisionTree(s));
  state.SetLabel(popcountKernel());
}
BENCHMARK(BM_DecisionTree)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gowb
