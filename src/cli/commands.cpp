// The table of gowb-cli subcommands. Each subcommand lives in a file of its own (cmd_*.cpp)
// and is added here with its one-line synopsis.
#include "cli/cli.h"

namespace gowb::cli {

int cmdSelfplay(const Args& args, Streams& io);
int cmdZhegalkin(const Args& args, Streams& io);

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"selfplay", "selfplay [--seed N] [--max-moves M]   the engine plays itself; one SGF line", cmdSelfplay},
      {"zhegalkin", "zhegalkin BITS    coefficients and polynomial of f[0..15] given as 16 digits 0/1",
       cmdZhegalkin},
  };
  return table;
}

}  // namespace gowb::cli
