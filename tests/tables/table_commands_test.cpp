// Filling the table from sample and reduced files, the listing, the row-count commands, the
// column figures and the histogram.
#include <gtest/gtest.h>

#include <numeric>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "common/work_progress.h"
#include "sampling/sample_files.h"
#include "tables/sample_rows.h"
#include "tables/table_commands.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

using test::TempFolder;

// Sample files of game n: `won` records in go_0, `lost` in go_1, with their counts.
void writeGame(const TempFolder& f, int n, int won, int lost) {
  // Pads the number to three digits, so 7 gives 007.dat and 12 gives 012.dat. This holds for games
  // 0 to 99.
  const std::string name = (n < 10 ? "00" : "0") + std::to_string(n) + ".dat";
  f.write("go_0/" + name, test::records(won, 722));
  // The count file is separate from the records and holds one 32-bit little-endian number.
  f.write("go_0u/" + name, test::le32(won));
  f.write("go_1/" + name, test::records(lost, 722));
  f.write("go_1u/" + name, test::le32(lost));
}

TEST(SampleTable, StartsWithTheDesignedSettings) {
  auto s = test::freshTables();
  EXPECT_EQ(s->nCol, 17);
  EXPECT_EQ(s->nra, 2048);
  EXPECT_EQ(s->NNac, 1);
  EXPECT_EQ(s->NtpNAC, 0);
  EXPECT_EQ(s->NtpCON, 1);
  EXPECT_EQ(s->NNN0, 10);
  EXPECT_EQ(s->NNN1, 60);
  EXPECT_EQ(s->halfOnly, 0);
  EXPECT_EQ(s->corrOn, 1);
  EXPECT_EQ(s->GGG3, 1);
  EXPECT_EQ(s->NLEV, 6);
  EXPECT_EQ(s->tree.levels, 6);
  EXPECT_EQ(s->ppor, 20);
  EXPECT_EQ(s->watchNode, 13);
  EXPECT_EQ(s->NumTr, 0);
  // The row count nra is already 2048 while the table stores no row, so the count in the settings
  // and the stored rows are two different things.
  EXPECT_EQ(s->table.storedRows(), 0);  // nothing reserved up front
  const TablesView v = showTables(*s);
  // The shown number of bits leaves out the class column, so nCol 17 appears as 16.
  EXPECT_EQ(v.bits, "16");
  EXPECT_EQ(v.rows, "2048");
  EXPECT_EQ(v.ppor, "20");
  EXPECT_EQ(s->probabilityMode, ProbabilityMode::Low);
}

// The counts won and lost go into every game written, half keeps only class 1, and first and end
// are a range of games without its end. The last field is the number of rows expected.
struct WindowCase {
  const char* name;
  int won, lost, half;
  int first, end;  // NtpNAC, NtpCON
  int rows;
};

TEST(SampleTable, SumTakesTheRecordWindowOfEachFile) {
  // The default window takes records 10 to 59 of each file. Of 55 records that leaves 10 to 54,
  // which is 45, of 70 it leaves 50, and of 8 none. Two games of both classes give 2 × 95 = 190
  // rows.
  const WindowCase cases[] = {
      {"8 records give nothing", 8, 8, 0, 0, 1, 0},
      {"55 records give 10..54", 55, 8, 0, 0, 1, 45},
      {"both classes", 55, 70, 0, 0, 1, 45 + 50},
      {"class 1 only", 55, 70, 1, 0, 1, 45},
      {"NtpCON = NtpNAC reads nothing", 55, 70, 0, 1, 1, 0},
      {"two files", 55, 70, 0, 0, 2, 2 * 95},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    // Two games are on disk in every case, so the number of games read depends on the range alone.
    writeGame(f, 0, c.won, c.lost);
    writeGame(f, 1, c.won, c.lost);
    auto s = test::freshTables();
    s->folder = f.path();
    s->halfOnly = c.half;
    s->NtpNAC = c.first;
    s->NtpCON = c.end;
    const TablesView v = assembleSampleTable(*s);
    EXPECT_EQ(s->nra, c.rows);
    // An empty range of games gives 0 rows but leaves the column count at 17, whereas a range that
    // is read sets it to 723 even when the window yields no row.
    if (c.end > c.first) {
      EXPECT_EQ(s->nCol, 723);
      EXPECT_EQ(v.rows, std::to_string(c.rows));
      EXPECT_EQ(v.bits, "722");
      // The count shown is the one from the count file, 55 for example, not the 45 rows that the
      // window let through.
      EXPECT_EQ(v.winnerCounts[0], std::to_string(c.won));
      EXPECT_EQ(v.loserCounts[0].has_value(), c.half == 0);
      // The status ends on the number of the last game read, one below the open end of the range.
      EXPECT_EQ(v.status, std::to_string(c.end - 1));
    } else {
      EXPECT_EQ(s->nCol, 17);
    }
  }
}

TEST(SampleTable, SumRowsCarryTheRecordBytesAndTheClass) {
  TempFolder f;
  writeGame(f, 0, 12, 11);
  auto s = test::freshTables();
  s->folder = f.path();
  assembleSampleTable(*s);
  ASSERT_EQ(s->nra, 3);  // records 10, 11 of go_0 and 10 of go_1
  // Record k has its one byte at offset k, i.e. column k + 1.
  const int expectClass[] = {1, 1, 0};
  const int expectColumn[] = {11, 12, 11};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(s->table.cell(r, 0), expectClass[r]);
    for (int c = 1; c < 723; ++c) ASSERT_EQ(s->table.cell(r, c), c == expectColumn[r] ? 1 : 0) << r << " " << c;
  }
}

TEST(SampleTable, MissingAndShortSampleFilesGiveWhatTheyHold) {
  TempFolder f;
  // The count file promises 40 records but only 15 are there, so the window from 10 gets records
  // 10 to 14.
  f.write("go_0u/000.dat", test::le32(40));
  f.write("go_0/000.dat", test::records(15, 722));  // short: 5 records in the window
  auto s = test::freshTables();
  s->folder = f.path();
  assembleSampleTable(*s);  // go_1 files missing: count 0
  EXPECT_EQ(s->nra, 5);
}

TEST(SampleRows, FilesThatCannotBeReadAreNamedAndLeftOut) {
  namespace fs = std::filesystem;
  // Each case damages one thing in an otherwise good folder and states the one message expected
  // and the rows that must still arrive from the rest.
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> spoil;  // game 1 of three good games
    std::string problem;                           // under the folder
    long long rows;                                // rows of the other games still read
  };
  // A good game has 60 won and 30 lost records. The window from 10 to 59 takes 50 and 20 of them,
  // so three games give 210 rows. Losing one go_0 file leaves 160, and losing one go_1 file leaves
  // 190.
  const long long all = 3 * (50 + 20), oneGame = 70;
  // The kind of file matters before it is read: opening a FIFO for reading normally waits for a
  // writer, and /dev/zero never ends. The last case has a count of 0, yet the bad records file
  // must still be reported.
  const Case cases[] = {
      {"folder for go_0", [](const TempFolder& f) { fs::remove(f.path() / "go_0/001.dat"); fs::create_directory(f.path() / "go_0/001.dat"); },
       "go_0/001.dat: is a folder, not a file", all - 50},
      {"FIFO for go_0u", [](const TempFolder& f) { fs::remove(f.path() / "go_0u/001.dat"); ::mkfifo((f.path() / "go_0u/001.dat").c_str(), 0600); },
       "go_0u/001.dat: is a pipe (FIFO), not a regular file", all - 50},
      {"device for go_1", [](const TempFolder& f) { fs::remove(f.path() / "go_1/001.dat"); fs::create_symlink("/dev/zero", f.path() / "go_1/001.dat"); },
       "go_1/001.dat: is a device, not a regular file", all - 20},
      {"dangling link for go_1u", [](const TempFolder& f) { fs::remove(f.path() / "go_1u/001.dat"); fs::create_symlink("gone", f.path() / "go_1u/001.dat"); },
       "go_1u/001.dat: is a link to nothing", all - 20},
      {"short count", [](const TempFolder& f) { f.write("go_0u/001.dat", "\x05"); }, "go_0u/001.dat: ends at byte 1, 3 bytes short", all - 50},
      {"negative count", [](const TempFolder& f) { f.write("go_1u/001.dat", test::le32(-3)); }, "go_1u/001.dat: holds the negative count -3", all - 20},
      {"counted records without their file", [](const TempFolder& f) { fs::remove(f.path() / "go_0/001.dat"); },
       "go_0/001.dat: is missing, but its count file counts 60 records", all - 50},
      {"a file in place of go_1/", [](const TempFolder& f) { fs::remove_all(f.path() / "go_1"); f.write("go_1", "x"); },
       "go_1: is a file, not a folder", all - 3 * 20},
      {"FIFO for a file of no wanted record", [](const TempFolder& f) {
         f.write("go_0u/001.dat", test::le32(0)); fs::remove(f.path() / "go_0/001.dat"); ::mkfifo((f.path() / "go_0/001.dat").c_str(), 0600); },
       "go_0/001.dat: is a pipe (FIFO), not a regular file", all - 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    for (int n = 0; n < 3; ++n) writeGame(f, n, 60, 30);
    c.spoil(f);
    // The range lists the first game, the end of the games, the first record, the end of the
    // records and the flag for class 1 only. Both ends are exclusive.
    const SampleRowStream stream = readSampleRows(f.path(), {0, 3, 10, 60, false}, [](std::uint8_t, const std::uint8_t*) { return true; });
    ASSERT_EQ(stream.problems.size(), 1u);
    // Joining the folder with the whole message puts the full path in front of it, since the
    // message starts with the path inside the folder.
    EXPECT_EQ(stream.problems[0], (f.path() / c.problem).string());
    EXPECT_EQ(stream.rows, c.rows);
    EXPECT_GT(stream.filesFound, 0);

    // The window: the rows of the others, and the problem in the status bar.
    auto s = test::freshTables();
    s->folder = f.path();
    // The other defaults already give game 0 as the first and records 10 to 59, so with this end
    // the command reads the same range as the direct call above.
    s->NtpCON = 3;
    const TablesView v = assembleSampleTable(*s);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.status, (f.path() / c.problem).string());
    // The command reports failure and still keeps the rows that could be read, so a caller must
    // not take a false ok for an empty table.
    EXPECT_EQ(s->nra, c.rows);
  }
  (void)oneGame;
}

TEST(SampleRows, EmptyRangesAndFoldersWithoutSamplesReadNothingAndSaySo) {
  TempFolder f;
  writeGame(f, 0, 60, 30);
  int calls = 0;
  // The comma counts the call first and then returns true, so the counter shows whether any row
  // was handed over.
  auto count = [&](std::uint8_t, const std::uint8_t*) { return ++calls, true; };
  const struct {
    SampleRowRange range;
    const char* badRange;
  } cases[] = {
      {{30, 10, 10, 60, false}, "no game in the range 30 .. 10 (the end is not above the first)"},
      {{10, 10, 10, 60, false}, "no game in the range 10 .. 10 (the end is not above the first)"},
      {{0, 1, 60, 10, false}, "no record in the window 60 .. 10 (the end is not above the first)"},
      {{0, 1, 2147483647, 2147483647, false}, "no record in the window 2147483647 .. 2147483647 (the end is not above the first)"},
  };
  for (const auto& c : cases) {
    const SampleRowStream stream = readSampleRows(f.path(), c.range, count);
    // A bad range is a result of its own, found without looking for files: game 0 exists and lies
    // in the range 0 .. 1, yet filesFound stays 0.
    EXPECT_EQ(stream.badRange, c.badRange);
    EXPECT_EQ(stream.filesFound, 0);
  }
  EXPECT_EQ(calls, 0);
  const SampleRowStream none = readSampleRows(f.path(), {5, 9, 10, 60, false}, count);
  // A proper range with no files behind it is neither a bad range nor a problem. Only filesFound
  // at 0 tells it apart from a normal read.
  EXPECT_EQ(none.badRange, "");
  EXPECT_EQ(none.filesFound, 0);
  EXPECT_TRUE(none.problems.empty());

  auto s = test::freshTables();
  s->folder = f.path();
  s->NtpNAC = 5;
  s->NtpCON = 9;
  const TablesView v = assembleSampleTable(*s);
  EXPECT_FALSE(v.ok);
  // The command turns that silent result into a failure with a message. NtpCON 9 is exclusive, so
  // the message names 8 as the last game.
  EXPECT_EQ(v.status, "no sample files of games 5 .. 8 (go_0/, go_0u/, go_1/, go_1u/) in " + f.path().string());
}

// The games read on several lanes: the same rows (a sum that any order gives alike), files and
// last game as one stream, and the problems of several games in the order of the games.
TEST(SampleRows, LanesSeeTheRowsAndTheProblemsOfOneStream) {
  TempFolder f;
  for (int n = 0; n < 12; ++n) writeGame(f, n, 40 + n, 20 + n);
  namespace fs = std::filesystem;
  fs::remove(f.path() / "go_0/009.dat");
  f.write("go_1u/005.dat", test::le32(-4));
  fs::remove(f.path() / "go_1/002.dat");
  fs::create_directory(f.path() / "go_1/002.dat");
  const SampleRowRange range{1, 12, 3, 50, false, {}};
  long long plainSum = 0;
  const SampleRowStream plain = readSampleRows(f.path(), range, [&](std::uint8_t c, const std::uint8_t* r) {
    plainSum += (c + 1) * (std::find(r, r + SAMPLE_BYTES, 1) - r + 1);
    return true;
  });
  ASSERT_EQ(plain.problems.size(), 3u);
  for (int lanes : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(lanes) + " lanes");
    std::vector<long long> sums(static_cast<std::size_t>(lanes)), done(static_cast<std::size_t>(lanes));
    std::vector<int> progress;
    const SampleRowStream s = readSampleRowsOnLanes(
        f.path(), range, lanes,
        [&](int k, std::uint8_t c, const std::uint8_t* r) {
          sums[std::size_t(k)] += (c + 1) * (std::find(r, r + SAMPLE_BYTES, 1) - r + 1);
          return true;
        },
        [&](int k) { done[std::size_t(k)] += 1; },
        [&](int game) { return progress.push_back(game), true; });
    EXPECT_EQ(std::accumulate(sums.begin(), sums.end(), 0LL), plainSum);
    EXPECT_EQ(done, std::vector<long long>(std::size_t(lanes), 1));
    EXPECT_EQ(s.problems, plain.problems);
    EXPECT_EQ(s.rows, plain.rows);
    EXPECT_EQ(s.filesFound, plain.filesFound);
    EXPECT_EQ(s.lastGame, 11);
    std::vector<int> expected(11);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(progress, expected);
  }
  // Stopped by the progress after the third game: no lane takes another game.
  int calls = 0;
  const SampleRowStream stopped = readSampleRowsOnLanes(
      f.path(), range, 3, [](int, std::uint8_t, const std::uint8_t*) { return true; }, {},
      [&](int) { return ++calls < 3; });
  EXPECT_TRUE(stopped.stopped);
  EXPECT_LE(calls, 5);  // the three lanes finish the game each is on
}

// The table fills up within a game read on lanes: the rows up to NRAMAX, and of the problems and
// count files only those met before the row that found the table full, whatever the number of
// workers. Game 1 is a sparse file of NRAMAX − 8 zero records.
TEST(SampleTable, FillingUpWithinAGameKeepsWhatCameBeforeTheFullRowForAnyWorkers) {
  namespace fs = std::filesystem;
  TempFolder f;
  writeGame(f, 0, 3, 2);
  fs::remove(f.path() / "go_1/000.dat");  // counted, missing: a problem before the table is full
  f.write("go_0u/001.dat", test::le32(NRAMAX - 8));
  f.write("go_0/001.dat", "");
  fs::resize_file(f.path() / "go_0/001.dat", std::uintmax_t(NRAMAX - 8) * SAMPLE_BYTES);
  f.write("go_1u/001.dat", test::le32(0));
  writeGame(f, 2, 10, 4);
  f.write("go_1u/002.dat", test::le32(-1));  // met after the full row: not said
  writeGame(f, 3, 2, 2);
  fs::remove(f.path() / "go_0/003.dat");
  fs::create_directory(f.path() / "go_0/003.dat");  // never reached
  DataTable first;
  for (int workers : {1, 3}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    auto s = test::freshTables();
    s->folder = f.path();
    s->workers = workers;
    s->NtpCON = 4;
    s->NNN0 = 0;
    s->NNN1 = 2147483647;
    WorkProgress progress;
    const TablesView v = assembleSampleTable(*s, &progress);
    const std::string missing = (f.path() / "go_1/000.dat").string() + ": is missing, but its count file counts 2 records";
    EXPECT_EQ(v.problems, std::vector<std::string>{missing});
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(s->nra, NRAMAX);
    EXPECT_EQ(v.winnerCounts[2], "10");
    EXPECT_FALSE(v.loserCounts[2]);  // the table was full before go_1u/002.dat was read
    EXPECT_EQ(v.loserCounts[0], "2");
    EXPECT_EQ(progress.done.load(), 2);  // at game 2, where it stopped
    // Game 0's three rows, the zero rows of game 1, then records 0 .. 4 of game 2.
    EXPECT_EQ(s->table.cell(2, 3), 1);
    EXPECT_EQ(s->table.cell(3, 0), 1);
    EXPECT_EQ(s->table.cell(3, 1), 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s->table.cell(NRAMAX - 5 + k, 1 + k), 1) << k;
    if (workers == 1) first = s->table;
    else EXPECT_TRUE(s->table == first);
  }
}

// Lanes that read ahead of the game placed next: a stop asked for while they read leaves
// "cancelled", and a build over many small games places every row in the order of the games.
TEST(SampleTable, LanesPlaceEveryGameInOrderAndHonourAStop) {
  TempFolder f;
  for (int n = 0; n < 60; ++n) writeGame(f, n, 1 + n % 7, n % 3);
  DataTable first;
  int rows = 0;
  for (int workers : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    auto s = test::freshTables();
    s->folder = f.path();
    s->workers = workers;
    s->NtpCON = 60;
    s->NNN0 = 0;
    const TablesView v = assembleSampleTable(*s);
    EXPECT_TRUE(v.ok);
    EXPECT_EQ(v.status, "59");
    if (workers == 1) first = s->table, rows = s->nra;
    EXPECT_EQ(s->nra, rows);
    EXPECT_TRUE(s->table == first);
    // Game 59's last loser row is the last row: record 1 of go_1/059.dat.
    EXPECT_EQ(s->table.cell(rows - 1, 0), 0);
    EXPECT_EQ(s->table.cell(rows - 1, 2), 1);

    WorkProgress stop;
    stop.cancel = true;
    auto t = test::freshTables();
    t->folder = f.path();
    t->workers = workers;
    t->NtpCON = 60;
    const TablesView c = assembleSampleTable(*t, &stop);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.status, "cancelled");
  }
}

TEST(SampleTable, ReducedFilesAppendRowsOfBothClasses) {
  TempFolder f;
  f.write("g0u/000.dat", test::le32(3));
  // Records are 16 bytes long because the default nCol is 17 and the class is not stored in them.
  f.write("g0/000.dat", test::records(3, 16));
  f.write("g1u/000.dat", test::le32(2));
  f.write("g1/000.dat", test::records(2, 16));
  auto s = test::freshTables();
  s->folder = f.path();
  // Rows are added after the first 4: three of class 1 become rows 4 to 6 and two of class 0
  // become rows 7 and 8.
  s->nra = 4;
  const TablesView v = appendReducedFiles(*s);
  EXPECT_EQ(s->nra, 9);
  EXPECT_EQ(v.rows, "9");
  EXPECT_EQ(v.listedRows, 9);
  EXPECT_EQ(s->table.cell(4, 0), 1);
  EXPECT_EQ(s->table.cell(4, 1), 1);
  EXPECT_EQ(s->table.cell(8, 0), 0);
  // Row 8 is record 1 of g1, and its one byte at offset 1 belongs to column 2.
  EXPECT_EQ(s->table.cell(8, 2), 1);
}

TEST(SampleTable, AppendingStopsAtNramaxAndSaysSo) {
  TempFolder f;
  f.write("g0u/000.dat", test::le32(NRAMAX + 10));
  f.write("g0/000.dat", "");  // records of nCol − 1 = 0 bytes
  auto s = test::freshTables();
  s->folder = f.path();
  // With nCol 1 a record has no bytes, so an empty file can stand for any number of records and
  // the count alone drives the rows up to the limit.
  s->nCol = 1;
  s->nra = 0;
  const TablesView v = appendReducedFiles(*s);
  EXPECT_EQ(s->nra, NRAMAX);
  EXPECT_FALSE(v.ok);
  ASSERT_TRUE(v.status);
  EXPECT_NE(v.status->find("NRAMAX"), std::string::npos);
  // The shift by 20 turns 200 into 200 MiB. Reaching the row limit must not cost more memory than
  // that.
  EXPECT_LT(s->table.memoryBytes(), std::size_t(200) << 20);
}

// A row written whole must hold what writing its cells one by one gives: columns 0 .. count set,
// later columns kept, and a byte above 1 (in the eight-byte body or the tail) kept as it is.
TEST(SampleTable, WrittenRowsHoldTheirBytesWhateverTheirLengthAndValues) {
  struct Case {
    int count;
    int oddAt;  // column of a byte 2, or −1
  };
  // The lengths lie on both sides of 8 and 64, where whole groups end and a tail begins. The odd
  // byte is in the body at column 5 and in the tail at columns 797 and 799: 799 bytes make 99
  // groups of eight, and bytes 792 to 798 are left over. At count 100 it is the very last byte.
  for (const Case c : {Case{0, -1}, Case{1, -1}, Case{7, -1}, Case{8, -1}, Case{9, -1}, Case{63, -1}, Case{64, -1},
                       Case{65, -1}, Case{722, -1}, Case{RAZMA - 1, -1}, Case{RAZMA - 1, 5}, Case{RAZMA - 1, 797},
                       Case{RAZMA - 1, 799}, Case{100, 100}}) {
    SCOPED_TRACE("count " + std::to_string(c.count) + " odd at " + std::to_string(c.oddAt));
    std::vector<std::uint8_t> bytes(std::size_t(c.count));
    for (int k = 0; k < c.count; ++k) bytes[std::size_t(k)] = std::uint8_t((k * 7 + k / 3) % 3 == 0);
    // Column 0 is the class, so the byte for a column sits one place lower in the array.
    if (c.oddAt >= 1) bytes[std::size_t(c.oddAt - 1)] = 2;
    DataTable whole, cells;
    // Both tables start with the same earlier contents in the row, so a write that spills past the
    // last given column shows up as a difference.
    for (DataTable* t : {&whole, &cells})
      for (int col = 0; col < RAZMA; ++col) t->setCell(3, col, std::uint8_t(col % 5 == 1));  // earlier contents
    // Writes the class 1 into column 0 and the bytes into the columns after it, which is what the
    // two lines below do cell by cell.
    whole.writeRow(3, 1, bytes.data(), c.count);
    cells.setCell(3, 0, 1);
    for (int k = 0; k < c.count; ++k) cells.setCell(3, k + 1, bytes[std::size_t(k)]);
    for (int col = 0; col < RAZMA; ++col) ASSERT_EQ(whole.cell(3, col), cells.cell(3, col)) << "column " << col;
    EXPECT_TRUE(whole == cells);
  }
}

TEST(SampleTable, MillionRowTableAndItsWorkCopyStaySmall) {
  auto s = test::freshTables();
  s->table.ensureRows(NRAMAX);
  // Only the last row gets any ones, so the whole height of the table has to be usable.
  s->table.setCell(NRAMAX - 1, 722, 1);
  s->table.setCell(NRAMAX - 1, 0, 1);
  fillWorkTable(s->work, s->table, allRows(NRAMAX), 723);
  EXPECT_EQ(s->work.rows1, 1);
  // The only class 1 row comes first among the rows of its class, so its bit is the lowest one of
  // the first word.
  EXPECT_EQ(s->work.column1(722)[0], 1u);
  const std::size_t bytes = s->table.memoryBytes() + s->work.memoryBytes();
  EXPECT_LT(bytes, std::size_t(300) << 20) << bytes;  // about 110 MB + 95 MB
}

TEST(SampleTable, RowCountCommands) {
  auto s = test::freshTables();
  EXPECT_EQ(doubleRows(*s).rows, "4096");
  s->nra = 5;
  // Halving is an integer division, so 5 rows become 2.
  EXPECT_EQ(halveRows(*s).rows, "2");
  // The smallest count whose double passes the limit. The command then stops at NRAMAX and reports
  // it instead of refusing or going beyond.
  s->nra = NRAMAX / 2 + 1;
  const TablesView v = doubleRows(*s);
  EXPECT_EQ(s->nra, NRAMAX);
  EXPECT_FALSE(v.ok);
  EXPECT_TRUE(v.status);
  const TablesView cleared = clearRows(*s);
  EXPECT_EQ(s->nra, 0);
  EXPECT_EQ(cleared.rows, "0");
  EXPECT_EQ(cleared.listedRows, 0);
}

// The listing keeps its lines: later settings do not change them, a changed table hides them.
TEST(SampleTable, ListedLinesAreThoseOfTheListing) {
  auto s = test::freshTables();
  test::setRows(*s, {"0101", "1111"});
  listTable(*s);
  const std::string row1 = listedLine(*s, 1);
  EXPECT_EQ(row1, "1   1   111");
  // Changing the first column shown and the number of columns would alter a line made now, but a
  // listed line is given as it was when the table was listed.
  s->NNac = 3;
  s->nCol = 2;
  EXPECT_EQ(listedLine(*s, 1), row1);
  EXPECT_EQ(listedLine(*s, 2), "");  // past the listing
  // An empty listedRows means that the view has nothing to change, because the listing still fits
  // the table.
  EXPECT_TRUE(dropStaleListing(*s).listedRows == std::nullopt);

  const DataTable copy = s->table;  // a copy holds the same cells: the listing still stands for it
  EXPECT_EQ(copy.stamp(), s->table.stamp());
  // This writes the 1 that the cell already holds. The stamp still changes, so it follows writes
  // and not differences in content, and the listing counts as out of date.
  s->table.setCell(0, 1, 1);
  EXPECT_NE(s->table.stamp(), copy.stamp());
  EXPECT_EQ(listedLine(*s, 1), "");
  EXPECT_EQ(dropStaleListing(*s).listedRows, 0);
  EXPECT_EQ(s->listedRows, 0);
  // Taking the copy back brings its stamp back too, but the listing was already dropped, so its
  // lines do not return.
  s->table = copy;
  EXPECT_TRUE(listingCurrent(*s));  // nothing listed now
}

TEST(SampleTable, ListingLinesAndStatistics) {
  auto s = test::freshTables();
  test::setRows(*s, {"0101", "1111", "1001", "0000"});
  const TablesView v = listTable(*s);
  EXPECT_EQ(v.listedRows, 4);
  // A line holds the row number, the class and the columns from NNac on. In these lines two blanks
  // follow class 0 and three follow class 1.
  EXPECT_EQ(listingLine(*s, 0), "0   0  101");
  EXPECT_EQ(listingLine(*s, 1), "1   1   111");
  // The listing line follows the current setting: from column 2 on, the row 1001 shows only 01.
  s->NNac = 2;
  EXPECT_EQ(listingLine(*s, 2), "2   1   01");
  EXPECT_EQ(s->stats.colOnes[0], 2);
  EXPECT_EQ(s->stats.colOnes[3], 3);
  // Column 3 has a 1 in three of four rows, hence 75 %, and its deviation is the distance from 50,
  // hence 25. Column 2 has one in four, hence 25 %.
  EXPECT_EQ(s->stats.colPercent[3], 75);
  EXPECT_EQ(s->stats.colDeviation[3], 25);
  EXPECT_DOUBLE_EQ(s->stats.colPercentExact[2], 25.0);

  // nra 0: the list is cleared, the statistics stay.
  s->nra = 0;
  EXPECT_EQ(listTable(*s).listedRows, 0);
  EXPECT_EQ(s->listedRows, 0);
  EXPECT_EQ(s->stats.colOnes[3], 3);
}

TEST(SampleTable, ColumnFiguresWrapAt16Bits) {
  auto s = test::freshTables();  // NNac 1, nCol 17
  // The statistics are filled by hand, without a listing, to reach values that a small table would
  // not give.
  s->stats.colPercentExact[1] = 12.3456;
  s->stats.colPercent[1] = 12;
  s->stats.colOnes[1] = 40000;
  s->stats.colPercentExact[2] = 50.0;
  s->stats.colPercent[2] = 50;
  const TablesView v = columnFigures(*s);
  // The exact percentage is multiplied by 1000, cut and kept in 16 signed bits: 12.3456 gives
  // 12345, while 50.0 gives 50000 and shows as 50000 − 65536 = −15536. The 40000 ones below wrap
  // in the same way to −25536.
  EXPECT_EQ(v.exactPermille->substr(0, 14), "12345 -15536 0");
  EXPECT_EQ(v.percents->substr(0, 10), "12  50  0 ");
  EXPECT_EQ(v.ones->substr(0, 7), "-25536 ");
  // Counts the words of a text by their first letters, a non-blank at the start or after a blank,
  // so the varying gaps between figures do not matter.
  auto count = [](const std::string& text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) n += text[i] != ' ' && (i == 0 || text[i - 1] == ' ');
    return n;
  };
  // Figures are given for columns NNac to nCol − 1, here 1 to 16.
  EXPECT_EQ(count(*v.percents), 16);
  EXPECT_EQ(count(*v.exactPermille), 16);
  EXPECT_EQ(count(*v.ones), 16);
}

TEST(SampleTable, HistogramCountsPercentagesBelow35) {
  auto s = test::freshTables();
  test::setRows(*s, {"101", "010", "110", "001"});  // columns 1, 2 at 50 %
  listTable(*s);
  TablesView v = percentHistogram(*s);
  // There is one bar for each percentage from 0 to 34. Columns at 50 % fall outside, so every bar
  // stays at 0.
  ASSERT_EQ(v.bars->size(), 35u);
  for (const Bar& b : *v.bars) EXPECT_EQ(b.y, 0);

  test::setRows(*s, {"010", "001", "000", "000"});  // columns 1 and 2 at 25 %
  // The table must be listed again first, because the histogram reads the percentages that the
  // listing worked out. Without it the old 50 % would still count.
  listTable(*s);
  v = percentHistogram(*s);
  // Both columns have a single 1 in four rows, so they meet in the bar of 25 and give it height 2.
  EXPECT_EQ((*v.bars)[25], (Bar{25, 2}));
}

}  // namespace
}  // namespace gowb
