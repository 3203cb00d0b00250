// The OUT folder of gowb-cli sample sgf as a transaction: an empty path is refused everywhere a
// path is taken; a second run into OUT waits for the first (or refuses with --no-wait); a run
// killed at any moment leaves the last committed games, the new ones, or a folder marked as an
// unfinished commit that every reader refuses and the next run finishes; finished conversions
// join into one. The kills use the test hook GOWB_TEST_KILL_AT (common/test_hooks.h) at the points
// the conversion passes: out-locked, out-staged, game-staged (after each game written into the
// private folder), index-staged, commit-journal, commit-aside and commit-in (once per sample
// folder), commit-carried (once per folder), commit-index and commit-done.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>

#include "cli/cli.h"
#include "common/file_io.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"
#include "support/read_file.h"
#include "support/run_limited.h"

namespace gowb::cli {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  bool killed = false;
  std::string err;
};

// Runs `gowb-cli ARGS` as a process of its own in `folder`, with the environment `env` ("NAME=value").
Ran runProcess(const fs::path& folder, const std::string& args, const std::string& env = "") {
  const std::string command = "cd '" + folder.string() + "' && " + (env.empty() ? "" : "env " + env + " ") + "'" +
                              GOWB_CLI + "' " + args + " > out.txt 2> err.txt";
  const int raw = test::systemWithLimit(command.c_str());
  Ran r;
  r.killed = (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL) || (WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + SIGKILL);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = test::readWholeFile(folder / "err.txt");
  return r;
}

// The games of a conversion's folder: index.tsv and the numbered files of go_0 ... go_1u.
std::map<std::string, std::string> gamesIn(const fs::path& out) {
  std::map<std::string, std::string> games;
  const std::regex numbered("[0-9]+\\.dat");
  std::error_code ec;
  if (fs::exists(out / "index.tsv", ec)) games["index.tsv"] = test::readWholeFile(out / "index.tsv");
  for (const char* folder : {"go_0", "go_0u", "go_1", "go_1u"})
    for (fs::directory_iterator it(out / folder, ec), end; !ec && it != end; it.increment(ec))
      if (std::regex_match(it->path().filename().string(), numbered))
        games[std::string(folder) + "/" + it->path().filename().string()] = test::readWholeFile(it->path());
  return games;
}

// What runs cut short may leave: private folders, temporary files, the journal.
std::vector<std::string> leftoversIn(const fs::path& out) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".sample-sgf-", 0) == 0 || name == "commit.journal" || name.ends_with(".part"))
      found.push_back(fs::relative(e.path(), out).string());
  }
  return found;
}

// `games` games of random moves in `files` files under `folder`.
void writeGames(const TempFolder& f, const std::string& folder, int files, int games, int moves, unsigned seed) {
  std::mt19937 rng(seed);
  for (int n = 0; n < files; ++n) {
    std::string text;
    for (int g = n; g < games; g += files) {
      text += std::string("(;SZ[19]PB[p") + std::to_string(g) + "]RE[" + (rng() % 2 ? "B" : "W") + "+R]";
      const int length = moves / 2 + int(rng() % std::max(1, moves));
      for (int m = 0; m < length; ++m)
        text += std::string(m % 2 ? ";W[" : ";B[") + char('a' + rng() % 19) + char('a' + rng() % 19) + "]";
      text += ")\n";
    }
    f.write(folder + "/" + std::to_string(n) + ".sgf", text);
  }
}

// Two collections and the folders one run of each gives.
struct Collections {
  TempFolder f;
  std::map<std::string, std::string> oldGames, newGames;

  Collections() {
    writeGames(f, "old", 2, 6, 30, 1);
    writeGames(f, "new", 3, 9, 40, 2);
    EXPECT_EQ(runProcess(f.path(), "sample sgf ref-old old").status, 0);
    EXPECT_EQ(runProcess(f.path(), "sample sgf ref-new new").status, 0);
    oldGames = gamesIn(f.path() / "ref-old");
    newGames = gamesIn(f.path() / "ref-new");
  }
  fs::path out() const { return f.path() / "out"; }
  // OUT as an earlier run left it, with files of the user beside and among its games.
  void usedOut() const {
    fs::remove_all(out());
    ASSERT_EQ(runProcess(f.path(), "sample sgf out old").status, 0);
    f.write("out/notes.txt", "mine");
    f.write("out/go_0/mine.txt", "mine too");
  }
  // OUT holds one run's games, or is marked, and then every reader of its samples refuses it.
  void expectWholeOrRefused(int& marked) const {
    if (!fs::exists(out() / "commit.journal")) {
      const auto now = gamesIn(out());
      EXPECT_TRUE(now == oldGames || now == newGames) << "a mixture of " << now.size() << " files";
      return;
    }
    ++marked;
    for (const Args& reader : {Args{"table", "build", "0", "9"}, Args{"count", "0", "9", "c.counts"},
                               Args{"tree-test", "0", "9"}, Args{"suggest-test", "0", "9"}}) {
      const auto r = test::runCliIn(out(), reader);
      EXPECT_EQ(r.status, EXIT_FAILURE_IO) << reader[0];
      EXPECT_NE(r.err.find("commit.journal: a conversion's commit into . was cut short"), std::string::npos)
          << reader[0] << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(out() / "c.counts"));
    EXPECT_FALSE(fs::exists(out() / "TR"));
  }
  // The next run finishes what the killed one left: the new games, the user's files, nothing else.
  void expectRepairedBy(const std::string& args) const {
    const Ran next = runProcess(f.path(), args);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(gamesIn(out()) == newGames);
    EXPECT_EQ(test::readWholeFile(out() / "notes.txt"), "mine");
    EXPECT_EQ(test::readWholeFile(out() / "go_0/mine.txt"), "mine too");
    EXPECT_TRUE(leftoversIn(out()).empty()) << leftoversIn(out()).front();
  }
};

TEST(CliSampleSgfOut, AKillAtEveryStepLeavesOldGamesNewGamesOrARefusedFolder) {
  Collections c;
  int marked = 0;
  for (const char* point : {"out-locked", "out-staged", "game-staged#2", "index-staged", "commit-journal",
                            "commit-aside#1", "commit-aside#4", "commit-in#1", "commit-in#3", "commit-carried#1",
                            "commit-carried#4", "commit-index", "commit-done"}) {
    SCOPED_TRACE(point);
    c.usedOut();
    const Ran killed = runProcess(c.f.path(), "sample sgf -j 2 out new", std::string("GOWB_TEST_KILL_AT=") + point);
    ASSERT_TRUE(killed.killed) << "status " << killed.status << ": " << killed.err;
    c.expectWholeOrRefused(marked);
    c.expectRepairedBy("sample sgf -j 2 out new");
  }
  EXPECT_EQ(marked, 8);  // from the journal to the index in place
}

// The repair is itself made of steps that can be cut short: killed in the middle, it is finished by
// the next run.
TEST(CliSampleSgfOut, AKilledRepairIsFinishedByTheNextOne) {
  Collections c;
  c.usedOut();
  ASSERT_TRUE(runProcess(c.f.path(), "sample sgf out new", "GOWB_TEST_KILL_AT=commit-aside#2").killed);
  ASSERT_TRUE(runProcess(c.f.path(), "sample sgf --recover out", "GOWB_TEST_KILL_AT=commit-in#2").killed);
  int marked = 0;
  c.expectWholeOrRefused(marked);
  EXPECT_EQ(marked, 1);
  const Ran recovered = runProcess(c.f.path(), "sample sgf --recover out");
  EXPECT_EQ(recovered.status, 0);
  EXPECT_EQ(recovered.err, "gowb-cli: sample sgf: out: finished the commit of a run that was cut short (commit.journal)\n");
  EXPECT_TRUE(gamesIn(c.out()) == c.newGames);
}

// Killed after growing delays, without a hook: whatever the moment, OUT is whole or marked.
TEST(CliSampleSgfOut, TimedKillsLeaveOldGamesNewGamesOrARefusedFolder) {
  Collections c;
  writeGames(c.f, "big", 40, 400, 160, 3);
  ASSERT_EQ(runProcess(c.f.path(), "sample sgf ref-big big").status, 0);
  c.newGames = gamesIn(c.f.path() / "ref-big");
  int marked = 0;
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    c.usedOut();
    const std::string delay = std::to_string(0.03 * std::pow(1.5, run));
    [[maybe_unused]] const int raw = test::systemWithLimit(("cd '" + c.f.path().string() + "' && timeout -s KILL " + delay +
                                                  " '" + GOWB_CLI + "' sample sgf -j 2 out big > /dev/null 2>&1")
                                                     .c_str());
    c.expectWholeOrRefused(marked);
  }
  c.expectRepairedBy("sample sgf -j 2 out big");
}

TEST(CliSampleSgfOut, ASecondRunWaitsForTheFirstOrRefusesWithNoWait) {
  Collections c;
  c.usedOut();
  FolderLock other;  // another run writing OUT
  ASSERT_TRUE(other.lock(c.out().string()).ok());
  const Ran refused = runProcess(c.f.path(), "sample sgf --no-wait out new");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "gowb-cli: sample sgf: out: is being written by another process\n");
  int status = -1;
  fs::remove(c.f.path() / "err.txt");
  std::thread run([&] { status = runProcess(c.f.path(), "sample sgf out new").status; });
  std::string err;  // read until its line is whole: standard error may come in more than one write
  for (int k = 0; k < 2000 && (err.empty() || err.back() != '\n'); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    err = test::readWholeFile(c.f.path() / "err.txt");
  }
  EXPECT_EQ(err, "gowb-cli: sample sgf: another process is writing out; waiting for it\n");
  EXPECT_TRUE(gamesIn(c.out()) == c.oldGames);
  other.unlock();
  run.join();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(gamesIn(c.out()) == c.newGames);
}

// Two runs started together into one OUT: both end well, and OUT holds the games of one of them.
TEST(CliSampleSgfOut, TwoRunsAtOnceLeaveTheGamesOfOne) {
  Collections c;
  const std::string cli = std::string("'") + GOWB_CLI + "'";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    c.usedOut();
    const std::string command = "cd '" + c.f.path().string() + "' && { (" + cli +
                                " sample sgf -j 1 out old >/dev/null 2>&1; echo $? > a.status) & (" + cli +
                                " sample sgf -j 1 out new >/dev/null 2>&1; echo $? > b.status) & wait; }";
    ASSERT_EQ(test::systemWithLimit(command.c_str()), 0);
    EXPECT_EQ(test::readWholeFile(c.f.path() / "a.status"), "0\n");
    EXPECT_EQ(test::readWholeFile(c.f.path() / "b.status"), "0\n");
    const auto now = gamesIn(c.out());
    EXPECT_TRUE(now == c.oldGames || now == c.newGames);
    EXPECT_TRUE(leftoversIn(c.out()).empty());
  }
}

// An empty path (a shell variable left unset) is a usage error wherever a command takes a path; in
// particular it is never the working folder, whose samples stay as they are.
TEST(CliSampleSgfOut, AnEmptyPathIsAUsageErrorEverywhere) {
  TempFolder f;
  f.write("games/a.sgf", "(;RE[B+R];B[aa];W[bb])(;RE[W+R];B[cc];W[dd])");
  ASSERT_EQ(test::runCliIn(f.path(), {"sample", "sgf", ".", "games"}).status, 0);
  const auto before = test::filesUnder(f.path());
  for (const Args& args : {Args{"sample", "sgf", "", "games"}, Args{"sample", "sgf", "-j", "2", "", "games"},
                           Args{"sample", "sgf", "out", ""}, Args{"sample", "sgf", "--files-from", "", "out"},
                           Args{"sample", "sgf", "--list", ""}, Args{"sample", "sgf", "--join", "", "x"},
                           Args{"sample", "sgf", "--recover", ""}, Args{"count", "0", "2", ""},
                           Args{"model", "--counts", ""}, Args{"read", "--long", ""}, Args{"play", "--compact", ""},
                           Args{"suggest-test", "0", "1", "--tsv", ""}, Args{"export-npy", "", "x.npy"},
                           Args{"write-own", ""}}) {
    const auto r = test::runCliIn(f.path(), args);
    EXPECT_EQ(r.status, EXIT_USAGE) << args[0] << " " << args[1];
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(test::filesUnder(f.path()) == before) << args[0] << " " << args[1];
  }
}

// Finished conversions joined into OUT are the conversion of their collections as one; a folder
// that is no finished conversion fails the join and every game goes back where it was.
TEST(CliSampleSgfOut, JoinedConversionsAreOneConversion) {
  Collections c;
  ASSERT_EQ(runProcess(c.f.path(), "sample sgf part-0 new/0.sgf").status, 0);
  ASSERT_EQ(runProcess(c.f.path(), "sample sgf part-1 new/1.sgf new/2.sgf").status, 0);
  const auto part1 = gamesIn(c.f.path() / "part-1");
  c.f.write("not-one/go_0/000.dat", "x");
  c.usedOut();
  const Ran refused = runProcess(c.f.path(), "sample sgf --join out part-1 not-one");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("not-one/index.tsv: No such file or directory; not a finished conversion"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(gamesIn(c.out()) == c.oldGames);
  EXPECT_TRUE(gamesIn(c.f.path() / "part-1") == part1);
  // A conversion of an earlier version, whose index holds no hashes, is not joined either.
  ASSERT_EQ(runProcess(c.f.path(), "sample sgf unhashed new/0.sgf").status, 0);
  // each line with its first seven fields only, as an index was written before the hash
  c.f.write("unhashed/index.tsv", test::leadingIndexFields(test::readWholeFile(c.f.path() / "unhashed/index.tsv")));
  const Ran old = runProcess(c.f.path(), "sample sgf --join out part-1 unhashed");
  EXPECT_EQ(old.status, 1);
  EXPECT_NE(old.err.find("unhashed/index.tsv: line 1 holds no hash of game 0"), std::string::npos) << old.err;
  EXPECT_TRUE(gamesIn(c.out()) == c.oldGames);
  EXPECT_TRUE(gamesIn(c.f.path() / "part-1") == part1);
  const Ran joined = runProcess(c.f.path(), "sample sgf --join out part-0 part-1");
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(test::readWholeFile(c.f.path() / "out.txt").rfind("games 9 folders 2 seconds ", 0), 0u);
  EXPECT_TRUE(gamesIn(c.out()) == c.newGames);
  EXPECT_TRUE(gamesIn(c.f.path() / "part-1").size() == 1);  // its games left it; its index stays
}

}  // namespace
}  // namespace gowb::cli
