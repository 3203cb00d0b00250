// gowb-cli table / model / tree: the saved table, the model file and the tree files they write,
// what they print, and their errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/file_io.h"
#include <memory>
#include <sstream>

#include "support/cli_run.h"
#include "support/read_file.h"
#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "tables/tables_fixture.h"
#include "support/run_limited.h"

namespace gowb::cli {
namespace {

using test::TempFolder;

// Counts newline characters, so a last line without one is not counted: an error text of one whole
// line gives 1, and so does that line with an unfinished one after it.
int lineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Two separate folders get the same command, so the seed and the arguments are all the two runs
// share, and the saved rows must agree byte for byte.
TEST(CliTables, RandomTableIsTheSameForTheSameSeed) {
  TempFolder a, b;
  for (const TempFolder* f : {&a, &b}) {
    const auto r = test::runCliIn(f->path(), {"table", "random", "--tree", "B", "--rows", "300", "--seed", "9"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "rows 300 columns 32\n");
  }
  EXPECT_EQ(a.read("TR/data/DT.dat"), b.read("TR/data/DT.dat"));
  // A saved row takes RAZMA bytes whatever its number of columns: 32 are in use here, yet 300 rows
  // fill 300 * RAZMA bytes.
  EXPECT_EQ(a.read("TR/data/DT.dat").size(), 300u * RAZMA);
  const auto c = test::runCliIn(a.path(), {"table", "random", "--tree", "C", "--mode", "0", "--rows", "10"});
  EXPECT_EQ(c.out, "rows 10 columns 17\n");
}

TEST(CliTables, BuildReadsTheSampleFilesAndModelAndTreeFollow) {
  TempFolder f;
  // Each game gets 70 records in go_0 and 30 in go_1, 722 bytes a record; the u folders hold the
  // matching count as four little-endian bytes.
  for (int n = 0; n < 3; ++n) {
    const std::string name = "00" + std::to_string(n) + ".dat";
    f.write("go_0/" + name, test::records(70, 722));
    f.write("go_0u/" + name, test::le32(70));
    f.write("go_1/" + name, test::records(30, 722));
    f.write("go_1u/" + name, test::le32(30));
  }
  // END is exclusive, so 0 3 takes games 0, 1 and 2. The window 5 65 takes 65 - 5 = 60 of the 70
  // records but only 30 - 5 = 25 of the 30, where the file ends first: 85 rows a game, 255 in all.
  const auto built = test::runCliIn(f.path(), {"table", "build", "0", "3", "--window", "5", "65"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, "rows " + std::to_string(3 * (60 + 25)) + " columns 723\n");
  // Without a window the three games hold 300 records, and --half keeps 150. This build replaces
  // the 255-row table, so the model and the tree below work on these 150 rows.
  EXPECT_EQ(test::runCliIn(f.path(), {"table", "build", "0", "3", "--half"}).out, "rows 150 columns 723\n");

  const auto model = test::runCliIn(f.path(), {"model", "--scores", "--ggg3", "0"});
  ASSERT_EQ(model.status, 0) << model.err;
  EXPECT_EQ(lineCount(model.out), 3 + 722);
  EXPECT_EQ(model.out.rfind("best1 ", 0), 0u);
  EXPECT_EQ(std::filesystem::file_size(f.path() / "RESUL/DT.dat"), 5142408u);

  // The printed best column is the core's on the same table.
  auto s = std::make_unique<TablesState>();
  s->folder = f.path();
  ASSERT_TRUE(loadTable(*s).ok);
  s->isZap = false;
  listTable(*s);
  // Has to equal the --ggg3 value given to the command above, or the two models would be computed
  // with different settings.
  s->GGG3 = 0;
  computeModel(*s);
  // Compares the start of the first line up to the blank after the number: for a best1 of 45 that
  // is 6 + 2 + 1 = 9 characters, "best1 45 ". The closing blank keeps 45 from matching a printed
  // 451.
  EXPECT_EQ(model.out.substr(0, model.out.find('\n')).substr(0, 6 + std::to_string(s->model.best1).size() + 1),
            "best1 " + std::to_string(s->model.best1) + " ");

  const auto tree = test::runCliIn(f.path(), {"tree", "--levels", "3"});
  ASSERT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(tree.out.rfind("0 ", 0), 0u);
  EXPECT_TRUE(f.exists("TR/l000.dat"));
  EXPECT_TRUE(f.exists("TR/000.dat"));
  // The file holds the number the next tree will take, not that of the last one: after tree 0 it
  // is 1, as four little-endian bytes.
  EXPECT_EQ(f.read("TR/NumTr.dat"), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// Each tree made on the command line takes the next number of TR/NumTr.dat, so that none replaces
// another and tree-test --tree can choose between them; a number whose files stand (a tree the
// window saved after NumTr.dat was written) is passed over.
TEST(CliTables, TreesOfTheCommandLineAreNumberedAndKept) {
  TempFolder f;
  ASSERT_EQ(test::runCliIn(f.path(), {"table", "random", "--tree", "B", "--rows", "400"}).status, 0);
  // Puts the little-endian bytes of NumTr.dat together; a file of any other length than four gives
  // -1, which equals none of the expected numbers.
  const auto number = [&] {
    const auto b = f.read("TR/NumTr.dat");
    return b.size() == 4 ? int(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) : -1;
  };
  ASSERT_EQ(test::runCliIn(f.path(), {"tree", "--levels", "2"}).status, 0);
  const auto first = f.read("TR/000.dat");
  ASSERT_EQ(test::runCliIn(f.path(), {"tree", "--levels", "3"}).status, 0);
  EXPECT_EQ(number(), 2);
  EXPECT_EQ(f.read("TR/000.dat"), first);
  // An l file holds the --levels value of its tree, which shows which run wrote it: 3 here is the
  // second run.
  EXPECT_EQ(f.read("TR/l001.dat"), (std::vector<std::uint8_t>{3, 0, 0, 0}));
  // NumTr.dat says 2 at this point, but l002.dat now stands, without a 002.dat beside it. One file
  // is enough to make the number taken, so the next tree becomes 3 and the stored number 4.
  f.write("TR/l002.dat", test::le32(5));  // saved by the window, which counts from 0 in a new session
  ASSERT_EQ(test::runCliIn(f.path(), {"tree", "--levels", "4"}).status, 0);
  EXPECT_EQ(f.read("TR/l002.dat"), (std::vector<std::uint8_t>{5, 0, 0, 0}));
  EXPECT_EQ(f.read("TR/l003.dat"), (std::vector<std::uint8_t>{4, 0, 0, 0}));
  EXPECT_EQ(number(), 4);
  f.write("TR/NumTr.dat", test::le32(999));
  ASSERT_EQ(test::runCliIn(f.path(), {"tree", "--levels", "2"}).status, 0);
  EXPECT_TRUE(f.exists("TR/999.dat"));
  EXPECT_EQ(number(), 1000);
  // Number 2 is left out because only its l file was written, never a tree.
  for (const char* tree : {"0", "1", "3", "999"})
    EXPECT_EQ(test::runCliIn(f.path(), {"tree-test", "0", "1", "--tree", tree}).err.find("TR/"), std::string::npos)
        << tree;  // each tree is there to be read (the samples are not)
}

TEST(CliTables, BadArgumentsAndMissingTable) {
  TempFolder f;
  const Args bad[] = {
      {"table"},
      {"table", "build", "1"},
      {"table", "build", "x", "2"},
      {"table", "build", "0", "2", "--window", "5"},
      {"table", "random"},
      {"table", "random", "--tree", "D"},
      {"table", "random", "--tree", "A", "--mode", "4"},
      {"table", "random", "--tree", "A", "--ppor", "101"},
      {"table", "random", "--tree", "A", "--mode", "1", "--ppor", "60"},  // empty interval
      {"model", "--corr", "2"},
      {"tree", "--levels", "14"},
      {"tree", "--bogus"},
  };
  // The folder is empty, so status 2 for the model and tree rows also shows that arguments are
  // checked before the table is looked for; a missing table would give 1, as below.
  for (const Args& args : bad) {
    SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
    const auto r = test::runCliIn(f.path(), args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
  }
  for (const char* command : {"model", "tree"}) {
    const auto r = test::runCliIn(f.path(), {command});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("TR/data/nraRAZz.dat"), std::string::npos) << r.err;
  }
}

// Sample files of games 0 .. count − 1: 70 winner's and 30 loser's records each.
void writeGames(const TempFolder& f, int count) {
  // The fixed "00" gives three-digit names only while n is below 10, so count must not exceed 10.
  for (int n = 0; n < count; ++n) {
    const std::string name = "00" + std::to_string(n) + ".dat";
    f.write("go_0/" + name, test::records(70, 722));
    f.write("go_0u/" + name, test::le32(70));
    f.write("go_1/" + name, test::records(30, 722));
    f.write("go_1u/" + name, test::le32(30));
  }
}

// A fingerprint of the saved table for before-and-after comparison: all bytes of the rows, then
// the length, not the content, of nraRAZz.dat.
std::string savedRows(const TempFolder& f) {
  const auto bytes = f.read("TR/data/DT.dat");
  return std::string(bytes.begin(), bytes.end()) + std::to_string(f.read("TR/data/nraRAZz.dat").size());
}

TEST(CliTables, RangesThatTakeNothingAreRefusedAndLeaveTheSavedTable) {
  TempFolder f;
  writeGames(f, 3);
  // A good table of 20 rows is saved first, so that a refused build has something it could damage.
  ASSERT_EQ(test::runCliIn(f.path(), {"table", "random", "--tree", "A", "--rows", "20"}).status, 0);
  const std::string before = savedRows(f);
  // Status 2 marks ranges refused from the arguments alone, status 1 a valid range whose files are
  // not there. 2147483647 is the largest value accepted, so 2147483648 is refused as a number,
  // while the pair of equal largest values is refused as an empty window.
  const struct {
    Args args;
    int status;
    const char* message;
  } cases[] = {
      {{"table", "build", "30", "10"}, 2, "table build: FIRST 30 is not below END 10: no game to read"},
      {{"table", "build", "10", "10"}, 2, "table build: FIRST 10 is not below END 10"},
      {{"table", "build", "0", "3", "--window", "60", "10"}, 2, "--window 60 10 takes no record"},
      {{"table", "build", "0", "3", "--window", "2147483647", "2147483647"}, 2, "takes no record"},
      {{"table", "build", "0", "3", "--window", "0", "2147483648"}, 2, "--window N1 wants a whole number 0 .. 2147483647, not '2147483648'"},
      {{"table", "build", "0", "3", "--window", "10"}, 2, "--window N1 wants a value"},
      {{"table", "build", "5", "9"}, 1, "no sample files of games 5 .. 8 (go_0/, go_0u/, go_1/, go_1u/) in the working folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = test::runCliIn(f.path(), c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(savedRows(f), before);
  }
}

TEST(CliTables, UnreadableSampleFilesFailTheBuildAndLeaveTheSavedTable) {
  TempFolder f;
  writeGames(f, 3);
  ASSERT_EQ(test::runCliIn(f.path(), {"table", "build", "0", "3"}).status, 0);
  const std::string before = savedRows(f);
  // Two names that exist but cannot be read as files: a folder in the place of game 1's records,
  // and a link without a target in the place of game 2's count. The old file is removed first
  // because neither can be created over it.
  std::filesystem::remove(f.path() / "go_0/001.dat");
  std::filesystem::create_directory(f.path() / "go_0/001.dat");
  std::filesystem::remove(f.path() / "go_1u/002.dat");
  std::filesystem::create_symlink("gone", f.path() / "go_1u/002.dat");
  const auto r = test::runCliIn(f.path(), {"table", "build", "0", "3"});
  EXPECT_EQ(r.status, 1);
  // The whole text is compared, so the build has to go on after the first unreadable file, name
  // both, and only then give up with the total.
  EXPECT_EQ(r.err,
            "gowb-cli: table build: go_0/001.dat: is a folder, not a file\n"
            "gowb-cli: table build: go_1u/002.dat: is a link to nothing\n"
            "gowb-cli: table build: 2 files could not be read; the saved table is unchanged\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(savedRows(f), before);
}

TEST(CliTables, ASecondWriterWaitsWithAMessageAndTheLastOneIsLeft) {
  TempFolder f;
  std::filesystem::create_directories(f.path() / "TR/data");
  FolderLock other;  // another gowb-cli replacing the table
  // Taken before the thread starts, so that the command is certain to find the folder locked.
  ASSERT_TRUE(other.lock((f.path() / "TR/data").string()).ok());
  int status = -1;
  // The command blocks until the lock is released, so it runs in a thread while this one watches
  // its messages. The thread writes status, which may be read only after join().
  std::thread run([&] {
    const std::string command = "cd '" + f.path().string() + "' && timeout 20 " + std::string(GOWB_CLI) +
                                " table random --tree A --rows 20 > out.txt 2> err.txt";
    const int raw = test::systemWithLimit(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  });
  std::string err;  // read until its line is whole: standard error may come in more than one write
  // Waits at most 2000 * 5 ms of sleep, about 10 s, which is below the command's own limit of 20
  // s, so a missing message still leaves time to release the lock.
  for (int k = 0; k < 2000 && (err.empty() || err.back() != '\n'); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto bytes = f.read("err.txt");
    err.assign(bytes.begin(), bytes.end());
  }
  // EXPECT and not ASSERT while the thread runs: an early return would destroy a joinable
  // std::thread, which ends the whole test program.
  EXPECT_EQ(err, "gowb-cli: table random: another process is replacing the files in TR/data; waiting for it\n");
  EXPECT_FALSE(f.exists("TR/data/DT.dat"));
  // Must come before join(): with the lock still held, the command would wait until timeout ends
  // it, and the status would not be 0.
  other.unlock();
  run.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.read("TR/data/DT.dat").size(), 20u * RAZMA);
}

TEST(CliTables, AKilledSaveLeavesAWholeTableOrARefusedOneNeverAMix) {
  // Two tables of different sizes saved in turn, each run killed after a growing delay: what is
  // left either loads as one of the two whole tables, or is refused; never the rows of one under
  // the count of the other.
  const std::string cli = GOWB_CLI;
  const std::string sizes[2] = {"--rows 20000 --seed 1", "--rows 12000 --seed 2"};
  TempFolder ref[2], f;
  std::string refSizes[2], refRows[2];
  // Reference tables from runs left to finish, each in its own folder; both files are kept, since
  // a whole table means rows and sizes from the same run.
  for (int k = 0; k < 2; ++k) {
    const std::string command = "cd '" + ref[k].path().string() + "' && " + cli + " table random --tree B " + sizes[k] + " > /dev/null";
    ASSERT_EQ(test::systemWithLimit(command.c_str()), 0);
    refSizes[k] = test::readWholeFile(ref[k].path() / "TR/data/nraRAZz.dat");
    refRows[k] = test::readWholeFile(ref[k].path() / "TR/data/DT.dat");
  }
  int whole = 0, refused = 0;
  // All runs share one folder, so each save starts over whatever the killed one before it left.
  for (int run = 0; run < 16; ++run) {
    // Delays from 20 ms to about 2 s, so that some kills land within a save however busy the machine.
    const std::string delay = std::to_string(0.02 * std::pow(1.36, run));
    // KILL cannot be caught, so the command gets no chance to tidy up after itself.
    const std::string command = "cd '" + f.path().string() + "' && timeout -s KILL " + delay + " " + cli +
                                " table random --tree B " + sizes[run % 2] + " > /dev/null 2>&1";
    // The result is not checked, because a run may be killed or may finish before its delay; both
    // are valid here.
    [[maybe_unused]] const int raw = test::systemWithLimit(command.c_str());
    auto s = std::make_unique<TablesState>();
    s->folder = f.path();
    const TablesView v = loadTable(*s);
    if (!v.ok) {
      // A refusal counts only for these two reasons; "is missing" covers early kills that come
      // before any table has been saved.
      EXPECT_TRUE(v.status->find("does not match") != std::string::npos || v.status->find("is missing") != std::string::npos)
          << *v.status;
      refused += 1;
      continue;
    }
    const std::string sizesNow = test::readWholeFile(f.path() / "TR/data/nraRAZz.dat");
    const std::string rowsNow = test::readWholeFile(f.path() / "TR/data/DT.dat");
    // Either table is accepted whatever this run was saving, since a run killed early leaves the
    // previous one in place. Both files must match the same reference.
    EXPECT_TRUE((sizesNow == refSizes[0] && rowsNow == refRows[0]) || (sizesNow == refSizes[1] && rowsNow == refRows[1]))
        << "run " << run << ": a mixed table was taken: " << s->nra << " rows";
    whole += 1;
  }
  // The next whole run removes what the killed ones left and publishes its own table.
  ASSERT_EQ(test::runCliIn(f.path(), {"table", "random", "--tree", "B", "--rows", "12000", "--seed", "2"}).status, 0);
  for (const auto& e : std::filesystem::directory_iterator(f.path() / "TR/data"))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  EXPECT_EQ(test::readWholeFile(f.path() / "TR/data/DT.dat"), refRows[1]);
  // How the 16 runs divide depends on the speed of the machine, so the figures are printed and not
  // tested.
  std::cout << "whole " << whole << ", refused " << refused << " of 16 killed saves\n";
}

}  // namespace
}  // namespace gowb::cli
