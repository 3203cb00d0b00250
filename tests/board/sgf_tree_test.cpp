// The standard SGF reader: main lines of game trees, setup stones, passes, results, the faults it
// reports with their offsets, and a bounded property test over mutated files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/sgf_tree.h"
#include "support/encoded_text.h"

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
      readSgfCollection("junk (see below) (;GM[1]SZ[9]HA[2]KM[0.5]RE[B+R];B[aa];W[])\n( ;SZ[13:9]GM[2]) \x1a");
  ASSERT_TRUE(col.ok) << col.error.text();
  ASSERT_EQ(col.games.size(), 2u);
  EXPECT_EQ(col.games[0].offset, 17u);
  EXPECT_EQ(col.games[0].columns, 9);
  EXPECT_EQ(col.games[0].handicap, 2);
  EXPECT_EQ(col.games[0].komi, "0.5");
  EXPECT_EQ(col.games[0].moves, 2);
  EXPECT_EQ(col.games[1].columns, 13);
  EXPECT_EQ(col.games[1].rows, 9);
  EXPECT_TRUE(col.games[0].go);
  EXPECT_FALSE(col.games[1].go);
  EXPECT_EQ(col.games[1].gameType, "2");
  for (const SgfGame& g : col.games) EXPECT_EQ(g.damage, "");
  // A number beyond any integer is no Go, and keeps its text.
  const SgfCollection huge = readSgfCollection("(;GM[4294967297])(;GM[ 01 ])");
  ASSERT_TRUE(huge.ok);
  EXPECT_FALSE(huge.games[0].go);
  EXPECT_EQ(huge.games[0].gameType, "4294967297");
  EXPECT_TRUE(huge.games[1].go);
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

// Text outside the game trees that is more than blanks breaks the game before it: that game is
// reported with the offset and the reason, the others are read.
TEST(SgfTree, DamagedTextBreaksTheGameBeforeIt) {
  const struct {
    const char* name;
    const char* sgf;
    std::vector<std::string> damage;  // per game
  } cases[] = {
      {"a stray ')' ends the game early", "(;GM[1]SZ[19]RE[B+R];B[pd];W[dp]);B[pq];W[dd];B[fc];W[cf])",
       {"offset 33: nodes outside any game tree"}},
      {"a second tree without its ';'", "(;B[aa])(B[bb];W[cc])", {"", "offset 8: game tree without a node"}},
      {"a lone tree without its ';'", "(B[aa]) (not a game either)", {"offset 0: game tree without a node"}},
      {"a variation without its ';'", "(;B[aa](B[bb]))", {"offset 7: game tree without a node"}},
      {"an empty variation", "(;B[aa]());W[bb])", {"offset 7: game tree without a node"}},
      {"text between trees", "(;B[aa]) text (;W[bb])", {"offset 9: text between game trees", ""}},
      {"a ')' between trees", "(;B[aa]))(;W[bb])", {"offset 8: ')' outside any game tree", ""}},
      {"text after the last tree", "(;B[aa])\nsigned", {"offset 9: text after the last game tree"}},
      {"a tree inside a stray value is no tree", "(;B[aa]);C[see (;B[cc])](;W[bb])",
       {"offset 8: nodes outside any game tree", ""}},
      {"blanks, byte-order marks and the end mark are allowed", "(;B[aa])\r\n\xEF\xBB\xBF(;W[bb]) \x1a\x1a", {"", ""}},
      {"any text before the first tree is skipped", "From: a (mail) header; with [brackets]\n(;B[aa])", {""}},
  };
  for (const auto& c : cases) {
    const SgfCollection col = readSgfCollection(c.sgf);
    ASSERT_TRUE(col.ok) << c.name << ": " << col.error.text();
    ASSERT_EQ(col.games.size(), c.damage.size()) << c.name;
    for (std::size_t g = 0; g < col.games.size(); ++g) EXPECT_EQ(col.games[g].damage, c.damage[g]) << c.name;
  }
  // The game broken by the stray ')' keeps what was read, but is marked.
  const SgfCollection stray = readSgfCollection(cases[0].sgf);
  EXPECT_EQ(stray.games[0].moves, 2);
}

TEST(SgfTree, ValueText) {
  EXPECT_EQ(sgfValueText("a\\]b"), "a]b");
  EXPECT_EQ(sgfValueText("a\\\\b"), "a\\b");
  EXPECT_EQ(sgfValueText("a\\\r\nb\\\n\rc\\\nd\\\re"), "abcde");
  EXPECT_EQ(sgfValueText("a\nb"), "a\nb");  // a hard line break stays
  EXPECT_EQ(sgfValueText("end\\"), "end");
}

// A two-byte character whose second byte is "\\" or "]" belongs to the value: it neither escapes
// the closing "]" nor ends the value early.
TEST(SgfTree, ValuesAreReadInTheFilesCharacterSet) {
  const struct {
    const char* set;     // as CA names it
    const char* iconv;   // to write the fixture
    const char* black;   // holds characters with the second byte 0x5C and 0x5D
  } cases[] = {
      {"Shift_JIS", "SHIFT_JIS", "十表ソゾ"},  // 8F 5C, 95 5C, 83 5C, 83 5D
      {"Big5", "BIG5", "功也"},                // A5 5C, A4 5D
      {"GBK", "GBK", "乗乚"},                  // 81 5C, 81 5D
      {"gb18030", "GB18030", "乗乚é"},         // and a character of four bytes
  };
  for (const auto& c : cases) {
    const std::string sgf = test::encoded(std::string("(;GM[1]SZ[19]RE[B+R]CA[") + c.set + "]PB[" + c.black +
                                              "]PW[能\\]x];B[pd]C[第十];W[dp]C[" + c.black + "];B[pq];W[dd])",
                                          c.iconv);
    const SgfCollection col = readSgfCollection(sgf);
    ASSERT_TRUE(col.ok) << c.set << ": " << col.error.text();
    ASSERT_EQ(col.games.size(), 1u) << c.set;
    EXPECT_EQ(describe(col.games[0]), "B pd W dp B pq W dd") << c.set;
    EXPECT_EQ(col.games[0].blackPlayer, c.black) << c.set;
    EXPECT_EQ(col.games[0].whitePlayer, "能]x") << c.set;  // an escaped "]" after a two-byte character
    EXPECT_EQ(col.games[0].result, "B+R") << c.set;
  }
  // The escape takes a whole two-byte character.
  const std::string escaped = test::encoded("(;CA[SJIS]PB[\\表];B[aa])", "SHIFT_JIS");
  EXPECT_EQ(readSgfCollection(escaped).games.at(0).blackPlayer, "表");
}

TEST(SgfTree, CharacterSetsItCannotReadOrThatDisagree) {
  const struct {
    std::string sgf;
    const char* error;  // the file's refusal, or "" when it is read
    std::vector<std::string> damage;
  } cases[] = {
      {"(;GM[1]CA[KLINGON-8];B[aa])", "offset 9: character set CA[KLINGON-8] cannot be read", {}},
      // Stateful sets put "\\" and "]" inside their characters; they are refused, not guessed.
      {"(;CA[ISO-2022-JP];B[aa])", "offset 4: character set CA[ISO-2022-JP] cannot be read", {}},
      {"(;CA[UTF-16];B[aa])", "offset 4: character set CA[UTF-16] cannot be read", {}},
      {"(;CA[UTF-8];B[aa])(;CA[utf8];B[bb])(;CA[Shift_JIS];B[cc])(;CA[NOSUCH];B[dd])", "",
       {"", "", "CA[Shift_JIS] differs from the file's CA[UTF-8]", "character set CA[NOSUCH] cannot be read"}},
      {"(;CA[iso_8859-1]PB[x];B[aa])(;CA[LATIN1];B[bb])", "", {"", ""}},
      // A byte-order mark decides; CA is not consulted.
      {"\xEF\xBB\xBF(;CA[Shift_JIS];B[aa])", "", {""}},
      {std::string("\xFF\xFE(\0;\0B\0[\0a\0a\0\x00\xD8]\0)\0", 20), "offset 14: not valid UTF-16LE", {}},
  };
  for (const auto& c : cases) {
    const SgfCollection col = readSgfCollection(c.sgf);
    EXPECT_EQ(col.ok ? "" : col.error.text(), c.error) << c.sgf;
    ASSERT_EQ(col.games.size(), c.damage.size()) << c.sgf;
    for (std::size_t g = 0; g < col.games.size(); ++g) EXPECT_EQ(col.games[g].damage, c.damage[g]) << c.sgf;
  }
  // Without CA: valid UTF-8 is UTF-8, anything else ISO-8859-1.
  EXPECT_EQ(readSgfCollection("(;PB[M\xC3\xBCller])").games.at(0).blackPlayer, "Müller");
  EXPECT_EQ(readSgfCollection("(;PB[M\xFCller])").games.at(0).blackPlayer, "Müller");
  // CA[UTF-8] with a broken byte: the name keeps a replacement character, never invalid UTF-8.
  EXPECT_EQ(readSgfCollection("(;CA[UTF-8]PB[a\xFF" "b])").games.at(0).blackPlayer, "a\uFFFDb");
}

TEST(SgfTree, Utf16FilesGiveOffsetsInTheirOwnBytes) {
  const std::pair<const char*, std::string> sets[] = {{"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}};
  for (const auto& [set, bom] : sets) {
    // "第" is one unit, "𝄞" two (a surrogate pair): the "C" without value is unit 21, byte 2 + 2 * 21.
    const std::string text = bom + test::encoded("(;PB[第𝄞];B[aa];W[bb]C)", set);
    const SgfCollection col = readSgfCollection(text);
    EXPECT_FALSE(col.ok) << set;
    EXPECT_EQ(col.error.text(), "offset 44: property without value") << set;
    const SgfCollection good = readSgfCollection(bom + test::encoded("(;PB[第𝄞]RE[W+R];B[aa];W[bb])\n(;B[cc])", set));
    ASSERT_TRUE(good.ok) << set << good.error.text();
    ASSERT_EQ(good.games.size(), 2u);
    EXPECT_EQ(good.games[0].blackPlayer, "第𝄞");
    EXPECT_EQ(good.games[0].moves, 2);
    EXPECT_EQ(good.games[1].offset, 2u + 2 * 30);
  }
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
  // The same in UTF-16, where every game's offset is counted back to the file's bytes.
  games = 0;
  std::size_t last = 0;
  EXPECT_TRUE(readSgfGames("\xFF\xFE" + test::encoded(many, "UTF-16LE"), [&](SgfGame&& g) { ++games, last = g.offset; }, error));
  EXPECT_EQ(games, 50000);
  EXPECT_EQ(last, 2u + 2 * 3 * 49999);
}

}  // namespace
}  // namespace gowb
