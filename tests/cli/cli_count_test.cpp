// gowb-cli count and model --counts: for a small collection converted by `sample sgf`, the model of
// the summed counts of any split of its games is the model of `table build` over all of them, byte
// for byte (RESUL/DT.dat and stdout), with the window, --half, --corr and --ggg3 varied; bad counts
// files are refused by name and leave the earlier model; the command line's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "support/cli_run.h"
#include "support/read_file.h"
#include "tables/tables_fixture.h"

namespace gowb::cli {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// `games` random games of 50 to 90 moves on distinct points, won by either side, one SGF file each,
// converted into `out` by gowb-cli sample sgf.
void convertedCollection(const TempFolder& f, int games) {
  std::mt19937 rng(23);
  for (int n = 0; n < games; ++n) {
    std::set<int> used;
    std::string sgf = std::string("(;GM[1]FF[4]SZ[19]RE[") + (rng() % 2 ? "B+R" : "W+R") + "]";
    const int moves = 50 + int(rng() % 41);
    for (int k = 0; k < moves;) {
      const int p = int(rng() % 361);
      if (!used.insert(p).second) continue;
      sgf += std::string(k % 2 ? ";W[" : ";B[") + char('a' + p / 19) + char('a' + p % 19) + "]";
      ++k;
    }
    f.write("games/" + std::to_string(1000 + n) + ".sgf", sgf + ")");
  }
  const auto r = test::runCliIn(f.path(), {"sample", "sgf", "-j", "2", "out", "games"});
  ASSERT_EQ(r.status, 0) << r.err;
}

struct Split {
  const char* name;
  std::vector<std::string> window;  // options of table build and count
  std::vector<std::string> model;   // options of model
  std::vector<int> cuts;            // shard s counts games cuts[s] .. cuts[s + 1] − 1
};

TEST(CliCount, ModelOfSummedCountsIsTheTablesModelForAnySplit) {
  TempFolder f;
  convertedCollection(f, 24);
  const fs::path out = f.path() / "out";
  const Split splits[] = {
      {"whole, defaults", {}, {"--scores"}, {0, 24}},
      {"two shards, no corr", {}, {"--corr", "0", "--scores"}, {0, 11, 24}},
      {"four shards with a game of its own, ggg3 5", {"--window", "0", "70"}, {"--ggg3", "5"}, {0, 1, 9, 10, 24}},
      {"winners only", {"--half"}, {"--half", "--scores"}, {0, 20, 24}},
      {"model half over both classes", {"--window", "5", "40"}, {"--half", "--corr", "0"}, {0, 3, 24}},
  };
  for (const Split& sp : splits) {
    SCOPED_TRACE(sp.name);
    Args build = {"table", "build", "0", "24"};
    build.insert(build.end(), sp.window.begin(), sp.window.end());
    ASSERT_EQ(test::runCliIn(out, build).status, 0);
    Args model = {"model"};
    model.insert(model.end(), sp.model.begin(), sp.model.end());
    const auto fromTable = test::runCliIn(out, model);
    ASSERT_EQ(fromTable.status, 0) << fromTable.err;
    const std::string tableModel = fileBytes(out / "RESUL/DT.dat");
    fs::remove(out / "RESUL/DT.dat");

    Args withCounts = model;
    withCounts.push_back("--counts");
    for (std::size_t s = 0; s + 1 < sp.cuts.size(); ++s) {
      const std::string name = "shard" + std::to_string(s) + ".counts";
      Args count = {"count", std::to_string(sp.cuts[s]), std::to_string(sp.cuts[s + 1]), name};
      count.insert(count.end(), sp.window.begin(), sp.window.end());
      const auto counted = test::runCliIn(out, count);
      ASSERT_EQ(counted.status, 0) << counted.err;
      EXPECT_EQ(counted.out.rfind("rows ", 0), 0u) << counted.out;
      withCounts.push_back(name);
    }
    const auto fromCounts = test::runCliIn(out, withCounts);
    ASSERT_EQ(fromCounts.status, 0) << fromCounts.err;
    EXPECT_EQ(fromCounts.out, fromTable.out);
    EXPECT_EQ(fromCounts.err, "");
    EXPECT_TRUE(fileBytes(out / "RESUL/DT.dat") == tableModel);
  }
}

TEST(CliCount, BadCountsFilesAreRefusedByNameAndKeepTheModel) {
  TempFolder f;
  convertedCollection(f, 3);
  const fs::path out = f.path() / "out";
  ASSERT_EQ(test::runCliIn(out, {"count", "0", "3", "good.counts"}).status, 0);
  ASSERT_EQ(test::runCliIn(out, {"count", "0", "3", "window.counts", "--window", "0", "20"}).status, 0);
  const std::string good = fileBytes(out / "good.counts");
  std::string version = good;
  version[8] = 9;
  std::string first = good;  // counts of version 1 named their folder by its path
  first[8] = 1;
  std::string columns = good;
  columns[12] = 100;
  columns[13] = 0;
  const std::pair<std::string, std::string> bad[] = {
      {good.substr(0, 1000), "short"},
      {version, "version 9; this program reads version 2"},
      {first, "counts file of version 1; this program reads version 2; count its games again with 'gowb-cli count'"},
      {columns, "100 columns"},
      {"", "short"},
  };
  ASSERT_EQ(test::runCliIn(out, {"model", "--counts", "good.counts"}).status, 0);
  const std::string model = fileBytes(out / "RESUL/DT.dat");
  for (const auto& [bytes, says] : bad) {
    SCOPED_TRACE(says);
    f.write("out/bad.counts", bytes);
    const auto r = test::runCliIn(out, {"model", "--counts", "good.counts", "bad.counts"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("gowb-cli: model: bad.counts: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fileBytes(out / "RESUL/DT.dat") == model);
  }
  const auto mixed = test::runCliIn(out, {"model", "--counts", "good.counts", "window.counts"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.err.find("window.counts: counted with another window"), std::string::npos) << mixed.err;
  const auto missing = test::runCliIn(out, {"model", "--counts", "none.counts"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.counts"), std::string::npos) << missing.err;
}

// Ranges that take nothing are refused as table build refuses them, and nothing is written: no
// game (FIRST not below END), no record (N0 not below N1), no sample file of the games at all.
TEST(CliCount, RangesThatTakeNothingAreRefused) {
  TempFolder f;
  convertedCollection(f, 3);
  fs::create_directories(f.path() / "empty");
  const struct {
    const char* folder;
    Args args;
    int status;
    const char* says;
  } cases[] = {
      {"out", {"count", "5", "5", "x.counts"}, 2, "count: FIRST 5 is not below END 5: no game to read"},
      {"out", {"count", "10", "5", "x.counts"}, 2, "count: FIRST 10 is not below END 5"},
      {"out", {"count", "0", "3", "x.counts", "--window", "5", "5"}, 2, "--window 5 5 takes no record"},
      {"out", {"count", "30", "40", "x.counts"}, 1, "no sample files of games 30 .. 39"},
      {"empty", {"count", "0", "3", "x.counts"}, 1, "no sample files of games 0 .. 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const auto r = test::runCliIn(f.path() / c.folder, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(f.path() / c.folder / "x.counts"));
  }
}

// A shard's counts are added once: the same file given twice, a copy of it, and counts of games
// of the same source that overlap are refused by name, the source being the games an index holds
// wherever they stand (a copy of the conversion, another conversion of the same files from another
// working folder); shards that do not overlap, and counts of other games, add up.
TEST(CliCount, RepeatedAndOverlappingShardsAreRefused) {
  TempFolder f;
  convertedCollection(f, 4);
  const fs::path out = f.path() / "out";
  fs::copy(out, f.path() / "copy", fs::copy_options::recursive);
  ASSERT_EQ(test::runCliIn(f.path() / "games", {"sample", "sgf", "../again", "."}).status, 0);
  ASSERT_EQ(test::runCliIn(f.path(), {"sample", "sgf", "fewer", "games/1000.sgf", "games/1001.sgf",
                                      "games/1003.sgf"}).status, 0);
  for (const Args& count : {Args{"count", "0", "2", "a.counts"}, Args{"count", "2", "4", "b.counts"},
                            Args{"count", "1", "3", "middle.counts"}})
    ASSERT_EQ(test::runCliIn(out, count).status, 0) << count[3];
  for (const char* other : {"copy", "again", "fewer"})
    ASSERT_EQ(test::runCliIn(f.path() / other, {"count", "0", "2", "../" + std::string(other) + "-a.counts"}).status, 0);
  fs::copy_file(out / "a.counts", out / "same.counts");
  const struct {
    Args counts;
    const char* says;  // "" when they add up
  } cases[] = {
      {{"a.counts", "a.counts"}, "a.counts: the same file as a.counts; a shard's counts are added once"},
      {{"a.counts", "./a.counts"}, "./a.counts: the same file as a.counts"},
      {{"a.counts", "same.counts"}, "same.counts: holds the same counts as a.counts (a shard given twice)"},
      {{"a.counts", "b.counts", "middle.counts"},
       "middle.counts: counts games 1 .. 2 of the folder that a.counts counted games 0 .. 1 of"},
      {{"a.counts", "../copy-a.counts"}, "../copy-a.counts: holds the same counts as a.counts"},
      {{"b.counts", "../again-a.counts", "a.counts"}, "a.counts: holds the same counts as ../again-a.counts"},
      {{"middle.counts", "../copy-a.counts"},
       "../copy-a.counts: counts games 0 .. 1 of the folder that middle.counts counted games 1 .. 2 of"},
      {{"middle.counts", "../again-a.counts"},
       "../again-a.counts: counts games 0 .. 1 of the folder that middle.counts counted games 1 .. 2 of"},
      {{"a.counts", "b.counts"}, ""},
      {{"b.counts", "../fewer-a.counts"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    Args model = {"model", "--counts"};
    model.insert(model.end(), c.counts.begin(), c.counts.end());
    const auto r = test::runCliIn(out, model);
    EXPECT_EQ(r.status, *c.says ? 1 : 0) << r.err;
    if (*c.says) {
      EXPECT_EQ(r.err.find("gowb-cli: model: "), 0u) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
  }
}

// Counts are written over nothing but counts: a conversion's index.tsv or any other file that is not
// empty is refused by name and kept; an empty file (made by mktemp) and earlier counts are replaced.
TEST(CliCount, CountsAreNeverWrittenOverAnotherFile) {
  TempFolder f;
  convertedCollection(f, 2);
  const fs::path out = f.path() / "out";
  const std::string index = fileBytes(out / "index.tsv");
  f.write("out/notes.txt", "gowbcnt");  // shorter than the counts' mark
  for (const char* name : {"index.tsv", "notes.txt"}) {
    SCOPED_TRACE(name);
    const std::string before = fileBytes(out / name);
    const auto r = test::runCliIn(out, {"count", "0", "2", name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("gowb-cli: count: ") + name +
                         ": is not a counts file, so it is not written over; give another name\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fileBytes(out / name), before);
  }
  EXPECT_EQ(fileBytes(out / "index.tsv"), index);
  f.write("out/empty.counts", "");
  for (int run = 0; run < 2; ++run) {  // the second run replaces the counts of the first
    const auto r = test::runCliIn(out, {"count", "0", "2", "empty.counts"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fileBytes(out / "empty.counts").substr(0, 8), "gowbcnts");
  }
}

// A command that would save or evaluate nothing (a window past every game's records, counts of no
// rows, a saved table without rows) refuses with status 1 and every file stays as it was: the
// table, the model, the trees, the counts and the figures of earlier runs.
TEST(CliCount, CommandsThatWouldSaveOrEvaluateNothingKeepEveryFile) {
  TempFolder f;
  convertedCollection(f, 3);
  const fs::path out = f.path() / "out";
  for (const Args& made : {Args{"table", "build", "0", "3"}, Args{"model"}, Args{"tree", "--levels", "3"},
                           Args{"count", "0", "3", "good.counts"},
                           Args{"suggest-test", "0", "2", "--moves", "5", "9", "--sgf", ".", "--tsv", "figures.tsv"}})
    ASSERT_EQ(test::runCliIn(out, made).status, 0) << made[0];
  const std::string good = fileBytes(out / "good.counts");
  // Counts of no rows, as an earlier version wrote them: the header, then zeros.
  f.write("out/none.counts", good.substr(0, 48) + std::string(good.size() - 48, '\0'));
  fs::create_directories(f.path() / "empty/TR/data");
  f.write("empty/TR/data/nraRAZz.dat", test::le32(0) + test::le32(723));
  f.write("empty/TR/data/DT.dat", "");
  const auto before = test::filesUnder(f.path());
  const struct {
    const char* folder;
    Args args;
    int status;
    const char* says;
  } cases[] = {
      {"out", {"table", "build", "0", "3", "--window", "1000", "2000"}, 1,
       "table build: no row: games 0 .. 2 hold no record 1000 .. 1999 (--window 1000 2000); the saved table is "
       "unchanged"},
      {"out", {"count", "0", "3", "good.counts", "--window", "1000", "2000"}, 1,
       "count: no row: games 0 .. 2 hold no record 1000 .. 1999 (--window 1000 2000); good.counts is not written"},
      {"out", {"count", "0", "3", "new.counts", "--window", "1000", "2000"}, 1, "new.counts is not written"},
      {"out", {"model", "--counts", "none.counts"}, 1, "model: the counts hold no rows; no model is written"},
      {"out", {"tree-test", "0", "3", "--window", "1000", "2000"}, 1,
       "tree-test: no held-out rows: games 0 .. 2 hold no record 1000 .. 1999 (--window 1000 2000); nothing is "
       "evaluated"},
      {"out", {"suggest-test", "0", "2", "--moves", "5000", "6000", "--sgf", ".", "--tsv", "figures.tsv"}, 1,
       "suggest-test: no position of games 0 .. 2 after 5000 .. 6000 moves (--moves 5000 6000); nothing is "
       "evaluated, 'figures.tsv' is not written"},
      {"empty", {"model"}, 1, "model: the saved table TR/data holds no rows; no model is written"},
      {"empty", {"tree"}, 1, "tree: the saved table TR/data holds no rows; no tree is written"},
      {"empty", {"export-npy", "TR/data", "t.npy"}, 1, "TR/data holds no rows; t.npy is not written"},
      {"empty", {"table", "random", "--tree", "A", "--rows", "0"}, 2, "--rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const auto r = test::runCliIn(f.path() / c.folder, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(test::filesUnder(f.path()) == before);
  }
}

TEST(CliCount, CommandLineErrors) {
  TempFolder f;
  fs::create_directories(f.path() / "afolder");
  struct Case {
    Args args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"count", "0", "3"}, 2, "use 'count FIRST END OUT"},
      {{"count", "x", "3", "a.counts"}, 2, "FIRST wants"},
      {{"count", "0", "-1", "a.counts"}, 2, "END wants"},
      {{"count", "0", "3", "a.counts", "--window", "5"}, 2, "--window wants two"},
      {{"count", "0", "3", "a.counts", "--fast"}, 2, "unknown option '--fast'"},
      {{"count", "0", "3", "afolder"}, 1, "afolder"},
      {{"model", "--counts"}, 2, "--counts wants one or more"},
      {{"model", "--counts", "--scores"}, 2, "--counts wants one or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const auto r = test::runCliIn(f.path(), c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace gowb::cli
