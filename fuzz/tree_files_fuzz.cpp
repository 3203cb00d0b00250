// "RE Numtr 19" and `gowb-cli tree-test`: the tree files TR/l000.dat, TR/000.dat, their check file
// TR/c000.dat and TR/NumTr.dat (the input's parts 0 .. 3, shaped by the rule of fuzz_files.h over
// the files of a tree of 3 levels). A tree read is written again by "WR +1 18" and must give the
// same bytes; then the held-out evaluation reads the tree named by TR/NumTr.dat with a saved table
// (when TR/000.dat was read: the evaluation costs more than the rest).
#include <cstdint>

#include "fuzz_files.h"
#include "table_files.h"
#include "tables/evaluation.h"
#include "tables/model.h"
#include "tables/table_files.h"

namespace {

using namespace gowb;

const std::vector<std::string> FILES = {"TR/l000.dat", "TR/000.dat", "TR/c000.dat", "TR/NumTr.dat"};
const std::vector<std::string> TABLE = {"TR/data/nraRAZz.dat", "TR/data/DT.dat", "TR/data/check.dat"};

struct Examples {
  std::vector<std::string> tree, table;
};

Examples writeExamples() {
  const fuzz::FuzzFolder folder("tree_files-example");
  folder.write("TR/data/.keep", "");
  TablesState& s = fuzz::freshTables(folder.path());
  fuzz::fillSmallTable(s);
  fuzz::require(saveTable(s).ok, "the example table could not be saved");
  buildDecisionTree(s);
  fuzz::require(writeTreeFiles(s).ok, "the example tree could not be written");
  return {folder.readAll(FILES), folder.readAll(TABLE)};
}

void checkWrittenAgain(const fuzz::FuzzFolder& folder, TablesState& s) {
  s.folder = folder.path() / "again";
  s.NumTr = 0;
  fuzz::require(writeTreeFiles(s).ok, "the tree read could not be written again");
  for (int k = 0; k < 2; ++k) {
    const std::optional<std::string> in = folder.read(FILES[k]), out = folder.read(std::string("again/") + FILES[k]);
    fuzz::require(in && out && in->compare(0, out->size(), *out) == 0, "the tree written again differs from the files read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Examples examples = writeExamples();
  static const fuzz::FuzzFolder folder("tree_files");
  folder.placeParts(fuzz::inputText(data, size), FILES, examples.tree);
  for (int k = 0; k < 3; ++k) folder.write(TABLE[k], examples.table[k]);
  folder.write("again/TR/.keep", "");

  TablesState& s = fuzz::freshTables(folder.path());
  s.NumTr = 0;
  if (!readTreeFiles(s).ok) return 0;
  checkWrittenAgain(folder, s);
  // The held-out check makes a tables state of its own (tens of MB): only for trees that read.
  std::string failure;
  const SampleRowRange range{0, 2, 0, 10, false, {}};
  evaluateSavedTree(folder.path(), -1, range, failure);
  return 0;
}
