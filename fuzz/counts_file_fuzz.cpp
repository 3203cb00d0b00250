// The counts files of `gowb-cli count` / `model --counts`: two files a.counts and b.counts (the
// input's parts 0 and 1, shaped by the rule of fuzz_files.h over a valid file of 5 columns). Those
// the input has are read and added as `model --counts a.counts b.counts` does; the sum, written again,
// must read back the same, and the model of the sum is computed.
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
  const std::vector<std::string_view> parts =
      folder.placeParts(fuzz::inputText(data, size), {"a.counts", "b.counts"}, {example, example});
  // `model --counts` over the files the input has: a.counts alone, or both.
  std::vector<std::string> files;
  for (int k = 0; k < 2; ++k)
    if (!parts[k].empty()) files.push_back((folder.path() / (k == 0 ? "a.counts" : "b.counts")).string());
  if (files.empty()) return 0;
  const CountsRead sum = readAndAddCounts(files);
  if (!sum.ok()) return 0;
  const ShardCounts& c = sum.counts;
  const CountsRead again = decodeCounts(encodeCounts(c), "again");
  fuzz::require(again.ok() && again.counts.sameCounts(c) && again.counts.range.firstGame == c.range.firstGame &&
                    again.counts.range.endGame == c.range.endGame && again.counts.range.firstRecord == c.range.firstRecord &&
                    again.counts.range.endRecord == c.range.endRecord && again.counts.range.halfOnly == c.range.halfOnly,
                "accepted counts written again read back to other counts");
  state->isZap = false;
  computeModelFromCounts(*state, c);
  return 0;
}
