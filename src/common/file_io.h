// File input and output for every reader and writer of the program. Each call says what went
// wrong: an error names the path and the reason. Writers never destroy the earlier file: the new
// bytes go to a temporary file of their own in the same folder ("<name>.XXXXXX.part", created
// exclusively, so two writers never share one), which is renamed over the target only when every
// byte is written. Readers refuse files that are not regular files (FIFOs, devices,
// folders) without blocking, and refuse files above their limit instead of reading a part.
// Paths longer than the system's limit are opened component by component.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gowb {

// The largest file a reader takes whole.
constexpr std::size_t MAX_READ_BYTES = std::size_t{64} << 20;

// How the names of temporary files end: "<name>.XXXXXX.part" (six random letters or digits).
constexpr const char* TEMPORARY_SUFFIX = ".part";

// The outcome of a write: an empty error on success, else "<path>: <reason>".
struct FileStatus {
  std::string error;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// The outcome of a read: the bytes, or an error "<path>: <reason>".
struct FileRead {
  std::string bytes;
  std::string error;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// The whole regular file at `path`; an error when it is missing, not a regular file, unreadable
// or larger than `limit` bytes.
FileRead readFile(const std::string& path, std::size_t limit = MAX_READ_BYTES);

// The first `count` bytes of the regular file at `path` (all of it when it is shorter).
FileRead readFilePrefix(const std::string& path, std::size_t count);

// Everything that can be read from the open descriptor `fd` (standard input) up to `limit`
// bytes; `name` stands for it in errors. A descriptor that is closed or names a folder is an
// error, not an empty input.
FileRead readDescriptor(int fd, const std::string& name, std::size_t limit = MAX_READ_BYTES);

// An error when `path` exists and is not a regular file (a FIFO, a device, a folder): writing
// there would block or could not be replaced by a rename.
FileStatus checkWriteTarget(const std::string& path);

// Replaces (or creates) the file at `path` with `bytes`: temporary file in the same folder,
// write, flush to the disk, rename over `path`. On any failure the earlier file stays as it was
// and the temporary file is removed. The folder must exist.
FileStatus writeFileAtomic(const std::string& path, std::string_view bytes);

// Creates the file at `path`, which must not exist yet, and writes `bytes` into it in place, with no
// temporary file: for a folder of a run's own that no reader looks into until it is complete.
FileStatus writeNewFile(const std::string& path, std::string_view bytes);

// A file written in pieces and put in place at commit(): for files too big to build in memory.
// Until commit() the bytes live in a temporary file beside the target; abandon() (or the
// destructor) removes it and leaves the target untouched.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter() { abandon(); }

  // Starts the temporary file for `path`. `sync` flushes it to the disk before the rename
  // (slower; for files that must survive a power loss, not only a full disk or a crash).
  FileStatus open(const std::string& path, bool sync = false);
  // Appends bytes; after the first failure further bytes are dropped and the error is kept.
  void append(const void* data, std::size_t size);
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  // The bytes appended so far.
  std::uint64_t size() const { return appended_; }
  // Writes `size` bytes at byte `offset` of the temporary file, for a file written in pieces at
  // places of their own (not mixed with append()). Several threads may call it at once; after the
  // first failure further pieces are dropped and that error is kept.
  void writeAt(const void* data, std::size_t size, std::uint64_t offset);
  // True once a write failed (error() says why once the writing threads are done).
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  // Takes back the bytes appended after the first `size` (a record that turned out unsound).
  void truncate(std::uint64_t size);
  // Writes the rest, closes and renames the temporary file over the target. On failure the
  // target stays as it was.
  FileStatus commit();
  // Writes the rest and closes the temporary file without renaming it yet: several files can
  // be finished first and renamed together with rename().
  FileStatus finish();
  // Renames a finished file over its target.
  FileStatus rename();
  // Removes the temporary file; the target is not touched.
  void abandon();

  bool isOpen() const { return fd_ >= 0 || finished_; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void flushBuffer();
  void fail(const std::string& reason);

  std::string path_;
  std::string leaf_;      // the target's name in its folder
  std::string tempName_;  // in the target's folder
  int dir_ = -1;          // the target's folder
  int fd_ = -1;
  bool sync_ = false;
  bool finished_ = false;
  std::string buffer_;
  std::string error_;
  std::mutex errorLock_;  // error_ while writeAt() runs on several threads
  std::atomic<bool> failed_{false};
  std::uint64_t appended_ = 0;
};

// Removes from `folder` the temporary files that writers of the files named `leaves` left behind
// when they were killed ("<leaf>.XXXXXX.part", and "<leaf>.part" of earlier versions). Only safe
// while no other writer of those files runs: call it holding the folder's lock (FolderLock).
// Gives the number removed.
int removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& leaves);

// The name of the file whose temporary file `name` is ("007.dat" for "007.dat.Ab3xYz.part" and for
// "007.dat.part" of earlier versions), or "" when `name` is no temporary file of a writer.
std::string temporaryTarget(const std::string& name);

// An advisory lock (flock) on a folder, held until unlock() or the destructor: the writers of a set
// of files in that folder hold it for the whole replace, so that two processes never replace the
// set at the same time. Readers do not take it.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { unlock(); }

  // Takes the exclusive lock of `folder`. When another process holds it: without `onWait`, an
  // error "<folder>: is being written by another process" at once; with it, calls onWait() once
  // and waits until the lock is free.
  FileStatus lock(const std::string& folder, const std::function<void()>& onWait = {});
  // Takes the lock through `fd`, an open descriptor of `folder` on which the caller (a parent
  // process) already holds it: an error, and no lock, unless `fd` is that folder and the lock
  // through it is held or free. Unlocking later leaves the caller's lock as it was.
  FileStatus adopt(int fd, const std::string& folder);
  void unlock();
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A regular file read in pieces, from the start or from chosen offsets: for files too big to take
// whole. Small reads are served from a buffer, so reading a file record by record costs few
// system calls; large ones go straight to the caller's memory. The file closes with the reader.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() { close(); }

  // Opens the regular file at `path`; an error when it is missing, not a regular file (refused
  // without blocking, a FIFO included) or unreadable.
  FileStatus open(const std::string& path);
  // Reads exactly `size` bytes; false when the file ends first or a read fails (error() says
  // which). The bytes before the end are in `out` and consumed.
  bool read(void* out, std::size_t size);
  // Reads up to `size` bytes and gives their count: fewer only at the end of the file or on a
  // failed read (then error() is set).
  std::size_t readSome(void* out, std::size_t size);
  // Reads exactly `size` bytes at byte `offset` without moving (pread): several threads may read
  // at once. An error "<path>: <reason>" when the file ends first or the read fails.
  FileStatus readAt(void* out, std::size_t size, std::uint64_t offset) const;
  // Moves to byte `offset` from the start (beyond the end is allowed: the next read gets nothing).
  bool seek(std::uint64_t offset);
  // The size of the file when it was opened.
  std::uint64_t size() const { return size_; }
  void close();

  bool isOpen() const { return fd_ >= 0; }
  // "<path>: <reason>" of the latest failed call; empty after one that succeeded.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  bool notOpen();

  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t filePos_ = 0;  // the descriptor's offset: the end of what the buffer holds
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the unread part of the buffer
  std::string error_;
};

}  // namespace gowb
