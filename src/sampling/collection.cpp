/*
 * Loads recorded games into the workbench for the window to show. Both readers follow one path:
 * prepare runs the optional reset and clears board and move list, the file is read below the
 * state's folder, the parsed moves are stored in the workbench, and a CollectionRead reports what
 * happened. The move count is taken from the workbench after storing, so the order of these steps
 * matters. numberFolder003 stands apart: it only copies files and touches no board.
 */
#include "sampling/collection.h"

#include <system_error>

#include "common/file_io.h"
#include "board/sgf_readers.h"
#include "common/folder_path.h"
#include "common/text.h"

namespace gowb {

namespace {

// Steps 1 to 4 shared by both readers.
CollectionRead prepare(BoardWorkbench& wb, const EngineReset& reset) {
  if (reset) reset(wb);
  CollectionRead r;
  r.prepared = prepareGameRead(wb);
  r.prepared.startGame = false;  // done above, before the board is cleared
  return r;
}

}  // namespace

std::string masterGamePath(int n) { return "kelvardo/kelvardo" + pad3(n) + ".sgf"; }

std::string numberedGamePath(int numDir, int n) { return "BB/" + pad3(numDir) + "/pp/" + pad2(n) + ".sgf"; }

CollectionRead readMasterGame(const SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  CollectionRead r = prepare(wb, reset);
  r.path = masterGamePath(s.Ntek);
  const FileRead bytes = readFile(under(s.folder, r.path).string());
  r.opened = bytes.ok();
  r.readError = bytes.error;
  // A file that cannot be read becomes an empty LongSgfRead and is still stored below, so the
  // steps after it need no second path. The winner is then absent and gameWinner keeps its value.
  LongSgfRead read = bytes ? readLongSgf(bytes.bytes, MASTER_WORD_BUFFER) : LongSgfRead{};
  if (bytes) r.notLongForm = longFormProblem(bytes.bytes, read);
  storeLongSgfRead(wb, read);
  if (read.winner) {
    wb.gameWinner = static_cast<std::uint8_t>(*read.winner);
    r.shownWinner = wb.gameWinner;
  }
  r.resultComment = read.resultComment;
  for (int k = 0; k < 4; ++k) r.commentWords[k] = read.extraWords[k];
  r.truncatedWords = read.truncatedWords;
  r.lines = std::move(read.lines);
  r.moveCount = wb.moves.moveCount;
  return r;
}

std::string gameReadProblem(const CollectionRead& read) {
  // The unread file is tested first because notLongForm stays empty for it. Only readMasterGame
  // sets notLongForm, so a numbered game can yield only the first kind of message.
  if (!read.opened) return read.readError.empty() ? read.path + ": cannot be read" : read.readError;
  if (!read.notLongForm.empty()) return read.path + ": " + read.notLongForm;
  return "";
}

CollectionRead readNextMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  // The addition is done unsigned because signed overflow is undefined in C++. The new number
  // stays in the state even when its file turns out to be missing.
  s.Ntek = static_cast<int>(static_cast<unsigned>(s.Ntek) + 1u);
  return readMasterGame(s, wb, reset);
}

CollectionRead readNumberedGame(const SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  CollectionRead r = prepare(wb, reset);
  r.path = numberedGamePath(s.NumDir, s.Ntek);
  const FileRead bytes = readFile(under(s.folder, r.path).string());
  r.opened = bytes.ok();
  r.readError = bytes.error;
  CompactSgfOptions options;
  options.wordBuffer = NUMBERED_WORD_BUFFER;
  options.maxMoves = NUMBERED_MAX_MOVES;
  CompactSgfRead read = readCompactSgf(std::string_view(bytes.bytes), options);
  storeCompactSgfRead(wb, read);
  r.showWarning = r.opened && read.showWarning;  // a missing file is no game: no box
  r.truncatedWords = read.truncatedWords;
  r.lines = std::move(read.lines);
  r.moveCount = wb.moves.moveCount;
  r.shownWinner = wb.gameWinner;
  return r;
}

NumResult numberFolder003(const SamplingState& s) {
  NumResult r;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(under(s.folder, "BB/003/p3"), ec);
  if (ec) return r;
  r.listed = true;
  for (; it != fs::directory_iterator() && r.examined < NUM_MAX_ENTRIES; it.increment(ec)) {
    if (ec) break;
    r.examined += 1;
    const std::string name = it->path().filename().string();
    // The dot must be exactly fourth from the end: "a.sgf" passes, "a.sgfx" and "a.gz" do not. The
    // size test keeps the index from wrapping on shorter names.
    if (name.size() < 4 || name[name.size() - 4] != '.') continue;
    const fs::path target = under(s.folder, "BB/003/pp/" + pad2(r.numbered) + ".sgf");
    // The number is used up before the copy is tried. If 07.sgf already stands, that copy fails
    // and the next entry goes to 08.sgf.
    r.numbered += 1;
    std::error_code copyError;
    if (fs::copy_file(it->path(), target, fs::copy_options::none, copyError)) r.copied += 1;
  }
  return r;
}

}  // namespace gowb
