#include "common/file_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gowb {

namespace {

std::string reasonOf(int err) { return std::strerror(err); }

std::string errorFor(const std::string& path, const std::string& reason) { return path + ": " + reason; }

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Opens the folders of `parts[0 .. count)` one at a time from the root or the working folder.
int openFolders(bool absolute, const std::vector<std::string>& parts, std::size_t count) {
  int dir = ::open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; i < count && dir >= 0; ++i) {
    const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int saved = errno;
    ::close(dir);
    errno = saved;
    dir = next;
  }
  return dir;
}

// Opens `path` with `flags`; when the path is too long for one call, walks its folders with
// openat so that only one component at a time is passed to the system.
int openAnyLength(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  if (path.empty() || path.back() == '/') return -1;  // names a folder
  const std::vector<std::string> parts = components(path);
  const int dir = openFolders(path[0] == '/', parts, parts.size() - 1);
  if (dir < 0) return -1;
  fd = ::openat(dir, parts.back().c_str(), flags | O_CLOEXEC, 0644);
  const int saved = errno;
  ::close(dir);
  errno = saved;
  return fd;
}

// The folder that holds `path`, opened, and the name of `path` within it.
int openParent(const std::string& path, std::string& leaf) {
  const std::vector<std::string> parts = components(path);
  if (parts.empty() || path.back() == '/') {
    errno = EISDIR;
    return -1;
  }
  leaf = parts.back();
  const bool absolute = path[0] == '/';
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0 || errno != ENAMETOOLONG) return dir;
  return openFolders(absolute, parts, parts.size() - 1);
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string tooBig(std::size_t limit) {
  if (limit % (std::size_t{1} << 20) == 0)
    return "larger than " + std::to_string(limit >> 20) + " MiB, not read";
  return "larger than " + std::to_string(limit) + " bytes, not read";
}

// Reads `fd` to its end, at most `limit` bytes; false with errno set on a read error, with
// `over` set when there is more than `limit`.
bool readAll(int fd, std::size_t limit, std::string& data, bool& over) {
  over = false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (data.size() + static_cast<std::size_t>(n) > limit) {
      over = true;
      return true;
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

bool writeAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Random letters and digits for a temporary file's name.
std::string randomLetters(std::size_t n) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 rng([] {
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device() ^ std::uint64_t(::getpid()) ^
           std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  }());
  std::string out(n, 'x');
  for (char& c : out) c = letters[rng() % (sizeof letters - 1)];
  return out;
}

// A fresh name for the temporary file of `leaf`: "<leaf>.XXXXXX.part" beside it (six random
// letters), so that two writers of the same file never share one and a leftover of a killed run
// is easy to recognise; a short name when that would be too long.
std::string temporaryName(const std::string& leaf) {
  const std::string tag = "." + randomLetters(6) + TEMPORARY_SUFFIX;
  if (leaf.size() + tag.size() <= NAME_MAX) return leaf + tag;
  return ".gowb" + tag;
}

// Whether `name` is a temporary file of `leaf` as temporaryName makes them, or "<leaf>.part" as
// earlier versions made them.
bool isTemporaryOf(const std::string& name, const std::string& leaf) {
  const std::string suffix = TEMPORARY_SUFFIX;
  if (name == leaf + suffix) return true;
  if (name.size() != leaf.size() + 1 + 6 + suffix.size() || name.compare(0, leaf.size(), leaf) != 0) return false;
  if (name[leaf.size()] != '.' || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  for (std::size_t k = leaf.size() + 1; k < leaf.size() + 7; ++k)
    if (!std::isalnum(static_cast<unsigned char>(name[k]))) return false;
  return true;
}

constexpr std::size_t WRITE_BUFFER = 1 << 18;
constexpr std::size_t DIRECT_WRITE = 1 << 14;  // pieces at least this large skip an empty buffer
constexpr std::size_t READ_BUFFER = 1 << 16;

// Opens the regular file at `path` for reading and gives its descriptor and status; -1 with
// `error` set when it is missing, not a regular file or cannot be examined. O_NONBLOCK: opening a
// FIFO without a writer must not wait; it is refused here anyway.
int openRegularFile(const std::string& path, struct stat& st, std::string& error) {
  const int fd = openAnyLength(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    error = errorFor(path, reasonOf(errno));
    return -1;
  }
  if (::fstat(fd, &st) != 0)
    error = errorFor(path, reasonOf(errno));
  else if (!S_ISREG(st.st_mode))
    error = errorFor(path, kindOf(st.st_mode));
  if (error.empty()) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

FileRead readFile(const std::string& path, std::size_t limit) {
  FileRead r;
  struct stat st{};
  const int fd = openRegularFile(path, st, r.error);
  if (fd < 0) return r;
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    r.error = errorFor(path, tooBig(limit));
  } else {
    bool over = false;
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    if (!readAll(fd, limit, r.bytes, over))
      r.error = errorFor(path, reasonOf(errno));
    else if (over)
      r.error = errorFor(path, tooBig(limit));
  }
  ::close(fd);
  if (!r.ok()) r.bytes.clear();
  return r;
}

FileRead readFilePrefix(const std::string& path, std::size_t count) {
  FileRead r;
  FileReader in;
  if (FileStatus s = in.open(path); !s) {
    r.error = s.error;
    return r;
  }
  r.bytes.resize(count);
  r.bytes.resize(in.readSome(r.bytes.data(), count));
  r.error = in.error();
  if (!r.ok()) r.bytes.clear();
  return r;
}

FileRead readDescriptor(int fd, const std::string& name, std::size_t limit) {
  FileRead r;
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    r.error = errorFor(name, reasonOf(errno));
    return r;
  }
  if (S_ISDIR(st.st_mode)) {
    r.error = errorFor(name, kindOf(st.st_mode));
    return r;
  }
  bool over = false;
  if (!readAll(fd, limit, r.bytes, over))
    r.error = errorFor(name, reasonOf(errno));
  else if (over)
    r.error = errorFor(name, tooBig(limit));
  if (!r.ok()) r.bytes.clear();
  return r;
}

FileStatus checkWriteTarget(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return {errorFor(path, kindOf(st.st_mode))};
    return {};
  }
  if (errno == ENAMETOOLONG) {
    // Checked through the folder instead.
    std::string leaf;
    const int dir = openParent(path, leaf);
    if (dir < 0) return {};
    const int rc = ::fstatat(dir, leaf.c_str(), &st, 0);
    ::close(dir);
    if (rc == 0 && !S_ISREG(st.st_mode)) return {errorFor(path, kindOf(st.st_mode))};
  }
  return {};
}

FileStatus writeFileAtomic(const std::string& path, std::string_view bytes) {
  AtomicFileWriter w;
  if (FileStatus s = w.open(path, true); !s) return s;
  w.append(bytes);
  return w.commit();
}

FileStatus writeNewFile(const std::string& path, std::string_view bytes) {
  const int fd = openAnyLength(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd < 0) return {errorFor(path, reasonOf(errno))};
  const bool written = writeAll(fd, bytes.data(), bytes.size());
  const int err = errno;
  if (::close(fd) != 0 && written) return {errorFor(path, reasonOf(errno))};
  if (!written) return {errorFor(path, reasonOf(err))};
  return {};
}

FileStatus AtomicFileWriter::open(const std::string& path, bool sync) {
  abandon();
  path_ = path;
  error_.clear();
  failed_.store(false, std::memory_order_relaxed);
  sync_ = sync;
  finished_ = false;
  appended_ = 0;
  if (FileStatus s = checkWriteTarget(path); !s) {
    error_ = s.error;
    return s;
  }
  dir_ = openParent(path, leaf_);
  if (dir_ < 0) {
    error_ = errorFor(path, reasonOf(errno));
    return {error_};
  }
  // O_EXCL: a fresh file of our own, never one another writer is filling (a name that is taken is
  // drawn again); O_NOFOLLOW: a link planted there is not followed; O_NONBLOCK: nothing blocks.
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName_ = temporaryName(leaf_);
    fd_ = ::openat(dir_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ >= 0) {
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      errno = EISDIR;
    }
  }
  if (fd_ < 0) {
    error_ = errorFor(path, "cannot create a temporary file beside it: " + reasonOf(errno));
    ::close(dir_);
    dir_ = -1;
    tempName_.clear();
    return {error_};
  }
  // The file gets the permissions a newly created file would get (0644 under the umask).
  return {};
}

void AtomicFileWriter::fail(const std::string& reason) {
  std::lock_guard lock(errorLock_);
  if (error_.empty()) error_ = errorFor(path_, reason);
  failed_.store(true, std::memory_order_relaxed);
}

void AtomicFileWriter::writeAt(const void* data, std::size_t size, std::uint64_t offset) {
  if (fd_ < 0 || failed()) return;
  const char* from = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, from, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(reasonOf(n < 0 ? errno : ENOSPC));
      return;
    }
    from += n;
    size -= std::size_t(n);
    offset += std::uint64_t(n);
  }
}

void AtomicFileWriter::flushBuffer() {
  if (fd_ >= 0 && error_.empty() && !buffer_.empty() && !writeAll(fd_, buffer_.data(), buffer_.size()))
    fail(reasonOf(errno));
  buffer_.clear();
}

void AtomicFileWriter::append(const void* data, std::size_t size) {
  if (fd_ < 0 || !error_.empty()) return;
  appended_ += size;
  if (buffer_.size() + size > WRITE_BUFFER) flushBuffer();
  // A large piece goes to the file as it is: copying it would cost more than the call it saves, and
  // a buffer reserved for every file (a sampled game writes four) costs fresh pages each time.
  if (size >= WRITE_BUFFER || (buffer_.empty() && size >= DIRECT_WRITE)) {
    if (error_.empty() && !writeAll(fd_, static_cast<const char*>(data), size)) fail(reasonOf(errno));
    return;
  }
  buffer_.append(static_cast<const char*>(data), size);
}

void AtomicFileWriter::truncate(std::uint64_t size) {
  if (fd_ < 0 || !error_.empty() || size >= appended_) return;
  flushBuffer();
  if (error_.empty() && (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
                         ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) != static_cast<off_t>(size)))
    fail(reasonOf(errno));
  appended_ = size;
}

FileStatus AtomicFileWriter::finish() {
  if (finished_) return {error_};
  if (fd_ < 0) {
    fail("not open");
    return {error_};
  }
  flushBuffer();
  if (error_.empty() && sync_ && ::fsync(fd_) != 0) fail(reasonOf(errno));
  if (::close(fd_) != 0) fail(reasonOf(errno));
  fd_ = -1;
  if (!error_.empty()) {
    abandon();
    return {error_};
  }
  finished_ = true;
  return {};
}

FileStatus AtomicFileWriter::rename() {
  if (!finished_) {
    fail("not written");
    return {error_};
  }
  if (::renameat(dir_, tempName_.c_str(), dir_, leaf_.c_str()) != 0) {
    fail(reasonOf(errno));
    abandon();
    return {error_};
  }
  tempName_.clear();
  finished_ = false;
  ::close(dir_);
  dir_ = -1;
  return {};
}

FileStatus AtomicFileWriter::commit() {
  if (FileStatus s = finish(); !s) return s;
  return rename();
}

void AtomicFileWriter::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (dir_ >= 0) {
    if (!tempName_.empty()) ::unlinkat(dir_, tempName_.c_str(), 0);
    ::close(dir_);
  }
  dir_ = -1;
  tempName_.clear();
  buffer_.clear();
  finished_ = false;
}

std::string temporaryTarget(const std::string& name) {
  const std::string suffix = TEMPORARY_SUFFIX;
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return "";
  const std::string plain = name.substr(0, name.size() - suffix.size());
  // "<leaf>.XXXXXX.part" when six letters or digits stand before the suffix, else "<leaf>.part".
  if (plain.size() > 7 && plain[plain.size() - 7] == '.') {
    const std::string leaf = plain.substr(0, plain.size() - 7);
    if (isTemporaryOf(name, leaf)) return leaf;
  }
  return plain;
}

int removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& leaves) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return 0;
  }
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(listing)) {
    const std::string name = e->d_name;
    for (const std::string& leaf : leaves)
      if (isTemporaryOf(name, leaf)) stale.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : stale) {
    struct stat st{};
    // Only regular files: a folder or a FIFO of that name is not ours.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        ::unlinkat(dir, name.c_str(), 0) == 0)
      ++removed;
  }
  ::closedir(listing);  // closes dir
  return removed;
}

FileStatus FolderLock::lock(const std::string& folder, const std::function<void()>& onWait) {
  unlock();
  const std::string name = folder.empty() ? "." : folder;
  fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return {errorFor(name, reasonOf(errno))};
  int rc;
  while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0 && errno == EWOULDBLOCK && onWait) {
    onWait();
    while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
  }
  if (rc == 0) return {};
  const std::string reason = errno == EWOULDBLOCK ? "is being written by another process" : reasonOf(errno);
  unlock();
  return {errorFor(name, reason)};
}

FileStatus FolderLock::adopt(int fd, const std::string& folder) {
  unlock();
  const std::string name = folder.empty() ? "." : folder;
  struct stat given{}, named{};
  if (::fstat(fd, &given) != 0) return {errorFor(name, "descriptor " + std::to_string(fd) + ": " + reasonOf(errno))};
  if (::stat(name.c_str(), &named) != 0) return {errorFor(name, reasonOf(errno))};
  if (!S_ISDIR(given.st_mode) || given.st_dev != named.st_dev || given.st_ino != named.st_ino)
    return {errorFor(name, "descriptor " + std::to_string(fd) + " is not this folder")};
  // The same open folder: flock succeeds when that descriptor's lock is the caller's, or is free.
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) return {errorFor(name, errno == EWOULDBLOCK ? "is being written by another process" : reasonOf(errno))};
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);  // closing a copy releases nothing while the caller's stays open
  if (fd_ < 0) return {errorFor(name, reasonOf(errno))};
  return {};
}

void FolderLock::unlock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

FileStatus FileReader::open(const std::string& path) {
  close();
  path_ = path;
  error_.clear();
  struct stat st{};
  fd_ = openRegularFile(path, st, error_);
  if (fd_ >= 0) size_ = static_cast<std::uint64_t>(st.st_size);
  return {error_};
}

bool FileReader::notOpen() {
  if (fd_ >= 0) return false;
  error_ = errorFor(path_, "not open");
  return true;
}

std::size_t FileReader::readSome(void* out, std::size_t size) {
  error_.clear();
  if (notOpen()) return 0;
  char* to = static_cast<char*>(out);
  std::size_t done = 0;
  while (done < size) {
    if (begin_ < end_) {
      const std::size_t n = std::min(end_ - begin_, size - done);
      std::memcpy(to + done, buffer_.get() + begin_, n);
      begin_ += n;
      done += n;
      continue;
    }
    // The buffer is empty: a large rest goes straight to its place, a small one refills it.
    const bool direct = size - done >= READ_BUFFER;
    if (!direct && !buffer_) buffer_ = std::make_unique<char[]>(READ_BUFFER);
    const ssize_t n = direct ? ::read(fd_, to + done, size - done) : ::read(fd_, buffer_.get(), READ_BUFFER);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errorFor(path_, reasonOf(errno));
      break;
    }
    if (n == 0) break;
    filePos_ += static_cast<std::uint64_t>(n);
    if (direct) {
      done += static_cast<std::size_t>(n);
      begin_ = end_ = 0;  // the buffer no longer holds the bytes just before the offset
    } else {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
  }
  return done;
}

bool FileReader::read(void* out, std::size_t size) {
  const std::size_t done = readSome(out, size);
  if (done == size) return true;
  if (error_.empty())
    error_ = errorFor(path_, "ends at byte " + std::to_string(filePos_) + ", " + std::to_string(size - done) + " bytes short");
  return false;
}

FileStatus FileReader::readAt(void* out, std::size_t size, std::uint64_t offset) const {
  if (fd_ < 0) return {errorFor(path_, "not open")};
  char* to = static_cast<char*>(out);
  for (std::uint64_t at = offset; size > 0;) {
    if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
      return {errorFor(path_, "cannot read at byte " + std::to_string(at))};
    const ssize_t n = ::pread(fd_, to, size, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {errorFor(path_, reasonOf(errno))};
    if (n == 0)
      return {errorFor(path_, "ends at byte " + std::to_string(at) + ", " + std::to_string(size) + " bytes short")};
    to += n;
    size -= std::size_t(n);
    at += std::uint64_t(n);
  }
  return {};
}

bool FileReader::seek(std::uint64_t offset) {
  error_.clear();
  if (notOpen()) return false;
  // Within what the buffer holds: only the cursor moves.
  const std::uint64_t bufferStart = filePos_ - end_;
  if (offset >= bufferStart && offset <= filePos_) {
    begin_ = static_cast<std::size_t>(offset - bufferStart);
    return true;
  }
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    error_ = errorFor(path_, "cannot move to byte " + std::to_string(offset));
    return false;
  }
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    error_ = errorFor(path_, reasonOf(errno));
    return false;
  }
  filePos_ = offset;
  begin_ = end_ = 0;
  return true;
}

void FileReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  filePos_ = 0;
  begin_ = end_ = 0;
}

}  // namespace gowb
