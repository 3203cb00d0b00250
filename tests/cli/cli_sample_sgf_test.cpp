// gowb-cli sample sgf: numbering over sorted paths, the four files of a game, the index, skipped
// games and files on the error stream, the same bytes for any number of workers, failed writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "cli/cli.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"

namespace gowb::cli {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

test::CliResult runIn(const fs::path& folder, const Args& args) {
  const auto before = fs::current_path();
  fs::current_path(folder);
  test::CliResult r = test::runCli(args);
  fs::current_path(before);
  return r;
}

// Every file under `root` with its bytes, by relative path.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      files[fs::relative(e.path(), root).generic_string()] = {std::istreambuf_iterator<char>(in), {}};
    }
  return files;
}

std::string bytes(const TempFolder& f, const std::string& name) {
  const auto v = f.read(name);
  return {v.begin(), v.end()};
}

TEST(CliSampleSgf, ConvertsACollection) {
  TempFolder f;
  f.write("extra/game.txt", "(;RE[W+R];W[aa];B[bb])");
  f.write("in/a.sgf",
          "(;GM[1]FF[4]SZ[19]RE[B+R];B[pd];W[dp];B[pp])\n(;SZ[9]RE[W+R];B[ee])\n"
          "(;RE[W+2.5]AB[dd][pd]HA[2];W[pp];B[];W[dp];B[tt];W[qq])");
  f.write("in/broken.sgf", "(;RE[B+R];B[aa];C[never closed");
  f.write("in/notes.txt", "(;RE[B+R];B[aa])");
  f.write("in/sub/b.SGF", "(;RE[Void];B[aa])\n(;RE[B+T];B[aa](;W[bb])(;W[cc]))");
  f.write("in/z.sgf", "");

  const auto r = runIn(f.path(), {"sample", "sgf", "-j", "2", "out/set", "in", "extra/game.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "gowb-cli: sample sgf: in/a.sgf game 1: board 9 x 9, not 19 x 19; skipped\n"
            "gowb-cli: sample sgf: in/broken.sgf: offset 17: property value not closed; file skipped\n"
            "gowb-cli: sample sgf: in/sub/b.SGF game 0: no winner in RE[Void]; skipped\n"
            "gowb-cli: sample sgf: in/z.sgf: offset 0: no game tree; file skipped\n");
  EXPECT_EQ(r.out.rfind("games 4 positions 10 skipped 4 seconds ", 0), 0u) << r.out;
  EXPECT_EQ(bytes(f, "out/set/index.tsv"),
            "0\textra/game.txt\t0\t2\tW\n"
            "1\tin/a.sgf\t0\t3\tB\n"
            "2\tin/a.sgf\t2\t5\tW\n"
            "3\tin/sub/b.SGF\t1\t2\tB\n");
  // Game 2: White's three moves won, the passes gave nothing, Black made no other move.
  EXPECT_EQ(bytes(f, "out/set/go_0u/002.dat"), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(bytes(f, "out/set/go_1u/002.dat"), std::string("\0\0\0\0", 4));
  EXPECT_EQ(f.read("out/set/go_0/002.dat").size(), 3u * 722);
  EXPECT_EQ(f.read("out/set/go_1/002.dat").size(), 0u);
  // Game 1: Black won with two of its moves, White lost one.
  EXPECT_EQ(f.read("out/set/go_0/001.dat").size(), 2u * 722);
  EXPECT_EQ(f.read("out/set/go_1/001.dat").size(), 1u * 722);
  EXPECT_FALSE(f.exists("out/set/go_0/004.dat"));
  EXPECT_EQ(tree(f.path() / "out").size(), 17u);  // 4 games x 4 files and the index, no leftovers
}

TEST(CliSampleSgf, SameBytesForAnyNumberOfWorkers) {
  TempFolder f;
  std::mt19937 rng(3);
  for (int n = 0; n < 24; ++n) {
    std::string text;
    for (int g = 0; g < 1 + n % 3; ++g) {
      text += std::string("(;SZ[19]RE[") + (rng() % 2 ? "B" : "W") + "+R]" + (g == 1 ? "AB[dd][pp]" : "");
      const int moves = static_cast<int>(rng() % 120);
      for (int m = 0; m < moves; ++m)
        text += std::string(m % 2 ? ";W[" : ";B[") + char('a' + rng() % 19) + char('a' + rng() % 19) + "]";
      text += ")\n";
    }
    f.write("games/" + std::to_string(n % 4) + "/" + std::to_string(n) + ".sgf", text);
  }
  const auto one = runIn(f.path(), {"sample", "sgf", "-j1", "one", "games"});
  const auto three = runIn(f.path(), {"sample", "sgf", "-j", "3", "three", "games"});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(one.out.substr(0, one.out.find(" seconds")), three.out.substr(0, three.out.find(" seconds")));
  const auto a = tree(f.path() / "one"), b = tree(f.path() / "three");
  EXPECT_EQ(a.size(), 4u * 48 + 1);
  EXPECT_TRUE(a == b);
}

TEST(CliSampleSgf, FailuresAreReported) {
  TempFolder f;
  f.write("in/a.sgf", "(;RE[B+R];B[aa])(;RE[W+R];W[bb])");
  // A folder where game 1's go_1 file should go: the game's set is refused as a whole, none of
  // its four files is put in place.
  f.write("out/go_1/001.dat/keep", "x");
  auto r = runIn(f.path(), {"sample", "sgf", "out", "in", "missing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "gowb-cli: sample sgf: missing: cannot read; skipped\n"
            "gowb-cli: sample sgf: out/go_1/001.dat: is a folder, not a file; cannot write\n");
  EXPECT_FALSE(f.exists("out/go_0/001.dat"));
  for (const auto& e : fs::directory_iterator(f.path() / "out/go_1"))
    EXPECT_NE(e.path().extension(), ".part") << e.path();  // no temporary file left
  EXPECT_TRUE(f.exists("out/index.tsv"));

  // OUT is a file: nothing can be written.
  f.write("file", "x");
  r = runIn(f.path(), {"sample", "sgf", "file", "in"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("file/go_0: cannot create the folder"), std::string::npos) << r.err;
}

TEST(CliSampleSgf, UsageErrors) {
  TempFolder f;
  for (const Args& args : {Args{"sample", "sgf"}, Args{"sample", "sgf", "out"}, Args{"sample", "sgf", "-j"},
                           Args{"sample", "sgf", "-j", "0", "out", "in"}, Args{"sample", "sgf", "-jx", "out", "in"},
                           Args{"sample", "sgf", "-j", "2", "out"}}) {
    const auto r = runIn(f.path(), args);
    EXPECT_EQ(r.status, EXIT_USAGE) << args.size();
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
}  // namespace gowb::cli
