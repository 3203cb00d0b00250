// gowb-cli write-own: writes the lines of standard input as a move list file of our own
// (rich text), the format "Write SGF" saves.
#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "board/rtf.h"
#include "cli/cli.h"
#include "common/file_io.h"

namespace gowb::cli {

namespace {

// The lines of `in`, without their line ends ("\r\n" or "\n").
std::vector<std::string> splitLines(std::istream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

int cmdWriteOwn(const Args& args, Streams& io) {
  if (args.size() != 1 || args[0].empty()) return usageError(io, "write-own: expected OUT");
  if (args[0][0] == '-' && args[0] != "-") return usageError(io, "write-own: unknown option '" + args[0] + "'");
  std::vector<std::string> lines;
  if (&io.in == &std::cin) {
    // Read from the descriptor so that a folder or a closed descriptor is an error, not an
    // empty list of lines.
    const FileRead input = readDescriptor(STDIN_FILENO, "standard input");
    if (!input) {
      io.err << "gowb-cli: write-own: " << input.error << "\n";
      return EXIT_FAILURE_IO;
    }
    std::istringstream text(input.bytes);
    lines = splitLines(text);
  } else {
    lines = splitLines(io.in);
    if (io.in.bad()) {
      io.err << "gowb-cli: write-own: standard input: cannot be read\n";
      return EXIT_FAILURE_IO;
    }
  }
  if (FileStatus s = writeFileAtomic(args[0], writeRtf(lines)); !s) {
    io.err << "gowb-cli: write-own: cannot write '" << args[0] << "': " << s.error << "\n";
    return EXIT_FAILURE_IO;
  }
  return EXIT_OK;
}

}  // namespace gowb::cli
