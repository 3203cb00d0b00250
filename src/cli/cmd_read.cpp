// gowb-cli read: runs one of the move-list readers and prints the move list it gives.
#include <ostream>

#include "cli/cli.h"
#include "cli/move_list_source.h"

namespace gowb::cli {

int cmdRead(const Args& args, Streams& io) {
  std::optional<MoveListFormat> format;
  std::optional<std::string> path;
  for (const auto& a : args) {
    if (auto f = moveListFormat(a)) {
      if (format) return usageError(io, "read: give only one of --own, --long, --compact");
      format = f;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(io, "read: unknown option '" + a + "'");
    } else {
      if (path) return usageError(io, "read: only one FILE");
      path = a;
    }
  }
  if (!format) return usageError(io, "read: missing --own, --long or --compact");
  if (!path) return usageError(io, "read: missing FILE");

  const auto file = readMoveListFile(*format, *path);
  if (!file) {
    io.err << "gowb-cli: read: cannot read '" << *path << "'\n";
    return EXIT_FAILURE_IO;
  }
  for (const auto& line : file->lines) io.out << line << "\n";
  if (*format != MoveListFormat::Own)
    io.out << "winner: " << (!file->winner ? "?" : *file->winner == 0 ? "B" : "W") << "\n";
  return EXIT_OK;
}

}  // namespace gowb::cli
