#include "sampling/source_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sampling/decompress.h"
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

// Bytes of a stream handed to libarchive, which reads through this client.
struct ArchiveInput {
  explicit ArchiveInput(ByteStream& in) : in(in) {}
  static la_ssize_t pull(archive* self, void* client, const void** buffer) {
    auto* s = static_cast<ArchiveInput*>(client);
    const std::size_t n = s->in.read(s->block.get(), BLOCK);
    if (n == 0 && !s->in.error().empty()) {
      s->failed = true;
      archive_set_error(self, EIO, "%s", s->in.error().c_str());
      return -1;
    }
    *buffer = s->block.get();
    return static_cast<la_ssize_t>(n);
  }
  // libarchive saw the failure of `in`: the reader of what failed was told, or libarchive said so.
  void told() {
    if (failed) said = true;
  }
  ByteStream& in;
  std::unique_ptr<char[]> block = std::make_unique<char[]>(BLOCK);
  bool failed = false;  // libarchive was told of the stream's failure
  bool said = false;    // and passed it on
};

// The data of the current entry of an archive. A zip checks each member's CRC-32 and sizes at its
// end, and a member that fails them, or whose data cannot be decoded, is damaged; in a tar a
// failure is the archive cut short.
class EntryStream : public ByteStream {
 public:
  explicit EntryStream(archive* a, ArchiveInput* input = nullptr)
      : a_(a), input_(input), zip_((archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP) {}
  std::size_t read(char* data, std::size_t size) override {
    const la_ssize_t n = archive_read_data(a_, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (input_ != nullptr) input_->told();
    error_ = archiveError(a_);
    fatal_ = n == ARCHIVE_FATAL;
    damaged_ = n == ARCHIVE_WARN || zip_;
    return 0;
  }
  std::string error() const override { return error_; }
  bool damaged() const override { return damaged_; }
  bool fatal() const { return fatal_; }

 private:
  archive* a_;
  ArchiveInput* input_;
  bool zip_;
  std::string error_;
  bool fatal_ = false, damaged_ = false;
};

// The first bytes of a stream, looked at before it is read, then handed on with the rest.
class HeadStream : public ByteStream {
 public:
  HeadStream(ByteStream& in, std::size_t want) : in_(in), head_(want, '\0') {
    std::size_t got = 0;
    for (std::size_t n; got < want && (n = in_.read(head_.data() + got, want - got)) > 0;) got += n;
    head_.resize(got);
  }
  std::string_view head() const { return head_; }
  std::size_t read(char* data, std::size_t size) override {
    if (at_ < head_.size()) {
      const std::size_t n = std::min(size, head_.size() - at_);
      std::memcpy(data, head_.data() + at_, n);
      at_ += n;
      return n;
    }
    return in_.read(data, size);
  }
  std::string error() const override { return at_ < head_.size() ? "" : in_.error(); }
  bool damaged() const override { return in_.damaged(); }

 private:
  ByteStream& in_;
  std::string head_;
  std::size_t at_ = 0;
};

// The raw bytes of a member decompressed again by libarchive: a compression the program does not
// decode itself (decompress.h).
class InnerStream {
 public:
  explicit InnerStream(ByteStream& outer) : input_(outer), reader_(newReader(false)) {}
  // Opens the member's stream: false with the reason in `error`.
  bool open(std::string& error) {
    if (archive_read_open(reader_.get(), &input_, nullptr, &ArchiveInput::pull, nullptr) != ARCHIVE_OK ||
        archive_read_next_header(reader_.get(), &entry_) != ARCHIVE_OK) {
      error = input_.in.error().empty() ? archiveError(reader_.get()) : input_.in.error();
      return false;
    }
    return true;
  }
  ByteStream& bytes() { return data_; }

 private:
  ArchiveInput input_;
  ArchivePtr reader_;
  archive_entry* entry_ = nullptr;
  EntryStream data_{reader_.get()};
};

// Reads a stream to its end, so that its check is verified; the bytes are not looked at.
void drain(ByteStream& in) {
  auto block = std::make_unique<char[]>(BLOCK);
  while (in.read(block.get(), BLOCK) > 0) {
  }
}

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
  MemberWalk(archive* a, const std::string& path, const OnSourceBytes& onSource, UnitReading& out,
             ArchiveInput* input)
      : a_(a), path_(path), onSource_(onSource), out_(out), input_(input) {}

  // True when the archive was read to its end.
  bool run(archive_entry* entry) {
    for (int r = ARCHIVE_OK; r != ARCHIVE_EOF;) {
      if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        if (input_ != nullptr) input_->told();
        out_.problems.push_back(tsvField(path_) + ": " + archiveError(a_) + "; the rest of it is not read");
        return false;
      }
      if (!member(entry)) return false;
      r = archive_read_next_header(a_, &entry);
    }
    return true;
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
    EntryStream data(a_, input_);
    bool compressed = false;
    withoutCompression(raw, compressed);
    if (!compressed) return onSource_(name, data) && !data.fatal();
    HeadStream head(data, 16);
    if (const auto c = compressionOf(head.head()); c != Compression::NONE) {
      const auto decoded = DecodedStream::open(c, head);
      return onSource_(name, *decoded) && !data.fatal();
    }
    auto inner = std::make_unique<InnerStream>(head);
    std::string error;
    if (!inner->open(error)) return problem(name, error), !data.fatal();
    return onSource_(name, inner->bytes()) && !data.fatal();
  }
  void problem(const std::string& name, const std::string& reason) {
    out_.problems.push_back(tsvField(name) + ": " + reason);
  }

  archive* a_;
  const std::string& path_;
  const OnSourceBytes& onSource_;
  UnitReading& out_;
  ArchiveInput* input_;
};

// The bytes looked at to tell what a unit is.
constexpr std::size_t HEAD_BYTES = 512;

// Whether the zip at `fd` ends with its end-of-central-directory record. A zip cut short loses it,
// and libarchive then reads the members one after the other without a word.
bool zipEndPresent(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return false;
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  const std::size_t tail = std::min<std::size_t>(size, 22 + 65535);  // the record and the longest comment
  if (tail < 22) return false;
  std::string bytes(tail, '\0');
  if (::pread(fd, bytes.data(), tail, static_cast<off_t>(size - tail)) != static_cast<ssize_t>(tail)) return false;
  for (std::size_t p = tail - 22 + 1; p-- > 0;) {
    if (bytes.compare(p, 4, "PK\x05\x06") != 0) continue;
    const std::size_t comment = static_cast<unsigned char>(bytes[p + 20]) | static_cast<unsigned char>(bytes[p + 21]) << 8;
    if (p + 22 + comment == tail) return true;
  }
  return false;
}

// Reads the sources of an open archive reader; true when it was read to its end. `fd` is the file
// it reads, or -1 for a stream.
bool readOpenArchive(archive* a, const std::string& path, int fd, ArchiveInput* input, const OnSourceBytes& onSource,
                     UnitReading& out) {
  archive_entry* entry = nullptr;
  const int r = archive_read_next_header(a, &entry);
  if (r == ARCHIVE_EOF) {
    StringByteStream empty("");
    onSource(path, empty);  // an empty file: no game tree, as the reader says
    return true;
  }
  if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
    if (input != nullptr) input->told();
    out.problems.push_back(tsvField(path) + ": " + archiveError(a));
    return false;
  }
  if (archive_format(a) == ARCHIVE_FORMAT_RAW) {
    EntryStream data(a, input);
    return onSource(path, data);
  }
  const bool whole = MemberWalk(a, path, onSource, out, input).run(entry);
  const bool zip = (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
  if (whole && zip && fd >= 0 && !zipEndPresent(fd))
    out.problems.push_back(tsvField(path) + ": the central directory of the zip is cut short or missing: truncated");
  return whole;
}

// An archive (or a stream libarchive tells) in the file `fd`, read through its file so that a
// zip is read by its central directory.
void readFileArchive(int fd, const std::string& path, const OnSourceBytes& onSource, UnitReading& out) {
  ArchivePtr a = newReader(true);
  if (archive_read_open_fd(a.get(), fd, BLOCK) != ARCHIVE_OK) {
    out.problems.push_back(tsvField(path) + ": " + archiveError(a.get()));
    return;
  }
  readOpenArchive(a.get(), path, fd, nullptr, onSource, out);
}

// The same from a stream (standard input, a decompressed stream); true when it was read to its
// end. `input.said` tells whether the stream's failure was passed on by libarchive (it may also
// keep it to itself, taking the bytes before it for a stream of no format it knows).
bool readStreamArchive(ArchiveInput& input, const std::string& path, const OnSourceBytes& onSource, UnitReading& out) {
  ArchivePtr a = newReader(true);
  if (archive_read_open(a.get(), &input, nullptr, &ArchiveInput::pull, nullptr) != ARCHIVE_OK) {
    out.problems.push_back(tsvField(path) + ": " + archiveError(a.get()));
    return false;
  }
  return readOpenArchive(a.get(), path, -1, &input, onSource, out);
}
bool readStreamArchive(ByteStream& in, const std::string& path, const OnSourceBytes& onSource, UnitReading& out) {
  ArchiveInput input(in);
  return readStreamArchive(input, path, onSource, out);
}

// A compressed unit: a compressed SGF file, whose reader sees the stream's failure itself, or an
// archive in a compressed stream. The stream is read to its end, so that its check is verified,
// and a damaged stream makes the whole unit damaged: one check covers every member in it.
void readCompressedUnit(Compression c, ByteStream& raw, const std::string& path, const OnSourceBytes& onSource,
                        UnitReading& out) {
  const auto decoded = DecodedStream::open(c, raw);
  HeadStream text(*decoded, HEAD_BYTES);
  if (plainSgfStart(text.head())) {
    onSource(path, text);
    return;
  }
  ArchiveInput input(text);
  if (readStreamArchive(input, path, onSource, out)) drain(text);
  if (!input.said && !text.error().empty()) out.problems.push_back(tsvField(path) + ": " + text.error());
  out.damaged = decoded->damaged();
}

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
  {
    FileStream file(fd);
    HeadStream raw(file, HEAD_BYTES);
    const Compression c = compressionOf(raw.head());
    struct stat st{};
    if (c != Compression::NONE)
      readCompressedUnit(c, raw, path, onSource, out);
    else if (plainSgfStart(raw.head()))
      onSource(path, raw);
    else if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::lseek(fd, 0, SEEK_SET) == 0)
      readFileArchive(fd, path, onSource, out);
    else
      readStreamArchive(raw, path, onSource, out);
  }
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
