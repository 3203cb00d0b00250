// gowb-cli write-own: writes the lines of standard input as a move list file of our own
// (rich text), the format "Write SGF" saves.
#include <istream>
#include <ostream>

#include "board/file_io.h"
#include "board/rtf.h"
#include "cli/cli.h"

namespace gowb::cli {

int cmdWriteOwn(const Args& args, Streams& io) {
  if (args.size() != 1 || args[0].empty()) return usageError(io, "write-own: expected OUT");
  if (args[0][0] == '-' && args[0] != "-") return usageError(io, "write-own: unknown option '" + args[0] + "'");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(io.in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (!writeFileBytes(args[0], writeRtf(lines))) {
    io.err << "gowb-cli: write-own: cannot write '" << args[0] << "'\n";
    return EXIT_FAILURE_IO;
  }
  return EXIT_OK;
}

}  // namespace gowb::cli
