#include "tables/sample_rows.h"

#include <algorithm>
#include <vector>

#include "common/file_io.h"
#include "common/folder_path.h"
#include "sampling/sample_files.h"
#include "tables/table_io.h"

namespace gowb {

namespace {

int countOf(const std::filesystem::path& file) { return std::max(tableio::readCount(file).value_or(0), 0); }

// Records k (first <= k < min(count, end)) of `file` to the sink; false when the sink stopped.
bool streamRecords(const std::filesystem::path& file, int count, std::uint8_t classByte, const SampleRowRange& range,
                   const SampleRowSink& sink, SampleRowStream& stream) {
  const int first = std::max(range.firstRecord, 0);
  const int end = std::min(range.endRecord, count);
  if (first >= end) return true;
  std::vector<std::uint8_t> record(SAMPLE_BYTES);
  FileReader in;
  if (!in.open(file.string()) || !in.seek(std::uint64_t(first) * record.size())) return true;
  for (int k = first; k < end; ++k) {
    if (!in.read(record.data(), record.size())) break;  // a short file gives what it holds
    if (!sink(classByte, record.data())) return false;
    stream.rows += 1;
  }
  return true;
}

}  // namespace

SampleRowRange sampleRowRange(const TablesState& s) {
  return {s.NtpNAC, s.NtpCON, s.NNN0, s.NNN1, s.halfOnly != 0};
}

bool readGameRows(const std::filesystem::path& folder, int game, const SampleRowRange& range,
                  const SampleRowSink& sink, SampleRowStream& stream, GameRowCounts* counts) {
  stream.lastGame = game;
  const SamplePaths paths = masterSamplePaths(game);
  const int won = countOf(under(folder, paths.go0u));
  if (counts) counts->won = won;
  if (!streamRecords(under(folder, paths.go0), won, 1, range, sink, stream)) return stream.stopped = true, false;
  if (range.halfOnly) return true;
  const int lost = countOf(under(folder, paths.go1u));
  if (counts) counts->lost = lost;
  if (!streamRecords(under(folder, paths.go1), lost, 0, range, sink, stream)) return stream.stopped = true, false;
  return true;
}

SampleRowStream readSampleRows(const std::filesystem::path& folder, const SampleRowRange& range,
                               const SampleRowSink& sink, const std::function<bool(int game)>& afterGame) {
  SampleRowStream stream;
  for (int n = range.firstGame; n < range.endGame; ++n) {
    if (!readGameRows(folder, n, range, sink, stream)) break;
    if (afterGame && !afterGame(n)) {
      stream.stopped = true;
      break;
    }
    if (n == 2147483647) break;
  }
  return stream;
}

}  // namespace gowb
