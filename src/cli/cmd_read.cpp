// gowb-cli read: runs one of the move-list readers and prints the move list it gives.
#include <ostream>

#include "cli/cli.h"
#include "cli/move_list_source.h"

namespace gowb::cli {

int cmdRead(const Args& args, Streams& io) {
  MoveListCommand c;
  if (auto stop = loadMoveListCommand("read", args, false, io, c)) return *stop;
  for (const auto& line : c.file.lines) io.out << line << "\n";
  if (c.format != MoveListFormat::Own)
    io.out << "winner: " << (!c.file.winner ? "?" : *c.file.winner == 0 ? "B" : "W") << "\n";
  return EXIT_OK;
}

}  // namespace gowb::cli
