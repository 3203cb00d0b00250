#include "sampling/source_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sampling/sgf_sources.h"

namespace gowb {

namespace {

constexpr std::size_t BLOCK = std::size_t{1} << 16;

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// `name` in lower case without a compression suffix, and whether it had one.
std::string withoutCompression(std::string_view name, bool& compressed) {
  std::string n = lower(name);
  compressed = false;
  for (const char* z : {".gz", ".bz2", ".xz", ".zst"})
    if (endsWith(n, z)) {
      n.resize(n.size() - std::strlen(z));
      compressed = true;
      break;
    }
  return n;
}

std::string archiveError(archive* a) {
  const char* e = archive_error_string(a);
  return e != nullptr ? e : "cannot be read";
}

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

// A reader of every compression and of tar and zip archives; anything else is one raw stream.
ArchivePtr newReader(bool archives) {
  ArchivePtr a(archive_read_new());
  archive_read_support_filter_all(a.get());
  if (archives) {
    archive_read_support_format_tar(a.get());
    archive_read_support_format_zip(a.get());
  }
  archive_read_support_format_raw(a.get());
  archive_read_support_format_empty(a.get());
  return a;
}

// The data of the current entry of an archive.
class EntryStream : public ByteStream {
 public:
  explicit EntryStream(archive* a) : a_(a) {}
  std::size_t read(char* data, std::size_t size) override {
    const la_ssize_t n = archive_read_data(a_, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    error_ = archiveError(a_);
    fatal_ = n == ARCHIVE_FATAL;
    return 0;
  }
  std::string error() const override { return error_; }
  bool fatal() const { return fatal_; }

 private:
  archive* a_;
  std::string error_;
  bool fatal_ = false;
};

// The raw bytes of the current entry of `outer` decompressed again (a compressed member).
class InnerStream {
 public:
  explicit InnerStream(archive* outer) : outerData_(outer), reader_(newReader(false)) {}
  // Opens the member's stream: false with the reason in `error`.
  bool open(std::string& error) {
    if (archive_read_open(reader_.get(), this, nullptr, &InnerStream::pull, nullptr) != ARCHIVE_OK ||
        archive_read_next_header(reader_.get(), &entry_) != ARCHIVE_OK) {
      error = outerData_.error().empty() ? archiveError(reader_.get()) : outerData_.error();
      return false;
    }
    return true;
  }
  ByteStream& bytes() { return data_; }
  bool outerFatal() const { return outerData_.fatal(); }

 private:
  static la_ssize_t pull(archive* self, void* client, const void** buffer) {
    auto* s = static_cast<InnerStream*>(client);
    const std::size_t n = s->outerData_.read(s->block_, sizeof s->block_);
    if (n == 0 && !s->outerData_.error().empty()) {
      archive_set_error(self, EIO, "%s", s->outerData_.error().c_str());
      return -1;
    }
    *buffer = s->block_;
    return static_cast<la_ssize_t>(n);
  }

  EntryStream outerData_;
  ArchivePtr reader_;
  archive_entry* entry_ = nullptr;
  EntryStream data_{reader_.get()};
  char block_[BLOCK];
};

// The bytes of an open file, read as they are.
class FileStream : public ByteStream {
 public:
  explicit FileStream(int fd) : fd_(fd) {}
  std::size_t read(char* data, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, data, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      error_ = std::strerror(errno);
      return 0;
    }
  }
  std::string error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

// Whether a file that starts with `head` is plain SGF text, read without libarchive: it opens with
// a blank, a "(" (but not a zstd frame's mark) or a byte-order mark, and has no archive's mark where
// a tar keeps it. Anything else
// (a compressed stream, a zip, a tar, text that is neither) is left to libarchive to tell.
bool plainSgfStart(std::string_view head) {
  if (head.empty()) return false;
  const char c = head[0];
  const bool text = c == '(' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || head.substr(0, 3) == "\xEF\xBB\xBF" ||
                    head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF";
  const bool zstd = head.substr(0, 4) == "\x28\xB5\x2F\xFD";  // a zstd frame opens with "("
  return text && !zstd && (head.size() < 262 || head.substr(257, 5) != "ustar");
}

// Opens `path` for reading: a regular file (refused without blocking otherwise) or standard input.
int openUnit(const std::string& path, std::string& error) {
  if (path == "-") return STDIN_FILENO;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// What kind of entry a member is, when it is not a file of bytes: "" for a regular file.
std::string notAFile(archive_entry* e) {
  if (archive_entry_hardlink(e) != nullptr) return "a hard link to " + tsvField(archive_entry_hardlink(e));
  switch (archive_entry_filetype(e)) {
    case AE_IFREG: return "";
    case AE_IFLNK: return "a symbolic link";
    case AE_IFCHR:
    case AE_IFBLK: return "a device";
    case AE_IFIFO: return "a FIFO";
    case AE_IFDIR: return "a folder";
    default: return "not a file";
  }
}

// Reads the members of an open archive; false when the archive cannot be read on.
class MemberWalk {
 public:
  MemberWalk(archive* a, const std::string& path, const OnSourceBytes& onSource, UnitReading& out)
      : a_(a), path_(path), onSource_(onSource), out_(out) {}

  void run(archive_entry* entry) {
    for (int r = ARCHIVE_OK; r != ARCHIVE_EOF;) {
      if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        out_.problems.push_back(tsvField(path_) + ": " + archiveError(a_) + "; the rest of it is not read");
        return;
      }
      if (!member(entry)) return;
      r = archive_read_next_header(a_, &entry);
    }
  }

 private:
  // One member; false to stop reading the archive.
  bool member(archive_entry* entry) {
    const char* raw = archive_entry_pathname(entry);
    const std::string name = archiveMemberName(path_, raw != nullptr ? raw : "");
    const std::string kind = notAFile(entry);
    if (kind == "a folder") return true;
    if (!sgfMemberName(raw != nullptr ? raw : "")) {
      out_.passedOver += 1;
      return true;
    }
    if (!kind.empty()) return problem(name, kind + ", not read"), true;
    if (archive_entry_is_encrypted(entry)) return problem(name, "encrypted, not read"), true;
    bool compressed = false;
    withoutCompression(raw, compressed);
    if (!compressed) {
      EntryStream data(a_);
      const bool more = onSource_(name, data);
      return more && !data.fatal();
    }
    auto inner = std::make_unique<InnerStream>(a_);
    std::string error;
    if (!inner->open(error)) return problem(name, error), !inner->outerFatal();
    return onSource_(name, inner->bytes()) && !inner->outerFatal();
  }
  void problem(const std::string& name, const std::string& reason) {
    out_.problems.push_back(tsvField(name) + ": " + reason);
  }

  archive* a_;
  const std::string& path_;
  const OnSourceBytes& onSource_;
  UnitReading& out_;
};

}  // namespace

std::string archiveMemberName(std::string_view archive, std::string_view member) {
  std::string name;
  for (char c : archive)
    if (c != '/' || name.empty() || name.back() != '/') name += c;
  return name + "//" + std::string(member);
}

bool sgfMemberName(std::string_view name) {
  bool compressed = false;
  const std::string n = withoutCompression(name, compressed);
  return endsWith(n, ".sgf") || endsWith(n, ".sgfs");
}

bool sourceFileName(std::string_view name) {
  bool compressed = false;
  const std::string n = withoutCompression(name, compressed);
  if (endsWith(n, ".sgf") || endsWith(n, ".sgfs") || endsWith(n, ".tar")) return true;
  const std::string l = lower(name);
  for (const char* end : {".zip", ".tgz", ".tbz2", ".txz", ".tzst"})
    if (endsWith(l, end)) return true;
  return false;
}

UnitReading readSourceUnit(const std::string& path, const OnSourceBytes& onSource) {
  UnitReading out;
  std::string error;
  const int fd = openUnit(path, error);
  if (fd < 0) {
    out.problems.push_back(tsvField(path) + ": " + error);
    return out;
  }
  if (fd != STDIN_FILENO) {
    char head[512];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n > 0 && plainSgfStart(std::string_view(head, static_cast<std::size_t>(n)))) {
      FileStream data(fd);
      onSource(path, data);
      ::close(fd);
      return out;
    }
  }
  ArchivePtr a = newReader(true);
  archive_entry* entry = nullptr;
  int r = archive_read_open_fd(a.get(), fd, BLOCK);
  if (r == ARCHIVE_OK) r = archive_read_next_header(a.get(), &entry);
  if (r == ARCHIVE_EOF) {
    StringByteStream empty("");
    onSource(path, empty);  // an empty file: no game tree, as the reader says
  } else if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
    out.problems.push_back(tsvField(path) + ": " + archiveError(a.get()));
  } else if (archive_format(a.get()) == ARCHIVE_FORMAT_RAW) {
    EntryStream data(a.get());
    onSource(path, data);
  } else {
    MemberWalk(a.get(), path, onSource, out).run(entry);
  }
  a.reset();
  if (fd != STDIN_FILENO) ::close(fd);
  return out;
}

long long countGameTrees(const std::string& path, std::vector<std::string>& problems) {
  long long trees = 0;
  UnitReading unit = readSourceUnit(path, [&](const std::string& source, ByteStream& bytes) {
    SgfGameStream stream(bytes);
    SgfGame game;
    SgfError error;
    int r;
    while ((r = stream.next(game, error)) == 1) ++trees;
    if (r < 0) problems.push_back(tsvField(source) + ": " + error.text());
    return true;
  });
  problems.insert(problems.end(), unit.problems.begin(), unit.problems.end());
  return trees;
}

bool readSourceGames(const std::string& name, const std::function<bool(SgfGame&&)>& onGame, std::string& error) {
  struct stat st{};
  const std::size_t cut = name.find("//");
  const bool member = name != "-" && ::stat(name.c_str(), &st) != 0 && cut != std::string::npos;
  const std::string path = member ? name.substr(0, cut) : name;
  bool found = false, read = false;
  SgfError fault;
  const UnitReading unit = readSourceUnit(path, [&](const std::string& source, ByteStream& bytes) {
    if (source != (member ? archiveMemberName(path, name.substr(cut + 2)) : path)) return true;
    found = true;
    read = readSgfStream(bytes, onGame, fault);
    return false;
  });
  if (!found) {
    error = !unit.problems.empty() ? unit.problems.front() : tsvField(name) + ": no such member";
    return false;
  }
  if (!read) error = tsvField(name) + ": " + fault.text();
  return read;
}

}  // namespace gowb
