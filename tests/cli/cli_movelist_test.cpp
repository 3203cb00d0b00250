// gowb-cli read, write-own and play, through gowb::cli::run with files in a scratch folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "common/file_io.h"
#include "cli/cli.h"
#include "support/cli_run.h"

namespace gowb::cli {
namespace {

namespace fs = std::filesystem;

using Result = test::CliResult;
using test::runCli;

// Runs the move list commands of gowb-cli in process and checks exit status, standard output and
// error text against literal expectations. Each test gets its own scratch folder, made in SetUp
// and deleted in TearDown; file() puts an input there and returns the full path to hand to runCli.
// Between them the tests cover reading three formats, a write and read round trip, playing moves
// onto a board, and failures. Statuses seen here are 0 for success, 1 for file errors, 2 for usage
// errors and 3 when play refuses a move.
class MoveListCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel out of each other's folder.
    dir_ = fs::temp_directory_path() /
           ("gowb_movelist_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error_code, a failed removal is ignored instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string file(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    // The fatal ASSERT_ macros need a void function, so a failed write is recorded here and the
    // path is still returned.
    EXPECT_TRUE(writeFileAtomic(path, content).ok());
    return path;
  }
  fs::path dir_;
};

TEST_F(MoveListCli, ReadPrintsTheMoveListAndWinner) {
  struct Case {
    const char* option;
    std::string content;
    std::string out;
  };
  // With --long, a space or line break separates records: "Black[pd]White[dp]" without one yields
  // only the first. The winner line is "?" when no result names a side, as with RE[0], and --own
  // prints no winner line at all.
  const Case cases[] = {
      {"--long", "(;GM[1]\nBlack[pd] White[dp]\nBlack[pq])\nComment[W+R x]", "B[pd]\nW[dp]\nB[pq]\nwinner: W\n"},
      {"--long", "Black[pd]White[dp]", "B[pd]\nwinner: ?\n"},
      {"--compact", "(;SZ[19]RE[B+R];B[pd];W[dp])", "B[pd]\nW[dp]\nwinner: B\n"},
      {"--compact", "RE[0];B[pd])", "B[pd]\nwinner: ?\n"},
      {"--own", "B[pd]\r\nW[dp]\r\n", "B[pd]\nW[dp]\n"},
      {"--own", "", ""},
  };
  for (const auto& c : cases) {
    const std::string path = file("game.sgf", c.content);
    const Result r = runCli({"read", c.option, path});
    EXPECT_EQ(r.status, 0) << c.option << " " << c.content;
    EXPECT_EQ(r.out, c.out) << c.option << " " << c.content;
    EXPECT_TRUE(r.err.empty());
  }
}

TEST_F(MoveListCli, WriteOwnThenReadGivesTheSameLines) {
  const std::string path = (dir_ / "out.sgf").string();
  // The input mixes CRLF, a blank line and an unterminated last line; reading back gives LF
  // throughout, keeps the blank line and ends the last one.
  Result w = runCli({"write-own", path}, "B[pd]\r\nW[dp]\n\nB[pq]");
  ASSERT_EQ(w.status, 0) << w.err;
  const Result r = runCli({"read", "--own", path});
  EXPECT_EQ(r.out, "B[pd]\nW[dp]\n\nB[pq]\n");

  w = runCli({"write-own", path}, "");
  ASSERT_EQ(w.status, 0);
  // Searching backwards from position 0 makes rfind a prefix test: even an empty list is stored
  // with an RTF header.
  EXPECT_EQ(readFile(path).bytes.rfind("{\\rtf", 0), 0u);
  EXPECT_EQ(runCli({"read", "--own", path}).out, "");
}

TEST_F(MoveListCli, PlayPrintsTheBoardAndCaptures) {
  const std::string path = file("ko.sgf",
                                "B[ba]\nB[ab]\nB[bc]\nW[ca]\nW[db]\nW[cc]\nW[bb]\n"
                                "B[cb]\n"    // captures the white stone at (1, 1): ko
                                "W[bb]\n"    // refused on 19 x 19
                                "W[]\n"      // a pass places nothing
                                "B[cb]\n");  // occupied
  Result r = runCli({"play", "--own", path});
  EXPECT_EQ(r.status, 3);
  // Each row is 19 points and a newline, so 4 * 20 characters cover the four top rows.
  EXPECT_EQ(r.out.substr(0, 4 * 20), ".XO................\nX.XO...............\n.XO................\n"
                                     "...................\n");
  EXPECT_NE(r.out.find("captured: black 0 white 1\n"), std::string::npos);
  // Moves are numbered from 0, and the pass counts as move 9, so the last B[cb] is move 10.
  EXPECT_EQ(r.err, "move 8 'W[bb]': ko\nmove 10 'B[cb]': occupied\n");

  // On 9 x 9 the ko test never refuses: both retakes are played.
  r = runCli({"play", "--size", "9", "--own", path});
  EXPECT_EQ(r.status, 0);
  // B[cb] takes one white stone, W[bb] one black, and the second B[cb] another white: black 1,
  // white 2.
  EXPECT_EQ(r.out, ".XO......\nX.XO.....\n.XO......\n.........\n.........\n.........\n.........\n"
                   ".........\n.........\ncaptured: black 1 white 2\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(MoveListCli, PlayRefusesSuicideAndPointsOffThe9x9Board) {
  // B[aa] has only two neighbours in the corner, both white. The letter k is index 10, beyond 9 x
  // 9 but valid on 19 x 19, so only the first run refuses B[kk].
  const std::string path = file("s.sgf", "W[ba]\nW[ab]\nB[aa]\nB[kk]\nx\n");
  Result r = runCli({"play", "--size", "9", "--own", path});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "move 2 'B[aa]': suicide\nmove 3 'B[kk]': off the board\nmove 4 'x': not a move record\n");
  r = runCli({"play", "--own", path});
  EXPECT_EQ(r.err, "move 2 'B[aa]': suicide\nmove 4 'x': not a move record\n");
  EXPECT_NE(r.out.find("..........X........\n"), std::string::npos);
}

TEST_F(MoveListCli, ErrorsAndUsage) {
  const std::string missing = (dir_ / "missing.sgf").string();
  for (const Args& args : {Args{"read", "--own", missing}, Args{"play", "--long", missing}}) {
    const Result r = runCli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(missing), std::string::npos);
  }
  EXPECT_EQ(runCli({"read", "--own", dir_.string()}).status, 1);  // a folder is not a file
  EXPECT_EQ(runCli({"write-own", (dir_ / "no" / "such" / "dir.sgf").string()}, "B[pd]").status, 1);
  for (const Args& args : {Args{"read", "x.sgf"}, Args{"read", "--own"}, Args{"read", "--own", "--long", "x"},
                           Args{"play", "--size", "13", "--own", "x"}, Args{"play", "--size"},
                           Args{"write-own"}, Args{"read", "--bogus", "x"}}) {
    const Result r = runCli(args);
    EXPECT_EQ(r.status, 2) << args.size();
    // The first newline must be the last character, so a message of several lines fails.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
  }
}

// Creates `depth` nested folders of 200-character names under `base` without ever passing a
// long path to the system, and returns the full path of a file inside the deepest one.
std::string deepPath(const fs::path& base, int depth) {
  const std::string name(200, 'd');
  int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
  std::string path = base.string();
  for (int i = 0; i < depth; ++i) {
    ::mkdirat(dir, name.c_str(), 0755);
    // The child is opened relative to its parent, so the parent may be closed only afterwards.
    const int next = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(dir);
    dir = next;
    path += "/" + name;
  }
  ::close(dir);
  return path + "/game.sgf";
}

TEST_F(MoveListCli, PathsLongerThanTheSystemLimit) {
  const std::string path = deepPath(dir_, 25);  // about 5 000 characters
  // Guards the premise: 25 levels of 201 characters add 5025, past the 4096 of Linux's PATH_MAX.
  ASSERT_GT(path.size(), 4096u);
  ASSERT_EQ(runCli({"write-own", path}, "B[pd]\nW[dp]\n").status, 0);
  EXPECT_EQ(runCli({"read", "--own", path}).out, "B[pd]\nW[dp]\n");
  EXPECT_EQ(runCli({"play", "--own", path}).status, 0);
}

}  // namespace
}  // namespace gowb::cli
