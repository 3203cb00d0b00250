// The streaming readers of big files, from the page cache: "table build" over 100 games of sample
// files (600 records of 722 bytes a game) on 1, 2 and all usable cores (argument 0), loading a saved table of 100 000
// rows of 800 bytes (80 MB) in the tables and in a workbench slot, and showing one stored sample.
// The files are written once into a temporary folder that is removed at exit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "common/text.h"
#include "sampling/sample_files.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "workbench/workbench_files.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;

// With two classes of RECORDS each, a build over all games reads 100 × 2 × 300 = 60 000 records.
constexpr int GAMES = 100;
constexpr int RECORDS = 300;  // of each class, a game
constexpr int TABLE_ROWS = 100000;

// Writes the low byte first whatever the machine's byte order: 723 (0x2D3) becomes D3 02 00 00.
// The cast to unsigned keeps the shifts free of sign bits.
void put32(std::ofstream& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char bytes[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
  out.write(bytes, 4);
}

// Fills the file in 64 KiB blocks and cuts the last one: 300 records of 722 bytes are 216 600
// bytes, so three full blocks and then 19 992 bytes. The loop condition keeps bytes - done above
// zero, so the unsigned subtraction can't wrap.
void writeRandom(const fs::path& p, std::size_t bytes, std::mt19937_64& rng) {
  std::ofstream out(p, std::ios::binary);
  std::string block(std::size_t(1) << 16, '\0');
  for (std::size_t done = 0; done < bytes; done += block.size()) {
    // Keeps only the lowest bit, so every cell byte is 0 or 1.
    for (char& c : block) c = char(rng() & 1);
    out.write(block.data(), std::streamsize(std::min(block.size(), bytes - done)));
  }
}

struct Files {
  fs::path folder;

  Files() {
    // The process id keeps two runs at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("gowb-file-read-bench-" + std::to_string(::getpid()));
    std::mt19937_64 rng(7);
    // An ofstream doesn't create folders, so these must exist before the first write.
    for (const char* d : {"go_0", "go_0u", "go_1", "go_1u", "TR/data", "XXX/data"}) fs::create_directories(folder / d);
    for (int n = 0; n < GAMES; ++n) {
      const SamplePaths p = masterSamplePaths(n);
      writeRandom(folder / p.go0, std::size_t(RECORDS) * SAMPLE_BYTES, rng);
      writeRandom(folder / p.go1, std::size_t(RECORDS) * SAMPLE_BYTES, rng);
      for (const std::string* count : {&p.go0u, &p.go1u}) {
        std::ofstream out(folder / *count, std::ios::binary);
        put32(out, RECORDS);
      }
    }
    for (const char* data : {"TR/data", "XXX/data"}) {
      std::ofstream sizes(folder / data / "nraRAZz.dat", std::ios::binary);
      // The row count goes first, then the column count. The 723 columns are fewer than the RAZMA
      // bytes each row takes in DT.dat.
      put32(sizes, TABLE_ROWS);
      put32(sizes, 723);
      writeRandom(folder / data / "DT.dat", std::size_t(TABLE_ROWS) * RAZMA, rng);
    }
  }
  ~Files() {
    std::error_code ec;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the process.
    fs::remove_all(folder, ec);
  }
};

const Files& files() {
  // Built on the first call and shared by all the benchmarks here. Each of them calls files()
  // before its timed loop, so writing the files is never measured.
  static const Files f;
  return f;
}

void BM_TableBuildFromSamples(benchmark::State& state) {
  auto s = std::make_unique<TablesState>();
  s->folder = files().folder;
  s->workers = int(state.range(0));
  for (auto _ : state) {
    // The range is set again before each build, so every iteration asks for the same games and
    // records whatever the call leaves in these fields.
    s->NtpNAC = 0;
    s->NtpCON = GAMES;
    s->NNN0 = 0;
    s->NNN1 = RECORDS;
    benchmark::DoNotOptimize(assembleSampleTable(*s));
  }
  // Sample bytes only, 100 × 2 × 300 × 722 = 43 320 000 an iteration; the small count files are
  // left out.
  state.SetBytesProcessed(state.iterations() * std::int64_t(GAMES) * 2 * RECORDS * SAMPLE_BYTES);
}
BENCHMARK(BM_TableBuildFromSamples)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadSavedTable(benchmark::State& state) {
  auto s = std::make_unique<TablesState>();
  s->folder = files().folder;
  for (auto _ : state) benchmark::DoNotOptimize(loadTable(*s));
  state.SetBytesProcessed(state.iterations() * std::int64_t(TABLE_ROWS) * RAZMA);
}
BENCHMARK(BM_LoadSavedTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadWorkbenchSlot(benchmark::State& state) {
  auto ws = std::make_unique<WorkbenchState>();
  ws->folder = files().folder;
  std::int32_t nra = 0, cols = 0;
  for (auto _ : state) benchmark::DoNotOptimize(readTableSlot(*ws, TableSlot::One, ws->second, nra, cols));
  state.SetBytesProcessed(state.iterations() * std::int64_t(TABLE_ROWS) * RAZMA);
}
BENCHMARK(BM_ReadWorkbenchSlot)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ShowSampleRecord(benchmark::State& state) {
  const fs::path file = files().folder / masterSamplePaths(7).go0;
  Grid cells{};
  int index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(showSampleRecord(file, index, cells));
    // 37 and 300 share no factor, so the index goes 0, 37, … 296, 33 and visits all 300 records
    // before one repeats.
    index = (index + 37) % RECORDS;
  }
}
BENCHMARK(BM_ShowSampleRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace gowb
