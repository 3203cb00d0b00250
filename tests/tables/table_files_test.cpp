// Model, table and tree files: round trips, names and numbering, and readers that change nothing
// when a file is missing, short or announces more than the capacities; writers that report failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "common/checksum.h"
#include "common/file_io.h"
#include "support/read_file.h"
#include "support/small_disk.h"

#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

using test::TempFolder;

// The commands resolve their file names under `folder`, so two states made from one TempFolder see
// the same files but share no memory. The tests use a second state as a fresh run that knows only
// what is on the disk.
std::unique_ptr<TablesState> stateIn(const TempFolder& f) {
  auto s = test::freshTables();
  s->folder = f.path();
  return s;
}

// The writers do not make these folders themselves, so a test that saves a model or a table calls
// this first. The second call also makes TR, the parent of TR/data.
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
  // With RAZMA = 800 the size is 8 bytes of counts, 28 bytes per column and two matrices of 4-byte
  // counts: 8 + 28 * 800 + 2 * 4 * 800 * 800 = 5142408. It depends on neither the 600 rows nor the
  // 723 columns in use.
  EXPECT_EQ(std::filesystem::file_size(f.path() / "RESUL/DT.dat"), 5142408u);

  // The fresh state starts with nCol 17 and an empty model, so whatever matches below was set by
  // the load.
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
  // 4 + 4 + 5142400 bytes is exactly the full size, so the length test passes and the file has to
  // be refused for its count of -1. The "short" case is one byte below that size.
  std::string negative = test::le32(0) + test::le32(-1) + std::string(5142400, '\0');
  const Case cases[] = {{"missing", ""}, {"short", std::string(5142407, '\0')}, {"negative rows", negative}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    if (!c.bytes.empty()) f.write("RESUL/DT.dat", c.bytes);
    auto s = stateIn(f);
    // Marks in the model: a reader that filled the model before it had checked the whole file
    // would overwrite them.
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

// A model file of a small table with one value changed at byte `offset`.
std::string modelWith(std::size_t offset, const std::string& bytes) {
  // Works in a folder of its own, which is gone on return, so the caller gets only the bytes and
  // can write them wherever its test needs them.
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  // Column 0 is the class, so this table has one row of class 0 and two of class 1. The limits in
  // the expected messages, "the 1 rows" and "the 2 rows", come from here.
  test::setRows(*s, {"0110", "1011", "1111"});
  listTable(*s);
  // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not compile
  // in a function that returns a string.
  EXPECT_TRUE(computeModel(*s).ok);
  std::string file = test::readWholeFile(f.path() / "RESUL/DT.dat");
  // Overwrites as many bytes as it inserts, so the file keeps its full length and the reader gets
  // as far as checking the values.
  file.replace(offset, bytes.size(), bytes);
  return file;
}

std::string le64(double v) {
  // Copies the bit pattern as it is, so NaN and infinity reach the file unchanged.
  std::string out(8, '\0');
  std::memcpy(out.data(), &v, 8);
  return out;
}

TEST(ModelFile, HostileCountsAndSharesAreRefused) {
  // Byte offsets in the model file: 8 bytes of counts, then zeroShare0, zeroShare1 and
  // zeroShareAll with 8 bytes per column, then 4 more bytes per column, then the two count
  // matrices. For RAZMA = 800, share1 is 6408, agree1 is 22408 and agree0 is 2582408.
  const std::size_t share1 = 8 + 8 * RAZMA, agree1 = 8 + 28 * RAZMA, agree0 = agree1 + 4 * RAZMA * RAZMA;
  // Offset of the pair (1, 2) within a matrix, times 4 because the counts are 32-bit. It is added
  // to agree1 or agree0.
  const std::size_t at12 = 4 * ModelState::at(1, 2);
  struct Case {
    const char* name;
    std::size_t offset;
    std::string bytes;
    std::string status;  // empty: taken
  };
  // A count is accepted from minus the rows of its class up to plus the rows: with two rows of
  // class 1, -2 is taken and 3 is refused. The 3 sits at columns 799, 799, far outside the
  // 4-column table, so the check must cover the whole matrix. Shares may reach both 0 and 1.
  const Case cases[] = {
      {"agree1 2^31 - 1", agree1 + at12, test::le32(2147483647), "agree1[1][2] = 2147483647 is beyond the 2 rows of its class"},
      {"agree0 -2^31", agree0 + at12, test::le32(-2147483647 - 1), "agree0[1][2] = -2147483648 is beyond the 1 rows of its class"},
      {"agree1 one above rows1", agree1 + 4 * ModelState::at(799, 799), test::le32(3), "agree1[799][799] = 3 is beyond"},
      {"agree1 = -rows1 is taken", agree1 + at12, test::le32(-2), ""},
      {"NaN", share1 + 8 * 5, le64(std::nan("")), "share 5 of zeroShare1 is not a number in 0 .. 1"},
      {"infinity", 8, le64(HUGE_VAL), "share 0 of zeroShare0 is not a number in 0 .. 1"},
      {"1e308", share1 + 8 * (RAZMA + 3), le64(1e308), "share 3 of zeroShareAll is not a number in 0 .. 1"},
      {"negative share", share1, le64(-0.25), "share 0 of zeroShare1 is not a number in 0 .. 1"},
      {"share 1 is taken", share1, le64(1.0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    f.write("RESUL/DT.dat", modelWith(c.offset, c.bytes));
    auto s = stateIn(f);
    // Neither the fresh value nor the 2 held by the file: 7 afterwards means the model was left
    // alone, 2 means that the file was taken.
    s->model.rows1 = 7;
    const TablesView v = loadSavedModel(*s);
    if (c.status.empty()) {
      EXPECT_TRUE(v.ok) << *v.status;
      EXPECT_EQ(s->model.rows1, 2);
      continue;
    }
    EXPECT_FALSE(v.ok);
    EXPECT_NE(v.status->find("RESUL/DT.dat: " + c.status), std::string::npos) << *v.status;
    EXPECT_EQ(s->model.rows1, 7);
    EXPECT_EQ(s->nCol, 17);
  }
}

TEST(ModelFile, ExtremeCountsGiveExactDifferences) {
  // Counts at the ends of their range: the difference of the two is formed without overflow.
  auto s = test::freshTables();
  ModelState& m = s->model;
  // The values go straight into the model, because the reader would refuse -2^31 as beyond the
  // rows of its class.
  m.rows1 = 2147483647;
  m.rows0 = 2147483647;
  m.agree1[ModelState::at(1, 2)] = 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int constant.
  m.agree0[ModelState::at(1, 2)] = -2147483647 - 1;
  const std::vector<int> columns = allColumns(3);
  computeScores(m, columns, 3, false, false, false, s->stats.colPercent, 1);
  // 2147483647 - (-2147483648) = 4294967295, about twice what a 32-bit int holds, so the
  // subtraction has to be done in a wider type.
  EXPECT_EQ(m.diff[ModelState::at(1, 2)], 4294967295.0);
  EXPECT_EQ(m.absDiff[ModelState::at(1, 2)], 4294967295.0);
}

TEST(ModelFile, ReadersSayWhatIsWrongWithTheFile) {
  TempFolder f;
  // create_directories makes the last part of the path a folder too, so DT.dat itself is a folder
  // here. It is empty, which lets the plain remove below delete it.
  std::filesystem::create_directories(f.path() / "RESUL/DT.dat");
  auto s = stateIn(f);
  EXPECT_EQ(loadSavedModel(*s).status, "RESUL/DT.dat: is a folder, not a file; the model is unchanged");
  std::filesystem::remove(f.path() / "RESUL/DT.dat");
  f.write("RESUL/DT.dat", "");
  // resize_file extends the empty file with zeros to 65 MiB, just over the limit of 64, without
  // the test writing that much. The next resize cuts the same file down to 1000 bytes.
  std::filesystem::resize_file(f.path() / "RESUL/DT.dat", (std::size_t{65} << 20));
  EXPECT_EQ(loadSavedModel(*s).status, "RESUL/DT.dat: larger than 64 MiB, not read; the model is unchanged");
  std::filesystem::resize_file(f.path() / "RESUL/DT.dat", 1000);
  EXPECT_EQ(loadSavedModel(*s).status, "RESUL/DT.dat is short: 1000 of 5142408 bytes; the model is unchanged");
  std::filesystem::remove(f.path() / "RESUL/DT.dat");
  EXPECT_EQ(loadSavedModel(*s).status, "RESUL/DT.dat is missing; the model is unchanged");
  std::filesystem::create_directories(f.path() / "RESUL/DT.dat");
  EXPECT_EQ(writeModelFile(*s).status, "RESUL/DT.dat could not be written: is a folder, not a file");
}

TEST(ModelFile, WriteWithoutTheFolderIsReportedAndKeepsNothingHalfWritten) {
  TempFolder f;
  auto s = stateIn(f);
  const TablesView v = writeModelFile(*s);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.status, "RESUL/DT.dat could not be written: RESUL: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(f.path() / "RESUL"));  // the folder is not made
}

TEST(TableFiles, SaveAndLoadRestoreEverything) {
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  test::randomRows(*s, 5000, 723, 2);
  s->table.setCell(7, 790, 1);    // beyond nCol: saved with the row
  s->table.setCell(9, 4, 200);    // a byte other than 0/1 comes back as it was
  // The state still holds 5000 rows. The file size below, 4000 * 800 = 3200000 bytes, shows that
  // the save goes by nra and writes all RAZMA columns of a row, not just the nCol in use.
  s->nra = 4000;                  // rows beyond nra are not saved
  ASSERT_TRUE(saveTable(*s).ok);
  EXPECT_EQ(std::filesystem::file_size(f.path() / "TR/data/DT.dat"), 4000u * RAZMA);
  // Two little-endian 32-bit numbers, rows before columns: 0x0FA0 = 4000 and 0x02D3 = 723.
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

  // Read with a measure: it counts the rows, and a cancelled read leaves the table it had.
  WorkProgress counted;
  auto u = stateIn(f);
  ASSERT_TRUE(loadTable(*u, &counted).ok);
  EXPECT_EQ(counted.total.load(), 4000);
  EXPECT_TRUE(u->table == t->table);
  WorkProgress cancelled;
  // Set before the load starts, so the read meets the request while it is under way. It must then
  // drop what it has read instead of leaving a partly filled table.
  cancelled.cancel = true;
  auto w = stateIn(f);
  w->table.setCell(2, 3, 1);
  w->nra = 3;
  const TablesView stopped = loadTable(*w, &cancelled);
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.status, "Re DT cancelled; the table is unchanged");
  EXPECT_EQ(w->nra, 3);
  EXPECT_EQ(w->table.cell(2, 3), 1);
  // Setting a cell in row 2 made the table store three rows. More than that here would mean that
  // the cancelled read had already reserved room in the live table.
  EXPECT_EQ(w->table.storedRows(), 3);
}

TEST(TableFiles, BadTableFilesChangeNothing) {
  struct Case {
    const char* name;
    std::string sizes, rows;
  };
  // No case has a check.dat, so each file must be refused by the tests on its size and counts
  // alone. "short size file" holds 4 of the 8 bytes; "short rows" announces 3 rows and holds 2.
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
    // A small table that can be recognised: one row, four columns. The load must leave its counts
    // and its cells as they are.
    test::setRows(*s, {"0110"});
    const TablesView v = loadTable(*s);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.status);
    EXPECT_EQ(s->nra, 1);
    EXPECT_EQ(s->nCol, 4);
    EXPECT_EQ(listingLine(*s, 0), "0   0  110");
  }
}

// The three files of the saved table as they are on the disk.
struct SavedTable {
  std::string sizes, rows, check;
};

// Takes a plain path so that it also serves the tests on a SmallDisk, which have no TempFolder.
SavedTable savedTable(const std::filesystem::path& folder) {
  auto text = [&](const char* name) { return test::readWholeFile(folder / "TR/data" / name); };
  return {text("nraRAZz.dat"), text("DT.dat"), text("check.dat")};
}
SavedTable savedTable(const TempFolder& f) { return savedTable(f.path()); }

TEST(TableFiles, TheSameBytesAndTheSameTableForAnyNumberOfWorkers) {
  // Four pieces of rows for the workers (the last one short), with rows that keep bytes above 1 at
  // the edges of pieces: the files are what the table holds cell by cell, in order, whoever
  // wrote or read which piece.
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  // 3500 rows make three pieces of 1024 and one of 428. Rows 1023 and 1024 below lie on the two
  // sides of the first boundary, and 3499 is the last row of all.
  test::randomRows(*s, 3500, 723, 11, 0.3);
  s->table.setCell(0, 5, 7);
  s->table.setCell(1023, 799, 255);
  s->table.setCell(1024, 1, 2);
  s->table.setCell(3499, 0, 3);
  std::string rows;
  for (int r = 0; r < 3500; ++r)
    for (int c = 0; c < RAZMA; ++c) rows.push_back(char(s->table.cell(r, c)));
  const std::string sizes = test::le32(3500) + test::le32(723);
  // The expected check file, built independently of the writer: the mark, the number 2 for two
  // members, then for each member its size and its checksum as 64-bit little-endian numbers, the
  // size file first. That makes 8 + 4 + 2 * 16 = 44 bytes.
  std::string check = "GOWBSET1" + test::le32(2);
  // The cast gives both elements the type const std::string*. Without it one would be const and
  // the other not, and the list would have no single type.
  for (const std::string* member : {&sizes, static_cast<const std::string*>(&rows)})
    for (const std::uint64_t v : {std::uint64_t(member->size()), checksum64(*member)})
      for (int b = 0; b < 8; ++b) check.push_back(char(v >> (8 * b)));

  // Both ways of turning rows into bits and back: the processor's vector instructions (where it has
  // them) and the portable one.
  struct Way {
    int workers;
    bool vector;
  };
  for (const Way way : {Way{1, true}, Way{2, true}, Way{7, true}, Way{1, false}, Way{7, false}}) {
    SCOPED_TRACE(testing::Message() << way.workers << (way.vector ? " workers, vector" : " workers, portable"));
    if (!useVectorRowBytes(way.vector)) continue;  // no AVX-512BW: the portable way runs anyway
    s->workers = way.workers;
    ASSERT_TRUE(saveTable(*s).ok);
    const SavedTable saved = savedTable(f);
    EXPECT_TRUE(saved.rows == rows);
    EXPECT_EQ(saved.sizes, sizes);
    EXPECT_EQ(saved.check, check);
    // The number of readers varies independently of the number of writers, so a file must not
    // depend on being read in the division it was written in.
    for (const int readers : {1, 2, 7}) {
      SCOPED_TRACE(readers);
      auto t = stateIn(f);
      t->workers = readers;
      WorkProgress counted;
      ASSERT_TRUE(loadTable(*t, &counted).ok);
      EXPECT_EQ(counted.done.load(), 3500);
      EXPECT_EQ(t->nra, 3500);
      EXPECT_TRUE(t->table == s->table);
      EXPECT_EQ(t->table.cell(1023, 799), 255);
      EXPECT_EQ(t->table.cell(3499, 0), 3);
    }
  }
  // The choice is not part of a TablesState, so it would otherwise carry over from the last,
  // portable way into whatever runs next.
  useVectorRowBytes(true);

  // A byte changed in the last piece, two pieces swapped, the file cut short: refused by name
  // however many workers read it.
  std::string changed = rows, swapped = rows;
  // Flips the lowest bit of row 3499, column 700. The length stays right, so only the checksum can
  // tell.
  changed[3499u * RAZMA + 700] ^= 1;
  // Exchanges rows 0 .. 1023 with rows 1024 .. 2047. Every byte is still present, so a check that
  // merely added up independent sums of the pieces would miss it; the order has to count.
  std::swap_ranges(swapped.begin(), swapped.begin() + 1024 * RAZMA, swapped.begin() + 1024 * RAZMA);
  const std::string mismatch = "TR/data/DT.dat does not match TR/data/check.dat (a save cut short or still under way, "
                               "or a file replaced by hand); the table is unchanged";
  for (const int readers : {1, 7})
    for (const std::string* bad : {&changed, &swapped}) {
      SCOPED_TRACE(readers);
      f.write("TR/data/DT.dat", *bad);
      auto t = stateIn(f);
      t->workers = readers;
      test::setRows(*t, {"0110"});
      EXPECT_EQ(loadTable(*t).status, mismatch);
      EXPECT_EQ(listingLine(*t, 0), "0   0  110");
    }
  // One byte short with check.dat still in place: reported as a mismatch. Once check.dat is
  // removed, the same file is reported by its length, 2799999 against 3500 * 800 = 2800000.
  f.write("TR/data/DT.dat", rows.substr(0, rows.size() - 1));
  auto t = stateIn(f);
  t->workers = 7;
  EXPECT_EQ(loadTable(*t).status, mismatch);
  std::filesystem::remove(f.path() / "TR/data/check.dat");
  EXPECT_EQ(loadTable(*t).status, "TR/data/DT.dat is short: 2799999 bytes, 3500 rows need 2800000; the table is unchanged");
}

TEST(TableFiles, AFailedSaveAtAnyStepKeepsTheEarlierTable) {
  // Room left on a tiny disk (in pages of 4 KiB): none, enough for the count file only, enough
  // for both files but not the check file. The new table (6 rows) needs 2 pages of rows.
  for (const int pages : {0, 1, 3}) {
    SCOPED_TRACE(pages);
    test::SmallDisk disk(256);
    // Mounting a disk may not be possible where the tests run; the test is then skipped, not
    // failed.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    std::filesystem::create_directories(disk.path() / "TR/data");
    auto s = test::freshTables();
    s->folder = disk.path();
    test::setRows(*s, {"0110", "1011"});
    // This first save has to come before the disk is filled: it is the earlier table that each
    // failed save must leave readable.
    ASSERT_TRUE(saveTable(*s).ok);
    const SavedTable before = savedTable(disk.path());
    const auto filler = disk.fill();
    // Shrinking the filler frees exactly the wanted pages. Six rows take 6 * 800 = 4800 bytes,
    // hence two pages, and the count file takes one, so with 3 pages free it is the check file
    // that finds no room.
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - 4096u * pages);
    test::setRows(*s, {"1111", "0000", "1010", "0101", "1100", "0011"});
    const TablesView v = saveTable(*s);
    EXPECT_FALSE(v.ok);
    EXPECT_NE(v.status->find(" could not be written: No space left on device"), std::string::npos) << *v.status;
    const SavedTable after = savedTable(disk.path());
    EXPECT_EQ(after.sizes, before.sizes);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.check, before.check);
    auto t = test::freshTables();
    t->folder = disk.path();
    ASSERT_TRUE(loadTable(*t).ok);
    EXPECT_EQ(t->nra, 2);
    EXPECT_EQ(listingLine(*t, 1), "1   1   011");
    // A failed save must also clear away its temporary files, or they would go on holding room on
    // a disk that is already full.
    for (const auto& e : std::filesystem::recursive_directory_iterator(disk.path()))
      EXPECT_NE(e.path().extension(), ".part") << e.path();
  }
}

TEST(TableFiles, AMixOfTwoSavedTablesIsNeverTakenForATable) {
  // Two tables of the same size: without a check a mixed pair would pass every size test. Every
  // moment of a save that was cut short shows the new check file beside some old members.
  TempFolder f;
  makeFolders(f);
  auto sa = stateIn(f), sb = stateIn(f);
  test::randomRows(*sa, 50, 30, 1);
  ASSERT_TRUE(saveTable(*sa).ok);
  const SavedTable a = savedTable(f);
  test::randomRows(*sb, 50, 30, 2);
  ASSERT_TRUE(saveTable(*sb).ok);
  const SavedTable b = savedTable(f);
  // The cases below rest on these two facts: the count files are interchangeable and the rows are
  // not. If the rows were equal, no mix could be told from a real save.
  ASSERT_EQ(a.sizes, b.sizes);
  ASSERT_NE(a.rows, b.rows);
  for (int mix = 0; mix < 8; ++mix) {
    // Bit 4 picks the check file, bit 2 the count file and bit 1 the rows, from b when set. Mix 5
    // has check and rows of b and loads as b; mix 1 has the check of a beside the rows of b and is
    // refused.
    const SavedTable& check = mix & 4 ? b : a;
    const SavedTable& sizes = mix & 2 ? b : a;
    const SavedTable& rows = mix & 1 ? b : a;
    SCOPED_TRACE(mix);
    f.write("TR/data/check.dat", check.check);
    f.write("TR/data/nraRAZz.dat", sizes.sizes);
    f.write("TR/data/DT.dat", rows.rows);
    auto t = stateIn(f);
    test::setRows(*t, {"0110"});
    const TablesView v = loadTable(*t);
    // The two count files are the same bytes: only the rows tell the tables apart.
    if (bool(mix & 4) == bool(mix & 1)) {
      ASSERT_TRUE(v.ok) << *v.status;
      EXPECT_EQ(t->nra, 50);
      for (int r = 0; r < 50; ++r) ASSERT_EQ(listingLine(*t, r), listingLine(mix & 1 ? *sb : *sa, r));
    } else {
      EXPECT_FALSE(v.ok);
      EXPECT_NE(v.status->find(" does not match TR/data/check.dat"), std::string::npos) << *v.status;
      EXPECT_EQ(t->nra, 1);
      EXPECT_EQ(listingLine(*t, 0), "0   0  110");
    }
  }
  // A pair saved by an earlier version has no check file: it is read as before.
  std::filesystem::remove(f.path() / "TR/data/check.dat");
  f.write("TR/data/nraRAZz.dat", a.sizes);
  f.write("TR/data/DT.dat", a.rows);
  auto t = stateIn(f);
  EXPECT_TRUE(loadTable(*t).ok);
  EXPECT_EQ(t->nra, 50);
}

TEST(TableFiles, ReadersSayWhatIsWrongWithAFile) {
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  test::setRows(*s, {"0110"});
  ASSERT_TRUE(saveTable(*s).ok);
  const std::filesystem::path sizes = f.path() / "TR/data/nraRAZz.dat";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string status;
  };
  const Case cases[] = {
      {"folder", [&] { std::filesystem::create_directory(sizes); }, "TR/data/nraRAZz.dat: is a folder, not a file"},
      {"fifo", [&] { ::mkfifo(sizes.c_str(), 0600); }, "TR/data/nraRAZz.dat: is a pipe (FIFO), not a regular file"},
      {"device", [&] { std::filesystem::create_symlink("/dev/null", sizes); },
       "TR/data/nraRAZz.dat: is a device, not a regular file"},
      {"dangling link", [&] { std::filesystem::create_symlink("nowhere", sizes); }, "TR/data/nraRAZz.dat is a link to nothing"},
      {"missing", [] {}, "TR/data/nraRAZz.dat is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove deletes a link itself and not its target, so the cases with /dev/null and the
    // dangling link clean up like the others. It also clears the empty folder and the pipe.
    std::filesystem::remove(sizes);
    // Without the check file the load can only complain about the count file, which is the message
    // under test.
    std::filesystem::remove(f.path() / "TR/data/check.dat");
    // Runs only now, after the old entry is gone, because creating a folder, pipe or link fails
    // while the name is taken.
    c.make();
    auto t = stateIn(f);
    EXPECT_EQ(loadTable(*t).status, c.status + "; the table is unchanged");
  }
  // A folder where a file is to be written: said, not "could not be written" alone.
  std::filesystem::remove(sizes);
  std::filesystem::create_directory(sizes);
  EXPECT_EQ(saveTable(*s).status, "TR/data/nraRAZz.dat could not be written: is a folder, not a file");
}

TEST(TableFiles, ASecondWriterWaitsForTheFirstOrIsRefused) {
  TempFolder f;
  makeFolders(f);
  auto s = stateIn(f);
  test::setRows(*s, {"0110"});
  ASSERT_TRUE(saveTable(*s).ok);
  const SavedTable before = savedTable(f);
  FolderLock other;  // another process replacing the table
  ASSERT_TRUE(other.lock((f.path() / "TR/data").string()).ok());

  test::setRows(*s, {"1111", "1010"});
  // No onLockWait is set yet, and a save without one gives up at once when the folder is held.
  // With the callback set below, the save calls it and then waits for the lock.
  const TablesView refused = saveTable(*s);  // the window: refused at once
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.status, "the table could not be saved: TR/data: is being written by another process; "
                            "the saved table is unchanged");
  EXPECT_EQ(savedTable(f).rows, before.rows);

  // Atomic because the callback sets it on the writer thread while this thread polls it. `waited`
  // needs no such care: it is read only after the join.
  std::atomic<bool> waiting{false};
  s->onLockWait = [&](const std::string& folder) {
    EXPECT_EQ(folder, "TR/data");
    waiting = true;
  };
  TablesView waited;
  std::thread writer([&] { waited = saveTable(*s); });
  for (int k = 0; k < 6000 && !waiting; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // 30 s at most
  // EXPECT and not ASSERT: returning here would destroy a joinable std::thread, which ends the
  // whole process. The unlock and the join below have to be reached in every case.
  EXPECT_TRUE(waiting);
  EXPECT_EQ(savedTable(f).rows, before.rows);  // nothing written while the other holds the folder
  other.unlock();
  writer.join();
  EXPECT_TRUE(waited.ok);
  auto t = stateIn(f);
  ASSERT_TRUE(loadTable(*t).ok);
  EXPECT_EQ(t->nra, 2);
}

TEST(TableFiles, TemporaryFilesOfKilledSavesAreRemovedNeverPublished) {
  TempFolder f;
  makeFolders(f);
  // Three leftovers carry the name of a member of the saved table, with or without a random middle
  // part, and must go. The fourth belongs to notes.txt, a name the save does not write, and must
  // stay.
  f.write("TR/data/DT.dat.k1LLed.part", "half a table");
  f.write("TR/data/nraRAZz.dat.part", "old");  // as earlier versions named them
  f.write("TR/data/check.dat.Ab12Cd.part", "x");
  f.write("TR/data/notes.txt.Ab12Cd.part", "not ours");
  auto s = stateIn(f);
  test::setRows(*s, {"0110"});
  ASSERT_TRUE(saveTable(*s).ok);
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(f.path() / "TR/data")) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"DT.dat", "check.dat", "nraRAZz.dat", "notes.txt.Ab12Cd.part"}));
  auto t = stateIn(f);
  ASSERT_TRUE(loadTable(*t).ok);
  EXPECT_EQ(listingLine(*t, 0), "0   0  110");
}

TEST(TreeFiles, WriteNumbersTheFilesAndReadBringsTheTreeBack) {
  TempFolder f;
  std::filesystem::create_directories(f.path() / "TR");
  auto s = stateIn(f);
  test::setRows(*s, {"11", "00", "10"});
  s->NLEV = 2;
  buildDecisionTree(*s);
  // Recognisable values, so that the comparison after the read shows that these numbers travel
  // through the file too.
  s->tree.reserved = {7, 9};
  const TablesView v = writeTreeFiles(*s);
  ASSERT_TRUE(v.ok);
  EXPECT_EQ(v.treeNumber, "1");
  EXPECT_EQ(v.status, "tree 000 saved: 2 levels in TR/l000.dat and TR/000.dat; NumTr is 1");
  EXPECT_EQ(f.read("TR/l000.dat"), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(std::filesystem::file_size(f.path() / "TR/000.dat"), std::uintmax_t(TREE_FILE_BYTES));
  EXPECT_EQ(f.read("TR/NumTr.dat"), (std::vector<std::uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(treeLevelsName(12), "TR/l012.dat");
  EXPECT_EQ(treeCodesName(12), "TR/012.dat");

  // "RE Numtr 19" reads the number NumTr: in a new run that is tree 000.
  auto t = stateIn(f);
  ASSERT_TRUE(readTreeFiles(*t).ok);
  EXPECT_EQ(t->tree.levels, 2);
  EXPECT_EQ(t->tree.nodeCode, s->tree.nodeCode);
  EXPECT_EQ(t->tree.reserved, s->tree.reserved);
  EXPECT_EQ(t->NumTr, 0);

  // After the write the number names a tree not yet written: nothing changes.
  const std::vector<std::int16_t> before = s->tree.nodeCode;
  // Differs from the 2 levels just saved, so that reading tree 000 by mistake would show up as
  // well.
  s->tree.levels = 5;
  const TablesView missing = readTreeFiles(*s);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, "TR/l001.dat is missing; the tree is unchanged");
  EXPECT_EQ(s->tree.levels, 5);
  EXPECT_EQ(s->tree.nodeCode, before);
}

TEST(TreeFiles, ShortTreeFileChangesNothingAndAFailedWriteKeepsTheNumber) {
  TempFolder f;
  // The level file is whole and says 4, and only the code file is a byte short. Levels still at 6
  // afterwards shows that both files are checked before either is taken over.
  f.write("TR/l000.dat", test::le32(4));
  f.write("TR/000.dat", std::string(TREE_FILE_BYTES - 1, '\0'));
  auto s = stateIn(f);
  s->tree.nodeCode[3] = 42;
  EXPECT_FALSE(readTreeFiles(*s).ok);
  EXPECT_EQ(s->tree.levels, 6);
  EXPECT_EQ(s->tree.nodeCode[3], 42);

  std::filesystem::remove_all(f.path() / "TR");
  const TablesView v = writeTreeFiles(*s);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.status, "tree 000 could not be written: TR: No such file or directory; NumTr stays");
  EXPECT_EQ(s->NumTr, 0);
}

TEST(TreeFiles, ADeeperTreeThatDoesNotFitKeepsTheEarlierPair) {
  test::SmallDisk disk(128);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  std::filesystem::create_directories(disk.path() / "TR");
  auto s = test::freshTables();
  s->folder = disk.path();
  test::setRows(*s, {"11", "00", "10"});
  s->NLEV = 6;
  buildDecisionTree(*s);
  ASSERT_TRUE(writeTreeFiles(*s).ok);
  const std::vector<std::int16_t> six = s->tree.nodeCode;
  const auto filler = disk.fill();
  std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - 4096);  // room for TR/l000.dat only
  // The first write moved the number on to 1. Setting it back makes the second write replace the
  // pair of tree 000 instead of adding tree 001.
  s->NumTr = 0;
  s->tree.levels = 13;
  s->tree.nodeCode[5000] = 42;
  const TablesView v = writeTreeFiles(*s);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.status, "TR/000.dat could not be written: No space left on device");
  EXPECT_EQ(s->NumTr, 0);
  auto t = test::freshTables();
  t->folder = disk.path();
  ASSERT_TRUE(readTreeFiles(*t).ok);
  // There was room for the new level file, so 13 here would mean that it had been put in place
  // before the code file was known to fit.
  EXPECT_EQ(t->tree.levels, 6);
  EXPECT_EQ(t->tree.nodeCode, six);
}

TEST(TreeFiles, AMixOfTwoTreesOfOneNumberIsRefused) {
  TempFolder f;
  std::filesystem::create_directories(f.path() / "TR");
  auto s = stateIn(f);
  test::setRows(*s, {"11", "00", "10"});
  s->NLEV = 6;
  buildDecisionTree(*s);
  ASSERT_TRUE(writeTreeFiles(*s).ok);
  const std::string oldCodes = test::readWholeFile(f.path() / "TR/000.dat");
  s->NumTr = 0;
  s->tree.levels = 2;
  // Makes the new codes differ from the saved ones. With equal bytes the old code file would match
  // the new check file, and there would be no mix to refuse.
  s->tree.nodeCode[1] = 7;
  ASSERT_TRUE(writeTreeFiles(*s).ok);
  f.write("TR/000.dat", oldCodes);  // as a save cut short between its renames would leave it
  auto t = stateIn(f);
  t->tree.nodeCode[3] = 42;
  EXPECT_EQ(readTreeFiles(*t).status,
            "TR/000.dat does not match TR/c000.dat (a save cut short or still under way, or a file replaced by hand); the tree is unchanged");
  // 6 is the value of a fresh state, while TR/l000.dat now holds 2, so the refused read did not
  // take over the levels either.
  EXPECT_EQ(t->tree.levels, 6);
  EXPECT_EQ(t->tree.nodeCode[3], 42);
  std::filesystem::remove(f.path() / "TR/c000.dat");  // a pair of an earlier version: read as it is
  EXPECT_TRUE(readTreeFiles(*t).ok);
  EXPECT_EQ(t->tree.levels, 2);
}

}  // namespace
}  // namespace gowb
