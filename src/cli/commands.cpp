// The table of gowb-cli subcommands. Each subcommand lives in a file of its own (cmd_*.cpp)
// and is added here with its one-line synopsis.
#include "cli/cli.h"

namespace gowb::cli {

int cmdSelfplay(const Args& args, Streams& io);
int cmdRead(const Args& args, Streams& io);
int cmdWriteOwn(const Args& args, Streams& io);
int cmdPlay(const Args& args, Streams& io);
int cmdZhegalkin(const Args& args, Streams& io);
int cmdSample(const Args& args, Streams& io);

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"read", "read --own|--long|--compact FILE   print the move list a reader gives", cmdRead},
      {"write-own", "write-own OUT < lines              write lines as a move list file (RTF)", cmdWriteOwn},
      {"play", "play [--size 19|9] --own|--long|--compact FILE   play a move list, print the board",
       cmdPlay},
      {"selfplay", "selfplay [--seed N] [--max-moves M]   the engine plays itself; one SGF line", cmdSelfplay},
      {"zhegalkin", "zhegalkin BITS    coefficients and polynomial of f[0..15] given as 16 digits 0/1",
       cmdZhegalkin},
      {"sample",
       "sample master FIRST [LAST] | numbered NUMDIR FIRST [LAST] | sgf [-j N] OUT PATH...   games into sample files",
       cmdSample},
  };
  return table;
}

}  // namespace gowb::cli
