// File layouts (all little-endian, no headers; integers 32-bit signed, codes 16-bit signed, reals
// IEEE doubles):
//
// RESUL/DT.dat, the model, MODEL_FILE_BYTES = 5 142 408 bytes with RAZMA = 800:
//   0                      4            rows1
//   4                      4            rows0
//   8                      8·RAZMA      zeroShare0[c]
//   8 + 8·RAZMA            8·RAZMA      zeroShare1[c]
//   8 + 16·RAZMA           8·RAZMA      zeroShareAll[c]
//   8 + 24·RAZMA           4·RAZMA      colPercent[c]
//   8 + 28·RAZMA           4·RAZMA²     agree1[a][b] at (a·RAZMA + b)·4
//   8 + 28·RAZMA + 4·RAZMA² 4·RAZMA²    agree0
//   The reader refuses a shorter file and one whose rows1 or rows0 is negative or above NRAMAX.
//
// TR/data/nraRAZz.dat: nra (4), nCol (4). Refused when nra is outside 0 .. NRAMAX or nCol outside
//   1 .. RAZMA.
// TR/data/DT.dat: rows 0 .. nra − 1, RAZMA bytes each (class byte, bits, then the bytes beyond nCol
//   as the row holds them). Refused when shorter than nra · RAZMA bytes.
//
// TR/l + three-digit NumTr + .dat: NLEV (4 bytes).
// TR/ + three-digit NumTr + .dat: nodeCode[0 .. NBRANC − 1] (2 bytes each, NBRANC = 16 383), then the
//   reserved block of TREE_RESERVED_BYTES = 2 bytes, kept as read: TREE_FILE_BYTES = 32 768 bytes.
// TR/NumTr.dat: NumTr after the last tree written (4 bytes).
#include "tables/table_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/file_io.h"
#include "common/folder_path.h"
#include "common/text.h"
#include "tables/table_io.h"

namespace gowb {

namespace {

const char* const MODEL_FILE = "RESUL/DT.dat";
const char* const TABLE_SIZE_FILE = "TR/data/nraRAZz.dat";
const char* const TABLE_ROWS_FILE = "TR/data/DT.dat";
const char* const TREE_NUMBER_FILE = "TR/NumTr.dat";

TablesView failure(const std::string& message) {
  TablesView v;
  v.ok = false;
  v.status = message;
  return v;
}

TablesView cannotWrite(const std::string& name) { return failure(name + " could not be written"); }

std::filesystem::path at(const TablesState& s, const std::string& name) { return under(s.folder, name); }

}  // namespace

std::string treeLevelsName(int numTr) { return "TR/l" + pad3(numTr) + ".dat"; }
std::string treeCodesName(int numTr) { return "TR/" + pad3(numTr) + ".dat"; }

TablesView writeModelFile(const TablesState& s) {
  const ModelState& m = s.model;
  std::string out;
  out.reserve(std::size_t(MODEL_FILE_BYTES));
  tableio::putInt32(out, m.rows1);
  tableio::putInt32(out, m.rows0);
  for (const std::vector<double>* shares : {&m.zeroShare0, &m.zeroShare1, &m.zeroShareAll})
    for (int c = 0; c < RAZMA; ++c) tableio::putDouble(out, (*shares)[c]);
  for (int c = 0; c < RAZMA; ++c) tableio::putInt32(out, s.stats.colPercent[c]);
  for (std::int32_t a : m.agree1) tableio::putInt32(out, a);
  for (std::int32_t a : m.agree0) tableio::putInt32(out, a);
  if (!tableio::writeWhole(at(s, MODEL_FILE), out)) return cannotWrite(MODEL_FILE);
  return {};
}

TablesView readModelFile(TablesState& s) {
  const std::optional<std::string> data = tableio::readWhole(at(s, MODEL_FILE));
  if (!data || static_cast<long long>(data->size()) < MODEL_FILE_BYTES)
    return failure(std::string(MODEL_FILE) + " is missing or short; the model is unchanged");
  const char* p = data->data();
  const std::int32_t rows1 = tableio::getInt32(p), rows0 = tableio::getInt32(p + 4);
  if (rows1 < 0 || rows0 < 0 || rows1 > NRAMAX || rows0 > NRAMAX)
    return failure(std::string(MODEL_FILE) + " announces more rows than NRAMAX; the model is unchanged");
  ModelState& m = s.model;
  m.rows1 = rows1;
  m.rows0 = rows0;
  p += 8;
  for (std::vector<double>* shares : {&m.zeroShare0, &m.zeroShare1, &m.zeroShareAll})
    for (int c = 0; c < RAZMA; ++c, p += 8) (*shares)[c] = tableio::getDouble(p);
  for (int c = 0; c < RAZMA; ++c, p += 4) s.stats.colPercent[c] = tableio::getInt32(p);
  for (std::int32_t& a : m.agree1) a = tableio::getInt32(p), p += 4;
  for (std::int32_t& a : m.agree0) a = tableio::getInt32(p), p += 4;
  return {};
}

TablesView saveTable(const TablesState& s) {
  TablesView v;
  const int nra = std::clamp(s.nra, 0, NRAMAX);
  std::string sizes;
  tableio::putInt32(sizes, nra);
  tableio::putInt32(sizes, s.nCol);
  if (!tableio::writeWhole(at(s, TABLE_SIZE_FILE), sizes)) return cannotWrite(TABLE_SIZE_FILE);
  int r = 0;
  const bool ok = tableio::writeStream(at(s, TABLE_ROWS_FILE), [&](std::string& chunk) {
    const int end = std::min(nra, r + 4096);
    chunk.resize(std::size_t(end - r) * RAZMA);
    for (int k = 0; r < end; ++r, ++k)
      s.table.readRowBytes(r, reinterpret_cast<std::uint8_t*>(chunk.data()) + std::size_t(k) * RAZMA);
    return r < nra;
  });
  if (!ok) return cannotWrite(TABLE_ROWS_FILE);
  return v;
}

namespace {

// Reads the saved table from the two files, naming them in its messages by `sizeName`, `rowsName`.
TablesView loadTableFiles(TablesState& s, const std::filesystem::path& sizePath, const std::string& sizeName,
                          const std::filesystem::path& rowsPath, const std::string& rowsName) {
  FileReader sizes;
  char bytes[8];
  if (!sizes.open(sizePath.string()) || !sizes.read(bytes, 8))
    return failure(sizeName + " is missing or short; the table is unchanged");
  const std::int32_t rows = tableio::getInt32(bytes), nCol = tableio::getInt32(bytes + 4);
  if (rows < 0 || rows > NRAMAX || nCol < 1 || nCol > RAZMA)
    return failure(sizeName + " announces " + std::to_string(rows) + " rows of " + std::to_string(nCol) +
                   " columns, beyond NRAMAX or RAZMA; the table is unchanged");
  FileReader in;
  if (!in.open(rowsPath.string()) || in.size() < std::uint64_t(rows) * RAZMA)
    return failure(rowsName + " is missing or short; the table is unchanged");
  std::vector<std::uint8_t> chunk(std::size_t(4096) * RAZMA);
  // The table is replaced: the listing of the earlier one goes.
  s.listedRows = 0;
  s.table.ensureRows(rows);
  TablesView v;
  for (int r = 0; r < rows;) {
    const int count = std::min(4096, rows - r);
    if (!in.read(chunk.data(), std::size_t(count) * RAZMA)) {
      v = failure(rowsName + " could not be read past row " + std::to_string(r));
      break;
    }
    for (int k = 0; k < count; ++k, ++r) s.table.writeRowBytes(r, chunk.data() + std::size_t(k) * RAZMA);
  }
  s.nra = rows;
  s.nCol = nCol;
  v.listedRows = 0;
  v.bits = std::to_string(s.nCol - 1);
  v.rows = std::to_string(s.nra);
  return v;
}

}  // namespace

TablesView loadTable(TablesState& s) {
  return loadTableFiles(s, at(s, TABLE_SIZE_FILE), TABLE_SIZE_FILE, at(s, TABLE_ROWS_FILE), TABLE_ROWS_FILE);
}

TablesView loadTableFrom(TablesState& s, const std::filesystem::path& dataFolder) {
  const std::filesystem::path sizePath = dataFolder / "nraRAZz.dat", rowsPath = dataFolder / "DT.dat";
  return loadTableFiles(s, sizePath, sizePath.string(), rowsPath, rowsPath.string());
}

TablesView writeTreeFiles(TablesState& s) {
  std::string levels;
  tableio::putInt32(levels, s.tree.NLEV);
  if (!tableio::writeWhole(at(s, treeLevelsName(s.NumTr)), levels)) return cannotWrite(treeLevelsName(s.NumTr));
  std::string codes;
  codes.reserve(std::size_t(TREE_FILE_BYTES));
  for (std::int16_t c : s.tree.nodeCode) tableio::putInt16(codes, c);
  codes.append(reinterpret_cast<const char*>(s.tree.reserved.data()), s.tree.reserved.size());
  if (!tableio::writeWhole(at(s, treeCodesName(s.NumTr)), codes)) return cannotWrite(treeCodesName(s.NumTr));
  s.NumTr += 1;
  TablesView v;
  v.treeNumber = std::to_string(s.NumTr);
  std::string number;
  tableio::putInt32(number, s.NumTr);
  if (!tableio::writeWhole(at(s, TREE_NUMBER_FILE), number)) mergeView(v, cannotWrite(TREE_NUMBER_FILE));
  return v;
}

TablesView readTreeFiles(TablesState& s) {
  const std::string levelsName = treeLevelsName(s.NumTr), codesName = treeCodesName(s.NumTr);
  const std::optional<std::int32_t> levels = tableio::readCount(at(s, levelsName));
  if (!levels) return failure(levelsName + " is missing or short; the tree is unchanged");
  const std::optional<std::string> codes = tableio::readWhole(at(s, codesName));
  if (!codes || static_cast<long long>(codes->size()) < TREE_FILE_BYTES)
    return failure(codesName + " is missing or short; the tree is unchanged");
  s.tree.NLEV = *levels;
  const char* p = codes->data();
  for (int n = 0; n < NBRANC; ++n, p += 2) s.tree.nodeCode[n] = tableio::getInt16(p);
  std::memcpy(s.tree.reserved.data(), p, TREE_RESERVED_BYTES);
  return {};
}

}  // namespace gowb
