// The model and the tree: the popcount counting against the plain row-by-row counting, the scores
// and searches, and the tree's clean cases, statistical splits and refusals.
#include <gtest/gtest.h>

#include <random>

#include "tables/bit_kernels.h"
#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

// With the AVX-512 kernel (which has its own transpose where the processor offers it) and the generic one.
TEST(BitMatrix, TransposeMatchesTheDefinition) {
  std::mt19937_64 rng(3);
  for (bits::Kernel kernel : {bits::Kernel::Avx512, bits::Kernel::Generic}) {
    if (!bits::selectKernel(kernel)) continue;  // not on this processor
    SCOPED_TRACE(popcountKernel());
    std::uint64_t a[64], b[64];
    for (auto& w : a) w = rng();
    std::copy(a, a + 64, b);
    bits::transpose64(b);
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j) ASSERT_EQ((a[i] >> j) & 1, (b[j] >> i) & 1) << i << " " << j;
    bits::transpose64(b);
    EXPECT_TRUE(std::equal(a, a + 64, b)) << "twice is the identity";
  }
  bits::selectKernel(bits::Kernel::Auto);
}

// Both countings on the same rows and columns, from a state that holds garbage, must leave the
// same model state (entries outside the allowed columns included), with every popcount kernel
// this processor offers and on 1, 2 or 7 workers.
void garbage(ModelState& m) {
  std::fill(m.agree1.begin(), m.agree1.end(), 12345);
  std::fill(m.agree0.begin(), m.agree0.end(), -7);
  std::fill(m.zeroShare0.begin(), m.zeroShare0.end(), 9.5);
}

void expectSameCounts(const TablesState& s, const std::vector<std::int32_t>& rows, const std::vector<int>& allowed,
                      bool halfOnly) {
  auto plain = std::make_unique<ModelState>();
  auto fast = std::make_unique<ModelState>();
  garbage(*plain);
  countAgreementsPlain(*plain, s.table, rows, allowed, halfOnly);
  WorkTable work;
  fillWorkTable(work, s.table, rows, s.nCol);
  for (int workers : {1, 2, 7}) {
    WorkTable spread;
    fillWorkTable(spread, s.table, rows, s.nCol, workers);
    EXPECT_EQ(spread.cols1, work.cols1) << workers << " workers";
    EXPECT_EQ(spread.cols0, work.cols0) << workers << " workers";
  }
  for (auto [kernel, workers] : {std::pair{bits::Kernel::Avx512, 1}, {bits::Kernel::Avx512, 7},
                                 {bits::Kernel::Avx2, 1}, {bits::Kernel::Avx2, 2},
                                 {bits::Kernel::Popcnt, 1}, {bits::Kernel::Popcnt, 2}, {bits::Kernel::Generic, 1}}) {
    if (!bits::selectKernel(kernel)) continue;  // not on this processor
    SCOPED_TRACE(std::string(popcountKernel()) + ", " + std::to_string(workers) + " workers");
    garbage(*fast);
    countAgreements(*fast, work, allowed, halfOnly, workers);
    EXPECT_EQ(fast->rows1, plain->rows1);
    EXPECT_EQ(fast->rows0, plain->rows0);
    EXPECT_EQ(fast->agree1, plain->agree1);
    EXPECT_EQ(fast->agree0, plain->agree0);
    EXPECT_EQ(fast->zeroShare1, plain->zeroShare1);
    EXPECT_EQ(fast->zeroShare0, plain->zeroShare0);
    EXPECT_EQ(fast->zeroShareAll, plain->zeroShareAll);
  }
  bits::selectKernel(bits::Kernel::Auto);

  // The scores computed from them, with and without keeping the matrices.
  auto scoresOnly = std::make_unique<ModelState>(*fast);
  for (ModelState* m : {fast.get(), plain.get()})
    computeScores(*m, allowed, s.nCol, true, halfOnly, false, s.stats.colPercent, 1);
  computeScores(*scoresOnly, allowed, s.nCol, true, halfOnly, false, s.stats.colPercent, 1, false);
  EXPECT_EQ(fast->columnScore, plain->columnScore);
  EXPECT_EQ(fast->absDiff, plain->absDiff);
  EXPECT_EQ(fast->best1, plain->best1);
  EXPECT_EQ(scoresOnly->columnScore, fast->columnScore);
  EXPECT_EQ(scoresOnly->agree0, fast->agree0);
}

TEST(ModelCounting, PopcountAgreesWithThePlainCounting) {
  struct Case {
    const char* name;
    int rows, columns;
    double p;
    bool halfOnly, restrictRows, restrictColumns;
  };
  const Case cases[] = {
      {"small", 7, 5, 0.5, false, false, false},
      {"one class only", 40, 9, 0.5, false, false, false},
      {"several words and blocks", 1500, 150, 0.3, false, false, false},
      {"halfOnly", 700, 70, 0.6, true, false, false},
      {"restricted rows", 1300, 90, 0.5, false, true, false},
      {"restricted columns", 900, 130, 0.5, false, false, true},
      {"restricted both, halfOnly", 1100, 200, 0.4, true, true, true},
      {"no rows", 0, 20, 0.5, false, false, false},
      // Enough rows for seven workers, for several runs of the work copy and two passes.
      {"many rows", 280000, 16, 0.5, false, false, true},
      // The edges of the blocks of pairs the kernels sum together: one or two columns, numbers of
      // columns that are not a multiple of a block (each kernel's rows and columns), rows that end
      // inside a 64-bit word, and classes of some 35 000 rows, whose words end inside a run of words.
      {"one column", 65, 1, 0.5, false, false, false},
      {"two columns", 130, 2, 0.5, false, false, false},
      {"seven columns", 577, 7, 0.5, false, false, false},
      {"eleven columns", 201, 11, 0.5, false, false, false},
      {"thirteen columns", 1000, 13, 0.5, true, false, false},
      {"twenty-five columns", 333, 25, 0.5, false, false, false},
      {"words beyond a run", 70000, 29, 0.5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = test::freshTables();
    test::randomRows(*s, c.rows, c.columns, 11, c.p);
    if (std::string(c.name) == "one class only")
      for (int r = 0; r < c.rows; ++r) s->table.setCell(r, 0, 1);
    std::vector<std::int32_t> rows;
    for (int r = 0; r < c.rows; ++r)
      if (!c.restrictRows || r % 3 != 1) rows.push_back(r);
    std::vector<int> allowed;
    for (int col = 0; col < c.columns; ++col)
      if (!c.restrictColumns || col == 0 || col % 4 != 2) allowed.push_back(col);
    expectSameCounts(*s, rows, allowed, c.halfOnly);
  }
}

// Enough pairs for seven workers: their runs of rows end inside the kernels' blocks of rows, and
// 203 columns end inside every block of columns. Each kernel on 1, 2 and 7 workers must count what
// the generic kernel counts on one.
TEST(ModelCounting, KernelsAndWorkersAgreeOnABigTable) {
  auto s = test::freshTables();
  test::randomRows(*s, 26000, 203, 17);  // about 13 000 rows a class: ending inside a word
  WorkTable work;
  fillWorkTable(work, s->table, allRows(26000), 203);
  const std::vector<int> columns = allColumns(203);
  auto reference = std::make_unique<ModelState>();
  garbage(*reference);  // entries outside the counted columns stay as they were
  ASSERT_TRUE(bits::selectKernel(bits::Kernel::Generic));
  countAgreements(*reference, work, columns, false, 1);
  auto fast = std::make_unique<ModelState>();
  for (bits::Kernel kernel : {bits::Kernel::Avx512, bits::Kernel::Avx2, bits::Kernel::Popcnt}) {
    if (!bits::selectKernel(kernel)) continue;  // not on this processor
    for (int workers : {1, 2, 7}) {
      SCOPED_TRACE(std::string(popcountKernel()) + ", " + std::to_string(workers) + " workers");
      garbage(*fast);
      countAgreements(*fast, work, columns, false, workers);
      EXPECT_EQ(fast->agree1, reference->agree1);
      EXPECT_EQ(fast->agree0, reference->agree0);
    }
  }
  bits::selectKernel(bits::Kernel::Auto);
}

TEST(ModelCounting, BytesAboveOneCountAsOnes) {
  auto s = test::freshTables();
  test::setRows(*s, {"1101", "0011", "1010"});
  s->table.setCell(1, 2, 7);
  EXPECT_EQ(s->table.cell(1, 2), 7);
  expectSameCounts(*s, allRows(3), allColumns(4), false);
}

TEST(Model, ColumnEqualToTheClassScoresLowest) {
  auto s = test::freshTables();
  test::randomRows(*s, 400, 12, 5);
  for (int r = 0; r < 400; ++r) s->table.setCell(r, 5, s->table.cell(r, 0));
  s->isZap = false;
  listTable(*s);
  const TablesView v = computeModel(*s);
  EXPECT_EQ(s->model.best1, 5);
  EXPECT_EQ(v.bestColumn[0], "5");
  ASSERT_TRUE(v.bars);
  EXPECT_EQ(v.bars->size(), 12u);
  EXPECT_EQ(v.ggg3, "1");
  EXPECT_TRUE(v.exactPermille);
}

TEST(Model, NoRowsGiveZeroScoresAndTheLowestColumns) {
  auto s = test::freshTables();
  s->nra = 0;
  s->isZap = false;
  s->GGG3 = -1;
  computeModel(*s);
  for (int c = 1; c < 17; ++c) EXPECT_EQ(s->model.columnScore[c], 0.0);
  EXPECT_EQ(s->model.zeroShare1[3], 1.0);
  EXPECT_EQ(s->model.best1, 1);
  EXPECT_EQ(s->model.best2, 2);
  EXPECT_EQ(s->model.best3, 3);
}

TEST(Model, TiesKeepTheLowerColumnAndGGG3FiltersTheOthers) {
  auto s = test::freshTables();
  // Columns 2 and 3 identical: equal scores.
  test::setRows(*s, {"1011", "0100", "1011", "0000", "1111"});
  s->isZap = false;
  listTable(*s);
  s->GGG3 = 100;  // no column passes: best2, best3 fall to 0
  computeModel(*s);
  EXPECT_EQ(s->model.columnScore[2], s->model.columnScore[3]);
  EXPECT_NE(s->model.best1, 3);
  EXPECT_EQ(s->model.best2, 0);
  EXPECT_EQ(s->model.best3, 0);
}

// ---- tree ---------------------------------------------------------------------------------

std::vector<std::int16_t> firstCodes(const TablesState& s, int n) {
  return {s.tree.nodeCode.begin(), s.tree.nodeCode.begin() + n};
}

TEST(DecisionTree, CleanColumnSplitsIntoTwoLeaves) {
  auto s = test::freshTables();
  test::randomRows(*s, 200, 9, 8);
  for (int r = 0; r < 200; ++r) s->table.setCell(r, 5, s->table.cell(r, 0));
  s->NLEV = 1;
  s->watchNode = 0;
  const TablesView v = buildDecisionTree(*s);
  EXPECT_EQ(firstCodes(*s, 3), (std::vector<std::int16_t>{5, LEAF_CLASS0, LEAF_CLASS1}));
  const int r1 = s->tree.nodeRows[2], r0 = s->tree.nodeRows[1];
  EXPECT_EQ(s->watchRecord, (std::array<std::int32_t, 10>{1, 5, 200, r0, r1, -r0, r1, r0, r1, r1 + r0}));
  EXPECT_EQ(s->tree.nodeRows[0], 200);
  EXPECT_EQ(s->tree.nodeRows[1] + s->tree.nodeRows[2], 200);
  EXPECT_EQ(s->GGG3, -1);
  EXPECT_TRUE(v.treeMarks);
  EXPECT_EQ(v.nodesProcessed, "1");
}

TEST(DecisionTree, SmallTables) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int levels;
    std::vector<std::int16_t> codes;  // nodes 0, 1, 2
  };
  const Case cases[] = {
      {"class 1 only", {"1010", "1100", "1111"}, 3, {LEAF_CLASS1, 0, 0}},
      {"no rows", {}, 3, {LEAF_CLASS0, 0, 0}},
      // Column 3 is 1 in every class-1 row, mixed in class 0: case 3; the last level closes the child.
      {"case 3, last level", {"1001", "1111", "0001", "0100", "0010"}, 1, {3, LEAF_CLASS0, LEAF_CLASS1}},
      // Columns 1 and 3 both equal the class: the higher one decides.
      {"two clean columns", {"1101", "0000", "1111", "0010"}, 2, {3, LEAF_CLASS0, LEAF_CLASS1}},
      // Column 2 is the inverse of the class, column 1 mixed in both classes: case 2.
      {"case 2", {"100", "011", "110", "001"}, 1, {2, LEAF_CLASS1, LEAF_CLASS0}},
      // Column 1 is the class (case 1) but column 2, 0 in every class-1 row (case 5), comes later.
      {"later column overrides", {"101", "010", "101", "011"}, 1, {2, LEAF_CLASS0, LEAF_CLASS1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = test::freshTables();
    if (c.rows.empty()) s->nra = 0;
    else test::setRows(*s, c.rows);
    s->NLEV = c.levels;
    buildDecisionTree(*s);
    EXPECT_EQ(firstCodes(*s, 3), c.codes);
  }
}

TEST(DecisionTree, Case3ChildIsOpenWithItsPath) {
  auto s = test::freshTables();
  // Class-1 rows all have column 3 = 1; column 1 then separates them from the class-0 rows with 3 = 1.
  test::setRows(*s, {"1111", "1101", "0001", "0100", "0010", "0011"});
  s->NLEV = 2;
  buildDecisionTree(*s);
  EXPECT_EQ(s->tree.nodeCode[0], 3);
  EXPECT_EQ(s->tree.nodeCode[1], LEAF_CLASS0);
  EXPECT_EQ(s->tree.path(2)[3], 1);
  EXPECT_EQ(s->tree.path(2)[1], PATH_FREE);
  EXPECT_EQ(s->tree.nodeRows[2], 4);  // the rows with column 3 = 1
  EXPECT_EQ(s->tree.nodeCode[2], 1);  // column 1 = class among them
  EXPECT_EQ(s->tree.nodeCode[5], LEAF_CLASS0);
  EXPECT_EQ(s->tree.nodeCode[6], LEAF_CLASS1);
  EXPECT_EQ(s->tree.nodeCode[3], 0);  // children of the leaf
}

TEST(DecisionTree, StatisticalSplitWhenNoColumnIsClean) {
  auto s = test::freshTables();
  test::randomRows(*s, 300, 10, 21);
  s->NLEV = 2;
  const TablesView v = buildDecisionTree(*s);
  EXPECT_EQ(v.statisticalChoice, "aaa");
  ASSERT_TRUE(v.bars);  // the root's scores
  const int b = s->tree.nodeCode[0];
  ASSERT_GE(b, 1);
  EXPECT_EQ(s->tree.path(1)[b], 0);
  EXPECT_EQ(s->tree.path(2)[b], 1);
  EXPECT_EQ(s->tree.nodeRows[1] + s->tree.nodeRows[2], 300);
  EXPECT_EQ(s->tree.nodeCode[3], OPEN_NODE);  // children written on the last level stay open
  EXPECT_EQ(v.nodesProcessed, "3");
  EXPECT_EQ(v.pathDigits[0], b == 1 ? std::optional<std::string>("2") : std::optional<std::string>("2"));
}

TEST(DecisionTree, RefusesATreeBeyondNbrancAndTouchesNothing) {
  auto s = test::freshTables();
  test::setRows(*s, {"11", "00"});
  s->NLEV = 1;
  buildDecisionTree(*s);
  const std::vector<std::int16_t> before = s->tree.nodeCode;
  s->GGG3 = 3;
  s->NLEV = 14;
  EXPECT_FALSE(treeFits(14));
  EXPECT_TRUE(treeFits(13));
  const TablesView v = buildDecisionTree(*s);
  EXPECT_FALSE(v.ok);
  EXPECT_TRUE(v.status);
  EXPECT_EQ(s->tree.nodeCode, before);
  EXPECT_EQ(s->GGG3, 3);
}

TEST(DecisionTree, DeepTreeOnARandomGeneratedTable) {
  // Rows from tree C: the tree finds column 1 at once.
  auto s = test::freshTables();
  test::randomRows(*s, 1000, 17, 4);
  for (int r = 0; r < 1000; ++r) s->table.setCell(r, 0, s->table.cell(r, 1) ? 0 : 1);
  s->NLEV = 12;
  buildDecisionTree(*s);
  EXPECT_EQ(firstCodes(*s, 3), (std::vector<std::int16_t>{1, LEAF_CLASS1, LEAF_CLASS0}));
  EXPECT_EQ(s->tree.nodeCode[3], 0);
}

}  // namespace
}  // namespace gowb
