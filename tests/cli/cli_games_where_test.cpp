// --games-where and --by on the command line: table build, count and tree-test over the even games
// of a conversion give what the same commands give over a conversion of those games alone; the
// suggestion's figures split by colour and move add up to its per-move figures; and the options
// are refused by name where they cannot work.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/master_collection.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"
#include "support/read_file.h"
#include "tables/heldout_fixture.h"

namespace gowb::cli {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

// A random game of 60 moves on distinct points with the given root properties.
std::string randomGame(std::mt19937& rng, const std::string& root) {
  std::set<int> used;
  std::string sgf = "(;GM[1]FF[4]SZ[19]" + root;
  for (int k = 0; k < 60;) {
    const int p = int(rng() % 361);
    if (!used.insert(p).second) continue;
    sgf += std::string(k % 2 ? ";W[" : ";B[") + char('a' + p / 19) + char('a' + p % 19) + "]";
    ++k;
  }
  return sgf + ")\n";
}

// Twelve games, every third one even (no handicap, komi 6.5), the others with two stones given
// by HA or by AB alone; "all" converts them all, "even" the even ones only.
struct Collections {
  TempFolder f;
  Collections() {
    std::mt19937 rng(5);
    for (int n = 0; n < 12; ++n) {
      const bool even = n % 3 == 0;
      const std::string result = rng() % 2 ? "RE[B+R]" : "RE[W+R]";
      const std::string root = result + (even ? "KM[6.5]" : n % 2 ? "HA[2]KM[0.5]AB[dd][pp]" : "AB[dd][pp]");
      const std::string game = randomGame(rng, root);
      f.write("all/" + std::to_string(100 + n) + ".sgf", game);
      if (even) f.write("even/" + std::to_string(100 + n) + ".sgf", game);
    }
    for (const char* name : {"all", "even"}) {
      const auto r = test::runCliIn(f.path(), {"sample", "sgf", std::string(name) + "-conv", name});
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
  test::CliResult run(const std::string& folder, const Args& args) const {
    return test::runCliIn(f.path() / folder, args);
  }
};

TEST(CliGamesWhere, CommandsOverTheEvenGamesGiveWhatTheEvenGamesAloneGive) {
  Collections c;
  const std::string kept = "games kept 4 of 12 by 'handicap=0'";
  const auto built = c.run("all-conv", {"table", "build", "0", "12", "--games-where", "handicap=0"});
  ASSERT_EQ(built.status, 0) << built.err;
  const auto alone = c.run("even-conv", {"table", "build", "0", "4"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(test::outputLines(built.out), (std::vector<std::string>{test::outputLines(alone.out)[0], kept}));
  EXPECT_EQ(test::readWholeFile(c.f.path() / "all-conv/TR/data/DT.dat"),
            test::readWholeFile(c.f.path() / "even-conv/TR/data/DT.dat"));
  EXPECT_EQ(test::readWholeFile(c.f.path() / "all-conv/TR/data/colours.txt"),
            test::readWholeFile(c.f.path() / "even-conv/TR/data/colours.txt"));

  const auto counted = c.run("all-conv", {"count", "0", "12", "c.counts", "--games-where", "komi>6"});
  ASSERT_EQ(counted.status, 0) << counted.err;
  const auto countedAlone = c.run("even-conv", {"count", "0", "4", "c.counts"});
  EXPECT_EQ(test::outputLines(counted.out),
            (std::vector<std::string>{test::outputLines(countedAlone.out)[0], "games kept 4 of 12 by 'komi>6'"}));

  // The held-out rows of the even games, with the same tree in both folders.
  ASSERT_EQ(c.run("even-conv", {"tree", "--levels", "4"}).status, 0);
  fs::copy(c.f.path() / "even-conv/TR", c.f.path() / "all-conv/TR", fs::copy_options::recursive |
                                                                      fs::copy_options::overwrite_existing);
  const auto tested = c.run("all-conv", {"tree-test", "0", "12", "--games-where", "handicap=0", "--by", "colour"});
  ASSERT_EQ(tested.status, 0) << tested.err;
  const auto testedAlone = c.run("even-conv", {"tree-test", "0", "4", "--by", "colour"});
  std::vector<std::string> want = test::outputLines(testedAlone.out);
  want.insert(want.begin() + 6, kept);  // after the 4 levels, the confusion and the figures line
  EXPECT_EQ(test::outputLines(tested.out), want);

  // An index that does not name the games of the sample files gives no facts, and says so.
  const std::string index = test::readWholeFile(c.f.path() / "all-conv/index.tsv");
  c.f.write("all-conv/index.tsv", index.substr(0, index.find("\n5\t") + 1));
  const auto cut = c.run("all-conv", {"tree-test", "0", "12", "--by", "colour"});
  EXPECT_EQ(cut.status, EXIT_FAILURE_IO);
  EXPECT_NE(cut.err.find("index.tsv holds 5 games, so the facts of games 0 .. 11 are not known"), std::string::npos)
      << cut.err;
}

TEST(CliGamesWhere, TheOptionsAreRefusedByNameWhereTheyCannotWork) {
  Collections c;
  fs::create_directories(c.f.path() / "plain");
  ASSERT_TRUE(test::writeHandMadeTreeAndTable(c.f.path() / "plain"));  // numbered samples, no index
  test::writeHeldOutGame(c.f.path() / "plain");
  struct Case {
    const char* folder;
    Args args;
    int status;
    const char* message;
  };
  const std::string noIndex = "--games-where 'handicap=0' chooses games by the facts of a conversion's index.tsv";
  const Case cases[] = {
      {"all-conv", {"table", "build", "0", "12", "--games-where", "handicap"}, EXIT_USAGE, "has no comparison"},
      {"all-conv", {"count", "0", "12", "c.counts", "--games-where", "side=W"}, EXIT_USAGE, "'side' is no field"},
      {"all-conv", {"tree-test", "0", "12", "--games-where"}, EXIT_USAGE, "--games-where wants an expression"},
      {"all-conv", {"suggest-test", "0", "3", "--games-where", "komi>=x"}, EXIT_USAGE, "komi is compared with a number"},
      {"all-conv", {"tree-test", "0", "12", "--by", "sideways"}, EXIT_USAGE, "--by wants colour, handicap or moves"},
      {"plain", {"table", "build", "0", "1", "--games-where", "handicap=0"}, EXIT_FAILURE_IO, noIndex.c_str()},
      {"plain", {"count", "0", "1", "c.counts", "--games-where", "handicap=0"}, EXIT_FAILURE_IO, noIndex.c_str()},
      {"plain", {"tree-test", "0", "1", "--games-where", "handicap=0"}, EXIT_FAILURE_IO, noIndex.c_str()},
      {"plain", {"tree-test", "0", "1", "--window", "0", "10", "--by", "colour"}, EXIT_FAILURE_IO,
       "--by wants the rows' facts from a conversion's index.tsv"},
  };
  for (const Case& k : cases) {
    const auto r = c.run(k.folder, k.args);
    EXPECT_EQ(r.status, k.status) << k.args[0] << " " << r.err;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << k.args[0] << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(c.f.path() / "plain/c.counts"));
}

// The figures of `suggest-test ... --tsv` as whole counts per K: positions and top-1 hits.
std::map<int, std::pair<long long, long long>> perMoveCounts(const std::string& tsv) {
  std::map<int, std::pair<long long, long long>> counts;
  std::istringstream in(tsv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int k = 0;
    long long positions = 0;
    double top1 = 0;
    fields >> k >> positions >> top1;
    counts[k] = {positions, std::llround(top1 * double(positions))};
  }
  return counts;
}

TEST(CliGamesWhere, TheSuggestionsSplitsAddUpToItsFiguresPerMove) {
  test::MasterCollection m;
  std::string sgf;
  for (std::size_t g = 0; g < m.games.size(); ++g) {
    sgf += std::string("(;GM[1]SZ[19]RE[") + (g == 1 ? "W+R" : "B+R") + "]";
    for (const std::string& move : m.games[g]) sgf += ";" + move;
    sgf += ")\n";
  }
  m.f.write("real/a.sgf", sgf);
  ASSERT_EQ(test::runCliIn(m.f.path(), {"sample", "sgf", "conv", "real"}).status, 0);
  const auto r = test::runCliIn(m.f.path(), {"suggest-test", "0", "2", "--moves", "0", "60", "--sgf", "conv",
                                             "--tsv", "f.tsv", "--by", "colour,moves"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Black plays the moves K = 0, 2, 4, ... of these games, White the others.
  long long positions[2] = {0, 0}, top1[2] = {0, 0};
  for (const auto& [k, c] : perMoveCounts(test::readWholeFile(m.f.path() / "f.tsv"))) {
    positions[k % 2] += c.first;
    top1[k % 2] += c.second;
  }
  const std::vector<std::string> lines = test::outputLines(r.out);
  auto cell = [&](const std::string& name) {
    for (const std::string& l : lines)
      if (l.rfind(name + " ", 0) == 0) return l;
    return std::string();
  };
  auto share = [](long long part, long long whole) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6f", double(part) / double(whole));
    return std::string(b);
  };
  auto firstWords = [](const std::string& line) {
    std::istringstream in(line);
    std::string name, positions, top1;
    in >> name >> positions >> top1;
    return name + " " + positions + " " + top1;
  };
  EXPECT_EQ(firstWords(cell("black")), "black " + std::to_string(positions[0]) + " " + share(top1[0], positions[0]));
  EXPECT_EQ(firstWords(cell("white")), "white " + std::to_string(positions[1]) + " " + share(top1[1], positions[1]));
  // Games of 40 moves: K 0 .. 39 are moves 1 .. 40, all in the first range.
  EXPECT_EQ(firstWords(cell("1-50")), "1-50 " + std::to_string(positions[0] + positions[1]) + " " +
                                          share(top1[0] + top1[1], positions[0] + positions[1]));
  EXPECT_EQ(cell("51-100"), "");

  // Games chosen by their winner: game 1 alone.
  const auto white = test::runCliIn(m.f.path(), {"suggest-test", "0", "2", "--moves", "0", "60", "--sgf", "conv",
                                                 "--games-where", "winner=W"});
  const auto one = test::runCliIn(m.f.path(), {"suggest-test", "1", "1", "--moves", "0", "60", "--sgf", "conv"});
  ASSERT_EQ(white.status, 0) << white.err;
  EXPECT_EQ(test::outputLines(white.out),
            (std::vector<std::string>{test::outputLines(one.out)[0], "games kept 1 of 3 by 'winner=W'"}));
}

}  // namespace
}  // namespace gowb::cli
