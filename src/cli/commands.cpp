// The table of gowb-cli subcommands. Each subcommand lives in a file of its own (cmd_*.cpp)
// and is added here with its one-line synopsis.
#include "cli/cli.h"

namespace gowb::cli {

// These declarations let the table below take the address of each handler. A definition has to sit
// in gowb::cli with the same name and parameters, and outside any unnamed namespace; otherwise
// this file still compiles and the program fails to link.
int cmdSelfplay(const Args& args, Streams& io);
int cmdRead(const Args& args, Streams& io);
// Args starts after the command's own name: for "write-own OUT" the handler sees size() == 1 with
// OUT in args[0]. The int it returns is an exit status, such as EXIT_OK or EXIT_FAILURE_IO.
int cmdWriteOwn(const Args& args, Streams& io);
int cmdPlay(const Args& args, Streams& io);
// Handlers check their own arguments, as the table carries the synopsis only as text. This one,
// for example, answers a BITS of 15 characters with a usage error that ends in "got 15", and
// counts a wrong character from 1, so a '2' in bits[2] is reported as character 3.
int cmdZhegalkin(const Args& args, Streams& io);
int cmdSample(const Args& args, Streams& io);
int cmdTable(const Args& args, Streams& io);
int cmdCount(const Args& args, Streams& io);
int cmdModel(const Args& args, Streams& io);
int cmdTree(const Args& args, Streams& io);
int cmdSuggest(const Args& args, Streams& io);
int cmdExportNpy(const Args& args, Streams& io);
int cmdTreeTest(const Args& args, Streams& io);
int cmdSuggestTest(const Args& args, Streams& io);
int cmdMoveFeatures(const Args& args, Streams& io);
int cmdMoves(const Args& args, Streams& io);

// Gives the one shared table, built on the first call and reused by later ones; the language makes
// other threads wait while the first builds it. Being local to the function, it is also ready for
// a caller that runs during start-up. Rows keep the order written here. A new command needs a
// declaration above, a row here and a text under the same name in kHelpTexts. A rename touches the
// row twice, since the synopsis repeats the name. Long synopses are adjacent literals joined with
// nothing between them, so a piece must carry its own space, as in "games " before "into sample
// files".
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
       "sample master FIRST [LAST] | numbered NUMDIR FIRST [LAST] | sgf [-j N] [--no-wait] [--files-from FILE "
       "[--null]] [--games FIRST END] OUT [PATH...] | sgf --list [--null] PATH... | sgf --trees PATH | "
       "sgf --join OUT FOLDER... | sgf --recover OUT   games "
       "into sample files",
       cmdSample},
      {"table",
       "table build FIRST END [--window N0 N1] [--half] [-j N] | random --tree A|B|C [--mode 0..3] [--ppor P] "
       "[--rows N] [--seed S]   sample or random table into TR/data/",
       cmdTable},
      {"count", "count FIRST END OUT [--window N0 N1] [--half] [-j N]   counts of the model over sample files, into OUT",
       cmdCount},
      {"model",
       "model [--corr 0|1] [--half] [--ggg3 G] [--scores] [--counts FILE...] [-j N]   model of TR/data/ (or of the sum "
       "of counts files) into RESUL/DT.dat",
       cmdModel},
      {"tree", "tree [--levels N] [--corr 0|1] [--half] [-j N]   decision tree of TR/data/ into TR/",
       cmdTree},
      {"suggest", "suggest NTEK [--moves K] [--sgf OUT]   rate the free points of game NTEK after K moves with RESUL/DT.dat",
       cmdSuggest},
      {"tree-test", "tree-test FIRST END [--window N0 N1] [--half] [--tree NNN] [-j N]   the tree of TR/ on held-out games",
       cmdTreeTest},
      {"suggest-test", "suggest-test FIRST LAST [--moves K0 K1] [-j N] [--tsv FILE] [--sgf OUT]   the suggestion against the moves played",
       cmdSuggestTest},
      {"moves",
       "moves learn OUT FIRST END [-j N] [--moves K0 K1] | show [--top N] [--min-played N] | suggest NTEK [--moves K] [--sgf OUT] | "
       "fit TEAMS   the learned move model RESUL/moves.dat: learn it from games, show its features, suggest moves",
       cmdMoves},
      {"export-npy", "export-npy TABLE_DIR OUT.npy   a saved table (nraRAZz.dat + DT.dat) as a NumPy array file",
       cmdExportNpy},
      {"move-features", "move-features GAME.sgf   every candidate of every position of the games with its move features",
       cmdMoveFeatures},
  };
  // The reference stays valid until the program ends because the vector is static; with a plain
  // local it would dangle as soon as the function returned. Callers may keep the reference or
  // pointers to its rows, since the const vector never grows or moves them.
  return table;
}

}  // namespace gowb::cli
