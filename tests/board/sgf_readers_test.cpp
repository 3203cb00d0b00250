// The three move-list readers and how their results enter the workbench state.
#include "board/sgf_readers.h"

#include <gtest/gtest.h>

#include "board/rtf.h"

namespace gowb {
namespace {

using Lines = std::vector<std::string>;

// Covers three ways of turning a file into move records such as B[pd], and the store functions
// that put the records into the workbench. readLongSgf picks moves out of blank-separated words,
// readCompactSgf walks the moves of one unbroken word, and readOwnFormat splits plain or rich text
// into lines. The readers only return a result; moveText, moveCount and the winner change when
// that result is stored. For the SGF readers prepareGameRead comes first and clears the old board,
// turn and position.
TEST(LongSgf, MovesFromBlackAndWhiteWords) {
  BoardWorkbench wb;
  wb.board.cells[3][3] = BLACK;
  wb.movePosition = 12;
  wb.blackToMove = 1;
  const EditResult prep = prepareGameRead(wb);
  EXPECT_TRUE(prep.startGame);
  EXPECT_TRUE(prep.clearMoveList);
  EXPECT_TRUE(wb.board19Checked);
  EXPECT_FALSE(wb.board9Checked);
  EXPECT_EQ(wb.blackToMove, 0);
  EXPECT_EQ(wb.board.cells[3][3], EMPTY);
  EXPECT_EQ(wb.movePosition, -1);

  const LongSgfRead r = readLongSgf("(;GM[1]\nBlack[pd] White[dp]\r\n\tBlack[pq])\n");
  // Blanks, tabs and line ends all separate words, and "(;GM[1]" is a word that holds no move.
  EXPECT_EQ(r.lines, (Lines{"B[pd]", "W[dp]", "B[pq]"}));
  storeLongSgfRead(wb, r);
  EXPECT_EQ(wb.moves.moveCount, 3);
  EXPECT_EQ(moveTableEntry(wb.moves, 2), "B[pq]");
  EXPECT_EQ(wb.moves.moveText.size(), 21u);
  EXPECT_EQ(wb.moves.moveText, "B[pd]\r\nW[dp]\r\nB[pq]\r\n");
}

TEST(LongSgf, WordRules) {
  struct Case {
    const char* name;
    const char* text;
    Lines lines;
  };
  // Black and White both have five letters, so the bracket must be the sixth character of the
  // word. The record is the first letter plus at most four characters from the bracket on; this is
  // why a second property in the same word is lost and "Black[p" gives B[p.
  const Case cases[] = {
      {"two properties in one word", "Black[pd]White[dp]", {"B[pd]"}},
      {"pass", "Black[] White[]", {"B[]", "W[]"}},
      {"short word", "Black[p", {"B[p"}},
      {"bracket only", "White[", {"W["}},
      {"lower case and no bracket are ignored", "black[pd] Blackpd Black", {}},
      {"long property names are skipped", "PlayerBlack[Kim] BlackRank[3d] Black[aa]", {"B[aa]"}},
      {"characters after the record are dropped", "Black[pd]C[x]", {"B[pd]"}},
  };
  for (const auto& c : cases) EXPECT_EQ(readLongSgf(c.text).lines, c.lines) << c.name;
}

TEST(LongSgf, CommentLabelsAndWinner) {
  LongSgfRead r = readLongSgf("Comment[B+Resign played Black[pd] in Tokyo White[dd]");
  // The label takes six characters after "Comment", bracket included, so "[B+Resign" is cut to
  // "[B+Res". The letter after the bracket decides the winner, 0 for Black and 1 for White.
  EXPECT_EQ(r.resultComment, "[B+Res");
  EXPECT_EQ(r.extraWords[0], "played");
  EXPECT_EQ(r.extraWords[1], "Black[pd]");  // the four extra words are not moves
  EXPECT_EQ(r.extraWords[2], "in");
  EXPECT_EQ(r.extraWords[3], "Tokyo");
  EXPECT_EQ(r.lines, (Lines{"W[dd]"}));
  EXPECT_EQ(r.winner, 0);
  EXPECT_EQ(r.words, 2);  // the extras do not count

  r = readLongSgf("Comment[W+3.5] a");
  EXPECT_EQ(r.resultComment, "[W+3.5");
  EXPECT_EQ(r.winner, 1);
  EXPECT_EQ(r.extraWords[0], "a");
  EXPECT_FALSE(r.extraWords[1]);  // the file ended: the label keeps its text

  r = readLongSgf("Comme");  // shorter than the label's characters: an empty label
  EXPECT_EQ(r.resultComment, "");
  EXPECT_FALSE(r.winner);
}

TEST(LongSgf, ReadsAtMost2000Words) {
  std::string text;
  for (int i = 0; i < 2100; ++i) text += i % 2 ? "Black[aa] " : "x ";
  const LongSgfRead r = readLongSgf(text);
  EXPECT_EQ(r.words, 2000);
  // Moves stand at the odd places, so the 2000 words read hold 1000 of them.
  EXPECT_EQ(r.lines.size(), 1000u);
}

TEST(LongSgf, WordsLongerThanTheBufferCountOnceAndKeepTheirStart) {
  const std::string huge = "Black[pd]" + std::string(5000, 'z');
  const LongSgfRead r = readLongSgf(huge + " White[dp]");
  // The tail of the 5009-character word must be skipped up to the next blank, or its pieces would
  // count as further words.
  EXPECT_EQ(r.lines, (Lines{"B[pd]", "W[dp]"}));
  EXPECT_EQ(r.truncatedWords, 1);
  EXPECT_EQ(r.words, 2);
}

TEST(CompactSgf, ResultAndMoves) {
  struct Case {
    const char* name;
    const char* text;
    Lines lines;
    std::optional<int> winner;
    bool warning;
  };
  // Moves are taken in steps of six characters, a ";" and a five-character record, and the list
  // ends where a step does not begin with ";". The pass shows the effect: after ";B[pd]" the next
  // step is ";W[];B", which gives the record W[];B, and the step after that begins with "[" and
  // ends the list. In these rows the warning appears exactly when no winner was found.
  const Case cases[] = {
      {"white wins", "(;GM[1] SZ[19]RE[W+2.5];B[pd];W[dd])", {"B[pd]", "W[dd]"}, 1, false},
      {"no result letter", "RE[0];B[pd])", {"B[pd]"}, std::nullopt, true},
      {"black wins", "SZ[19]RE[B+R];B[pd];W[dp];B[pq])", {"B[pd]", "W[dp]", "B[pq]"}, 0, false},
      {"move with other properties ends the list", "RE[B+R];B[pd];W[dp]C[x];B[aa])", {"B[pd]", "W[dp]"}, 0, false},
      {"pass ends the list", "RE[B+R];B[pd];W[];B[aa])", {"B[pd]", "W[];B"}, 0, false},
      {"truncated last move", "RE[B+R];B[pd];W[d", {"B[pd]", "W[d"}, 0, false},
      {"no RE: warning, moves from the start", ";B[pd];W[dp]", {"B[pd]", "W[dp]"}, std::nullopt, true},
      {"RE at the very end", "xxRE", {}, std::nullopt, true},
      {"empty file", "", {}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    const CompactSgfRead r = readCompactSgf(c.text);
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_EQ(r.winner, c.winner) << c.name;
    EXPECT_EQ(r.showWarning, c.warning) << c.name;
  }
}

TEST(CompactSgf, KeepsTheLastWordUpToTheClosingParenthesis) {
  EXPECT_EQ(readCompactSgf("RE[W];B[aa] RE[B];B[bb]) RE[W];B[cc])").lines, (Lines{"B[bb]"}));
  std::string thirtyOne;
  for (int i = 0; i < 31; ++i) thirtyOne += "RE[B];B[" + std::string(1, static_cast<char>('a' + i % 19)) + "a] ";
  // Word 30 has i = 29, and 29 % 19 = 10 is the letter k; word 31 would have given B[la].
  EXPECT_EQ(readCompactSgf(thirtyOne).lines, (Lines{"B[ka]"}));  // the 30th word is used
}

TEST(CompactSgf, LongGamesAndWordsBeyondTheBuffer) {
  std::string game = "RE[B+R]";
  for (int k = 0; k < 1000; ++k) game += k % 2 ? ";W[dd]" : ";B[pp]";
  game += ")";
  const CompactSgfRead r = readCompactSgf(game);  // 6 007 characters: longer than the buffer
  EXPECT_EQ(r.truncatedWords, 1);
  EXPECT_EQ(r.data.size(), COMPACT_SGF_WORD_BUFFER - 1);
  // The buffer keeps one character less than its size. Taking off the 7 of "RE[B+R]" leaves the
  // moves, and adding 5 before dividing by 6 counts a last move that was cut short.
  EXPECT_EQ(r.lines.size(), (COMPACT_SGF_WORD_BUFFER - 1 - 7 + 5) / 6);
  EXPECT_EQ(r.winner, 0);
  EXPECT_EQ(readCompactSgf(game + " RE[W];B[aa])").lines.size(), r.lines.size());  // ")" ended it

  CompactSgfOptions collection;
  collection.maxMoves = 130;
  collection.wordBuffer = 4000;
  // 3999 characters would hold over 660 moves, so here maxMoves is the limit that applies.
  EXPECT_EQ(readCompactSgf(game, collection).lines.size(), 130u);
}

TEST(CompactSgf, StoreSetsWinnerOnlyWhenFound) {
  BoardWorkbench wb;
  prepareGameRead(wb);
  storeCompactSgfRead(wb, readCompactSgf("RE[W+2.5];B[pd];W[dd])"));
  EXPECT_EQ(wb.gameWinner, 1);
  EXPECT_EQ(wb.moves.moveCount, 2);
  EXPECT_EQ(wb.moves.moveText, "B[pd]\r\nW[dd]\r\n");
  prepareGameRead(wb);
  storeCompactSgfRead(wb, readCompactSgf("RE[0];B[pd])"));
  // RE[0] names no winner, so the 1 from the game before stays; prepareGameRead does not reset it.
  EXPECT_EQ(wb.gameWinner, 1);
}

TEST(OwnFormat, PlainTextAndRichText) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
    bool rich;
  };
  // CR LF is one line end, while two CRs enclose an empty line. A line end at the close of the
  // file does not start another line.
  const Case cases[] = {
      {"CR LF lines", "B[pd]\r\nW[dp]\r\n", {"B[pd]", "W[dp]"}, false},
      {"LF and last line without end", "B[pd]\nW[dp]", {"B[pd]", "W[dp]"}, false},
      {"CR only and empty lines", "B[pd]\r\rW[dp]\r", {"B[pd]", "", "W[dp]"}, false},
      {"empty", "", {}, false},
      {"written by ourselves", writeRtf({"B[pd]", "W[dp]"}), {"B[pd]", "W[dp]"}, true},
      {"not at the start is not rich text", " {\\rtf1 B[pd]}", {" {\\rtf1 B[pd]}"}, false},
  };
  for (const auto& c : cases) {
    const OwnRead r = readOwnFormat(c.bytes);
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_EQ(r.richText, c.rich) << c.name;
  }
}

TEST(OwnFormat, MoveCountIsCharactersDivSeven) {
  BoardWorkbench wb;
  wb.movePosition = 4;
  wb.board.cells[1][1] = WHITE;
  // 7 + 7 + 5 = 19 characters, and 19 / 7 = 2, so the short pass line is not counted. Storing also
  // resets position and board without prepareGameRead.
  EXPECT_EQ(storeOwnRead(wb, readOwnFormat("B[pd]\nW[dp]\nB[]\n")), 19);
  EXPECT_EQ(wb.moves.moveCount, 2);
  EXPECT_EQ(wb.movePosition, -1);
  EXPECT_EQ(wb.board.cells[1][1], EMPTY);

  std::string many;
  for (int i = 0; i < 3000; ++i) many += "B[pd]\r\n";
  // 3000 lines make 21000 characters; the 19999 that are kept are exactly 2857 times 7.
  EXPECT_EQ(storeOwnRead(wb, readOwnFormat(many)), 19999);  // cut to 19 999 characters
  EXPECT_EQ(wb.moves.moveCount, 2857);
}

}  // namespace
}  // namespace gowb
