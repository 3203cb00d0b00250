/*
 * Runs the workbench commands on the shared WorkbenchState and TablesState and reports results as
 * a WorkbenchView, without touching a control. Many commands that change the table end by listing
 * it, which also recomputes its statistics, and composite commands join the views of their steps
 * with mergeView. Trees come as heap arrays such as treein, with children at 2i + 1 and 2i + 2,
 * and as the record list tRR, looked up by node number. Paths become signed column numbers that
 * are tested against the rows. Some commands read what earlier ones left in the state, such as
 * statistics, answers and record links.
 */
#include "workbench/workbench.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "tables/model.h"
#include "tables/random_tables.h"
#include "workbench/workbench_files.h"

namespace gowb {

namespace {

// Rows and columns in use, kept within the capacities whatever was stored.
int rowsOf(const TablesState& ts) { return std::clamp(ts.nra, 0, NRAMAX); }
// At least one column is assumed, because column 0 holds the answer that the commands compare with
// and print separately.
int colsOf(const TablesState& ts) { return std::clamp(ts.nCol, 1, RAZMA); }

// A cell of any column; columns past the storage read 0.
std::uint8_t cellAt(const DataTable& t, int r, int c) { return c >= 0 && c < RAZMA ? t.cell(r, c) : 0; }

// Marks a command that did not run. The callers here return it before they change any state, so a
// refusal leaves tables and trees as they were.
WorkbenchView refused(const std::string& why) {
  WorkbenchView v;
  v.ok = false;
  v.status = why;
  return v;
}

bool columnInUse(const TablesState& ts, int c) { return c >= 0 && c < colsOf(ts); }

WorkbenchView refuseColumns(const WorkbenchState& ws, const TablesState& ts) {
  return refused("i0 = " + std::to_string(ws.i0) + ", i1 = " + std::to_string(ws.i1) +
                 " must be columns 0 .. " + std::to_string(colsOf(ts) - 1));
}

// Last step of a command that changed the table: it adds the listing to the view and refreshes
// ws.tableStats, which percentLine reads later without recomputing.
WorkbenchView listed(WorkbenchState& ws, TablesState& ts, WorkbenchView v) {
  mergeView(v, listDataTable(ws, ts));
  return v;
}

// Needs nra > 0 because it divides by it; both callers check that first. With 3 ones in 8 rows the
// exact value is 37.5, lround makes it 38, and the distance from 50 is 12.
void computeStatistics(ListingStatistics& st, const DataTable& t, int nra, int cols) {
  for (int c = 0; c < cols; ++c) {
    int ones = 0;
    for (int r = 0; r < nra; ++r) ones += t.cell(r, c) != 0;
    st.ones[c] = ones;
    st.percentExact[c] = ones * 100.0 / nra;
    st.percent[c] = static_cast<std::int32_t>(std::lround(st.percentExact[c]));
    st.distance[c] = std::abs(50 - st.percent[c]);
  }
}

// First record of each node number, for the classifier's walk.
std::unordered_map<std::int32_t, int> firstRecordByNumber(const WorkbenchState& ws) {
  std::unordered_map<std::int32_t, int> first;
  first.reserve(ws.tRR.size() * 2);
  // emplace does not overwrite, so when a node number occurs twice the record with the lower index
  // wins.
  for (int i = 0; i < ws.Ntot(); ++i) first.emplace(ws.tRR[i].nomTR, i);
  return first;
}

// The tRR walk over a row given by its cells: from node 1, cell 1 to 2n + 1, cell 0 to 2n.
// At most 32 steps, so node numbers stay within int32.
template <class Cell>
std::optional<int> walkRecords(const WorkbenchState& ws, const std::unordered_map<std::int32_t, int>& first,
                               Cell cell) {
  std::int64_t n = 1;
  // n is 64 bits wide, so the doubling cannot overflow before the range test. It starts at 1 and
  // at least doubles in each step, so the walk ends even if the records never reach a leaf.
  for (int step = 0; step <= PUTI_CAPACITY && n <= INT32_MAX; ++step) {
    const auto it = first.find(static_cast<std::int32_t>(n));
    if (it == first.end()) return std::nullopt;
    const std::int32_t v = ws.tRR[it->second].velTR;
    if (v == LEAF_CLASS1) return 1;
    if (v == LEAF_CLASS0) return 0;
    // Column 0 is accepted here, unlike in classifyWithHeapTree. Any other value that is neither a
    // leaf nor a stored column ends the walk without an answer.
    if (v < 0 || v >= RAZMA) return std::nullopt;
    n = 2 * n + (cell(v) ? 1 : 0);
  }
  return std::nullopt;
}

// Picture node k's treein node when picture node 0 shows `root` (children 2m + 1, 2m + 2);
// −1 past the int range.
std::array<std::int64_t, PICTURE_NODES> pictureNumbers(std::int64_t root) {
  std::array<std::int64_t, PICTURE_NODES> m{};
  m[0] = root;
  for (int k = 1; k < PICTURE_NODES; ++k) {
    // The parent has a lower index, so its number is ready. Root 0 gives m[k] = k; root 1 gives 3
    // and 4 for picture nodes 1 and 2, then 7 for node 3. A -1 passes on to everything below it.
    const std::int64_t parent = m[(k - 1) / 2];
    m[k] = parent < 0 ? -1 : 2 * parent + (k % 2 == 1 ? 1 : 2);
    if (m[k] > INT32_MAX) m[k] = -1;
  }
  return m;
}

PictureView pictureOf(const std::array<std::int16_t, PICTURE_NODES>& values) {
  PictureView p;
  for (int k = 0; k < PICTURE_NODES; ++k) {
    p.text[k] = nodeText(values[k], pictureNodeIsEdit(k));
    p.visible[k] = nodeVisible(values[k]);
  }
  return p;
}

// treein drawn from `root`: picture nodes show treein nodes below it; all 31 count labels from A.
WorkbenchView drawTreeinFrom(WorkbenchState& ws, std::int64_t root) {
  const auto m = pictureNumbers(root);
  std::array<std::int16_t, PICTURE_NODES> values{};
  // Picture nodes that fall outside treein get NO_NODE and are hidden. With root 63 the children
  // would be 127 and 128, past the last index 126, so only picture node 0 can show anything.
  for (int k = 0; k < PICTURE_NODES; ++k) values[k] = m[k] >= 0 && m[k] < PICTURE_NODES ? ws.treein[m[k]] : NO_NODE;
  WorkbenchView v;
  v.picture = pictureOf(values);
  for (int k = 0; k < COUNT_LABELS; ++k)
    v.picture->counts[k] = std::to_string(m[k] >= 0 && m[k] < PICTURE_NODES ? ws.A[m[k]] : 0);
  return v;
}

using TreeTable = std::array<std::int16_t, PICTURE_NODES>;

TreeTable treeOf(std::initializer_list<std::int16_t> first) {
  // The table starts zeroed, so positions after the given values count as unused. The list must
  // not be longer than PICTURE_NODES.
  TreeTable t{};
  int i = 0;
  for (std::int16_t v : first) t[i++] = v;
  return t;
}

// Leaf for position p among alternating leaves: −10000 at odd, 10000 at even positions.
std::int16_t alternatingLeaf(int p) { return p % 2 == 1 ? LEAF_CLASS0 : LEAF_CLASS1; }

}  // namespace

// Adds the results of a later step l to v: a field set in l replaces the one in v, an unset one
// leaves it. Log lines are appended in order. A new field of WorkbenchView needs its own line
// here, or composite commands will lose it.
void mergeView(WorkbenchView& v, const WorkbenchView& l) {
  auto put = [](auto& to, const auto& from) {
    if (from) to = from;
  };
  put(v.listing, l.listing);
  put(v.listedRows, l.listedRows);
  put(v.percentLine, l.percentLine);
  put(v.comparison, l.comparison);
  put(v.checkResult, l.checkResult);
  put(v.innerNodes, l.innerNodes);
  put(v.deepestLevel, l.deepestLevel);
  put(v.sameChildren, l.sameChildren);
  put(v.pathLength, l.pathLength);
  for (int i = 0; i < 5; ++i) put(v.pathLiterals[i], l.pathLiterals[i]);
  put(v.pathRows, l.pathRows);
  put(v.recordFields, l.recordFields);
  put(v.heapPathCounts, l.heapPathCounts);
  put(v.d0, l.d0);
  put(v.d1, l.d1);
  put(v.numTr, l.numTr);
  put(v.columnSum, l.columnSum);
  put(v.bits, l.bits);
  put(v.rows, l.rows);
  put(v.startNode, l.startNode);
  put(v.pictureSource, l.pictureSource);
  put(v.picture, l.picture);
  v.log.insert(v.log.end(), l.log.begin(), l.log.end());
  put(v.warning, l.warning);
  // Statuses are joined instead of replaced, so "a" followed by "b" reads "a; b" and the message
  // of an early step survives. One failed step makes the whole view not ok.
  if (l.status) v.status = v.status ? *v.status + "; " + *l.status : *l.status;
  v.ok = v.ok && l.ok;
}

// ---- Column operations --------------------------------------------------------------------------

namespace {

// column target := op(column target, column other) for rows in use.
template <class Op>
WorkbenchView changeColumn(WorkbenchState& ws, TablesState& ts, int target, int other, Op op) {
  // Both columns are checked before the first write, so a refusal leaves no half-changed column.
  // target and other may be the same, since each row's cells are read before the result is stored.
  if (!columnInUse(ts, target) || !columnInUse(ts, other)) return refuseColumns(ws, ts);
  const int n = rowsOf(ts);
  for (int r = 0; r < n; ++r) ts.table.setCell(r, target, op(ts.table.cell(r, target) != 0, ts.table.cell(r, other) != 0));
  return listed(ws, ts, {});
}

}  // namespace

// With i0 equal to i1 the column is combined with itself and becomes 0 in the rows in use.
WorkbenchView xorI1IntoI0(WorkbenchState& ws, TablesState& ts) {
  return changeColumn(ws, ts, ws.i0, ws.i1, [](bool a, bool b) { return a != b; });
}
WorkbenchView xorI0IntoI1(WorkbenchState& ws, TablesState& ts) {
  return changeColumn(ws, ts, ws.i1, ws.i0, [](bool a, bool b) { return a != b; });
}
WorkbenchView negateI0(WorkbenchState& ws, TablesState& ts) {
  return changeColumn(ws, ts, ws.i0, ws.i0, [](bool a, bool) { return !a; });
}
WorkbenchView negateI1(WorkbenchState& ws, TablesState& ts) {
  return changeColumn(ws, ts, ws.i1, ws.i1, [](bool a, bool) { return !a; });
}

WorkbenchView appendAndColumn(WorkbenchState& ws, TablesState& ts) {
  if (!columnInUse(ts, ws.i0) || !columnInUse(ts, ws.i1)) return refuseColumns(ws, ts);
  const int a = ws.i0, b = ws.i1;
  WorkbenchView v = appendColumn(ts, [&](int r) { return ts.table.cell(r, a) && ts.table.cell(r, b); });
  // A failed append comes back with its own status and without a listing, since the table has
  // nothing new to show.
  return v.ok ? listed(ws, ts, v) : v;
}

WorkbenchView appendNotAndColumn(WorkbenchState& ws, TablesState& ts) {
  if (!columnInUse(ts, ws.i0) || !columnInUse(ts, ws.i1)) return refuseColumns(ws, ts);
  const int a = ws.i0, b = ws.i1;
  WorkbenchView v = appendColumn(ts, [&](int r) { return !ts.table.cell(r, a) && ts.table.cell(r, b); });
  return v.ok ? listed(ws, ts, v) : v;
}

WorkbenchView insertOnesColumn(WorkbenchState& ws, TablesState& ts) {
  const int cols = colsOf(ts);
  // i0 may equal the column count here, which puts the new column after the last one; columnInUse
  // would refuse that.
  if (ws.i0 < 0 || ws.i0 > cols) return refuseColumns(ws, ts);
  if (cols >= RAZMA) return refused("the table already has " + std::to_string(RAZMA) + " columns");
  const int n = rowsOf(ts);
  for (int r = 0; r < n; ++r) {
    // Moves from the right end so that each cell is copied before it is overwritten. With 4
    // columns and i0 = 1 the moves are 3 to 4, 2 to 3 and 1 to 2, and then column 1 is set to 1.
    for (int c = cols; c > ws.i0; --c) ts.table.setCell(r, c, ts.table.cell(r, c - 1));
    ts.table.setCell(r, ws.i0, 1);
  }
  ts.nCol = cols + 1;
  return listed(ws, ts, {});
}

WorkbenchView removeColumn(WorkbenchState& ws, TablesState& ts) {
  const int cols = colsOf(ts);
  // A table with a single column is refused, so the answer column cannot be removed without
  // another taking its place.
  if (!columnInUse(ts, ws.i0) || cols <= 1) return refuseColumns(ws, ts);
  const int n = rowsOf(ts);
  // The shift runs left to right, so each source cell is read before it is overwritten. The old
  // last column stays in storage but falls out of use when nCol goes down.
  for (int r = 0; r < n; ++r)
    for (int c = ws.i0; c < cols - 1; ++c) ts.table.setCell(r, c, ts.table.cell(r, c + 1));
  ts.nCol = cols - 1;
  return listed(ws, ts, {});
}

WorkbenchView dropLastColumn(WorkbenchState& ws, TablesState& ts) {
  if (colsOf(ts) <= 1) return refused("no column to drop");
  // Only the count changes; the cells of the dropped column stay in storage.
  ts.nCol = colsOf(ts) - 1;
  return listed(ws, ts, {});
}

WorkbenchView appendTreeAnswerColumn(WorkbenchState& ws, TablesState& ts) {
  // Must run first: it sizes treeAnswers to the rows in use and fills it, and the row function
  // below indexes it without a bounds check.
  WorkbenchView v = testTreein(ws, ts);
  mergeView(v, appendColumn(ts, [&](int r) { return ws.treeAnswers[r]; }));
  return v.ok ? listed(ws, ts, v) : v;
}

WorkbenchView appendTreeXorSavedColumn(WorkbenchState& ws, TablesState& ts) {
  // A row past the end of a saved column reads 0, because the table may have grown since that
  // column was stored.
  auto kept = [](const std::vector<std::uint8_t>& col, int r) { return r < int(col.size()) && col[r] != 0; };
  WorkbenchView v = appendColumn(ts, [&](int r) {
    // XOR of three bits: tree answer, saved answer and column 0. The values 1, 1, 1 give 1, and 1,
    // 1, 0 give 0. The tree answers are those of the last testTreein, which is not repeated here.
    return (kept(ws.treeAnswers, r) != kept(ws.savedAnswers, r)) != (ts.table.cell(r, 0) != 0);
  });
  return v.ok ? listed(ws, ts, v) : v;
}

WorkbenchView appendCheckColumn(WorkbenchState& ws, TablesState& ts) {
  // Uses the answers left by checkWithRecords; rows beyond them get 0.
  WorkbenchView v = appendColumn(ts, [&](int r) { return r < int(ws.checkAnswers.size()) && ws.checkAnswers[r]; });
  return v.ok ? listed(ws, ts, v) : v;
}

// ---- Listings ---------------------------------------------------------------------------------

std::string workbenchListingLine(const DataTable& t, int r, int cols) {
  // Column 0 stands apart and the other columns follow without gaps: row 5 with the cells 1, 0, 1
  // reads "5   1   01".
  std::string line = std::to_string(r) + "   " + (t.cell(r, 0) ? "1   " : "0  ");
  for (int c = 1; c < cols; ++c) line += t.cell(r, c) ? '1' : '0';
  return line;
}

WorkbenchView listDataTable(WorkbenchState& ws, TablesState& ts) {
  WorkbenchView v;
  v.listing = ListedTable::Data;
  v.listedRows = rowsOf(ts);
  // With no rows the statistics keep their earlier values, because computeStatistics would divide
  // by zero. The view carries only the table's name and row count; the lines are formatted when
  // they are shown.
  if (rowsOf(ts) > 0) computeStatistics(ws.tableStats, ts.table, rowsOf(ts), colsOf(ts));
  return v;
}

WorkbenchView listSecondTable(WorkbenchState& ws, TablesState& ts) {
  WorkbenchView v;
  v.listing = ListedTable::Second;
  // The second table has a column count of its own but takes its row count from the first.
  v.listedRows = rowsOf(ts);
  if (rowsOf(ts) > 0) computeStatistics(ws.secondStats, ws.second, rowsOf(ts), std::clamp(ws.secondCols, 1, RAZMA));
  return v;
}

// Reads the statistics as they were last computed, so a changed table has to be listed before this
// call. The product is formed in 64 bits because factor can be any int; 38 percent with factor 2
// prints 76.
WorkbenchView percentLine(const WorkbenchState& ws, const TablesState& ts) {
  std::string line;
  for (int c = 0; c < colsOf(ts); ++c)
    line += std::to_string(static_cast<std::int64_t>(ws.tableStats.percent[c]) * ws.factor) + "  ";
  WorkbenchView v;
  v.percentLine = line;
  return v;
}

WorkbenchView copyToSecondTable(WorkbenchState& ws, const TablesState& ts) {
  std::vector<std::uint8_t> row(RAZMA);
  // Only the rows in use are copied, so rows of the second table beyond them keep their earlier
  // contents.
  for (int r = 0; r < rowsOf(ts); ++r) {
    ts.table.readRowBytes(r, row.data());
    ws.second.writeRowBytes(r, row.data());
  }
  ws.secondCols = colsOf(ts);
  return {};
}

// Different column counts settle the question before any cell is read. With equal counts and no
// rows in use the tables agree.
bool tablesAgree(const WorkbenchState& ws, const TablesState& ts) {
  if (ws.secondCols != ts.nCol) return false;
  for (int r = 0; r < rowsOf(ts); ++r)
    for (int c = 0; c < colsOf(ts); ++c)
      if (ts.table.cell(r, c) != ws.second.cell(r, c)) return false;
  return true;
}

WorkbenchView compareWithSavedSecond(WorkbenchState& ws, TablesState& ts) {
  // The second table is loaded first, so the comparison is with the stored copy and replaces
  // whatever ws.second held in memory.
  WorkbenchView v = loadSecondTable(ws, ts);
  v.comparison = tablesAgree(ws, ts) ? "Sovp" : "NE sovp";
  return v;
}

WorkbenchView convertByMatrix(WorkbenchState& ws, TablesState& ts) {
  // Column i := XOR of the columns j with MaM[i][j] = 1. The matrix holds only entry [1][1], so
  // column 1 is the one column replaced: kept when the entry is 1, cleared (an empty XOR) otherwise.
  if (colsOf(ts) >= 2 && ws.MaM != 1)
    for (int r = 0; r < rowsOf(ts); ++r) ts.table.setCell(r, 1, 0);
  return {};
}

WorkbenchView checkMatrixConversion(WorkbenchState& ws, TablesState& ts) {
  // The order matters: the conversion needs the loaded table and then the matrix that was read for
  // it, and the expected result is loaded last for the comparison.
  WorkbenchView v = loadTableCopy(ws, ts);
  mergeView(v, readMatrix(ws, ts, true));
  mergeView(v, convertByMatrix(ws, ts));
  mergeView(v, loadSecondTable(ws, ts));
  v.comparison = tablesAgree(ws, ts) ? "Sovp" : "NE sovp";
  return v;
}

WorkbenchView setIdentityMatrix(WorkbenchState& ws, const TablesState& ts) {
  ws.MaM = 1;
  WorkbenchView v = writeMatrix(ws, ts, false);
  mergeView(v, writeMatrix(ws, ts, true));
  return v;
}

// ---- Generated tables -------------------------------------------------------------------------

std::uint8_t randomBit(RandomSource& rng) { return nextRandom(rng) < 16459 ? 0 : 1; }

// Each row a holds its own k bits and the low k + 1 bits of a * a, lowest bit first. For k = 4 and
// a = 5 the square is 25, binary 11001: column 0 gets bit 4, which is 1, columns 1 .. 4 get 1, 0,
// 1, 0 and columns 5 .. 8 get 1, 0, 0, 1.
WorkbenchView makeSquareTable(WorkbenchState& ws, TablesState& ts, int k) {
  if (k < 4 || k > 8) return refused("square tables exist for k = 4 .. 8");
  const int rows = 1 << k;
  ts.nra = rows;
  ts.nCol = 2 * k + 1;
  for (int a = 0; a < rows; ++a) {
    const int sq = a * a;
    ts.table.setCell(a, 0, (sq >> k) & 1);
    for (int b = 0; b < k; ++b) {
      ts.table.setCell(a, 1 + b, (a >> b) & 1);
      ts.table.setCell(a, k + 1 + b, (sq >> b) & 1);
    }
  }
  WorkbenchView v = listDataTable(ws, ts);
  // The two small sizes also update the size edits and are saved. percentLine relies on the
  // listing above for its statistics, and the copy to the second table must come before that table
  // is saved.
  if (k <= 5) {
    v.bits = std::to_string(ts.nCol - 1);
    v.rows = std::to_string(ts.nra);
    mergeView(v, percentLine(ws, ts));
    mergeView(v, saveTableCopy(ws, ts));
    mergeView(v, copyToSecondTable(ws, ts));
    mergeView(v, saveSecondTable(ws, ts));
  }
  if (k != 7) ws.NM = ts.nCol;
  return v;
}

WorkbenchView makeCountingTable(WorkbenchState& ws, TablesState& ts, RandomSource& rng) {
  ts.nra = 1024;
  ts.nCol = 11;
  for (int r = 0; r < 1024; ++r) {
    ts.table.setCell(r, 0, randomBit(rng));
    // Columns 1 .. 10 spell the row number, lowest bit first, so each 10-bit pattern occurs
    // exactly once. Row 6 starts 0, 1, 1.
    for (int b = 0; b < 10; ++b) ts.table.setCell(r, 1 + b, (r >> b) & 1);
  }
  return listDataTable(ws, ts);
}

WorkbenchView randomAnswerColumn(WorkbenchState& ws, TablesState& ts, RandomSource& rng) {
  for (int r = 0; r < rowsOf(ts); ++r) ts.table.setCell(r, 0, randomBit(rng));
  return listDataTable(ws, ts);
}

WorkbenchView randomColumnsFromI0(WorkbenchState& ws, TablesState& ts, RandomSource& rng) {
  if (!columnInUse(ts, ws.i0)) return refuseColumns(ws, ts);
  // Numbers are drawn row by row, so swapping the loops would give another table from the same
  // random sequence. With i0 = 0 the answer column is randomized too.
  for (int r = 0; r < rowsOf(ts); ++r)
    for (int c = ws.i0; c < colsOf(ts); ++c) ts.table.setCell(r, c, randomBit(rng));
  return listDataTable(ws, ts);
}

// ---- Handlers without a control ---------------------------------------------------------------

WorkbenchView negateColumnI0(WorkbenchState& ws, TablesState& ts) { return negateI0(ws, ts); }

// Touches row 0 only and returns no listing, so the column statistics are not recomputed.
WorkbenchView swapFirstCells(WorkbenchState& ws, TablesState& ts) {
  if (!columnInUse(ts, ws.i0) || !columnInUse(ts, ws.i1)) return refuseColumns(ws, ts);
  const std::uint8_t a = ts.table.cell(0, ws.i0);
  ts.table.setCell(0, ws.i0, ts.table.cell(0, ws.i1));
  ts.table.setCell(0, ws.i1, a);
  return {};
}

WorkbenchView columnSum(const WorkbenchState& ws, const TablesState& ts) {
  // The limit is the storage and not the columns in use, so a column beyond nCol can be summed as
  // well, for example the one checkWithRecords fills.
  if (ws.rowOrColumn < 0 || ws.rowOrColumn >= RAZMA) return refused("no column " + std::to_string(ws.rowOrColumn));
  std::int64_t sum = 0;
  for (int r = 0; r < rowsOf(ts); ++r) sum += ts.table.cell(r, ws.rowOrColumn);
  WorkbenchView v;
  v.columnSum = std::to_string(sum);
  return v;
}

WorkbenchView removeLastColumn(WorkbenchState& ws, TablesState& ts) { return dropLastColumn(ws, ts); }

WorkbenchView addLastColumn(WorkbenchState& ws, TablesState& ts) {
  WorkbenchView v = appendColumn(ts, [](int) { return 0; });
  return v.ok ? listed(ws, ts, v) : v;
}

WorkbenchView saveAndRemoveRow(WorkbenchState& ws, TablesState& ts) {
  const int row = ws.rowOrColumn, n = rowsOf(ts);
  if (row < 0 || row >= n) return refused("no row " + std::to_string(row));
  // Only the answer cell of the row is kept, and it is written out before the rows move up over
  // it.
  ws.savedRow = ts.table.cell(row, 0);
  WorkbenchView v = writeSavedRow(ws);
  std::vector<std::uint8_t> bytes(RAZMA);
  // Moves the later rows up by one in ascending order, so each is read before it is overwritten.
  // Removing the last row skips the loop and only lowers nra.
  for (int r = row; r + 1 < n; ++r) {
    ts.table.readRowBytes(r + 1, bytes.data());
    ts.table.writeRowBytes(r, bytes.data());
  }
  ts.nra = n - 1;
  return listed(ws, ts, v);
}

void toggleFlag(WorkbenchState& ws) { ws.flagN011 = !ws.flagN011; }

// Search 1 uses slot 0 and any other number slot 1. Both share the counter, so arming either makes
// the numbering in the log start again at 1.
void preparePairSearch(WorkbenchState& ws, int search) {
  ws.pairSearchArmed[search == 1 ? 0 : 1] = true;
  ws.pairSearchCounter = 0;
}

// ---- Classification -----------------------------------------------------------------------------

std::optional<int> classifyWithHeapTree(const std::int16_t* nodes, int count, const DataTable& t, int r, int razz) {
  // Goes to the left child 2i + 1 on a 0 and to the right child 2i + 2 on a 1. In the tree {1,
  // 10000, -10000} a row with column 1 set reaches position 2 and gets class 0. The index grows
  // with each step, so the loop ends.
  std::int64_t i = 0;
  while (i < count) {
    const int v = nodes[i];
    if (v == LEAF_CLASS1) return 1;
    if (v == LEAF_CLASS0) return 0;
    // An unused node (0), another special value or a column not in use means there is no answer.
    // Column 0 is refused as well, since a tree must not test the answer itself.
    if (v < 1 || v >= razz || v >= RAZMA) return std::nullopt;
    i = 2 * i + (t.cell(r, v) ? 2 : 1);
  }
  return std::nullopt;
}

// Builds the number index on each call, which suits a single row. checkWithRecords builds it once
// and calls walkRecords itself. The last parameter is not used.
std::optional<int> classifyWithRecords(const WorkbenchState& ws, const DataTable& t, int r, int) {
  const auto first = firstRecordByNumber(ws);
  return walkRecords(ws, first, [&](int c) { return t.cell(r, c) != 0; });
}

WorkbenchView testTreein(WorkbenchState& ws, const TablesState& ts) {
  const int n = rowsOf(ts);
  ws.treeAnswers.assign(n, 0);
  int differ = 0;
  for (int r = 0; r < n; ++r) {
    // A row that reaches no leaf counts as answer 0, so it agrees with a table answer of 0.
    // checkWithRecords counts such a row as different.
    ws.treeAnswers[r] = static_cast<std::uint8_t>(
        classifyWithHeapTree(ws.treein.data(), PICTURE_NODES, ts.table, r, colsOf(ts)).value_or(0));
    differ += ws.treeAnswers[r] != (ts.table.cell(r, 0) != 0);
  }
  WorkbenchView v;
  v.d0 = std::to_string(differ);
  v.d1 = std::to_string(n - differ);
  return v;
}

WorkbenchView checkWithRecords(WorkbenchState& ws, TablesState& ts, RandomSource& rng) {
  WorkbenchView v = loadTableFromSecond(ws, ts);
  mergeView(v, readRecords(ws));
  // Taken after the load, which may have changed the number of rows.
  const int n = rowsOf(ts);
  // The random column has to be written after the load, which would otherwise replace it. It may
  // lie beyond nCol, because the walk below reads any stored column.
  if (ws.checkColumn >= 0 && ws.checkColumn < RAZMA)
    for (int r = 0; r < n; ++r) ts.table.setCell(r, ws.checkColumn, randomBit(rng));
  const auto first = firstRecordByNumber(ws);
  ws.checkAnswers.assign(n, 0);
  int differ = 0;
  for (int r = 0; r < n; ++r) {
    const auto a = walkRecords(ws, first, [&](int c) { return ts.table.cell(r, c) != 0; });
    ws.checkAnswers[r] = static_cast<std::uint8_t>(a.value_or(0));
    // A row without a leaf counts as different whatever its answer, although checkAnswers stores 0
    // for it.
    differ += !a || *a != (ts.table.cell(r, 0) != 0);
  }
  v.checkResult = std::to_string(differ);
  return v;
}

WorkbenchView checkSavedRow(WorkbenchState& ws, const TablesState&) {
  WorkbenchView v = readSavedRow(ws);
  mergeView(v, readRecords(ws));
  const auto first = firstRecordByNumber(ws);
  // The saved-row buffer holds the answer cell only; the cells after it read 0.
  const auto a = walkRecords(ws, first, [&](int c) { return c == 0 && ws.savedRow != 0; });
  // No leaf means there is nothing to compare, so checkResult stays unset and its label keeps the
  // earlier text.
  if (!a) {
    v.warning = WARNING_NO_LEAF;
    return v;
  }
  v.checkResult = *a == (ws.savedRow != 0) ? "OK!" : "NOT!";
  return v;
}

// ---- tRR ----------------------------------------------------------------------------------------

WorkbenchView treeinToRecords(WorkbenchState& ws, const TablesState& ts) {
  ws.tRR.clear();
  // Level 6 is the last that fits: it ends at position 126. A negative NLEV becomes -1 and gives
  // no records, and NLEV = 2 covers positions 0 .. 6.
  const int levels = std::clamp(ts.NLEV, -1, 6);
  for (int l = 0; l <= levels; ++l)
    for (int i = (1 << l) - 1; i < (1 << (l + 1)) - 1; ++i) {
      if (ws.treein[i] == 0) continue;
      TreeRecord rec;
      // Ntot() is read before the push, so ikTR equals the record's own index in the list.
      rec.ikTR = ws.Ntot();
      rec.nomTR = i;
      rec.iLev = static_cast<std::int16_t>(l);
      rec.velTR = ws.treein[i];
      rec.Nrat = ws.A[i];
      ws.tRR.push_back(rec);
    }
  rebuildLinks(ws);
  return recordCounts(ws);
}

void emptyRecords(WorkbenchState& ws) { ws.tRR.clear(); }

// Links the records by node number: the parent of n is n / 2, its children are 2n and 2n + 1.
// Record 5 looks for parent 2 and for children 10 and 11. It has to run after the list changes,
// because the links are indexes into it.
void rebuildLinks(WorkbenchState& ws) {
  std::unordered_map<std::int64_t, std::vector<int>> byNumber;  // records of each node number, in order
  for (int i = 0; i < ws.Ntot(); ++i) byNumber[ws.tRR[i].nomTR].push_back(i);
  // The first record of `number` at index `from` or later; −1 when there is none.
  auto firstFrom = [&](std::int64_t number, int from) {
    const auto it = byNumber.find(number);
    if (it == byNumber.end()) return -1;
    // The indexes of a number were pushed in ascending order, so a binary search finds the first
    // one that is not before `from`.
    const auto at = std::lower_bound(it->second.begin(), it->second.end(), from);
    return at == it->second.end() ? -1 : *at;
  };
  for (int r = 0; r < ws.Ntot(); ++r) {
    TreeRecord& rec = ws.tRR[r];
    const std::int64_t n = rec.nomTR;
    const int p = firstFrom(n / 2, 0);
    // Only an earlier record counts as parent. Links made here therefore lead strictly towards the
    // front of the list, and following them upwards cannot loop.
    rec.parent = p >= 0 && p < r ? p : -1;
    rec.child0 = firstFrom(2 * n, r);
    rec.child1 = firstFrom(2 * n + 1, r);
  }
  if (!ws.tRR.empty()) ws.tRR[0].parent = -1;
}

WorkbenchView recordCounts(const WorkbenchState& ws) {
  int inner = 0, deepest = 0, same = 0;
  for (const TreeRecord& r : ws.tRR) {
    deepest = std::max<int>(deepest, r.iLev);
    if (r.velTR == LEAF_CLASS1 || r.velTR == LEAF_CLASS0) continue;
    ++inner;
    // Compares the children through their links, so rebuildLinks has to run before this count. A
    // record with only one linked child is inner but does not count here.
    if (r.child0 >= 0 && r.child1 >= 0 && ws.tRR[r.child0].velTR == ws.tRR[r.child1].velTR) ++same;
  }
  WorkbenchView v;
  v.innerNodes = std::to_string(inner);
  v.deepestLevel = std::to_string(deepest);
  v.sameChildren = std::to_string(same);
  return v;
}

// ---- Paths --------------------------------------------------------------------------------------

void recordPath(WorkbenchState& ws, int index, int maxSteps) {
  // The path is cleared before the index test, so a bad index leaves an empty path and not the one
  // from the last call.
  ws.puti.fill(0);
  ws.dlput = 0;
  if (index < 0 || index >= ws.Ntot()) return;
  const int limit = std::clamp(maxSteps, 0, PUTI_CAPACITY);
  int cur = index;
  while (ws.dlput < limit) {
    // The walk ends at a missing or out-of-range parent link, and the step limit ends it even if
    // links read from elsewhere form a circle.
    const int p = ws.tRR[cur].parent;
    if (p < 0 || p >= ws.Ntot()) break;
    const std::int64_t lit = ws.tRR[p].velTR;  // 64 bits: a file may hold INT32_MIN
    ws.puti[ws.dlput++] = static_cast<std::int16_t>((ws.tRR[cur].nomTR & 1) ? -lit : lit);
    cur = p;
  }
}

// Collects the tests on the way from a node up to the root, nearest test first, and returns how
// many there are. `out` needs room for the step limit, which is at most PUTI_CAPACITY. The root
// and positions outside the array give 0.
int heapNodePath(const std::int16_t* nodes, int count, int node, int maxSteps, std::int16_t* out) {
  if (node < 0 || node >= count) return 0;
  const int limit = std::clamp(maxSteps, 0, PUTI_CAPACITY);
  int n = 0;
  for (int a = node; a > 0 && n < limit;) {
    const int parent = a % 2 == 1 ? (a - 1) / 2 : (a - 2) / 2;
    // Odd positions are left children, reached on a 0, so their column gets a minus sign. Node 5
    // gives -nodes[2] and then, from position 2, +nodes[0].
    out[n++] = static_cast<std::int16_t>(a % 2 == 1 ? -nodes[parent] : nodes[parent]);
    a = parent;
  }
  return n;
}

// A literal c asks for a 1 in column c and -c for a 0. No literals at all are met by every row. A
// column past the storage reads 0, so there only the negative form can hold.
bool rowSatisfies(const DataTable& t, int r, const std::int16_t* literals, int count) {
  for (int i = 0; i < count; ++i) {
    const int l = literals[i];
    const bool one = cellAt(t, r, std::abs(l)) != 0;
    if (one != (l > 0)) return false;
  }
  return true;
}

// Splits the matching rows by column 0, so total is the sum of class0 and class1. An empty path
// counts every row.
RowCounts countPathRows(const DataTable& t, int nra, const std::int16_t* literals, int count) {
  RowCounts c;
  for (int r = 0; r < nra; ++r) {
    if (!rowSatisfies(t, r, literals, count)) continue;
    ++c.total;
    ++(t.cell(r, 0) ? c.class1 : c.class0);
  }
  return c;
}

namespace {

void showPath(WorkbenchView& v, const WorkbenchState& ws, int literals) {
  v.pathLength = std::to_string(ws.dlput);
  // Entries past the path length print as 0, because the callers clear puti before they fill it.
  for (int i = 0; i < literals; ++i) v.pathLiterals[i] = std::to_string(ws.puti[i]);
}

}  // namespace

WorkbenchView recordPathRows(WorkbenchState& ws, const TablesState& ts) {
  // With an index outside the list the path is empty, so the row count below covers the whole
  // table.
  recordPath(ws, ws.recordIndex, RECORD_PATH_STEPS);
  WorkbenchView v;
  showPath(v, ws, 5);
  v.pathRows = std::to_string(countPathRows(ts.table, rowsOf(ts), ws.puti.data(), ws.dlput).total);
  if (ws.recordIndex >= 0 && ws.recordIndex < ws.Ntot()) {
    const TreeRecord& r = ws.tRR[ws.recordIndex];
    v.recordFields = "ikTR=" + std::to_string(r.ikTR) + " nomTR=" + std::to_string(r.nomTR) +
                     " iLev=" + std::to_string(r.iLev) + " velTR=" + std::to_string(r.velTR) +
                     " iRR[].Nrat=" + std::to_string(r.Nrat);
  } else {
    // An empty text and not an unset field, so the label is cleared and does not keep describing
    // another record.
    v.recordFields = "";
  }
  return v;
}

WorkbenchView heapNodePathRows(WorkbenchState& ws, const TablesState& ts) {
  ws.puti.fill(0);
  // Reuses the path buffer of the record commands, so it replaces the path that recordPathRows
  // left there.
  ws.dlput = heapNodePath(ts.tree.nodeCode.data(), NBRANC, ws.heapNode, HEAP_PATH_STEPS, ws.puti.data());
  WorkbenchView v;
  v.heapPathCounts = countPathRows(ts.table, rowsOf(ts), ws.puti.data(), ws.dlput);
  showPath(v, ws, 3);
  return v;
}

void heapNodePathRowsQuietly(WorkbenchState& ws, const TablesState& ts) {
  // Same path and counts as heapNodePathRows, but kept in fields of its own: puti and dlput stay
  // untouched and no view is returned.
  ws.ownPath.fill(0);
  ws.ownPathLength = heapNodePath(ts.tree.nodeCode.data(), NBRANC, ws.heapNode, HEAP_PATH_STEPS, ws.ownPath.data());
  ws.ownCounts = countPathRows(ts.table, rowsOf(ts), ws.ownPath.data(), ws.ownPathLength);
}

// ---- Pictures -----------------------------------------------------------------------------------

std::string nodeText(int v, bool isEdit) {
  if (v == LEAF_CLASS1) return "Y";
  if (v == LEAF_CLASS0) return "N";
  // An unused node is blank in an edit but "0" in a label. nodeVisible hides it in either case.
  if (v == 0 && isEdit) return "";
  return std::to_string(v);
}

bool nodeVisible(int v) { return v != 0 && v != NO_NODE; }

WorkbenchView drawTreein(WorkbenchState& ws) {
  ws.pictureSource = PictureSource::Treein;
  WorkbenchView v = drawTreeinFrom(ws, ws.startNode);
  // The source is stored twice: in the state for later commands, and in the view so that mirror()
  // checks the matching radio button.
  v.pictureSource = PictureSource::Treein;
  return v;
}

WorkbenchView drawDecisionTree(WorkbenchState& ws, const TablesState& ts) {
  ws.pictureSource = PictureSource::Tree;
  TreeTable values{};
  std::copy_n(ts.tree.nodeCode.begin(), PICTURE_NODES, values.begin());
  WorkbenchView v;
  v.pictureSource = PictureSource::Tree;
  v.picture = pictureOf(values);
  // Sets seven counts only; the other entries stay unset. The picture begins at the root of the
  // decision tree whatever the start node is.
  for (int k = 0; k < 7; ++k) v.picture->counts[k] = std::to_string(ws.A[k]);
  return v;
}

// Replaces treein and A with the part of the tree below the start node, taken from the records.
// Numbers without a record leave a 0, which is drawn as an unused node, and a velTR too large for
// 16 bits is clamped.
WorkbenchView drawFromRecords(WorkbenchState& ws) {
  ws.treein.fill(0);
  ws.A.fill(0);
  const auto m = pictureNumbers(ws.startNode);
  const auto first = firstRecordByNumber(ws);
  for (int k = 0; k < PICTURE_NODES; ++k) {
    if (m[k] < 0) continue;
    const auto it = first.find(static_cast<std::int32_t>(m[k]));
    if (it == first.end()) continue;
    ws.treein[k] = static_cast<std::int16_t>(std::clamp<std::int32_t>(ws.tRR[it->second].velTR, INT16_MIN, INT16_MAX));
    ws.A[k] = ws.tRR[it->second].Nrat;
  }
  // Draws from 0 and not from the start node, because the loop has already moved the chosen
  // subtree to the front of treein.
  return drawTreeinFrom(ws, 0);
}

WorkbenchView treeinFromDecisionTree(WorkbenchState& ws, const TablesState& ts) {
  for (int i = 0; i < PICTURE_NODES; ++i) {
    // Added in 64 bits, so a start node near the int limit cannot overflow. Positions outside the
    // decision tree give 0.
    const std::int64_t at = std::int64_t(i) + ws.startNode;
    ws.treein[i] = at >= 0 && at < NBRANC ? ts.tree.nodeCode[at] : 0;
  }
  return drawTreein(ws);
}

// ---- Start node -------------------------------------------------------------------------------

WorkbenchView setStartNode(WorkbenchState& ws, int node) {
  ws.startNode = node;
  return drawTreein(ws);
}

WorkbenchView resetStartNode(WorkbenchState& ws) {
  ws.levelCounter = 0;
  WorkbenchView v = setStartNode(ws, 0);
  // setStartNode does not report the number, so it is put in the view here to bring Edit76 up to
  // date.
  v.startNode = "0";
  return v;
}

WorkbenchView startNodeUp(WorkbenchState& ws) {
  // Halving drops the last branch, so 13 goes to 6. Node 1 stays at 1 and does not fall to 0, and
  // 0 also stays where it is.
  if (ws.startNode != 1) ws.startNode /= 2;
  WorkbenchView v = drawTreein(ws);
  v.startNode = std::to_string(ws.startNode);
  return v;
}

namespace {

// Goes down `levels` levels at once: from node 3 with levels = 2 and offset = 1 the result is 3 *
// 4 + 1 = 13. The start node changes only when the result fits an int.
bool moveDown(WorkbenchState& ws, int levels, int offset) {
  const std::int64_t next = std::int64_t(ws.startNode) * (1 << levels) + offset;
  if (next > INT32_MAX || next < INT32_MIN) return false;
  ws.startNode = static_cast<std::int32_t>(next);
  return true;
}

}  // namespace

WorkbenchView startNodeDouble(WorkbenchState& ws, bool plusOne) {
  if (!moveDown(ws, 1, plusOne ? 1 : 0)) return refused("the start node would leave the int range");
  WorkbenchView v = drawTreein(ws);
  v.startNode = std::to_string(ws.startNode);
  return v;
}

WorkbenchView startNodeDown(WorkbenchState& ws, int levels, int offset) {
  if (levels < 1 || levels > 3 || offset < 0 || offset >= (1 << levels)) return refused("no such node button");
  if (!moveDown(ws, levels, offset)) return refused("the start node would leave the int range");
  ws.levelCounter += levels;
  // Rebuilds treein from the records before drawing, unlike startNodeDouble, which draws the
  // treein already there.
  WorkbenchView v = drawFromRecords(ws);
  v.startNode = std::to_string(ws.startNode);
  return v;
}

// ---- Fixed trees --------------------------------------------------------------------------------
//
// "1":  a root testing column 1 and its two leaves.
// "4":  columns 1 .. 4 on the first two levels, leaves below.
// The five trees of 127 nodes (each valid: every inner node has both children, leaves are
// 10000 / −10000, unused nodes 0):
// "SR 22" (columns 1 .. 22): positions 0 .. 21 test columns 1 .. 22 in heap order; the leaves are
//         the children of positions 11 .. 21, −10000 at odd and 10000 at even positions.
// "R15"   (columns 1 .. 15): positions 0 .. 14 test columns 1 .. 15; leaves at 15 .. 30, −10000 at
//         odd and 10000 at even positions.
// "t 72"  (columns 1 .. 6): the conjunction of columns 1 .. 6, a chain down the bit-1 children
//         (positions 0, 2, 6, 14, 30, 62); every bit-0 child is −10000, the last bit-1 child 10000.
// Button73 (columns 1 .. 4): the parity of columns 1 .. 4; level l (0 .. 3) tests column l + 1,
//         leaf p (15 .. 30) is 10000 when the path to it took an odd number of bit-1 branches.
// Button74 (columns 25 .. 31): positions 0 .. 6 test columns 25 .. 31; leaves at 7 .. 14, −10000
//         at odd and 10000 at even positions.

namespace {

TreeTable makeSR22() {
  TreeTable t{};
  for (int p = 0; p <= 21; ++p) t[p] = static_cast<std::int16_t>(p + 1);
  // Position 22 is the right child of position 10, whose left child 21 still tests column 22.
  // Positions 23 .. 44 are the children of 11 .. 21.
  for (int p = 22; p <= 44; ++p) t[p] = alternatingLeaf(p);
  return t;
}

TreeTable makeR15() {
  TreeTable t{};
  for (int p = 0; p <= 14; ++p) t[p] = static_cast<std::int16_t>(p + 1);
  for (int p = 15; p <= 30; ++p) t[p] = alternatingLeaf(p);
  return t;
}

TreeTable makeT72() {
  TreeTable t{};
  int p = 0;
  // p runs through 0, 2, 6, 14, 30 and 62 and ends at 126, the last position of a 127-node table,
  // so the chain could not be one test longer.
  for (int c = 1; c <= 6; ++c) {
    t[p] = static_cast<std::int16_t>(c);
    t[2 * p + 1] = LEAF_CLASS0;
    p = 2 * p + 2;
  }
  t[p] = LEAF_CLASS1;
  return t;
}

TreeTable makeB73() {
  TreeTable t{};
  for (int l = 0; l < 4; ++l)
    for (int p = (1 << l) - 1; p < (1 << (l + 1)) - 1; ++p) t[p] = static_cast<std::int16_t>(l + 1);
  // Heap position p + 1 in binary is 1 followed by the branch bits of the path to p.
  for (int p = 15; p <= 30; ++p) t[p] = (std::popcount(unsigned(p + 1)) - 1) % 2 ? LEAF_CLASS1 : LEAF_CLASS0;
  return t;
}

TreeTable makeB74() {
  TreeTable t{};
  for (int p = 0; p <= 6; ++p) t[p] = static_cast<std::int16_t>(25 + p);
  for (int p = 7; p <= 14; ++p) t[p] = alternatingLeaf(p);
  return t;
}

}  // namespace

const TreeTable& fixedWorkbenchTree(WorkbenchTree tree) {
  // The tables are built once, on the first call, and returned by reference, so callers copy them
  // before changing anything.
  static const TreeTable one = treeOf({1, LEAF_CLASS1, LEAF_CLASS0});
  // Position 3 tests column 4 and has its leaves at 7 and 8. A row with columns 1 and 2 at 0 and
  // column 4 at 1 goes 0, 1, 3, 8 and gets class 0.
  static const TreeTable four = treeOf({1, 2, 3, 4, LEAF_CLASS1, LEAF_CLASS0, LEAF_CLASS1, LEAF_CLASS1, LEAF_CLASS0});
  static const TreeTable sr22 = makeSR22(), r15 = makeR15(), t72 = makeT72(), b73 = makeB73(), b74 = makeB74();
  switch (tree) {
    case WorkbenchTree::One: return one;
    case WorkbenchTree::Four: return four;
    case WorkbenchTree::SR22: return sr22;
    case WorkbenchTree::R15: return r15;
    case WorkbenchTree::T72: return t72;
    case WorkbenchTree::B73: return b73;
    case WorkbenchTree::B74: break;
  }
  return b74;
}

WorkbenchView loadWorkbenchTree(WorkbenchState& ws, const TablesState& ts, WorkbenchTree tree) {
  // Column 0 is not a test column, so it is taken off the count: the tree needs 23 columns in all.
  // With fewer, treein stays as it was and only the warning is returned.
  if (tree == WorkbenchTree::SR22 && colsOf(ts) - 1 < 22) {
    WorkbenchView v;
    v.warning = WARNING_FEW_COLUMNS;
    return v;
  }
  ws.treein = fixedWorkbenchTree(tree);
  return drawTreein(ws);
}

WorkbenchView loadTreeA(WorkbenchState& ws, TablesState& ts) {
  if (colsOf(ts) - 1 < 31) {
    WorkbenchView v;
    v.warning = WARNING_FEW_COLUMNS;
    return v;
  }
  loadFixedTreeA(ts);
  // The first PICTURE_NODES entries of the tables' generator become treein, so the picture shows
  // the tree that loadFixedTreeA set up.
  std::copy_n(ts.generator.begin(), PICTURE_NODES, ws.treein.begin());
  return drawTreein(ws);
}

// ---- Calls into the tables ----------------------------------------------------------------------

namespace {

WorkbenchView fromTables(const TablesView& t) {
  WorkbenchView v;
  v.ok = t.ok;
  if (t.status) v.status = *t.status;
  return v;
}

}  // namespace

WorkbenchView enterRandomValues(WorkbenchState& ws, TablesState& ts, RandomSource& rng) {
  // An unused root means there is no tree, so the table is left alone and a warning returned.
  if (ws.treein[0] == 0) {
    WorkbenchView v;
    v.warning = WARNING_NO_TREE;
    return v;
  }
  WorkbenchView v = fromTables(generateRandomTable(ts, rng));
  mergeView(v, listDataTable(ws, ts));
  mergeView(v, percentLine(ws, ts));
  // Keeps column 0 as it was generated. appendTreeXorSavedColumn combines it later with the
  // answers of the tree and the current column 0.
  ws.savedAnswers.assign(rowsOf(ts), 0);
  for (int r = 0; r < rowsOf(ts); ++r) ws.savedAnswers[r] = ts.table.cell(r, 0) != 0;
  return v;
}

WorkbenchView decodeTree(TablesState& ts) { return fromTables(buildDecisionTree(ts)); }

// Counts the nodes that hold a test: unused nodes, open nodes and both kinds of leaf are left out.
// pairSearchPass uses the number as the size of a tree.
int innerNodeCount(const std::int16_t* nodes, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (nodes[i] != 0 && nodes[i] != OPEN_NODE && nodes[i] != LEAF_CLASS1 && nodes[i] != LEAF_CLASS0) ++n;
  return n;
}

WorkbenchView pairSearchPass(WorkbenchState& ws, TablesState& ts) {
  auto treeSize = [&] {
    buildDecisionTree(ts);
    return innerNodeCount(ts.tree.nodeCode.data(), NBRANC);
  };
  // XOR is its own inverse: the same call a second time restores the column, so a rejected trial
  // needs no copy of the table.
  auto xorInto = [&](int from, int to) {
    for (int r = 0; r < rowsOf(ts); ++r) ts.table.setCell(r, to, ts.table.cell(r, to) != ts.table.cell(r, from));
  };
  WorkbenchView v;
  int best = treeSize();
  // Column 0 is neither source nor target, since it is the answer. Each ordered pair costs one
  // tree build: 17 columns mean 16 * 15 = 240 builds besides the first.
  for (int i = 1; i < colsOf(ts); ++i)
    for (int j = 1; j < colsOf(ts); ++j) {
      if (i == j) continue;
      xorInto(i, j);
      const int n = treeSize();
      // Only a strictly smaller tree keeps the change, and later pairs then work on the changed
      // columns. An equal size is undone.
      if (n < best) {
        ++ws.pairSearchCounter;
        // The log names the changed column j first and the source column i second; the last number
        // is how many inner nodes were saved. The counter runs on over several passes until
        // preparePairSearch resets it.
        v.log.push_back(" kol= " + std::to_string(ws.pairSearchCounter) + " X " + "    =" + std::to_string(j) +
                        "    =" + std::to_string(i) + "   Np-N= " + std::to_string(best - n));
        best = n;
      } else {
        xorInto(i, j);
      }
    }
  mergeView(v, writeRecords(ws));
  mergeView(v, writeMatrix(ws, ts, true));
  mergeView(v, saveTableAsSecond(ws, ts));
  return v;
}

WorkbenchView prepareLevels(WorkbenchState& ws, TablesState& ts) {
  // Set before the load and kept afterwards. treeinToRecords limits it to 6, the deepest level of
  // a treein table.
  ts.NLEV = 12;
  // The walk over the column pairs only writes the status bar's simple text, which shows nothing.
  return loadTableCopy(ws, ts);
}

}  // namespace gowb
