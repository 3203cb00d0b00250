// The table of gowb-cli subcommands. Each subcommand lives in a file of its own (cmd_*.cpp)
// and is added here with its one-line synopsis.
#include "cli/cli.h"

namespace gowb::cli {

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {};
  return table;
}

}  // namespace gowb::cli
