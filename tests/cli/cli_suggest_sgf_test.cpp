// suggest and suggest-test on real games: the games of a standard-SGF conversion (--sgf OUT) give
// the figures the same games give written in the own long form into kelvardo/; a kelvardo/ file in
// another form, and an index row whose source is gone or changed, are refused by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/master_collection.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"

namespace gowb::cli {
namespace {

using Collection = test::MasterCollection;

// A game of standard SGF: short property names, the result in RE, a pass written "[]".
std::string standardGame(const std::vector<std::string>& moves, const std::string& result, int size = 19) {
  std::string text = "(;GM[1]FF[4]SZ[" + std::to_string(size) + "]RE[" + result + "]\n";
  for (const std::string& m : moves) text += ";" + (m.substr(2, 2) == "tt" ? m.substr(0, 2) + "]" : m);
  return text + ")\n";
}

// The master collection's three games, and a fourth with passes (the own form writes a pass as
// Black[tt]), as kelvardo/ files and as a conversion OUT "conv" of two standard-SGF files, whose
// game numbers are not their places in the files: a 9 x 9 game the conversion skips stands
// between games 0 and 1.
struct TwoForms {
  Collection c;
  TwoForms() {
    std::vector<std::string> passes = c.games[0];
    passes.resize(30);
    passes[11] = "W[tt]";
    passes[20] = "B[tt]";
    c.f.write("kelvardo/kelvardo003.sgf", test::masterGame(passes, "W+R"));
    c.f.write("real/a.sgf", standardGame(c.games[0], "B+R") + standardGame({"B[cc]", "W[gg]"}, "B+R", 9) +
                                standardGame(c.games[1], "W+R"));
    c.f.write("real/b.sgf", standardGame(c.games[2], "B+R") + standardGame(passes, "W+R"));
    const auto r = test::runCliIn(c.f.path(), {"sample", "sgf", "conv", "real"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  test::CliResult run(Args args) const { return test::runCliIn(c.f.path(), args); }
};

TEST(CliSuggestSgf, ConversionGivesTheFiguresOfTheSameGamesInTheOwnForm) {
  TwoForms t;
  const Args runs[] = {
      {"suggest-test", "0", "3", "--moves", "0", "45", "-j", "2", "--tsv", "figures.tsv"},
      {"suggest-test", "1", "3", "--moves", "9", "22", "--tsv", "figures.tsv"},
      {"suggest", "1", "--moves", "12"},
      {"suggest", "3", "--moves", "21"},  // after two passes
  };
  for (const Args& own : runs) {
    SCOPED_TRACE(own[0] + " " + own[1] + " " + own[2]);
    const auto a = t.run(own);
    ASSERT_EQ(a.status, 0) << a.err;
    const std::vector<std::uint8_t> ownTsv = t.c.f.read("figures.tsv");
    Args converted = own;
    converted.insert(converted.end(), {"--sgf", "conv"});
    const auto b = t.run(converted);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(t.c.f.read("figures.tsv"), ownTsv);
  }
}

TEST(CliSuggestSgf, FilesOfKelvardoInAnotherFormAreRefusedByName) {
  Collection c;
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const Case refused[] = {
      {"standard SGF", standardGame(c.games[0], "B+R"), "holds standard SGF"},
      {"an empty file", "", "holds no game in the long form"},
      {"long names without blanks", "(;Black[pd];White[dd];Black[pp])", "holds no game in the long form"},
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(k.what);
    c.f.write("kelvardo/kelvardo001.sgf", k.text);
    for (const Args& args : {Args{"read", "--long", "kelvardo/kelvardo001.sgf"}, Args{"suggest", "1"},
                             Args{"suggest-test", "0", "1", "--moves", "5", "5"}}) {
      const auto r = test::runCliIn(c.f.path(), args);
      EXPECT_EQ(r.status, EXIT_FAILURE_IO) << args[0];
      EXPECT_NE(r.err.find("kelvardo/kelvardo001.sgf"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
    }
  }
  // What the long form's reader has always taken stays: a result without moves, moves in one word.
  for (const char* kept : {"Comment[B+R resigned at once ]", "Black[pd]White[dd]"}) {
    c.f.write("kelvardo/kelvardo001.sgf", kept);
    for (const Args& args : {Args{"read", "--long", "kelvardo/kelvardo001.sgf"}, Args{"suggest", "1", "--moves", "0"}}) {
      const auto r = test::runCliIn(c.f.path(), args);
      EXPECT_EQ(r.status, 0) << kept << " " << args[0] << ": " << r.err;
    }
  }
}

TEST(CliSuggestSgf, SourcesGoneOrChangedAreRefusedByName) {
  struct Case {
    const char* what;
    std::string file, text;  // written over the source after the conversion (no text: removed)
    const char* ntek;
    const char* says;
    int positions;  // of suggest-test 0 .. ntek after 10 moves: one a game that can be read
  };
  TwoForms t;
  const std::vector<std::string>& game2 = t.c.games[2];
  const std::vector<std::string> otherMove(game2.begin(), game2.end() - 1);
  std::vector<std::string> swapped = game2;  // the same moves, winner and players, two moves swapped
  std::swap(swapped[0], swapped[2]);
  const Case cases[] = {
      {"source removed", "real/b.sgf", "", "2", "real/b.sgf game 0: the file is missing (", 2},
      {"two moves swapped", "real/b.sgf", standardGame(swapped, "B+R"), "2", "real/b.sgf game 0: not the game", 2},
      {"game no longer there", "real/a.sgf", standardGame(t.c.games[0], "B+R"), "1",
       "real/a.sgf game 2: not in the file", 1},
      {"moves changed", "real/b.sgf", standardGame(otherMove, "B+R"), "2", "real/b.sgf game 0: not the game", 2},
      {"winner changed", "real/b.sgf", standardGame(game2, "W+R"), "2", "real/b.sgf game 0: not the game", 2},
      {"no such game", "", "", "4", "conv game 4: not in conv/index.tsv", 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<std::uint8_t> kept = k.file.empty() ? std::vector<std::uint8_t>{} : t.c.f.read(k.file);
    if (!k.file.empty() && k.text.empty()) std::filesystem::remove(t.c.f.path() / k.file);
    else if (!k.file.empty()) t.c.f.write(k.file, k.text);
    const auto single = t.run({"suggest", k.ntek, "--sgf", "conv"});
    EXPECT_EQ(single.status, EXIT_FAILURE_IO);
    EXPECT_NE(single.err.find(k.says), std::string::npos) << single.err;
    EXPECT_EQ(single.out, "");
    // suggest-test counts the other games and names the one it could not read.
    const auto range = t.run({"suggest-test", "0", k.ntek, "--moves", "10", "10", "--sgf", "conv"});
    EXPECT_EQ(range.status, EXIT_FAILURE_IO);
    EXPECT_NE(range.err.find(k.says), std::string::npos) << range.err;
    EXPECT_EQ(range.out.rfind("positions " + std::to_string(k.positions) + " ", 0), 0u) << range.out;
    if (!k.file.empty()) t.c.f.write(k.file, std::string(kept.begin(), kept.end()));
  }
}

// The conversion named its sources relative to the folder it ran in; they are found from any other
// working folder, the conversion's own included.
TEST(CliSuggestSgf, TheGamesAreFoundFromAnyWorkingFolder) {
  TwoForms t;
  const Args args = {"suggest-test", "0", "3", "--moves", "5", "25"};
  auto with = [&](const std::string& sgf) {
    Args a = args;
    a.insert(a.end(), {"--sgf", sgf});
    return a;
  };
  const auto here = t.run(with("conv"));
  ASSERT_EQ(here.status, 0) << here.err;
  const std::string figures = here.out.substr(0, here.out.find(" seconds"));
  for (const char* folder : {"conv", "real"})  // the model is read from the working folder
    std::filesystem::copy(t.c.f.path() / "RESUL", t.c.f.path() / folder / "RESUL",
                          std::filesystem::copy_options::recursive);
  const auto inside = test::runCliIn(t.c.f.path() / "conv", with("."));
  EXPECT_EQ(inside.status, 0) << inside.err;
  EXPECT_EQ(inside.out.substr(0, inside.out.find(" seconds")), figures);
  const auto elsewhere = test::runCliIn(t.c.f.path() / "real", with((t.c.f.path() / "conv").string()));
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_EQ(elsewhere.out.substr(0, elsewhere.out.find(" seconds")), figures);
}

}  // namespace
}  // namespace gowb::cli
