// "Re DT": the saved table TR/data/nraRAZz.dat + TR/data/DT.dat with its check file
// TR/data/check.dat (the input's parts 0, 1, 2, shaped by the rule of fuzz_files.h over a saved
// table of 6 rows). A table read is saved again by "Wr DT" and must read back the same; then the
// listing, the model and a tree of 3 levels run on it as the window's next commands would.
#include <cstdint>

#include "fuzz_files.h"
#include "table_files.h"
#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"

namespace {

using namespace gowb;

const std::vector<std::string> FILES = {"TR/data/nraRAZz.dat", "TR/data/DT.dat", "TR/data/check.dat"};

std::vector<std::string> writeExamples() {
  const fuzz::FuzzFolder folder("table_pair-example");
  folder.write("TR/data/.keep", "");
  TablesState& s = fuzz::freshTables(folder.path());
  fuzz::fillSmallTable(s);
  fuzz::require(saveTable(s).ok, "the example table could not be saved");
  return folder.readAll(FILES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> examples = writeExamples();
  static const fuzz::FuzzFolder folder("table_pair");
  folder.placeParts(fuzz::inputText(data, size), FILES, examples);
  folder.write("again/TR/data/.keep", "");

  TablesState& s = fuzz::freshTables(folder.path());
  if (!loadTable(s).ok) return 0;
  fuzz::require(s.nra >= 0 && s.nra <= NRAMAX && s.nCol >= 1 && s.nCol <= RAZMA, "a table beyond the capacities");
  const DataTable read = s.table;
  const int nra = s.nra, nCol = s.nCol;
  s.folder = folder.path() / "again";
  fuzz::require(saveTable(s).ok, "Wr DT could not save the table read");
  s.table.release();
  fuzz::require(loadTable(s).ok, "the table saved again could not be read");
  fuzz::require(s.nra == nra && s.nCol == nCol && s.table == read, "the table saved again reads back otherwise");

  listTable(s);
  computeModel(s);
  buildDecisionTree(s);
  return 0;
}
