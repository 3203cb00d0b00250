// Model, table and tree files: round trips, names and numbering, and readers that change nothing
// when a file is missing, short or announces more than the capacities; writers that report failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

using test::TempFolder;

std::unique_ptr<TablesState> stateIn(const TempFolder& f) {
  auto s = test::freshTables();
  s->folder = f.path();
  return s;
}

void makeFolders(const TempFolder& f) {
  std::filesystem::create_directories(f.path() / "RESUL");
  std::filesystem::create_directories(f.path() / "TR/data");
}

TEST(ModelFile, RoundTripGivesTheSameScores) {
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  test::randomRows(*s, 600, 723, 9, 0.3);
  listTable(*s);
  const TablesView written = computeModel(*s);
  EXPECT_TRUE(written.ok);
  EXPECT_EQ(std::filesystem::file_size(f.path() / "RESUL/DT.dat"), 5142408u);

  auto t = stateIn(f);
  const TablesView v = loadSavedModel(*t);
  ASSERT_TRUE(v.ok);
  EXPECT_EQ(t->nCol, 723);
  EXPECT_EQ(v.bits, "722");
  EXPECT_EQ(t->model.columnScore, s->model.columnScore);
  EXPECT_EQ(t->model.best1, s->model.best1);
  EXPECT_EQ(t->model.best2, s->model.best2);
  EXPECT_EQ(t->stats.colPercent, s->stats.colPercent);
  EXPECT_EQ(v.bestColumn[2], std::to_string(s->model.best3));
}

TEST(ModelFile, MissingShortOrNegativeFilesChangeNothing) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
  };
  std::string negative = test::le32(0) + test::le32(-1) + std::string(5142400, '\0');
  const Case cases[] = {{"missing", ""}, {"short", std::string(5142407, '\0')}, {"negative rows", negative}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    if (!c.bytes.empty()) f.write("RESUL/DT.dat", c.bytes);
    auto s = stateIn(f);
    s->model.rows1 = 3;
    s->model.agree1[5] = 8;
    const TablesView v = loadSavedModel(*s);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.status);
    EXPECT_EQ(s->nCol, 17);
    EXPECT_EQ(s->model.rows1, 3);
    EXPECT_EQ(s->model.agree1[5], 8);
  }
}

TEST(ModelFile, WriteWithoutTheFolderIsReportedAndKeepsNothingHalfWritten) {
  TempFolder f;
  auto s = stateIn(f);
  const TablesView v = writeModelFile(*s);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.status, "RESUL/DT.dat could not be written");
  EXPECT_FALSE(std::filesystem::exists(f.path() / "RESUL"));  // the folder is not made
}

TEST(TableFiles, SaveAndLoadRestoreEverything) {
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  test::randomRows(*s, 5000, 723, 2);
  s->table.setCell(7, 790, 1);    // beyond nCol: saved with the row
  s->table.setCell(9, 4, 200);    // a byte other than 0/1 comes back as it was
  s->nra = 4000;                  // rows beyond nra are not saved
  ASSERT_TRUE(saveTable(*s).ok);
  EXPECT_EQ(std::filesystem::file_size(f.path() / "TR/data/DT.dat"), 4000u * RAZMA);
  EXPECT_EQ(f.read("TR/data/nraRAZz.dat"), (std::vector<std::uint8_t>{0xA0, 0x0F, 0, 0, 0xD3, 2, 0, 0}));

  auto t = stateIn(f);
  const TablesView v = loadTable(*t);
  ASSERT_TRUE(v.ok);
  EXPECT_EQ(t->nra, 4000);
  EXPECT_EQ(t->nCol, 723);
  EXPECT_EQ(v.bits, "722");
  EXPECT_EQ(v.rows, "4000");
  EXPECT_EQ(t->table.cell(7, 790), 1);
  EXPECT_EQ(t->table.cell(9, 4), 200);
  for (int r = 0; r < 4000; r += 37)
    for (int c = 0; c < RAZMA; ++c) ASSERT_EQ(t->table.cell(r, c), s->table.cell(r, c));
}

TEST(TableFiles, BadTableFilesChangeNothing) {
  struct Case {
    const char* name;
    std::string sizes, rows;
  };
  const Case cases[] = {
      {"missing", "", ""},
      {"short size file", test::le32(2), std::string(2 * RAZMA, '\1')},
      {"short rows", test::le32(3) + test::le32(17), std::string(2 * RAZMA, '\1')},
      {"rows beyond NRAMAX", test::le32(NRAMAX + 1) + test::le32(17), ""},
      {"columns beyond RAZMA", test::le32(1) + test::le32(RAZMA + 1), std::string(RAZMA, '\1')},
      {"negative rows", test::le32(-1) + test::le32(17), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    if (!c.sizes.empty()) f.write("TR/data/nraRAZz.dat", c.sizes);
    if (!c.rows.empty()) f.write("TR/data/DT.dat", c.rows);
    auto s = stateIn(f);
    test::setRows(*s, {"0110"});
    const TablesView v = loadTable(*s);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.status);
    EXPECT_EQ(s->nra, 1);
    EXPECT_EQ(s->nCol, 4);
    EXPECT_EQ(listingLine(*s, 0), "0   0  110");
  }
}

TEST(TableFiles, FailedSaveKeepsTheEarlierFile) {
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  test::setRows(*s, {"0110"});
  ASSERT_TRUE(saveTable(*s).ok);
  std::filesystem::remove_all(f.path() / "TR");
  std::filesystem::create_directories(f.path() / "TR/data/DT.dat.part");  // the temporary cannot be made
  f.write("TR/data/DT.dat", "old");
  const TablesView v = saveTable(*s);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.status, "TR/data/DT.dat could not be written");
  EXPECT_EQ(f.read("TR/data/DT.dat"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST(TreeFiles, WriteNumbersTheFilesAndReadBringsTheTreeBack) {
  TempFolder f;
  std::filesystem::create_directories(f.path() / "TR");
  auto s = stateIn(f);
  test::setRows(*s, {"11", "00", "10"});
  s->tree.NLEV = 2;
  buildDecisionTree(*s);
  s->tree.reserved = {7, 9};
  const TablesView v = writeTreeFiles(*s);
  ASSERT_TRUE(v.ok);
  EXPECT_EQ(v.treeNumber, "1");
  EXPECT_EQ(f.read("TR/l000.dat"), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(std::filesystem::file_size(f.path() / "TR/000.dat"), std::uintmax_t(TREE_FILE_BYTES));
  EXPECT_EQ(f.read("TR/NumTr.dat"), (std::vector<std::uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(treeLevelsName(12), "TR/l012.dat");
  EXPECT_EQ(treeCodesName(12), "TR/012.dat");

  // "RE Numtr 19" reads the number NumTr: in a new run that is tree 000.
  auto t = stateIn(f);
  ASSERT_TRUE(readTreeFiles(*t).ok);
  EXPECT_EQ(t->tree.NLEV, 2);
  EXPECT_EQ(t->tree.nodeCode, s->tree.nodeCode);
  EXPECT_EQ(t->tree.reserved, s->tree.reserved);
  EXPECT_EQ(t->NumTr, 0);

  // After the write the number names a tree not yet written: nothing changes.
  const std::vector<std::int16_t> before = s->tree.nodeCode;
  s->tree.NLEV = 5;
  const TablesView missing = readTreeFiles(*s);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, "TR/l001.dat is missing or short; the tree is unchanged");
  EXPECT_EQ(s->tree.NLEV, 5);
  EXPECT_EQ(s->tree.nodeCode, before);
}

TEST(TreeFiles, ShortTreeFileChangesNothingAndAFailedWriteKeepsTheNumber) {
  TempFolder f;
  f.write("TR/l000.dat", test::le32(4));
  f.write("TR/000.dat", std::string(TREE_FILE_BYTES - 1, '\0'));
  auto s = stateIn(f);
  s->tree.nodeCode[3] = 42;
  EXPECT_FALSE(readTreeFiles(*s).ok);
  EXPECT_EQ(s->tree.NLEV, 6);
  EXPECT_EQ(s->tree.nodeCode[3], 42);

  std::filesystem::remove_all(f.path() / "TR");
  const TablesView v = writeTreeFiles(*s);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.status, "TR/l000.dat could not be written");
  EXPECT_EQ(s->NumTr, 0);
}

}  // namespace
}  // namespace gowb
