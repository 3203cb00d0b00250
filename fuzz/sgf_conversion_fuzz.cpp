// `gowb-cli sample sgf` / "Sample SGF collection…" on one file: the input as in/game.sgf converted
// into OUT. The file is what its bytes make it (SGF text, a compressed file, an archive), read by
// the same source reader the conversion uses. What the conversion writes is read back: OUT/index.tsv
// by its documented layout (docs/formats.md: tab-separated fields, "\t", "\n", "\r", "\\" escapes),
// which must list the games that reader hands over whole and sampleable, in order, with their
// players and hashes, and the four sample files of each game, whose sizes must match their counts. The run may
// fail only where the reader itself found the file (or a member) unreadable.
#include <cstdint>
#include <string>
#include <vector>

#include "board/sgf_tree.h"
#include "fuzz_files.h"
#include "sampling/index_fields.h"
#include "sampling/sample_files.h"
#include "sampling/sgf_sampling.h"
#include "sampling/source_reader.h"

namespace {

using namespace gowb;

// The fields of one index line with their escapes resolved.
std::vector<std::string> indexFields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char e = line[++i];
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::int64_t countIn(const std::optional<std::string>& file) {
  if (!file || file->size() != 4) return -1;
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= std::uint32_t(static_cast<unsigned char>((*file)[k])) << (8 * k);
  return std::int32_t(v);
}

void checkSampleFiles(const fuzz::FuzzFolder& folder, long long k) {
  const std::string name = sampleNumberName(k) + ".dat";
  for (const char* side : {"0", "1"}) {
    const std::int64_t count = countIn(folder.read("out/go_" + std::string(side) + "u/" + name));
    const std::optional<std::string> records = folder.read("out/go_" + std::string(side) + "/" + name);
    fuzz::require(count >= 0 && records && records->size() == std::size_t(count) * SAMPLE_BYTES,
                  "a sample file's size differs from its count");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::FuzzFolder folder("sgf_conversion");
  const std::string_view bytes = fuzz::inputText(data, size);
  folder.clear();
  folder.write("in/game.sgf", bytes);
  SgfConversionOptions options;
  options.out = (folder.path() / "out").string();
  options.paths = {(folder.path() / "in/game.sgf").string()};
  const SgfConversionResult result = convertSgfCollection(options);

  std::vector<SgfGame> taken;
  std::string error;
  const bool whole = readSourceGames(options.paths[0], [&](SgfGame&& g) {
    if (sgfSkipReason(g).empty()) taken.push_back(std::move(g));
    return true;
  }, error);
  fuzz::require(!result.failed || !whole, "the conversion of a file its reader reads whole failed");
  fuzz::require(result.games == static_cast<long long>(taken.size()), "the conversion took other games than the reader");

  const std::string index = folder.read("out/index.tsv").value_or("");
  std::size_t at = 0;
  for (long long k = 0; k < result.games; ++k) {
    const std::size_t end = index.find('\n', at);
    fuzz::require(end != std::string::npos, "index.tsv has fewer lines than games converted");
    const std::vector<std::string> f = indexFields(std::string_view(index).substr(at, end - at));
    at = end + 1;
    fuzz::require(f.size() == INDEX_FIELDS && f[0] == std::to_string(k) &&
                      (f[1] == options.paths[0] || f[1].rfind(options.paths[0] + "//", 0) == 0) &&
                      f[3] == std::to_string(taken[k].moves) && f[4] == std::string(1, taken[k].winner) &&
                      f[5] == taken[k].blackPlayer && f[6] == taken[k].whitePlayer &&
                      f[7] == gameHashText(convertedGameHash(taken[k])),
                  "a line of index.tsv does not read back to its game");
    checkSampleFiles(folder, k);
  }
  fuzz::require(at == index.size(), "index.tsv has more lines than games converted");
  return 0;
}
