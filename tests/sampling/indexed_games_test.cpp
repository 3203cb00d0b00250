// The games of a conversion read back through its index: setup stones and passes as the move list
// and the board take them, names with the index's escapes, and the rows and games refused by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sampling/archive_fixture.h"
#include "sampling/indexed_games.h"
#include "sampling/sampling_fixture.h"
#include "sampling/sgf_sampling.h"

namespace gowb {
namespace {

using test::TempFolder;

// A conversion's folder "conv" with index.tsv `index`, and the sources beside it.
struct Conversion {
  TempFolder f;
  explicit Conversion(const std::string& index) { f.write("conv/index.tsv", index); }
  std::string out() const { return (f.path() / "conv").string(); }
};

const std::string HANDICAP = "(;GM[1]SZ[19]HA[2]AB[dd][pp]PB[Kō]PW[Ann]RE[W+3.5];W[dp];B[];W[pd];B[qq])";

// The hash field of the first game of `sgf`, as the conversion writes it.
std::string hashOf(const std::string& sgf) {
  const SgfCollection c = readSgfCollection(sgf);
  return c.games.empty() ? "" : gameHashText(convertedGameHash(c.games.front()));
}
// The facts fields of a line (handicap .. rules), which the readers of games do not check.
const std::string FACTS = "\t0\t\t\t\t\t\t";
const std::string HANDICAP_ROW_END = "\tKō\tAnn\t" + hashOf(HANDICAP) + FACTS + "\n";

TEST(IndexedGames, SetupStonesGoOnTheBoardAndPassesBecomeTtRecords) {
  // Two games in the file; the second is game 0 of the conversion; the name holds a tab.
  Conversion c("0\tsrc/two\\tgames.sgf\t1\t4\tW" + HANDICAP_ROW_END);
  c.f.write("src/two\tgames.sgf", "(;GM[1]SZ[9]RE[B+R];B[cc])\n" + HANDICAP);
  ConversionIndex index;
  std::string error;
  ASSERT_TRUE(readConversionIndex(c.out(), 0, 0, index, error)) << error;
  auto wb = std::make_unique<BoardWorkbench>();
  wb->board.cells[3][15] = BLACK;  // left from an earlier game
  const CollectionRead r = readIndexedGame(index, 0, c.f.path(), *wb);
  ASSERT_TRUE(r.opened) << r.readError;
  EXPECT_EQ(r.lines, (std::vector<std::string>{"W[dp]", "B[tt]", "W[pd]", "B[qq]"}));
  EXPECT_EQ(wb->moves.moveText, "W[dp]\r\nB[tt]\r\nW[pd]\r\nB[qq]\r\n");
  EXPECT_EQ(wb->moves.moveCount, 4);
  EXPECT_EQ(wb->gameWinner, 1);
  EXPECT_EQ(wb->movePosition, -1);
  int stones = 0;
  for (const auto& column : wb->board.cells)
    for (const std::uint8_t cell : column) stones += cell != EMPTY;
  EXPECT_EQ(stones, 2);
  EXPECT_EQ(wb->board.cells[3][3], BLACK);
  EXPECT_EQ(wb->board.cells[15][15], BLACK);
}

TEST(IndexedGames, AGameIsReadFromEveryFormOfSourceAsFromAPlainFile) {
  const std::string other = "(;GM[1]SZ[19]RE[B+R];B[cc])\n";
  struct Form {
    const char* source;  // the index's name of the source
    const char* file;    // the file written under the folder
    std::string bytes;
  };
  const Form forms[] = {
      {"src/g.sgf", "src/g.sgf", other + HANDICAP},
      {"src/g.sgf.xz", "src/g.sgf.xz", test::archiveBytes("raw", "xz", {{"g.sgf", other + HANDICAP}})},
      {"src/y.tar.gz//2001/b.sgf", "src/y.tar.gz",
       test::archiveBytes("ustar", "gzip", {{"2001/a.sgf", HANDICAP}, {"2001/b.sgf", other + HANDICAP}})},
      {"src/y.zip//b.sgf", "src/y.zip", test::archiveBytes("zip", "", {{"b.sgf", other + HANDICAP}})},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.source);
    Conversion c(std::string("0\t") + form.source + "\t1\t4\tW" + HANDICAP_ROW_END);
    c.f.write(form.file, form.bytes);
    ConversionIndex index;
    std::string error;
    ASSERT_TRUE(readConversionIndex(c.out(), 0, 0, index, error)) << error;
    auto wb = std::make_unique<BoardWorkbench>();
    const CollectionRead r = readIndexedGame(index, 0, c.f.path(), *wb);
    ASSERT_TRUE(r.opened) << r.readError;
    EXPECT_EQ(r.lines, (std::vector<std::string>{"W[dp]", "B[tt]", "W[pd]", "B[qq]"}));
    EXPECT_EQ(wb->gameWinner, 1);
  }
}

// A range of games opened together, each source read once for all its games, gives every game as
// it is given alone: games of one file out of their order, a member of an archive, and the
// refusals (standard input, a game past the file's end, a changed game); places past the index
// are left empty.
TEST(IndexedGames, ARangeOpensEachGameAsItIsOpenedAlone) {
  // Game n of five.sgf: n + 1 moves on the first line, Black wins, players bn and wn.
  auto game = [](int n) {
    std::string g = "(;GM[1]SZ[19]PB[b" + std::to_string(n) + "]PW[w" + std::to_string(n) + "]RE[B+R]";
    for (int m = 0; m <= n; ++m) g += std::string(m % 2 ? ";W[" : ";B[") + char('a' + m) + char('a' + n) + "]";
    return g + ")\n";
  };
  auto row = [&](int k, const std::string& source, int place, int moves, char winner, int n) {
    return std::to_string(k) + "\t" + source + "\t" + std::to_string(place) + "\t" + std::to_string(moves) + "\t" +
           winner + "\tb" + std::to_string(n) + "\tw" + std::to_string(n) + "\t" + hashOf(game(n)) + FACTS + "\n";
  };
  Conversion c(row(0, "src/five.sgf", 3, 4, 'B', 3) + row(1, "src/five.sgf", 0, 1, 'B', 0) +
               row(2, "src/y.tar.gz//b.sgf", 1, 3, 'B', 2) + row(3, "src/five.sgf", 4, 5, 'B', 4) +
               row(4, "-", 0, 1, 'B', 0) + row(5, "src/five.sgf", 7, 1, 'B', 0) +
               row(6, "src/five.sgf", 2, 3, 'W', 2));
  c.f.write("src/five.sgf", game(0) + game(1) + game(2) + game(3) + game(4));
  c.f.write("src/y.tar.gz", test::archiveBytes("ustar", "gzip", {{"a.sgf", game(0)}, {"b.sgf", game(1) + game(2)}}));
  ConversionIndex index;
  std::string error;
  ASSERT_TRUE(readConversionIndex(c.out(), 0, 8, index, error)) << error;
  ASSERT_EQ(index.rows.size(), 7u);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const std::vector<IndexedGame> range = openIndexedRange(index, 0, 9, c.f.path(), threads);
    ASSERT_EQ(range.size(), 9u);
    for (std::size_t k = 0; k < index.rows.size(); ++k) {
      SCOPED_TRACE(k);
      const IndexedGame alone = openIndexedGame(index.rows[k], c.f.path());
      EXPECT_EQ(range[k].lines, alone.lines);
      EXPECT_EQ(range[k].winner, alone.winner);
      EXPECT_EQ(range[k].problem, alone.problem);
      EXPECT_EQ(range[k].problem.empty(), k < 4) << range[k].problem;  // rows 4, 5, 6 are refusals
    }
    EXPECT_EQ(range[0].lines.size(), 4u);
    EXPECT_EQ(range[2].lines, (std::vector<std::string>{"B[ac]", "W[bc]", "B[cc]"}));
    EXPECT_TRUE(range[7].lines.empty() && range[7].problem.empty() && range[8].lines.empty());
  }
}

TEST(IndexedGames, GamesThatCannotBeGivenAreRefusedByName) {
  struct Case {
    const char* what;
    std::string line;    // the index row of game 0
    std::string source;  // the text of src/g.sgf
    const char* says;
  };
  const std::string row = "0\tsrc/g.sgf\t0\t4\tW" + HANDICAP_ROW_END;
  std::string moved = HANDICAP;
  moved.replace(moved.find("B[qq]"), 5, "B[qp]");
  const std::string lateSetup = "(;RE[B+R];B[aa];W[bb];AB[cc])";
  const Case cases[] = {
      {"standard input of the conversion", "0\t-\t0\t4\tW" + HANDICAP_ROW_END, HANDICAP,
       "- game 0: standard input of the conversion"},
      {"a member the archive does not hold", "0\tsrc/g.tar.gz//gone.sgf\t0\t4\tW" + HANDICAP_ROW_END, HANDICAP,
       "src/g.tar.gz//gone.sgf game 0: not in the file any more"},
      {"setup after the first move", "0\tsrc/g.sgf\t0\t2\tB\t\t\t" + hashOf(lateSetup) + FACTS + "\n", lateSetup,
       "src/g.sgf game 0: setup stones (AB, AW, AE) after move 2"},
      {"a move changed", row, moved, "src/g.sgf game 0: not the game the index names"},
      {"a setup stone moved", row, "(;GM[1]SZ[19]HA[2]AB[dc][pp]PB[Kō]PW[Ann]RE[W+3.5];W[dp];B[];W[pd];B[qq])",
       "src/g.sgf game 0: not the game the index names"},
      {"the file removed", "0\tsrc/gone.sgf\t0\t4\tW" + HANDICAP_ROW_END, HANDICAP,
       "src/gone.sgf game 0: the file is missing ("},
      {"the archive removed", "0\tsrc/gone.tar.gz//g.sgf\t0\t4\tW" + HANDICAP_ROW_END, HANDICAP,
       "src/gone.tar.gz//g.sgf game 0: the file is missing ("},
      {"players changed", row, "(;HA[2]AB[dd][pp]PB[Ko]PW[Ann]RE[W+3.5];W[dp];B[];W[pd];B[qq])",
       "src/g.sgf game 0: not the game the index names"},
      {"not 19 x 19 any more", row, "(;SZ[13]AB[dd][jj]PB[Kō]PW[Ann]RE[W+3.5];W[dp];B[];W[jd];B[jj])",
       "src/g.sgf game 0: not the game the index names"},
      {"a file no SGF reader takes", row, "no game here", "src/g.sgf game 0: not in the file any more"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Conversion c(k.line);
    c.f.write("src/g.sgf", k.source);
    c.f.write("src/g.tar.gz", test::archiveBytes("ustar", "gzip", {{"g.sgf", k.source}}));
    ConversionIndex index;
    std::string error;
    ASSERT_TRUE(readConversionIndex(c.out(), 0, 0, index, error)) << error;
    auto wb = std::make_unique<BoardWorkbench>();
    const CollectionRead r = readIndexedGame(index, 0, c.f.path(), *wb);
    EXPECT_FALSE(r.opened);
    EXPECT_NE(r.readError.find(k.says), std::string::npos) << r.readError;
    EXPECT_EQ(wb->moves.moveCount, 0);
  }
}

TEST(IndexedGames, IndexesThatAreNoConversionsAreRefused) {
  struct Case {
    const char* what;
    std::string index;
    const char* says;
  };
  const std::string H = "0123456789abcdef";
  const Case cases[] = {
      {"numbers out of order", "0\ta.sgf\t0\t4\tW\t\t\t" + H + FACTS + "\n2\ta.sgf\t1\t4\tW\t\t\t" + H + FACTS + "\n",
       "line 2 is not the line of game 1"},
      {"a field missing", "0\ta.sgf\t0\t4\tW\t\n", "line 1 is not the line of game 0"},
      {"no winner", "0\ta.sgf\t0\t4\t?\t\t\t" + H + FACTS + "\n", "line 1 is not the line of game 0"},
      {"a hash that is none", "0\ta.sgf\t0\t4\tW\t\t\t0123456789ABCDEF" + FACTS + "\n", "line 1 is not the line of game 0"},
      {"written before games were hashed", "0\ta.sgf\t0\t4\tW\t\t\n",
       "line 1 holds no hash of game 0 (the index was written before games were hashed), so a game changed since "
       "cannot be told; convert the collection again"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Conversion c(k.index);
    ConversionIndex index;
    std::string error;
    EXPECT_FALSE(readConversionIndex(c.out(), 0, 5, index, error));
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
  }
  // Rows outside the range asked for are not looked at; the index's length is counted.
  Conversion c("0\ta.sgf\t0\t4\tW\t\t\t" + H + FACTS + "\n1\tb.sgf\t0\t9\tB\t\t\t" + H + FACTS + "\nbroken\n");
  ConversionIndex index;
  std::string error;
  ASSERT_TRUE(readConversionIndex(c.out(), 1, 1, index, error)) << error;
  ASSERT_EQ(index.rows.size(), 1u);
  EXPECT_EQ(index.rows[0].source, "b.sgf");
  EXPECT_EQ(index.games, 3);
  TempFolder empty;
  EXPECT_FALSE(readConversionIndex(empty.path().string(), 0, 0, index, error));
  EXPECT_NE(error.find("index.tsv: cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace gowb
