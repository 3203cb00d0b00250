// The standard SGF reader: main lines of game trees, setup stones, passes, results, the faults it
// reports with their offsets, and a bounded property test over mutated files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/sgf_tree.h"

namespace gowb {
namespace {

// A main line as text: setup "AB aa", "AE cc-dd" for rectangles, moves "B dd", passes "W pass".
std::string describe(const SgfGame& g) {
  std::string out;
  auto pt = [](int x, int y) { return std::string{char('a' + x), char('a' + y)}; };
  for (const SgfEvent& e : g.events) {
    if (!out.empty()) out += " ";
    static const char* const KIND[] = {"AB", "AW", "AE", "B", "W"};
    out += std::string(KIND[e.kind]) + " ";
    if (e.isMove() && e.isPass()) out += "pass";
    else if (e.x == e.x2 && e.y == e.y2) out += pt(e.x, e.y);
    else out += pt(e.x, e.y) + "-" + pt(e.x2, e.y2);
  }
  return out;
}

struct Case {
  const char* name;
  const char* sgf;
  const char* events;   // main line of the first game
  char winner;
  const char* result;
};

TEST(SgfTree, MainLineOfOneGame) {
  const Case cases[] = {
      {"moves and result", "(;FF[4]GM[1]SZ[19]RE[B+R];B[pd];W[dp])", "B pd W dp", 'B', "B+R"},
      {"white spaces everywhere", " \n( ;FF[4] RE [W+0.5]\n; B [pd]\r\n;W[dp] )\n", "B pd W dp", 'W', "W+0.5"},
      {"first child at every node",
       "(;RE[B+3];B[aa](;W[bb];B[cc](;W[dd])(;W[ee]))(;W[ff];B[gg]))", "B aa W bb B cc W dd", 'B', "B+3"},
      {"variation of the root", "(;RE[W+R](;B[aa];W[bb])(;B[cc]))", "B aa W bb", 'W', "W+R"},
      {"passes as empty value and tt", "(;SZ[19]RE[B+R];B[aa];W[];B[tt];W[bb])", "B aa W pass B pass W bb", 'B', "B+R"},
      {"setup before the move of its node", "(;AB[dd][pp]AW[dp];W[pd]AE[dd];B[dd])",
       "AB dd AB pp AW dp AE dd W pd B dd", 0, ""},
      {"compressed point list", "(;AB[aa:cb]AE[ca:ab];B[ss])", "AB aa-cb AE aa-cb B ss", 0, ""},
      {"unknown properties skipped", "(;XY[what]C[a comment \\] with bracket]RE[B+R];B[aa]TR[bb][cc])", "B aa", 'B',
       "B+R"},
      {"older identifiers with lower case letters", "(;SiZe[19]AddBlack[aa]REsult[W+R];Black[bb];White[cc])",
       "AB aa B bb W cc", 'W', "W+R"},
      {"soft line break and escapes in RE", "(;RE[W\\\n+\\R])", "", 'W', "W+R"},
      {"draw has no winner", "(;RE[0];B[aa])", "B aa", 0, "0"},
      {"void has no winner", "(;RE[Void])", "", 0, "Void"},
      {"a word after B is no winner", "(;RE[Black wins])", "", 0, "Black wins"},
      {"result in a later node", "(;B[aa];W[bb]RE[W+T])", "B aa W bb", 'W', "W+T"},
  };
  for (const Case& c : cases) {
    const SgfCollection col = readSgfCollection(c.sgf);
    ASSERT_TRUE(col.ok) << c.name << ": " << col.error.text();
    ASSERT_EQ(col.games.size(), 1u) << c.name;
    const SgfGame& g = col.games[0];
    EXPECT_EQ(describe(g), c.events) << c.name;
    EXPECT_EQ(g.winner, c.winner) << c.name;
    EXPECT_EQ(g.result, c.result) << c.name;
    EXPECT_TRUE(g.problem.empty()) << c.name << ": " << g.problem;
  }
}

TEST(SgfTree, GameInformation) {
  const SgfCollection col =
      readSgfCollection("junk (see below) (;GM[1]SZ[9]HA[2]KM[0.5]RE[B+R];B[aa];W[]) text\n( ;SZ[13:9]GM[2]) \x1a");
  ASSERT_TRUE(col.ok) << col.error.text();
  ASSERT_EQ(col.games.size(), 2u);
  EXPECT_EQ(col.games[0].offset, 17u);
  EXPECT_EQ(col.games[0].columns, 9);
  EXPECT_EQ(col.games[0].handicap, 2);
  EXPECT_EQ(col.games[0].komi, "0.5");
  EXPECT_EQ(col.games[0].moves, 2);
  EXPECT_EQ(col.games[1].columns, 13);
  EXPECT_EQ(col.games[1].rows, 9);
  EXPECT_EQ(col.games[1].gameType, 2);
  // tt is a point on a board of more than 19 lines.
  const SgfCollection big = readSgfCollection("(;SZ[21];B[tt])");
  ASSERT_TRUE(big.ok);
  EXPECT_EQ(describe(big.games[0]), "B tt");
}

TEST(SgfTree, GamesItCannotPlayKeepTheirReason) {
  const struct {
    const char* sgf;
    const char* problem;
  } cases[] = {
      {"(;SZ[9];B[jj])", "move 0 off the board"},
      {"(;B[aa][bb])", "move 0 has several values"},
      {"(;B[a1])", "move 0: bad point 'a1'"},
      {"(;SZ[x])", "bad board size 'x'"},
      {"(;SZ[53])", "bad board size '53'"},
      {"(;AB[a])", "setup stone: bad point 'a'"},
      {"(;SZ[9]AW[aa:jj])", "setup stone off the board"},
  };
  for (const auto& c : cases) {
    const SgfCollection col = readSgfCollection(c.sgf);
    ASSERT_TRUE(col.ok) << c.sgf;
    ASSERT_EQ(col.games.size(), 1u);
    EXPECT_EQ(col.games[0].problem, c.problem) << c.sgf;
  }
}

TEST(SgfTree, RefusedFilesSayWhereAndWhy) {
  const struct {
    const char* sgf;
    const char* error;
    std::size_t games;  // games handed over before the fault
  } cases[] = {
      {"(;B[aa];W[bb", "offset 9: property value not closed", 0},
      {"(;C[ends with an escape\\]", "offset 3: property value not closed", 0},
      {"(;B[aa];W[bb]", "offset 0: game tree not closed", 0},
      {"(;B[aa])\n(;W[bb](;B[cc])", "offset 9: game tree not closed", 1},
      {"(;B[aa](B[bb]))", "offset 8: game tree without a node", 0},
      {"(B[aa]) (not a game either)", "offset 0: no game tree", 0},
      {"(;B[aa]C)", "offset 7: property without value", 0},
      {"(;B[aa]{)", "offset 7: unexpected character '{'", 0},
      {"", "offset 0: no game tree", 0},
      {"no game here", "offset 0: no game tree", 0},
  };
  for (const auto& c : cases) {
    const SgfCollection col = readSgfCollection(c.sgf);
    EXPECT_FALSE(col.ok) << c.sgf;
    EXPECT_EQ(col.error.text(), c.error) << c.sgf;
    EXPECT_EQ(col.games.size(), c.games) << c.sgf;
  }
}

TEST(SgfTree, ValueText) {
  EXPECT_EQ(sgfValueText("a\\]b"), "a]b");
  EXPECT_EQ(sgfValueText("a\\\\b"), "a\\b");
  EXPECT_EQ(sgfValueText("a\\\r\nb\\\n\rc\\\nd\\\re"), "abcde");
  EXPECT_EQ(sgfValueText("a\nb"), "a\nb");  // a hard line break stays
  EXPECT_EQ(sgfValueText("end\\"), "end");
}

// Files of the kinds a collection holds, as the mutations' starting points.
std::vector<std::string> baseFiles() {
  std::vector<std::string> files = {
      "(;GM[1]FF[4]CA[UTF-8]SZ[19]HA[3]KM[0.5]RE[W+R]PB[b]PW[w]AB[dd][pd][jj]\n;W[pp];B[dp];W[qf]C[a \\] comment\\\n"
      "with a soft break];B[nc](;W[];B[tt];W[cc])(;W[dc]TR[aa:bb]))",
      "(;FF[3]SiZe[19]ReSult[B+3.5];Black[aa];White[bb];AddEmpty[aa:bb]AddWhite[cc];Black[])(;SZ[9];B[ee]RE[W+T])",
      "junk(;FF[4]AB[aa:ss]AE[jj:kk];W[jj](;B[kk];W[ll])(;B[mm](;W[nn])(;W[oo]))(;B[pp]))\n\x1a",
  };
  // A long game from a fixed sequence of points, with a variation every 40 moves.
  std::string g = "(;GM[1]FF[4]SZ[19]RE[B+R]";
  std::mt19937 rng(11);
  for (int k = 0; k < 200; ++k) {
    g += std::string(k % 2 ? ";W[" : ";B[") + char('a' + rng() % 19) + char('a' + rng() % 19) + "]";
    if (k % 40 == 39 && k < 199) g += "(;B[aa])(";
  }
  g += std::string(5, ')');
  files.push_back(g);
  return files;
}

TEST(SgfTree, MutatedFilesNeverBreakTheReader) {
  std::mt19937 rng(2024);
  const std::vector<std::string> bases = baseFiles();
  for (const std::string& b : bases) ASSERT_TRUE(readSgfCollection(b).ok) << b.substr(0, 40);
  static const char ALPHABET[] = "()[];\\:BWAEabcdefgstSZRE+- \n\r\t\x00\xff";
  const std::string alphabet(ALPHABET, sizeof ALPHABET - 1);
  int refused = 0, read = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = bases[rng() % bases.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = rng() % text.size();
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 5) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        case 2: text.erase(at, 1 + rng() % 8); break;
        case 3: text.resize(at); break;
        default: text.insert(at, text.substr(rng() % text.size(), rng() % 30)); break;
      }
    }
    // An exact-size copy, so that a read past the end is caught by the address sanitizer.
    const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view view(exact.get(), text.size());
    const SgfCollection col = readSgfCollection(view);
    if (!col.ok) {
      ++refused;
      EXPECT_LE(col.error.offset, text.size());
      EXPECT_FALSE(col.error.reason.empty());
    } else {
      ++read;
    }
    for (const SgfGame& g : col.games) {
      EXPECT_LT(g.offset, text.size());
      EXPECT_LE(static_cast<std::size_t>(g.moves), text.size());
      for (const SgfEvent& e : g.events) {
        EXPECT_LE(e.x, e.x2);
        EXPECT_LE(e.y, e.y2);
        if (g.problem.empty() && !(e.isMove() && e.isPass())) {
          EXPECT_GE(e.x, 0);
          EXPECT_LT(e.x2, g.columns);
          EXPECT_LT(e.y2, g.rows);
        }
      }
    }
  }
  // Both outcomes are exercised.
  EXPECT_GT(refused, 200);
  EXPECT_GT(read, 200);
}

TEST(SgfTree, DeepNestingAndManyGamesStayLinear) {
  std::string deep;
  for (int k = 0; k < 200000; ++k) deep += "(;B[aa]";
  const SgfCollection d = readSgfCollection(deep);
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(d.error.text(), "offset 0: game tree not closed");
  deep += std::string(200000, ')');
  const SgfCollection closed = readSgfCollection(deep);
  ASSERT_TRUE(closed.ok);
  EXPECT_EQ(closed.games[0].moves, 200000);

  std::string many;
  for (int k = 0; k < 50000; ++k) many += "(;)";
  int games = 0;
  SgfError error;
  EXPECT_TRUE(readSgfGames(many, [&](SgfGame&&) { ++games; }, error));
  EXPECT_EQ(games, 50000);
}

}  // namespace
}  // namespace gowb
