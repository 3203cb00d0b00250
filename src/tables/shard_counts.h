// The counts the statistical model is made of, over the sample rows of a range of games: rows per
// class, per column the rows whose bit is 1, and the two agreement matrices. All of them are sums
// over rows, so the counts of several shards of a collection add up to the counts of the whole
// collection, and the model computed from the sum is the model of one table holding every row.
// Counting streams the rows in blocks through the table's counting kernels: memory stays flat
// however many rows there are, and there is no NRAMAX limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tables/sample_rows.h"
#include "tables/tables_state.h"

namespace gowb {

// Version 2 names the source by its games, not by where it stands: version 1 files are refused, since
// their sources cannot be compared with those of version 2.
constexpr std::int32_t COUNTS_VERSION = 2;
constexpr int COUNTS_HEADER_BYTES = 64;
constexpr int COUNTS_COLUMNS = 723;  // class column and the SAMPLE_BYTES bits of a sample row
constexpr int COUNTS_BLOCK_ROWS = 1 << 16;  // rows counted together by the kernels

// Counts over columns 0 .. columns − 1; column 0 is taken as 1 in every row (as the counting of the
// model takes it), so ones1[0] = rows1 and agree[0][b] compares column b with the constant 1.
struct ShardCounts {
  int columns = COUNTS_COLUMNS;
  SampleRowRange range;  // what was read (the games only for the record: shards number from 0)
  std::uint32_t source = 0;  // which games were read (countsSourceOf); 0 when not known
  std::int64_t rows1 = 0, rows0 = 0;
  std::vector<std::int64_t> ones1, ones0;    // [c]
  std::vector<std::int64_t> agree1, agree0;  // [a · columns + b]: rows − 2 · rows where a and b differ

  explicit ShardCounts(int columns = COUNTS_COLUMNS);
  std::size_t at(int a, int b) const { return std::size_t(a) * std::size_t(columns) + std::size_t(b); }
  // The same rows, ones and agreements (whatever games were read).
  bool sameCounts(const ShardCounts& other) const;
};

// The outcome of counting: the counts, and what the stream of rows went through.
struct CountingResult {
  ShardCounts counts;
  SampleRowStream stream;
};

// A 32-bit identity of the games of the sample folder `folder` (never 0): the low bits of XXH64 of
// its index.tsv's lines without their first three fields (the number, the source's name, the place
// in it), so a copy of a conversion, or another conversion of the same games elsewhere, is the same
// source; a folder without index.tsv is known by its real path. Two counts of the same source must
// not overlap in games.
std::uint32_t countsSourceOf(const std::filesystem::path& folder);

// Counts the sample rows of `range` under `folder` exactly as "СУММИРУЕМ 9" reads them, the games
// read and counted on up to `workers` threads: the counts and the problems (in the order of the
// games) are the same for any number. `afterGame(game)` runs after each game, one call at a time,
// with the games finished so far counted from range.firstGame (progress); false stops the counting.
CountingResult countSampleRows(const std::filesystem::path& folder, const SampleRowRange& range,
                               const std::function<bool(int game)>& afterGame = {}, int workers = 1);

// Counts rows firstRow .. endRow − 1 of a table on columns 0 .. nCol − 1, in the blocks of the stream.
ShardCounts countTableRows(const DataTable& table, int firstRow, int endRow, int nCol);

// The counts file: 64-byte header and the arrays, little-endian (docs/formats.md).
std::string encodeCounts(const ShardCounts& counts);
// The counts in `bytes`, or an error saying why they are refused (short, not a counts file, another
// version, columns out of range, counts that cannot be counts); `name` names the file in it.
struct CountsRead {
  ShardCounts counts;
  std::string error;
  bool ok() const { return error.empty(); }
};
CountsRead decodeCounts(const std::string& bytes, const std::string& name);

// Adds `more` into `total`; an error (and `total` unchanged) when the columns or what was read
// differ, or a sum would overflow.
std::string addCounts(ShardCounts& total, const ShardCounts& more, const std::string& name);

// Why the counts may not be written to `path`: a file stands there (not empty) that is not a counts
// file, such as a conversion's index.tsv; "" when there is none, or a counts file to replace.
std::string countsTargetProblem(const std::string& path);

// Reads every file and adds them; the error names the first file refused: one that cannot be read
// or decoded, one given before (the same file, or the same bytes), one whose games overlap those of
// another counts file of the same source, one that does not add up with the others.
CountsRead readAndAddCounts(const std::vector<std::string>& files);

// Why the model file cannot hold the counts (rows of a class above 2^31 − 1: its counts are 32-bit),
// or "" when it can.
std::string modelFileRangeError(const ShardCounts& counts);

// The model of the counts: s.model and the column statistics (colOnes, colPercent) as the listing
// and the counting of a table holding the same rows give them, nCol := columns, then the whole model
// on s.corrOn, s.halfOnly, s.GGG3, and RESUL/DT.dat when s.isZap. Refused (state unchanged) when a
// count exceeds the model file's 32-bit range.
TablesView computeModelFromCounts(TablesState& s, const ShardCounts& counts);

}  // namespace gowb
