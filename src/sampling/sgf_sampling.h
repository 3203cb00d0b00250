// Standard SGF collections into sample files. Every game of 19 x 19 with a winner is played
// through its main line by the sampling step's rules and becomes the four files of one numbered
// game: OUT/go_0/k.dat (the winner's positions), OUT/go_0u/k.dat (their count), OUT/go_1/k.dat
// and OUT/go_1u/k.dat (the loser's), with k counting the converted games in the order of the
// sorted file paths and of the games in each file. Workers convert files side by side; the
// numbering and every byte written are the same for any number of workers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "board/capture_tracker.h"
#include "board/go_board.h"
#include "board/sgf_tree.h"
#include "sampling/orientation.h"

namespace gowb {

// Why a game is not converted, or "" when it is: a problem of the reader, not Go, not 19 x 19,
// no winner.
std::string sgfSkipReason(const SgfGame& game);

// A byte buffer that does not zero what it grows by: records are written over it at once.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using RecordBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// The records of one game. Kept from game to game by a worker, so the buffers are reused.
struct GameRecords {
  RecordBytes won;   // PositionSample records of the winner's moves, in move order
  RecordBytes lost;  // ... of the loser's moves
  std::int32_t countWon = 0;
  std::int32_t countLost = 0;
};

// Scratch of one converting worker: the board, its capture tracker and the orientation.
struct SgfSampler {
  GoBoard board;
  CaptureTracker tracker;
  OrientationState orientation;
};

// Plays the main line of a game that sgfSkipReason accepts from an empty board: setup stones
// are put on (or taken off) the board where they stand and give no record; a move places its
// stone and removes the other colour's groups without liberties, then, when its own group has
// none left (a suicide, which a record keeps as played), that group; a pass changes nothing and
// gives no record. Every move's position, seen from its mover, in the standard orientation, is
// filed under the winner or the loser by its own colour.
void sampleSgfGame(const SgfGame& game, SgfSampler& sampler, GameRecords& out);

// A path that cannot be read, and why.
struct SgfPathProblem {
  std::string path;
  std::string reason;  // "Permission denied", "cannot read the folder: Permission denied"
};

// Every ".sgf" file (any letter case) under the given folders at any depth, links to folders
// followed once, and every given file whatever its name, as one list sorted by the bytes of the
// paths, without repeats. A given path that is missing, a folder that cannot be read, a link to
// nothing and a link loop go into `unreadable`.
std::vector<std::string> listSgfFiles(const std::vector<std::string>& paths, std::vector<SgfPathProblem>& unreadable);

struct SgfConversionOptions {
  std::string out;                  // OUT folder
  std::vector<std::string> paths;   // files and folders given
  int workers = 1;
  // Called from the calling thread about five times a second with the games and positions done,
  // the games to convert (-1 while the files are still being read and counted) and the games and
  // files skipped so far.
  std::function<void(long long games, long long positions, long long totalGames, long long skipped)> progress;
  // When given, asked by the workers between files and between games (so from several threads at
  // once); true stops the run. Such a run is all or nothing: the games are written into a private
  // folder made inside OUT and moved into place only once every game is converted, so a stopped run
  // leaves OUT as it was (nothing of the run is left, folders it made included).
  std::function<bool()> stopRequested;
  // Called from the calling thread about five times a second while a stopped run removes the files
  // it staged: the files removed so far and all of them.
  std::function<void(long long removed, long long total)> removalProgress;
};

struct SgfConversionResult {
  long long games = 0;      // converted (numbered) games
  long long positions = 0;  // records written
  long long skipped = 0;    // games and files skipped, one message each
  bool failed = false;      // a path could not be read, a file not written or removed
  bool stopped = false;     // stopRequested stopped the run: OUT is as it was, nothing is counted
  std::vector<std::string> messages;  // one line each, in file order: skips, then failures
};

// Converts every game of the files under `paths` into OUT and writes OUT/index.tsv (one line per
// converted game: k, path, game number in its file from 0, moves with passes, winner B/W, black
// and white players). Files are written to a temporary name and renamed. Afterwards OUT holds
// exactly the games of its index: a game whose four files could not all be written is left out
// (its number is reported missing and the run fails), and numbered files of any other game (an
// earlier, larger run's) are removed and counted in the messages. A run with stopRequested writes
// the games first into OUT/.sample-sgf-XXXXXX and moves them into place at the end.
SgfConversionResult convertSgfCollection(const SgfConversionOptions& options);

// Removes the private folder `base` of a staged run: first the files of its four sample folders,
// by several removers at once (taking the folders in turn, so that they work in different folders),
// calling `progress` (if given) from the calling thread with the files removed of all; then whatever
// is left. False, with the reason in `error`, when the folder stays.
bool removeStagedFolder(const std::string& base, int workers,
                        const std::function<void(long long removed, long long total)>& progress, std::string& error);

// The file name of game k: three digits at least ("007", "1234").
std::string sampleNumberName(long long k);

}  // namespace gowb
