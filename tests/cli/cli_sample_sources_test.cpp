// gowb-cli sample sgf over published forms on the command line: a compressed collection through
// standard input, and one source cut into game ranges (--games, counted by --trees) whose
// conversions join into the conversion of the whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// Runs `gowb-cli ARGS` in `folder` through the shell (for its redirections), after `before` (a
// producer and "|").
Ran runShell(const fs::path& folder, const std::string& args, const std::string& before = "") {
  const std::string command =
      "cd '" + folder.string() + "' && " + before + "'" GOWB_CLI "' " + args + " > out.txt 2> err.txt";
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

TEST(CliSampleSources, AStreamThroughAPipeThatIsCutOrDamagedFailsTheRun) {
  test::TempFolder f;
  const std::string all = collection();
  f.write("cut.sgf", all.substr(0, all.rfind("B[qq]") + 2));  // inside the last tree
  std::string stored = test::archiveBytes("raw", "gzip", {{"data", all}}, "gzip:compression-level=0");
  stored.replace(stored.find("B[pd]"), 5, "B[pe]");  // a wrong move that only the CRC-32 sees
  f.write("crc.sgf.gz", stored);
  const std::string tarGz = test::archiveBytes("ustar", "gzip", {{"a.sgf", all}, {"b.sgf", all}});
  f.write("cut.tar.gz", tarGz.substr(0, tarGz.size() - 1));  // the trailer cut
  struct Case {
    std::string source;
    std::string games;  // the start of the figures line
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"cut.sgf", "games 8 ", {"sample sgf: -: offset ", ": property value not closed; it ends inside this game tree\n"}},
      {"crc.sgf.gz", "games 0 ", {"incorrect data check", "sample sgf: -: its bytes are damaged, so the 8 games"}},
      {"cut.tar.gz", "games 18 ", {"sample sgf: -: gzip stream truncated after "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Ran r = runShell(f.path(), "sample sgf out-" + c.source + " -", "cat " + c.source + " | ");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.rfind(c.games, 0), 0u) << r.out;
    for (const std::string& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
  }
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
