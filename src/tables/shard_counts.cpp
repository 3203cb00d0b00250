// Counts file layout (little-endian), COUNTS_HEADER_BYTES = 64 bytes of header, then the arrays:
//   0    8        "gowbcnts"
//   8    4        version (COUNTS_VERSION = 2)
//   12   4        columns K (1 .. RAZMA; 723 for sample rows)
//   16   4        flags: bit 0 = the winners' rows only (--half)
//   20   4        first record taken per file (window N0)
//   24   4        end of the records taken (window N1)
//   28   4        source: the games counted (countsSourceOf), never 0
//   32   8        first game read
//   40   8        end of the games read
//   48   8        rows1
//   56   8        rows0
//   64   8·K      ones1[c]
//   .    8·K      ones0[c]
//   .    8·K²     agree1[a][b] at (a·K + b)
//   .    8·K²     agree0
// 64-bit signed integers throughout; the file is exactly 64 + 16·K + 16·K² bytes (8 375 296 for 723).
#include "tables/shard_counts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>

#include "common/checksum.h"
#include "common/file_io.h"
#include "common/parallel.h"
#include "sampling/sample_files.h"
#include "tables/bit_kernels.h"
#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"

namespace gowb {

namespace {

constexpr char MAGIC[8] = {'g', 'o', 'w', 'b', 'c', 'n', 't', 's'};
// Held as a 64-bit value so that it compares directly with the 64-bit counts; std::min below needs
// both arguments of one type.
constexpr std::int64_t INT32_TOP = std::numeric_limits<std::int32_t>::max();

void put32(std::string& out, std::int32_t v) {
  const auto u = std::uint32_t(v);
  for (int k = 0; k < 4; ++k) out.push_back(char((u >> (8 * k)) & 0xff));
}
void put64(std::string& out, std::int64_t v) {
  const auto u = std::uint64_t(v);
  char bytes[8];
  for (int k = 0; k < 8; ++k) bytes[k] = char((u >> (8 * k)) & 0xff);
  out.append(bytes, 8);
}
std::int32_t get32(const char* p) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= std::uint32_t(std::uint8_t(p[k])) << (8 * k);
  return std::int32_t(u);
}
std::int64_t get64(const char* p) {
  std::uint64_t u = 0;
  for (int k = 0; k < 8; ++k) u |= std::uint64_t(std::uint8_t(p[k])) << (8 * k);
  return std::int64_t(u);
}

// The exact size for K columns: 64 + 16 + 16 = 96 bytes for K = 1. The 16LL factor comes first so
// that the products are computed in 64 bits.
long long countsFileBytes(int K) { return COUNTS_HEADER_BYTES + 16LL * K + 16LL * K * K; }

// Adds the counts of one block of rows (held by `work`) into `into`; `agree` is scratch.
void addBlock(ShardCounts& into, std::vector<std::int32_t>& agree, const WorkTable& work) {
  const int K = into.columns;
  into.rows1 += work.rows1;
  into.rows0 += work.rows0;
  for (int c = 0; c < K; ++c) {
    into.ones1[c] += popcount(work.column1(c), std::size_t(work.words1));
    into.ones0[c] += popcount(work.column0(c), std::size_t(work.words0));
  }
  for (const bool class1 : {true, false}) {
    pairAgreementMatrix(work, class1, K, agree);
    std::vector<std::int64_t>& out = class1 ? into.agree1 : into.agree0;
    for (std::size_t i = 0; i < std::size_t(K) * std::size_t(K); ++i) out[i] += agree[i];
  }
}

// Counts rows 0 .. n − 1 of `block` into `into` (the scratch buffers are kept between blocks).
struct BlockCounter {
  explicit BlockCounter(ShardCounts& counts) : into(counts) {}
  ShardCounts& into;
  std::vector<std::int32_t> agree;
  WorkTable work;

  void count(const DataTable& block, int n) {
    if (n <= 0) return;
    const std::vector<std::int32_t> rows = allRows(n);
    fillWorkTable(work, block, rows, into.columns);
    addBlock(into, agree, work);
  }
};

std::string refused(const std::string& name, const std::string& why) { return name + ": " + why; }

}  // namespace

// The column count is clamped to 1 .. RAZMA (K = 0 gives 1 column), and the arrays are sized from
// the clamped member, not from K. That works because columns is declared before the vectors and so
// is initialised first. All counts start at 0, ready for adding.
ShardCounts::ShardCounts(int K)
    : columns(std::clamp(K, 1, RAZMA)),
      ones1(std::size_t(columns)),
      ones0(std::size_t(columns)),
      agree1(std::size_t(columns) * std::size_t(columns)),
      agree0(std::size_t(columns) * std::size_t(columns)) {}

bool ShardCounts::sameCounts(const ShardCounts& o) const {
  return columns == o.columns && rows1 == o.rows1 && rows0 == o.rows0 && ones1 == o.ones1 && ones0 == o.ones0 &&
         agree1 == o.agree1 && agree0 == o.agree0;
}

namespace {

// Words of a column a lane fills before the kernel counts them: 16 384 rows of a class, 1.5 MB of
// 723 columns, held in the cache of its core; the kernel takes 128 words (723 KB) at a time.
constexpr int BLOCK_WORDS = 256;
constexpr int KERNEL_WORDS = 128;
// Rows whose pair counts a lane adds up in 32 bits before it moves them to 64 bits.
constexpr std::int64_t ROWS_IN_32_BITS = std::int64_t(1) << 30;

// A record as the bits of a row of `columns` columns: column 0 is 1 (as the counting takes it),
// column c + 1 is 1 where byte c is not 0.
void packRecord(const std::uint8_t* bytes, int columns, std::uint64_t* out) {
  const int count = std::clamp(columns - 1, 0, SAMPLE_BYTES);
  std::uint64_t w[ROW_WORDS] = {};
  int k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; k + 16 <= count; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
    const std::uint64_t nonzero = ~std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
    w[k >> 6] |= nonzero << (k & 63);
  }
#endif
  for (; k < count; ++k)
    if (bytes[k]) w[k >> 6] |= std::uint64_t{1} << (k & 63);
  out[0] = (w[0] << 1) | 1;
  for (int q = 1; q < ROW_WORDS; ++q) out[q] = (w[q] << 1) | (w[q - 1] >> 63);
}

// The rows of one class on one lane: gathered 64 at a time, turned column-major into a block of
// BLOCK_WORDS words a column, whose pairs the kernel counts when the block is full. What a lane
// holds stays small (about 3.6 MB a class) so that many lanes cost few fresh pages.
struct ClassCounter {
  explicit ClassCounter(int columns)
      : K(columns),
        words((columns + 63) / 64),
        group(std::size_t(words) * 64),
        cols(std::size_t(columns) * BLOCK_WORDS),
        acc(std::size_t(columns) * std::size_t(columns)),
        ones(std::size_t(columns)),
        idx(allColumns(columns)) {}
  int K, words;
  std::vector<std::uint64_t> group;  // [word of the row · 64 + row of the group]
  int inGroup = 0;
  std::vector<std::uint64_t> cols;  // [column · BLOCK_WORDS + word]
  int filled = 0;                   // words of every column filled
  std::vector<std::int32_t> acc;    // [i · K + j], i < j: rows where columns i and j differ
  std::vector<std::int64_t> wide;   // what acc held before it could overflow (empty until then)
  std::int64_t inAcc = 0;           // rows (and padding) counted into acc
  std::vector<std::int64_t> ones;
  std::int64_t rows = 0;
  std::vector<int> idx;

  void add(const std::uint8_t* record) {
    std::uint64_t row[ROW_WORDS];
    packRecord(record, K, row);
    for (int q = 0; q < words; ++q) group[std::size_t(q) * 64 + inGroup] = row[q];
    rows += 1;
    if (++inGroup == 64) turnGroup();
  }
  // The rows of the group become word `filled` of every column; missing rows are zero, and zero
  // rows (column 0 included) add neither ones nor differing bits.
  void turnGroup() {
    for (int q = 0; q < words; ++q) {
      std::uint64_t* a = &group[std::size_t(q) * 64];
      std::fill(a + inGroup, a + 64, std::uint64_t{0});
      bits::transpose64(a);
      for (int j = 0; j < std::min(64, K - q * 64); ++j) cols[std::size_t(q * 64 + j) * BLOCK_WORDS + filled] = a[j];
    }
    inGroup = 0;
    if (++filled == BLOCK_WORDS) countBlock();
  }
  void countBlock() {
    const std::size_t len = std::size_t(filled + 7) / 8 * 8;  // the kernel takes 8 words at a time
    for (int c = 0; c < K; ++c)
      std::fill(&cols[std::size_t(c) * BLOCK_WORDS + filled], &cols[std::size_t(c) * BLOCK_WORDS + len], 0);
    if (inAcc + std::int64_t(len) * 64 > ROWS_IN_32_BITS) widen();
    for (std::size_t w0 = 0; w0 < len; w0 += KERNEL_WORDS)
      bits::accumulateXorCounts(cols.data(), BLOCK_WORDS, idx.data(), K, 0, K, w0,
                                std::min<std::size_t>(KERNEL_WORDS, len - w0), acc.data());
    for (int c = 0; c < K; ++c) ones[std::size_t(c)] += popcount(&cols[std::size_t(c) * BLOCK_WORDS], len);
    inAcc += std::int64_t(len) * 64;
    filled = 0;
  }
  void widen() {
    wide.resize(acc.size(), 0);
    for (std::size_t i = 0; i < acc.size(); ++i) wide[i] += acc[i], acc[i] = 0;
    inAcc = 0;
  }
  void finish() {
    if (inGroup > 0) turnGroup();
    if (filled > 0) countBlock();
  }
  // Adds row i of the differing bits (entries i · K + j, j > i) into `into`.
  void addDiffering(int i, std::vector<std::int64_t>& into) const {
    const std::size_t at = std::size_t(i) * std::size_t(K);
    for (int j = i + 1; j < K; ++j) into[std::size_t(j)] += acc[at + j];
    if (!wide.empty())
      for (int j = i + 1; j < K; ++j) into[std::size_t(j)] += wide[at + j];
  }
};

// One thread of a counting: the games it took, counted into its own counters.
struct CountingLane {
  explicit CountingLane(int columns) : class1(columns), class0(columns) {}
  ClassCounter class1, class0;

  int add(std::uint8_t classByte, const std::uint8_t* records, int count) {
    ClassCounter& into = classByte ? class1 : class0;
    for (int k = 0; k < count; ++k) into.add(records + std::size_t(k) * SAMPLE_BYTES);
    return count;
  }
  void finish() {
    class1.finish();
    class0.finish();
  }
};

// Threads of a counting at most: each holds about 7 MB.
constexpr int MAX_COUNTING_LANES = 64;

// The counts of every lane added up. The agreements are rows − 2 · differing bits, summed over the
// lanes row by row of the matrix on the workers: integers, the same whichever lane counted what.
void addLanes(ShardCounts& into, const std::vector<std::unique_ptr<CountingLane>>& lanes, int workers) {
  const int K = into.columns;
  for (const auto& lane : lanes) {
    into.rows1 += lane->class1.rows;
    into.rows0 += lane->class0.rows;
    for (int c = 0; c < K; ++c) {
      into.ones1[std::size_t(c)] += lane->class1.ones[std::size_t(c)];
      into.ones0[std::size_t(c)] += lane->class0.ones[std::size_t(c)];
    }
  }
  constexpr int ROWS_A_TASK = 16;
  forEachOnWorkers(std::size_t((K + ROWS_A_TASK - 1) / ROWS_A_TASK), workers, [&](std::size_t task) {
    std::vector<std::int64_t> differ(static_cast<std::size_t>(K));
    for (int i = int(task) * ROWS_A_TASK; i < std::min(K, int(task + 1) * ROWS_A_TASK); ++i)
      for (const bool first : {true, false}) {
        std::fill(differ.begin(), differ.end(), 0);
        for (const auto& lane : lanes) (first ? lane->class1 : lane->class0).addDiffering(i, differ);
        std::vector<std::int64_t>& agree = first ? into.agree1 : into.agree0;
        const std::int64_t rows = first ? into.rows1 : into.rows0;
        agree[into.at(i, i)] = rows;
        for (int j = i + 1; j < K; ++j) agree[into.at(i, j)] = agree[into.at(j, i)] = rows - 2 * differ[std::size_t(j)];
      }
  });
}

}  // namespace

CountingResult countSampleRows(const std::filesystem::path& folder, const SampleRowRange& range,
                               const std::function<bool(int game)>& afterGame, int workers) {
  CountingResult result;
  result.counts.range = range;
  std::vector<std::unique_ptr<CountingLane>> lanes(
      static_cast<std::size_t>(sampleRowLanes(range, workers, MAX_COUNTING_LANES)));
  result.stream = readRecordRunsOnLanes(
      folder, range, int(lanes.size()),
      [&](int k, const RowPlace&, std::uint8_t classByte, const std::uint8_t* records, int count) {
        // Each lane makes its own counters on its own thread, so their pages are its own to fault in.
        if (!lanes[k]) lanes[k] = std::make_unique<CountingLane>(result.counts.columns);
        return lanes[k]->add(classByte, records, count);
      },
      [&](int k) {
        if (lanes[k]) lanes[k]->finish();
      },
      afterGame);
  std::erase(lanes, nullptr);
  addLanes(result.counts, lanes, workers);
  // Giving back some 7 MB a lane takes the kernel a while: each lane's on a thread of its own.
  forEachOnWorkers(lanes.size(), workers, [&](std::size_t k) { lanes[k].reset(); });
  return result;
}

// A negative firstRow starts at row 0, and an empty range gives zero counts. The range and source
// of the result keep their defaults, as the rows come from a table and not from sample files.
ShardCounts countTableRows(const DataTable& table, int firstRow, int endRow, int nCol) {
  ShardCounts counts(nCol);
  BlockCounter counter(counts);
  // The same blocks as the stream would make, so that both paths run the same arithmetic.
  DataTable block;
  std::vector<std::uint8_t> bytes(RAZMA);
  int held = 0;
  for (int r = std::max(firstRow, 0); r < endRow; ++r) {
    table.readRowBytes(r, bytes.data());
    block.writeRowBytes(held++, bytes.data());
    if (held == COUNTS_BLOCK_ROWS) counter.count(block, held), held = 0;
  }
  counter.count(block, held);
  return counts;
}

std::string encodeCounts(const ShardCounts& c) {
  std::string out;
  out.reserve(std::size_t(countsFileBytes(c.columns)));
  out.append(MAGIC, sizeof MAGIC);
  put32(out, COUNTS_VERSION);
  put32(out, c.columns);
  put32(out, c.range.halfOnly ? 1 : 0);
  put32(out, c.range.firstRecord);
  put32(out, c.range.endRecord);
  put32(out, std::int32_t(c.source));
  put64(out, c.range.firstGame);
  put64(out, c.range.endGame);
  put64(out, c.rows1);
  put64(out, c.rows0);
  // The arrays (8 MB for 723 columns) written in place, not appended value by value.
  for (const std::vector<std::int64_t>* v : {&c.ones1, &c.ones0, &c.agree1, &c.agree0}) {
    const std::size_t at = out.size();
    out.resize(at + 8 * v->size());
    char* p = out.data() + at;
    for (const std::int64_t x : *v) {
      const auto u = std::uint64_t(x);
      for (int k = 0; k < 8; ++k) p[k] = char((u >> (8 * k)) & 0xff);
      p += 8;
    }
  }
  return out;
}

CountsRead decodeCounts(const std::string& bytes, const std::string& name) {
  CountsRead r;
  if (bytes.size() < std::size_t(COUNTS_HEADER_BYTES)) {
    r.error = refused(name, "short: " + std::to_string(bytes.size()) + " bytes, not a whole counts file header");
    return r;
  }
  const char* p = bytes.data();
  if (std::memcmp(p, MAGIC, sizeof MAGIC) != 0) {
    r.error = refused(name, "not a counts file");
    return r;
  }
  const std::int32_t version = get32(p + 8), K = get32(p + 12), flags = get32(p + 16);
  if (version != COUNTS_VERSION) {
    const std::string advice =
        version >= 1 && version < COUNTS_VERSION ? "; count its games again with 'gowb-cli count'" : "";
    r.error = refused(name, "counts file of version " + std::to_string(version) + "; this program reads version " +
                                std::to_string(COUNTS_VERSION) + advice);
    return r;
  }
  if (K < 1 || K > RAZMA) {
    r.error = refused(name, "counts of " + std::to_string(K) + " columns, outside 1 .. " + std::to_string(RAZMA));
    return r;
  }
  if (static_cast<long long>(bytes.size()) != countsFileBytes(K)) {
    r.error = refused(name, std::string(static_cast<long long>(bytes.size()) < countsFileBytes(K) ? "short" : "too long") +
                                ": " + std::to_string(bytes.size()) + " bytes where counts of " + std::to_string(K) +
                                " columns take " + std::to_string(countsFileBytes(K)));
    return r;
  }
  ShardCounts c(K);
  c.range.halfOnly = (flags & 1) != 0;
  c.range.firstRecord = get32(p + 20);
  c.range.endRecord = get32(p + 24);
  c.source = std::uint32_t(get32(p + 28));
  c.range.firstGame = int(std::clamp<std::int64_t>(get64(p + 32), 0, INT32_TOP));
  c.range.endGame = int(std::clamp<std::int64_t>(get64(p + 40), 0, INT32_TOP));
  c.rows1 = get64(p + 48);
  c.rows0 = get64(p + 56);
  p += COUNTS_HEADER_BYTES;
  for (std::vector<std::int64_t>* v : {&c.ones1, &c.ones0, &c.agree1, &c.agree0})
    for (std::int64_t& x : *v) x = get64(p), p += 8;
  // Counts that no rows can give: negative rows, more ones than rows, agreements beyond ±rows.
  bool sound = c.rows1 >= 0 && c.rows0 >= 0 && (flags & ~1) == 0;
  for (int k = 0; k < K && sound; ++k)
    sound = c.ones1[k] >= 0 && c.ones1[k] <= c.rows1 && c.ones0[k] >= 0 && c.ones0[k] <= c.rows0;
  for (std::size_t i = 0; i < c.agree1.size() && sound; ++i)
    sound = c.agree1[i] >= -c.rows1 && c.agree1[i] <= c.rows1 && c.agree0[i] >= -c.rows0 && c.agree0[i] <= c.rows0;
  if (!sound) {
    r.error = refused(name, "counts that no rows give (negative, or beyond the rows counted)");
    return r;
  }
  r.counts = std::move(c);
  return r;
}

std::string addCounts(ShardCounts& total, const ShardCounts& more, const std::string& name) {
  if (more.columns != total.columns)
    return refused(name, "counts of " + std::to_string(more.columns) + " columns where the others have " +
                             std::to_string(total.columns));
  if (more.range.halfOnly != total.range.halfOnly || more.range.firstRecord != total.range.firstRecord ||
      more.range.endRecord != total.range.endRecord)
    return refused(name, "counted with another window or --half than the others");
  // Works on a copy because __builtin_add_overflow stores the wrapped result even when it reports
  // an overflow; total is replaced only after every sum has succeeded.
  ShardCounts sum = total;
  bool overflow = __builtin_add_overflow(sum.rows1, more.rows1, &sum.rows1) ||
                  __builtin_add_overflow(sum.rows0, more.rows0, &sum.rows0);
  const std::vector<std::int64_t>* from[4] = {&more.ones1, &more.ones0, &more.agree1, &more.agree0};
  std::vector<std::int64_t>* into[4] = {&sum.ones1, &sum.ones0, &sum.agree1, &sum.agree0};
  for (int k = 0; k < 4 && !overflow; ++k)
    for (std::size_t i = 0; i < from[k]->size() && !overflow; ++i)
      overflow = __builtin_add_overflow((*into[k])[i], (*from[k])[i], &(*into[k])[i]);
  if (overflow) return refused(name, "the sum of the counts overflows 64 bits");
  // The span covering both ranges, gaps included: games 0 .. 99 and 200 .. 299 give first 0 and
  // end 300. It therefore cannot tell which games were counted, and readAndAddCounts keeps each
  // file's own range for the overlap test.
  sum.range.firstGame = std::min(total.range.firstGame, more.range.firstGame);
  sum.range.endGame = std::max(total.range.endGame, more.range.endGame);
  total = std::move(sum);
  return "";
}

namespace {

// What makes two counts files the same shard: the file itself, its bytes, its source and games.
struct CountsFileId {
  std::string name;
  dev_t dev = 0;
  ino_t ino = 0;
  std::uint64_t sum = 0;
  std::uint32_t source = 0;
  std::int64_t first = 0, end = 0;
};

// Why `b` may not be added to `a`: the same file, the same counts, or games of one source twice.
std::string repeatedShard(const CountsFileId& a, const CountsFileId& b) {
  if (a.dev == b.dev && a.ino == b.ino)
    return refused(b.name, "the same file as " + a.name + "; a shard's counts are added once");
  if (a.sum == b.sum) return refused(b.name, "holds the same counts as " + a.name + " (a shard given twice)");
  // Ends are exclusive: 0 .. 100 and 100 .. 200 pass since 100 < 100 is false, while 99 .. 150
  // against 0 .. 100 is refused. Source 0 means not known, so such files are not compared by
  // games.
  if (a.source != 0 && a.source == b.source && a.first < b.end && b.first < a.end)
    return refused(b.name, "counts games " + std::to_string(b.first) + " .. " + std::to_string(b.end - 1) +
                               " of the folder that " + a.name + " counted games " + std::to_string(a.first) + " .. " +
                               std::to_string(a.end - 1) + " of; the shards of a collection must not overlap");
  return "";
}

}  // namespace

namespace {

// Adds the games of an index to `sum`: each line without its first three fields (the game's number,
// its source's name and its place there), so that the games and their hashes count, not where the
// sources stood. False when the index cannot be read.
bool addIndexGames(const std::string& path, Checksum64& sum) {
  FileReader index;
  if (!index.open(path)) return false;
  std::string chunk(1 << 16, '\0'), line;
  int tabs = 0;  // of the current line
  for (std::size_t n; (n = index.readSome(chunk.data(), chunk.size())) > 0;)
    for (std::size_t k = 0; k < n; ++k) {
      const char c = chunk[k];
      if (tabs >= 3) line.push_back(c);
      if (c == '\t') ++tabs;
      if (c != '\n') continue;
      if (tabs < 3) line.push_back('\n');  // a line of fewer fields still counts as one
      sum.add(line);
      line.clear();
      tabs = 0;
    }
  sum.add(line);
  return true;
}

}  // namespace

std::uint32_t countsSourceOf(const std::filesystem::path& folder) {
  Checksum64 sum;
  if (!addIndexGames((folder / "index.tsv").string(), sum)) {
    // Samples that no conversion indexed: the folder is known by where it is.
    std::error_code ec;
    const std::string real = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec).string();
    sum.add(real.data(), real.size() + 1);  // with its terminating 0: the path ends here
  }
  const auto id = std::uint32_t(sum.value());
  return id == 0 ? 1 : id;
}

std::string countsTargetProblem(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return "";
  FileReader file;
  char head[sizeof MAGIC] = {};
  if (FileStatus s = file.open(path); !s) return s.error;
  std::size_t got = 0;
  for (std::size_t n; got < sizeof head && (n = file.readSome(head + got, sizeof head - got)) > 0;) got += n;
  if (got == sizeof head && std::memcmp(head, MAGIC, sizeof MAGIC) == 0) return "";
  return path + ": is not a counts file, so it is not written over; give another name";
}

// On an error the counts hold whatever was added so far, possibly the refused file too, so they
// may be used only when ok(). An empty list gives zero counts and no error.
CountsRead readAndAddCounts(const std::vector<std::string>& files) {
  CountsRead total;
  std::vector<CountsFileId> seen;
  for (std::size_t k = 0; k < files.size(); ++k) {
    // The size for RAZMA columns is the largest that decodeCounts accepts, so it serves as the
    // reading limit.
    const FileRead file = readFile(files[k], std::size_t(countsFileBytes(RAZMA)));
    if (!file) {
      total.error = file.error;
      return total;
    }
    CountsRead one = decodeCounts(file.bytes, files[k]);
    if (!one.ok()) {
      total.error = one.error;
      return total;
    }
    struct stat st{};
    ::stat(files[k].c_str(), &st);
    const CountsFileId id{files[k], st.st_dev, st.st_ino, checksum64(file.bytes), one.counts.source,
                          one.counts.range.firstGame, one.counts.range.endGame};
    // Counts that cannot be added at all (another window) are said so first.
    if (k == 0) total.counts = std::move(one.counts);
    else if (std::string e = addCounts(total.counts, one.counts, files[k]); !e.empty()) {
      total.error = e;
      return total;
    }
    for (const CountsFileId& before : seen)
      if (std::string e = repeatedShard(before, id); !e.empty()) {
        total.error = e;
        return total;
      }
    seen.push_back(id);
  }
  return total;
}

// Checking the rows is enough for the other counts: ones lie within 0 .. rows and agreements
// within ±rows of their class, so they fit 32 bits whenever the rows do.
std::string modelFileRangeError(const ShardCounts& c) {
  for (const auto& [rows, what] : {std::pair{c.rows1, "rows of class 1"}, std::pair{c.rows0, "rows of class 0"}})
    if (rows > INT32_TOP)
      return std::string(what) + ": " + std::to_string(rows) + " is more than the model file's 32-bit counts hold (" +
             std::to_string(INT32_TOP) + "); no model is written";
  return "";
}

TablesView computeModelFromCounts(TablesState& s, const ShardCounts& c) {
  TablesView v;
  // Comes before anything in s is touched, so a refusal leaves the state as it was.
  if (std::string e = modelFileRangeError(c); !e.empty()) {
    v.ok = false;
    v.status = e;
    return v;
  }
  const int K = c.columns;
  // What listTable leaves for a table of these rows: column 0 holds the class byte.
  ModelState& m = s.model;
  setColumnCount(s, K);
  const std::int64_t nra = c.rows1 + c.rows0;
  // With no rows there is nothing to divide by, and the column statistics keep their earlier
  // values.
  if (nra > 0)
    for (int col = 0; col < K; ++col) {
      // The counts take column 0 as 1 in every row, so its ones would give all rows. The listing
      // wants the class byte there: 30 rows of class 1 and 70 of class 0 give 30 ones, 30 percent
      // and a deviation of 20.
      const std::int64_t ones = col == 0 ? c.rows1 : c.ones1[col] + c.ones0[col];
      // Each class fits 32 bits but their sum may not: 2 000 000 000 ones in both classes are
      // stored as 2 147 483 647. The percentages use the uncut 64-bit sum.
      s.stats.colOnes[col] = std::int32_t(std::min(ones, INT32_TOP));
      s.stats.colPercent[col] = std::int32_t(ones * 100 / nra);
      s.stats.colPercentExact[col] = double(ones) * 100.0 / double(nra);
      s.stats.colDeviation[col] = std::abs(50 - s.stats.colPercent[col]);
    }
  // What countAgreements leaves for those rows.
  m.rows1 = std::int32_t(c.rows1);
  m.rows0 = std::int32_t(c.rows0);
  for (int a = 0; a < K; ++a)
    for (int b = 0; b < K; ++b) {
      m.agree1[ModelState::at(a, b)] = std::int32_t(c.agree1[c.at(a, b)]);
      m.agree0[ModelState::at(a, b)] = std::int32_t(c.agree0[c.at(a, b)]);
    }
  auto share = [](std::int64_t zeros, std::int64_t total) {
    // A class without rows counts as all zeros, share 1.0, which also avoids dividing 0 by 0.
    return total == 0 ? 1.0 : double(zeros) / double(total);
  };
  for (int col = 0; col < K; ++col) {
    const std::int64_t zeros1 = c.rows1 - c.ones1[col], zeros0 = c.rows0 - c.ones0[col];
    m.zeroShare1[col] = share(zeros1, c.rows1);
    m.zeroShareAll[col] = share(zeros1 + zeros0, nra);
    // With only the winners' rows selected, the shares of class 0 are not written and keep what
    // they held.
    if (s.halfOnly != 1) m.zeroShare0[col] = share(zeros0, c.rows0);
  }
  // Runs last because it works from the state filled in above; the model file is written after it,
  // so that it holds the recomputed model.
  recomputeWholeModel(s);
  if (s.isZap) mergeView(v, writeModelFile(s));
  return v;
}

}  // namespace gowb
