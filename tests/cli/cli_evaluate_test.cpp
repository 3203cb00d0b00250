// gowb-cli tree-test and suggest-test: a hand-made tree and table with known counts, the NumPy
// count of scripts/check_heldout.py over generated games, each position's rank against `suggest`
// run on it, the same figures for any number of workers, and the errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "board/replay.h"
#include "sampling/collection.h"
#include "sampling/orientation.h"
#include "sampling/sampling_fixture.h"
#include "cli/master_collection.h"
#include "support/cli_run.h"
#include "support/python_numpy.h"
#include "tables/heldout_fixture.h"
#include "support/run_limited.h"

namespace gowb::cli {
namespace {

using test::TempFolder;

using test::outputLines;

// The expected figures follow from seven rows. The confusion counts 1 2 1 3 sum to 7, and the
// right answers 1 + 3 give 4 / 7 = 0.571429, the same as level 2, while level 1 has 3 / 7 =
// 0.428571 right. The baseline is also 4 / 7, the share of the class with 1 + 3 rows.
TEST(CliTreeTest, HandMadeTreeAndTableGiveKnownCounts) {
  TempFolder f;
  ASSERT_TRUE(test::writeHandMadeTreeAndTable(f.path()));
  test::writeHeldOutGame(f.path());
  const auto r = test::runCliIn(f.path(), {"tree-test", "0", "1", "--window", "0", "10"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outputLines(r.out), (std::vector<std::string>{
                              "level 1 rows 7 accuracy 0.428571",
                              "level 2 rows 7 accuracy 0.571429",
                              "confusion 1 2 1 3",
                              "rows 7 accuracy 0.571429 baseline 0.571429 open 3",
                          }));

  // --half: the winner's rows only; --tree names the same tree; a window of one record per file.
  const auto half = test::runCliIn(f.path(), {"tree-test", "0", "1", "--window", "0", "10", "--half", "--tree", "0"});
  // The winner's rows are the 1 + 2 of the confusion counts above: one right of three gives
  // 0.333333. The baseline drops to 0 because it answers with the other class, the larger one when
  // both are counted.
  ASSERT_EQ(half.status, 0) << half.err;
  EXPECT_EQ(outputLines(half.out).back(), "rows 3 accuracy 0.333333 baseline 0.000000 open 1");
  // The end of the window is exclusive, so 1 2 takes record 1 alone and 0 10 takes records 0 to 9.
  const auto one = test::runCliIn(f.path(), {"tree-test", "0", "1", "--window", "1", "2"});
  EXPECT_EQ(outputLines(one.out).back(), "rows 2 accuracy 0.500000 baseline 0.500000 open 1");  // d, then b
}

// The steps share one folder and depend on their order: it starts empty, then gets a tree without
// its table, then a table of the wrong width, and finally a good table but still no samples. Each
// stage gets past the check before it and stops at the next one.
TEST(CliTreeTest, RefusesWhatItCannotEvaluate) {
  TempFolder f;
  struct Case {
    Args args;
    int status;
    const char* message;
  };
  // The folder is still empty here, so a usage error must be found before files are opened. The
  // last two cases have valid arguments and differ in the file they miss: without --tree the
  // number comes from TR/NumTr.dat, while --tree 4 goes straight to l004.dat.
  const Case usage[] = {
      {{"tree-test"}, EXIT_USAGE, "use 'tree-test"},
      {{"tree-test", "0", "x"}, EXIT_USAGE, "END wants"},
      {{"tree-test", "0", "1", "--window", "3"}, EXIT_USAGE, "--window wants a value"},
      {{"tree-test", "0", "1", "--tree", "1000"}, EXIT_USAGE, "--tree wants"},
      {{"tree-test", "0", "1", "--bogus"}, EXIT_USAGE, "unknown option"},
      {{"tree-test", "0", "1"}, EXIT_FAILURE_IO, "TR/NumTr.dat is missing"},
      {{"tree-test", "0", "1", "--tree", "4"}, EXIT_FAILURE_IO, "TR/l004.dat"},
  };
  for (const Case& c : usage) {
    const auto r = test::runCliIn(f.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A tree without its saved table, and a saved table wider than the sample rows.
  ASSERT_TRUE(test::writeHandMadeTreeAndTable(f.path()));
  std::filesystem::remove(f.path() / "TR/data/DT.dat");
  auto r = test::runCliIn(f.path(), {"tree-test", "0", "1"});
  EXPECT_EQ(r.status, EXIT_FAILURE_IO);
  EXPECT_NE(r.err.find("TR/data/DT.dat is missing"), std::string::npos) << r.err;
  // Writing the pair again brings back the DT.dat removed above; without it the next run would
  // stop at the missing table and not reach the column check.
  ASSERT_TRUE(test::writeHandMadeTreeAndTable(f.path()));
  // Changed by hand, the count file no longer matches the save's check file: drop that too, so
  // the pair is read as one saved before check files existed.
  std::filesystem::remove(f.path() / "TR/data/check.dat");
  // The two numbers are the rows and the columns. The 12 rows stay as they were, so the width of
  // 724 instead of 723 is what gets refused.
  f.write("TR/data/nraRAZz.dat", test::int32Bytes(12) + test::int32Bytes(724));
  r = test::runCliIn(f.path(), {"tree-test", "0", "1"});
  EXPECT_EQ(r.status, EXIT_FAILURE_IO);
  EXPECT_NE(r.err.find("724 columns"), std::string::npos) << r.err;
  // Ranges that take nothing are refused as table build refuses them; so are games without samples.
  f.write("TR/data/nraRAZz.dat", test::int32Bytes(12) + test::int32Bytes(723));
  // The last case has valid arguments, a tree and a table of the right width, but this test writes
  // no held-out game, so it gets as far as looking for samples. END is exclusive, hence "0 .. 0"
  // for the range 0 1.
  const struct {
    Args args;
    int status;
    const char* says;
  } empty[] = {
      {{"tree-test", "5", "5"}, EXIT_USAGE, "tree-test: FIRST 5 is not below END 5: no game to read"},
      {{"tree-test", "10", "5"}, EXIT_USAGE, "tree-test: FIRST 10 is not below END 5"},
      {{"tree-test", "0", "1", "--window", "5", "5"}, EXIT_USAGE, "--window 5 5 takes no record"},
      {{"tree-test", "0", "1"}, EXIT_FAILURE_IO, "no sample files of games 0 .. 0"},
  };
  for (const auto& c : empty) {
    r = test::runCliIn(f.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliTreeTest, AgreesWithAnIndependentNumpyCount) {
  const std::string python = test::pythonWithNumpy();
  GOWB_SKIP_WITHOUT_NUMPY(python);
  TempFolder f;
  const std::string cli = GOWB_CLI, source = GOWB_SOURCE_DIR;
  // Runs a shell command inside the temporary folder and returns its status. Commands joined by &&
  // stop at the first failure, so a 0 means that each of them succeeded.
  auto run = [&](const std::string& command) {
    return test::systemWithLimit(("cd '" + f.path().string() + "' && " + command + " >>check.log 2>&1").c_str());
  };
  ASSERT_EQ(run(python + " '" + source + "/bench/make_games.py' . 16"), 0);
  ASSERT_EQ(run("'" + cli + "' sample master 0 15"), 0);
  struct Case {
    const char* build;  // table build and tree options
    const char* check;  // the held-out range and options
  };
  // In each case the games checked lie outside the games the table was built from: 10 to 15
  // against 0 to 9, 8 to 15 against 0 to 7, 0 and 1 against 2 to 11. The third also keeps the
  // records apart, 5 to 39 for building and 40 to 119 for checking. The build text follows a
  // program name added by the loop, so later commands in its chain must name the program
  // themselves.
  const Case cases[] = {
      {"table build 0 10 && '" GOWB_CLI "' model && '" GOWB_CLI "' tree --levels 6", "10 16"},
      {"table build 0 8 --window 0 200 && '" GOWB_CLI "' tree --levels 3 --corr 0", "8 16 --window 0 200"},
      {"table build 2 12 --window 5 40 && '" GOWB_CLI "' tree --levels 8", "0 2 --window 40 120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    ASSERT_EQ(run("'" + cli + "' " + c.build), 0) << "see " << f.path() / "check.log";
    // The script gets the program, the folder and the same held-out range, and its exit status 0
    // is taken as agreement.
    EXPECT_EQ(run(python + " '" + source + "/scripts/check_heldout.py' '" + cli + "' . " + c.check), 0)
        << "see " << (f.path() / "check.log");
  }
}

using Collection = test::MasterCollection;

// The words of "positions P top1 H1 ..." as name → value.
std::map<std::string, double> figures(const std::string& line) {
  // Reads words in pairs across spaces and line ends, and stops at a name without a value. A value
  // that is not a number makes stod throw. Callers look names up with at(), so a figure that was
  // not printed fails the test instead of reading as 0.
  std::map<std::string, double> out;
  std::istringstream in(line);
  for (std::string name, value; in >> name >> value;) out[name] = std::stod(value);
  return out;
}

// Rebuilds the rank of the played move from what suggest prints, then compares it with
// suggest-test run on that single position.
TEST(CliSuggestTest, EachPositionRanksThePlayedMoveAsSuggestOrdersIt) {
  Collection c;
  int ranked = 0, missed = 0;
  // Takes 13 positions of game 1, after 2, 5, ... 38 moves.
  for (int k = 2; k < 40; k += 3) {
    SCOPED_TRACE("after " + std::to_string(k) + " moves");
    const auto s = test::runCliIn(c.f.path(), {"suggest", "1", "--moves", std::to_string(k)});
    ASSERT_EQ(s.status, 0) << s.err;
    const std::vector<std::string> out = outputLines(s.out);
    // Candidate values as suggest prints them, and its three marked points (real board).
    std::vector<double> values;
    std::vector<std::pair<int, int>> points;
    // The first line is not a candidate and the last holds the marked points, so both are left
    // out. Writing the bound as l + 1 avoids subtracting from an unsigned size.
    for (std::size_t l = 1; l + 1 < out.size(); ++l) {
      std::istringstream in(out[l]);
      int index = 0, i = 0, j = 0;
      std::string value;
      in >> index >> i >> j >> value;
      // The value is read as a word and converted by strtod, which also accepts spellings such as
      // inf that reading a double from a stream would reject.
      values.push_back(std::strtod(value.c_str(), nullptr));
      points.push_back({i, j});
    }
    std::istringstream marked(out.back());
    std::string word;
    marked >> word;
    std::vector<std::pair<int, int>> chosen(3);
    for (auto& p : chosen) marked >> p.first >> p.second;

    // Which candidate the played move (move k + 1) is: the position turned as suggest turns it.
    auto st = std::make_unique<SamplingState>();
    auto wb = std::make_unique<BoardWorkbench>();
    st->folder = c.f.path();
    st->Ntek = 1;
    ASSERT_TRUE(readMasterGame(*st, *wb).opened);
    for (int m = 0; m < k; ++m) replayNextMove(*wb);
    // The copy is turned in place by Normalise, which also sets the orientation flags that mapBack
    // needs below to bring candidates to the real board.
    std::memcpy(st->WorkBoard, wb->board.cells, sizeof st->WorkBoard);
    Normalise(st->WorkBoard, st->orientation);
    const std::string& move = c.games[1][std::size_t(k)];
    // In a move such as B[pd] characters 2 and 3 are the coordinates: p gives 15 and d gives 3.
    const int px = move[2] - 'a', py = move[3] - 'a';
    // Stays −1 when no candidate maps back to the played point.
    int played = -1;
    for (int s = 0; s < int(points.size()); ++s) {
      const Point q = mapBack(st->orientation.flags, points[s].first, points[s].second);
      if (q.x == px && q.y == py) played = s;
    }

    // Both ranges include their ends, so 1 1 and k k select exactly one position, and the means
    // printed are that position's own figures.
    const auto e = test::runCliIn(c.f.path(), {"suggest-test", "1", "1", "--moves", std::to_string(k), std::to_string(k)});
    ASSERT_EQ(e.status, 0) << e.err;
    const auto got = figures(e.out);
    EXPECT_EQ(got.at("positions"), 1);
    EXPECT_NEAR(got.at("random1"), 1.0 / double(values.size()), 1e-6);
    // A move that is not a candidate has no value to rank, so the rank and top1 checks are
    // skipped.
    if (played < 0) {
      ++missed;
      EXPECT_EQ(got.at("notcandidate"), 1);
      EXPECT_EQ(got.at("top3"), 0);
      continue;
    }
    ++ranked;
    ASSERT_GE(played, 1) << "the rule below is the one for candidates from 1 on";
    // Lower values rank first and equal ones go by index; candidate 0 is not counted. With values
    // 0.5, 0.2, 0.5 at indices 1 to 3, candidate 2 has rank 1, candidate 1 rank 2 and candidate 3
    // rank 3.
    int rank = 1;
    for (int s = 1; s < int(values.size()); ++s)
      if (s != played && (values[s] < values[played] || (values[s] == values[played] && s < played))) ++rank;
    EXPECT_EQ(got.at("meanrank"), rank);
    EXPECT_EQ(got.at("notcandidate"), 0);
    // The marked points are already on the real board, so they are compared with the played move
    // without mapBack.
    EXPECT_EQ(got.at("top1"), chosen[0] == std::make_pair(px, py) ? 1 : 0);
    const bool inThree = std::find(chosen.begin(), chosen.end(), std::make_pair(px, py)) != chosen.end();
    EXPECT_EQ(got.at("top3"), inThree ? 1 : 0);
  }
  EXPECT_GT(ranked, 5);  // the fixture holds both kinds of positions
  EXPECT_GT(missed, 0);
}

TEST(CliSuggestTest, SameFiguresForAnyNumberOfWorkers) {
  Collection c;
  std::string first, firstTsv;
  for (const char* workers : {"1", "2", "3", "5"}) {
    SCOPED_TRACE(std::string("-j ") + workers);
    const auto r = test::runCliIn(c.f.path(), {"suggest-test", "0", "2", "--moves", "5", "30", "-j", workers,
                                               "--tsv", "figures.tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> bytes = c.f.read("figures.tsv");
    const std::string tsv(bytes.begin(), bytes.end());
    // The run with one worker becomes the reference for the others, and its contents are checked
    // once.
    if (first.empty()) {
      first = r.out;
      firstTsv = tsv;
      const std::vector<std::string> rows = outputLines(tsv);
      EXPECT_EQ(rows.front(), "moves\tpositions\ttop1\ttop3\tmeanrank\trandom1\trandom3\tnotcandidate");
      // 26 move counts and the header line.
      ASSERT_EQ(rows.size(), 27u);  // K = 5 .. 30
      EXPECT_EQ(rows[1].substr(0, 4), "5\t3\t");
      // Games 0, 1 and 2 each give one position per move count, 78 in total.
      EXPECT_EQ(figures(r.out).at("positions"), 26 * 3);
    }
    EXPECT_EQ(r.out, first);
    EXPECT_EQ(tsv, firstTsv);
  }
}

TEST(CliSuggestTest, ReportsMissingFilesAndBadArguments) {
  Collection c;
  struct Case {
    Args args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"suggest-test", "0"}, EXIT_USAGE, "use 'suggest-test"},
      {{"suggest-test", "2", "1"}, EXIT_USAGE, "comes before FIRST"},
      {{"suggest-test", "0", "1", "--moves", "9", "3"}, EXIT_USAGE, "K1 comes before K0"},
      {{"suggest-test", "0", "1", "-j", "0"}, EXIT_USAGE, "-j wants"},
      {{"suggest-test", "0", "1", "--tsv"}, EXIT_USAGE, "--tsv wants"},
      // Game 3 does not exist: the others are counted, the missing one is named.
      {{"suggest-test", "2", "3", "--moves", "10", "10"}, EXIT_FAILURE_IO, "kelvardo/kelvardo003.sgf"},
      {{"suggest-test", "0", "0", "--tsv", "no/such/folder/f.tsv"}, EXIT_FAILURE_IO, "cannot write"},
  };
  for (const Case& k : cases) {
    const auto r = test::runCliIn(c.f.path(), k.args);
    EXPECT_EQ(r.status, k.status) << k.args.back();
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
  }
  // Despite the failure status, the figures of game 2 are still printed: one position, after 10
  // moves.
  EXPECT_EQ(figures(test::runCliIn(c.f.path(), {"suggest-test", "2", "3", "--moves", "10", "10"}).out).at("positions"), 1);
  // Comes last because the runs above that reach the evaluation need this file.
  std::filesystem::remove(c.f.path() / "RESUL/DT.dat");
  const auto r = test::runCliIn(c.f.path(), {"suggest-test", "0", "0"});
  EXPECT_EQ(r.status, EXIT_FAILURE_IO);
  EXPECT_NE(r.err.find("RESUL/DT.dat"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace gowb::cli
