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

// Reads `path` with the reader of `format`; nothing when the file cannot be read.
std::optional<MoveListFile> readMoveListFile(MoveListFormat format, const std::string& path);

}  // namespace gowb::cli
