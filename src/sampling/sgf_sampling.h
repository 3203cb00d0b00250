// Standard SGF collections into sample files. Every game of 19 x 19 with a winner is played
// through its main line by the sampling step's rules and becomes the four files of one numbered
// game: OUT/go_0/k.dat (the winner's positions), OUT/go_0u/k.dat (their count), OUT/go_1/k.dat
// and OUT/go_1u/k.dat (the loser's), with k counting the converted games in the order of the
// sorted sources and of the games in each. Workers read sources side by side, each read once, and
// sample the games of any of them; the numbering and every byte written are the same for any
// number of workers.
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
#include "sampling/conversion_out.h"
#include "sampling/orientation.h"
#include "sampling/sgf_sources.h"

namespace gowb {

// Why a game is not converted, or "" when it is: a problem of the reader, not Go, not 19 x 19,
// no winner, more than MAX_GAME_MOVES moves.
std::string sgfSkipReason(const SgfGame& game);

// The hash of a converted game that index.tsv records: XXH64 (seed 0) of what its samples are made
// of, written as one text: "SZ[19]RE[B]", then for every step of the main line in order ";AB[dd]",
// ";AW[..]" or ";AE[..]" for each setup point (a rectangle taken column by column, each column top
// down), ";B[pd]" or ";W[pd]" for a move and ";B[]" or ";W[]" for a pass. Letters a .. z are 0 .. 25,
// A .. Z 26 .. 51, as in SGF. A game written again in another character set, another layout, with
// other comments or players has the same hash; any change of its board size, winner, setup or moves
// gives another one (with the odds of a 64-bit hash).
std::uint64_t convertedGameHash(const SgfGame& game);
// The hash as index.tsv writes it: 16 lower-case hexadecimal digits.
std::string gameHashText(std::uint64_t hash);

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

// The most moves of a game that is converted: the records of one game are held in memory
// (722 bytes a move), so a longer one is skipped by name instead.
constexpr int MAX_GAME_MOVES = 10000;

// How far a conversion has come, for a progress line or bar.
struct SgfProgress {
  long long files = 0, totalFiles = 0;  // source files read of all (0 of 0 while they are listed)
  long long games = 0, positions = 0;   // games and records written so far
  long long skipped = 0;                // games and files skipped so far
};

struct SgfConversionOptions {
  std::string out;                  // OUT folder
  std::vector<std::string> paths;   // files and folders given
  int workers = 1;
  OutLockOptions lock;              // wait for another run's lock (saying so), or refuse at once
  // Called from the calling thread about five times a second, and once at the end.
  std::function<void(const SgfProgress&)> progress;
  // When given, asked by the workers between files and between games (so from several threads at
  // once); true stops the run, which then leaves OUT as it was (a new OUT is removed again).
  std::function<bool()> stopRequested;
  // Called from the calling thread about five times a second while a stopped run removes the files
  // it staged: the files removed so far and all of them.
  std::function<void(long long removed, long long total)> removalProgress;
  // Only the game trees firstGame .. endGame - 1 of the one source given (all when endGame < 0);
  // the others are read and passed over, neither converted nor said.
  long long firstGame = 0, endGame = -1;
  // The bytes of games a source read ahead of its turn holds until the sources before it are read;
  // past them it waits for its turn and hands its games on as they are read.
  std::size_t holdBytes = std::size_t{4} << 20;
};

struct SgfConversionResult {
  long long games = 0;      // converted (numbered) games put in place
  long long positions = 0;  // their records
  long long skipped = 0;    // games and files skipped, one message each
  bool failed = false;      // a path could not be read, or OUT not written (then it is as it was)
  bool stopped = false;     // stopRequested stopped the run: OUT is as it was, nothing is counted
  std::vector<std::string> messages;  // one line each: what was done to OUT first, then in file order
};

// Converts every game of the sources under `paths` into OUT as one transaction (conversion_out.h).
// The run is a pipeline of stages:
//   1. list the sources (sgf_sources.h): the units of reading (files, archives, "-"), sorted;
//   2. read each unit once (source_reader.h), one worker its one reader: its sources (the file, or
//      the SGF members of an archive) as streams of game trees (board/sgf_stream.h);
//   3. number each game a unit gives in the order of the units and of the games in each: the unit
//      whose predecessors are all read numbers its games as it reads them; a unit read ahead of
//      its turn holds its games until then, or, past holdBytes, waits for its turn (writing games
//      of the queue meanwhile), so memory stays bounded;
//   4. sample each numbered game (sampleSgfGame) on whichever worker takes it from a bounded
//      queue (the reader itself when the queue is full), so that one archive or one compressed
//      file keeps every worker busy, and write its four files into the run's private folder; its
//      line goes into the private index.tsv as it is numbered, in order
//      (k, source, game number in its source from 0, moves with passes, winner B/W, black and
//      white players, the game's hash); a source named relative to the working
//      folder is recorded under it, so that readers find it from any folder;
//   5. commit: only when every game is written do they replace OUT's games, the files of earlier
//      games that are no game of the new index going with them (counted in the messages).
// A game or source that cannot be read is skipped and said (what is unreadable fails the run, the
// games read before it kept); a game that cannot be written, or an OUT whose sample folders cannot
// be replaced, fails the run and leaves OUT as it was.
SgfConversionResult convertSgfCollection(const SgfConversionOptions& options);

// Removes the private folder `base` of a staged run: first the files of its four sample folders,
// by several removers at once (taking the folders in turn, so that they work in different folders),
// calling `progress` (if given) from the calling thread with the files removed of all; then whatever
// is left. False, with the reason in `error`, when the folder stays.
bool removeStagedFolder(const std::string& base, int workers,
                        const std::function<void(long long removed, long long total)>& progress, std::string& error);

// The finished conversions in `folders` (each a `sample sgf` OUT with its index.tsv) moved into
// OUT as the games of one run, numbered on from folder to folder, with one index.tsv: a single
// commit of OUT, as convertSgfCollection makes. The folders must be on OUT's disk; their games
// leave them. On a failure before the commit, the games moved go back.
SgfConversionResult joinSgfConversions(const std::string& out, const std::vector<std::string>& folders,
                                       const OutLockOptions& lock);

// Holding OUT's lock: finishes a commit a killed run left there and removes the leftovers of runs
// cut short (each said in the messages); fails when the commit cannot be finished or OUT holds
// numbered sample files that are not a conversion's (a conversion would refuse it).
SgfConversionResult recoverConversionOut(const std::string& out, const OutLockOptions& lock);

// The file name of game k: three digits at least ("007", "1234").
std::string sampleNumberName(long long k);

}  // namespace gowb
