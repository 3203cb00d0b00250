// The sample files of a game as the second window reads them: go_0/000.dat, go_0u/000.dat,
// go_1/000.dat, go_1u/000.dat (the records and counts of "СУММИРУЕМ 9" and of the record viewers)
// and the reduced files g0/000.dat, g0u/000.dat, g1/000.dat, g1u/000.dat of "Read  dt0n": the
// input's parts 0 .. 7 in that order, each shaped by the rule of fuzz_files.h over the files the
// sampling writer makes for a game of five positions (reduced files: 16-byte records).
#include <cstdint>
#include <cstring>

#include "fuzz_files.h"
#include "sampling/sample_files.h"
#include "table_files.h"
#include "tables/table_commands.h"

namespace {

using namespace gowb;

const std::vector<std::string> FILES = {"go_0/000.dat", "go_0u/000.dat", "go_1/000.dat", "go_1u/000.dat",
                                        "g0/000.dat",   "g0u/000.dat",   "g1/000.dat",   "g1u/000.dat"};

std::vector<std::string> writeExamples() {
  const fuzz::FuzzFolder folder("sample_files-example");
  SampleFileSet set;
  openSampleSet(set, folder.path(), masterSamplePaths(0));
  Grid work{};
  for (int k = 0; k < 5; ++k) {
    work[k][k + 1] = 2;
    work[18 - k][k] = 1;
    appendSample(set, encodeSample(work), k % 2 == 0);
  }
  closeSampleSet(set);
  fuzz::require(!set.createFailed && !set.writeFailed, "the example sample files could not be written");
  std::vector<std::string> e = folder.readAll(FILES);
  std::uint8_t count[4];
  littleEndian32(3, count);
  for (int k = 4; k < 8; k += 2) {
    e[k] = std::string(3 * 16, '\0');
    for (int i = 0; i < 3 * 16; i += 5) e[k][i] = 1;
    e[k + 1].assign(reinterpret_cast<const char*>(count), 4);
  }
  return e;
}

void viewRecords(const fuzz::FuzzFolder& folder) {
  for (const std::string& file : {FILES[0], FILES[2]})
    for (int index : {0, 3, 1 << 30}) {
      Grid cells{};
      showSampleRecord(folder.path() / file, index, cells);
      for (const auto& column : cells)
        for (std::uint8_t c : column) fuzz::require(c <= BLACK, "a record shown with a cell that is no colour");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> examples = writeExamples();
  static const fuzz::FuzzFolder folder("sample_files");
  folder.placeParts(fuzz::inputText(data, size), FILES, examples);

  viewRecords(folder);
  TablesState& s = fuzz::freshTables(folder.path());
  s.NtpNAC = 0;
  s.NtpCON = 1;
  s.NNN0 = 0;
  s.NNN1 = 1000;
  assembleSampleTable(s);
  fuzz::require(s.nra >= 0 && s.nra <= 2000, "more rows than the records asked for");
  appendReducedFiles(s);
  return 0;
}
