// Files that are never lost: gowb-cli on a full disk, on FIFOs and devices, on standard streams
// that cannot be read or written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../sampling/sampling_fixture.h"
#include "support/read_file.h"
#include "../support/cli_run.h"
#include "../support/small_disk.h"
#include "support/run_limited.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Runs `gowb-cli ARGS` through the shell in `folder`; `timeout` stops it if it ever blocks
// (status 124). Returns the exit status.
int shell(const fs::path& folder, const std::string& args) {
  // The arguments reach the shell unquoted, so a caller can add its own redirections, as in
  // "write-own out.sgf <&-". Each call empties err.txt in the folder and writes it anew, so its
  // text must be checked before the next call.
  const std::string command =
      "cd '" + folder.string() + "' && timeout 20 " + std::string(GOWB_CLI) + " " + args + " 2>err.txt";
  const int raw = test::systemWithLimit(command.c_str());
  // The raw value is a wait status, not an exit code: on Linux an exit with 1 arrives as 256. A
  // shell ended by a signal has no exit code and gives -1, which no test here expects.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// For commands that work on relative paths such as kelvardo/ and go_0/. The current folder belongs
// to the whole process, so it is put back before the caller checks anything, and two of these
// calls must not overlap on different threads.
test::CliResult runIn(const fs::path& folder, const cli::Args& args, const std::string& input = "") {
  const auto before = fs::current_path();
  fs::current_path(folder);
  test::CliResult r = test::runCli(args, input);
  fs::current_path(before);
  return r;
}

TEST(CliFiles, WriteOwnOnAFullDiskKeepsTheEarlierFile) {
  test::SmallDisk disk(64);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string path = (disk.path() / "game.sgf").string();
  ASSERT_EQ(test::runCli({"write-own", path}, "B[pd]\nW[dd]\n").status, 0);
  const std::string good = test::readWholeFile(path);
  disk.fill();
  std::string many;
  // 20000 lines of 12 bytes make 240000 bytes of input, far more than the two moves saved before
  // the disk was filled.
  for (int i = 0; i < 20000; ++i) many += "B[pd] W[dd]\n";
  const test::CliResult r = test::runCli({"write-own", path}, many);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  // Opening the old file for writing in place would have emptied it before the lack of space was
  // noticed. Equal bytes show that it survived the failed write, and the read below that it still
  // parses.
  EXPECT_EQ(test::readWholeFile(path), good);
  EXPECT_EQ(test::runCli({"read", "--own", path}).out, "B[pd]\nW[dd]\n");
}

TEST(CliFiles, UnreadableStandardInputIsAnError) {
  TempFolder f;
  // The shell opens a folder for reading without complaint, so with "< /" the program itself has
  // to notice it. With "<&-" it starts with descriptor 0 closed.
  const struct {
    const char* redirect;
    const char* error;
  } cases[] = {
      {"< /", "gowb-cli: write-own: standard input: is a folder, not a file\n"},
      {"<&-", "gowb-cli: write-own: standard input: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell(f.path(), std::string("write-own out.sgf ") + c.redirect), 1) << c.redirect;
    EXPECT_EQ(test::readWholeFile(f.path() / "err.txt"), c.error);
    // A failed read must not pass for an empty game, so not even an empty output file may appear.
    EXPECT_FALSE(fs::exists(f.path() / "out.sgf")) << c.redirect;
  }
  EXPECT_EQ(shell(f.path(), "write-own out.sgf < /dev/null"), 0);  // empty input is fine
}

TEST(CliFiles, FifosAndDevicesAreRefusedNeverBlockedOn) {
  TempFolder f;
  // Opening a FIFO normally waits for its other end, and nothing opens that here. A command that
  // waited would be stopped after 20 seconds and return 124, so the expected 1 also proves that it
  // did not block.
  ASSERT_EQ(::mkfifo((f.path() / "pipe").c_str(), 0600), 0);
  // Reading: a FIFO without a writer; writing: a FIFO without a reader, and a device.
  EXPECT_EQ(shell(f.path(), "read --own pipe"), 1);
  EXPECT_EQ(test::readWholeFile(f.path() / "err.txt"),
            "gowb-cli: read: cannot read 'pipe': pipe: is a pipe (FIFO), not a regular file\n");
  EXPECT_EQ(shell(f.path(), "write-own pipe < /dev/null"), 1);
  EXPECT_EQ(test::readWholeFile(f.path() / "err.txt"),
            "gowb-cli: write-own: cannot write 'pipe': pipe: is a pipe (FIFO), not a regular file\n");
  EXPECT_EQ(shell(f.path(), "write-own /dev/full < /dev/null"), 1);

  // A sample file that is a FIFO: the game's set is refused, nothing else is touched.
  f.write("kelvardo/kelvardo000.sgf", test::masterGame({"B[dd]", "W[pp]"}, "B+R"));
  fs::create_directories(f.path() / "go_1");
  ASSERT_EQ(::mkfifo((f.path() / "go_1/000.dat").c_str(), 0600), 0);
  EXPECT_EQ(shell(f.path(), "sample master 0 > out.txt"), 1);
  EXPECT_NE(test::readWholeFile(f.path() / "err.txt").find("go_1/000.dat: is a pipe (FIFO), not a regular file"),
            std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // game is counted although it gave no positions.
  EXPECT_EQ(test::readWholeFile(f.path() / "out.txt").rfind("games 1 positions 0 ", 0), 0u);
  // go_0 is part of the same set as the FIFO in go_1, so it must not be written on its own.
  EXPECT_FALSE(fs::exists(f.path() / "go_0/000.dat"));
}

TEST(CliFiles, FilesAboveTheReadLimitAreRefused) {
  TempFolder f;
  { std::ofstream(f.path() / "big.sgf", std::ios::binary) << "(;B[pd]"; }
  // One byte above 64 MiB, 67108865 in all, is the smallest size to be refused. The stream is
  // already closed here, so its 7 bytes are in the file and the enlargement adds only zeros.
  fs::resize_file(f.path() / "big.sgf", (std::size_t{64} << 20) + 1);
  for (const char* command : {"read --long big.sgf", "play --long big.sgf"}) {
    EXPECT_EQ(shell(f.path(), command), 1) << command;
    EXPECT_NE(test::readWholeFile(f.path() / "err.txt").find("big.sgf: larger than 64 MiB, not read"), std::string::npos)
        << test::readWholeFile(f.path() / "err.txt");
  }
}

TEST(CliFiles, EverySubcommandFailsWhenStandardOutputCannotBeWritten) {
  TempFolder f;
  f.write("game.sgf", "(;SZ[19]RE[B+R];B[pd];W[dd])");
  f.write("long.sgf", test::masterGame({"B[pd]", "W[dd]"}, "B+R"));
  f.write("own.txt", "B[pd]\n");
  f.write("kelvardo/kelvardo000.sgf", test::masterGame({"B[dd]", "W[pp]"}, "B+R"));
  ASSERT_EQ(shell(f.path(), "write-own own.sgf < own.txt"), 0);
  const char* commands[] = {
      "--help",
      "--version",
      "read --long long.sgf",
      "read --own own.sgf",
      "play --long long.sgf",
      "selfplay --seed 1 --max-moves 4",
      "zhegalkin 0110100110010110",
      "sample master 0",
      "sample sgf out game.sgf",
      "table random --tree A --rows 20 --seed 1",
      "model",
      "tree --levels 2",
  };
  // Each command first has to succeed with its output thrown away, so that the failure on
  // /dev/full can only come from writing the output. All of them run in list order in one folder,
  // where files saved by one stay for the next.
  for (const char* c : commands) {
    EXPECT_EQ(shell(f.path(), std::string(c) + " > /dev/null"), 0) << c << ": " << test::readWholeFile(f.path() / "err.txt");
    EXPECT_EQ(shell(f.path(), std::string(c) + " > /dev/full"), 1) << c;
    EXPECT_NE(test::readWholeFile(f.path() / "err.txt").find("gowb-cli: cannot write standard output\n"), std::string::npos)
        << c;
  }
}

TEST(CliFiles, AFailingSampleSetKeepsTheEarlierSetAndIsNotCounted) {
  test::SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  std::vector<std::string> moves;
  // Column k % 19 and row k / 19 give 60 different points, so no move falls on an occupied one: k
  // = 20 is B[bb], k = 59 is W[cd].
  for (int k = 0; k < 60; ++k)
    moves.push_back(std::string(k % 2 ? "W[" : "B[") + char('a' + k % 19) + char('a' + k / 19) + "]");
  TempFolder games;
  games.write("kelvardo/kelvardo000.sgf", test::masterGame(moves, "B+R"));
  fs::copy(games.path() / "kelvardo", disk.path() / "kelvardo");
  const test::CliResult first = runIn(disk.path(), {"sample", "master", "0"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out.rfind("games 1 positions 60 ", 0), 0u) << first.out;
  const std::string go0 = test::readWholeFile(disk.path() / "go_0/000.dat");
  const std::string go1u = test::readWholeFile(disk.path() / "go_1u/000.dat");
  // 30 * 722 is 21660 bytes, so the comparison after the failed run is made against real content,
  // not an empty string.
  EXPECT_EQ(go0.size(), 30u * 722);

  disk.fill();
  const test::CliResult second = runIn(disk.path(), {"sample", "master", "0"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("cannot write the sample files of game 0: "), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("No space left on device; the earlier files are kept"), std::string::npos)
      << second.err;
  EXPECT_EQ(second.out.rfind("games 1 positions 0 ", 0), 0u) << second.out;
  EXPECT_EQ(test::readWholeFile(disk.path() / "go_0/000.dat"), go0);
  EXPECT_EQ(test::readWholeFile(disk.path() / "go_1u/000.dat"), go1u);
  // The search goes through all folders of the disk, since a temporary file could be left beside
  // any file of the set.
  for (const auto& e : fs::recursive_directory_iterator(disk.path()))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
}

TEST(CliFiles, AGameWithoutAResultIsSampledAndSaidSo) {
  TempFolder f;
  f.write("BB/001/pp/00.sgf", "(;GM[1]SZ[19];B[dd];W[pp])");
  const test::CliResult r = runIn(f.path(), {"sample", "numbered", "1", "0"});
  // Unlike a set that cannot be written, a game without a result is no failure: the status stays
  // 0, the game is counted with 0 positions, and the reason goes to standard error.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "gowb-cli: sample: game 0 ('BB/001/pp/00.sgf') has no result; no samples taken\n");
  EXPECT_EQ(r.out.rfind("games 1 positions 0 ", 0), 0u) << r.out;
}

}  // namespace
}  // namespace gowb
