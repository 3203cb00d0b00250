// Shared by the move-list subcommands: choosing a reader by its option and running it on a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace gowb::cli {

enum class MoveListFormat { Own, Long, Compact };

// "--own", "--long" or "--compact"; nothing for other text.
std::optional<MoveListFormat> moveListFormat(const std::string& option);

struct MoveListFile {
  std::vector<std::string> lines;  // the lines the move list control would hold
  std::optional<int> winner;       // --long and --compact: 0 Black, 1 White
};

// Reads `path` with the reader of `format`; nothing when the file cannot be read, or for --long
// is no game in the long form (longFormProblem: standard SGF would read as an empty game), with
// the reason in `error` when given.
std::optional<MoveListFile> readMoveListFile(MoveListFormat format, const std::string& path,
                                             std::string* error = nullptr);

// The command line of a move-list subcommand: one of --own/--long/--compact, one FILE and, where
// the subcommand takes it, --size 19|9.
struct MoveListCommand {
  MoveListFormat format = MoveListFormat::Own;
  std::string path;
  int size = 19;
  MoveListFile file;
};

// Parses the arguments of subcommand `name` and reads its file. Returns the exit status to stop
// with (after a usage error or an unreadable file, both reported on the error stream), or
// nothing when `command` is ready.
std::optional<int> loadMoveListCommand(const std::string& name, const Args& args, bool acceptsSize, Streams& io,
                                       MoveListCommand& command);

}  // namespace gowb::cli
