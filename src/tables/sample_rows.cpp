/*
 * Streams the records of the sample files to a caller's function and gathers the problems met on
 * the way. The reading is done in one place, in runs of records of a single file; the forms that
 * give single rows only wrap the caller's function. A range is read either game by game on one
 * thread or by lanes that draw games from a shared counter, and both stand between a begin step
 * that takes a stamp of the folder and an end step that compares it. An unreadable file leaves a
 * text in the stream and the reading goes on.
 */
#include "tables/sample_rows.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#include "common/file_io.h"
#include "common/folder_path.h"
#include "common/parallel.h"
#include "sampling/conversion_out.h"
#include "sampling/sample_files.h"
#include "tables/table_io.h"

namespace gowb {

namespace {

// Keeps each text once, in order of first appearance, so a fault shared by many files of a range
// is not repeated for each of them.
void addProblem(SampleRowStream& stream, const std::string& problem) {
  if (std::find(stream.problems.begin(), stream.problems.end(), problem) == stream.problems.end())
    stream.problems.push_back(problem);
}

// Whether a regular file is at `path`. Nothing there is no problem (false); anything else that
// cannot be read as a file is a problem (false): what stands in its place, a dangling link, or a
// file standing where its folder should be (said once per folder).
bool isSampleFile(const std::filesystem::path& path, SampleRowStream& stream) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    stream.filesFound += 1;
    if (S_ISREG(st.st_mode)) return true;
    addProblem(stream, path.string() + (S_ISDIR(st.st_mode)    ? ": is a folder, not a file"
                                        : S_ISFIFO(st.st_mode) ? ": is a pipe (FIFO), not a regular file"
                                        : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)
                                            ? ": is a device, not a regular file"
                                            : ": is not a regular file"));
    return false;
  }
  // Saved at once, since the later calls may overwrite errno.
  const int err = errno;
  if (err == ENOENT) {
    // stat follows links and gives ENOENT for a dangling one too; lstat looks at the link itself,
    // so its success here means that a link stands there.
    if (::lstat(path.c_str(), &st) == 0) addProblem(stream, path.string() + ": is a link to nothing");
    return false;
  }
  if (err == ENOTDIR) {
    // Names the parent and not the file, so the texts for all files of that folder are equal and
    // addProblem keeps one.
    addProblem(stream, path.parent_path().string() + ": is a file, not a folder");
    return false;
  }
  addProblem(stream, path.string() + ": " + std::strerror(err));
  return false;
}

// The record count of a count file: 0 when it is missing, -1 (and a problem) when it is there but
// cannot be read as a count.
int countOf(const std::filesystem::path& file, SampleRowStream& stream) {
  if (!isSampleFile(file, stream)) {
    // isSampleFile gives false both for nothing and for something unusable; lstat tells them
    // apart, and it also sees a dangling link.
    struct stat st{};
    return ::lstat(file.c_str(), &st) == 0 ? -1 : 0;
  }
  FileReader in;
  char bytes[4];
  if (!in.open(file.string()) || !in.read(bytes, 4)) {
    // A file shorter than four bytes may fail the read without an error text, hence the text of
    // our own.
    addProblem(stream, in.error().empty() ? file.string() + ": cannot be read" : in.error());
    return -1;
  }
  const std::int32_t count = tableio::getInt32(bytes);
  if (count < 0) {
    addProblem(stream, file.string() + ": holds the negative count " + std::to_string(count));
    return -1;
  }
  return count;
}

// Records read with one call: 128 records (92 KB) go straight from the file to their place.
constexpr int RECORDS_A_READ = 128;

// Records k (first <= k < min(count, end)) of `file` to the sink in runs; false when the sink stopped.
bool streamRecords(const std::filesystem::path& file, int game, int count, std::uint8_t classByte,
                   const SampleRowRange& range, const RecordRunSink& sink, SampleRowStream& stream) {
  // Examined even when no record is wanted: something unreadable in its place is said all the same.
  const bool present = isSampleFile(file, stream);
  // The window is cut to what the file can hold: records 10 .. 59 of a file that counts 45 give
  // first 10 and end 45, so 35 records. With a count of 0 nothing is left, which is no stop.
  const int first = std::max(range.firstRecord, 0);
  const int end = std::min(range.endRecord, count);
  if (first >= end) return true;
  if (!present) {
    struct stat st{};
    // Only a true absence is reported here; isSampleFile has already told of anything else that
    // stands in the way.
    if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT)
      addProblem(stream,
                 file.string() + ": is missing, but its count file counts " + std::to_string(count) + " records");
    return true;
  }
  FileReader in;
  // Records lie one after the other from byte 0, so record k starts at k · SAMPLE_BYTES; the
  // product is taken in 64 bits.
  if (!in.open(file.string()) || !in.seek(std::uint64_t(first) * SAMPLE_BYTES)) {
    addProblem(stream, in.error());
    return true;
  }
  // The buffer is no larger than the window needs: 50 wanted records take room for 50, not 128.
  const int run = std::min(end - first, RECORDS_A_READ);
  const auto records = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(run) * SAMPLE_BYTES);
  for (int k = first; k < end;) {
    const std::size_t want = std::size_t(std::min(end - k, run)) * SAMPLE_BYTES;
    const std::size_t got = in.readSome(records.get(), want);
    // A short file gives the whole records it holds; a failed read is a problem.
    const int whole = int(got / SAMPLE_BYTES);
    // The sink sees whole records only; the bytes of a cut last record are dropped. The buffer is
    // filled again by the next read, so a sink must copy what it wants to keep.
    if (whole > 0) {
      const int taken = sink(RowPlace{game, k}, classByte, records.get(), whole);
      // Rows taken before a stop are counted as well, so this comes before the test.
      stream.rows += taken;
      if (taken < whole) return false;
    }
    // Fewer bytes than asked for means the end of the file or a failed read. Leaving here also
    // keeps the loop from turning forever when no whole record came.
    if (got < want) {
      if (!in.error().empty()) addProblem(stream, in.error());
      break;
    }
    k += whole;
  }
  return true;
}

// The runs of a sink of rows, one row at a time.
RecordRunSink rowByRow(const PlacedRowSink& sink) {
  // Holds the caller's sink by reference, so the result must not outlive it. A refused row is not
  // counted as taken: refusing the third row of a run gives back 2, which the reader sees as a
  // stop.
  return [&sink](const RowPlace& place, std::uint8_t classByte, const std::uint8_t* records, int count) {
    for (int k = 0; k < count; ++k)
      if (!sink(RowPlace{place.game, place.record + k}, classByte, records + std::size_t(k) * SAMPLE_BYTES))
        return k;
    return count;
  };
}

}  // namespace

std::string sampleRangeError(const SampleRowRange& range) {
  if (range.endGame <= range.firstGame)
    return "no game in the range " + std::to_string(range.firstGame) + " .. " + std::to_string(range.endGame) +
           " (the end is not above the first)";
  if (range.endRecord <= range.firstRecord)
    return "no record in the window " + std::to_string(range.firstRecord) + " .. " + std::to_string(range.endRecord) +
           " (the end is not above the first)";
  return {};
}

// Must come before the first sample file is opened: a stamp taken later could miss a conversion
// that finished in between.
bool beginSampleRead(const std::filesystem::path& folder, SampleRowStream& stream, std::string& stamp) {
  if (const std::string unfinished = unfinishedConversion(folder); !unfinished.empty()) {
    addProblem(stream, unfinished);
    return false;
  }
  stamp = conversionStamp(folder);
  return true;
}

// Rows already handed over are not taken back, so the caller has to look at the problems before it
// relies on them.
void endSampleRead(const std::filesystem::path& folder, SampleRowStream& stream, const std::string& stamp) {
  if (conversionStamp(folder) != stamp)
    addProblem(stream, (folder.empty() ? std::string("the working folder") : folder.string()) +
                           ": a conversion put other games in place while its sample files were read; read again");
}

// The values are given by position and must follow the order of the fields in SampleRowRange.
SampleRowRange sampleRowRange(const TablesState& s) {
  return {s.NtpNAC, s.NtpCON, s.NNN0, s.NNN1, s.halfOnly != 0, s.keepGame};
}

bool readGameRecordRuns(const std::filesystem::path& folder, int game, const SampleRowRange& range,
                        const RecordRunSink& sink, SampleRowStream& stream, GameRowCounts* counts) {
  stream.lastGame = game;
  const SamplePaths paths = masterSamplePaths(game);
  // An unreadable count file takes no record of its data file (its count shows as 0).
  const int won = std::max(countOf(under(folder, paths.go0u), stream), 0);
  // Set before any record is streamed, and it is the file's whole count, not the number within the
  // window. The lost count stays untouched when halfOnly is set or the sink stops among the won
  // records.
  if (counts) counts->won = won;
  // The comma sets the stopped mark and then gives false.
  if (!streamRecords(under(folder, paths.go0), game, won, 1, range, sink, stream)) return stream.stopped = true, false;
  if (range.halfOnly) return true;
  const int lost = std::max(countOf(under(folder, paths.go1u), stream), 0);
  if (counts) counts->lost = lost;
  if (!streamRecords(under(folder, paths.go1), game, lost, 0, range, sink, stream))
    return stream.stopped = true, false;
  return true;
}

bool readPlacedGameRows(const std::filesystem::path& folder, int game, const SampleRowRange& range,
                        const PlacedRowSink& sink, SampleRowStream& stream, GameRowCounts* counts) {
  return readGameRecordRuns(folder, game, range, rowByRow(sink), stream, counts);
}

bool readGameRows(const std::filesystem::path& folder, int game, const SampleRowRange& range,
                  const SampleRowSink& sink, SampleRowStream& stream, GameRowCounts* counts) {
  return readPlacedGameRows(
      folder, game, range, [&sink](const RowPlace&, std::uint8_t c, const std::uint8_t* r) { return sink(c, r); },
      stream, counts);
}

SampleRowStream readPlacedSampleRows(const std::filesystem::path& folder, const SampleRowRange& range,
                                     const PlacedRowSink& sink, const std::function<bool(int game)>& afterGame) {
  SampleRowStream stream;
  stream.badRange = sampleRangeError(range);
  if (!stream.badRange.empty()) return stream;
  std::string stamp;
  if (!beginSampleRead(folder, stream, stamp)) return stream;
  for (int n = range.firstGame; n < range.endGame; ++n) {
    // A stop by the sink leaves the loop without calling afterGame for that game; a game that is
    // not kept still gets its call, so progress runs over the whole range.
    if (range.keeps(n) && !readPlacedGameRows(folder, n, range, sink, stream)) break;
    if (afterGame && !afterGame(n)) {
      stream.stopped = true;
      break;
    }
    if (n == 2147483647) break;
  }
  endSampleRead(folder, stream, stamp);
  return stream;
}

SampleRowStream readSampleRows(const std::filesystem::path& folder, const SampleRowRange& range,
                               const SampleRowSink& sink, const std::function<bool(int game)>& afterGame) {
  return readPlacedSampleRows(
      folder, range, [&sink](const RowPlace&, std::uint8_t c, const std::uint8_t* r) { return sink(c, r); },
      afterGame);
}

// Five games, 8 workers and a limit of 64 give 5 lanes. An empty range or no workers still gives
// 1, and the difference is taken in 64 bits because two int ends can lie further apart than an int
// holds.
int sampleRowLanes(const SampleRowRange& range, int workers, int most) {
  const long long games = std::max(0LL, static_cast<long long>(range.endGame) - range.firstGame);
  return int(std::clamp<long long>(std::min(workers, most), 1, std::max(games, 1LL)));
}

SampleRowStream readRecordRunsOnLanes(const std::filesystem::path& folder, const SampleRowRange& range, int lanes,
                                      const LaneRecordRunSink& sink, const std::function<void(int lane)>& laneDone,
                                      const std::function<bool(int game)>& afterGame) {
  SampleRowStream stream;
  stream.badRange = sampleRangeError(range);
  if (!stream.badRange.empty()) return stream;
  std::string stamp;
  if (!beginSampleRead(folder, stream, stamp)) return stream;
  const long long games = static_cast<long long>(range.endGame) - range.firstGame;
  std::atomic<long long> nextGame{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::map<int, std::vector<std::string>> problems;  // by game
  long long finished = 0;
  // One task a lane, not one a game: each task keeps drawing games until none is left, which ties
  // a lane's number to one thread.
  forEachOnWorkers(std::size_t(std::max(lanes, 1)), lanes, [&](std::size_t k) {
    const int lane = int(k);
    SampleRowStream mine;
    const RecordRunSink runs = [&](const RowPlace& place, std::uint8_t c, const std::uint8_t* r, int count) {
      return sink(lane, place, c, r, count);
    };
    // The stop mark is looked at only between games, so the other lanes finish the game they are
    // in after one has stopped.
    for (long long g; !stop.load() && (g = nextGame.fetch_add(1)) < games;) {
      const int game = int(range.firstGame + g);
      // A fresh stream for each game keeps its problems apart, so that they can be filed under its
      // number.
      SampleRowStream one;
      // keepGame is called here without the lock, so it must bear calls from several threads at
      // once.
      const bool more =
          !range.keeps(game) ||
          readGameRecordRuns(folder, game, range, runs, one);
      mine.rows += one.rows;
      mine.filesFound += one.filesFound;
      if (range.keeps(game)) mine.lastGame = std::max(mine.lastGame, game);
      std::lock_guard guard(lock);
      if (!one.problems.empty()) problems[game] = std::move(one.problems);
      // Games may finish out of order, so afterGame gets a running number: with firstGame 100 the
      // third game to finish reports 102, whichever it was. A stop by the sink skips the call.
      if (!more || (afterGame && !afterGame(int(range.firstGame + finished)))) stop = true;
      ++finished;
    }
    // Runs outside the lock, so lanes can do their closing work side by side. A lane that got no
    // game is called as well.
    if (laneDone) laneDone(lane);
    std::lock_guard guard(lock);
    stream.rows += mine.rows;
    stream.filesFound += mine.filesFound;
    stream.lastGame = std::max(stream.lastGame, mine.lastGame);
  });
  // The map is sorted by game, so the texts come out in the order one thread would have met them;
  // addProblem drops those that several games share.
  for (auto& [game, list] : problems)
    for (const std::string& p : list) addProblem(stream, p);
  stream.stopped = stop.load();
  endSampleRead(folder, stream, stamp);
  return stream;
}

SampleRowStream readPlacedSampleRowsOnLanes(const std::filesystem::path& folder, const SampleRowRange& range,
                                            int lanes, const LanePlacedRowSink& sink,
                                            const std::function<void(int lane)>& laneDone,
                                            const std::function<bool(int game)>& afterGame) {
  return readRecordRunsOnLanes(
      folder, range, lanes,
      [&sink](int lane, const RowPlace& first, std::uint8_t c, const std::uint8_t* records, int count) {
        // Each row's record number is the run's first plus its offset, and the count given back
        // leaves out the refused row, as in rowByRow.
        for (int k = 0; k < count; ++k)
          if (!sink(lane, RowPlace{first.game, first.record + k}, c, records + std::size_t(k) * SAMPLE_BYTES))
            return k;
        return count;
      },
      laneDone, afterGame);
}

SampleRowStream readSampleRowsOnLanes(const std::filesystem::path& folder, const SampleRowRange& range, int lanes,
                                      const LaneRowSink& sink, const std::function<void(int lane)>& laneDone,
                                      const std::function<bool(int game)>& afterGame) {
  return readPlacedSampleRowsOnLanes(
      folder, range, lanes,
      [&sink](int lane, const RowPlace&, std::uint8_t c, const std::uint8_t* r) { return sink(lane, c, r); },
      laneDone, afterGame);
}

}  // namespace gowb
