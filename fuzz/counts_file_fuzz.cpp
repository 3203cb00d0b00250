// The counts files of `gowb-cli count` / `model --counts`: two files a.counts and b.counts (the
// input's parts 0 and 1, shaped by the rule of fuzz_files.h over a valid file of 5 columns). Each
// is decoded alone (accepted counts, written again, read back the same), then both are read and added as
// `model --counts a.counts b.counts` does and the model of the sum is computed.
#include <cstdint>
#include <memory>

#include "fuzz_files.h"
#include "tables/shard_counts.h"

namespace {

using namespace gowb;

// Counts of five columns over a few rows of both classes, as `count` writes them.
std::string exampleCounts() {
  DataTable table;
  const std::uint8_t rows[][4] = {{1, 0, 1, 1}, {0, 0, 1, 0}, {1, 1, 1, 0}, {0, 1, 0, 0}, {1, 1, 0, 1}};
  for (int r = 0; r < 5; ++r) table.writeRow(r, std::uint8_t(r % 2), rows[r], 4);
  ShardCounts c = countTableRows(table, 0, 5, 5);
  return encodeCounts(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::FuzzFolder folder("counts_file");
  static const std::string example = exampleCounts();
  static auto state = std::make_unique<TablesState>();
  const std::vector<std::string_view> parts = fuzz::splitParts(fuzz::inputText(data, size), 2);
  folder.clear();
  folder.place("a.counts", parts[0], example);
  folder.place("b.counts", parts[1], example);
  const std::vector<std::string> files = {(folder.path() / "a.counts").string(), (folder.path() / "b.counts").string()};
  for (const std::string& name : {"a.counts", "b.counts"}) {
    const std::optional<std::string> bytes = folder.read(name);
    if (!bytes) continue;
    const CountsRead one = decodeCounts(*bytes, name);
    if (!one.ok()) continue;
    const CountsRead again = decodeCounts(encodeCounts(one.counts), name);
    fuzz::require(again.ok() && again.counts.sameCounts(one.counts) && again.counts.range.firstGame == one.counts.range.firstGame &&
                      again.counts.range.endGame == one.counts.range.endGame &&
                      again.counts.range.firstRecord == one.counts.range.firstRecord &&
                      again.counts.range.endRecord == one.counts.range.endRecord &&
                      again.counts.range.halfOnly == one.counts.range.halfOnly,
                  "accepted counts written again read back to other counts");
  }
  const CountsRead sum = readAndAddCounts(files);
  if (!sum.ok()) return 0;
  state->isZap = false;
  computeModelFromCounts(*state, sum.counts);
  return 0;
}
