// Collection reading: file names, reader A (long property names, result in the comment),
// reader B (one compact word per game, at most 130 moves) and the "Num" numbering.
#include "sampling/collection.h"

#include <gtest/gtest.h>

#include "sampling/sampling_fixture.h"

namespace gowb {
namespace {

using test::masterGame;
using test::numberedGame;
using test::TempFolder;

TEST(CollectionNames, PaddedNumbers) {
  EXPECT_EQ(masterGamePath(5), "kelvardo/kelvardo005.sgf");
  EXPECT_EQ(masterGamePath(100), "kelvardo/kelvardo100.sgf");
  EXPECT_EQ(masterGamePath(-5), "kelvardo/kelvardo00-5.sgf");
  EXPECT_EQ(numberedGamePath(1, 5), "BB/001/pp/05.sgf");
  EXPECT_EQ(numberedGamePath(1, 100), "BB/001/pp/100.sgf");
  EXPECT_EQ(numberedGamePath(-5, -5), "BB/00-5/pp/0-5.sgf");
}

struct ReaderFixture : testing::Test {
  TempFolder folder;
  SamplingState s;
  BoardWorkbench wb;
  void SetUp() override { s.folder = folder.path(); }
};

using MasterReader = ReaderFixture;

TEST_F(MasterReader, MovesCommentAndLabels) {
  s.Ntek = 7;
  folder.write("kelvardo/kelvardo007.sgf",
               "(;GM[1] Black[pd] Blackpd black[pd] White[dp]\n Comment[B+R] resign at move 3\n Black[pq])");
  wb.gameWinner = 1;
  wb.board.cells[4][4] = BLACK;
  wb.movePosition = 12;
  const CollectionRead r = readMasterGame(s, wb);
  EXPECT_TRUE(r.opened);
  // The last word keeps its ")": a move text is the word's characters 5 to 8 only.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"B[pd]", "W[dp]", "B[pq]"}));
  EXPECT_EQ(wb.moves.moveCount, 3);
  EXPECT_EQ(r.moveCount, 3);
  EXPECT_EQ(wb.moves.moveText, "B[pd]\r\nW[dp]\r\nB[pq]\r\n");
  EXPECT_EQ(moveTableEntry(wb.moves, 1), "W[dp]");
  EXPECT_EQ(wb.gameWinner, 0);
  EXPECT_EQ(r.shownWinner, 0);
  EXPECT_EQ(r.resultComment, "[B+R]");
  EXPECT_EQ(r.commentWords[0], "resign");
  EXPECT_EQ(r.commentWords[3], "3");
  EXPECT_EQ(wb.board.cells[4][4], EMPTY);  // the board was cleared
  EXPECT_EQ(wb.movePosition, -1);
  EXPECT_EQ(wb.blackToMove, 0);
  EXPECT_TRUE(wb.board19Checked);
}

TEST_F(MasterReader, WinnerKeptWithoutCommentAndMissingFile) {
  wb.gameWinner = 1;
  folder.write("kelvardo/kelvardo000.sgf", masterGame({"B[aa]", "W[bb]"}));
  CollectionRead r = readMasterGame(s, wb);
  EXPECT_EQ(wb.gameWinner, 1);
  EXPECT_FALSE(r.shownWinner);
  EXPECT_EQ(r.moveCount, 2);

  s.Ntek = 1;  // no such file: empty list, winner kept
  r = readMasterGame(s, wb);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.path, "kelvardo/kelvardo001.sgf");
  EXPECT_EQ(wb.moves.moveCount, 0);
  EXPECT_EQ(wb.moves.moveText, "");
  EXPECT_EQ(wb.gameWinner, 1);

  folder.write("kelvardo/kelvardo002.sgf", masterGame({"B[aa]"}, "W+3.5"));
  s.Ntek = 1;
  r = readNextMasterGame(s, wb);  // "(Ntek++)"
  EXPECT_EQ(s.Ntek, 2);
  EXPECT_EQ(wb.gameWinner, 1);
  EXPECT_EQ(r.resultComment, "[W+3.5");
}

TEST_F(MasterReader, TokenLimitsAndLongMoveLists) {
  std::vector<std::string> moves;
  for (int k = 0; k < 250; ++k) moves.push_back(std::string(k % 2 ? "W[" : "B[") + char('a' + k % 19) + char('a' + k / 19) + "]");
  folder.write("kelvardo/kelvardo000.sgf", masterGame(moves, "B+R"));
  readMasterGame(s, wb);
  EXPECT_EQ(wb.moves.moveCount, 250);

  // 2 100 move tokens after two header tokens: only the first 1 998 moves are within 2 000 tokens.
  std::string many = "(;GM[1] SZ[19]";
  for (int k = 0; k < 2100; ++k) many += " Black[aa]";
  many += " Comment[W+R]";
  folder.write("kelvardo/kelvardo001.sgf", many);
  s.Ntek = 1;
  wb.gameWinner = 0;
  readMasterGame(s, wb);
  EXPECT_EQ(wb.moves.moveCount, 1998);
  EXPECT_EQ(wb.gameWinner, 0);  // the comment lies beyond the limit
}

TEST_F(MasterReader, BadInputIsReadSafely) {
  std::string junk(3 << 20, 'x');  // one word of 3 MB
  junk += " Black[cc] ";
  for (int k = 0; k < 4096; ++k) junk += static_cast<char>(k * 37 % 256);
  junk += " Comment[W";  // cut short: the winner is still its ninth character
  folder.write("kelvardo/kelvardo000.sgf", junk);
  const CollectionRead r = readMasterGame(s, wb);
  EXPECT_EQ(wb.moves.moveTable[0], std::string("B[cc]"));
  EXPECT_GE(r.truncatedWords, 1);
  EXPECT_EQ(wb.gameWinner, 1);
  EXPECT_EQ(r.resultComment, "[W");

  std::filesystem::create_directories(folder.path() / "kelvardo/kelvardo001.sgf");  // a folder
  s.Ntek = 1;
  EXPECT_FALSE(readMasterGame(s, wb).opened);
}

using NumberedReader = ReaderFixture;

TEST_F(NumberedReader, WinnerWarningAndMoveCap) {
  std::vector<std::string> moves;
  for (int k = 0; k < 200; ++k) moves.push_back(std::string(k % 2 ? "W[" : "B[") + char('a' + k % 19) + char('a' + k / 19 % 19) + "]");
  s.NumDir = 1;
  s.Ntek = 5;
  folder.write("BB/001/pp/05.sgf", numberedGame(moves, "W+2.5"));
  CollectionRead r = readNumberedGame(s, wb);
  EXPECT_EQ(r.path, "BB/001/pp/05.sgf");
  EXPECT_EQ(wb.moves.moveCount, 130);
  EXPECT_EQ(r.lines.size(), 130u);
  EXPECT_EQ(wb.moves.moveText.size(), 130u * 7);
  EXPECT_EQ(wb.gameWinner, 1);
  EXPECT_EQ(r.shownWinner, 1);
  EXPECT_FALSE(r.showWarning);

  // No result letter: the warning, the winner kept, the moves still read.
  folder.write("BB/001/pp/06.sgf", "(;GM[1]RE[0];B[pd])");
  s.Ntek = 6;
  r = readNumberedGame(s, wb);
  EXPECT_TRUE(r.showWarning);
  EXPECT_EQ(wb.gameWinner, 1);
  EXPECT_EQ(r.lines, std::vector<std::string>{"B[pd]"});

  // A missing file: empty list, no warning, winner kept.
  s.Ntek = 99;
  r = readNumberedGame(s, wb);
  EXPECT_FALSE(r.opened);
  EXPECT_FALSE(r.showWarning);
  EXPECT_EQ(wb.moves.moveCount, 0);
  EXPECT_EQ(wb.gameWinner, 1);
}

TEST_F(NumberedReader, LastTokenEndingWithParenthesis) {
  // Tokens before the one ending with ")" are dropped.
  folder.write("BB/001/pp/00.sgf", "(;GM[1] RE[W+1];B[aa] junk RE[B+R];B[pd];W[dp])  (;RE[W+R];B[cc])");
  CollectionRead r = readNumberedGame(s, wb);
  EXPECT_EQ(wb.gameWinner, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"B[pd]", "W[dp]"}));

  // After 30 tokens without ")" the 30th is used.
  std::string text;
  for (int k = 1; k <= 31; ++k) text += "RE[B];B[" + std::string(1, char('a' + k % 19)) + "a] ";
  folder.write("BB/001/pp/01.sgf", text);
  s.Ntek = 1;
  r = readNumberedGame(s, wb);
  EXPECT_EQ(r.lines, std::vector<std::string>{"B[la]"});  // token 30: 'a' + 30 % 19

  // A word far beyond the buffer keeps its first 3 999 characters and still ends the search.
  folder.write("BB/001/pp/02.sgf", "RE[W];B[aa]" + std::string(10000, 'q') + ")");
  s.Ntek = 2;
  r = readNumberedGame(s, wb);
  EXPECT_EQ(r.lines, std::vector<std::string>{"B[aa]"});
  EXPECT_EQ(r.truncatedWords, 1);
}

TEST(Num, CopiesFilesWithExtensionInListingOrder) {
  TempFolder folder;
  SamplingState s;
  s.folder = folder.path();
  EXPECT_FALSE(numberFolder003(s).listed);

  folder.write("BB/003/p3/a.sgf", "A");
  folder.write("BB/003/p3/b.sgf", "B");
  folder.write("BB/003/p3/readme", "R");
  std::filesystem::create_directories(folder.path() / "BB/003/pp");
  std::vector<std::string> expected;  // the listing order of this file system
  for (const auto& e : std::filesystem::directory_iterator(folder.path() / "BB/003/p3"))
    if (e.path().filename() != "readme") expected.push_back(e.path().filename() == "a.sgf" ? "A" : "B");

  NumResult r = numberFolder003(s);
  EXPECT_TRUE(r.listed);
  EXPECT_EQ(r.examined, 3);
  EXPECT_EQ(r.copied, 2);
  EXPECT_EQ(folder.read("BB/003/pp/00.sgf"), std::vector<std::uint8_t>(expected[0].begin(), expected[0].end()));
  EXPECT_EQ(folder.read("BB/003/pp/01.sgf"), std::vector<std::uint8_t>(expected[1].begin(), expected[1].end()));
  EXPECT_FALSE(folder.exists("BB/003/pp/02.sgf"));

  // Again: the targets exist and are not overwritten; the numbering still advances.
  folder.write("BB/003/pp/00.sgf", "kept");
  r = numberFolder003(s);
  EXPECT_EQ(r.copied, 0);
  EXPECT_EQ(r.numbered, 2);
  EXPECT_EQ(folder.read("BB/003/pp/00.sgf"), (std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
}

}  // namespace
}  // namespace gowb
