/*
 * Turns a game file's bytes into move list lines and, for two of the three forms, a winner, then
 * copies them into the workbench. The read functions touch no workbench state, so a caller can
 * check a result, for instance with longFormProblem, before storing it. The long and compact
 * stores add to what prepareGameRead has emptied and must run after it, while storeOwnRead resets
 * the board and the move count itself.
 */
#include "board/sgf_readers.h"

#include <algorithm>

#include "board/rtf.h"

namespace gowb {

namespace {
bool startsWith(const std::string& w, std::string_view prefix) { return w.compare(0, prefix.size(), prefix) == 0; }

// Characters [from, from + n) of w, fewer at its end.
std::string slice(const std::string& w, std::size_t from, std::size_t n) {
  // substr throws when the start lies past the end, so short words give an empty string here.
  return from < w.size() ? w.substr(from, n) : std::string();
}
}  // namespace

LongSgfRead readLongSgf(std::string_view bytes, std::size_t wordBuffer) {
  LongSgfRead r;
  WordReader reader(bytes, wordBuffer);
  WordReader::Word w;
  while (r.words < LONG_SGF_MAX_WORDS && reader.next(w)) {
    r.words += 1;
    if (w.truncated) r.truncatedWords += 1;
    const std::string& t = w.text;
    // "Black[pd]" becomes "B[pd]": the first letter, then characters 5 to 8.
    if ((startsWith(t, "Black") || startsWith(t, "White")) && t.size() > 5 && t[5] == '[') {
      r.lines.push_back(std::string(1, t[0]) + slice(t, 5, 4));
    } else if (startsWith(t, "Comme")) {
      // In "Comment[B+3.5]" this keeps "[B+3.5", and character 8 is the B that names the winner.
      r.resultComment = slice(t, 7, 6);
      if (t.size() > 8 && t[8] == 'B') r.winner = 0;
      if (t.size() > 8 && t[8] == 'W') r.winner = 1;
      // These reads overwrite w, and t refers to its text, so t must not be used for the comment
      // after this point. A move word among the four is taken as an extra and gives no line.
      for (auto& extra : r.extraWords) {
        if (!reader.next(w)) break;
        if (w.truncated) r.truncatedWords += 1;
        extra = w.text;
      }
    }
  }
  return r;
}

namespace {

// Whether `bytes` holds a move property with a short name: "B[" or "W[" not preceded by a letter.
bool holdsShortMoves(std::string_view bytes) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (std::size_t p = bytes.find('['); p != std::string_view::npos; p = bytes.find('[', p + 1))
    if (p >= 1 && (bytes[p - 1] == 'B' || bytes[p - 1] == 'W') && (p < 2 || !letter(bytes[p - 2]))) return true;
  return false;
}

}  // namespace

std::string longFormProblem(std::string_view bytes, const LongSgfRead& read) {
  if (!read.lines.empty()) return "";
  // Tested before the result comment, so standard SGF is reported even when a comment word was
  // found.
  if (holdsShortMoves(bytes))
    return "holds standard SGF (moves written B[..], W[..]), not the long form Black[..], White[..]; "
           "convert it with 'gowb-cli sample sgf OUT' and give OUT with --sgf";
  if (!read.resultComment) return "holds no game in the long form (no Black[..], White[..] or Comment[..])";
  return "";
}

CompactSgfRead readCompactSgf(std::string_view bytes, const CompactSgfOptions& options) {
  CompactSgfRead r;
  WordReader reader(bytes, options.wordBuffer);
  WordReader::Word w;
  for (int n = 0; n < COMPACT_SGF_MAX_WORDS && reader.next(w); ++n) {
    r.data = w.text;
    if (w.truncated) r.truncatedWords += 1;
    if (w.lastChar == ')') break;
  }
  const std::string& d = r.data;

  const std::size_t searchEnd = std::min(d.size(), COMPACT_SGF_SEARCH_LIMIT);
  std::size_t from = 0;
  bool found = false;
  for (std::size_t p = 0; p + 1 < searchEnd; ++p)
    if (d[p] == 'R' && d[p + 1] == 'E') {
      found = true;
      // In "RE[B+R]" the winner's letter stands three past the R; this may lie beyond the end,
      // hence the size check below.
      from = p + 3;
      break;
    }
  const char letter = found && from < d.size() ? d[from] : '\0';
  if (letter == 'B') r.winner = 0;
  else if (letter == 'W') r.winner = 1;
  else r.showWarning = true;

  std::size_t s = std::string::npos;
  for (std::size_t i = from; i < searchEnd; ++i)
    if (d[i] == ';') {
      s = i;
      break;
    }
  if (s == std::string::npos) return r;
  // Each move such as ";B[pd]" takes six characters, and the five after ";" are kept. The offset
  // limit of 21000 allows at most 3500 moves.
  for (std::size_t k = 0; k < COMPACT_SGF_MOVE_LIMIT && s + k < d.size(); k += 6) {
    if (d[s + k] != ';') break;
    if (options.maxMoves >= 0 && static_cast<int>(r.lines.size()) >= options.maxMoves) break;
    r.lines.push_back(d.substr(s + k + 1, 5));
  }
  return r;
}

std::vector<std::string> plainTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

OwnRead readOwnFormat(std::string_view bytes) {
  OwnRead r;
  r.richText = isRichText(bytes);
  r.lines = r.richText ? readRtfLines(bytes) : plainTextLines(bytes);
  return r;
}

EditResult prepareGameRead(BoardWorkbench& wb) {
  EditResult r;
  r.startGame = true;
  wb.board19Checked = false;
  wb.board9Checked = false;
  r = toggleBoard19(wb);
  // The assignment above replaced the whole result, so startGame has to be set again.
  r.startGame = true;
  wb.blackToMove = 0;
  wb.board.clearCells();
  r.redraw = true;
  wb.movePosition = -1;
  r.clearMoveList = true;
  wb.moves.moveCount = 0;
  return r;
}

void storeLongSgfRead(BoardWorkbench& wb, const LongSgfRead& read) {
  for (const auto& line : read.lines) appendMoveTable(wb.moves, line);
  setMoveText(wb.moves, plainTextOf(read.lines));
}

void storeCompactSgfRead(BoardWorkbench& wb, const CompactSgfRead& read) {
  // Adds to the count, so a second store without prepareGameRead would count both games.
  wb.moves.moveCount += static_cast<int>(read.lines.size());
  if (read.winner) wb.gameWinner = static_cast<std::uint8_t>(*read.winner);
  setMoveText(wb.moves, plainTextOf(read.lines));
}

int storeOwnRead(BoardWorkbench& wb, const OwnRead& read) {
  wb.board.clearCells();
  wb.movePosition = -1;
  wb.moves.moveCount = 0;
  setMoveText(wb.moves, plainTextOf(read.lines));
  const int length = static_cast<int>(wb.moves.moveText.size());
  // The division drops an incomplete record: with a stride of 7, a length of 20 gives 2 moves.
  wb.moves.moveCount = length / MOVE_RECORD_STRIDE;
  return length;
}

}  // namespace gowb
