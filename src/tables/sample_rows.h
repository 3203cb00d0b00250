// The rows of the sample files of a range of games, read as "СУММИРУЕМ 9" reads them and handed
// over one at a time, so that filling a table, counting agreements or classifying held-out rows
// all see the same rows in the same order without holding them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tables/tables_state.h"

namespace gowb {

// Games firstGame .. endGame − 1; of each of their files the records firstRecord .. endRecord − 1
// (as far as the file's record count and its bytes go). halfOnly: the winners' rows only.
struct SampleRowRange {
  int firstGame = 0, endGame = 1;
  int firstRecord = 10, endRecord = 60;
  bool halfOnly = false;
  // When given, only the games it keeps are read (games chosen by their facts); the others are
  // passed over as if they were not in the range.
  std::function<bool(int game)> keepGame;
  bool keeps(int game) const { return !keepGame || keepGame(game); }
};

// The range of the table settings: NtpNAC, NtpCON, NNN0, NNN1 and "Есть 1/2".
SampleRowRange sampleRowRange(const TablesState& s);

// Receives one row: class byte (1 for the winner's go_0 records, 0 for the loser's go_1 records)
// and its SAMPLE_BYTES bytes. Returning false stops the stream.
using SampleRowSink = std::function<bool(std::uint8_t classByte, const std::uint8_t* record)>;

// Where a row comes from: its game and its record's place in its file (0: the mover's first move).
struct RowPlace {
  int game = 0;
  int record = 0;
};
using PlacedRowSink = std::function<bool(const RowPlace& place, std::uint8_t classByte, const std::uint8_t* record)>;

// Receives `count` records of one file (SAMPLE_BYTES bytes each, one after the other), the first
// of them at `first`, all of class `classByte`; gives back how many it took: fewer stops the stream.
using RecordRunSink =
    std::function<int(const RowPlace& first, std::uint8_t classByte, const std::uint8_t* records, int count)>;

// The record counts of one game's count files (go_0u, and go_1u unless halfOnly), as read.
struct GameRowCounts {
  int won = 0, lost = 0;
};

// What a stream went through.
struct SampleRowStream {
  long long rows = 0;   // rows handed to the sink
  int lastGame = -1;    // the last game whose files were visited
  bool stopped = false; // the sink, or the game callback, stopped it
  // "path: reason" of each sample or count file that exists but could not be read (a folder, FIFO,
  // device or dangling link in its place, a short or negative count, records counted in a data file
  // that is missing) and of each sample folder that is a file; the rows of such a file are left out.
  std::vector<std::string> problems;
  // Sample and count files found (regular files, readable or not): 0 after a whole range means
  // there are no samples of those games in the folder at all.
  long long filesFound = 0;
  // Why the range was refused before any file was read (no game: endGame <= firstGame, or no
  // record: endRecord <= firstRecord); empty when it was read.
  std::string badRange;
};

// Starts reading the sample files of `folder`: false, with the reason in stream.problems, when a
// conversion's commit there was cut short (its files are a mixture of two runs). `stamp` gets what
// endSampleRead compares.
bool beginSampleRead(const std::filesystem::path& folder, SampleRowStream& stream, std::string& stamp);
// Ends it: a conversion that put other games in place in `folder` meanwhile is a problem of the stream.
void endSampleRead(const std::filesystem::path& folder, SampleRowStream& stream, const std::string& stamp);

// Why `range` takes nothing (the text of SampleRowStream::badRange); empty when it is a range.
std::string sampleRangeError(const SampleRowRange& range);

// Rows of game `game`: its go_0 records as class 1, then (unless halfOnly) its go_1 records as
// class 0. A missing count file counts 0 records; files that cannot be read go to stream.problems.
// False when the sink stopped the stream.
bool readGameRows(const std::filesystem::path& folder, int game, const SampleRowRange& range,
                  const SampleRowSink& sink, SampleRowStream& stream, GameRowCounts* counts = nullptr);
bool readPlacedGameRows(const std::filesystem::path& folder, int game, const SampleRowRange& range,
                        const PlacedRowSink& sink, SampleRowStream& stream, GameRowCounts* counts = nullptr);
// The same in runs of records as they are read (a run never spans two files).
bool readGameRecordRuns(const std::filesystem::path& folder, int game, const SampleRowRange& range,
                        const RecordRunSink& sink, SampleRowStream& stream, GameRowCounts* counts = nullptr);

// Every game of the range in order. `afterGame(game)`, when given, runs after each game (progress);
// returning false stops the stream there. A range that takes nothing reads no file and says why
// in badRange; a folder whose conversion was cut short is read between beginSampleRead and
// endSampleRead.
SampleRowStream readSampleRows(const std::filesystem::path& folder, const SampleRowRange& range,
                               const SampleRowSink& sink,
                               const std::function<bool(int game)>& afterGame = {});
// The same with each row's place.
SampleRowStream readPlacedSampleRows(const std::filesystem::path& folder, const SampleRowRange& range,
                                     const PlacedRowSink& sink,
                                     const std::function<bool(int game)>& afterGame = {});

// Receives one row on a lane of readSampleRowsOnLanes.
using LaneRowSink = std::function<bool(int lane, std::uint8_t classByte, const std::uint8_t* record)>;

// The lanes worth starting for `range` on `workers` threads: one a game at most, at most `most`.
int sampleRowLanes(const SampleRowRange& range, int workers, int most);

// The games of the range read on `lanes` threads: the games are handed out in order, and lane k
// only ever calls sink(k, …) and, when it has no game left, laneDone(k), all from one thread, so
// what belongs to a lane needs no lock. Sums over the rows are the same for any number of lanes;
// the problems come in the order of the games, and rows, filesFound and lastGame are those of
// readSampleRows. `afterGame` runs under a lock after each game, with the games finished so far
// counted from range.firstGame; false stops the reading.
SampleRowStream readSampleRowsOnLanes(const std::filesystem::path& folder, const SampleRowRange& range, int lanes,
                                      const LaneRowSink& sink, const std::function<void(int lane)>& laneDone,
                                      const std::function<bool(int game)>& afterGame = {});

// The same with each row's place. Games the range does not keep are passed over, as
// readPlacedSampleRows passes them over.
using LanePlacedRowSink =
    std::function<bool(int lane, const RowPlace& place, std::uint8_t classByte, const std::uint8_t* record)>;
SampleRowStream readPlacedSampleRowsOnLanes(const std::filesystem::path& folder, const SampleRowRange& range,
                                            int lanes, const LanePlacedRowSink& sink,
                                            const std::function<void(int lane)>& laneDone,
                                            const std::function<bool(int game)>& afterGame = {});

// The same in runs of records (a run never spans two files).
using LaneRecordRunSink = std::function<int(int lane, const RowPlace& first, std::uint8_t classByte,
                                            const std::uint8_t* records, int count)>;
SampleRowStream readRecordRunsOnLanes(const std::filesystem::path& folder, const SampleRowRange& range, int lanes,
                                      const LaneRecordRunSink& sink, const std::function<void(int lane)>& laneDone,
                                      const std::function<bool(int game)>& afterGame = {});

}  // namespace gowb
