// The sample table: rows of one class byte and up to RAZMA − 1 bit bytes, kept bit-packed so that a
// million rows fit in about 110 MB; the counting of the model works on column-major bit copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace gowb {

// An allocator whose elements start uninitialised when a container grows without a value
// (resize(n)); resize(n, value) and copies set them as usual.
template <typename T>
struct UninitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Capacities.
constexpr int RAZMA = 800;          // columns of a row (class + bits); the model file holds RAZMA × RAZMA
constexpr int NRAMAX = 1 << 20;     // rows: 1 048 576; storage grows with the rows written
constexpr int NBRANC = (1 << 14) - 1;  // tree nodes: 16 383, a full tree of NLEV 13 (children on level 13)
constexpr int TREE_RESERVED_BYTES = 2;  // reserved block of the tree file: 2 × NBRANC + 2 = 32 768 bytes

constexpr int ROW_WORDS = (RAZMA + 63) / 64;  // 13 words of 64 bits per packed row

// Rows are stored as bits (bit c of a row = cell c is not 0). A row that holds a byte other than 0
// or 1 (only a foreign saved table or reduced file can bring one) also keeps its RAZMA raw bytes,
// so that saving writes back exactly what was read. Rows never written read as all zero.
// Copies share their storage until one of them is written (copy on write): a long command works on
// a copy of the tables state off the window's thread, and a table it only reads costs nothing.
class DataTable {
 public:
  DataTable() = default;
  DataTable(const DataTable&) = default;
  DataTable& operator=(const DataTable&) = default;
  // A move shares too, so that no table is ever left without storage.
  DataTable(DataTable&& other) noexcept : s_(other.s_), stamp_(other.stamp_) {}
  DataTable& operator=(DataTable&& other) noexcept {
    s_ = other.s_;
    stamp_ = other.stamp_;
    return *this;
  }

  // Rows that have storage (0 .. storedRows() − 1); later rows read as zero.
  int storedRows() const { return s_->rows; }

  std::uint8_t cell(int r, int c) const;
  bool bit(int r, int c) const;
  void setCell(int r, int c, std::uint8_t value);  // grows the storage to row r

  // Column 0 := classByte, columns 1 .. count := bytes[0 .. count − 1]; later columns unchanged.
  void writeRow(int r, std::uint8_t classByte, const std::uint8_t* bytes, int count);
  // The whole storage of a row: RAZMA bytes.
  void readRowBytes(int r, std::uint8_t* out) const;
  void writeRowBytes(int r, const std::uint8_t* in);

  // Rows first .. first + count − 1 of another table written as rows to .. to + count − 1, columns
  // 0 .. columns − 1, as writeRow of their cells would write them (later columns unchanged).
  void copyRows(int to, const DataTable& from, int first, int count, int columns);

  // Filling a fresh table on several threads: allocateRows(n) drops the storage and gives rows
  // 0 .. n − 1 storage that is not cleared, so that the threads that pack the rows are the first to
  // touch its pages (clearing a large table first would cost as much as filling it). Every row
  // 0 .. n − 1 must then be written by packRows before the table is read, copied or written
  // otherwise. packRows may run on several threads at once for rows of their own, and beside
  // writeRowBytes of other rows on one more thread.
  void allocateRows(int n);
  // Packs rows first .. first + count − 1 (rows below storedRows()) from count · RAZMA bytes. A row
  // holding a byte above 1 is cleared and its number appended to `unpacked` instead: writeRowBytes
  // must write it afterwards (on one thread, for the raw bytes it keeps).
  void packRows(int first, int count, const std::uint8_t* in, std::vector<std::int32_t>& unpacked);

  // The packed bits of row r (ROW_WORDS words); all zero past the stored rows.
  const std::uint64_t* packedRow(int r) const;

  // Gives rows 0 .. n − 1 storage (zero rows); n is capped at NRAMAX.
  void ensureRows(int n);
  // Makes room for n rows without giving them storage: growing to n rows then moves nothing.
  void reserveRows(int n);
  // Drops all storage: every row reads as zero again.
  void release();
  // Bytes held by the table's storage.
  std::size_t memoryBytes() const;

  bool operator==(const DataTable& other) const;  // same cells in every row either stores

  // A number that names the table's present contents: it changes with every write or release, and
  // a copy carries it, since it holds the same cells. Never 0. Not for use while another thread
  // writes the table.
  std::uint64_t stamp() const;

 private:
  struct Storage {
    std::vector<std::uint64_t, UninitAllocator<std::uint64_t>> bits;
    std::vector<std::int32_t> rawSlot;  // per stored row: −1, or its slot in raw
    std::vector<std::uint8_t> raw;      // RAZMA bytes per slot
    int rows = 0;
  };
  // The storage, first copied when another table shares it (only a writer calls this).
  Storage& own();
  std::uint64_t* row(int r);
  std::shared_ptr<Storage> s_ = std::make_shared<Storage>();
  mutable std::uint64_t stamp_ = 0;  // 0: written since the last stamp() (a fresh one is drawn then)
};

// The work copy that the counting uses: the rows of one node (all rows for the whole model) split
// by class and turned column-major, one bit vector per column (column 0 all ones), each padded with
// zero bits to a multiple of 512 rows.
struct WorkTable {
  WorkTable() = default;
  // A copy starts empty: the work table is scratch that every command fills before it counts, so a
  // copy of the tables state for a long command does not carry it.
  WorkTable(const WorkTable&) {}
  WorkTable& operator=(const WorkTable& other) {
    if (this != &other) *this = WorkTable();
    return *this;
  }
  WorkTable(WorkTable&&) = default;
  WorkTable& operator=(WorkTable&&) = default;

  std::vector<std::int32_t> rows;  // DataTable row numbers, as given (class 1 first when given by class)
  int rows1 = 0, rows0 = 0;        // rows of class 1 (class byte not 0) and of class 0
  int columns = 0;                 // columns stored (nCol)
  int words1 = 0, words0 = 0;      // 64-bit words per column
  std::vector<std::uint64_t> cols1, cols0;  // [column][words]
  // Pair counts of the counting, kept between calls (a fresh buffer per tree node costs more in
  // page faults than the counting itself).
  mutable std::vector<std::int32_t> pairCounts;

  const std::uint64_t* column1(int c) const { return cols1.data() + std::size_t(c) * words1; }
  const std::uint64_t* column0(int c) const { return cols0.data() + std::size_t(c) * words0; }
  std::size_t memoryBytes() const;
};

// Fills `work` with rows `rows` of `table`, columns 0 .. nCol − 1, on up to `workers` threads.
void fillWorkTable(WorkTable& work, const DataTable& table, std::span<const std::int32_t> rows, int nCol,
                   int workers = 1);
// The same for rows whose class is known: rows1 of class 1, rows0 of class 0.
void fillWorkTable(WorkTable& work, const DataTable& table, std::span<const std::int32_t> rows1,
                   std::span<const std::int32_t> rows0, int nCol, int workers = 1);

// Rows 0 .. n − 1.
std::vector<std::int32_t> allRows(int n);

// Per column c < nCol: the number of rows r < nra whose cell is not 0.
std::vector<std::int32_t> countColumnOnes(const DataTable& table, int nra, int nCol);

// The number of set bits of a XOR b over n words (the fastest kernel this processor has).
std::int64_t xorPopcount(const std::uint64_t* a, const std::uint64_t* b, std::size_t n);
std::int64_t popcount(const std::uint64_t* a, std::size_t n);

// Rows are turned into bits and back with AVX-512BW where the processor has it; tests switch it
// off (false) and on to compare. False, and nothing changes, when the processor lacks it.
bool useVectorRowBytes(bool on);

// Which popcount kernel runs: "avx512", "avx2", "popcnt" or "generic".
const char* popcountKernel();

}  // namespace gowb
