// Bad input for the move-list readers and the RTF reader: thousands of mutated files, megabyte
// files, binary junk and words far longer than the buffers. Every reader must return (no
// crash, hang or overrun) and keep its results within the documented bounds.
#include <gtest/gtest.h>

#include <random>

#include "board/replay.h"
#include "board/rtf.h"
#include "board/sgf_readers.h"

namespace gowb {
namespace {

// Starting points for the mutations: a long and a compact game, plain move lines, the writer's own
// RTF, and handwritten RTF with nested groups, escapes and binary data.
const std::string SEEDS[] = {
    "(;GM[1]FF[4]SZ[19]PlayerBlack[Kim]\nBlack[pd] White[dp] Black[pq]\nComment[B+Resign a b c d]\n)",
    "(;GM[1]SZ[19]RE[W+2.5];B[pd];W[dd];B[pq];W[dp];B[fq])",
    "B[pd]\r\nW[dp]\r\nB[]\r\n",
    writeRtf({"B[pd]", "W[dp]", "B[pq]"}),
    "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
    "{\\*\\generator x}\\uc1\\pard\\plain\\f0 B[pd]\\par {\\b W[dp]}\\line \\'c8\\u1075?\\~\\-\\_"
    "{\\field{\\*\\fldinst x}{\\fldrslt y}}\\bin4 abcd\\par}",
};

// Characters that steer the parsers, inserted more often than random bytes.
const char SPECIAL[] = "{}\\';[]()RE BW\r\n\t*u0123456789-'par";

std::string mutate(std::string s, std::mt19937& rng) {
  // Gives 0..n-1, and 0 for n = 0, where the remainder would divide by zero. Callers pass size() +
  // 1 when the position after the last byte is allowed too.
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 7) {
      case 0:  // flip a bit
        // Earlier edits may have emptied the string, and then there is no byte to change.
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 << (rng() % 8));
        break;
      case 1:  // insert a steering character
        // The - 1 leaves out the string's closing zero byte.
        s.insert(pick(s.size() + 1), 1, SPECIAL[pick(sizeof SPECIAL - 1)]);
        break;
      case 2:  // insert a random byte
        s.insert(pick(s.size() + 1), 1, static_cast<char>(rng() & 0xFF));
        break;
      case 3: {  // delete a run
        const std::size_t at = pick(s.size() + 1);
        // Removes up to 15 bytes; erase accepts a start at the end and shortens a run that goes
        // past it.
        s.erase(at, pick(16));
        break;
      }
      case 4:  // truncate
        s.resize(pick(s.size() + 1));
        break;
      case 5: {  // duplicate a chunk
        const std::size_t at = pick(s.size() + 1);
        const std::string chunk = s.substr(at, pick(64));
        s.insert(pick(s.size() + 1), chunk);
        break;
      }
      default: {  // splice another seed
        const std::string& other = SEEDS[pick(std::size(SEEDS))];
        const std::size_t from = pick(other.size() + 1);
        s.insert(pick(s.size() + 1), other.substr(from, pick(200)));
        break;
      }
    }
  }
  return s;
}

// Runs every reader and a few replay steps on `bytes` and checks the bounds of the results.
// The workbench is reused between files (its influence kernels are large); every read
// starts by clearing what the readers fill.
void checkAllReaders(const std::string& bytes, BoardWorkbench& wb) {
  // The ASSERT macros below leave only this function, so each caller tests HasFatalFailure before
  // going on to the next file.
  const LongSgfRead lr = readLongSgf(bytes);
  ASSERT_LE(lr.lines.size(), static_cast<std::size_t>(LONG_SGF_MAX_WORDS));
  for (const auto& l : lr.lines) {
    // Five characters are a full move such as B[pd].
    ASSERT_LE(l.size(), 5u);
    ASSERT_TRUE(l[0] == 'B' || l[0] == 'W');
  }
  if (lr.resultComment) {
    ASSERT_LE(lr.resultComment->size(), 6u);
  }
  for (const auto& w : lr.extraWords) {
    if (w) {
      ASSERT_LT(w->size(), LONG_SGF_WORD_BUFFER);
    }
  }

  const CompactSgfRead cr = readCompactSgf(bytes);
  ASSERT_LT(cr.data.size(), COMPACT_SGF_WORD_BUFFER);
  // A move written as ;B[pd] takes six characters, hence the division.
  ASSERT_LE(cr.lines.size(), COMPACT_SGF_MOVE_LIMIT / 6);
  for (const auto& l : cr.lines) ASSERT_LE(l.size(), 5u);
  ASSERT_EQ(cr.showWarning, !cr.winner.has_value());

  const OwnRead own = readOwnFormat(bytes);
  std::size_t total = 0;
  for (const auto& l : own.lines) total += l.size();
  // n bytes can hold at most n line breaks, which makes n + 1 lines.
  ASSERT_LE(own.lines.size(), bytes.size() + 1);
  // Decoding may lengthen the text, since one character takes up to four bytes in UTF-8, but not
  // without bound.
  ASSERT_LE(total, 4 * bytes.size());

  prepareGameRead(wb);
  storeLongSgfRead(wb, lr);
  // Checked before storeOwnRead, which writes to the same workbench.
  ASSERT_EQ(wb.moves.moveCount, static_cast<int>(lr.lines.size()));
  storeOwnRead(wb, own);
  ASSERT_LT(wb.moves.moveText.size(), MOVE_TEXT_SIZE);
  // The moves may run out or be unusable before eight steps are done, so the point is checked only
  // when a stone was placed.
  for (int i = 0; i < 8; ++i) {
    const ReplayStep s = replayNextMove(wb);
    if (s.placed) {
      ASSERT_TRUE(onBoard(s.point.x, s.point.y));
    }
  }
  for (int x = 0; x < 19; ++x)
    for (int y = 0; y < 19; ++y) ASSERT_LE(wb.board.cells[x][y], BLACK);
}

TEST(ReaderBadInput, ThousandsOfMutatedFiles) {
  // The fixed seed gives the same number sequence in each run, so the mutation number in a failure
  // message leads back to the same input.
  std::mt19937 rng(20240615);
  BoardWorkbench wb;
  for (int i = 0; i < 6000; ++i) {
    std::string bytes = SEEDS[i % std::size(SEEDS)];
    // One to four rounds over five seeds: as 4 and 5 share no factor, each seed meets each number
    // of rounds, 300 times in all.
    const int rounds = 1 + i % 4;
    for (int r = 0; r < rounds; ++r) bytes = mutate(bytes, rng);
    SCOPED_TRACE("mutation " + std::to_string(i));
    checkAllReaders(bytes, wb);
    if (HasFatalFailure()) return;
  }
}

TEST(ReaderBadInput, RandomBinaryJunk) {
  std::mt19937 rng(7);
  BoardWorkbench wb;
  for (int i = 0; i < 500; ++i) {
    std::string bytes(rng() % 4096, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng() & 0xFF);
    // Half of the files begin like RTF, so that junk also reaches the code behind that opening.
    if (i % 2) bytes.insert(0, "{\\rtf1 ");
    checkAllReaders(bytes, wb);
    if (HasFatalFailure()) return;
  }
}

TEST(ReaderBadInput, MegabyteFiles) {
  const std::size_t MB = 1 << 20;
  std::string junk(MB, '\0');
  std::mt19937 rng(11);
  BoardWorkbench wb;
  for (auto& c : junk) c = static_cast<char>(rng() & 0xFF);
  // A million groups are opened and none is closed, so a reader that used the call stack for
  // nesting could overflow it.
  std::string deepGroups = "{\\rtf1 " + std::string(MB, '{') + "B[pd]";
  std::string manyPars = "{\\rtf1 ";
  while (manyPars.size() < MB) manyPars += "B[pd]\\par ";
  std::string manyMoves;
  while (manyMoves.size() < MB) manyMoves += "Black[pd] White[dp] ";
  std::string compactGame = "RE[B+R]";
  while (compactGame.size() < MB) compactGame += ";B[pd]";
  const std::string oneWord(MB, 'x');
  // Tests a control word of a million letters whose number does not fit into 32 bits.
  const std::string longControlWords = "{\\rtf1 \\" + std::string(MB, 'a') + "1234567890123456789 b}";
  // The length given to \bin has half a million digits, too many for any integer type, and far
  // more than the bytes that follow.
  const std::string bin = "{\\rtf1 \\bin" + std::string(MB / 2, '9') + " x}";

  for (const std::string* file : std::vector<const std::string*>{&junk, &deepGroups, &manyPars, &manyMoves, &compactGame, &oneWord,
                                  &longControlWords, &bin}) {
    checkAllReaders(*file, wb);
    if (HasFatalFailure()) return;
  }
  // The file holds about 104,858 moves, so 2000 is where the reader stops and not the end of the
  // input.
  EXPECT_EQ(readLongSgf(manyMoves).lines.size(), 2000u);
  EXPECT_EQ(readOwnFormat(deepGroups).lines, (std::vector<std::string>{"B[pd]"}));
  // The control word ends with its number and the one space after it, so only the letter b is left
  // as text.
  EXPECT_EQ(readOwnFormat(longControlWords).lines, (std::vector<std::string>{"b"}));
  EXPECT_EQ(storeOwnRead(wb, readOwnFormat(manyPars)), 19999);
}

TEST(ReaderBadInput, WriterRoundTripOnRandomUtf8Lines) {
  std::mt19937 rng(3);
  // One range for each UTF-8 length, with the three-byte range split to leave out the surrogates
  // 0xD800..0xDFFF, which are not characters. Zero is left out as well.
  const std::uint32_t ranges[][2] = {{0x01, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}};
  for (int i = 0; i < 1000; ++i) {
    std::vector<std::string> lines(rng() % 6);
    for (auto& line : lines) {
      const int n = static_cast<int>(rng() % 20);
      for (int k = 0; k < n; ++k) {
        // Choosing the range first makes short encodings as likely to come up as long ones; a draw
        // over all code points would nearly always give four bytes.
        const auto& r = ranges[rng() % 5];
        std::uint32_t cp = r[0] + rng() % (r[1] - r[0] + 1);
        // A line break inside a line would come back as two lines and spoil the comparison.
        if (cp == '\r' || cp == '\n') cp = ' ';
        std::string utf8;
        if (cp < 0x80) utf8 = static_cast<char>(cp);
        else if (cp < 0x800) utf8 = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
        else if (cp < 0x10000)
          utf8 = {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                  static_cast<char>(0x80 | (cp & 0x3F))};
        else
          utf8 = {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
                  static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        line += utf8;
      }
    }
    // Both the list and single lines may be empty, so the number of lines must survive the round
    // trip as well as their text.
    ASSERT_EQ(readRtfLines(writeRtf(lines)), lines);
  }
}

}  // namespace
}  // namespace gowb
