// The bytes of the sources of a conversion. A path given or found in a folder is one unit of
// reading: an SGF file, a compressed SGF file (gzip, bzip2, xz, zstd), an archive (tar or zip,
// compressed or not) or "-" (standard input, any of those). What a unit is, is told by its bytes,
// not its name. A unit yields its sources in order: the file or stream itself, or the members of
// an archive whose names are SGF names (sgfMemberName), in the archive's own order; members with
// other names are passed over and counted, folders in it are not counted. Nothing is extracted to
// disk: a member's name is only a name, whatever it holds ("..", an absolute path).
//
// A member is named "ARCHIVE//MEMBER": the archive's path as given (a run of "/" in it written as
// one, which names the same file) and the member's name byte for byte after the first "//".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/sgf_stream.h"

namespace gowb {

// The name of `member` of the archive at `archive`.
std::string archiveMemberName(std::string_view archive, std::string_view member);

// Whether a member's name is an SGF file's: it ends in ".sgf" or ".sgfs" (any letter case),
// possibly followed by ".gz", ".bz2", ".xz" or ".zst".
bool sgfMemberName(std::string_view name);

// Whether a file found in a folder is read: an SGF name as above, or an archive's (".tar", ".zip",
// ".tgz", ".tbz2", ".txz", ".tzst", ".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst"; any case).
bool sourceFileName(std::string_view name);

struct UnitReading {
  long long passedOver = 0;           // members that are not SGF files, passed over
  std::vector<std::string> problems;  // "<name>: <reason>" of each thing that could not be read
  // The unit's own compressed stream (that of a .tar.gz) failed its check or could not be decoded:
  // nothing handed over from it is to be trusted, whichever member it came in.
  bool damaged = false;
};

// Called for each source of a unit with its name and its bytes. Returns false to stop reading
// the unit (the rest of it is not read and not said).
using OnSourceBytes = std::function<bool(const std::string& name, ByteStream& bytes)>;

// Reads the unit at `path` ("-": standard input), handing each of its sources to `onSource`.
// A path that is not a regular file (a FIFO, a device) is refused without blocking. A damaged or
// truncated archive or compressed stream, an encrypted member or one that is a link or a device
// under an SGF name: each is a problem; the sources before it have been handed over. Compressed
// streams are decoded by decompress.h and read to their end when the reading is not stopped, so
// that their checks are verified: a source's bytes that fail one say so (ByteStream::damaged),
// and so does `damaged` for a unit whose own stream fails. A stream cut short keeps every byte
// before the cut. A zip file must end with its central directory's end record.
UnitReading readSourceUnit(const std::string& path, const OnSourceBytes& onSource);

// The game trees of the unit at `path`, counted as `sample sgf --games` counts them: every tree of
// every source in order, whole or damaged, up to a source's fault. `problems` gets what could not be
// read (the unit's, and the fault of each source, "<name>: offset N: reason").
long long countGameTrees(const std::string& path, std::vector<std::string>& problems);

// The game trees of one source as index.tsv names it (its field with the escapes resolved): a
// path, "-", or "ARCHIVE//MEMBER" (a name that is an existing file is a path). Each tree is handed
// to `onGame` in order, whole or with the damage that breaks it (sgf_stream.h), as a conversion
// reads it; `onGame` returns false to end the reading there (the rest is not read: true). False with
// `error` ("<name>: <reason>") when the source cannot be read, or has a fault (the trees before the
// fault have been handed over); a source that is no SGF at all has the fault "no game tree".
bool readSourceGames(const std::string& name, const std::function<bool(SgfGame&&)>& onGame, std::string& error);

}  // namespace gowb
