// Collection reading: game Ntek of the master's collection (long property names, result in the
// comment) or of a numbered folder (one compact word per game), loaded into the move list with
// the game's winner; and "Num", which numbers the games of folder 003.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board_editing.h"
#include "board/board_workbench.h"
#include "sampling/sampling_state.h"

namespace gowb {

constexpr std::size_t MASTER_WORD_BUFFER = 40;     // a token keeps its first 39 characters
constexpr std::size_t NUMBERED_WORD_BUFFER = 4000; // a token keeps its first 3 999 characters
constexpr int NUMBERED_MAX_MOVES = 130;
constexpr int NUM_MAX_ENTRIES = 2000;

// The "Start game" reset of the computer opponent, run first by every reader (the window passes
// its engine; without one the reset is left out: it changes nothing the readers leave behind).
using EngineReset = std::function<void(BoardWorkbench&)>;

// "kelvardo/kelvardo" + three-digit n + ".sgf".
std::string masterGamePath(int n);
// "BB/" + three-digit numDir + "/pp/" + two-digit n + ".sgf".
std::string numberedGamePath(int numDir, int n);

// What a reader leaves for the window to show.
struct CollectionRead {
  EditResult prepared;               // 19 x 19 board, redraw, cleared move list
  std::string path;                  // the game file
  bool opened = false;               // it could be read
  std::string readError;             // why not, naming the path
  std::string notLongForm;           // reader A: why the file is no game in the long form ("": it is)
  std::vector<std::string> lines;    // new lines of the move list
  std::optional<std::string> resultComment;           // result text of the comment (reader A)
  std::optional<std::string> commentWords[4];   // the four words after it (the first also in the status bar)
  std::optional<int> shownWinner;         // gameWinner when shown
  bool showWarning = false;          // the "Warning" box (reader B without result letter)
  int moveCount = 0;                   // moveCount
  int truncatedWords = 0;            // tokens longer than the buffer
};

// "Read to RichE (Ntek)": reader A over game Ntek of the master's collection. A file without a
// result keeps gameWinner; a missing file gives an empty list. A file that is no game in the long
// form (longFormProblem) is read all the same, with the reason in notLongForm for the commands
// that refuse it.
CollectionRead readMasterGame(const SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

// Why a read gives no game to replay: the file could not be read, or is no game in the long form;
// "" when it gives one.
std::string gameReadProblem(const CollectionRead& read);

// "Read to RichE (Ntek++)": Ntek + 1 (shown), then reader A.
CollectionRead readNextMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

// "Read to Ric pp (Ntek": reader B over game Ntek of folder NumDir: at most 130 moves, the
// winner from "RE"; the warning when its letter is neither B nor W (gameWinner kept).
CollectionRead readNumberedGame(const SamplingState& s, BoardWorkbench& wb, const EngineReset& reset = {});

struct NumResult {
  bool listed = false;  // BB/003/p3 could be listed
  int examined = 0;     // entries looked at
  int copied = 0;       // files copied
  int numbered = 0;     // names given (k), copied or not
};

// "Num": copies every entry of BB/003/p3 whose name has a three-letter extension, in listing
// order, to BB/003/pp/ + two-digit k + ".sgf"; an existing target is not overwritten but k
// advances. At most 2 000 entries are examined.
NumResult numberFolder003(const SamplingState& s);

}  // namespace gowb
