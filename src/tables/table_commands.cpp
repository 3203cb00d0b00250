#include "tables/table_commands.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "common/cores.h"
#include "common/file_io.h"
#include "common/folder_path.h"
#include "common/parallel.h"
#include "common/text.h"
#include "sampling/conversion_out.h"
#include "sampling/indexed_games.h"
#include "sampling/sample_files.h"
#include "tables/bit_kernels.h"
#include "tables/sample_rows.h"
#include "tables/table_io.h"

namespace gowb {

namespace {

std::string fullTableMessage() {
  return "NRAMAX = " + std::to_string(NRAMAX) + " rows reached: no more rows appended";
}

template <typename T>
void take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}

// Appends records k (NNN0 <= k < min(count, NNN1)) of `recordBytes` bytes as rows of `classByte`.
// False when the table is full.
bool appendRecords(TablesState& s, const std::filesystem::path& file, int count, int recordBytes,
                   std::uint8_t classByte, int first, int end) {
  // The range is cut to what the count file announces: first 0, end 2147483647 and count 50 give
  // records 0 .. 49. An empty range returns true, because false is reserved for a full table.
  first = std::max(first, 0);
  end = std::min(end, count);
  if (first >= end) return true;
  std::vector<std::uint8_t> record(std::size_t(std::max(recordBytes, 0)));
  FileReader in;
  if (!in.open(file.string()) || !in.seek(std::uint64_t(first) * record.size())) return true;
  for (int k = first; k < end; ++k) {
    if (!in.read(record.data(), record.size())) break;  // a short file gives what it holds
    // Tested after the read, so a table that becomes exactly full with the last record still
    // counts as having room; false means a further record really existed.
    if (s.nra >= NRAMAX) return false;
    s.table.writeRow(s.nra, classByte, record.data(), recordBytes);
    s.nra += 1;
  }
  return true;
}

// A missing or negative count becomes 0, which makes appendRecords return before it opens the data
// file.
int countOf(const std::filesystem::path& file) { return std::max(tableio::readCount(file).value_or(0), 0); }

// The per-file step without the listing; false when the table became full. Files that cannot be
// read are added to stream.problems.
bool appendOneGame(TablesState& s, int n, TablesView& v, SampleRowStream& stream) {
  // Each sample file sets the column count again, so a value entered earlier does not survive this
  // step. The listing that follows takes its width from here.
  s.nCol = 723;
  s.nra = rowsInUse(s);
  GameRowCounts counts{-1, -1};  // -1: that count file was not reached
  const bool room = readGameRows(
      s.folder, n, sampleRowRange(s),
      [&](std::uint8_t classByte, const std::uint8_t* record) {
        if (s.nra >= NRAMAX) return false;
        s.table.writeRow(s.nra, classByte, record, SAMPLE_BYTES);
        s.nra += 1;
        return true;
      },
      stream, &counts);
  // The view has count slots for games 0 .. 2 only, and n is the index. The loser's text stays
  // unset when its count file was not reached.
  if (n >= 0 && n <= 2) {
    v.winnerCounts[n] = std::to_string(counts.won);
    if (counts.lost >= 0) v.loserCounts[n] = std::to_string(counts.lost);
  }
  return room;
}

// Puts the files that could not be read into the view: the status shows the first and how many
// more there are.
void showProblems(TablesView& v, const SampleRowStream& stream) {
  // Replaces any status set before, so callers run it last. Three problems read as the first one
  // followed by " (and 2 more)".
  if (stream.problems.empty()) return;
  v.problems = stream.problems;
  v.status = stream.problems.front() + (stream.problems.size() > 1
                                            ? " (and " + std::to_string(stream.problems.size() - 1) + " more)"
                                            : std::string());
  v.ok = false;
}

// Column 0 holds the class, so the bits shown are one fewer than the columns: nCol 723 shows 722.
void showCounts(TablesView& v, const TablesState& s) {
  v.rows = std::to_string(s.nra);
  v.bits = std::to_string(s.nCol - 1);
}

}  // namespace

int workersOf(const TablesState& s) { return s.workers > 0 ? s.workers : usableCores(); }

// Where both views set a field the later one wins, the status included. Problems are joined in
// order and ok stays false once either view failed, so a successful listing cannot hide an earlier
// failure.
void mergeView(TablesView& v, const TablesView& later) {
  take(v.bits, later.bits);
  take(v.rows, later.rows);
  take(v.probabilities, later.probabilities);
  take(v.ppor, later.ppor);
  take(v.percents, later.percents);
  take(v.exactPermille, later.exactPermille);
  take(v.ones, later.ones);
  take(v.listedRows, later.listedRows);
  take(v.bars, later.bars);
  for (int k = 0; k < 3; ++k) {
    take(v.winnerCounts[k], later.winnerCounts[k]);
    take(v.loserCounts[k], later.loserCounts[k]);
    take(v.bestColumn[k], later.bestColumn[k]);
    take(v.bestPercent[k], later.bestPercent[k]);
    take(v.bestScore[k], later.bestScore[k]);
  }
  take(v.ggg3, later.ggg3);
  v.treeMarks = v.treeMarks || later.treeMarks;
  take(v.statisticalChoice, later.statisticalChoice);
  take(v.nodesProcessed, later.nodesProcessed);
  for (int k = 0; k < 6; ++k) take(v.pathDigits[k], later.pathDigits[k]);
  take(v.treeNumber, later.treeNumber);
  take(v.status, later.status);
  v.problems.insert(v.problems.end(), later.problems.begin(), later.problems.end());
  v.ok = v.ok && later.ok;
}

void setColumnCount(TablesState& s, int nCol) { s.nCol = std::clamp(nCol, 1, RAZMA); }
void setRowCount(TablesState& s, int nra) { s.nra = std::clamp(nra, 0, NRAMAX); }
TablesView enterColumnCount(TablesState& s, long long nCol) {
  // Clamped while still 64-bit: narrowing first could turn a huge entry into one that looks valid.
  // With RAZMA 800, nCol 901 is stored as 800 and the message says RAZz 900 is beyond 0 .. 799.
  setColumnCount(s, static_cast<int>(std::clamp<long long>(nCol, 1, RAZMA)));
  TablesView v;
  if (s.nCol == nCol) return v;
  // The edit shows nCol − 1 (RAZz): so do the message's numbers.
  v.bits = std::to_string(s.nCol - 1);
  v.status = "RAZz " + std::to_string(nCol - 1) + " is beyond 0 .. " +
             std::to_string(RAZMA - 1) + " (RAZMA = " + std::to_string(RAZMA) + " columns); RAZz is " + *v.bits;
  v.ok = false;
  return v;
}

TablesView enterRowCount(TablesState& s, int nra) {
  setRowCount(s, nra);
  TablesView v;
  if (s.nra == nra) return v;
  v.rows = std::to_string(s.nra);
  v.status = "nra " + std::to_string(nra) + " is beyond 0 .. NRAMAX = " + std::to_string(NRAMAX) + "; nra is " +
             *v.rows;
  v.ok = false;
  return v;
}

// An out-of-range count is cut here, whereas loading refuses it, so a positive answer does not
// promise that the table can be loaded.
int savedTableRows(const TablesState& s) {
  const std::optional<std::int32_t> rows = tableio::readCount(under(s.folder, "TR/data/nraRAZz.dat"));
  return rows ? std::clamp(*rows, 0, NRAMAX) : 0;
}

int rowsInUse(const TablesState& s) { return std::clamp(s.nra, 0, NRAMAX); }
int columnsInUse(const TablesState& s) { return std::clamp(s.nCol, 1, RAZMA); }

// Resets the flags and the probability mode at every call; the table, its counts and ppor are
// kept.
TablesView showTables(TablesState& s) {
  s.isZap = true;
  s.ifRand = true;
  s.probabilityMode = ProbabilityMode::Low;
  TablesView v;
  showCounts(v, s);
  v.ppor = std::to_string(s.ppor);
  return v;
}

TablesView appendSampleFiles(TablesState& s, int n) {
  TablesView v;
  s.tableWhiteRows = -1;
  SampleRowStream stream;
  std::string stamp;
  if (!beginSampleRead(s.folder, stream, stamp)) {
    v.ok = false;  // the table is left as it was
    showProblems(v, stream);
    return v;
  }
  const bool room = appendOneGame(s, n, v, stream);
  mergeView(v, listTable(s));
  showCounts(v, s);
  v.status = room ? std::to_string(n) : fullTableMessage();
  v.ok = room;
  showProblems(v, stream);
  return v;
}

namespace {

// The winners of games first .. end − 1 from the conversion's index in `folder` (empty when it has none).
std::vector<char> conversionWinners(const std::filesystem::path& folder, int first, int end) {
  ConversionIndex index;
  std::string error;
  if (end <= first || !std::filesystem::exists(under(folder, CONVERSION_INDEX)) ||
      !readConversionIndex(folder.empty() ? "." : folder.string(), first, end - 1, index, error, false))
    return {};
  std::vector<char> winners(std::size_t(end - first), 0);
  for (const IndexedGameRow& row : index.rows)
    if (row.number >= first && row.number < end) winners[std::size_t(row.number - first)] = row.winner;
  return winners;
}

}  // namespace

namespace {

// Games a lane may read ahead of the game placed next: the rows waiting for their place stay few.
constexpr long long GAMES_AHEAD_A_LANE = 4;
// Lanes of a table build at most.
constexpr int MAX_TABLE_LANES = 64;

// The rows of one game as a lane read them, waiting for their place in the table.
struct GameBlock {
  bool kept = false;
  DataTable rows;
  int count = 0;    // rows read: at most NRAMAX + 1 (a game of more never fits whole)
  int wonRows = 0;  // of them the winner's, which come first
  GameRowCounts counts{-1, -1};  // -1: that count file was not reached
  std::vector<std::pair<int, std::string>> problems;  // each with the rows read before it was met
  long long filesFound = 0;
};

// Reads `game` into a block whose table is `rows` (a spare one, or a fresh one).
GameBlock readGameBlock(const std::filesystem::path& folder, const SampleRowRange& range, int game, DataTable rows) {
  GameBlock b;
  b.rows = std::move(rows);
  b.kept = range.keeps(game);
  if (!b.kept) return b;
  SampleRowStream one;
  std::size_t noted = 0;
  auto note = [&] {
    for (; noted < one.problems.size(); ++noted) b.problems.emplace_back(b.count, one.problems[noted]);
  };
  auto take = [&](const RowPlace&, std::uint8_t classByte, const std::uint8_t* records, int n) {
    note();
    const int taken = std::min(n, NRAMAX + 1 - b.count);
    for (int k = 0; k < taken; ++k, ++b.count)
      if (b.count < NRAMAX) b.rows.writeRow(b.count, classByte, records + std::size_t(k) * SAMPLE_BYTES, SAMPLE_BYTES);
    if (classByte) b.wonRows += taken;
    return taken;
  };
  readGameRecordRuns(folder, game, range, take, one, &b.counts);
  note();
  b.filesFound = one.filesFound;
  return b;
}

// Appends the rows of `game` to the table as appendOneGame appends them, with the problems and
// count files met before the first row that finds the table full; false when one did.
bool placeGame(TablesState& s, int game, const GameBlock& b, TablesView& v, SampleRowStream& stream) {
  s.nCol = 723;
  s.nra = rowsInUse(s);
  const int room = NRAMAX - s.nra;
  const bool fits = b.count <= room;
  const int placed = fits ? b.count : room;
  s.table.copyRows(s.nra, b.rows, 0, placed, 1 + SAMPLE_BYTES);
  s.nra += placed;
  for (const auto& [before, problem] : b.problems)
    if ((fits || before <= placed) &&
        std::find(stream.problems.begin(), stream.problems.end(), problem) == stream.problems.end())
      stream.problems.push_back(problem);
  stream.filesFound += b.filesFound;
  if (game >= 0 && game <= 2) {
    v.winnerCounts[game] = std::to_string(b.counts.won);
    if (b.counts.lost >= 0 && (fits || placed >= b.wonRows)) v.loserCounts[game] = std::to_string(b.counts.lost);
  }
  return fits;
}

// The rows a range can give at most: every file of its games holds the whole window.
int mostRows(const SampleRowRange& range) {
  const long long games = std::max<long long>(0, static_cast<long long>(range.endGame) - range.firstGame);
  const long long window = std::max<long long>(0, static_cast<long long>(range.endRecord) - std::max(range.firstRecord, 0));
  return int(std::min<long long>(NRAMAX, games * (range.halfOnly ? 1 : 2) * std::min<long long>(window, NRAMAX)));
}

struct PlacedGames {
  bool room = true, cancelled = false;
  int last = -1;             // the last game kept
  std::int64_t whiteRows = 0;  // rows of games White won
};

// Games NtpNAC .. NtpCON − 1 read one after another straight into the table.
PlacedGames readGamesOneByOne(TablesState& s, WorkProgress* progress, TablesView& v, SampleRowStream& stream,
                              const std::vector<char>& winners) {
  PlacedGames out;
  for (int n = s.NtpNAC; n < s.NtpCON && out.room; ++n) {
    if (cancelRequested(progress)) {
      out.cancelled = true;
      return out;
    }
    setDone(progress, static_cast<long long>(n) - s.NtpNAC);
    if (s.keepGame && !s.keepGame(n)) continue;
    const int before = s.nra;
    out.room = appendOneGame(s, n, v, stream);
    if (!winners.empty() && winners[std::size_t(n - s.NtpNAC)] == 'W') out.whiteRows += s.nra - before;
    out.last = n;
    if (n == 2147483647) break;
  }
  return out;
}

// Games NtpNAC .. NtpCON − 1 read on the lanes, each lane a game at a time into a block of its own;
// the blocks are placed in the order of the games by whichever lane finishes the next one, so the
// table, the problems and the progress are those of reading the games one after another.
PlacedGames readGamesIntoTable(TablesState& s, WorkProgress* progress, TablesView& v, SampleRowStream& stream,
                               const std::vector<char>& winners) {
  const SampleRowRange range = sampleRowRange(s);
  const long long games = std::max<long long>(0, static_cast<long long>(s.NtpCON) - s.NtpNAC);
  const int lanes = sampleRowLanes(range, workersOf(s), MAX_TABLE_LANES);
  if (lanes <= 1) return readGamesOneByOne(s, progress, v, stream, winners);
  PlacedGames out;
  std::mutex lock;
  std::condition_variable placedMore;
  std::map<long long, GameBlock> waiting;  // read, not yet placed
  std::vector<DataTable> spare;            // tables of blocks placed, for the lanes to fill again
  long long next = 0, toPlace = 0;         // from NtpNAC
  bool stop = false, placing = false;
  // Run by one lane at a time, with the lock held on entry and exit: places the blocks that are
  // next in order, the lock let go while it copies, so that the other lanes go on reading.
  auto placeWaiting = [&](std::unique_lock<std::mutex>& guard) {
    placing = true;
    for (auto it = waiting.begin(); !stop && it != waiting.end() && it->first == toPlace; it = waiting.begin()) {
      if (cancelRequested(progress)) {
        out.cancelled = stop = true;
        break;
      }
      GameBlock block = std::move(it->second);
      waiting.erase(it);
      guard.unlock();
      setDone(progress, toPlace);
      const int game = int(s.NtpNAC + toPlace), before = s.nra;
      bool full = false;
      if (block.kept) {
        full = !placeGame(s, game, block, v, stream);
        if (!winners.empty() && winners[std::size_t(toPlace)] == 'W') out.whiteRows += s.nra - before;
        out.last = game;
      }
      guard.lock();
      spare.push_back(std::move(block.rows));
      ++toPlace;
      if (full) out.room = false, stop = true;
      placedMore.notify_all();
    }
    placing = false;
  };
  forEachOnWorkers(std::size_t(lanes), lanes, [&](std::size_t) {
    std::unique_lock guard(lock);
    for (;;) {
      placedMore.wait(guard, [&] { return stop || next >= games || next < toPlace + GAMES_AHEAD_A_LANE * lanes; });
      if (!stop && next < games && cancelRequested(progress)) out.cancelled = stop = true;
      if (stop || next >= games) break;
      const long long g = next++;
      DataTable rows;
      if (!spare.empty()) rows = std::move(spare.back()), spare.pop_back();
      guard.unlock();
      GameBlock block = readGameBlock(s.folder, range, int(s.NtpNAC + g), std::move(rows));
      guard.lock();
      waiting.emplace(g, std::move(block));
      if (!placing) placeWaiting(guard);
    }
    // The last lane out places what the others left (a lane that was placing may have stopped
    // before blocks that came in meanwhile).
    if (!placing) placeWaiting(guard);
    placedMore.notify_all();
  });
  return out;
}

}  // namespace

TablesView assembleSampleTable(TablesState& s, WorkProgress* progress) {
  TablesView v;
  const std::vector<char> winners = conversionWinners(s.folder, s.NtpNAC, s.NtpCON);
  SampleRowStream stream;
  std::string stamp;
  if (sampleRangeError(sampleRowRange(s)).empty() && !beginSampleRead(s.folder, stream, stamp)) {
    v.ok = false;  // the table is left as it was
    showProblems(v, stream);
    return v;
  }
  s.nra = 0;
  s.table.reserveRows(mostRows(sampleRowRange(s)));
  setTotal(progress, std::max<long long>(0, static_cast<long long>(s.NtpCON) - s.NtpNAC));
  const PlacedGames read = readGamesIntoTable(s, progress, v, stream, winners);
  if (read.cancelled) {
    v.ok = false;
    v.status = "cancelled";
    return v;
  }
  const bool room = read.room;
  const int last = read.last;
  if (room) setDone(progress, std::max<long long>(0, static_cast<long long>(s.NtpCON) - s.NtpNAC));
  s.tableWhiteRows = winners.empty() ? -1 : read.whiteRows;
  if (sampleRangeError(sampleRowRange(s)).empty()) endSampleRead(s.folder, stream, stamp);
  if (last >= s.NtpNAC && s.NtpCON > s.NtpNAC) {
    // The listing once at the end: the statistics it leaves are those of the last file's listing.
    mergeView(v, listTable(s));
    showCounts(v, s);
    v.status = std::to_string(last);
  }
  if (!room) {
    v.status = fullTableMessage() + " (file " + std::to_string(last) + ")";
    v.ok = false;
  }
  // A table that silently lacks games is not a table: say what was missing or unreadable.
  const std::string badRange = sampleRangeError(sampleRowRange(s));
  if (!badRange.empty()) {
    v.status = badRange;
    v.ok = false;
  } else if (stream.filesFound == 0) {
    v.status = "no sample files of games " + std::to_string(s.NtpNAC) + " .. " + std::to_string(s.NtpCON - 1) +
               " (go_0/, go_0u/, go_1/, go_1u/) in " +
               (s.folder.empty() ? std::string("the working folder") : s.folder.string());
    v.ok = false;
  }
  showProblems(v, stream);
  return v;
}

TablesView appendReducedFiles(TablesState& s) {
  TablesView v;
  s.tableWhiteRows = -1;
  s.listedRows = 0;
  v.listedRows = 0;
  s.nra = rowsInUse(s);
  const int bytes = columnsInUse(s) - 1;
  bool room = appendRecords(s, under(s.folder, "g0/000.dat"), countOf(under(s.folder, "g0u/000.dat")),
                            bytes, 1, 0, 2147483647);
  if (room)
    room = appendRecords(s, under(s.folder, "g1/000.dat"), countOf(under(s.folder, "g1u/000.dat")),
                         bytes, 0, 0, 2147483647);
  mergeView(v, listTable(s));
  showCounts(v, s);
  if (!room) {
    v.status = fullTableMessage();
    v.ok = false;
  }
  return v;
}

// Stores the bounds, first column and stamp rather than the text, so listedLine can rebuild any
// line later. With no rows it returns before the statistics, which keep their former values.
TablesView listTable(TablesState& s) {
  TablesView v;
  const int nra = rowsInUse(s);
  if (nra == 0) {
    s.listedRows = 0;
    v.listedRows = 0;
    return v;
  }
  const int nCol = columnsInUse(s);
  s.listedRows = nra;
  s.listedCols = nCol;
  s.listedFirst = s.NNac;
  s.listedTable = s.table.stamp();
  v.listedRows = nra;
  computeColumnStatistics(s);
  return v;
}

namespace {

// countColumnOnes on the workers: runs of rows counted each into its own sums, added afterwards
// (integers: the same for any number of workers).
std::vector<std::int32_t> columnOnesOnWorkers(const DataTable& table, int nra, int nCol, int workers) {
  nCol = std::clamp(nCol, 0, RAZMA);
  const int stored = std::min(nra, table.storedRows());  // later rows are zero
  constexpr int GROUPS_A_RUN = 128;                       // of 64 rows
  const int runs = (std::max(stored, 0) + 64 * GROUPS_A_RUN - 1) / (64 * GROUPS_A_RUN);
  if (runs <= 1 || workers <= 1) return countColumnOnes(table, nra, nCol);
  std::vector<std::vector<std::int32_t>> sums(std::size_t(runs), std::vector<std::int32_t>(std::size_t(nCol), 0));
  const int blocks = (nCol + 63) / 64;
  forEachOnWorkers(std::size_t(runs), workers, [&](std::size_t run) {
    std::vector<std::int32_t>& ones = sums[run];
    std::uint64_t a[64];
    for (int g = int(run) * GROUPS_A_RUN; g < int(run + 1) * GROUPS_A_RUN && g * 64 < stored; ++g) {
      const int count = std::min(64, stored - g * 64);
      for (int kb = 0; kb < blocks; ++kb) {
        for (int i = 0; i < count; ++i) a[i] = table.packedRow(g * 64 + i)[kb];
        for (int i = count; i < 64; ++i) a[i] = 0;
        bits::transpose64(a);
        for (int j = 0; j < std::min(64, nCol - kb * 64); ++j) ones[std::size_t(kb * 64 + j)] += std::popcount(a[j]);
      }
    }
  });
  for (std::size_t run = 1; run < sums.size(); ++run)
    for (int c = 0; c < nCol; ++c) sums[0][std::size_t(c)] += sums[run][std::size_t(c)];
  return sums[0];
}

}  // namespace

void computeColumnStatistics(TablesState& s) {
  const int nra = rowsInUse(s);
  const int nCol = columnsInUse(s);
  const std::vector<std::int32_t> ones = columnOnesOnWorkers(s.table, nra, nCol, workersOf(s));
  for (int c = 0; c < nCol; ++c) {
    s.stats.colOnes[c] = ones[c];
    s.stats.colPercent[c] = nra > 0 ? std::int32_t(static_cast<long long>(ones[c]) * 100 / nra) : 0;
    s.stats.colPercentExact[c] = nra > 0 ? ones[c] * 100.0 / nra : 0.0;
    s.stats.colDeviation[c] = std::abs(50 - s.stats.colPercent[c]);
  }
}

// Row 12 of class 1 starts "12   1   ". With NNac 0 the class appears again as the first digit,
// since column 0 is then part of the range.
std::string listingLine(const DataTable& table, int r, int NNac, int nCol) {
  std::string line = std::to_string(r) + "   " + (table.bit(r, 0) ? "1   " : "0  ");
  for (int c = std::max(NNac, 0); c < std::min(nCol, RAZMA); ++c) line += table.bit(r, c) ? '1' : '0';
  return line;
}

std::string listingLine(const TablesState& s, int r) { return listingLine(s.table, r, s.NNac, columnsInUse(s)); }

// Only the stamp decides: changing nra, nCol or NNac leaves a listing current, because listedLine
// uses the values stored when it was made.
bool listingCurrent(const TablesState& s) { return s.listedRows <= 0 || s.listedTable == s.table.stamp(); }

std::string listedLine(const TablesState& s, int r) {
  if (r < 0 || r >= s.listedRows || !listingCurrent(s)) return {};
  return listingLine(s.table, r, s.listedFirst, s.listedCols);
}

TablesView dropStaleListing(TablesState& s) {
  TablesView v;
  if (listingCurrent(s)) return v;
  s.listedRows = 0;
  v.listedRows = 0;
  return v;
}

// Only the count goes to 0; the table's contents are not erased, so raising nra again brings the
// old rows back into use.
TablesView clearRows(TablesState& s) {
  s.nra = 0;
  TablesView v;
  s.listedRows = 0;
  v.listedRows = 0;
  mergeView(v, listTable(s));
  v.rows = "0";
  return v;
}

TablesView doubleRows(TablesState& s) {
  TablesView v;
  // No rows are copied: the larger count takes in whatever the table holds beyond the old end.
  // Computed in 64 bits so the limit test sees the true double.
  const long long doubled = 2LL * rowsInUse(s);
  if (doubled > NRAMAX) {
    v.status = "nra " + std::to_string(doubled) + " is above NRAMAX = " + std::to_string(NRAMAX) + "; nra is NRAMAX";
    v.ok = false;
  }
  setRowCount(s, int(std::min<long long>(doubled, NRAMAX)));
  v.rows = std::to_string(s.nra);
  return v;
}

TablesView halveRows(TablesState& s) {
  // An odd count rounds down, so 7 becomes 3 and doubling then gives 6. The rows cut off stay
  // stored.
  setRowCount(s, rowsInUse(s) / 2);
  TablesView v;
  v.rows = std::to_string(s.nra);
  return v;
}

TablesView columnFigures(const TablesState& s) {
  std::string percents, permille, ones;
  const int nCol = columnsInUse(s);
  for (int c = std::max(s.NNac, 0); c < nCol; ++c) {
    percents += std::to_string(static_cast<std::int16_t>(s.stats.colPercent[c])) + "  ";
    // Goes through int first, as converting a double straight to a 16-bit type it does not fit is
    // undefined. An exact percentage of 66.666… becomes 66666 and shows as 1130.
    permille += std::to_string(static_cast<std::int16_t>(static_cast<int>(s.stats.colPercentExact[c] * 1000))) + " ";
    ones += std::to_string(static_cast<std::int16_t>(s.stats.colOnes[c])) + " ";
  }
  TablesView v;
  v.percents = percents;
  v.exactPermille = permille;
  v.ones = ones;
  return v;
}

TablesView percentHistogram(const TablesState& s) {
  std::vector<int> count(35, 0);
  const int nCol = columnsInUse(s);
  // Starts at 1 to leave out the class column. Columns of 35 percent or more fall in no bar, so
  // the bars may add up to fewer than nCol − 1.
  for (int c = 1; c < nCol; ++c) {
    const int p = s.stats.colPercent[c];
    if (p >= 0 && p < 35) count[p] += 1;
  }
  TablesView v;
  v.bars.emplace();
  for (int p = 0; p < 35; ++p) v.bars->push_back({double(p), double(count[p])});
  return v;
}

}  // namespace gowb
