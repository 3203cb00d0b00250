// The files of the hidden tree workbench (the input's parts 0 .. 13 are FILES in order, each
// shaped by the rule of fuzz_files.h over the file the workbench's own writer makes, the TRR/
// trees over the tables' tree files). Each reader runs as its command does, followed by the
// commands that use what it read; records, table slots and matrices read are written again and
// must give the same bytes.
#include <cstdint>
#include <memory>

#include "fuzz_files.h"
#include "table_files.h"
#include "tables/model.h"
#include "tables/table_files.h"
#include "workbench/workbench_files.h"

namespace {

using namespace gowb;

const std::vector<std::string> FILES = {
    "XXX/Ntot.dat",     "XXX/tRR.dat",          "XXX/data/nraRAZz.dat", "XXX/data/DT.dat", "XXX/data/nraRAZz2.dat",
    "XXX/data/DT2.dat", "XXX/data/nraRAZz3.dat", "XXX/data/DT3.dat",     "XXX/DT0raw.dat",  "XXX/MaM.dat",
    "XXX/MaMp.dat",     "TRR/l000.dat",         "TRR/000.dat",          "TRR/NumTr.dat"};

std::vector<std::string> writeExamples() {
  const fuzz::FuzzFolder folder("workbench_files-example");
  folder.write("XXX/data/.keep", "");
  folder.write("TR/.keep", "");
  TablesState& ts = fuzz::freshTables(folder.path());
  fuzz::fillSmallTable(ts);
  auto ws = std::make_unique<WorkbenchState>();
  ws->folder = folder.path();
  loadWorkbenchTree(*ws, ts, WorkbenchTree::Four);
  treeinToRecords(*ws, ts);
  ws->MaM = 1;
  ws->savedRow = 1;
  bool ok = writeRecords(*ws).ok && saveTableCopy(*ws, ts).ok && saveTableAsSecond(*ws, ts).ok &&
            saveTableThree(*ws, ts).ok && writeSavedRow(*ws).ok && writeMatrix(*ws, ts, false).ok &&
            writeMatrix(*ws, ts, true).ok;
  buildDecisionTree(ts);
  ok = ok && writeTreeFiles(ts).ok;
  fuzz::require(ok, "the example workbench files could not be written");
  std::vector<std::string> names = FILES;  // the TRR/ trees: the tables' tree files
  for (std::string& name : names)
    if (name.rfind("TRR/", 0) == 0) name.replace(0, 3, "TR");
  return folder.readAll(names);
}

// A reader whose result is written again by its writer into again/ must give the bytes it read
// (the readers take the first bytes of a longer file).
void checkSame(const fuzz::FuzzFolder& folder, const char* name, const char* what) {
  const std::optional<std::string> in = folder.read(name), out = folder.read(std::string("again/") + name);
  fuzz::require(in && out && in->compare(0, out->size(), *out) == 0, what);
}

void records(const fuzz::FuzzFolder& folder, WorkbenchState& ws, TablesState& ts) {
  if (!readRecords(ws).ok) return;
  const std::filesystem::path own = ws.folder;
  ws.folder = folder.path() / "again";
  fuzz::require(writeRecords(ws).ok, "the records read could not be written again");
  ws.folder = own;
  checkSame(folder, "XXX/tRR.dat", "the records written again differ");
  for (int k = 0; k < ws.Ntot() && k < 8; ++k) {
    ws.recordIndex = k;
    recordPathRows(ws, ts);
  }
  drawFromRecords(ws);
  for (int r = 0; r < ts.nra; ++r) classifyWithRecords(ws, ts.table, r, ts.nCol);
  checkSavedRow(ws, ts);
}

void tables(const fuzz::FuzzFolder& folder, WorkbenchState& ws, TablesState& ts) {
  if (loadTableCopy(ws, ts).ok) {
    ws.folder = folder.path() / "again";
    fuzz::require(saveTableCopy(ws, ts).ok, "the table slot read could not be written again");
    ws.folder = folder.path();
    checkSame(folder, "XXX/data/nraRAZz.dat", "the table slot written again differs");
    checkSame(folder, "XXX/data/DT.dat", "the table slot written again differs");
  }
  loadSecondTable(ws, ts);
  compareWithSavedSecond(ws, ts);
  loadTableThree(ws, ts);
  listSecondTable(ws, ts);
  for (bool primed : {false, true}) {
    if (!readMatrix(ws, ts, primed).ok) continue;
    ws.folder = folder.path() / "again";
    fuzz::require(writeMatrix(ws, ts, primed).ok, "the matrix read could not be written again");
    ws.folder = folder.path();
    checkSame(folder, primed ? "XXX/MaMp.dat" : "XXX/MaM.dat", "the matrix written again differs");
    checkMatrixConversion(ws, ts);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> examples = writeExamples();
  static const fuzz::FuzzFolder folder("workbench_files");
  folder.placeParts(fuzz::inputText(data, size), FILES, examples);
  folder.write("again/XXX/data/.keep", "");

  TablesState& ts = fuzz::freshTables(folder.path());
  fuzz::fillSmallTable(ts);
  auto ws = std::make_unique<WorkbenchState>();
  ws->folder = folder.path();
  records(folder, *ws, ts);
  readSavedRow(*ws);
  tables(folder, *ws, ts);
  ws->treeNumber = 0;
  showStoredTree(*ws, ts);
  testStoredTrees(*ws, ts);
  return 0;
}
