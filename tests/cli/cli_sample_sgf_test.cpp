// gowb-cli sample sgf: numbering over sorted paths, the four files of a game, the index, skipped
// games and files on the error stream, the same bytes for any number of workers, failed writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "cli/cli.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"
#include "support/encoded_text.h"
#include "support/index_text.h"
#include "support/read_file.h"
#include "support/small_disk.h"
#include "support/run_limited.h"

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

std::map<std::string, std::string> tree(const fs::path& root) { return test::filesUnder(root); }

std::string bytes(const TempFolder& f, const std::string& name) {
  const auto v = f.read(name);
  return {v.begin(), v.end()};
}

// OUT/index.tsv of a run in f without the games' hashes, its sources named as they were given.
std::string indexOf(const TempFolder& f, const std::string& out) {
  return test::indexAsGiven(bytes(f, out + "/index.tsv"), f.path());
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
  EXPECT_EQ(r.status, 1) << r.err;  // broken.sgf ends inside its game tree: what followed is lost
  EXPECT_EQ(r.err,
            "gowb-cli: sample sgf: in/a.sgf game 1: board 9 x 9, not 19 x 19; skipped\n"
            "gowb-cli: sample sgf: in/broken.sgf: offset 17: property value not closed; it ends inside this game tree; "
            "file skipped\n"
            "gowb-cli: sample sgf: in/sub/b.SGF game 0: no winner in RE[Void]; skipped\n"
            "gowb-cli: sample sgf: in/z.sgf: offset 0: no game tree; file skipped\n");
  EXPECT_EQ(r.out.rfind("games 4 positions 10 skipped 4 seconds ", 0), 0u) << r.out;
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "out/set")),
            "0\textra/game.txt\t0\t2\tW\t\t\n"
            "1\tin/a.sgf\t0\t3\tB\t\t\n"
            "2\tin/a.sgf\t2\t5\tW\t\t\n"
            "3\tin/sub/b.SGF\t1\t2\tB\t\t\n");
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
  const auto before = tree(f.path() / "out");
  auto r = runIn(f.path(), {"sample", "sgf", "out", "in", "missing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "gowb-cli: sample sgf: missing: cannot read: No such file or directory; skipped\n"
            "gowb-cli: sample sgf: out/go_1/001.dat: is a folder, not a file; cannot write\n"
            "gowb-cli: sample sgf: out: nothing of this run is put in place; OUT is as it was\n");
  EXPECT_EQ(r.out.rfind("games 0 positions 0 skipped 1 ", 0), 0u) << r.out;
  EXPECT_TRUE(tree(f.path() / "out") == before);  // not a file of the run, no private folder left
  EXPECT_EQ(fs::directory_iterator(f.path() / "out")->path().filename(), "go_1");

  // OUT is a file: nothing can be written.
  f.write("file", "x");
  r = runIn(f.path(), {"sample", "sgf", "file", "in"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "gowb-cli: sample sgf: file: cannot make the folder (a file stands there)\n");
  EXPECT_EQ(bytes(f, "file"), "x");
}

// Collections in the character sets of Go records, each written by the test from UTF-8 text. The
// names and comments hold two-byte characters whose second byte is "\" or "]" where the set has
// them: every file gives its four moves and its players' names in UTF-8.
TEST(CliSampleSgf, EveryCharacterSetGivesItsGamesAndNames) {
  const struct {
    const char* file;
    const char* iconv;  // the set the test writes the file in
    const char* ca;     // CA, or "" for none
    const char* bom;
    const char* black;
    const char* white;
  } cases[] = {
      {"01-gb2312", "GB2312", "GB2312", "", "柯洁", "古力"},
      {"02-gbk", "GBK", "GBK", "", "乗乚", "俓俔"},               // 81 5C, 81 5D; 82 5C?, 82 5D?
      {"03-gb18030", "GB18030", "GB18030", "", "乗乚é", "僜僝"},  // é: four bytes
      {"04-big5", "BIG5", "Big5", "", "功也", "么佉"},            // A5 5C, A4 5D
      {"05-shift-jis", "SHIFT_JIS", "Shift_JIS", "", "十表能", "ソゾ"},  // 8F 5C, 95 5C, 94 5C; 83 5C, 83 5D
      {"06-euc-kr", "EUC-KR", "EUC-KR", "", "이세돌", "조훈현"},
      {"07-euc-jp", "EUC-JP", "EUC-JP", "", "本因坊丂", "秀策"},  // 丂: three bytes (0x8F ...)
      {"08-utf-8-bom", "UTF-8", "", "\xEF\xBB\xBF", "李昌镐", "曺薰鉉"},
      {"09-utf-8", "UTF-8", "UTF-8", "", "신진서", "박정환"},
      {"10-utf-8-no-ca", "UTF-8", "", "", "井山裕太", "一力遼"},
      {"11-utf-16le", "UTF-16LE", "", "\xFF\xFE", "芝野虎丸", "余正麒"},
      {"12-utf-16be", "UTF-16BE", "UTF-16", "\xFE\xFF", "許家元", "余正麒"},
      {"13-latin-1", "ISO-8859-1", "ISO-8859-1", "", "Müller", "Gómez"},
      {"14-latin-1-no-ca", "ISO-8859-1", "", "", "Ærø", "Ça"},
  };
  TempFolder f;
  std::string index;
  int k = 0;
  for (const auto& c : cases) {
    const std::string ca = *c.ca ? std::string("CA[") + c.ca + "]" : "";
    const std::string black = c.black, white = c.white;
    const std::string text = "(;GM[1]FF[4]" + ca + "SZ[19]RE[W+R]PB[" + black + "]PW[" + white + "]C[" + black +
                             white + "]\n;B[pd]C[" + white + "];W[dp]C[" + black + "];B[pq];W[dd]C[" + white + "])\n";
    f.write(std::string("in/") + c.file + ".sgf", c.bom + test::encoded(text, c.iconv));
    index += std::to_string(k++) + "\tin/" + c.file + ".sgf\t0\t4\tW\t" + black + "\t" + white + "\n";
  }
  const auto r = runIn(f.path(), {"sample", "sgf", "-j", "2", "out", "in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("games 14 positions 56 skipped 0 ", 0), 0u) << r.out;
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "out")), index);
}

// A damaged file is never converted as if it were whole: the game it breaks is skipped with the
// file, the offset and the reason, the games it does not break are converted.
TEST(CliSampleSgf, DamagedFilesAreSaidOutLoud) {
  TempFolder f;
  f.write("in/a-stray.sgf", "(;GM[1]SZ[19]RE[B+R];B[pd];W[dp]);B[pq];W[dd];B[fc];W[cf])");
  f.write("in/b-no-node.sgf", "(;RE[B+R];B[pd];W[dp])\n(RE[W+R];B[pq];W[dd])");
  f.write("in/c-unknown-set.sgf", "(;CA[KOI9-Q]RE[B+R];B[pd];W[dp])");
  f.write("in/d-text.sgf", "(;RE[B+R];B[pd]) and then (;RE[W+R];W[dd])");
  f.write("in/e\nnewline.sgf", "(;B[aa])");
  const auto r = runIn(f.path(), {"sample", "sgf", "-j", "1", "out", "in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "gowb-cli: sample sgf: in/a-stray.sgf game 0: offset 33: nodes outside any game tree; skipped\n"
            "gowb-cli: sample sgf: in/b-no-node.sgf game 1: offset 23: game tree without a node; skipped\n"
            "gowb-cli: sample sgf: in/c-unknown-set.sgf: offset 4: character set CA[KOI9-Q] cannot be read; file "
            "skipped\n"
            "gowb-cli: sample sgf: in/d-text.sgf game 0: offset 17: text between game trees; skipped\n"
            "gowb-cli: sample sgf: in/e\\nnewline.sgf game 0: no result; skipped\n");
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "out")),
            "0\tin/b-no-node.sgf\t0\t2\tB\t\t\n"
            "1\tin/d-text.sgf\t1\t1\tW\t\t\n");
}

// Runs `args` in `folder` as the user nobody (from root) in a child process: its status, with the
// error stream; status 77 when the test cannot become an ordinary user.
test::CliResult runAsOrdinaryUser(const fs::path& folder, const Args& args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {77, "", ""};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    ::alarm(test::CHILD_SECONDS);  // a conversion that hangs ends the child (SIGALRM), not the test run
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    if (::getuid() == 0) ::_exit(77);
    // The ordinary user must reach the folder and the program (a checkout under /root it cannot).
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0 || ::access(GOWB_CLI, X_OK) != 0) ::_exit(77);
    const test::CliResult r = runIn(folder, args);
    const std::string all = r.err;
    std::size_t done = 0;
    while (done < all.size()) {
      const ssize_t n = ::write(pipeFds[1], all.data() + done, all.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(r.status);
  }
  ::close(pipeFds[1]);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int raw = 0;
  ::waitpid(child, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", err};
}

TEST(CliSampleSgf, EveryPathThatCannotBeReadIsNamed) {
  TempFolder f;
  f.write("in/a.sgf", "(;RE[B+R];B[aa])");
  f.write("in/locked/b.sgf", "(;RE[B+R];B[aa])");
  f.write("in/secret.sgf", "(;RE[B+R];B[aa])");
  f.write("elsewhere/c.sgf", "(;RE[W+R];W[aa])");
  fs::create_directory_symlink("../elsewhere", f.path() / "in/linked");
  fs::create_directory_symlink(".", f.path() / "in/loop");
  fs::create_symlink("nothing-here", f.path() / "in/dangling.sgf");
  fs::permissions(f.path(), fs::perms::all);
  fs::permissions(f.path() / "in/locked", fs::perms::none);
  fs::permissions(f.path() / "in/secret.sgf", fs::perms::owner_write);
  const auto r = runAsOrdinaryUser(f.path(), {"sample", "sgf", "-j", "1", "out", "in"});
  fs::permissions(f.path() / "in/locked", fs::perms::owner_all);
  if (r.status == 77) GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_EQ(r.status, 1);
  // In the order of the walk, which the folder decides; the files themselves in sorted order.
  for (const char* line : {"gowb-cli: sample sgf: in/locked: cannot read: cannot read the folder: Permission denied; "
                           "skipped\n",
                           "gowb-cli: sample sgf: in/loop: cannot read: link loop back to in; skipped\n",
                           "gowb-cli: sample sgf: in/dangling.sgf: cannot read: link to nothing readable: No such file "
                           "or directory; skipped\n",
                           "gowb-cli: sample sgf: in/secret.sgf: Permission denied; skipped\n"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "in\n" << r.err;
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "out")),
            "0\tin/a.sgf\t0\t1\tB\t\t\n"
            "1\tin/linked/c.sgf\t0\t1\tW\t\t\n");
}

// After a run OUT holds exactly the games of its index: the files of an earlier, larger run are
// removed (and counted), and so are the temporary files and private folders of runs that were
// killed; files that are no game file are left alone.
TEST(CliSampleSgf, AnEarlierLargerRunLeavesNoFiles) {
  TempFolder f;
  std::string ten;
  for (int g = 0; g < 10; ++g) ten += "(;RE[B+R];B[aa];W[bb])\n";
  f.write("ten.sgf", ten);
  f.write("one.sgf", "(;RE[W+R];B[cc];W[dd])");
  ASSERT_EQ(runIn(f.path(), {"sample", "sgf", "out", "ten.sgf"}).status, 0);
  f.write("out/go_0/notes.txt", "mine");
  f.write("out/go_0/0001.dat", "not a number of ours");
  f.write("out/go_1/003.dat.part", "left by a crash of an earlier version");
  f.write("out/go_1u/004.dat.Ab3xYz.part", "left by a crash");
  f.write("out/index.tsv.Qw7rT2.part", "left by a crash");
  f.write("out/.sample-sgf-K9mmP1/go_0/000.dat", "a killed run's private folder");
  const auto r = runIn(f.path(), {"sample", "sgf", "out", "one.sgf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "gowb-cli: sample sgf: out: removed 4 leftovers of runs that were cut short\n"
            "gowb-cli: sample sgf: out: removed 36 numbered files of games not in index.tsv\n");
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "out")), "0\tone.sgf\t0\t2\tW\t\t\n");
  std::map<std::string, std::string> want;
  const auto got = tree(f.path() / "out");
  for (const char* name : {"index.tsv", "go_0/000.dat", "go_0u/000.dat", "go_1/000.dat", "go_1u/000.dat",
                           "go_0/notes.txt", "go_0/0001.dat"})
    EXPECT_EQ(got.count(name), 1u) << name;
  EXPECT_EQ(got.size(), 7u);
}

// Numbered sample files without an index.tsv were not written by a conversion (a working folder's
// own samples): the run touches nothing there and fails.
TEST(CliSampleSgf, SamplesWithoutAnIndexAreNotReplaced) {
  TempFolder f;
  f.write("one.sgf", "(;RE[W+R];B[cc];W[dd])");
  f.write("work/go_0/000.dat", "a sample of the window");
  f.write("work/go_1u/017.dat", "a count of the window");
  const auto r = runIn(f.path(), {"sample", "sgf", "work", "one.sgf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("OUT holds numbered sample files but no index.tsv"), std::string::npos) << r.err;
  EXPECT_EQ(bytes(f, "work/go_0/000.dat"), "a sample of the window");
  EXPECT_EQ(bytes(f, "work/go_1u/017.dat"), "a count of the window");
  EXPECT_FALSE(f.exists("work/index.tsv"));
}

// On a full disk a run fails as a whole: OUT keeps the earlier run's games and index, no file or
// folder of the failed run is left, and the next run (with room) is not refused.
TEST(CliSampleSgf, AFullDiskLeavesOutAsItWas) {
  test::SmallDisk disk(128);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  TempFolder f;
  std::string big = "(;RE[B+R]";
  for (int m = 0; m < 400; ++m) big += std::string(";B[") + char('a' + m % 19) + char('a' + m / 19 % 19) + "]";
  big += ")\n";
  f.write("small.sgf", "(;RE[B+R];B[aa])(;RE[B+R];B[bb])(;RE[B+R];B[cc])");
  f.write("big.sgf", "(;RE[B+R];B[aa])" + big + "(;RE[B+R];B[cc])");
  const std::string out = (disk.path() / "out").string();
  ASSERT_EQ(runIn(f.path(), {"sample", "sgf", "-j", "1", out, "small.sgf"}).status, 0);
  const auto before = tree(out);
  ASSERT_EQ(before.size(), 13u);
  const auto r = runIn(f.path(), {"sample", "sgf", "-j", "1", out, "big.sgf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No space left on device; cannot write\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(out + ": nothing of this run is put in place; OUT is as it was\n"), std::string::npos) << r.err;
  EXPECT_TRUE(tree(out) == before);
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 5);  // no private folder
  // A fresh OUT that cannot be filled is not left behind.
  const auto fresh = runIn(f.path(), {"sample", "sgf", "-j", "1", (disk.path() / "new/out").string(), "big.sgf"});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_FALSE(fs::exists(disk.path() / "new"));
  EXPECT_EQ(runIn(f.path(), {"sample", "sgf", "-j", "1", out, "small.sgf"}).status, 0);  // not refused
}

// Text that breaks a game is said with its offset, never read past in silence: a lead byte of a
// two-byte set that the next byte cannot continue (a "]" swallowed would shift every move after it),
// nodes before the first game tree; a file read in a set whose letters iconv holds back (CP1258)
// loses none of them; a game too long to hold is refused by name.
TEST(CliSampleSgf, DamagedCharactersFirstGamesAndLongGamesAreSaid) {
  TempFolder f;
  const std::string moves = ";B[pd];W[dp];B[pq];W[dd])";
  // 0xED 0x95 is one character of CP949; 0x9C then opens one that "]" cannot continue.
  f.write("in/a-euc-kr.sgf", "(;GM[1]SZ[19]CA[EUC-KR]RE[B+R]PB[\xB0\xA1];B[pd]C[\xED\x95\x9C];W[dp];B[pq];W[dd])");
  f.write("in/b-euc-jp.sgf", "(;GM[1]SZ[19]CA[EUC-JP]RE[B+R]C[\xA4\xA2\xA4];B[pd];W[dp];B[pq];W[dd])");
  f.write("in/c-euc-jp-ascii.sgf", "(;GM[1]SZ[19]CA[EUC-JP]RE[B+R]C[\xA4" "a]" + moves);
  f.write("in/d-first-lost.sgf", ";GM[1]SZ[19]RE[B+R];B[pd];W[dp])\n(;GM[1]SZ[19]RE[W+R]" + moves);
  f.write("in/e-cp1258.sgf", "(;GM[1]SZ[19]CA[windows-1258]RE[W+R]PB[Pha\xF2m]PW[Tr\xE2\xCCn]" + moves);
  f.write("in/f-euc-kr-whole.sgf", "(;GM[1]SZ[19]CA[EUC-KR]RE[B+R]PB[\xC0\xCC]C[\xB0\xA1\x5C]]" + moves);
  std::string longGame = "(;RE[B+R]";
  for (int m = 0; m < 10001; ++m) longGame += m % 2 ? ";W[]" : ";B[]";
  f.write("in/g-long.sgf", longGame + ")");
  const auto r = runIn(f.path(), {"sample", "sgf", "-j", "2", "out", "in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "gowb-cli: sample sgf: in/a-euc-kr.sgf game 0: offset 46: byte 0x9C starts a character of EUC-KR that "
            "0x5D cannot continue; skipped\n"
            "gowb-cli: sample sgf: in/b-euc-jp.sgf game 0: offset 34: byte 0xA4 starts a character of EUC-JP that "
            "0x5D cannot continue; skipped\n"
            "gowb-cli: sample sgf: in/c-euc-jp-ascii.sgf game 0: offset 32: byte 0xA4 starts a character of EUC-JP "
            "that 0x61 cannot continue; skipped\n"
            "gowb-cli: sample sgf: in/d-first-lost.sgf game 0: offset 0: nodes outside any game tree; skipped\n"
            "gowb-cli: sample sgf: in/g-long.sgf game 0: 10001 moves, more than the 10000 of a game that is "
            "converted; skipped\n");
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "out")),
            "0\tin/d-first-lost.sgf\t1\t4\tW\t\t\n"
            "1\tin/e-cp1258.sgf\t0\t4\tW\tPh\u1EA1m\tTr\u1EA7n\n"
            "2\tin/f-euc-kr-whole.sgf\t0\t4\tB\t\uC774\t\n");
}

// A file named several ways is one source: read once under its first name, and said.
TEST(CliSampleSgf, AFileNamedTwiceIsReadOnce) {
  TempFolder f;
  f.write("t0.sgf", "(;RE[B+R];B[aa];W[bb])");
  f.write("games/t1.sgf", "(;RE[W+R];B[aa];W[bb])");
  fs::create_symlink("../t0.sgf", f.path() / "games/link.sgf");
  const auto r = runIn(f.path(), {"sample", "sgf", "out", "t0.sgf", "./t0.sgf", "t0.sgf", "games"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "gowb-cli: sample sgf: ./t0.sgf: the same file is also named games/link.sgf, t0.sgf; read once\n");
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "out")),
            "0\t./t0.sgf\t0\t2\tB\t\t\n"
            "1\tgames/t1.sgf\t0\t2\tW\t\t\n");
}

// --list prints the sources a conversion reads, in its order; --files-from takes such a list (a
// file, or standard input with "-"; NUL-separated with --null for names holding line breaks) and
// converts the same games as the paths themselves would.
TEST(CliSampleSgf, ListsAndListFiles) {
  TempFolder f;
  f.write("in/b.sgf", "(;RE[B+R];B[aa];W[bb])");
  f.write("in/a\nline.sgf", "(;RE[W+R];B[cc];W[dd])");
  f.write("in/sub/c.SGF", "(;RE[B+R];B[ee])");
  f.write("in/notes.txt", "no");
  auto listed = runIn(f.path(), {"sample", "sgf", "--list", "--null", "in"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, std::string("in/a\nline.sgf\0in/b.sgf\0in/sub/c.SGF\0", 36));
  listed = runIn(f.path(), {"sample", "sgf", "--list", "in"});
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.out, "in/b.sgf\nin/sub/c.SGF\n");
  EXPECT_EQ(listed.err, "gowb-cli: sample sgf: in/a\\nline.sgf: holds a line break; list with --null\n");

  ASSERT_EQ(runIn(f.path(), {"sample", "sgf", "whole", "in"}).status, 0);
  f.write("names", std::string("in/a\nline.sgf\0in/b.sgf\0in/sub/c.SGF", 35));
  ASSERT_EQ(runIn(f.path(), {"sample", "sgf", "--files-from", "names", "--null", "listed"}).status, 0);
  EXPECT_EQ(bytes(f, "listed/index.tsv"), bytes(f, "whole/index.tsv"));
  EXPECT_TRUE(tree(f.path() / "listed") == tree(f.path() / "whole"));
  const auto before = fs::current_path();
  fs::current_path(f.path());
  const auto fromInput = test::runCli({"sample", "sgf", "--files-from", "-", "one"}, "in/sub\nin/b.sgf\n");
  fs::current_path(before);
  EXPECT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_EQ(test::leadingIndexFields(indexOf(f, "one")), "0\tin/b.sgf\t0\t2\tB\t\t\n1\tin/sub/c.SGF\t0\t1\tB\t\t\n");
  f.write("empty-name", "in/b.sgf\n\nin/sub/c.SGF\n");
  const auto empty = runIn(f.path(), {"sample", "sgf", "--files-from", "empty-name", "out"});
  EXPECT_EQ(empty.status, EXIT_USAGE);
  EXPECT_NE(empty.err.find("empty-name: name 2 is empty"), std::string::npos) << empty.err;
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
