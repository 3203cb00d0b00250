// gowb-cli moves learn / show / suggest and suggest-test --method moves on a conversion of games
// played by a known rule: the same file for any number of workers, the features listed by
// strength, the three best moves, the held-out figures; a damaged or missing model refused by name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "moves/rule_games.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"

namespace gowb::cli {
namespace {

// Ten games of 60 moves, converted into conv. Games 0 to 5 come from a.sgf and 6 to 9 from b.sgf,
// so a range such as 0 to 7 crosses from one source file into the other. The constructor checks
// with EXPECT because the ASSERT macros return from the function, which a constructor does not
// allow.
struct RuleConversion {
  test::TempFolder f;
  RuleConversion() {
    std::string a, b;
    const std::vector<moves::MoveGame> games = moves::test::ruleGames(10, 60, 21);
    for (std::size_t g = 0; g < games.size(); ++g) (g < 6 ? a : b) += moves::test::sgfOf(games[g]);
    f.write("real/a.sgf", a);
    f.write("real/b.sgf", b);
    const auto r = run({"sample", "sgf", "conv", "real"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  test::CliResult run(Args args) const { return test::runCliIn(f.path(), args); }
  // The model as one string, so that it can be searched for text and compared byte for byte. It
  // lies under the folder in which run executes its commands.
  std::string model() const {
    const std::vector<std::uint8_t> bytes = f.read("RESUL/moves.dat");
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST(CliMoves, LearnsTheSameFileWithAnyWorkersAndShowsSuggestsAndTests) {
  RuleConversion t;
  const auto one = t.run({"moves", "learn", "conv", "0", "7", "-j", "1", "--iterations", "8", "--min-diamond", "3"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("iteration 0 loglikelihood "), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("iteration 8 loglikelihood "), std::string::npos) << one.out;
  // END is exclusive for learn: games 0 to 6 are 7 games of 60 positions, 420 in all.
  EXPECT_NE(one.out.find("games 7 cut 0 positions 420 "), std::string::npos) << one.out;
  const std::string file = t.model();
  const auto three = t.run({"moves", "learn", "conv", "0", "7", "-j", "3", "--iterations", "8", "--min-diamond", "3"});
  ASSERT_EQ(three.status, 0) << three.err;
  // Three workers must give the very bytes one worker gave, so the result may not depend on how
  // the games are shared out or on the order in which workers finish.
  EXPECT_EQ(t.model(), file);
  EXPECT_NE(file.find("\nsource conv\ngames 0 end 7 moves 0 to 100000\n"), std::string::npos) << file.substr(0, 200);

  const auto show = t.run({"moves", "show", "--top", "4"});
  ASSERT_EQ(show.status, 0) << show.err;
  const std::vector<std::string> lines = test::outputLines(show.out);
  // One line before the column names, the names, then the 4 rows asked for by --top.
  ASSERT_EQ(lines.size(), 6u) << show.out;
  EXPECT_EQ(lines[1], "rank\tstrength\tplayed\toffered\tplayed/offered\tname");
  EXPECT_EQ(lines[2].rfind("1\t", 0), 0u);

  // Game 8 lies outside the learned range 0 to 6, so the model has not seen it.
  const auto best = t.run({"moves", "suggest", "8", "--moves", "30", "--sgf", "conv"});
  ASSERT_EQ(best.status, 0) << best.err;
  // This name and the variable test below hide the namespaces of the same name only in plain use;
  // before :: the compiler looks past variables, so test::outputLines still works.
  const std::vector<std::string> moves = test::outputLines(best.out);
  ASSERT_EQ(moves.size(), 4u) << best.out;
  EXPECT_EQ(moves[0].rfind("move 1 ", 0), 0u);
  EXPECT_EQ(moves[3].rfind("suggest ", 0), 0u);

  const auto test = t.run({"suggest-test", "7", "9", "--moves", "10", "50", "--sgf", "conv", "--method", "moves", "--tsv",
                           "f.tsv", "-j", "2"});
  ASSERT_EQ(test.status, 0) << test.err;
  // Here both ends are inclusive, unlike learn: 3 games (7, 8, 9) times 41 move counts (10 to 50)
  // make 123 positions. The table has one row per move count plus its header, hence 42 lines, and
  // its first row holds 3 positions at 10.
  EXPECT_EQ(test.out.rfind("positions 123 top1 ", 0), 0u) << test.out;
  const std::vector<std::uint8_t> tsv = t.f.read("f.tsv");
  const std::vector<std::string> rows = test::outputLines(std::string(tsv.begin(), tsv.end()));
  ASSERT_EQ(rows.size(), 42u);
  EXPECT_EQ(rows[0], "moves\tpositions\ttop1\ttop3\ttop10\tmeanrank\tlogevidence\trandom1\trandom3\trandom10\t"
                     "randomlogevidence\tnotcandidate");
  EXPECT_EQ(rows[1].rfind("10\t3\t", 0), 0u);
}

TEST(CliMoves, MissingOrDamagedModelAndBadArgumentsAreRefused) {
  RuleConversion t;
  const Args users[] = {{"moves", "show"},
                        {"moves", "suggest", "0", "--sgf", "conv"},
                        {"suggest-test", "0", "1", "--sgf", "conv", "--method", "moves"}};
  // This first round must come before any learning, while the model file does not exist yet.
  for (const Args& a : users) {
    const auto r = t.run(a);
    EXPECT_EQ(r.status, EXIT_FAILURE_IO) << a[1];
    EXPECT_NE(r.err.find("RESUL/moves.dat"), std::string::npos) << r.err;
  }
  ASSERT_EQ(t.run({"moves", "learn", "conv", "0", "3", "--iterations", "2"}).status, 0);
  std::string bytes = t.model();
  // Flipping one bit in the middle keeps the length the same, so the damage can be found only from
  // the content.
  bytes[bytes.size() / 2] ^= 0x04;
  t.f.write("RESUL/moves.dat", bytes);
  for (const Args& a : users) {
    const auto r = t.run(a);
    EXPECT_EQ(r.status, EXIT_FAILURE_IO) << a[1];
    EXPECT_NE(r.err.find("RESUL/moves.dat: damaged"), std::string::npos) << r.err;
  }
  struct Bad {
    Args args;
    const char* says;
  } bad[] = {
      {{"moves"}, "use 'moves learn|show|suggest|fit"},
      {{"moves", "learn", "conv", "3", "3"}, "FIRST below END"},
      {{"moves", "learn", "conv", "0", "3", "-j", "0"}, "-j wants a whole number 1 .. 256"},
      {{"moves", "learn", "nowhere", "0", "3"}, "nowhere"},
      {{"moves", "show", "--top", "x"}, "--top wants"},
      {{"suggest-test", "0", "1", "--method", "tree"}, "--method wants 'suggestion' or 'moves'"},
      {{"moves", "learn", "conv", "0", "3", "--moves", "500", "600"}, "no position after 500 .. 600 moves"},
  };
  // The list mixes command line errors with failures met while working, so any status but 0 will
  // do and the message tells them apart.
  for (const Bad& b : bad) {
    const auto r = t.run(b.args);
    EXPECT_NE(r.status, 0) << b.says;
    EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
  }
  // The bytes compared are the damaged ones written above. The last case has valid arguments but
  // finds nothing, since the games end after 60 moves, long before 500.
  EXPECT_EQ(t.model(), bytes);  // a learning that found nothing kept the file there
}

}  // namespace
}  // namespace gowb::cli
