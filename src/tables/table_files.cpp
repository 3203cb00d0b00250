// File layouts (all little-endian, no headers; integers 32-bit signed, codes 16-bit signed, reals
// IEEE doubles):
//
// RESUL/DT.dat, the model, MODEL_FILE_BYTES = 5 142 408 bytes with RAZMA = 800:
//   0                      4            rows1
//   4                      4            rows0
//   8                      8·RAZMA      zeroShare0[c]
//   8 + 8·RAZMA            8·RAZMA      zeroShare1[c]
//   8 + 16·RAZMA           8·RAZMA      zeroShareAll[c]
//   8 + 24·RAZMA           4·RAZMA      colPercent[c]
//   8 + 28·RAZMA           4·RAZMA²     agree1[a][b] at (a·RAZMA + b)·4
//   8 + 28·RAZMA + 4·RAZMA² 4·RAZMA²    agree0
//   The reader refuses a shorter file, one whose rows1 or rows0 is negative (counts up to 2^31 − 1 are
//   accepted: a model made from shard counts may hold more rows than NRAMAX), one with an agreement
//   count beyond its class's rows (|agree1| > rows1, |agree0| > rows0) and one with a share that is
//   not a number in 0 .. 1.
//
// TR/data/nraRAZz.dat: nra (4), nCol (4). Refused when nra is outside 0 .. NRAMAX or nCol outside
//   1 .. RAZMA.
// TR/data/DT.dat: rows 0 .. nra − 1, RAZMA bytes each (class byte, bits, then the bytes beyond nCol
//   as the row holds them). Refused when shorter than nra · RAZMA bytes.
// TR/data/check.dat: the check file of the pair (below).
//
// TR/l + three-digit NumTr + .dat: NLEV (4 bytes).
// TR/ + three-digit NumTr + .dat: nodeCode[0 .. NBRANC − 1] (2 bytes each, NBRANC = 16 383), then the
//   reserved block of TREE_RESERVED_BYTES = 2 bytes, kept as read: TREE_FILE_BYTES = 32 768 bytes.
// TR/c + three-digit NumTr + .dat: the check file of that pair.
// TR/NumTr.dat: NumTr after the last tree written (4 bytes).
//
// A check file: "GOWBSET1" (8 bytes), the number of members m (4), then per member in the order
// above its size in bytes (8) and its checksum (8, XXH64 with seed 0). A set is written member by
// member under temporary names; only when all are complete is the check file renamed into place,
// then the members. Every moment between two renames shows the new check file beside an old
// member, which the reader refuses; a pair without a check file (written by earlier versions) is
// read as before.
#include "tables/table_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "common/checksum.h"
#include "common/file_io.h"
#include "common/folder_path.h"
#include "common/parallel.h"
#include "common/text.h"
#include "tables/heldout_splits.h"
#include "tables/table_io.h"

namespace gowb {

namespace {

const char* const MODEL_FOLDER = "RESUL";
const char* const MODEL_FILE = "RESUL/DT.dat";
const char* const TABLE_FOLDER = "TR/data";
const char* const TABLE_SIZE_LEAF = "nraRAZz.dat";
const char* const TABLE_ROWS_LEAF = "DT.dat";
const char* const TABLE_CHECK_LEAF = "check.dat";
const char* const TREE_FOLDER = "TR";
const char* const TREE_NUMBER_FILE = "TR/NumTr.dat";
const std::string SET_MAGIC = "GOWBSET1";

TablesView failure(const std::string& message) {
  TablesView v;
  v.ok = false;
  v.status = message;
  return v;
}

TablesView cannotWrite(const std::string& name, const std::string& reason) {
  return failure(name + " could not be written: " + reason);
}

std::filesystem::path at(const TablesState& s, const std::string& name) { return under(s.folder, name); }

void putInt64(std::string& out, std::uint64_t v) {
  for (int b = 0; b < 8; ++b) out.push_back(static_cast<char>(v >> (8 * b)));
}

std::uint64_t getUint64(const char* p) {
  const auto low = std::uint32_t(tableio::getInt32(p)), high = std::uint32_t(tableio::getInt32(p + 4));
  return std::uint64_t(low) | std::uint64_t(high) << 32;
}

// How a file that could not be opened or read is named in a message: "NAME is missing" when there
// is nothing at its path, "NAME is a link to nothing" for a dangling link, else "NAME: <reason>".
std::string unreadable(const std::string& name, const std::filesystem::path& path, const std::string& error) {
  const std::string reason = tableio::reasonOf(error, path);
  if (reason == std::strerror(ENOENT)) {
    struct stat st{};
    return name + (::lstat(path.c_str(), &st) == 0 ? " is a link to nothing" : " is missing");
  }
  return name + ": " + reason;
}

// Takes the lock of `folderName` for a replace of its files and removes the temporary files that
// killed writers of `leaves` left there. gowb-cli waits for another writer (saying so), the window
// refuses at once.
FileStatus lockForReplace(FolderLock& lock, const TablesState& s, const std::string& folderName,
                          const std::vector<std::string>& leaves) {
  const std::filesystem::path folder = at(s, folderName);
  std::function<void()> wait;
  if (s.onLockWait) wait = [&] { s.onLockWait(folderName); };
  if (FileStatus st = lock.lock(folder.string(), wait); !st)
    return {folderName + ": " + tableio::reasonOf(st.error, folder)};
  removeStaleTemporaries(folder.string(), leaves);
  return {};
}

// One file of a set: its name in messages, its path, and its bytes as tableio::writeStream takes them.
struct Member {
  std::string name;
  std::filesystem::path path;
  std::function<bool(std::string&)> fill;
  // Instead of fill: writes the whole file into the writer by itself (at places of its own, on
  // several threads) and gives its size and checksum.
  std::function<void(AtomicFileWriter&, std::uint64_t& size, Checksum64& sum)> write = {};
};

// Writes the members of a set under temporary names and, with a check file, records each one's
// size and checksum in it; only when every file is complete are they renamed: the check file
// first, then the members in order. The caller holds the folder's lock.
TablesView writeSet(std::vector<Member> members, const std::string& checkName, const std::filesystem::path& checkPath) {
  std::vector<std::unique_ptr<AtomicFileWriter>> done;
  std::vector<std::string> names;
  std::string check = SET_MAGIC;
  tableio::putInt32(check, std::int32_t(members.size()));
  auto writeOne = [&](const Member& m) -> TablesView {
    auto w = std::make_unique<AtomicFileWriter>();
    FileStatus st = w->open(m.path.string(), true);
    if (st) {
      Checksum64 sum;
      std::uint64_t size = 0;
      std::string chunk;
      if (m.write) m.write(*w, size, sum);
      for (bool more = !m.write; more && w->error().empty();) {
        chunk.clear();
        more = m.fill(chunk);
        w->append(chunk);
        sum.add(chunk);
        size += chunk.size();
      }
      st = w->finish();
      putInt64(check, size);
      putInt64(check, sum.value());
    }
    if (!st) return cannotWrite(m.name, tableio::reasonOf(st.error, m.path));
    done.push_back(std::move(w));
    names.push_back(m.name);
    return {};
  };
  for (const Member& m : members)
    if (TablesView v = writeOne(m); !v.ok) return v;
  if (!checkName.empty()) {
    std::string bytes = check;
    bool given = false;
    const Member c{checkName, checkPath, [&](std::string& chunk) {
                     if (!given) chunk = bytes;
                     given = true;
                     return false;
                   }};
    if (TablesView v = writeOne(c); !v.ok) return v;
    std::rotate(done.rbegin(), done.rbegin() + 1, done.rend());  // the check file goes in first
    std::rotate(names.rbegin(), names.rbegin() + 1, names.rend());
  }
  for (std::size_t k = 0; k < done.size(); ++k)
    if (FileStatus st = done[k]->rename(); !st)
      return cannotWrite(names[k], tableio::reasonOf(st.error, done[k]->path()));
  return {};
}

// A whole small file as one member's bytes.
std::function<bool(std::string&)> wholeFile(std::string bytes) {
  return [bytes = std::move(bytes), given = false](std::string& chunk) mutable {
    if (!given) chunk = bytes;
    given = true;
    return false;
  };
}

// The recorded size and checksum of each member of a set; `present` false when the set has no
// check file (written by an earlier version).
struct SetCheck {
  bool present = false;
  std::vector<std::uint64_t> size, sum;
};

// Reads the check file of a set of `members` files; a failure names it and ends with `unchanged`.
TablesView readSetCheck(const std::string& name, const std::filesystem::path& path, int members, SetCheck& check,
                        const std::string& unchanged) {
  const std::size_t bytes = SET_MAGIC.size() + 4 + 16 * std::size_t(members);
  FileRead r = readFile(path.string(), 4096);
  if (!r) {
    const std::string reason = tableio::reasonOf(r.error, path);
    struct stat st{};
    if (reason == std::strerror(ENOENT) && ::lstat(path.c_str(), &st) != 0) return {};  // no check file
    return failure(unreadable(name, path, r.error) + unchanged);
  }
  if (r.bytes.size() != bytes || r.bytes.compare(0, SET_MAGIC.size(), SET_MAGIC) != 0 ||
      tableio::getInt32(r.bytes.data() + SET_MAGIC.size()) != members)
    return failure(name + " is not the check file of " + std::to_string(members) + " files" + unchanged);
  check.present = true;
  for (int k = 0; k < members; ++k) {
    const char* p = r.bytes.data() + SET_MAGIC.size() + 4 + 16 * k;
    check.size.push_back(getUint64(p));
    check.sum.push_back(getUint64(p + 8));
  }
  return {};
}

TablesView mismatch(const std::string& member, const std::string& checkName, const std::string& unchanged) {
  return failure(member + " does not match " + checkName +
                 " (a save cut short or still under way, or a file replaced by hand)" + unchanged);
}

}  // namespace

std::string treeLevelsName(int numTr) { return "TR/l" + pad3(numTr) + ".dat"; }
std::string treeCodesName(int numTr) { return "TR/" + pad3(numTr) + ".dat"; }
std::string treeCheckName(int numTr) { return "TR/c" + pad3(numTr) + ".dat"; }

TablesView writeModelFile(const TablesState& s) {
  const ModelState& m = s.model;
  std::string out;
  out.reserve(std::size_t(MODEL_FILE_BYTES));
  tableio::putInt32(out, m.rows1);
  tableio::putInt32(out, m.rows0);
  for (const std::vector<double>* shares : {&m.zeroShare0, &m.zeroShare1, &m.zeroShareAll})
    for (int c = 0; c < RAZMA; ++c) tableio::putDouble(out, (*shares)[c]);
  for (int c = 0; c < RAZMA; ++c) tableio::putInt32(out, s.stats.colPercent[c]);
  for (std::int32_t a : m.agree1) tableio::putInt32(out, a);
  for (std::int32_t a : m.agree0) tableio::putInt32(out, a);
  FolderLock lock;
  if (FileStatus st = lockForReplace(lock, s, MODEL_FOLDER, {"DT.dat"}); !st) return cannotWrite(MODEL_FILE, st.error);
  return writeSet({{MODEL_FILE, at(s, MODEL_FILE), wholeFile(std::move(out))}}, "", {});
}

TablesView readModelFile(TablesState& s) {
  const std::string unchanged = "; the model is unchanged";
  const std::filesystem::path path = at(s, MODEL_FILE);
  const FileRead data = readFile(path.string());
  if (!data) return failure(unreadable(MODEL_FILE, path, data.error) + unchanged);
  if (static_cast<long long>(data.bytes.size()) < MODEL_FILE_BYTES)
    return failure(std::string(MODEL_FILE) + " is short: " + std::to_string(data.bytes.size()) + " of " +
                   std::to_string(MODEL_FILE_BYTES) + " bytes" + unchanged);
  const char* p = data.bytes.data();
  const std::int32_t rows1 = tableio::getInt32(p), rows0 = tableio::getInt32(p + 4);
  // A model made from shard counts may hold more rows than a table: any count up to 2^31 − 1.
  if (rows1 < 0 || rows0 < 0)
    return failure(std::string(MODEL_FILE) + " announces a negative row count" + unchanged);
  // Everything is checked before anything is taken. Shares are parts of a whole; agreement counts
  // are sums of ±1 over the rows of their class, so no count exceeds those rows (compared in 64
  // bits: any count the reader takes keeps the model's arithmetic within range).
  const char* shares = p + 8;
  for (int k = 0; k < 3 * RAZMA; ++k) {
    const double v = tableio::getDouble(shares + 8 * k);
    if (!(v >= 0.0 && v <= 1.0))  // also false for NaN
      return failure(std::string(MODEL_FILE) + ": share " + std::to_string(k % RAZMA) + " of " +
                     (k < RAZMA ? "zeroShare0" : k < 2 * RAZMA ? "zeroShare1" : "zeroShareAll") +
                     " is not a number in 0 .. 1" + unchanged);
  }
  const char* counts = p + 8 + 28LL * RAZMA;
  for (int matrix = 0; matrix < 2; ++matrix) {
    const std::int64_t rows = matrix == 0 ? rows1 : rows0;
    for (std::size_t k = 0; k < std::size_t(RAZMA) * RAZMA; ++k) {
      const std::int64_t a = tableio::getInt32(counts + 4 * (std::size_t(matrix) * RAZMA * RAZMA + k));
      if (a > rows || a < -rows)
        return failure(std::string(MODEL_FILE) + ": " + (matrix == 0 ? "agree1[" : "agree0[") +
                       std::to_string(k / RAZMA) + "][" + std::to_string(k % RAZMA) + "] = " + std::to_string(a) +
                       " is beyond the " + std::to_string(rows) + " rows of its class" + unchanged);
    }
  }
  ModelState& m = s.model;
  m.rows1 = rows1;
  m.rows0 = rows0;
  p += 8;
  for (std::vector<double>* v : {&m.zeroShare0, &m.zeroShare1, &m.zeroShareAll})
    for (int c = 0; c < RAZMA; ++c, p += 8) (*v)[c] = tableio::getDouble(p);
  for (int c = 0; c < RAZMA; ++c, p += 4) s.stats.colPercent[c] = tableio::getInt32(p);
  for (std::int32_t& a : m.agree1) a = tableio::getInt32(p), p += 4;
  for (std::int32_t& a : m.agree0) a = tableio::getInt32(p), p += 4;
  return {};
}

namespace {

// Beside the saved table, how often White won its rows (the colour baseline's rule), when that is
// known; otherwise no count of an earlier table stays beside it.
void saveTableColours(const TablesState& s, int nra, TablesView& v) {
  const std::string path = at(s, TABLE_COLOURS_FILE).string();
  if (s.tableWhiteRows < 0 || s.tableWhiteRows > nra) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return;
  }
  ColourRule rule;
  rule.rows = nra;
  rule.whiteWon = s.tableWhiteRows;
  if (FileStatus w = writeFileAtomic(path, colourRuleText(rule)); !w) {
    v.ok = false;
    v.status = "the table is saved, but not how often White won its rows: " + w.error;
  }
}

// Rows of the saved table that a worker reads or writes at a time: 800 KB, which stays in its cache
// between turning the rows into bytes (or back) and adding them to the checksum.
constexpr int PIECE_ROWS = 1024;

// The pieces of a file that several workers turn into bytes (or back), with a last stage that must
// see them in the file's order (its checksum). A worker hands its piece over when the rest is done;
// whichever worker finds the next piece in order handed over passes it, and every piece after it
// that is ready, through that stage, while the others go on with later pieces: no worker waits
// for another, and at most `limit` pieces are held at a time. forEachOnWorkers hands the pieces
// out in order, so the next piece has always been taken, and its worker is let through admit().
template <typename Payload>
class InOrder {
 public:
  explicit InOrder(std::size_t limit) : limit_(limit) {}

  // Called before piece p is worked on: waits while `limit` pieces are held, unless p is the next.
  void admit(std::size_t p) {
    std::unique_lock lock(mutex_);
    if (held_ >= limit_ && p != next_) {
      waiting_.insert(p);
      room_.wait(lock, [&] { return held_ < limit_ || p == next_; });
      waiting_.erase(p);
    }
    ++held_;
  }

  // Hands over piece p; stage(payload) then runs for it once the pieces before it have passed.
  template <typename Stage>
  void hand(std::size_t p, Payload payload, Stage&& stage) {
    std::unique_lock lock(mutex_);
    ready_.emplace(p, std::move(payload));
    if (passing_) return;  // that worker looks again under the lock before it stops
    passing_ = true;
    while (!ready_.empty() && ready_.begin()->first == next_) {
      Payload next = std::move(ready_.begin()->second);
      ready_.erase(ready_.begin());
      lock.unlock();
      stage(next);
      lock.lock();
      ++next_;
      --held_;
      // The waiting workers are woken when half the pieces have passed (not at every piece: the
      // wake-ups would cost the passing worker more than the stage), or when one of them holds
      // the next piece.
      if (!waiting_.empty() && (held_ <= limit_ / 2 || waiting_.count(next_))) room_.notify_all();
    }
    passing_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  std::map<std::size_t, Payload> ready_;
  std::set<std::size_t> waiting_;  // the pieces whose workers wait in admit()
  std::size_t next_ = 0, held_ = 0, limit_;
  bool passing_ = false;
};

// Buffers of one piece of rows each, handed to the workers and taken back, so that a worker reuses
// the memory it touched already. Their bytes start undefined.
class PieceBuffers {
 public:
  explicit PieceBuffers(std::size_t bytes) : bytes_(bytes) {}
  std::unique_ptr<std::uint8_t[]> take() {
    std::lock_guard lock(mutex_);
    if (free_.empty()) return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bytes_]);
    auto b = std::move(free_.back());
    free_.pop_back();
    return b;
  }
  void give(std::unique_ptr<std::uint8_t[]> b) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(b));
  }

 private:
  std::size_t bytes_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::uint8_t[]>> free_;
};

// Rows first .. first + count − 1 of a piece: its place in the file and its length.
struct Piece {
  int first = 0, count = 0;
  std::uint64_t at() const { return std::uint64_t(first) * RAZMA; }
  std::size_t bytes() const { return std::size_t(count) * RAZMA; }
};

Piece pieceOf(std::size_t p, int rows) {
  const int first = int(p) * PIECE_ROWS;
  return {first, std::min(PIECE_ROWS, rows - first)};
}

std::size_t piecesOf(int rows) { return std::size_t((std::max(rows, 0) + PIECE_ROWS - 1) / PIECE_ROWS); }

// Pieces held at a time for `workers` workers: enough that a worker whose piece passes late (the
// system gave its thread to another program a while) does not hold up the others at once, and no
// more than 48 (38 MB of buffers) however many workers there are.
std::size_t piecesHeld(int workers) { return std::min<std::size_t>(2 * std::size_t(std::max(workers, 1)) + 2, 48); }

// A piece of rows as bytes, on its way through InOrder.
struct PieceBytes {
  Piece piece;
  std::unique_ptr<std::uint8_t[]> bytes;
};

// Writes rows 0 .. nra − 1 of `table`, RAZMA bytes each, into `w`: the workers turn pieces of rows
// into bytes; in the file's order each piece is added to the checksum and written at its place.
void writeTableRows(const DataTable& table, int nra, int workers, AtomicFileWriter& w, std::uint64_t& size,
                    Checksum64& sum) {
  size = std::uint64_t(nra) * RAZMA;
  PieceBuffers buffers(std::size_t(std::min(nra, PIECE_ROWS)) * RAZMA);
  InOrder<PieceBytes> order(piecesHeld(workers));
  forEachOnWorkers(piecesOf(nra), workers, [&](std::size_t p) {
    order.admit(p);
    PieceBytes out{pieceOf(p, nra), buffers.take()};
    if (!w.failed())
      for (int k = 0; k < out.piece.count; ++k)
        table.readRowBytes(out.piece.first + k, out.bytes.get() + std::size_t(k) * RAZMA);
    order.hand(p, std::move(out), [&](PieceBytes& ready) {
      if (!w.failed()) {
        sum.add(ready.bytes.get(), ready.piece.bytes());
        w.writeAt(ready.bytes.get(), ready.piece.bytes(), ready.piece.at());
      }
      buffers.give(std::move(ready.bytes));
    });
  });
}

}  // namespace

TablesView saveTable(const TablesState& s) {
  const int nra = std::clamp(s.nra, 0, NRAMAX);
  std::string sizes;
  tableio::putInt32(sizes, nra);
  tableio::putInt32(sizes, s.nCol);
  const int workers = workersOf(s);
  auto rows = [&](AtomicFileWriter& w, std::uint64_t& size, Checksum64& sum) {
    writeTableRows(s.table, nra, workers, w, size, sum);
  };
  const std::string folder = TABLE_FOLDER;
  FolderLock lock;
  if (FileStatus st = lockForReplace(lock, s, folder, {TABLE_SIZE_LEAF, TABLE_ROWS_LEAF, TABLE_CHECK_LEAF}); !st)
    return failure("the table could not be saved: " + st.error + "; the saved table is unchanged");
  TablesView v = writeSet({{folder + "/" + TABLE_SIZE_LEAF, at(s, folder + "/" + TABLE_SIZE_LEAF), wholeFile(sizes)},
                           {folder + "/" + TABLE_ROWS_LEAF, at(s, folder + "/" + TABLE_ROWS_LEAF), {}, rows}},
                          folder + "/" + TABLE_CHECK_LEAF, at(s, folder + "/" + TABLE_CHECK_LEAF));
  if (v.ok) saveTableColours(s, nra, v);
  if (v.ok && !v.status)
    v.status = "table saved: " + std::to_string(nra) + " rows of " + std::to_string(s.nCol) + " columns in " + folder;
  return v;
}

namespace {

// What readTableRows found: the checksum of the rows, or the first piece that could not be read.
struct RowsRead {
  std::uint64_t sum = 0;
  std::string error;  // "<path>: <reason>" for the piece of rows from failedRow on
  int failedRow = 0;
  bool cancelled = false;
};

// A piece of rows read and packed, on its way through InOrder.
struct PieceRead {
  PieceBytes in;
  std::vector<std::int32_t> unpacked;  // its rows that hold a byte above 1
  FileStatus status;
  bool cancelled = false;
};

// Reads rows 0 .. rows − 1 of `in` into `table`: the workers read pieces of rows and pack them; in
// the file's order each piece is added to the checksum (with `withSum`) and its rows holding a byte
// above 1 are written. The first piece in that order that cannot be read, or a cancel, stops it;
// the table is then incomplete and must be dropped.
RowsRead readTableRows(const FileReader& in, int rows, bool withSum, int workers, WorkProgress* progress,
                       DataTable& table) {
  table.allocateRows(rows);
  RowsRead result;
  Checksum64 sum;
  std::atomic<bool> stop{false};
  PieceBuffers buffers(std::size_t(std::min(rows, PIECE_ROWS)) * RAZMA);
  InOrder<PieceRead> order(piecesHeld(workers));
  forEachOnWorkers(piecesOf(rows), workers, [&](std::size_t p) {
    order.admit(p);
    PieceRead r{{pieceOf(p, rows), buffers.take()}, {}, {}, false};
    r.cancelled = stop.load(std::memory_order_relaxed) || cancelRequested(progress);
    if (!r.cancelled) r.status = in.readAt(r.in.bytes.get(), r.in.piece.bytes(), r.in.piece.at());
    if (!r.cancelled && r.status) table.packRows(r.in.piece.first, r.in.piece.count, r.in.bytes.get(), r.unpacked);
    order.hand(p, std::move(r), [&](PieceRead& ready) {
      const Piece& piece = ready.in.piece;
      const bool failed = ready.cancelled || !ready.status;
      if (failed && !stop.load(std::memory_order_relaxed)) {
        result.cancelled = ready.cancelled;
        result.error = ready.status.error;
        result.failedRow = piece.first;
        stop.store(true, std::memory_order_relaxed);
      }
      if (!stop.load(std::memory_order_relaxed)) {
        if (withSum) sum.add(ready.in.bytes.get(), piece.bytes());
        for (const std::int32_t row : ready.unpacked)
          table.writeRowBytes(row, ready.in.bytes.get() + std::size_t(row - piece.first) * RAZMA);
        setDone(progress, piece.first + piece.count);
      }
      buffers.give(std::move(ready.in.bytes));
    });
  });
  result.sum = sum.value();
  return result;
}

// Reads the saved table of the folder `folder` (named `folderName` in messages). Nothing changes
// unless the whole table is read and, when it has a check file, both files match it.
TablesView loadTableFiles(TablesState& s, const std::filesystem::path& folder, const std::string& folderName,
                          WorkProgress* progress = nullptr) {
  const std::string unchanged = "; the table is unchanged";
  const std::string sizeName = folderName + "/" + TABLE_SIZE_LEAF, rowsName = folderName + "/" + TABLE_ROWS_LEAF,
                    checkName = folderName + "/" + TABLE_CHECK_LEAF;
  const std::filesystem::path sizePath = folder / TABLE_SIZE_LEAF, rowsPath = folder / TABLE_ROWS_LEAF;
  SetCheck check;
  if (TablesView v = readSetCheck(checkName, folder / TABLE_CHECK_LEAF, 2, check, unchanged); !v.ok) return v;

  // With a check file the whole count file is compared; without, its first 8 bytes are read as before.
  const FileRead sizes = check.present ? readFile(sizePath.string()) : readFilePrefix(sizePath.string(), 8);
  if (!sizes) return failure(unreadable(sizeName, sizePath, sizes.error) + unchanged);
  if (sizes.bytes.size() < 8)
    return failure(sizeName + " is short: " + std::to_string(sizes.bytes.size()) + " of 8 bytes" + unchanged);
  if (check.present && (sizes.bytes.size() != check.size[0] || checksum64(sizes.bytes) != check.sum[0]))
    return mismatch(sizeName, checkName, unchanged);
  const std::int32_t rows = tableio::getInt32(sizes.bytes.data()), nCol = tableio::getInt32(sizes.bytes.data() + 4);
  if (rows < 0 || rows > NRAMAX || nCol < 1 || nCol > RAZMA)
    return failure(sizeName + " announces " + std::to_string(rows) + " rows of " + std::to_string(nCol) +
                   " columns, beyond NRAMAX or RAZMA" + unchanged);
  const std::uint64_t bytes = std::uint64_t(rows) * RAZMA;
  FileReader in;
  if (FileStatus st = in.open(rowsPath.string()); !st)
    return failure(unreadable(rowsName, rowsPath, st.error) + unchanged);
  if (check.present && (in.size() != check.size[1] || in.size() != bytes))
    return mismatch(rowsName, checkName, unchanged);
  if (in.size() < bytes)
    return failure(rowsName + " is short: " + std::to_string(in.size()) + " bytes, " + std::to_string(rows) +
                   " rows need " + std::to_string(bytes) + unchanged);

  // Into a table of its own: the state's table changes only once every row is read and checked.
  DataTable fresh;
  setTotal(progress, rows);
  const RowsRead read = readTableRows(in, rows, check.present, workersOf(s), progress, fresh);
  if (read.cancelled) return failure("Re DT cancelled" + unchanged);
  if (!read.error.empty())
    return failure(rowsName + " could not be read past row " + std::to_string(read.failedRow) + ": " +
                   tableio::reasonOf(read.error, rowsPath) + unchanged);
  if (check.present && read.sum != check.sum[1]) return mismatch(rowsName, checkName, unchanged);
  // Rows beyond the table read keep what they held.
  std::vector<std::uint8_t> row(RAZMA);
  for (int r = rows; r < s.table.storedRows(); ++r) {
    s.table.readRowBytes(r, row.data());
    fresh.writeRowBytes(r, row.data());
  }
  s.table = std::move(fresh);
  s.nra = rows;
  s.nCol = nCol;
  // The table is replaced: the listing of the earlier one goes.
  s.listedRows = 0;
  TablesView v;
  v.listedRows = 0;
  v.bits = std::to_string(s.nCol - 1);
  v.rows = std::to_string(s.nra);
  return v;
}

}  // namespace

TablesView loadTable(TablesState& s, WorkProgress* progress) {
  TablesView v = loadTableFiles(s, at(s, TABLE_FOLDER), TABLE_FOLDER, progress);
  if (v.ok) {
    std::string why;
    const ColourRule rule = readColourRule(s.folder, s.nra, why);
    s.tableWhiteRows = rule.known ? rule.whiteWon : -1;
  }
  return v;
}

TablesView loadTableFrom(TablesState& s, const std::filesystem::path& dataFolder) {
  return loadTableFiles(s, dataFolder, dataFolder.string());
}

TablesView writeTreeFiles(TablesState& s) {
  const std::string levelsName = treeLevelsName(s.NumTr), codesName = treeCodesName(s.NumTr),
                    checkName = treeCheckName(s.NumTr);
  std::string levels;
  tableio::putInt32(levels, s.tree.levels);
  std::string codes;
  codes.reserve(std::size_t(TREE_FILE_BYTES));
  for (std::int16_t c : s.tree.nodeCode) tableio::putInt16(codes, c);
  codes.append(reinterpret_cast<const char*>(s.tree.reserved.data()), s.tree.reserved.size());
  auto leaf = [](const std::string& name) { return name.substr(name.find('/') + 1); };
  FolderLock lock;
  if (FileStatus st = lockForReplace(lock, s, TREE_FOLDER,
                                     {leaf(levelsName), leaf(codesName), leaf(checkName), leaf(TREE_NUMBER_FILE)});
      !st)
    return failure("tree " + pad3(s.NumTr) + " could not be written: " + st.error + "; NumTr stays");
  TablesView v = writeSet(
      {{levelsName, at(s, levelsName), wholeFile(levels)}, {codesName, at(s, codesName), wholeFile(codes)}},
      checkName, at(s, checkName));
  if (!v.ok) return v;
  v.status = "tree " + pad3(s.NumTr) + " saved: " + std::to_string(s.tree.levels) + " levels in " + levelsName +
             " and " + codesName + "; NumTr is " + std::to_string(s.NumTr + 1);
  s.NumTr += 1;
  v.treeNumber = std::to_string(s.NumTr);
  std::string number;
  tableio::putInt32(number, s.NumTr);
  if (FileStatus st = tableio::writeWhole(at(s, TREE_NUMBER_FILE), number); !st)
    mergeView(v, cannotWrite(TREE_NUMBER_FILE, tableio::reasonOf(st.error, at(s, TREE_NUMBER_FILE))));
  return v;
}

std::int32_t nextUnusedTreeNumber(const TablesState& s) {
  std::int32_t n = std::max(tableio::readCount(at(s, TREE_NUMBER_FILE)).value_or(0), 0);
  auto taken = [&](std::int32_t k) {
    struct stat st{};
    for (const std::string& name : {treeLevelsName(k), treeCodesName(k), treeCheckName(k)})
      if (::lstat(at(s, name).c_str(), &st) == 0) return true;
    return false;
  };
  while (n < 999999 && taken(n)) ++n;
  return n;
}

TablesView readTreeFiles(TablesState& s) {
  const std::string unchanged = "; the tree is unchanged";
  const std::string levelsName = treeLevelsName(s.NumTr), codesName = treeCodesName(s.NumTr),
                    checkName = treeCheckName(s.NumTr);
  SetCheck check;
  if (TablesView v = readSetCheck(checkName, at(s, checkName), 2, check, unchanged); !v.ok) return v;
  const FileRead levels = readFile(at(s, levelsName).string());
  if (!levels) return failure(unreadable(levelsName, at(s, levelsName), levels.error) + unchanged);
  if (levels.bytes.size() < 4)
    return failure(levelsName + " is short: " + std::to_string(levels.bytes.size()) + " of 4 bytes" + unchanged);
  const FileRead codes = readFile(at(s, codesName).string());
  if (!codes) return failure(unreadable(codesName, at(s, codesName), codes.error) + unchanged);
  if (static_cast<long long>(codes.bytes.size()) < TREE_FILE_BYTES)
    return failure(codesName + " is short: " + std::to_string(codes.bytes.size()) + " of " +
                   std::to_string(TREE_FILE_BYTES) + " bytes" + unchanged);
  if (check.present) {
    if (levels.bytes.size() != check.size[0] || checksum64(levels.bytes) != check.sum[0])
      return mismatch(levelsName, checkName, unchanged);
    if (codes.bytes.size() != check.size[1] || checksum64(codes.bytes) != check.sum[1])
      return mismatch(codesName, checkName, unchanged);
  }
  // The tree's level count, and the setting of the next build as well (the one value NLEV).
  s.tree.levels = tableio::getInt32(levels.bytes.data());
  s.NLEV = s.tree.levels;
  const char* p = codes.bytes.data();
  for (int n = 0; n < NBRANC; ++n, p += 2) s.tree.nodeCode[n] = tableio::getInt16(p);
  std::memcpy(s.tree.reserved.data(), p, TREE_RESERVED_BYTES);
  TablesView v;
  v.levelsSetting = std::to_string(s.NLEV);
  return v;
}

}  // namespace gowb
