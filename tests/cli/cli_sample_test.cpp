// gowb-cli sample: the same files as the window's batch driver, missing games skipped and
// reported, the summary line, usage errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "sampling/batch_driver.h"
#include "sampling/sampling_fixture.h"

namespace gowb::cli {
namespace {

using test::TempFolder;

using Result = test::CliResult;

// Runs the command with `folder` as the working folder.
// A game on random points (some occupied, so replay overwrites and captures happen).
std::vector<std::string> randomGame(std::mt19937& rng) {
  std::vector<std::string> moves;
  const int n = 30 + static_cast<int>(rng() % 200);
  for (int k = 0; k < n; ++k) {
    const int span = rng() % 3 == 0 ? 7 : 19;
    moves.push_back(std::string(k % 2 ? "W[" : "B[") + char('a' + rng() % span) + char('a' + rng() % span) + "]");
  }
  return moves;
}

TEST(CliSample, MasterGamesMatchTheWindowDriver) {
  TempFolder cli, window;
  std::mt19937 rng(5);
  for (int n = 3; n <= 7; ++n) {
    if (n == 5) continue;  // missing: reported and skipped
    const std::string result = n == 6 ? "" : (n % 2 ? "W+R" : "B+2.5");  // 6: winner of game 4 carried
    const std::string text = test::masterGame(randomGame(rng), result);
    cli.write("kelvardo/kelvardo00" + std::to_string(n) + ".sgf", text);
    window.write("kelvardo/kelvardo00" + std::to_string(n) + ".sgf", text);
  }

  const Result r = test::runCliIn(cli.path(), {"sample", "master", "3", "7"});
  EXPECT_EQ(r.status, 1);
  // Game 6 has no result: still sampled, and said so.
  EXPECT_EQ(r.err,
            "gowb-cli: sample: cannot read 'kelvardo/kelvardo005.sgf', skipped\n"
            "gowb-cli: sample: game 6 ('kelvardo/kelvardo006.sgf') has no result; the previous game's winner is "
            "carried over\n");
  EXPECT_FALSE(cli.exists("go_0/005.dat"));

  // The window: "R + W" for each game, Timer3 ticked until the set is closed.
  auto s = std::make_unique<SamplingState>();
  auto wb = std::make_unique<BoardWorkbench>();
  s->folder = window.path();
  long long positions = 0;
  for (int n = 3; n <= 7; ++n) {
    if (n == 5) continue;
    s->Ntek = n;
    convertMasterGame(*s, *wb);
    while (s->conversionRunning) convertNextMove(*s, *wb);
    positions += s->files.count0 + s->files.count1;
  }
  EXPECT_EQ(r.out.rfind("games 4 positions " + std::to_string(positions) + " seconds ", 0), 0u) << r.out;
  for (int n : {3, 4, 6, 7})
    for (const std::string dir : {"go_0/", "go_0u/", "go_1/", "go_1u/"}) {
      const std::string name = dir + "00" + std::to_string(n) + ".dat";
      ASSERT_TRUE(window.exists(name)) << name;
      EXPECT_EQ(cli.read(name), window.read(name)) << name;
    }
}

TEST(CliSample, NumberedFolderGames) {
  TempFolder cli;
  std::mt19937 rng(9);
  for (int n = 1; n <= 2; ++n) cli.write("BB/004/pp/0" + std::to_string(n) + ".sgf", test::numberedGame(randomGame(rng), "W+R"));
  const Result r = test::runCliIn(cli.path(), {"sample", "numbered", "4", "1", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  EXPECT_TRUE(cli.exists("BB/004/go_1u/02.dat"));
  const auto count = cli.read("BB/004/go_0u/01.dat");
  ASSERT_EQ(count.size(), 4u);
  EXPECT_EQ(cli.read("BB/004/go_0/01.dat").size(), static_cast<std::size_t>(count[0] + 256 * count[1]) * 722);
}

TEST(CliSample, UsageErrors) {
  TempFolder folder;
  for (const Args& args : {Args{"sample"}, Args{"sample", "master"}, Args{"sample", "other", "1"},
                           Args{"sample", "master", "x"}, Args{"sample", "master", "5", "4"},
                           Args{"sample", "master", "1", "2", "3"}, Args{"sample", "numbered", "1"},
                           Args{"sample", "master", "99999999999"}}) {
    const Result r = test::runCliIn(folder.path(), args);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
}  // namespace gowb::cli
