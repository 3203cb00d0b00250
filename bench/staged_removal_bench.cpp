// What a Cancel of "Sample SGF collection…" waits for once every game is staged: removing the
// private folder of the run, four sample folders of one file per game. One remover over the whole
// folder (std::filesystem::remove_all) against removeStagedFolder with 1, 4 and 8 removers, on
// 20 000 small files (5 000 games) in a temporary folder of the working folder's file system.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sampling/sgf_sampling.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;

constexpr int GAMES = 5000;

// A staged folder like a run's: go_0/ go_0u/ go_1/ go_1u/, one small file of each game in each.
fs::path makeStagedFolder() {
  const fs::path base = fs::current_path() / (".staged-bench-" + std::to_string(::getpid()));
  fs::remove_all(base);
  for (const char* f : {"go_0", "go_0u", "go_1", "go_1u"}) {
    fs::create_directories(base / f);
    for (int g = 0; g < GAMES; ++g) std::ofstream(base / f / (sampleNumberName(g) + ".dat")) << "0123";
  }
  return base;
}

void BM_RemoveAllOneRemover(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path base = makeStagedFolder();
    state.ResumeTiming();
    fs::remove_all(base);
  }
  state.SetItemsProcessed(state.iterations() * 4 * GAMES);
}
BENCHMARK(BM_RemoveAllOneRemover)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RemoveStagedFolder(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path base = makeStagedFolder();
    state.ResumeTiming();
    std::string error;
    if (!removeStagedFolder(base.string(), int(state.range(0)), {}, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * 4 * GAMES);
}
BENCHMARK(BM_RemoveStagedFolder)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace gowb
