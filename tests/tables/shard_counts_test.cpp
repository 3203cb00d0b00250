// Shard counts: the counts of any split of a table add up to the counts of the whole table (across
// the stream's block boundary), the model from the summed counts is the table's model byte for byte,
// counts files round-trip and bad ones are refused by name, and counts past NRAMAX give a model
// file that reads back and rates moves while counts past 2^31 − 1 are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>

#include "sampling/sample_files.h"
#include "tables/model.h"
#include "tables/move_suggestion.h"
#include "tables/shard_counts.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "tables/tables_fixture.h"

namespace gowb {
namespace {

using test::TempFolder;

// Reads in binary, so no byte is translated. A file that cannot be opened gives an empty string,
// and two missing files would compare equal, so the caller first asserts that the step writing
// each file succeeded.
std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The sum of the counts of rows [cuts[k], cuts[k + 1]).
ShardCounts countSplit(const DataTable& table, const std::vector<int>& cuts, int nCol) {
  // The sum starts from the first shard's counts, so `cuts` needs at least two entries. Two equal
  // neighbours make a shard of no rows: {0, 0, 1900, 2500} starts from an empty one.
  ShardCounts total = countTableRows(table, cuts[0], cuts[1], nCol);
  for (std::size_t k = 1; k + 1 < cuts.size(); ++k) {
    // addCounts returns an empty string on success and otherwise the reason. EXPECT is used
    // because ASSERT returns without a value, which a function returning ShardCounts cannot do.
    const std::string e = addCounts(total, countTableRows(table, cuts[k], cuts[k + 1], nCol), "shard");
    EXPECT_EQ(e, "");
  }
  return total;
}

TEST(ShardCounts, SplitsAddUpToTheTableCountsAcrossBlocks) {
  // More rows than one block of the stream, so that block sums are added too.
  constexpr int ROWS = COUNTS_BLOCK_ROWS + 4500;
  auto s = test::freshTables();
  test::randomRows(*s, ROWS, 723, 5, 0.3);
  // The reference is the model's own counting of the same rows and columns, which goes through the
  // work table rather than through the shard counting.
  fillWorkTable(s->work, s->table, allRows(ROWS), 723);
  countAgreements(s->model, s->work, allColumns(723), false);
  const ShardCounts whole = countTableRows(s->table, 0, ROWS, 723);
  EXPECT_EQ(whole.rows1, s->model.rows1);
  EXPECT_EQ(whole.rows0, s->model.rows0);
  const std::vector<std::int32_t> ones = countColumnOnes(s->table, ROWS, 723);
  // Starts at column 1: the table holds the class in column 0, while the shard counts take that
  // column as 1 in every row.
  for (int c = 1; c < 723; ++c) ASSERT_EQ(whole.ones1[c] + whole.ones0[c], ones[c]) << c;
  EXPECT_EQ(whole.ones1[0], whole.rows1);  // column 0 counts as 1 in every row
  for (int a = 0; a < 723; ++a)
    for (int b = 0; b < 723; ++b) {
      // Each side is indexed by its own at(), so the test does not depend on both storing the
      // pairs in the same layout.
      ASSERT_EQ(whole.agree1[whole.at(a, b)], s->model.agree1[ModelState::at(a, b)]) << a << " " << b;
      ASSERT_EQ(whole.agree0[whole.at(a, b)], s->model.agree0[ModelState::at(a, b)]) << a << " " << b;
    }
  // The splits are a shard of a single row, which shifts the blocks of the next shard by one
  // against the whole table's; an empty shard in the middle; and shards of 1000, COUNTS_BLOCK_ROWS
  // − 990 and 4490 rows, the second of which straddles the whole table's block boundary.
  for (const std::vector<int>& cuts : std::vector<std::vector<int>>{
           {0, 1, ROWS}, {0, 30000, 30000, ROWS}, {0, 1000, COUNTS_BLOCK_ROWS + 10, ROWS}})
    EXPECT_TRUE(countSplit(s->table, cuts, 723).sameCounts(whole));
}

// Sample files of games 0 .. games − 1 with `records` random records in each of go_0 and go_1:
// bits at about `p`, and now and then a byte 2 or 255 (a cell that is not 0 counts as 1).
void writeRandomGames(const TempFolder& f, int games, int records, double p, std::uint32_t seed) {
  // One generator with a fixed seed feeds all the files in turn, so the same arguments give the
  // same folder again.
  std::mt19937 rng(seed);
  std::bernoulli_distribution one(p), odd(0.001);
  for (int n = 0; n < games; ++n)
    for (const char* side : {"go_0", "go_1"}) {
      std::string bytes(std::size_t(records) * SAMPLE_BYTES, '\0');
      for (char& b : bytes) b = char(odd(rng) ? (rng() % 2 ? 2 : 255) : one(rng) ? 1 : 0);
      // Pads to three digits for game numbers below 100 only: 7 gives 007.dat and 12 gives
      // 012.dat, but 100 would give 0100.dat.
      const std::string name = std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".dat";
      f.write(std::string(side) + "/" + name, bytes);
      // The matching file in go_0u or go_1u holds the number of records as four little-endian
      // bytes. It has to agree with the length of the record file written just above.
      f.write(std::string(side) + "u/" + name, test::le32(records));
    }
}

// The counting of sample files on lanes (rows packed and turned column-major by each lane, counted
// in blocks, the lanes' sums added up) against the counting of a table of the same rows: the same
// counts over several blocks of a class, a last group of fewer than 64 rows, and cells above 1, for
// any number of workers.
TEST(ShardCounts, SampleFilesCountAsTheirTableForAnyWorkers) {
  struct Case {
    const char* name;
    int games, records;
    double p;
    SampleRowRange range;
  };
  const Case cases[] = {
      {"several blocks of each class", 5, 3500, 0.4, {0, 5, 0, 3500, false, {}}},  // 17 500 rows a class
      {"a window, a last group of 21 rows", 7, 300, 0.1, {1, 7, 17, 220, false, {}}},
      {"winners only", 4, 500, 0.7, {0, 4, 0, 500, true, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    writeRandomGames(f, c.games, c.records, c.p, 11);
    auto s = test::freshTables();
    s->folder = f.path();
    // assembleSampleTable takes its range from these fields, whereas countSampleRows gets c.range
    // directly. Both must describe the same games and records, with the ends exclusive, or the two
    // countings would cover different rows.
    s->NtpNAC = c.range.firstGame;
    s->NtpCON = c.range.endGame;
    s->NNN0 = c.range.firstRecord;
    s->NNN1 = c.range.endRecord;
    s->halfOnly = c.range.halfOnly ? 1 : 0;
    ASSERT_TRUE(assembleSampleTable(*s).ok);
    const ShardCounts table = countTableRows(s->table, 0, s->nra, 723);
    // Each row of the table must fall in exactly one of the two classes before its counts can
    // serve as the reference.
    ASSERT_EQ(table.rows1 + table.rows0, s->nra);
    for (int workers : {1, 2, 7}) {
      SCOPED_TRACE(std::to_string(workers) + " workers");
      const CountingResult counted = countSampleRows(f.path(), c.range, {}, workers);
      EXPECT_TRUE(counted.stream.problems.empty());
      EXPECT_EQ(counted.stream.rows, s->nra);
      EXPECT_TRUE(counted.counts.sameCounts(table));
    }
  }
}

// One set of model settings and the row bounds at which countSplit cuts the 2500-row table. The
// settings go to both states, so only the origin of the counts differs between the two models.
struct ModelCase {
  const char* name;
  int corrOn, halfOnly, GGG3;
  std::vector<int> cuts;
};

TEST(ShardCounts, ModelFromSummedCountsIsTheTablesModelByteForByte) {
  const ModelCase cases[] = {
      {"corr, one shard", 1, 0, 1, {0, 2500}},
      {"corr, three shards", 1, 0, 3, {0, 700, 701, 2500}},
      {"no corr, two shards", 0, 0, 1, {0, 1200, 2500}},
      {"half, empty shard", 1, 1, 1, {0, 0, 1900, 2500}},
      {"no corr, half, high GGG3", 0, 1, 30, {0, 100, 2500}},
  };
  for (const ModelCase& mc : cases) {
    SCOPED_TRACE(mc.name);
    // Both models write RESUL/DT.dat, so each gets a folder of its own; in a shared one the second
    // file would replace the first and the comparison would prove nothing.
    TempFolder tableFolder, countsFolder;
    std::filesystem::create_directories(tableFolder.path() / "RESUL");
    std::filesystem::create_directories(countsFolder.path() / "RESUL");
    auto s = test::freshTables();
    s->folder = tableFolder.path();
    test::randomRows(*s, 2500, 723, 17, 0.3);
    s->corrOn = mc.corrOn;
    s->halfOnly = mc.halfOnly;
    s->GGG3 = mc.GGG3;
    listTable(*s);
    ASSERT_TRUE(computeModel(*s).ok);

    auto t = test::freshTables();
    t->folder = countsFolder.path();
    t->corrOn = mc.corrOn;
    t->halfOnly = mc.halfOnly;
    t->GGG3 = mc.GGG3;
    // `t` never receives the rows and never runs listTable. Whatever the model needs, the column
    // percentages compared below included, has to come from the summed counts.
    ASSERT_TRUE(computeModelFromCounts(*t, countSplit(s->table, mc.cuts, 723)).ok);
    EXPECT_EQ(t->model.columnScore, s->model.columnScore);
    EXPECT_EQ(t->model.best1, s->model.best1);
    EXPECT_EQ(t->model.best2, s->model.best2);
    EXPECT_EQ(t->model.best3, s->model.best3);
    EXPECT_EQ(t->stats.colPercent, s->stats.colPercent);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files into the log.
    EXPECT_TRUE(fileBytes(countsFolder.path() / "RESUL/DT.dat") == fileBytes(tableFolder.path() / "RESUL/DT.dat"));
  }
}

// The seed is fixed, so two calls with the same `columns` give equal counts; the tests below
// change one field of such a copy and know that nothing else differs. The range is only a label
// set by hand, as the 300 rows are random and come from no sample files.
ShardCounts smallCounts(int columns = 723) {
  auto s = test::freshTables();
  test::randomRows(*s, 300, columns, 3, 0.4);
  ShardCounts c = countTableRows(s->table, 0, 300, columns);
  c.range = {2, 9, 5, 40, false, {}};
  return c;
}

TEST(ShardCounts, FileRoundTripKeepsEveryCountAndTheRange) {
  const ShardCounts c = smallCounts();
  const std::string bytes = encodeCounts(c);
  // A 64-byte header, two arrays of 723 eight-byte counts and two of 723 × 723: 64 + 11568 +
  // 8363664 = 8375296 bytes.
  EXPECT_EQ(bytes.size(), 64u + 16u * 723 + 16u * 723 * 723);
  const CountsRead r = decodeCounts(bytes, "a.counts");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.counts.sameCounts(c));
  EXPECT_EQ(r.counts.range.firstGame, 2);
  EXPECT_EQ(r.counts.range.endGame, 9);
  EXPECT_EQ(r.counts.range.firstRecord, 5);
  EXPECT_EQ(r.counts.range.endRecord, 40);
}

TEST(ShardCounts, BadFilesAreRefusedByName) {
  const std::string good = encodeCounts(smallCounts());
  // Overwrites `bytes` bytes at offset `at` with the low bytes of `v`, lowest first. For example
  // 801 in four bytes becomes 0x21, 0x03, 0, 0. The conversion to unsigned makes −1 come out as
  // eight bytes of 0xFF.
  auto patched = [&](std::size_t at, std::int64_t v, int bytes) {
    std::string out = good;
    for (int k = 0; k < bytes; ++k) out[at + k] = char(std::uint64_t(v) >> (8 * k));
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // The patches aim at fixed places: the version at byte 8, the columns at 12, a row count at 48,
  // the first count after the header at 64 and the last agreement in the final 8 bytes. The good
  // file counts 300 rows, so a magnitude of 1000000 is impossible in it.
  const Case cases[] = {
      {"empty", "", "short"},
      {"short header", good.substr(0, 63), "short"},
      {"short arrays", good.substr(0, good.size() - 8), "short"},
      {"too long", good + "x", "too long"},
      {"not a counts file", "x" + good.substr(1), "not a counts file"},
      {"another version", patched(8, 3, 4), "version 3"},
      {"the version before sources were named by their games", patched(8, 1, 4),
       "version 1; this program reads version 2; count its games again"},
      {"columns beyond RAZMA", patched(12, RAZMA + 1, 4), "801 columns"},
      {"negative rows", patched(48, -1, 8), "counts that no rows give"},
      {"more ones than rows", patched(64, 1000000, 8), "counts that no rows give"},
      {"agreement beyond the rows", patched(good.size() - 8, -1000000, 8), "counts that no rows give"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CountsRead r = decodeCounts(c.bytes, "shard-7.counts");
    EXPECT_FALSE(r.ok());
    // rfind with position 0 only matches at the start, so this checks that the message opens with
    // the file's name.
    EXPECT_EQ(r.error.rfind("shard-7.counts: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

TEST(ShardCounts, SumsOfMismatchedShardsAreRefusedAndLeaveTheTotal) {
  ShardCounts total = smallCounts();
  const ShardCounts before = total;
  ShardCounts otherWindow = smallCounts();
  otherWindow.range.endRecord = 60;
  ShardCounts half = smallCounts();
  half.range.halfOnly = true;
  ShardCounts huge = smallCounts();
  // Adding any positive number of rows to this passes the 64-bit range.
  huge.rows1 = std::numeric_limits<std::int64_t>::max();
  // The null pointer stands for fewerColumns, which the loop puts in its place.
  const std::pair<const ShardCounts*, const char*> cases[] = {
      {nullptr, "columns"}, {&otherWindow, "window"}, {&half, "--half"}, {&huge, "overflows"}};
  const ShardCounts fewerColumns = smallCounts(500);
  for (const auto& [more, says] : cases) {
    SCOPED_TRACE(says);
    const std::string e = addCounts(total, more ? *more : fewerColumns, "b.counts");
    EXPECT_EQ(e.rfind("b.counts: ", 0), 0u) << e;
    EXPECT_NE(e.find(says), std::string::npos) << e;
    // All cases share one total, so a refused sum must not have changed any count, not even those
    // handled before the mismatch or overflow was found.
    EXPECT_TRUE(total.sameCounts(before));
  }
}

TEST(ShardCounts, ReadingNamesTheFirstBadFile) {
  TempFolder f;
  f.write("a.counts", encodeCounts(smallCounts()));
  f.write("b.counts", encodeCounts(smallCounts(500)));
  const std::string a = (f.path() / "a.counts").string(), b = (f.path() / "b.counts").string(),
                    missing = (f.path() / "none.counts").string();
  // The same shard given twice would count its rows twice: refused by name.
  EXPECT_EQ(readAndAddCounts({a, a}).error, a + ": the same file as " + a + "; a shard's counts are added once");
  // b.counts is a valid file by itself; it is refused because its 500 columns cannot be added to
  // the 723 of a.counts, and the message must name b, not a.
  EXPECT_EQ(readAndAddCounts({a, b}).error.rfind(b + ": ", 0), 0u);
  EXPECT_EQ(readAndAddCounts({a, missing}).error.rfind(missing, 0), 0u);
}

// The counts of `c`'s rows repeated `times` times.
ShardCounts repeated(ShardCounts c, std::int64_t times) {
  c.rows1 *= times;
  c.rows0 *= times;
  for (std::vector<std::int64_t>* v : {&c.ones1, &c.ones0, &c.agree1, &c.agree0})
    for (std::int64_t& x : *v) x *= times;
  return c;
}

TEST(ShardCounts, ModelPastNramaxReadsBackAndRatesMoves) {
  const ShardCounts base = smallCounts();
  // Up to the largest count the model file holds, and just past it.
  const std::int64_t fits = std::numeric_limits<std::int32_t>::max() / std::max(base.rows1, base.rows0);
  for (const std::int64_t times : {std::int64_t(10000), fits}) {
    SCOPED_TRACE(times);
    TempFolder f;
    std::filesystem::create_directories(f.path() / "RESUL");
    auto s = test::freshTables();
    s->folder = f.path();
    ASSERT_TRUE(computeModelFromCounts(*s, repeated(base, times)).ok);
    EXPECT_GT(s->model.rows1, NRAMAX);

    // Loading into a fresh state makes sure that the values below rest on what the file holds and
    // not on what computeModelFromCounts left in memory.
    auto t = test::freshTables();
    t->folder = f.path();
    ASSERT_TRUE(loadSavedModel(*t).ok);
    EXPECT_EQ(t->model.rows1, s->model.rows1);
    EXPECT_EQ(t->model.columnScore, s->model.columnScore);
    Grid board{};
    board[3][3] = 1;
    board[15][15] = 2;
    board[9][9] = 1;
    CandidatePoints candidates;
    refillCandidates(board, candidates);
    // The plain evaluation gets its own copy of the state and the board, so neither evaluation can
    // see what the other one leaves behind. Grid is an array, which cannot be assigned, hence the
    // memcpy.
    auto plain = std::make_unique<TablesState>(*t);
    Grid plainBoard;
    std::memcpy(plainBoard, board, sizeof board);
    const std::vector<double> expected = candidateValuesPlain(*plain, plainBoard, candidates);
    const std::vector<double> values = candidateValuesFast(*t, board, candidates, 2);
    EXPECT_EQ(values, expected);
    // Two equal infinities would pass the comparison above, so finiteness is checked separately.
    for (double v : values) ASSERT_TRUE(std::isfinite(v));
  }

  TempFolder f;
  // With the folder in place, the absence of DT.dat at the end shows a refusal and not a failed
  // write.
  std::filesystem::create_directories(f.path() / "RESUL");
  auto s = test::freshTables();
  s->folder = f.path();
  const ShardCounts tooMany = repeated(base, fits + 1);
  ASSERT_GT(std::max(tooMany.rows1, tooMany.rows0), std::numeric_limits<std::int32_t>::max());
  EXPECT_NE(modelFileRangeError(tooMany), "");
  const TablesView v = computeModelFromCounts(*s, tooMany);
  EXPECT_FALSE(v.ok);
  EXPECT_NE(v.status->find("2147483647"), std::string::npos) << *v.status;
  EXPECT_FALSE(std::filesystem::exists(f.path() / "RESUL/DT.dat"));
  // The refusal must come before the model is touched: the fresh state still has no rows.
  EXPECT_EQ(s->model.rows1, 0);
}

}  // namespace
}  // namespace gowb
