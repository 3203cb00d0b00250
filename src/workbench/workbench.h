// The tree workbench: Boolean operations on the columns of the sample table, generated test tables,
// column statistics, the tree pictures, classification of rows with a tree (heap-ordered or as a
// tRR list), the paths of nodes, and the workbench's warnings. Every command takes the state it
// works on and returns what the window shows (WorkbenchView); the files are in workbench_files.h.
//
// The sample table's column count is the tables' nCol (called RAZz here): column 0 is the answer,
// columns 1 .. RAZz − 1 the attributes; rows 0 .. nra − 1 are in use.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/random.h"
#include "tables/tables_state.h"
#include "workbench/workbench_state.h"

namespace gowb {

// The three warnings, shown in a message box with the caption "Warning".
inline constexpr const char* WARNING_CAPTION = "Warning";
inline constexpr const char* WARNING_FEW_COLUMNS = "RARz+1<22";
inline constexpr const char* WARNING_NO_TREE = "tree=0";
inline constexpr const char* WARNING_NO_LEAF = "utest=2";

// What the tree picture shows: per picture node its text and whether its control is visible,
// and the count labels of picture nodes 0 .. 30 (an unset one keeps its text).
struct PictureView {
  std::array<std::string, PICTURE_NODES> text;
  std::array<bool, PICTURE_NODES> visible{};
  std::array<std::optional<std::string>, COUNT_LABELS> counts;
  bool operator==(const PictureView&) const = default;
};

enum class ListedTable { Data, Second };

// What a command shows. A field that is set replaces what its place shows; an unset one leaves it.
struct WorkbenchView {
  std::optional<ListedTable> listing;       // ListBox1 lists this table
  std::optional<int> listedRows;            // ... with this many lines
  std::optional<std::string> percentLine;   // Edit66 ("9")
  std::optional<std::string> comparison;    // "Sovp" / "NE sovp"
  std::optional<std::string> checkResult;   // "Check": rows whose answer differs; "ch s zap 21": "OK!" / "NOT!"
  std::optional<std::string> innerNodes, deepestLevel, sameChildren;  // "r tR 77"
  std::optional<std::string> pathLength;                  // dlput
  std::array<std::optional<std::string>, 5> pathLiterals;  // puti[0 .. 4]
  std::optional<std::string> pathRows;                    // rows that satisfy the path ("RES  69")
  std::optional<std::string> recordFields;                // Edit80's record
  std::optional<RowCounts> heapPathCounts;                // "x53": beside "t", "0", "1"
  std::optional<std::string> d0, d1;                      // "nah ttes 18": beside "D0=", "D1="
  std::optional<std::string> numTr;                       // "test tr 20": beside "NumTr= "
  std::optional<std::string> columnSum;                   // chekcol1Click
  std::optional<std::string> bits, rows;                  // Edit64 (RAZz − 1), Edit65 (nra)
  std::optional<std::string> startNode;                   // Edit76
  std::optional<PictureSource> pictureSource;             // radio group "Vi tree"
  std::optional<PictureView> picture;
  std::vector<std::string> log;             // lines appended to RichEdit2
  std::optional<std::string> warning;       // message box with the caption "Warning"
  std::optional<std::string> status;        // what went wrong (refusals, files)
  bool ok = true;
};

// Puts what `later` sets over `view` (log lines are appended, ok is and-ed).
void mergeView(WorkbenchView& view, const WorkbenchView& later);

// ---- Column operations (on i0 and i1; each then lists the table unless said otherwise) --------

WorkbenchView xorI1IntoI0(WorkbenchState& ws, TablesState& ts);       // "0=0^1 26"
WorkbenchView xorI0IntoI1(WorkbenchState& ws, TablesState& ts);       // "1=1^0 11"
WorkbenchView negateI0(WorkbenchState& ws, TablesState& ts);          // "0=!0 59"
WorkbenchView negateI1(WorkbenchState& ws, TablesState& ts);          // "1=!1 60"
WorkbenchView appendAndColumn(WorkbenchState& ws, TablesState& ts);   // "R+ 0*1"
WorkbenchView appendNotAndColumn(WorkbenchState& ws, TablesState& ts);  // "R+ !0*1"
WorkbenchView insertOnesColumn(WorkbenchState& ws, TablesState& ts);  // "+ 0 57"
WorkbenchView removeColumn(WorkbenchState& ws, TablesState& ts);      // "- 0 29"
WorkbenchView dropLastColumn(WorkbenchState& ws, TablesState& ts);    // "R-- 28"
WorkbenchView appendTreeAnswerColumn(WorkbenchState& ws, TablesState& ts);  // "R+ 45"
// "0 = 0^ttes": the answers of the last "nah ttes 18" XOR the saved answer column XOR column 0
// (answers not kept count as 0).
WorkbenchView appendTreeXorSavedColumn(WorkbenchState& ws, TablesState& ts);
WorkbenchView appendCheckColumn(WorkbenchState& ws, TablesState& ts);  // "ADD"

// Appends a column (RAZz + 1) whose cell in row r is value(r); refused at RAZMA columns.
template <class F>
WorkbenchView appendColumn(TablesState& ts, F value);

// ---- Listings and statistics ----------------------------------------------------------------

WorkbenchView listDataTable(WorkbenchState& ws, TablesState& ts);    // "Pok dt"
WorkbenchView listSecondTable(WorkbenchState& ws, TablesState& ts);  // "Pok 2"
// Line r of a listing: r, three spaces, "0  " or "1   ", the digits of columns 1 .. cols − 1.
std::string workbenchListingLine(const DataTable& table, int r, int cols);
// "9": the rounded percentages of the listed DataTable columns times `factor`, each followed by
// two spaces.
WorkbenchView percentLine(const WorkbenchState& ws, const TablesState& ts);
WorkbenchView copyToSecondTable(WorkbenchState& ws, const TablesState& ts);  // "2=0"
// True when the second table has the DataTable's column count and every cell in use is equal.
bool tablesAgree(const WorkbenchState& ws, const TablesState& ts);
WorkbenchView compareWithSavedSecond(WorkbenchState& ws, TablesState& ts);     // "SR"
WorkbenchView checkMatrixConversion(WorkbenchState& ws, TablesState& ts);      // "ch M 22"
WorkbenchView convertByMatrix(WorkbenchState& ws, TablesState& ts);            // "conv MA 85"
WorkbenchView setIdentityMatrix(WorkbenchState& ws, const TablesState& ts);    // "0 82"

// ---- Generated tables ------------------------------------------------------------------------

// The square table of k = 4 .. 8: nra = 2^k, RAZz = 2k + 1; row a: columns 1 .. k the bits of a,
// k + 1 .. 2k the bits of a², column 0 bit k of a²; then what the handler of each k does.
WorkbenchView makeSquareTable(WorkbenchState& ws, TablesState& ts, int k);
// cteporst1Click: 1024 rows, 11 columns, columns 1 .. 10 the bits of the row number, column 0 a
// random bit (0 when the draw is below 16459).
WorkbenchView makeCountingTable(WorkbenchState& ws, TablesState& ts, RandomSource& rng);
WorkbenchView randomAnswerColumn(WorkbenchState& ws, TablesState& ts, RandomSource& rng);  // mkrand1Click
WorkbenchView randomColumnsFromI0(WorkbenchState& ws, TablesState& ts, RandomSource& rng);  // ALLrand1Click
// A random bit as the workbench draws it: 0 when the generator's value is below 16459.
std::uint8_t randomBit(RandomSource& rng);

// ---- Handlers without a control -------------------------------------------------------------

WorkbenchView negateColumnI0(WorkbenchState& ws, TablesState& ts);          // i0colNOT1Click
WorkbenchView swapFirstCells(WorkbenchState& ws, TablesState& ts);          // r1Click
WorkbenchView columnSum(const WorkbenchState& ws, const TablesState& ts);    // chekcol1Click
WorkbenchView removeLastColumn(WorkbenchState& ws, TablesState& ts);        // delcolRAZz1Click
WorkbenchView addLastColumn(WorkbenchState& ws, TablesState& ts);           // addd111Click
WorkbenchView saveAndRemoveRow(WorkbenchState& ws, TablesState& ts);        // delrawnra1Click
void toggleFlag(WorkbenchState& ws);                                         // N0111Click
void preparePairSearch(WorkbenchState& ws, int search);                      // Timer1en1Click, Timer2en1Click

// ---- Trees, pictures, classification ----------------------------------------------------------

// The class a heap-ordered tree gives row r (from node 0: cell 1 goes to 2i + 2, 0 to 2i + 1);
// nothing when the walk meets a code that is neither a leaf nor a column 1 .. RAZz − 1 or leaves
// the tree.
std::optional<int> classifyWithHeapTree(const std::int16_t* nodes, int count, const DataTable& table, int r,
                                        int razz);
// The class tRR gives row r (from node 1: cell 1 goes to 2n + 1, 0 to 2n); nothing when no leaf is
// reached within 32 steps.
std::optional<int> classifyWithRecords(const WorkbenchState& ws, const DataTable& table, int r, int razz);

// "nah ttes 18": treein on every row; keeps the answers; D0 = rows whose answer differs from
// column 0 (a row without a leaf counts as answer 0), D1 the others.
WorkbenchView testTreein(WorkbenchState& ws, const TablesState& ts);
// "Check": "n 91", "r tR 77", random bits into column checkColumn, tRR on every row; shows the
// number of rows whose answer differs from column 0.
WorkbenchView checkWithRecords(WorkbenchState& ws, TablesState& ts, RandomSource& rng);
// "ch s zap 21": the saved row of XXX/DT0raw.dat (its answer cell; later cells read 0) through
// tRR read from XXX/: "OK!" / "NOT!", or the warning "utest=2" when no leaf is reached.
WorkbenchView checkSavedRow(WorkbenchState& ws, const TablesState& ts);

// "trin -> tRR 52": one record per non-zero treein node of levels 0 .. NLEV (at most 6), level by
// level, nomTR the heap index; links rebuilt as after reading.
WorkbenchView treeinToRecords(WorkbenchState& ws, const TablesState& ts);
void emptyRecords(WorkbenchState& ws);  // "N=0"
// Rebuilds every link from the node numbers: parent the first earlier record of nomTR / 2, child 0
// (1) the first record from this one on of 2·nomTR (+ 1); the first record has no parent.
void rebuildLinks(WorkbenchState& ws);
// The counts "r tR 77" shows: inner nodes, the deepest level, inner nodes whose two children carry
// the same velTR.
WorkbenchView recordCounts(const WorkbenchState& ws);

// The path of record `index` to the root into puti (at most `maxSteps` literals, capacity 32):
// each step to the parent records its velTR, negative when the step leaves an odd node number.
void recordPath(WorkbenchState& ws, int index, int maxSteps);
// The path of heap node `node` of `nodes` (count codes): from odd a the parent (a − 1) / 2 and a
// negative literal, from even a (a − 2) / 2 and a positive one; at most `maxSteps` literals.
int heapNodePath(const std::int16_t* nodes, int count, int node, int maxSteps, std::int16_t* out);
// Whether row r satisfies the literals: cell |l| is 1 for l > 0 and 0 for l < 0 (cells past the
// table read 0).
bool rowSatisfies(const DataTable& table, int r, const std::int16_t* literals, int count);
RowCounts countPathRows(const DataTable& table, int nra, const std::int16_t* literals, int count);

// "RES  69" / Edit80: the path of record recordIndex (20 steps), its rows, dlput, puti[0 .. 4],
// the record's fields.
WorkbenchView recordPathRows(WorkbenchState& ws, const TablesState& ts);
// "x53": the path of heap node heapNode of the decision tree (32 steps) and its rows by class.
WorkbenchView heapNodePathRows(WorkbenchState& ws, const TablesState& ts);
// Button61: the same count into ownPath / ownCounts, nothing shown.
void heapNodePathRowsQuietly(WorkbenchState& ws, const TablesState& ts);

// Pictures.
WorkbenchView drawTreein(WorkbenchState& ws);                          // "treein 1"
WorkbenchView drawDecisionTree(WorkbenchState& ws, const TablesState& ts);  // "tree 2"
WorkbenchView drawFromRecords(WorkbenchState& ws);                     // "tRR -> trin 63", "tRR -> trin 67"
WorkbenchView treeinFromDecisionTree(WorkbenchState& ws, const TablesState& ts);  // "treein=tree+TT0"
// The text and visibility of a node control for value v (edit: empty for 0; label: "0").
std::string nodeText(int v, bool isEdit);
bool nodeVisible(int v);
// Picture node k is an edit for k < 63 (Edit1 .. Edit63), a label above (Label18, Label20 ..).
constexpr bool pictureNodeIsEdit(int k) { return k < 63; }

// Start node: Edit76 and "=0", "-", "+" (left, right) redraw "treein 1"; the node buttons move
// down `levels` levels to 2^levels · n + offset and redraw "tRR -> trin 67". Moves that would
// leave the int range are refused.
WorkbenchView setStartNode(WorkbenchState& ws, int node);
WorkbenchView resetStartNode(WorkbenchState& ws);   // "=0"
WorkbenchView startNodeUp(WorkbenchState& ws);      // "-"
WorkbenchView startNodeDouble(WorkbenchState& ws, bool plusOne);  // "+" (left: 2n, right: 2n + 1)
WorkbenchView startNodeDown(WorkbenchState& ws, int levels, int offset);

// The fixed trees loaded into treein (all other nodes 0), then drawn.
enum class WorkbenchTree { One, Four, SR22, R15, T72, B73, B74 };
const std::array<std::int16_t, PICTURE_NODES>& fixedWorkbenchTree(WorkbenchTree tree);
WorkbenchView loadWorkbenchTree(WorkbenchState& ws, const TablesState& ts, WorkbenchTree tree);
// "R31": the tables' fixed tree A into the generator tree and treein, when RAZz − 1 >= 31.
WorkbenchView loadTreeA(WorkbenchState& ws, TablesState& ts);

// "ZANESTI": when treein's root is not 0, the tables' "Занести 12", the listing, "9" and a copy of
// the answer column; otherwise the warning "tree=0".
WorkbenchView enterRandomValues(WorkbenchState& ws, TablesState& ts, RandomSource& rng);
// "RASHIFR DER. 7": the tables' "RASHIFR DEREVO (6)".
WorkbenchView decodeTree(TablesState& ts);

// "1 st PR 75": one pass over the column pairs (i, j), i ≠ j: XOR column i into j and keep it when
// the decision tree gets fewer inner nodes, logging the gain; then writes tRR, MaMp, the DataTable.
WorkbenchView pairSearchPass(WorkbenchState& ws, TablesState& ts);
// "3 v od 62": NLEV 12, "R 14".
WorkbenchView prepareLevels(WorkbenchState& ws, TablesState& ts);

// Inner nodes of a heap-ordered tree of `count` codes (neither 0, 11111 nor a leaf).
int innerNodeCount(const std::int16_t* nodes, int count);

// ---- template ------------------------------------------------------------------------------

template <class F>
WorkbenchView appendColumn(TablesState& ts, F value) {
  WorkbenchView v;
  const int c = ts.nCol;
  if (c < 0 || c >= RAZMA) {
    v.ok = false;
    v.status = "the table already has " + std::to_string(RAZMA) + " columns";
    return v;
  }
  const int n = std::max(0, std::min(ts.nra, NRAMAX));
  for (int r = 0; r < n; ++r) ts.table.setCell(r, c, value(r) ? 1 : 0);
  ts.nCol = c + 1;
  return v;
}

}  // namespace gowb
