// gowb-cli selfplay: one SGF line per game, the same game for the same seed, a result that
// matches the final position, and usage errors for bad arguments.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "board/go_board.h"
#include "cli/cli.h"
#include "support/cli_run.h"
#include "engine/end_of_game.h"

namespace gowb::cli {
namespace {

using Result = test::CliResult;
using test::runCli;

TEST(SelfplayCli, OneSgfLineWhoseResultMatchesTheReplayedGame) {
  const Result r = runCli({"selfplay", "--seed", "7", "--max-moves", "200"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  const std::regex whole(R"(\(;GM\[1\]FF\[4\]SZ\[19\]KM\[6\.5\]RE\[([BW])\+(\d+)\.5\]((;[BW]\[([a-s][a-s])?\])*)\)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r.out, m, whole)) << r.out;

  // Replay with the board rules and score the final position by area.
  GoBoard b;
  const std::string nodes = m[3];
  const std::regex node(R"(;([BW])\[([a-s][a-s])?\])");
  int count = 0;
  for (auto it = std::sregex_iterator(nodes.begin(), nodes.end(), node); it != std::sregex_iterator(); ++it, ++count) {
    const int color = (*it)[1] == "B" ? BLACK : WHITE;
    EXPECT_EQ(color, count % 2 == 0 ? BLACK : WHITE) << "node " << count;
    const std::string point = (*it)[2];
    if (point.empty()) continue;
    const int x = point[0] - 'a', y = point[1] - 'a';
    ASSERT_EQ(b.cells[x][y], EMPTY) << "node " << count;
    b.cells[x][y] = static_cast<std::uint8_t>(color);
    b.machineColor = color;
    b.playerColor = color == BLACK ? WHITE : BLACK;
    removeCaptured(b, b.playerColor);
  }
  EXPECT_EQ(count, 200);
  const AreaCount area = countArea(b);
  const int twice = 2 * (area.black - area.white) - 13;
  EXPECT_EQ(m[1], twice > 0 ? "B" : "W");
  EXPECT_EQ(std::stoi(m[2]), (twice > 0 ? twice : -twice) / 2);
}

TEST(SelfplayCli, SameSeedSameGame) {
  const Result a = runCli({"selfplay", "--seed", "123", "--max-moves", "80"});
  const Result b = runCli({"selfplay", "--max-moves", "80", "--seed", "123"});
  const Result c = runCli({"selfplay", "--seed", "124", "--max-moves", "80"});
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
}

TEST(SelfplayCli, TwoPassesInARowEndTheGameBeforeTheLimit) {
  // With seed 9 the engine runs out of moves after a few hundred nodes.
  const Result r = runCli({"selfplay", "--seed", "9"});
  ASSERT_EQ(r.status, 0);
  const std::string ending = ";W[];B[])\n";
  ASSERT_GE(r.out.size(), ending.size());
  EXPECT_EQ(r.out.substr(r.out.size() - ending.size()), ending);
  std::size_t nodes = 0;
  for (char c : r.out) nodes += c == ';';
  EXPECT_LT(nodes - 1, 1000u);  // the first ';' opens the root node
  // The game ends at its first double pass.
  EXPECT_EQ(r.out.find(";B[];W[]"), std::string::npos);
  EXPECT_EQ(r.out.find(";W[];B[]"), r.out.size() - ending.size());
}

TEST(SelfplayCli, NoMovesGivesAnEmptyGameWonByWhiteOnKomi) {
  const Result r = runCli({"selfplay", "--seed", "1", "--max-moves", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "(;GM[1]FF[4]SZ[19]KM[6.5]RE[W+6.5])\n");
}

TEST(SelfplayCli, BadArgumentsAreOneLineUsageErrors) {
  const Args cases[] = {
      {"selfplay", "--seed"},
      {"selfplay", "--seed", "x"},
      {"selfplay", "--seed", "12abc"},
      {"selfplay", "--seed", "-1"},
      {"selfplay", "--seed", "4294967296"},
      {"selfplay", "--seed", "2147483648"},  // would play the game of seed 0
      {"selfplay", "--max-moves", "-5"},
      {"selfplay", "--max-moves", ""},
      {"selfplay", "--moves", "5"},
      {"selfplay", "extra"},
  };
  for (const Args& args : cases) {
    const Result r = runCli(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_TRUE(r.out.empty());
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
}  // namespace gowb::cli
