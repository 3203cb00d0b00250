// The three readers of the move list: the own move-list files ("Read SGF", rich text or plain
// text), SGF with long property names ("Read SGF (M)") and the compact one-line SGF form
// ("Read go4go"). Each is a pure function over the file's bytes that returns what it found;
// the store* functions put a result into the workbench state the way the commands do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_editing.h"
#include "board/board_workbench.h"

namespace gowb {

// Words of "Read SGF (M)": the buffer holds 1 000 characters; a longer word counts as one word
// and keeps its first 999 characters (only the first 13 ever matter).
constexpr std::size_t LONG_SGF_WORD_BUFFER = 1000;
constexpr int LONG_SGF_MAX_WORDS = 2000;
// Words of "Read go4go": 4 040 characters; a longer word keeps its first 4 039 characters, and
// its real last character decides whether it ends the game.
constexpr std::size_t COMPACT_SGF_WORD_BUFFER = 4040;
constexpr int COMPACT_SGF_MAX_WORDS = 30;
constexpr std::size_t COMPACT_SGF_SEARCH_LIMIT = 34000;  // "RE" and ";" are searched below this
constexpr std::size_t COMPACT_SGF_MOVE_LIMIT = 21000;    // move offsets k stay below this

struct LongSgfRead {
  std::vector<std::string> lines;           // move list lines, also the moveTable entries
  std::optional<std::string> resultComment;       // the six characters after "Comme" + 2 of a comment
  std::optional<std::string> extraWords[4]; // the four words after it
  std::optional<int> winner;                // 0 / 1 from the comment's 9th character (B / W)
  int words = 0;                            // words examined (the four extras not counted)
  int truncatedWords = 0;                   // words longer than the buffer
};

// Reads up to 2 000 words: Black[..] and White[..] words give the records "B[..]" / "W[..]"
// (the word's characters 5..8, fewer when it is shorter); a word starting "Comme" gives the
// comment labels. The winner is what the collection reader takes from the same comment.
LongSgfRead readLongSgf(std::string_view bytes, std::size_t wordBuffer = LONG_SGF_WORD_BUFFER);

// Why `bytes`, read by readLongSgf as `read`, is no game in the long form, or "" when it is one:
// a file that gives no move and no result holds no such game, and one that gives no move but holds
// moves with short names (";B[pd]", standard SGF) is a game in another form, which the reader
// would take as an empty one. A file with a move word or a result comment is kept as it reads.
std::string longFormProblem(std::string_view bytes, const LongSgfRead& read);

struct CompactSgfOptions {
  std::size_t wordBuffer = COMPACT_SGF_WORD_BUFFER;
  int maxMoves = -1;  // -1: no limit besides the move offsets (the collection reader uses 130)
};

struct CompactSgfRead {
  std::vector<std::string> lines;  // the move list lines
  std::string data;                // the last word read, which holds the game
  std::optional<int> winner;       // 0 Black, 1 White; empty when the result letter is neither
  bool showWarning = false;        // the "Warning" box is shown
  int truncatedWords = 0;
};

// Keeps the last of at most 30 words (stopping after one that ends with ")"), finds "RE" and
// the winner letter three characters on, then reads 6-character moves ";C[xy]" from the first
// ";" after it until one does not start with ";". Without "RE" the warning is shown and the
// moves are searched from the start of the word.
CompactSgfRead readCompactSgf(std::string_view bytes, const CompactSgfOptions& options = {});

struct OwnRead {
  std::vector<std::string> lines;  // the move list lines
  bool richText = false;           // the file was a rich-text document
};

// The lines of a plain text file: split at CR LF, CR or LF; a last line without a line end
// counts, a final line end adds no empty line.
std::vector<std::string> plainTextLines(std::string_view bytes);

// "Read SGF": the file's lines, as rich text when it is an RTF document, else as plain text.
OwnRead readOwnFormat(std::string_view bytes);

// The preparation of "Read SGF (M)" and "Read go4go": 19 x 19 board selected, Black's turn off
// (blackToMove 0), empty board, movePosition -1, moveCount 0, move list cleared, hooks for the
// computer opponent's reset.
EditResult prepareGameRead(BoardWorkbench& wb);

// After prepareGameRead: moveTable entries and moveCount from the lines, moveText their text.
void storeLongSgfRead(BoardWorkbench& wb, const LongSgfRead& read);

// After prepareGameRead: moveCount, moveText and (when found) gameWinner.
void storeCompactSgfRead(BoardWorkbench& wb, const CompactSgfRead& read);

// "Read SGF" after the dialog: empty board, movePosition -1, moveText the lines' text,
// moveCount its length div 7. Returns that length.
int storeOwnRead(BoardWorkbench& wb, const OwnRead& read);

}  // namespace gowb
