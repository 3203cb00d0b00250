// The progress and Cancel hooks of the long table commands: the figures they report, and that a
// cancelled command says so instead of passing for a finished one.
#include <gtest/gtest.h>

#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

TEST(WorkProgress, TreeCountsTheRowsItGathersAndStopsWhenAsked) {
  auto s = test::freshTables();
  test::randomRows(*s, 500, 12, 3);
  s->NLEV = 5;
  const auto plain = test::freshTables();
  *plain = *s;
  WorkProgress p;
  const TablesView v = buildDecisionTree(*s, &p);
  EXPECT_TRUE(v.ok);
  EXPECT_EQ(p.total.load(), 5 * 500);  // every level gathers at most all rows
  EXPECT_EQ(p.done.load(), 5 * 500);
  buildDecisionTree(*plain);  // watching changes nothing of the result
  EXPECT_EQ(s->tree.nodeCode, plain->tree.nodeCode);

  WorkProgress stop;
  stop.cancel = true;
  const TablesView c = buildDecisionTree(*s, &stop);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.status, "cancelled");
  EXPECT_EQ(stop.done.load(), 0);
}

TEST(WorkProgress, ModelReportsFourStagesAndWritesNoFileWhenCancelled) {
  test::TempFolder folder;
  auto s = test::freshTables();
  s->folder = folder.path();
  test::randomRows(*s, 200, 10, 4);
  WorkProgress stop;
  stop.cancel = true;
  const TablesView c = computeModel(*s, &stop);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.status, "cancelled");
  EXPECT_EQ(stop.done.load(), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "RESUL/DT.dat"));

  s->isZap = false;
  WorkProgress p;
  EXPECT_TRUE(computeModel(*s, &p).ok);
  EXPECT_EQ(p.done.load(), 4);
  EXPECT_EQ(p.total.load(), 4);
}

TEST(WorkProgress, TableBuildCountsFilesAndStopsWhenAsked) {
  test::TempFolder folder;
  auto s = test::freshTables();
  s->folder = folder.path();
  s->NtpNAC = 3;
  s->NtpCON = 10;
  WorkProgress p;
  assembleSampleTable(*s, &p);
  EXPECT_EQ(p.total.load(), 7);
  EXPECT_EQ(p.done.load(), 7);

  WorkProgress stop;
  stop.cancel = true;
  const TablesView c = assembleSampleTable(*s, &stop);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.status, "cancelled");
}

// A long command works on a copy of the state: tables share their rows until one is written, and
// a write to either side never shows in the other.
TEST(WorkProgress, TableCopiesAreIndependentOnceWritten) {
  auto s = test::freshTables();
  test::setRows(*s, {"1010", "0111"});
  s->table.setCell(1, 2, 7);  // a raw row too
  DataTable copy = s->table;
  EXPECT_TRUE(copy == s->table);
  const std::uint8_t bits[3] = {0, 0, 0};
  copy.writeRow(0, 0, bits, 3);
  copy.setCell(5, 1, 1);
  copy.setCell(1, 2, 9);
  EXPECT_EQ(s->table.cell(0, 0), 1);
  EXPECT_EQ(s->table.cell(0, 1), 0);
  EXPECT_EQ(s->table.cell(0, 2), 1);
  EXPECT_EQ(s->table.cell(1, 2), 7);
  EXPECT_EQ(s->table.storedRows(), 2);
  EXPECT_EQ(copy.cell(0, 0), 0);
  EXPECT_EQ(copy.cell(1, 2), 9);
  EXPECT_EQ(copy.storedRows(), 6);

  DataTable other = s->table;
  s->table.release();  // the original's release leaves the copy its rows
  EXPECT_EQ(other.cell(1, 2), 7);
  EXPECT_EQ(s->table.storedRows(), 0);

  DataTable moved = std::move(other);  // a table moved from keeps reading what it held
  EXPECT_EQ(moved.cell(1, 2), 7);
  EXPECT_EQ(other.cell(1, 2), 7);  // NOLINT(bugprone-use-after-move)
  other.setCell(1, 2, 1);
  EXPECT_EQ(moved.cell(1, 2), 7);
}

}  // namespace
}  // namespace gowb
