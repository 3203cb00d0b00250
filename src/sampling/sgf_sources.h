// The sources of a conversion of SGF collections: every SGF file, compressed SGF file or archive
// (by name: source_reader.h's sourceFileName) under the folders given, at any depth, links to
// folders followed and each folder walked once, every file given whatever its name, and "-" for
// standard input; sorted by the bytes of the paths, each file once. `gowb-cli sample
// sgf --list` prints them, and the Dask driver cuts its shards from that list, so both read the
// same files in the same order.
#pragma once

#include <string>
#include <vector>

#include "common/file_io.h"

namespace gowb {

// A path that cannot be read, and why.
struct SgfPathProblem {
  std::string path;
  std::string reason;  // "Permission denied", "cannot read the folder: Permission denied"
};

struct SgfSources {
  // Sorted by the bytes of the paths; a file reached by several names (the same device and inode:
  // "t.sgf" and "./t.sgf", a link, a hard link) is listed once, under the first of its names.
  std::vector<std::string> files;
  // A given path that is missing, a folder that cannot be read, a link to nothing, a link loop.
  std::vector<SgfPathProblem> unreadable;
  // One line per file named more than once: "t.sgf: the same file is also named ./t.sgf; read once".
  std::vector<std::string> repeated;
};

// The sources under `paths` (files and folders, as given on the command line).
SgfSources listSgfSources(const std::vector<std::string>& paths);

// The names in a list of paths (a file given to --files-from), appended to `names`: one per line,
// or separated by NUL bytes when `nul` (names holding line breaks). A last name may lack its
// terminator; names are kept byte for byte, empty ones included (the caller refuses them). The
// list is read in pieces, so it may be larger than memory allows a file to be read whole.
FileStatus readSourceNames(const std::string& list, bool nul, std::vector<std::string>& names);
// The same for a list already read (standard input).
void splitSourceNames(std::string_view bytes, bool nul, std::vector<std::string>& names);

// A path or a text on one line of the index or of a message: tab, line breaks and "\" as "\t",
// "\n", "\r", "\\".
std::string tsvField(std::string_view s);
// A field of the index as tsvField wrote it, with its escapes resolved (a "\" before any other
// character, or at the end, stands for itself).
std::string tsvFieldValue(std::string_view field);

}  // namespace gowb
