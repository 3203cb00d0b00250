#include "tables/data_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "common/parallel.h"
#include "tables/bit_kernels.h"

namespace gowb {

namespace {

constexpr std::uint64_t ZERO_ROW[ROW_WORDS] = {};

std::uint64_t bitMask(int c) { return std::uint64_t{1} << (c & 63); }

// Packs bytes[0 .. count − 1] into bits: bit k of out (ROW_WORDS words, cleared here) is bytes[k] != 0.
// Returns false, leaving out incomplete, when a byte is above 1. Eight bytes at a time: when each of
// them is 0 or 1, multiplying by 0x0102040810204080 gathers byte i into bit 56 + i without carries.
// Loading a saved table packs every row this way, so this loop is most of a load's time.
bool packPlainBytes(const std::uint8_t* bytes, int count, std::uint64_t* out) {
  std::fill(out, out + ROW_WORDS, std::uint64_t{0});
  std::uint64_t seen = 0;
  int k = 0;
  for (; k + 8 <= count; k += 8) {
    std::uint64_t x;
    std::memcpy(&x, bytes + k, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    seen |= x;
    out[k >> 6] |= ((x * 0x0102040810204080ULL) >> 56) << (k & 63);
  }
  if (seen & 0xFEFEFEFEFEFEFEFEULL) return false;
  for (; k < count; ++k) {
    if (bytes[k] > 1) return false;
    if (bytes[k]) out[k >> 6] |= bitMask(k);
  }
  return true;
}

}  // namespace

// ---- DataTable ------------------------------------------------------------------------------

DataTable::Storage& DataTable::own() {
  // Only the thread that writes this table copies it; the others sharing the storage only read.
  if (s_.use_count() > 1) s_ = std::make_shared<Storage>(*s_);
  return *s_;
}

std::uint64_t* DataTable::row(int r) {
  stamp_ = 0;  // every write passes here
  ensureRows(r + 1);
  return own().bits.data() + std::size_t(r) * ROW_WORDS;
}

const std::uint64_t* DataTable::packedRow(int r) const {
  const Storage& d = *s_;
  if (r < 0 || r >= d.rows) return ZERO_ROW;
  return d.bits.data() + std::size_t(r) * ROW_WORDS;
}

std::uint8_t DataTable::cell(int r, int c) const {
  const Storage& d = *s_;
  if (r < 0 || r >= d.rows || c < 0 || c >= RAZMA) return 0;
  if (d.rawSlot[r] >= 0) return d.raw[std::size_t(d.rawSlot[r]) * RAZMA + c];
  return (d.bits[std::size_t(r) * ROW_WORDS + (c >> 6)] & bitMask(c)) ? 1 : 0;
}

bool DataTable::bit(int r, int c) const {
  const Storage& d = *s_;
  if (r < 0 || r >= d.rows || c < 0 || c >= RAZMA) return false;
  return (d.bits[std::size_t(r) * ROW_WORDS + (c >> 6)] & bitMask(c)) != 0;
}

void DataTable::setCell(int r, int c, std::uint8_t value) {
  if (r < 0 || r >= NRAMAX || c < 0 || c >= RAZMA) return;
  std::uint64_t* w = row(r);
  Storage& d = own();
  if (value > 1 && d.rawSlot[r] < 0) {
    d.rawSlot[r] = std::int32_t(d.raw.size() / RAZMA);
    for (int k = 0; k < RAZMA; ++k) d.raw.push_back((w[k >> 6] & bitMask(k)) ? 1 : 0);
  }
  if (d.rawSlot[r] >= 0) d.raw[std::size_t(d.rawSlot[r]) * RAZMA + c] = value;
  if (value) w[c >> 6] |= bitMask(c);
  else w[c >> 6] &= ~bitMask(c);
}

void DataTable::writeRow(int r, std::uint8_t classByte, const std::uint8_t* bytes, int count) {
  if (r < 0 || r >= NRAMAX) return;
  count = std::clamp(count, 0, RAZMA - 1);
  std::uint64_t fresh[ROW_WORDS];
  const bool plain = classByte <= 1 && packPlainBytes(bytes, count, fresh);
  std::uint64_t* w = row(r);
  if (!plain || s_->rawSlot[r] >= 0) {
    setCell(r, 0, classByte);
    for (int k = 0; k < count; ++k) setCell(r, k + 1, bytes[k]);
    return;
  }
  // bytes[k] is column k + 1: move every bit up by one and put the class in column 0.
  for (int q = ROW_WORDS - 1; q > 0; --q) fresh[q] = (fresh[q] << 1) | (fresh[q - 1] >> 63);
  fresh[0] = (fresh[0] << 1) | (classByte ? 1 : 0);
  const int last = count;  // columns 0 .. last are written
  for (int q = 0; q < ROW_WORDS; ++q) {
    const int lo = q * 64;
    if (lo > last) break;
    const int hi = std::min(last, lo + 63);
    const std::uint64_t mask = hi - lo == 63 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (hi - lo + 1)) - 1);
    w[q] = (w[q] & ~mask) | (fresh[q] & mask);
  }
}

void DataTable::readRowBytes(int r, std::uint8_t* out) const {
  const Storage& d = *s_;
  if (r >= 0 && r < d.rows && d.rawSlot[r] >= 0) {
    std::memcpy(out, d.raw.data() + std::size_t(d.rawSlot[r]) * RAZMA, RAZMA);
    return;
  }
  const std::uint64_t* w = packedRow(r);
  for (int c = 0; c < RAZMA; ++c) out[c] = (w[c >> 6] >> (c & 63)) & 1;
}

void DataTable::writeRowBytes(int r, const std::uint8_t* in) { writeRow(r, in[0], in + 1, RAZMA - 1); }

namespace {
constexpr int ROWS_A_RUN = 512;  // rows a thread packs or unpacks at a time
}  // namespace

void DataTable::readRowsBytes(int first, int count, std::uint8_t* out, int workers) const {
  forEachOnWorkers(std::size_t((std::max(count, 0) + ROWS_A_RUN - 1) / ROWS_A_RUN), workers, [&](std::size_t run) {
    for (int k = int(run) * ROWS_A_RUN; k < std::min(count, int(run + 1) * ROWS_A_RUN); ++k)
      readRowBytes(first + k, out + std::size_t(k) * RAZMA);
  });
}

void DataTable::writeRowsBytes(int first, int count, const std::uint8_t* in, int workers) {
  first = std::max(first, 0);
  count = std::clamp(count, 0, NRAMAX - first);
  if (count == 0) return;
  stamp_ = 0;
  ensureRows(first + count);
  Storage& d = own();
  // Rows of 0s and 1s are packed in place by the threads, each into its own row; the others (a
  // byte above 1, or a row that keeps its bytes already) are written afterwards, in order.
  std::vector<std::uint8_t> plain(std::size_t(count), 0);
  forEachOnWorkers(std::size_t((count + ROWS_A_RUN - 1) / ROWS_A_RUN), workers, [&](std::size_t run) {
    for (int k = int(run) * ROWS_A_RUN; k < std::min(count, int(run + 1) * ROWS_A_RUN); ++k)
      if (d.rawSlot[std::size_t(first + k)] < 0)
        plain[std::size_t(k)] = packPlainBytes(in + std::size_t(k) * RAZMA, RAZMA,
                                               d.bits.data() + std::size_t(first + k) * ROW_WORDS);
  });
  for (int k = 0; k < count; ++k)
    if (!plain[std::size_t(k)]) writeRowBytes(first + k, in + std::size_t(k) * RAZMA);
}

void DataTable::ensureRows(int n) {
  n = std::min(n, NRAMAX);
  if (n <= s_->rows) return;
  Storage& d = own();
  const std::size_t need = std::size_t(n) * ROW_WORDS;
  if (need > d.bits.capacity())
    d.bits.reserve(std::min(std::max(need, 2 * d.bits.capacity()), std::size_t(NRAMAX) * ROW_WORDS));
  d.bits.resize(need, 0);
  d.rawSlot.resize(std::size_t(n), -1);
  d.rows = n;
}

void DataTable::release() {
  stamp_ = 0;
  s_ = std::make_shared<Storage>();
}

std::uint64_t DataTable::stamp() const {
  static std::atomic<std::uint64_t> last{0};
  if (stamp_ == 0) stamp_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return stamp_;
}

std::size_t DataTable::memoryBytes() const {
  const Storage& d = *s_;
  return d.bits.capacity() * sizeof(std::uint64_t) + d.rawSlot.capacity() * sizeof(std::int32_t) + d.raw.capacity();
}

bool DataTable::operator==(const DataTable& other) const {
  if (s_ == other.s_) return true;
  const int n = std::max(s_->rows, other.s_->rows);
  std::uint8_t a[RAZMA], b[RAZMA];
  for (int r = 0; r < n; ++r) {
    readRowBytes(r, a);
    other.readRowBytes(r, b);
    if (std::memcmp(a, b, RAZMA) != 0) return false;
  }
  return true;
}

// ---- WorkTable ------------------------------------------------------------------------------

std::size_t WorkTable::memoryBytes() const {
  return (cols1.capacity() + cols0.capacity()) * sizeof(std::uint64_t) +
         (rows.capacity() + pairCounts.capacity()) * sizeof(std::int32_t);
}

namespace {

int paddedWords(int rows) { return ((rows + 511) / 512) * 8; }

// Columns 0 .. nCol − 1 of the listed rows, column-major; column 0 all ones. Groups of 64 rows
// are turned over by the workers in runs of GROUPS_A_RUN (a run writes its own words of each column).
void transposeRows(const DataTable& table, const std::vector<std::int32_t>& list, int nCol, int words,
                   std::vector<std::uint64_t>& cols, int workers) {
  cols.assign(std::size_t(nCol) * words, 0);
  const int blocks = (nCol + 63) / 64;
  const int n = int(list.size());
  constexpr int GROUPS_A_RUN = 64;
  const int groups = (n + 63) / 64;
  const std::size_t runs = std::size_t((groups + GROUPS_A_RUN - 1) / GROUPS_A_RUN);
  forEachOnWorkers(runs, workers, [&](std::size_t run) {
    std::uint64_t a[64];
    for (int g = int(run) * GROUPS_A_RUN; g < std::min(groups, int(run + 1) * GROUPS_A_RUN); ++g) {
      const int count = std::min(64, n - g * 64);
      for (int kb = 0; kb < blocks; ++kb) {
        for (int i = 0; i < count; ++i) a[i] = table.packedRow(list[g * 64 + i])[kb];
        for (int i = count; i < 64; ++i) a[i] = 0;
        if (kb == 0)
          for (int i = 0; i < count; ++i) a[i] |= 1;
        bits::transpose64(a);
        const int top = std::min(64, nCol - kb * 64);
        for (int j = 0; j < top; ++j) cols[std::size_t(kb * 64 + j) * words + g] = a[j];
      }
    }
  });
}

}  // namespace

void fillWorkTable(WorkTable& work, const DataTable& table, std::span<const std::int32_t> rows, int nCol,
                   int workers) {
  nCol = std::clamp(nCol, 1, RAZMA);
  work.rows.assign(rows.begin(), rows.end());
  std::vector<std::int32_t> list1, list0;
  for (std::int32_t r : rows) (table.bit(r, 0) ? list1 : list0).push_back(r);
  work.rows1 = int(list1.size());
  work.rows0 = int(list0.size());
  work.columns = nCol;
  work.words1 = paddedWords(work.rows1);
  work.words0 = paddedWords(work.rows0);
  transposeRows(table, list1, nCol, work.words1, work.cols1, workers);
  transposeRows(table, list0, nCol, work.words0, work.cols0, workers);
}

std::vector<std::int32_t> allRows(int n) {
  std::vector<std::int32_t> v(std::size_t(std::max(n, 0)));
  for (int r = 0; r < int(v.size()); ++r) v[r] = r;
  return v;
}

std::vector<std::int32_t> countColumnOnes(const DataTable& table, int nra, int nCol) {
  nCol = std::clamp(nCol, 0, RAZMA);
  std::vector<std::int32_t> ones(std::size_t(nCol), 0);
  const int blocks = (nCol + 63) / 64;
  const int stored = std::min(nra, table.storedRows());  // later rows are zero
  std::uint64_t a[64];
  for (int g = 0; g * 64 < stored; ++g) {
    const int count = std::min(64, stored - g * 64);
    for (int kb = 0; kb < blocks; ++kb) {
      for (int i = 0; i < count; ++i) a[i] = table.packedRow(g * 64 + i)[kb];
      for (int i = count; i < 64; ++i) a[i] = 0;
      bits::transpose64(a);
      const int top = std::min(64, nCol - kb * 64);
      for (int j = 0; j < top; ++j) ones[kb * 64 + j] += std::popcount(a[j]);
    }
  }
  return ones;
}

}  // namespace gowb
