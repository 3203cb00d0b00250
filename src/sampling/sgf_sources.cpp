#include "sampling/sgf_sources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include <sys/stat.h>

#include "sampling/source_reader.h"

namespace gowb {

namespace fs = std::filesystem;

std::string tsvField(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string tsvFieldValue(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

namespace {

bool isSourceName(const fs::path& p) { return sourceFileName(p.filename().string()); }

struct FileId {
  dev_t dev;
  ino_t ino;
  bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};

// A file found, with what it is, so that one file reached by several names is read once.
struct Found {
  std::string path;
  FileId id;
};

std::string reasonOf(int err) { return std::strerror(err); }

// Walks a folder and the folders under it, links to folders included. A folder reached a second
// time (through a link) is not walked again; one that is its own ancestor is a loop.
class FolderWalk {
 public:
  FolderWalk(std::vector<Found>& files, std::vector<SgfPathProblem>& unreadable)
      : files_(files), unreadable_(unreadable) {}

  void walk(const std::string& folder, const FileId& id) {
    if (!seen_.insert(id).second) return;
    ancestors_.push_back({id, folder});
    // The entries in sorted order, so that which path reaches a folder seen twice does not
    // depend on the order the system lists them in.
    std::vector<fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) unreadable_.push_back({folder, "cannot read the folder: " + ec.message()});
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) visit(entry);
    ancestors_.pop_back();
  }

 private:
  void visit(const fs::path& entry) {
    const std::string path = entry.generic_string();
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
      const int err = errno;
      struct stat lst{};
      if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
        unreadable_.push_back({path, "link to nothing readable: " + reasonOf(err)});
      else if (isSourceName(entry))
        unreadable_.push_back({path, reasonOf(err)});
      return;
    }
    const FileId id{st.st_dev, st.st_ino};
    if (S_ISDIR(st.st_mode)) {
      const auto loop = std::find_if(ancestors_.begin(), ancestors_.end(), [&](const auto& a) { return a.first == id; });
      if (loop != ancestors_.end())
        unreadable_.push_back({path, "link loop back to " + loop->second});
      else
        walk(path, id);
    } else if (isSourceName(entry)) {
      files_.push_back({path, id});  // a file that is not a regular one is refused when it is read
    }
  }

  std::vector<Found>& files_;
  std::vector<SgfPathProblem>& unreadable_;
  std::set<FileId> seen_;
  std::vector<std::pair<FileId, std::string>> ancestors_;
};

// "a: the same file is also named b, c and 2 more; read once".
std::string repeatLine(const std::string& kept, const std::vector<std::string>& others) {
  std::string line = tsvField(kept) + ": the same file is also named ";
  const std::size_t shown = std::min<std::size_t>(others.size(), 3);
  for (std::size_t k = 0; k < shown; ++k) line += (k > 0 ? ", " : "") + tsvField(others[k]);
  if (others.size() > shown) line += " and " + std::to_string(others.size() - shown) + " more";
  return line + "; read once";
}

}  // namespace

SgfSources listSgfSources(const std::vector<std::string>& paths) {
  SgfSources sources;
  std::vector<Found> found;
  FolderWalk walk(found, sources.unreadable);
  for (const std::string& given : paths) {
    struct stat st{};
    if (given == "-")
      found.push_back({given, FileId{0, 0}});  // standard input: read once, whatever else is given
    else if (::stat(given.c_str(), &st) != 0)
      sources.unreadable.push_back({given, reasonOf(errno)});
    else if (S_ISDIR(st.st_mode))
      walk.walk(given, FileId{st.st_dev, st.st_ino});
    else
      found.push_back({given, FileId{st.st_dev, st.st_ino}});  // any name; refused when read if not regular
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
  // The first name of each file in byte order is kept; the others are said once per file.
  std::map<FileId, std::size_t> first;
  std::map<std::size_t, std::vector<std::string>> others;
  for (const Found& f : found) {
    const auto [at, fresh] = first.emplace(f.id, sources.files.size());
    if (fresh)
      sources.files.push_back(f.path);
    else if (f.path != sources.files[at->second] && (others[at->second].empty() || others[at->second].back() != f.path))
      others[at->second].push_back(f.path);  // sorted: a name given twice comes twice in a row
  }
  for (const auto& [k, names] : others) sources.repeated.push_back(repeatLine(sources.files[k], names));
  return sources;
}

namespace {

// Appends the names in `bytes` to `names`, the name cut by the end of `bytes` kept in `pending`.
void splitPiece(std::string_view bytes, char end, std::string& pending, std::vector<std::string>& names) {
  for (std::size_t k = 0; k < bytes.size();) {
    const std::size_t stop = std::min(bytes.find(end, k), bytes.size());
    pending.append(bytes.data() + k, stop - k);
    if (stop == bytes.size()) break;
    names.push_back(std::move(pending));
    pending.clear();
    k = stop + 1;
  }
}

}  // namespace

void splitSourceNames(std::string_view bytes, bool nul, std::vector<std::string>& names) {
  std::string pending;
  splitPiece(bytes, nul ? '\0' : '\n', pending, names);
  if (!pending.empty()) names.push_back(std::move(pending));
}

FileStatus readSourceNames(const std::string& list, bool nul, std::vector<std::string>& names) {
  FileReader file;
  if (FileStatus s = file.open(list); !s) return s;
  std::string pending, chunk(1 << 16, '\0');
  while (const std::size_t n = file.readSome(chunk.data(), chunk.size()))
    splitPiece(std::string_view(chunk.data(), n), nul ? '\0' : '\n', pending, names);
  if (!file.error().empty()) return {file.error()};
  if (!pending.empty()) names.push_back(std::move(pending));
  return {};
}

}  // namespace gowb
