// The move list shared by editing, the readers, the writer and replay: the lines of the move
// list control (one MoveRecord each), the plain-text copy `moveText` that replay reads at
// 7 characters a move, and the fixed `moveTable` with its counter `moveCount`.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gowb {

constexpr std::size_t MOVE_TEXT_SIZE = 20000;   // characters, terminator included
constexpr int MOVE_TABLE_ROWS = 2000;
constexpr std::size_t MOVE_TABLE_WIDTH = 20;    // characters, terminator included
constexpr int MOVE_RECORD_STRIDE = 7;           // a MoveRecord and its CR LF in moveText

struct MoveList {
  std::string moveText;                                  // at most MOVE_TEXT_SIZE - 1 characters
  char moveTable[MOVE_TABLE_ROWS][MOVE_TABLE_WIDTH]{};  // zero-terminated texts
  int moveCount = 0;
};

// Coordinate letter of 0..18 ("a".."s"); '?' outside that range.
char coordLetter(int v);
// 0..18 for "a".."s", -1 for any other character.
int coordValue(char c);

// The five characters of the MoveRecord of a stone: the colour letter, "[", coordLetter(x),
// coordLetter(y), "]". Fixed storage, for callers that must not allocate.
std::array<char, 5> moveRecordChars(bool isBlack, int x, int y);
// The MoveRecord of a stone: "B[pd]" for Black (isBlack) at (15, 3).
std::string moveRecordText(bool isBlack, int x, int y);
// The pass record of a side: "B PASS" for Black (isBlack), "W PASS" for White.
std::string_view passRecordText(bool isBlack);
// The row letter of the console's board notation: rows 0 .. 18 are "A" .. "T" without "I".
char rowLetter(int y);

// The plain text of a list of lines as the move list control gives it: every line followed by
// CR LF (three 5-character records give 21 characters).
std::string plainTextOf(const std::vector<std::string>& lines);

// moveText := text, cut to MOVE_TEXT_SIZE - 1 characters (19 999: 2 857 whole moves).
void setMoveText(MoveList& list, std::string_view text);

// Copies text (cut to 19 characters) into moveTable[moveCount] and adds 1 to moveCount. When
// moveCount is already at or beyond MOVE_TABLE_ROWS the text is not stored (the table is full)
// but moveCount still counts. Returns whether the text was stored.
bool appendMoveTable(MoveList& list, std::string_view text);

// The entry moveTable[i] as a string; empty outside 0..MOVE_TABLE_ROWS-1.
std::string moveTableEntry(const MoveList& list, int i);

// Words of a text file: runs of characters other than blank, tab, CR, LF, VT and FF, the way
// formatted stream input reads them. A word longer than `capacity - 1` characters is still one
// word, but only its first `capacity - 1` characters are kept (like a buffer of `capacity`
// characters with its terminator); `truncated` and `lastChar` (the word's real last character)
// tell what was cut. Any bytes are accepted, NUL included.
class WordReader {
 public:
  WordReader(std::string_view data, std::size_t capacity);
  struct Word {
    std::string text;        // at most capacity - 1 characters
    bool truncated = false;  // the word in the file was longer
    char lastChar = 0;       // last character of the whole word
  };
  // The next word, or false at the end of the data.
  bool next(Word& word);
  std::size_t position() const { return pos_; }

 private:
  std::string_view data_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
};

}  // namespace gowb
