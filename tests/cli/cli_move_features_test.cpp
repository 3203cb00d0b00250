// gowb-cli move-features: the lines it prints for a game, a game that stops at an illegal move,
// and the errors of its command line and its file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"

namespace gowb::cli {
namespace {

using test::outputLines;
using test::runCli;

TEST(MoveFeaturesCli, PrintsEveryCandidateOfEveryPositionUpToAnIllegalMove) {
  const test::TempFolder folder;
  const std::string path = (folder.path() / "game.sgf").string();
  std::ofstream(path) << "(;GM[1]SZ[19];B[dd];W[];B[dd];W[pp])\n(;SZ[19];B[aa])\n";
  const auto r = runCli({"move-features", path});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("game 1: move 3 is illegal"), std::string::npos) << r.err;
  const auto lines = outputLines(r.out);
  ASSERT_EQ(lines.size(), 3u + 362u + 361u + 362u);
  EXPECT_EQ(lines[0], "# game 1 move 1 B dd");
  EXPECT_EQ(lines[1].rfind("aa edge:1 owner:neutral shape3x3:", 0), 0u) << lines[1];
  EXPECT_EQ(lines[362], "pass pass:after-move");
  EXPECT_EQ(lines[363], "# game 1 move 2 W pass");
  EXPECT_EQ(lines[363 + 361 + 1], "# game 2 move 1 B aa");
  EXPECT_EQ(lines[363 + 361], "pass pass:after-move");  // White's pass candidate, after Black's dd
}

TEST(MoveFeaturesCli, ErrorsOfTheCommandLineAndTheFile) {
  EXPECT_EQ(runCli({"move-features"}).status, EXIT_USAGE);
  EXPECT_EQ(runCli({"move-features", "a.sgf", "b.sgf"}).status, EXIT_USAGE);
  const auto missing = runCli({"move-features", "/nonexistent/game.sgf"});
  EXPECT_EQ(missing.status, EXIT_FAILURE_IO);
  EXPECT_NE(missing.err.find("/nonexistent/game.sgf"), std::string::npos);
  const test::TempFolder folder;
  const std::string path = (folder.path() / "broken.sgf").string();
  std::ofstream(path) << "(;SZ[19];B[dd];W[pp";
  const auto broken = runCli({"move-features", path});
  EXPECT_EQ(broken.status, EXIT_FAILURE_IO);
  EXPECT_FALSE(broken.err.empty());
}

}  // namespace
}  // namespace gowb::cli
