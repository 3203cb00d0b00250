/*
 * Saves and loads the workbench's tables, node records, one-byte matrices, saved row and stored
 * trees as little-endian files under ws.folder. Writers encode values into a string, or stream
 * table rows, and pass them to replaceFile. Readers check lengths and announced counts before they
 * decode into the state. The outcome travels back as a WorkbenchView: a default one stands for
 * success, one from failed() carries the reason. The main and the second table share the row count
 * ts.nra, and a stored tree goes through ts.tree into ws.treein before it is tested.
 */
#include "workbench/workbench_files.h"

#include <cstdio>
#include <functional>
#include <system_error>

#include "common/file_io.h"
#include "common/text.h"
#include "tables/table_files.h"

namespace gowb {

namespace fs = std::filesystem;

namespace {

constexpr int MAX_NLEV = 25;  // the most levels a tree build processes

// With an empty folder the result is the bare relative name, which resolves against the working
// folder.
fs::path pathOf(const WorkbenchState& ws, const std::string& name) { return ws.folder / name; }

// Emits the low byte first whatever the host's byte order: 300 becomes 2C 01 00 00. The shifts
// work on the unsigned copy, so −1 gives four FF bytes.
void putInt32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out += static_cast<char>((u >> (8 * b)) & 0xFF);
}
void putInt16(std::string& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>(u >> 8);
}
// Does no bounds check: the caller must have made sure that four bytes exist from `at` on.
std::int32_t getInt32(const std::string& in, std::size_t at) {
  std::uint32_t u = 0;
  // Going through unsigned char matters where char is signed: a byte of 0x80 or more would
  // otherwise extend its sign over the higher bytes.
  for (int b = 0; b < 4; ++b) u |= std::uint32_t(static_cast<unsigned char>(in[at + b])) << (8 * b);
  return static_cast<std::int32_t>(u);
}
// The final cast restores the sign: bytes F0 D8 give 0xD8F0 = 55536, which reads back as −10000.
// Two bytes must exist from `at` on.
std::int16_t getInt16(const std::string& in, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(in[at]) | (static_cast<unsigned char>(in[at + 1]) << 8));
}

// The size of a regular file, or −1 when it is missing or not a regular file.
long long fileSize(const fs::path& p) {
  // The error_code overloads turn a file system error into −1 instead of an exception.
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return -1;
  const auto n = fs::file_size(p, ec);
  return ec ? -1 : static_cast<long long>(n);
}

// The whole file when it holds exactly `bytes` bytes.
std::optional<std::string> readExactly(const fs::path& p, long long bytes) {
  // Must come before the casts below, where a negative count would turn into a huge unsigned size.
  if (bytes < 0) return std::nullopt;
  FileRead in = readFile(p.string(), static_cast<std::size_t>(bytes));
  if (!in || in.bytes.size() != static_cast<std::size_t>(bytes)) return std::nullopt;
  return std::move(in.bytes);
}

// Writes through `body` into a temporary file beside `p`, then renames it over `p`; a failed
// write leaves the earlier file.
bool replaceFile(const fs::path& p, const std::function<void(AtomicFileWriter&)>& body) {
  AtomicFileWriter out;
  if (!out.open(p.string())) return false;
  // `body` returns nothing, so the outcome is taken from commit().
  body(out);
  return out.commit().ok();
}

bool replaceFile(const fs::path& p, const std::string& data) {
  return writeFileAtomic(p.string(), data).ok();
}

WorkbenchView failed(const std::string& what) {
  WorkbenchView v;
  v.ok = false;
  v.status = what;
  return v;
}

WorkbenchView wrote(bool ok, const std::string& name) { return ok ? WorkbenchView{} : failed("cannot write " + name); }

std::string slotSuffix(TableSlot slot) {
  switch (slot) {
    case TableSlot::One: return "";
    case TableSlot::Two: return "2";
    // Leaves the switch for the return below it, so the function returns a value on every path.
    case TableSlot::Three: break;
  }
  return "3";
}
std::string countsName(TableSlot slot) { return "XXX/data/nraRAZz" + slotSuffix(slot) + ".dat"; }
std::string rowsName(TableSlot slot) { return "XXX/data/DT" + slotSuffix(slot) + ".dat"; }

WorkbenchView writeSlot(const WorkbenchState& ws, TableSlot slot, const DataTable& t, int nra, int cols) {
  return writeTableSlot(ws, slot, t, nra, cols) ? WorkbenchView{}
                                                : failed("cannot write " + countsName(slot) + " / " + rowsName(slot));
}

WorkbenchView refusedSlot(TableSlot slot) {
  return failed("cannot read " + countsName(slot) + " / " + rowsName(slot) + ": missing, short or beyond the capacities");
}

const std::string NTOT_NAME = "XXX/Ntot.dat";
const std::string TRR_NAME = "XXX/tRR.dat";
const std::string ROW_NAME = "XXX/DT0raw.dat";

std::string matrixName(bool primed) { return primed ? "XXX/MaMp.dat" : "XXX/MaM.dat"; }

}  // namespace

// ---- Tables --------------------------------------------------------------------------------------

bool writeTableSlot(const WorkbenchState& ws, TableSlot slot, const DataTable& t, int nra, int cols) {
  // The limited count is used for both files, so the announced rows match the rows written: −5 is
  // saved as 0. `cols` is stored as given.
  nra = std::clamp(nra, 0, NRAMAX);
  std::string counts;
  putInt32(counts, nra);
  putInt32(counts, cols);
  if (!replaceFile(pathOf(ws, countsName(slot)), counts)) return false;
  return replaceFile(pathOf(ws, rowsName(slot)), [&](AtomicFileWriter& out) {
    // One buffer serves all rows. A row takes RAZMA bytes in the file however few columns are in
    // use, so row r starts at r · RAZMA.
    std::vector<std::uint8_t> row(RAZMA);
    // Stops at the first write error instead of going through the remaining rows.
    for (int r = 0; r < nra && out.error().empty(); ++r) {
      t.readRowBytes(r, row.data());
      out.append(row.data(), RAZMA);
    }
  });
}

bool readTableSlot(const WorkbenchState& ws, TableSlot slot, DataTable& t, std::int32_t& nra, std::int32_t& cols) {
  const auto counts = readExactly(pathOf(ws, countsName(slot)), 8);
  if (!counts) return false;
  const std::int32_t n = getInt32(*counts, 0), c = getInt32(*counts, 4);
  // The check on n has to precede the size computation below, where a negative n would wrap to a
  // huge unsigned number. No rows are allowed, but at least one column is required.
  if (n < 0 || n > NRAMAX || c < 1 || c > RAZMA) return false;
  FileReader in;
  // A short row file is refused here, before the first row of `t` is overwritten. A longer one is
  // accepted and its extra bytes are ignored.
  if (!in.open(pathOf(ws, rowsName(slot)).string()) || in.size() < std::uint64_t(n) * RAZMA) return false;
  std::vector<std::uint8_t> row(RAZMA);
  for (int r = 0; r < n; ++r) {
    if (!in.read(row.data(), RAZMA)) return false;  // the file shrank meanwhile
    t.writeRowBytes(r, row.data());
  }
  // The counts change after the last row has arrived, so they don't describe a table that was read
  // in part.
  nra = n;
  cols = c;
  return true;
}

WorkbenchView saveTableCopy(const WorkbenchState& ws, const TablesState& ts) {
  return writeSlot(ws, TableSlot::One, ts.table, ts.nra, ts.nCol);
}
WorkbenchView loadTableCopy(WorkbenchState& ws, TablesState& ts) {
  return readTableSlot(ws, TableSlot::One, ts.table, ts.nra, ts.nCol) ? listDataTable(ws, ts) : refusedSlot(TableSlot::One);
}
WorkbenchView saveSecondTable(WorkbenchState& ws, const TablesState& ts) {
  // The second table takes over the main table's column count before it is saved, and its row
  // count is ts.nra as well.
  ws.secondCols = ts.nCol;
  return writeSlot(ws, TableSlot::Two, ws.second, ts.nra, ws.secondCols);
}
WorkbenchView loadSecondTable(WorkbenchState& ws, TablesState& ts) {
  // Sets ts.nra, which is the main table's row count too; the column count goes to ws.secondCols
  // and leaves ts.nCol alone.
  return readTableSlot(ws, TableSlot::Two, ws.second, ts.nra, ws.secondCols) ? WorkbenchView{}
                                                                                : refusedSlot(TableSlot::Two);
}
WorkbenchView saveTableAsSecond(const WorkbenchState& ws, const TablesState& ts) {
  // Puts the main table into the slot that loadSecondTable reads; ws.second in memory stays as it
  // is.
  return writeSlot(ws, TableSlot::Two, ts.table, ts.nra, ts.nCol);
}
WorkbenchView loadTableFromSecond(WorkbenchState& ws, TablesState& ts) {
  return readTableSlot(ws, TableSlot::Two, ts.table, ts.nra, ts.nCol) ? listDataTable(ws, ts) : refusedSlot(TableSlot::Two);
}
WorkbenchView saveTableThree(const WorkbenchState& ws, const TablesState& ts) {
  return writeSlot(ws, TableSlot::Three, ts.table, ts.nra, ts.nCol);
}
WorkbenchView loadTableThree(WorkbenchState& ws, TablesState& ts) {
  return readTableSlot(ws, TableSlot::Three, ts.table, ts.nra, ts.nCol) ? listDataTable(ws, ts)
                                                                        : refusedSlot(TableSlot::Three);
}

// ---- tRR -----------------------------------------------------------------------------------------

WorkbenchView writeRecords(const WorkbenchState& ws) {
  std::string count, records;
  putInt32(count, ws.Ntot());
  // Fields are written one by one, without padding: 4 + 4 + 2 + 4 + 4 = 18 bytes, which must stay
  // equal to TRR_RECORD_BYTES. The links are left out because reading rebuilds them.
  for (const TreeRecord& r : ws.tRR) {
    putInt32(records, r.ikTR);
    putInt32(records, r.nomTR);
    putInt16(records, r.iLev);
    putInt32(records, r.velTR);
    putInt32(records, r.Nrat);
  }
  // The records first, so that a failure leaves no count that announces records not written.
  if (!replaceFile(pathOf(ws, TRR_NAME), records)) return failed("cannot write " + TRR_NAME);
  return wrote(replaceFile(pathOf(ws, NTOT_NAME), count), NTOT_NAME);
}

WorkbenchView readRecords(WorkbenchState& ws) {
  const auto count = readExactly(pathOf(ws, NTOT_NAME), 4);
  if (!count) return failed("cannot read " + NTOT_NAME);
  const std::int32_t n = getInt32(*count, 0);
  if (n < 0 || n > TRR_CAPACITY)
    return failed(NTOT_NAME + " announces " + std::to_string(n) + " records (0 .. " + std::to_string(TRR_CAPACITY) + ")");
  // With n limited to TRR_CAPACITY this is at most 65536 · 18 = 1179648 bytes.
  const long long bytes = static_cast<long long>(n) * TRR_RECORD_BYTES;
  const fs::path p = pathOf(ws, TRR_NAME);
  // Surplus bytes after the announced records are tolerated, hence the prefix read below: a count
  // of 3 needs 54 bytes, and a file of 72 passes.
  if (fileSize(p) < bytes) return failed(TRR_NAME + " holds fewer than " + std::to_string(n) + " records");
  const FileRead in = readFilePrefix(p.string(), static_cast<std::size_t>(bytes));
  if (!in || in.bytes.size() != static_cast<std::size_t>(bytes)) return failed("cannot read " + TRR_NAME);
  const std::string& data = in.bytes;
  // Decoding goes into a separate list, so ws.tRR is replaced in one step once the whole input is
  // accepted.
  std::vector<TreeRecord> records(n);
  for (int i = 0; i < n; ++i) {
    // Record 2 starts at byte 36. The offsets below must follow the field order of writeRecords;
    // velTR sits at 10 because iLev takes two bytes.
    const std::size_t at = std::size_t(i) * TRR_RECORD_BYTES;
    records[i].ikTR = getInt32(data, at);
    records[i].nomTR = getInt32(data, at + 4);
    records[i].iLev = getInt16(data, at + 8);
    records[i].velTR = getInt32(data, at + 10);
    records[i].Nrat = getInt32(data, at + 14);
  }
  ws.tRR = std::move(records);
  // The decoded records still have −1 in parent, child0 and child1, so the links must be rebuilt
  // before anything follows them.
  rebuildLinks(ws);
  return recordCounts(ws);
}

// ---- Matrices ------------------------------------------------------------------------------------

WorkbenchView writeMatrix(const WorkbenchState& ws, const TablesState& ts, bool primed) {
  // Two int32 and one entry byte make the 9 bytes that readMatrix insists on.
  std::string data;
  putInt32(data, ws.NM);
  putInt32(data, ts.nCol);
  data += static_cast<char>(primed ? ws.MaMp : ws.MaM);
  return wrote(replaceFile(pathOf(ws, matrixName(primed)), data), matrixName(primed));
}

WorkbenchView readMatrix(WorkbenchState& ws, TablesState& ts, bool primed) {
  const auto data = readExactly(pathOf(ws, matrixName(primed)), 9);
  if (!data) return failed("cannot read " + matrixName(primed));
  const std::int32_t nm = getInt32(*data, 0), razz = getInt32(*data, 4);
  if (nm < 0 || nm > RAZMA || razz < 1 || razz > RAZMA)
    return failed(matrixName(primed) + " announces more than the capacities");
  ws.NM = nm;
  // ts.nCol is also the sample table's column count, so reading a matrix changes how many columns
  // that table has.
  ts.nCol = razz;
  (primed ? ws.MaMp : ws.MaM) = static_cast<std::uint8_t>((*data)[8]);
  return {};
}

// Yields at most one entry: 5 with NM = 17 and razz = 17 gives " 5" and a line feed. With razz = 1
// the row is an empty line, and with NM = 1 the text is empty.
std::string matrixText(std::uint8_t entry, int NM, int razz) {
  // Rows 1 .. NM − 1 and columns 1 .. RAZz − 1 of a matrix that holds entry [1][1] only.
  std::string text;
  for (int i = 1; i < std::min(NM, 2); ++i) {
    for (int j = 1; j < std::min(razz, 2); ++j) {
      char cell[16];
      // "%2d" is a minimum width: an entry of 255 takes three characters and still fits the
      // buffer.
      std::snprintf(cell, sizeof cell, "%2d", int(entry));
      text += cell;
    }
    text += '\n';
  }
  return text;
}

WorkbenchView writeMatrixText(const WorkbenchState& ws, const TablesState& ts, bool primed) {
  const std::string name = primed ? "XXX/MaMtp.txt" : "XXX/MaMt.txt";
  return wrote(replaceFile(pathOf(ws, name), matrixText(primed ? ws.MaMp : ws.MaM, ws.NM, ts.nCol)), name);
}

// ---- Saved row -----------------------------------------------------------------------------------

WorkbenchView writeSavedRow(const WorkbenchState& ws) {
  // The count-and-character constructor keeps a zero byte as a string of length 1, which
  // readSavedRow requires.
  return wrote(replaceFile(pathOf(ws, ROW_NAME), std::string(1, static_cast<char>(ws.savedRow))), ROW_NAME);
}

WorkbenchView readSavedRow(WorkbenchState& ws) {
  const auto data = readExactly(pathOf(ws, ROW_NAME), 1);
  if (!data) return failed("cannot read " + ROW_NAME);
  ws.savedRow = static_cast<std::uint8_t>((*data)[0]);
  return {};
}

// ---- TRR/ trees ----------------------------------------------------------------------------------

WorkbenchView readStoredTree(const WorkbenchState& ws, TablesState& ts, int number) {
  const std::string levelsName = "TRR/l" + pad3(number) + ".dat", codesName = "TRR/" + pad3(number) + ".dat";
  const auto levels = readExactly(pathOf(ws, levelsName), 4);
  if (!levels) return failed("cannot read " + levelsName);
  const std::int32_t nlev = getInt32(*levels, 0);
  if (nlev < 0 || nlev > MAX_NLEV) return failed(levelsName + " holds " + std::to_string(nlev) + " levels");
  // Both files are read and checked before ts changes, so a refused pair leaves the current tree
  // whole.
  const auto codes = readExactly(pathOf(ws, codesName), TREE_FILE_BYTES);
  if (!codes) return failed("cannot read " + codesName + " (" + std::to_string(TREE_FILE_BYTES) + " bytes)");
  ts.tree.levels = nlev;
  // The level count is kept in two places, which have to be set together.
  ts.NLEV = nlev;
  // Code i occupies bytes 2i and 2i + 1; the reserved block follows directly at 2 · NBRANC.
  for (int i = 0; i < NBRANC; ++i) ts.tree.nodeCode[i] = getInt16(*codes, 2 * std::size_t(i));
  for (int i = 0; i < TREE_RESERVED_BYTES; ++i)
    ts.tree.reserved[i] = static_cast<std::uint8_t>((*codes)[2 * std::size_t(NBRANC) + i]);
  return {};
}

WorkbenchView testStoredTrees(WorkbenchState& ws, TablesState& ts) {
  const std::string name = "TRR/NumTr.dat";
  const auto count = readExactly(pathOf(ws, name), 4);
  if (!count) return failed("cannot read " + name);
  const std::int32_t n = getInt32(*count, 0);
  WorkbenchView v;
  v.numTr = std::to_string(n);
  for (int t = 0; t < n; ++t) {
    // Tested again on each pass, since appended answers use up the table's columns.
    if (ts.nCol >= RAZMA) {
      mergeView(v, failed("the table is full after " + std::to_string(t) + " trees"));
      break;
    }
    const WorkbenchView read = readStoredTree(ws, ts, t);
    if (!read.ok) {
      mergeView(v, read);
      // Leaves the loop rather than the function, so the columns appended so far are still listed
      // below.
      break;
    }
    // The order is fixed: this turns ts.tree into the tree under test, testTreein runs it over the
    // rows, and the append then picks up ws.treeAnswers. The last tree read stays in ts.tree
    // afterwards.
    treeinFromDecisionTree(ws, ts);
    mergeView(v, testTreein(ws, ts));
    mergeView(v, appendColumn(ts, [&](int r) { return ws.treeAnswers[r]; }));
  }
  mergeView(v, listDataTable(ws, ts));
  return v;
}

WorkbenchView showStoredTree(WorkbenchState& ws, TablesState& ts) {
  WorkbenchView v = readStoredTree(ws, ts, ws.treeNumber);
  // Runs after a refused read too; ts.tree then still holds the earlier tree.
  mergeView(v, drawDecisionTree(ws, ts));
  return v;
}

}  // namespace gowb
