// -j N of table build, count, model, tree and tree-test: every file they write and every line they
// print is the same on 1, 2 or 7 workers; -j stands anywhere among the options.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"
#include "tables/tables_fixture.h"

namespace gowb::cli {
namespace {

using test::TempFolder;

constexpr int GAMES = 14;

// Random records whose bits lean towards the class in a few columns (so that the model and the tree
// have something to find), one of them holding a byte above 1 (kept as it is by the table).
std::string randomRecords(std::mt19937& rng, int count, bool winner) {
  std::string out;
  std::bernoulli_distribution half(0.5), lean(winner ? 0.8 : 0.3);
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < 722; ++c) out.push_back(char(c % 97 == 5 ? lean(rng) : half(rng)));
  out[100] = 2;
  return out;
}

void writeRandomGames(const TempFolder& f) {
  std::mt19937 rng(38);
  char name[16];
  for (int n = 0; n < GAMES; ++n) {
    std::snprintf(name, sizeof name, "%03d.dat", n);
    const int won = 150 + 37 * n % 200, lost = 120 + 53 * n % 150;
    f.write(std::string("go_0/") + name, randomRecords(rng, won, true));
    f.write(std::string("go_0u/") + name, test::le32(won));
    f.write(std::string("go_1/") + name, randomRecords(rng, lost, false));
    f.write(std::string("go_1u/") + name, test::le32(lost));
  }
}

// Every file under the folder but the sample files, by name, and what the commands printed.
struct Outputs {
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::string out;
};

// The commands in `f` (whose earlier outputs are removed first: the counts name their folder, so
// every run is in the same one).
Outputs runAll(const TempFolder& f, const std::string& j) {
  for (const char* name : {"TR", "RESUL", "shard.cnt"}) std::filesystem::remove_all(f.path() / name);
  // -j before the operands, glued to its value, between and after the options.
  const Args commands[] = {
      {"table", "build", "-j", j, "0", "10", "--window", "3", "400"},
      {"count", "0", std::to_string(GAMES), "shard.cnt", "-j" + j, "--window", "3", "400"},
      {"model", "--scores", "-j", j},
      {"tree", "--levels", "5", "-j", j},
      {"tree-test", "10", std::to_string(GAMES), "-j", j, "--window", "3", "400"},
  };
  Outputs run;
  for (const Args& args : commands) {
    const auto r = test::runCliIn(f.path(), args);
    EXPECT_EQ(r.status, 0) << args[0] << " -j " << j << ": " << r.err;
    run.out += r.out;
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(f.path())) {
    const std::string name = std::filesystem::relative(e.path(), f.path()).string();
    if (e.is_regular_file() && name.rfind("go_", 0) != 0) run.files[name] = f.read(name);
  }
  return run;
}

TEST(CliWorkers, TheSameFilesAndLinesOnAnyNumberOfWorkers) {
  TempFolder f;
  writeRandomGames(f);
  const Outputs one = runAll(f, "1");
  ASSERT_TRUE(one.files.count("RESUL/DT.dat") && one.files.count("TR/000.dat") && one.files.count("shard.cnt") &&
              one.files.count("TR/data/DT.dat"));
  EXPECT_NE(one.out.find("level 5 rows"), std::string::npos) << one.out;
  for (const char* j : {"2", "7"}) {
    SCOPED_TRACE(std::string("-j ") + j);
    const Outputs other = runAll(f, j);
    EXPECT_EQ(other.out, one.out);
    ASSERT_EQ(other.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) EXPECT_TRUE(other.files.at(name) == bytes) << name << " differs";
  }
}

// Files that cannot be read in several games: table build and count say the same lines, the
// problems in the order of the games, on any number of workers, and write nothing.
TEST(CliWorkers, ProblemsAreSaidInTheOrderOfTheGamesOnAnyNumberOfWorkers) {
  namespace fs = std::filesystem;
  TempFolder f;
  writeRandomGames(f);
  fs::remove(f.path() / "go_0/001.dat");
  fs::remove(f.path() / "go_1/004.dat");
  fs::create_directory(f.path() / "go_1/004.dat");
  f.write("go_0u/011.dat", test::le32(-2));
  const std::string said[] = {"go_0/001.dat: is missing", "go_1/004.dat: is a folder", "go_0u/011.dat: holds the negative"};
  const Args commands[] = {
      {"table", "build", "0", std::to_string(GAMES), "--window", "3", "400"},
      {"count", "0", std::to_string(GAMES), "shard.cnt", "--window", "3", "400"},
  };
  for (const Args& command : commands) {
    SCOPED_TRACE(command[0]);
    std::string first;
    for (const char* j : {"1", "2", "7"}) {
      SCOPED_TRACE(std::string("-j ") + j);
      Args args = command;
      args.insert(args.end(), {"-j", j});
      const auto r = test::runCliIn(f.path(), args);
      EXPECT_NE(r.status, 0);
      if (first.empty()) first = r.err;
      EXPECT_EQ(r.err, first);
      std::size_t at = 0;
      for (const std::string& s : said) {
        const std::size_t next = r.err.find(s);
        ASSERT_NE(next, std::string::npos) << s << " in " << r.err;
        EXPECT_GT(next, at) << s;
        at = next;
      }
      EXPECT_FALSE(fs::exists(f.path() / "TR/data/DT.dat"));
      EXPECT_FALSE(fs::exists(f.path() / "shard.cnt"));
    }
  }
}

TEST(CliWorkers, BadWorkerCountsAreRefused) {
  TempFolder f;
  const Args bad[] = {
      {"model", "-j", "0"},          {"tree", "-jx"},
      {"count", "0", "1", "c", "-j"}, {"table", "build", "0", "1", "-j", "1025"},
      {"tree-test", "0", "1", "-j", "-3"},
  };
  for (const Args& args : bad) {
    SCOPED_TRACE(args[0]);
    const auto r = test::runCliIn(f.path(), args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("-j wants a number of workers"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace gowb::cli
