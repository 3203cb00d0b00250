/*
 * Converts coordinates to and from the letters used in move records, stores moves in the bounded
 * fields of a MoveList, and splits file data into words. Text that is too long is cut, not
 * refused. WordReader works on a view, so the data must outlive the reader, while the words it
 * hands out are copies.
 */
#include "board/move_list.h"

#include <algorithm>
#include <cstring>

namespace gowb {

char coordLetter(int v) { return v >= 0 && v <= 18 ? static_cast<char>('a' + v) : '?'; }

int coordValue(char c) { return c >= 'a' && c <= 's' ? c - 'a' : -1; }

std::array<char, 5> moveRecordChars(bool isBlack, int x, int y) {
  return {isBlack ? 'B' : 'W', '[', coordLetter(x), coordLetter(y), ']'};
}

std::string moveRecordText(bool isBlack, int x, int y) {
  const std::array<char, 5> chars = moveRecordChars(isBlack, x, y);
  return std::string(chars.data(), chars.size());
}

std::string_view passRecordText(bool isBlack) { return isBlack ? "B PASS" : "W PASS"; }

// Row 7 gives 'H' and row 8 gives 'B' + 8 = 'J', which is how 'I' is left out.
char rowLetter(int y) { return static_cast<char>(y < 8 ? 'A' + y : 'B' + y); }

std::string plainTextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void setMoveText(MoveList& list, std::string_view text) {
  list.moveText.assign(text.substr(0, std::min(text.size(), MOVE_TEXT_SIZE - 1)));
}

bool appendMoveTable(MoveList& list, std::string_view text) {
  const bool stored = list.moveCount >= 0 && list.moveCount < MOVE_TABLE_ROWS;
  if (stored) {
    char* row = list.moveTable[list.moveCount];
    const std::size_t n = std::min(text.size(), MOVE_TABLE_WIDTH - 1);
    // Clearing the whole row ends the text with a zero, since n is at most 19, and removes the
    // rest of a longer earlier entry.
    std::memset(row, 0, MOVE_TABLE_WIDTH);
    std::memcpy(row, text.data(), n);
  }
  list.moveCount += 1;
  return stored;
}

std::string moveTableEntry(const MoveList& list, int i) {
  if (i < 0 || i >= MOVE_TABLE_ROWS) return {};
  const char* row = list.moveTable[i];
  return std::string(row, strnlen(row, MOVE_TABLE_WIDTH));
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

// The minimum of 2 keeps capacity_ - 1 from wrapping at zero and leaves room for one character.
WordReader::WordReader(std::string_view data, std::size_t capacity)
    : data_(data), capacity_(std::max<std::size_t>(capacity, 2)) {}

bool WordReader::next(Word& word) {
  while (pos_ < data_.size() && isBlank(data_[pos_])) ++pos_;
  if (pos_ >= data_.size()) return false;
  const std::size_t start = pos_;
  while (pos_ < data_.size() && !isBlank(data_[pos_])) ++pos_;
  const std::size_t length = pos_ - start;
  const std::size_t kept = std::min(length, capacity_ - 1);
  word.text.assign(data_.substr(start, kept));
  word.truncated = kept < length;
  // pos_ is now one past the word: with capacity 4, "abcdef" gives text "abc" and lastChar 'f'.
  word.lastChar = data_[pos_ - 1];
  return true;
}

}  // namespace gowb
