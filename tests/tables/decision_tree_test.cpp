// The tree against counting node by node, row by row: every statistical choice is the lowest score
// over the node's own rows, and the model the tree leaves is the one its statistical nodes leave
// one after another; the tree, the model, the watch record, the view and the progress are the same
// on 1, 2 or 7 workers (the nodes of a level then go side by side, the larger of two children is
// counted as its parent less its sibling).
#include <gtest/gtest.h>

#include <random>

#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

// The rows r < nra whose bits agree with the path of node n.
std::vector<std::int32_t> rowsOfNode(const TablesState& s, int n) {
  std::vector<std::int32_t> rows;
  const std::uint8_t* path = s.tree.path(n);
  for (int r = 0; r < s.nra; ++r) {
    bool in = true;
    for (int c = 1; c < s.nCol && in; ++c) in = path[c] == PATH_FREE || int(s.table.bit(r, c)) == path[c];
    if (in) rows.push_back(r);
  }
  return rows;
}

std::vector<int> allowedOfNode(const TablesState& s, int n) {
  std::vector<int> allowed;
  for (int c = 0; c < s.nCol; ++c)
    if (c == 0 || s.tree.path(n)[c] == PATH_FREE) allowed.push_back(c);
  return allowed;
}

// Whether some allowed column is the same in all the node's rows of one class (a clean split).
bool hasCleanColumn(const TablesState& s, const std::vector<std::int32_t>& rows, const std::vector<int>& allowed) {
  for (int c : allowed) {
    if (c == 0) continue;
    int rows1 = 0, ones1 = 0, rows0 = 0, ones0 = 0;
    for (std::int32_t r : rows) {
      const bool one = s.table.bit(r, c);
      if (s.table.bit(r, 0)) rows1 += 1, ones1 += one;
      else rows0 += 1, ones0 += one;
    }
    if (ones1 == 0 || ones1 == rows1 || ones0 == 0 || ones0 == rows0) return true;
  }
  return false;
}

void garbage(ModelState& m) {
  std::fill(m.agree1.begin(), m.agree1.end(), 12345);
  std::fill(m.agree0.begin(), m.agree0.end(), -7);
  std::fill(m.zeroShare0.begin(), m.zeroShare0.end(), 9.5);
  std::fill(m.zeroShare1.begin(), m.zeroShare1.end(), 0.25);
  std::fill(m.columnScore.begin(), m.columnScore.end(), 3.5);
}

// The model after the statistical nodes of the built tree (split on a column, none of theirs clean)
// in node order, each counted row by row; each node's choice is checked against its own scores.
std::unique_ptr<ModelState> modelNodeByNode(const TablesState& s) {
  auto m = std::make_unique<ModelState>();
  garbage(*m);
  const bool half = s.halfOnly == 1, corr = s.corrOn == 1;
  std::vector<int> last;
  for (int n = 0; n < (1 << s.NLEV) - 1; ++n) {
    const int code = s.tree.nodeCode[n];
    if (code < 1 || code >= s.nCol) continue;  // a leaf, a closed node or one never reached
    const std::vector<int> allowed = allowedOfNode(s, n);
    const std::vector<std::int32_t> rows = rowsOfNode(s, n);
    if (hasCleanColumn(s, rows, allowed)) continue;
    countAgreementsPlain(*m, s.table, rows, allowed, half);
    computeScores(*m, allowed, s.nCol, corr, half, true, s.stats.colPercent, -1, false);
    EXPECT_EQ(m->best1, code) << "node " << n;
    last = allowed;
  }
  if (!last.empty()) computeScores(*m, last, s.nCol, corr, half, true, s.stats.colPercent, -1, true);
  return m;
}

void expectSameModel(const ModelState& a, const ModelState& b) {
  EXPECT_EQ(a.rows1, b.rows1);
  EXPECT_EQ(a.rows0, b.rows0);
  EXPECT_EQ(a.best1, b.best1);
  EXPECT_TRUE(a.agree1 == b.agree1);
  EXPECT_TRUE(a.agree0 == b.agree0);
  EXPECT_TRUE(a.zeroShare1 == b.zeroShare1);
  EXPECT_TRUE(a.zeroShare0 == b.zeroShare0);
  EXPECT_TRUE(a.zeroShareAll == b.zeroShareAll);
  EXPECT_TRUE(a.columnScore == b.columnScore);
  EXPECT_TRUE(a.expected1 == b.expected1);
  EXPECT_TRUE(a.expected0 == b.expected0);
  EXPECT_TRUE(a.diff == b.diff);
  EXPECT_TRUE(a.absDiff == b.absDiff);
}

struct Built {
  std::unique_ptr<TablesState> s;
  TablesView view;
  long long done = 0;
  std::string note;
};

Built buildOn(const TablesState& from, int workers) {
  Built b{std::make_unique<TablesState>(from)};
  b.s->workers = workers;
  garbage(b.s->model);
  WorkProgress p;
  b.view = buildDecisionTree(*b.s, &p);
  b.done = p.done.load();
  b.note = p.note();
  return b;
}

void expectSameTree(const Built& a, const Built& b) {
  EXPECT_EQ(a.s->tree.nodeCode, b.s->tree.nodeCode);
  EXPECT_EQ(a.s->tree.nodeRows, b.s->tree.nodeRows);
  EXPECT_TRUE(a.s->tree.nodePath == b.s->tree.nodePath);
  EXPECT_EQ(a.s->watchRecord, b.s->watchRecord);
  expectSameModel(a.s->model, b.s->model);
  EXPECT_EQ(a.view.status, b.view.status);
  EXPECT_EQ(a.view.bars, b.view.bars);
  EXPECT_EQ(a.view.statisticalChoice, b.view.statisticalChoice);
  EXPECT_EQ(a.view.pathDigits, b.view.pathDigits);
  EXPECT_EQ(a.done, b.done);
  EXPECT_EQ(a.note, b.note);
}

TEST(DecisionTreeNodes, TheSameAsNodeByNodeOnAnyNumberOfWorkers) {
  struct Case {
    const char* name;
    int rows, columns, levels, halfOnly, corrOn;
    double ones;  // chance of a 1
  };
  const Case cases[] = {
      {"six levels", 3000, 14, 6, 0, 1, 0.5},
      {"class 1 only in the model", 3000, 14, 6, 1, 1, 0.5},
      {"without the correction", 2500, 11, 5, 0, 0, 0.5},
      {"uneven nodes", 4000, 9, 6, 0, 1, 0.2},
      {"nodes of many rows", 160000, 9, 3, 0, 1, 0.5},  // split from the table in runs of rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = test::freshTables();
    test::randomRows(*s, c.rows, c.columns, std::uint32_t(c.rows + c.columns), c.ones);
    s->NLEV = c.levels;
    s->halfOnly = c.halfOnly;
    s->corrOn = c.corrOn;
    listTable(*s);
    const Built one = buildOn(*s, 1);
    EXPECT_EQ(one.view.nodesProcessed, std::to_string((1 << c.levels) - 1));
    expectSameModel(*modelNodeByNode(*one.s), one.s->model);
    for (int workers : {2, 7}) {
      SCOPED_TRACE(std::to_string(workers) + " workers");
      expectSameTree(one, buildOn(*s, workers));
    }
  }
}

// Clean columns in some nodes and not in others: the watch record, the leaves and the rows of the
// open children are the same on any number of workers.
TEST(DecisionTreeNodes, CleanAndStatisticalNodesSideBySide) {
  auto s = test::freshTables();
  test::randomRows(*s, 2000, 12, 5);
  std::mt19937 rng(9);
  for (int r = 0; r < 2000; ++r) {
    const bool cls = s->table.bit(r, 0);
    // Column 1 leans to the class; among its 1s column 2 is the class, among its 0s column 3 is 1 in class 1.
    if (rng() % 4 != 0) s->table.setCell(r, 1, cls ? 1 : 0);
    if (s->table.bit(r, 1)) s->table.setCell(r, 2, cls ? 1 : 0);
    else if (cls) s->table.setCell(r, 3, 1);
  }
  s->NLEV = 5;
  listTable(*s);
  for (int watch : {1, 2, 4, 6}) {
    SCOPED_TRACE("watching node " + std::to_string(watch));
    s->watchNode = watch;
    const Built one = buildOn(*s, 1);
    ASSERT_NE(one.s->watchRecord[0], 0);  // some node is clean
    for (int workers : {2, 7}) {
      SCOPED_TRACE(std::to_string(workers) + " workers");
      expectSameTree(one, buildOn(*s, workers));
    }
  }
}

}  // namespace
}  // namespace gowb
