// Tables: "Расшифровать 22" (work copy, popcount counting, scores) on 2 048, 100 000 and 1 048 576
// rows of 723 columns, the counting alone (the part that bench/model_numpy.py does with S.T @ S; also
// with each kernel the processor has), and the decision tree with NLEV 8 on 100 000 × 723, each on
// 1 and 2 threads and one a core this process may use (the second argument). Random bits with
// chance 1/2: no column is clean, so every tree node needs the statistical choice (the slowest case).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "common/cores.h"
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

// The tables are made once, when a benchmark first asks for them.
TablesState& table(int rows) {
  static std::unique_ptr<TablesState> small, big, huge;
  std::unique_ptr<TablesState>& t = rows == 2048 ? small : rows == 100000 ? big : huge;
  if (!t) t = randomTable(rows, 723);
  return *t;
}

// Rows × threads: 1, 2 and one a core.
void rowsAndThreads(benchmark::internal::Benchmark* b, std::vector<std::int64_t> rows) {
  for (std::int64_t r : rows)
    for (int w : {1, 2, usableCores()}) b->Args({r, w});
}

std::string label(int workers) { return std::string(popcountKernel()) + ", " + std::to_string(workers) + " threads"; }

void BM_ComputeModel(benchmark::State& state) {
  TablesState& s = table(int(state.range(0)));
  s.workers = int(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(computeModel(s));
  state.SetLabel(label(s.workers));
}
BENCHMARK(BM_ComputeModel)->Apply([](auto* b) { rowsAndThreads(b, {2048, 100000, 1048576}); })
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The counting alone; the rate is in rows a second.
void BM_CountAgreements(benchmark::State& state) {
  TablesState& s = table(int(state.range(0)));
  const int workers = int(state.range(1));
  const std::vector<int> columns = allColumns(723);
  fillWorkTable(s.work, s.table, allRows(s.nra), 723, workers);
  for (auto _ : state) countAgreements(s.model, s.work, columns, false, workers);
  state.SetItemsProcessed(state.iterations() * s.nra);
  state.SetLabel(label(workers));
}
BENCHMARK(BM_CountAgreements)->Apply([](auto* b) { rowsAndThreads(b, {2048, 100000, 1048576}); })
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The counting with each kernel this processor has (0 Avx512, 1 Avx2, 2 Popcnt, 3 Generic).
void BM_CountAgreementsByKernel(benchmark::State& state) {
  const bits::Kernel kernels[] = {bits::Kernel::Avx512, bits::Kernel::Avx2, bits::Kernel::Popcnt,
                                  bits::Kernel::Generic};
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
BENCHMARK(BM_CountAgreementsByKernel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DecisionTree(benchmark::State& state) {
  TablesState& s = table(100000);
  s.NLEV = int(state.range(0));
  s.workers = int(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(buildDecisionTree(s));
  state.SetLabel(label(s.workers));
}
BENCHMARK(BM_DecisionTree)->Apply([](auto* b) { for (int w : {1, 2, usableCores()}) b->Args({8, w}); })
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gowb
