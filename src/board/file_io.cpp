/*
 * Reads and writes whole files as byte strings, with a POSIX branch built on file descriptors and
 * a Windows branch built on file streams. In the POSIX branch both directions get their descriptor
 * from one opener, then loop because a single read or write may handle fewer bytes than asked.
 */
#include "board/file_io.h"

#include <cerrno>
#include <fstream>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gowb {

#ifndef _WIN32
namespace {

// Opens `path` with `flags`; when the path is too long for one call, walks its directories
// with openat so that only one component at a time is passed to the system.
int openAnyLength(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  // Only ENAMETOOLONG leads to the walk below; other failures, such as a missing file, are final.
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;

  std::vector<std::string> parts;
  std::string part;
  // Empty parts are dropped, so "a//b/c.txt" gives the directories "a" and "b" and leaves "c.txt"
  // in part for the last open.
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (part.empty()) return -1;  // a path ending in '/' names a directory
  int dir = ::open(path[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const auto& p : parts) {
    if (dir < 0) return -1;
    // The next directory is opened relative to dir, so dir can be closed only after this call.
    const int next = ::openat(dir, p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir < 0) return -1;
  fd = ::openat(dir, part.c_str(), flags | O_CLOEXEC, 0644);
  ::close(dir);
  return fd;
}

}  // namespace

std::optional<std::string> readFileBytes(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a named pipe without a writer; the fstat check then
  // turns away whatever is not a regular file.
  const int fd = openAnyLength(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  char buffer[65536];
  while (data.size() < MAX_FILE_BYTES) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Short reads can make the last chunk overshoot the limit, so the surplus is cut off.
  if (data.size() > MAX_FILE_BYTES) data.resize(MAX_FILE_BYTES);
  return data;
}

bool writeFileBytes(const std::string& path, std::string_view data) {
  const int fd = openAnyLength(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  return ::close(fd) == 0;
}

#else

std::optional<std::string> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data;
  std::vector<char> buffer(65536);
  while (data.size() < MAX_FILE_BYTES && in.read(buffer.data(), buffer.size()), in.gcount() > 0)
    data.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  if (data.size() > MAX_FILE_BYTES) data.resize(MAX_FILE_BYTES);
  return data;
}

bool writeFileBytes(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out.flush());
}

#endif

}  // namespace gowb
