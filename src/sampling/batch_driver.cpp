/*
 * Converts recorded games into sample files, one at a time or as a chain that starts at the
 * current Ntek. A convert command reads the game, then openSet opens its files and sets
 * conversionRunning; convertNextMove is then called move by move until it closes the set. In a
 * chain that close raises nextGamePending, and chainNextGame answers it by moving to the next
 * number. SamplingState carries these flags between calls, and its chainUndo lets
 * cancelConversionChain restore what the chain replaced.
 */
#include "sampling/batch_driver.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "common/file_io.h"
#include "common/folder_path.h"

namespace gowb {

namespace {

BatchStart ignored();

// Keeps, for a Cancel of the running chain, what the files of `paths` are now and which of their
// folders are missing. A file already kept keeps its earliest bytes.
void keepForUndo(ChainUndo& u, const std::filesystem::path& folder, const SamplePaths& paths) {
  namespace fs = std::filesystem;
  for (const std::string* name : {&paths.go0, &paths.go0u, &paths.go1, &paths.go1u}) {
    const fs::path path = under(folder, *name);
    // A second copy could hold what the chain itself wrote, and a Cancel would then restore that.
    if (std::any_of(u.files.begin(), u.files.end(), [&](const ChainUndo::File& f) { return f.path == path; }))
      continue;
    std::error_code ec;
    const std::vector<fs::path> missing = missingFolders(path.parent_path());  // children first
    // Walked backwards to store parents before children, such as BB, then BB/NNN, then
    // BB/NNN/go_0. The four files can share parents, so a folder already listed is skipped.
    for (auto q = missing.rbegin(); q != missing.rend(); ++q)
      if (std::find(u.madeFolders.begin(), u.madeFolders.end(), *q) == u.madeFolders.end()) u.madeFolders.push_back(*q);
    ChainUndo::File f;
    f.path = path;
    // symlink_status does not follow links, so a dangling link counts as existing and is skipped
    // below, not taken for a file the chain made.
    f.existed = fs::exists(fs::symlink_status(path, ec));
    // A folder, FIFO or device there is refused by the set and stays as it is: nothing to keep.
    if (f.existed && !fs::is_regular_file(path, ec)) continue;
    if (f.existed) {
      // A failed read does not stop the chain; the error is kept, and a Cancel reports it and
      // leaves the file alone.
      FileRead r = readFile(path.string());
      if (r.ok()) f.bytes = std::move(r.bytes);
      else f.readError = r.error;
    }
    u.files.push_back(std::move(f));
  }
}

BatchStart openSet(SamplingState& s, const SamplePaths& paths) {
  if (s.files.open) return ignored();
  // Must come before openSampleSet, so that the folders and files are seen as they were.
  if (s.chainUndo.active) keepForUndo(s.chainUndo, s.folder, paths);
  BatchStart b;
  openSampleSet(s.files, s.folder, paths);
  s.conversionRunning = true;
  b.setOpened = true;
  return b;
}

BatchStart ignored() {
  BatchStart b;
  b.ignored = true;
  return b;
}

// The chain stops; the files it converted stay, what they replaced is dropped.
void endChain(SamplingState& s) {
  s.batchRunning = 0;
  s.chainUndo = ChainUndo{};
}

using GameReader = CollectionRead (*)(const SamplingState&, BoardWorkbench&, const EngineReset&);
using SetOpener = BatchStart (*)(SamplingState&);
using GameConverter = BatchStart (*)(SamplingState&, BoardWorkbench&, const EngineReset&);

// Game Ntek read by `read`, then its set of sample files opened by `open`.
BatchStart readAndOpen(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset, GameReader read,
                       SetOpener open) {
  // Checked before the read, which could otherwise put another game into wb under the set being
  // written.
  if (s.files.open) return ignored();
  CollectionRead r = read(s, wb, reset);
  BatchStart b;
  if (r.opened) {
    b = open(s);
  } else {
    b.unreadGame = r.readError.empty() ? r.path + ": cannot read" : r.readError;
  }
  b.read = std::move(r);
  return b;
}

// Ntek + 1, then `convert` of that game, with Ntek's new text.
BatchStart convertNext(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset, GameConverter convert) {
  if (s.files.open) return ignored();
  s.Ntek = nextGameNumber(s.Ntek);
  BatchStart b = convert(s, wb, reset);
  b.gameNumberText = std::to_string(s.Ntek);
  return b;
}

}  // namespace

int nextGameNumber(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }

BatchStart openSampleSet(SamplingState& s) { return openSet(s, masterSamplePaths(s.Ntek)); }

BatchStart openNumberedSampleSet(SamplingState& s) { return openSet(s, numberedSamplePaths(s.NumDir, s.Ntek)); }

BatchStart convertMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return readAndOpen(s, wb, reset, readMasterGame, openSampleSet);
}

BatchStart convertNextMasterGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return convertNext(s, wb, reset, convertMasterGame);
}

BatchStart convertNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return readAndOpen(s, wb, reset, readNumberedGame, openNumberedSampleSet);
}

BatchStart convertNextNumberedGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  return convertNext(s, wb, reset, convertNumberedGame);
}

BatchStart startConversionChain(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  if (s.files.open) return ignored();
  s.chainUndo = ChainUndo{};
  // Set before the first convert, because openSet keeps files only while this is true.
  s.chainUndo.active = true;
  s.chainUndo.firstGame = s.Ntek;
  s.batchRunning = 1;
  BatchStart b = convertNumberedGame(s, wb, reset);
  if (b.unreadGame) endChain(s);
  return b;
}

ConversionStep convertNextMove(SamplingState& s, BoardWorkbench& wb) {
  ConversionStep t;
  t.step = sampleOneMove(s, wb);
  // With 5 moves the set closes once movePosition is 4. The subtraction is signed and 64-bit, so 0
  // moves gives -1 and any movePosition from -1 up closes the set.
  if (static_cast<long long>(wb.movePosition) < static_cast<long long>(wb.moves.moveCount) - 1) return t;
  closeSampleSet(s.files);
  s.conversionRunning = false;
  if (s.batchRunning == 1) s.nextGamePending = true;
  t.closed = true;
  return t;
}

ChainStep chainNextGame(SamplingState& s, BoardWorkbench& wb, const EngineReset& reset) {
  ChainStep t;
  s.Ntek = nextGameNumber(s.Ntek);
  // From 79 the chain ends with Ntek left at 80, and game 80 is not read.
  if (s.Ntek == BATCH_LAST_GAME_STOP) {
    endChain(s);
    t.chainEnded = true;
  } else {
    t.next = convertNumberedGame(s, wb, reset);
    t.next->gameNumberText = std::to_string(s.Ntek);
    if (t.next->unreadGame) {
      endChain(s);
      t.chainEnded = true;
    }
  }
  s.nextGamePending = false;
  return t;
}

ChainProgress conversionChainProgress(const SamplingState& s, const BoardWorkbench& wb) {
  ChainProgress p;
  if (!s.chainUndo.active) return p;
  p.running = true;
  // In 32-bit arithmetic as Ntek counts: a chain that starts past game 79 runs until Ntek wraps round to 80.
  const auto first = static_cast<std::uint32_t>(s.chainUndo.firstGame);
  // A start at 78 gives 2 games; a start at 80 gives 0, which stands for the full round of 2^32.
  const std::uint32_t total = static_cast<std::uint32_t>(BATCH_LAST_GAME_STOP) - first;
  p.gamesTotal = total == 0 ? (1LL << 32) : static_cast<long long>(total);
  // Started at 3 with Ntek now 5, two games are done, or three when the next one is pending.
  long long done = static_cast<std::uint32_t>(static_cast<std::uint32_t>(s.Ntek) - first);
  if (s.nextGamePending) done += 1;  // game Ntek is closed, the next one not yet started
  p.gamesDone = std::min(done, p.gamesTotal);
  p.game = s.Ntek;
  p.moveCount = static_cast<long long>(wb.moves.moveCount);
  // A movePosition of -1 gives 0 and 4 gives 5, capped at moveCount; between games the closed game
  // counts as complete.
  p.move = s.conversionRunning ? std::clamp(static_cast<long long>(wb.movePosition) + 1, 0LL, p.moveCount) : p.moveCount;
  return p;
}

ChainCancel cancelConversionChain(SamplingState& s) {
  namespace fs = std::filesystem;
  ChainCancel c;
  if (!s.chainUndo.active) return c;
  if (s.files.open) abandonSampleSet(s.files);
  s.conversionRunning = false;
  s.nextGamePending = false;
  s.batchRunning = 0;
  // Moved out and reset, so the state holds no chain from here on, whatever fails below.
  ChainUndo u = std::move(s.chainUndo);
  s.chainUndo = ChainUndo{};
  for (auto f = u.files.rbegin(); f != u.files.rend(); ++f) {
    std::error_code ec;
    if (!f->readError.empty()) {
      c.errors.push_back(f->readError + "; its earlier bytes could not be kept");
    } else if (f->existed) {
      const FileStatus w = writeFileAtomic(f->path.string(), f->bytes);
      if (!w.ok()) c.errors.push_back(w.error);
    } else if (!fs::remove(f->path, ec) && ec) {
      // Reached only on a real failure: for a file already gone, remove returns false but sets no
      // error.
      c.errors.push_back(f->path.string() + ": " + ec.message());
    }
  }
  // Children before parents; a folder that holds something else now stays.
  for (auto q = u.madeFolders.rbegin(); q != u.madeFolders.rend(); ++q) {
    std::error_code ec;
    // fs::remove fails on a folder that is not empty, and that error is dropped.
    fs::remove(*q, ec);
  }
  s.Ntek = u.firstGame;
  c.gameNumberText = std::to_string(s.Ntek);
  c.cancelled = true;
  return c;
}

}  // namespace gowb
