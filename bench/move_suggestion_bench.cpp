// Move suggestion: rating a full list of 289 candidates (the empty interior of the turned board)
// on the 723-column model counted over 2 048 random rows: the fast rating on one thread and on
// every core, the plain add, score and remove for the ratio, and the whole command with the read
// of RESUL/DT.dat.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sampling/orientation.h"
#include "tables/model.h"
#include "tables/move_suggestion.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"

namespace gowb {
namespace {

struct Setup {
  std::unique_ptr<TablesState> t = std::make_unique<TablesState>();
  Grid board{};
  CandidatePoints candidates;
  std::filesystem::path folder;

  Setup() {
    std::mt19937_64 rng(12345);
    std::vector<std::uint8_t> bytes(SAMPLE_MODEL_COLUMNS, 0);
    for (int r = 0; r < 2048; ++r) {
      for (auto& b : bytes) b = rng() % 4 == 0 ? 1 : 0;
      t->table.writeRow(r, bytes[0], bytes.data() + 1, SAMPLE_MODEL_COLUMNS - 1);
    }
    t->nra = 2048;
    t->nCol = SAMPLE_MODEL_COLUMNS;
    t->isZap = false;
    listTable(*t);
    computeModel(*t);
    refillCandidates(board, candidates);  // 289 points

    std::string pattern = (std::filesystem::temp_directory_path() / "gowb-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
    std::filesystem::create_directories(folder / "RESUL");
    t->folder = folder;
    writeModelFile(*t);
  }
  ~Setup() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_CandidateValuesFast(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) benchmark::DoNotOptimize(candidateValuesFast(*s.t, s.board, s.candidates, int(state.range(0))));
  state.SetLabel(std::to_string(s.candidates.count) + " candidates, threads " + std::to_string(state.range(0)));
}
BENCHMARK(BM_CandidateValuesFast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_CandidateValuesPlain(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) benchmark::DoNotOptimize(candidateValuesPlain(*s.t, s.board, s.candidates));
  state.SetLabel(std::to_string(s.candidates.count) + " candidates");
}
BENCHMARK(BM_CandidateValuesPlain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);

// "op xxV ttV (11)" as the window runs it: file read, base model, fast rating, choices.
void BM_RateCandidates(benchmark::State& state) {
  Setup& s = setup();
  Point marked[3];
  for (auto _ : state) benchmark::DoNotOptimize(rateCandidates(*s.t, s.board, s.candidates, OrientationFlags{}, marked));
  state.SetLabel(std::to_string(s.candidates.count) + " candidates, file read included");
}
BENCHMARK(BM_RateCandidates)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gowb
