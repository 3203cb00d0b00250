// gowb-cli sample sgf over published forms on the command line: a compressed collection through
// standard input, and one source cut into game ranges (--games, counted by --trees) whose
// conversions join into the conversion of the whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <sys/wait.h>

#include "sampling/archive_fixture.h"
#include "sampling/sampling_fixture.h"
#include "support/index_text.h"
#include "support/read_file.h"
#include "support/run_limited.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs `gowb-cli ARGS` in `folder` through the shell (for its redirections).
Ran runShell(const fs::path& folder, const std::string& args) {
  const std::string command = "cd '" + folder.string() + "' && '" GOWB_CLI "' " + args + " > out.txt 2> err.txt";
  const int raw = test::systemWithLimit(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::readWholeFile(folder / "out.txt"),
          test::readWholeFile(folder / "err.txt")};
}

// Ten games, one of them skipped (no winner), with a damaged one among them.
std::string collection() {
  std::string text;
  for (int k = 0; k < 10; ++k) {
    const std::string result = k == 4 ? "Void" : k % 2 ? "B+R" : "W+1.5";
    text += "(;GM[1]SZ[19]PB[p" + std::to_string(k) + "]RE[" + result + "];B[pd];W[" + char('a' + k) + "d];B[qq])\n";
  }
  return text;
}

TEST(CliSampleSources, ACompressedCollectionThroughStandardInputIsThePlainFile) {
  test::TempFolder f;
  f.write("all.sgf", collection());
  f.write("all.sgf.xz", test::compressed("xz", collection()));
  const Ran plain = runShell(f.path(), "sample sgf plain all.sgf");
  const Ran piped = runShell(f.path(), "sample sgf piped - < all.sgf.xz");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "gowb-cli: sample sgf: - game 4: no winner in RE[Void]; skipped\n");
  EXPECT_EQ(piped.out.substr(0, 30), plain.out.substr(0, 30));
  auto want = test::filesUnder(f.path() / "plain"), got = test::filesUnder(f.path() / "piped");
  std::string index = test::indexAsGiven(want["index.tsv"], f.path());
  for (std::size_t at; (at = index.find("\tall.sgf\t")) != std::string::npos;) index.replace(at, 9, "\t-\t");
  want["index.tsv"] = index;
  got["index.tsv"] = test::indexAsGiven(got["index.tsv"], f.path());
  EXPECT_TRUE(got == want);
}

TEST(CliSampleSources, GameRangesOfOneSourceJoinIntoTheWhole) {
  test::TempFolder f;
  f.write("c.tar.gz", test::archiveBytes("ustar", "gzip", {{"a.sgf", collection()}, {"b.sgf", collection()}}));
  const Ran trees = runShell(f.path(), "sample sgf --trees c.tar.gz");
  EXPECT_EQ(trees.out, "trees 20\n");
  ASSERT_EQ(runShell(f.path(), "sample sgf whole c.tar.gz").status, 0);
  struct Range {
    std::string first, end;
  };
  // Cuts inside the first member, at the members' border and past the last tree.
  for (const Range& r : {Range{"0", "3"}, Range{"3", "10"}, Range{"10", "17"}, Range{"17", "99"}})
    ASSERT_EQ(runShell(f.path(), "sample sgf --games " + r.first + " " + r.end + " part" + r.first + " c.tar.gz").status,
              0);
  const Ran joined = runShell(f.path(), "sample sgf --join joined part0 part3 part10 part17");
  ASSERT_EQ(joined.status, 0) << joined.err;
  EXPECT_TRUE(test::filesUnder(f.path() / "joined") == test::filesUnder(f.path() / "whole"));

  const Ran two = runShell(f.path(), "sample sgf --games 0 1 two c.tar.gz c.tar.gz.missing");
  EXPECT_EQ(two.status, 1);
  EXPECT_NE(two.err.find("a range of games is taken from one source"), std::string::npos) << two.err;
}

}  // namespace
}  // namespace gowb
