// The workbench's commands on small tables: square tables, column operations, tRR lists and
// their files, classification, paths, the fixed trees against the tables' generator, warnings.
#include <gtest/gtest.h>

#include "tables/random_tables.h"
#include "tables/table_files.h"
#include "workbench_fixture.h"

namespace gowb::test {
namespace {

std::string fileText(const TempFolder& dir, const std::string& name) {
  const auto bytes = dir.read(name);
  return {bytes.begin(), bytes.end()};
}

// A tRR record of node `nom`: the column it tests, or LEAF_CLASS0 / LEAF_CLASS1 for a leaf.
TreeRecord record(int nom, int vel) {
  TreeRecord r;
  r.nomTR = nom;
  r.velTR = vel;
  return r;
}

TEST_F(WorkbenchTest, SquareTableOfSixteenRowsHoldsBitsOfTheRowAndItsSquare) {
  const WorkbenchView v = makeSquareTable(ws, *ts, 4);
  ASSERT_TRUE(v.ok) << v.status.value_or("");
  ASSERT_EQ(ts->nra, 16);
  ASSERT_EQ(ts->nCol, 9);
  for (int a = 0; a < 16; ++a) {
    std::string expected(1, ((a * a) >> 4) & 1 ? '1' : '0');
    for (int b = 0; b < 4; ++b) expected += (a >> b) & 1 ? '1' : '0';
    for (int b = 0; b < 4; ++b) expected += ((a * a) >> b) & 1 ? '1' : '0';
    EXPECT_EQ(row(a), expected) << "row " << a;
  }
  // Row 7: 49 = 110001 in binary, so the class bit (bit 4) is 1.
  EXPECT_EQ(row(7), "1" "1110" "1000");
  // Shown, listed, written, copied into the second table and written again; NM follows RAZz.
  EXPECT_EQ(v.bits, "8");
  EXPECT_EQ(v.rows, "16");
  EXPECT_EQ(v.listedRows, 16);
  EXPECT_EQ(ws.NM, 9);
  EXPECT_TRUE(tablesAgree(ws, *ts));
  EXPECT_EQ(dir.read("XXX/data/nraRAZz.dat"), (std::vector<std::uint8_t>{16, 0, 0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(dir.read("XXX/data/DT2.dat").size(), std::size_t(16) * RAZMA);
  EXPECT_EQ(workbenchListingLine(ts->table, 7, ts->nCol), "7   1   11101000");
  EXPECT_EQ(workbenchListingLine(ts->table, 0, ts->nCol), "0   0  00000000");
}

TEST_F(WorkbenchTest, SquareTablesOfFiveToEightBitsAndWhatEachHandlerKeeps) {
  struct Case {
    int k, nm;
    bool written;
  };
  for (const Case c : {Case{5, 11, true}, Case{6, 13, false}, Case{7, 17, false}, Case{8, 17, false}}) {
    ws.NM = 17;
    std::filesystem::remove(dir.path() / "XXX/data/nraRAZz.dat");
    makeSquareTable(ws, *ts, c.k);
    EXPECT_EQ(ts->nra, 1 << c.k);
    EXPECT_EQ(ts->nCol, 2 * c.k + 1);
    EXPECT_EQ(ws.NM, c.nm) << "k " << c.k;
    EXPECT_EQ(dir.exists("XXX/data/nraRAZz.dat"), c.written) << "k " << c.k;
    const int a = (1 << c.k) - 3;  // a square past 2^k
    EXPECT_EQ(ts->table.cell(a, 0), ((a * a) >> c.k) & 1);
    EXPECT_EQ(ts->table.cell(a, 2 * c.k), ((a * a) >> (c.k - 1)) & 1);
  }
  EXPECT_FALSE(makeSquareTable(ws, *ts, 9).ok);
}

TEST_F(WorkbenchTest, ColumnOperationsOnI0AndI1) {
  struct Case {
    const char* name;
    WorkbenchView (*command)(WorkbenchState&, TablesState&);
    std::vector<std::string> after;  // rows, column 0 first
  };
  const std::vector<std::string> start = {"0001", "1011", "0101", "1111"};
  const std::vector<Case> cases = {
      {"R+ 0*1", appendAndColumn, {"00010", "10111", "01010", "11111"}},
      {"R+ !0*1", appendNotAndColumn, {"00011", "10110", "01011", "11110"}},
      {"0=0^1 26", xorI1IntoI0, {"0011", "1001", "0111", "1101"}},
      {"1=1^0 11", xorI0IntoI1, {"0001", "1010", "0101", "1110"}},
      {"0=!0 59", negateI0, {"0011", "1001", "0111", "1101"}},
      {"1=!1 60", negateI1, {"0000", "1010", "0100", "1110"}},
      {"R-- 28", dropLastColumn, {"000", "101", "010", "111"}},
  };
  for (const Case& c : cases) {
    setTable(start);
    ws.i0 = 2;
    ws.i1 = 3;
    const WorkbenchView v = c.command(ws, *ts);
    ASSERT_TRUE(v.ok) << c.name;
    EXPECT_EQ(v.listedRows, 4) << c.name;
    std::vector<std::string> rows;
    for (int r = 0; r < 4; ++r) rows.push_back(row(r));
    EXPECT_EQ(rows, c.after) << c.name;
  }
  // Columns outside the table are refused and nothing changes.
  setTable(start);
  ws.i0 = 4;
  EXPECT_FALSE(appendAndColumn(ws, *ts).ok);
  EXPECT_FALSE(xorI1IntoI0(ws, *ts).ok);
  EXPECT_EQ(ts->nCol, 4);
  EXPECT_EQ(row(1), "1011");
}

TEST_F(WorkbenchTest, AppendingStopsAtTheColumnCapacity) {
  setTable({"01", "10"});
  ts->nCol = RAZMA;
  ws.i0 = 0;
  ws.i1 = 1;
  const WorkbenchView v = appendAndColumn(ws, *ts);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(ts->nCol, RAZMA);
  EXPECT_FALSE(insertOnesColumn(ws, *ts).ok);
}

TEST_F(WorkbenchTest, InsertingAColumnOfOnesAndRemovingItGivesTheTableBack) {
  RandomSource rng;
  seedRandom(rng, 5);
  ts->nra = 40;
  ts->nCol = 12;
  ws.i0 = 0;
  randomColumnsFromI0(ws, *ts, rng);
  std::vector<std::string> before;
  for (int r = 0; r < 40; ++r) before.push_back(row(r));

  ws.i0 = 5;
  ASSERT_TRUE(insertOnesColumn(ws, *ts).ok);
  ASSERT_EQ(ts->nCol, 13);
  for (int r = 0; r < 40; ++r) EXPECT_EQ(row(r), before[r].substr(0, 5) + "1" + before[r].substr(5)) << r;
  ASSERT_TRUE(removeColumn(ws, *ts).ok);
  ASSERT_EQ(ts->nCol, 12);
  for (int r = 0; r < 40; ++r) EXPECT_EQ(row(r), before[r]) << r;
}

TEST_F(WorkbenchTest, TreeinToRecordsThenWriteAndReadKeepsRecordsAndLinks) {
  ws.treein = fixedWorkbenchTree(WorkbenchTree::Four);
  ws.A[3] = 77;
  ts->NLEV = 6;
  const WorkbenchView built = treeinToRecords(ws, *ts);
  ASSERT_EQ(ws.Ntot(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(ws.tRR[i].ikTR, i);
    EXPECT_EQ(ws.tRR[i].nomTR, i);  // heap index
    EXPECT_EQ(ws.tRR[i].velTR, ws.treein[i]);
  }
  EXPECT_EQ(ws.tRR[3].iLev, 2);
  EXPECT_EQ(ws.tRR[8].iLev, 3);
  EXPECT_EQ(ws.tRR[3].Nrat, 77);
  // Links follow nomTR / 2, 2 nomTR, 2 nomTR + 1: node 3 has parent 1 and children 6 and 7; the
  // root (number 0) finds itself as child 0, and record 1 finds the root as its parent.
  EXPECT_EQ(ws.tRR[3].parent, 1);
  EXPECT_EQ(ws.tRR[3].child0, 6);
  EXPECT_EQ(ws.tRR[3].child1, 7);
  EXPECT_EQ(ws.tRR[0].parent, -1);
  EXPECT_EQ(ws.tRR[0].child0, 0);
  EXPECT_EQ(ws.tRR[1].parent, 0);
  EXPECT_EQ(built.innerNodes, "4");
  EXPECT_EQ(built.deepestLevel, "3");

  const std::vector<TreeRecord> records = ws.tRR;
  ASSERT_TRUE(writeRecords(ws).ok);
  EXPECT_EQ(dir.read("XXX/Ntot.dat"), (std::vector<std::uint8_t>{9, 0, 0, 0}));
  EXPECT_EQ(dir.read("XXX/tRR.dat").size(), 9u * TRR_RECORD_BYTES);
  emptyRecords(ws);
  const WorkbenchView read = readRecords(ws);
  ASSERT_TRUE(read.ok) << read.status.value_or("");
  EXPECT_EQ(ws.tRR, records);
  EXPECT_EQ(read.innerNodes, built.innerNodes);
  EXPECT_EQ(read.deepestLevel, built.deepestLevel);
  EXPECT_EQ(read.sameChildren, built.sameChildren);
}

TEST_F(WorkbenchTest, LinkRebuildTakesTheFirstEarlierParentAndTheFirstChildFromTheRecordOn) {
  // Node 3 appears before its parent 1 and twice; node 2 appears after node 1.
  ws.tRR = {record(3, 5), record(1, 4), record(2, LEAF_CLASS0), record(3, LEAF_CLASS1), record(6, 1),
            record(7, 1)};
  rebuildLinks(ws);
  EXPECT_EQ(ws.tRR[0].parent, -1);  // no earlier record of node 1
  EXPECT_EQ(ws.tRR[1].parent, -1);  // node 0 does not exist
  EXPECT_EQ(ws.tRR[1].child0, 2);
  EXPECT_EQ(ws.tRR[1].child1, 3);   // the record of node 3 from index 1 on
  EXPECT_EQ(ws.tRR[3].parent, 1);
  EXPECT_EQ(ws.tRR[0].child0, 4);
  EXPECT_EQ(ws.tRR[0].child1, 5);
  EXPECT_EQ(ws.tRR[4].parent, 0);   // the first record of node 3
  // Record 0 tests column 5 and both its children carry velTR 1.
  EXPECT_EQ(recordCounts(ws).sameChildren, "1");
  EXPECT_EQ(recordCounts(ws).innerNodes, "4");
}

// Tree "4": column 1 at the root; bit 0 leads to column 2 (1: Y; 0: column 4, 0: Y, 1: N);
// bit 1 leads to column 3 (0: N, 1: Y).
int treeFourAnswer(int c1, int c2, int c3, int c4) {
  if (c1 == 0) return c2 ? 1 : (c4 ? 0 : 1);
  return c3 ? 1 : 0;
}

TEST_F(WorkbenchTest, FixedTreeFourClassifiesEveryRowAsAHeapTreeAndAsATrrList) {
  std::vector<std::string> rows;
  for (int a = 0; a < 16; ++a) {
    std::string r = "0";
    for (int b = 0; b < 4; ++b) r += (a >> b) & 1 ? '1' : '0';
    rows.push_back(r);
  }
  setTable(rows);
  ws.treein = fixedWorkbenchTree(WorkbenchTree::Four);
  // The same tree as a tRR list numbered from root 1 (children 2n for 0, 2n + 1 for 1).
  ws.tRR.clear();
  for (int i = 0; i < 9; ++i) {
    TreeRecord r;
    r.ikTR = i;
    r.nomTR = i + 1;
    r.velTR = ws.treein[i];
    ws.tRR.push_back(r);
  }
  rebuildLinks(ws);
  for (int a = 0; a < 16; ++a) {
    const int expected = treeFourAnswer(a & 1, (a >> 1) & 1, (a >> 2) & 1, (a >> 3) & 1);
    EXPECT_EQ(classifyWithHeapTree(ws.treein.data(), PICTURE_NODES, ts->table, a, ts->nCol), expected) << a;
    EXPECT_EQ(classifyWithRecords(ws, ts->table, a, ts->nCol), expected) << a;
  }
  // "nah ttes 18" counts the rows whose answer differs from column 0 (all 0 here).
  const WorkbenchView v = testTreein(ws, *ts);
  int ones = 0;
  for (int a = 0; a < 16; ++a) ones += treeFourAnswer(a & 1, (a >> 1) & 1, (a >> 2) & 1, (a >> 3) & 1);
  EXPECT_EQ(v.d0, std::to_string(ones));
  EXPECT_EQ(v.d1, std::to_string(16 - ones));
}

TEST_F(WorkbenchTest, PathOfADeepRecordStopsAtItsStepLimit) {
  // A chain of 31 records: node numbers 1, 2, 5, 10, 21, ... (bits alternate), velTR = index + 1.
  std::int64_t n = 1;
  for (int i = 0; i < 31; ++i) {
    TreeRecord r;
    r.ikTR = i;
    r.nomTR = static_cast<std::int32_t>(n);
    r.iLev = static_cast<std::int16_t>(i);
    r.velTR = i + 1;
    ws.tRR.push_back(r);
    n = 2 * n + (i % 2);
  }
  rebuildLinks(ws);
  recordPath(ws, 30, PUTI_CAPACITY);
  ASSERT_EQ(ws.dlput, 30);  // to the root
  for (int s = 0; s < 30; ++s) {
    const int from = 30 - s;  // step s leaves record `from` for its parent from − 1
    const int literal = from - 1 + 1;
    EXPECT_EQ(ws.puti[s], (ws.tRR[from].nomTR & 1) ? -literal : literal) << s;
  }
  ws.recordIndex = 30;
  const WorkbenchView v = recordPathRows(ws, *ts);
  EXPECT_EQ(ws.dlput, RECORD_PATH_STEPS);
  EXPECT_EQ(v.pathLength, "20");
  EXPECT_EQ(v.pathLiterals[0], std::to_string(ws.puti[0]));
  // The root and an index past the list give an empty path.
  recordPath(ws, 0, PUTI_CAPACITY);
  EXPECT_EQ(ws.dlput, 0);
  recordPath(ws, 31, PUTI_CAPACITY);
  EXPECT_EQ(ws.dlput, 0);
}

TEST_F(WorkbenchTest, HeapNodePathCountsTheRowsOnTheWayToTheNode) {
  std::vector<std::string> rows;
  for (int a = 0; a < 16; ++a) {
    std::string r((a >> 2) & 1 ? "1" : "0");  // class = column 3
    for (int b = 0; b < 4; ++b) r += (a >> b) & 1 ? '1' : '0';
    rows.push_back(r);
  }
  setTable(rows);
  const auto& four = fixedWorkbenchTree(WorkbenchTree::Four);
  std::copy(four.begin(), four.end(), ts->tree.nodeCode.begin());
  // Node 8 is the bit-1 child of node 3 (column 4), below the bit-0 children of columns 2 and 1.
  ws.heapNode = 8;
  const WorkbenchView v = heapNodePathRows(ws, *ts);
  ASSERT_EQ(ws.dlput, 3);
  EXPECT_EQ((std::vector<int>{ws.puti[0], ws.puti[1], ws.puti[2]}), (std::vector<int>{4, -2, -1}));
  EXPECT_EQ(v.heapPathCounts, (RowCounts{2, 1, 1}));
  EXPECT_EQ(v.pathLiterals[1], "-2");
  heapNodePathRowsQuietly(ws, *ts);
  EXPECT_EQ(ws.ownCounts, (RowCounts{2, 1, 1}));
  // The root has the empty path that every row satisfies; a node past the tree too.
  ws.heapNode = 0;
  EXPECT_EQ(heapNodePathRows(ws, *ts).heapPathCounts, (RowCounts{16, 8, 8}));
  ws.heapNode = NBRANC;
  EXPECT_EQ(heapNodePathRows(ws, *ts).heapPathCounts->total, 16);
}

TEST_F(WorkbenchTest, TreeAMadeTheTableSoItClassifiesEveryRow) {
  ts->nCol = 32;
  ts->nra = 3000;
  ASSERT_FALSE(loadTreeA(ws, *ts).warning);
  EXPECT_EQ(ws.treein[0], 1);
  EXPECT_EQ(ws.treein[57], LEAF_CLASS1);
  RandomSource rng;
  seedRandom(rng, 11);
  const WorkbenchView entered = enterRandomValues(ws, *ts, rng);
  ASSERT_TRUE(entered.ok) << entered.status.value_or("");
  const WorkbenchView v = testTreein(ws, *ts);
  EXPECT_EQ(v.d0, "0");
  EXPECT_EQ(v.d1, "3000");
  // The kept answer column; "0 = 0^ttes" then gives answers XOR saved XOR column 0 = column 0.
  ASSERT_EQ(ws.savedAnswers.size(), 3000u);
  ASSERT_TRUE(appendTreeXorSavedColumn(ws, *ts).ok);
  for (int r = 0; r < 3000; r += 97) EXPECT_EQ(ts->table.cell(r, 32), ts->table.cell(r, 0)) << r;
}

TEST_F(WorkbenchTest, TheThreeWarnings) {
  ts->nCol = 17;
  EXPECT_EQ(loadWorkbenchTree(ws, *ts, WorkbenchTree::SR22).warning, WARNING_FEW_COLUMNS);
  EXPECT_EQ(loadTreeA(ws, *ts).warning, WARNING_FEW_COLUMNS);
  EXPECT_EQ(ws.treein[0], 0);  // nothing loaded
  RandomSource rng;
  EXPECT_EQ(enterRandomValues(ws, *ts, rng).warning, WARNING_NO_TREE);
  // A saved row whose tRR walk meets no leaf: the root tests column 0 and has no children.
  const TreeRecord root = record(1, 0);
  ws.tRR = {root};
  ASSERT_TRUE(writeRecords(ws).ok);
  dir.write("XXX/DT0raw.dat", std::string(1, '\1'));
  EXPECT_EQ(checkSavedRow(ws, *ts).warning, WARNING_NO_LEAF);
  // With 22 columns "SR 22" loads; a saved row that reaches a leaf gives "OK!" or "NOT!".
  ts->nCol = 23;
  EXPECT_FALSE(loadWorkbenchTree(ws, *ts, WorkbenchTree::SR22).warning);
  EXPECT_EQ(ws.treein[21], 22);
  ws.tRR = {root, record(2, LEAF_CLASS0), record(3, LEAF_CLASS1)};
  ASSERT_TRUE(writeRecords(ws).ok);
  EXPECT_EQ(checkSavedRow(ws, *ts).checkResult, "OK!");
}

TEST_F(WorkbenchTest, FixedTreesAreValidTreesOverTheirColumns) {
  struct Case {
    WorkbenchTree tree;
    int maxColumn;
  };
  for (const Case c : {Case{WorkbenchTree::One, 1}, Case{WorkbenchTree::Four, 4}, Case{WorkbenchTree::SR22, 22},
                       Case{WorkbenchTree::R15, 15}, Case{WorkbenchTree::T72, 6}, Case{WorkbenchTree::B73, 4},
                       Case{WorkbenchTree::B74, 31}}) {
    const auto& t = fixedWorkbenchTree(c.tree);
    int top = 0;
    for (int i = 0; i < PICTURE_NODES; ++i) {
      const int v = t[i];
      const bool inner = v != 0 && v != LEAF_CLASS0 && v != LEAF_CLASS1;
      if (inner) {
        top = std::max(top, v);
        ASSERT_LT(2 * i + 2, PICTURE_NODES) << i;
        EXPECT_NE(t[2 * i + 1], 0) << i;
        EXPECT_NE(t[2 * i + 2], 0) << i;
      }
      if (i > 0 && v != 0) {
        const int parent = (i - 1) / 2;
        EXPECT_TRUE(t[parent] != 0 && t[parent] != LEAF_CLASS0 && t[parent] != LEAF_CLASS1) << i;
      }
    }
    EXPECT_EQ(top, c.maxColumn);
  }
  // Button73 is the parity of columns 1 .. 4.
  setTable({"01000", "01100", "01110", "01111", "00000"});
  const auto& parity = fixedWorkbenchTree(WorkbenchTree::B73);
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(classifyWithHeapTree(parity.data(), PICTURE_NODES, ts->table, r, 5), (r + 1) % 5 % 2) << r;
}

TEST_F(WorkbenchTest, PicturesShowTreeinBelowTheStartNode) {
  ws.treein = fixedWorkbenchTree(WorkbenchTree::Four);
  ws.A[1] = 12;
  ws.startNode = 0;
  WorkbenchView v = drawTreein(ws);
  ASSERT_TRUE(v.picture);
  EXPECT_EQ(v.picture->text[0], "1");
  EXPECT_EQ(v.picture->text[4], "Y");
  EXPECT_EQ(v.picture->text[5], "N");
  EXPECT_EQ(v.picture->text[9], "");
  EXPECT_TRUE(v.picture->visible[8]);
  EXPECT_FALSE(v.picture->visible[9]);
  EXPECT_EQ(v.picture->counts[1], "12");
  // From node 1: picture node 0 shows treein node 1, its children nodes 3 and 4.
  v = setStartNode(ws, 1);
  EXPECT_EQ(v.picture->text[0], "2");
  EXPECT_EQ(v.picture->text[1], "4");
  EXPECT_EQ(v.picture->text[2], "Y");
  EXPECT_EQ(v.picture->counts[0], "12");
  // Past the 127 nodes nothing shows; a label shows 0 as "0" but stays hidden.
  EXPECT_FALSE(v.picture->visible[100]);
  EXPECT_EQ(nodeText(0, false), "0");
  EXPECT_FALSE(nodeVisible(NO_NODE));
  // The node buttons move down and draw tRR: "3" .. "6" give 4n .. 4n + 3.
  ws.tRR.clear();
  TreeRecord r;
  r.nomTR = 6;
  r.velTR = 9;
  r.Nrat = 40;
  ws.tRR.push_back(r);
  v = startNodeDown(ws, 2, 2);
  EXPECT_EQ(ws.startNode, 6);
  EXPECT_EQ(ws.levelCounter, 2);
  EXPECT_EQ(v.picture->text[0], "9");
  EXPECT_EQ(v.picture->counts[0], "40");
  EXPECT_EQ(ws.treein[0], 9);
  EXPECT_EQ(resetStartNode(ws).startNode, "0");
  EXPECT_EQ(ws.levelCounter, 0);
  ws.startNode = INT32_MAX / 2 + 1;
  EXPECT_FALSE(startNodeDouble(ws, false).ok);
}

TEST_F(WorkbenchTest, MatrixFilesAndTheirText) {
  ts->nCol = 17;
  ASSERT_TRUE(setIdentityMatrix(ws, *ts).ok);
  EXPECT_EQ(dir.read("XXX/MaM.dat"), (std::vector<std::uint8_t>{17, 0, 0, 0, 17, 0, 0, 0, 1}));
  ASSERT_TRUE(writeMatrixText(ws, *ts, false).ok);
  EXPECT_EQ(fileText(dir, "XXX/MaMt.txt"), " 1\n");
  ASSERT_TRUE(writeMatrixText(ws, *ts, true).ok);
  EXPECT_EQ(fileText(dir, "XXX/MaMtp.txt"), " 0\n");
  EXPECT_EQ(matrixText(1, 1, 17), "");  // no matrix row 1
  ws.MaM = 0;
  ws.NM = 3;
  ASSERT_TRUE(readMatrix(ws, *ts, false).ok);
  EXPECT_EQ(ws.MaM, 1);
  EXPECT_EQ(ws.NM, 17);
}

TEST_F(WorkbenchTest, MatrixConversionWithTheIdentityMatchesTheSavedSecondTable) {
  makeSquareTable(ws, *ts, 4);  // writes XXX/data/ and the second table
  ASSERT_TRUE(setIdentityMatrix(ws, *ts).ok);
  EXPECT_EQ(checkMatrixConversion(ws, *ts).comparison, "Sovp");
  // An entry of 0 clears column 1, which then differs from the saved copy.
  ws.MaM = 0;
  EXPECT_EQ(checkMatrixConversion(ws, *ts).comparison, "NE sovp");
}

TEST_F(WorkbenchTest, TableSlotsRoundTripAndSavedRows) {
  setTable({"1010", "0111", "1100"});
  ASSERT_TRUE(saveTableThree(ws, *ts).ok);
  ASSERT_TRUE(saveTableAsSecond(ws, *ts).ok);
  ws.rowOrColumn = 1;
  ASSERT_TRUE(saveAndRemoveRow(ws, *ts).ok);
  EXPECT_EQ(ts->nra, 2);
  EXPECT_EQ(row(1), "1100");
  EXPECT_EQ(dir.read("XXX/DT0raw.dat"), (std::vector<std::uint8_t>{0}));
  setTable({"00", "00", "00", "00"});
  ASSERT_TRUE(loadTableThree(ws, *ts).ok);
  EXPECT_EQ(ts->nra, 3);
  EXPECT_EQ(ts->nCol, 4);
  EXPECT_EQ(row(1), "0111");
  ASSERT_TRUE(loadSecondTable(ws, *ts).ok);
  EXPECT_EQ(ws.secondCols, 4);
  EXPECT_TRUE(tablesAgree(ws, *ts));
}

TEST_F(WorkbenchTest, RecordFilesAnnouncingTooMuchAreRefusedWithNothingRead) {
  ws.tRR = {TreeRecord{}};
  ws.tRR[0].nomTR = 1;
  ws.tRR[0].velTR = LEAF_CLASS1;
  const auto before = ws.tRR;
  auto int32 = [](std::int32_t v) {
    std::string s;
    for (int b = 0; b < 4; ++b) s += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF);
    return s;
  };
  struct Case {
    const char* name;
    std::string count;
    std::size_t recordBytes;
  };
  for (const Case& c : {Case{"above the capacity", int32(TRR_CAPACITY + 1), std::size_t(TRR_CAPACITY + 1) * 18},
                        Case{"negative", int32(-1), 18}, Case{"fewer bytes than announced", int32(3), 53},
                        Case{"count file too short", std::string("\2\0\0", 3), 36},
                        Case{"count file too long", int32(1) + "x", 18}}) {
    dir.write("XXX/Ntot.dat", c.count);
    dir.write("XXX/tRR.dat", std::string(c.recordBytes, '\1'));
    const WorkbenchView v = readRecords(ws);
    EXPECT_FALSE(v.ok) << c.name;
    EXPECT_TRUE(v.status) << c.name;
    EXPECT_EQ(ws.tRR, before) << c.name;
  }
  // The capacity itself is taken.
  dir.write("XXX/Ntot.dat", int32(TRR_CAPACITY));
  dir.write("XXX/tRR.dat", std::string(std::size_t(TRR_CAPACITY) * 18, '\0'));
  EXPECT_TRUE(readRecords(ws).ok);
  EXPECT_EQ(ws.Ntot(), TRR_CAPACITY);
}

TEST_F(WorkbenchTest, CheckClassifiesTheSecondSlotWithTheStoredList) {
  setTable({"10", "01", "11", "00"});
  ASSERT_TRUE(saveTableAsSecond(ws, *ts).ok);
  // tRR: root tests column 1; bit 0 (node 2) gives 1, bit 1 (node 3) gives 0: NOT column 1.
  ws.tRR = {record(1, 1), record(2, LEAF_CLASS1), record(3, LEAF_CLASS0)};
  ASSERT_TRUE(writeRecords(ws).ok);
  ws.tRR.clear();
  setTable({"0"});
  ws.checkColumn = 300;
  RandomSource rng;
  const WorkbenchView v = checkWithRecords(ws, *ts, rng);
  ASSERT_TRUE(v.ok) << v.status.value_or("");
  EXPECT_EQ(ts->nra, 4);
  EXPECT_EQ(ws.Ntot(), 3);
  EXPECT_EQ(v.checkResult, "2");  // rows "11" and "00" differ
  EXPECT_EQ(ws.checkAnswers, (std::vector<std::uint8_t>{1, 0, 0, 1}));
  ASSERT_TRUE(appendCheckColumn(ws, *ts).ok);
  EXPECT_EQ(row(2), "110");
}

TEST_F(WorkbenchTest, StoredTreesOfTheTrrFolderAreTestedAgainstTheTable) {
  // Tree 000 tests column 1 (bit 0: N, bit 1: Y); tree 001 is the reverse.
  auto treeFile = [](std::int16_t left, std::int16_t right) {
    std::string codes(static_cast<std::size_t>(TREE_FILE_BYTES), '\0');
    auto put = [&](int i, std::int16_t v) {
      codes[2 * i] = static_cast<char>(v & 0xFF);
      codes[2 * i + 1] = static_cast<char>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
    };
    put(0, 1);
    put(1, left);
    put(2, right);
    return codes;
  };
  dir.write("TRR/NumTr.dat", std::string("\2\0\0\0", 4));
  dir.write("TRR/l000.dat", std::string("\1\0\0\0", 4));
  dir.write("TRR/l001.dat", std::string("\1\0\0\0", 4));
  dir.write("TRR/000.dat", treeFile(LEAF_CLASS0, LEAF_CLASS1));
  dir.write("TRR/001.dat", treeFile(LEAF_CLASS1, LEAF_CLASS0));
  setTable({"01", "10", "11"});
  ws.startNode = 0;
  const WorkbenchView v = testStoredTrees(ws, *ts);
  ASSERT_TRUE(v.ok) << v.status.value_or("");
  EXPECT_EQ(v.numTr, "2");
  EXPECT_EQ(ts->nCol, 4);
  EXPECT_EQ(row(0), "0110");
  EXPECT_EQ(row(1), "1001");
  EXPECT_EQ(row(2), "1110");
  // "Show 19" draws tree 1 from the decision tree.
  ws.treeNumber = 1;
  const WorkbenchView shown = showStoredTree(ws, *ts);
  EXPECT_EQ(shown.picture->text[1], "Y");
  EXPECT_EQ(shown.pictureSource, PictureSource::Tree);
}

}  // namespace
}  // namespace gowb::test
