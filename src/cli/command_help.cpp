// What `gowb-cli COMMAND --help` prints after the command's usage line: what the command does, its
// options, the files it reads and writes. The manual page gowb-cli(1) is made from this text too.
#include <map>
#include <string>

#include "cli/cli.h"

namespace gowb::cli {

namespace {

// The grammar of --games-where, the same for every command that takes it.
#define GAMES_WHERE_GRAMMAR                                                                         \
  "                  conditions FIELD OP VALUE joined by ',' or 'and'; OP one of = != < <= > >=;\n" \
  "                  fields k game moves winner black white hash handicap komi black-rank\n"        \
  "                  white-rank result date rules; numbers, ranks (kyu < dan < pro) or text\n"      \
  "                  compared as such, e.g. 'handicap=0', 'komi>=6, black-rank>=5d'\n"

// By command name.
const std::map<std::string, const char*> kHelpTexts = {
    {"read",
     "Prints the move list that one reader gives for FILE, one move record a line (B[pd], W[dd], a\n"
     "pass as B[] or W[]); the SGF readers then add the line 'winner: B', 'winner: W' or 'winner: ?'.\n"
     "\n"
     "Options:\n"
     "  --own        the program's own move-list file (rich text, as \"Write SGF\" saves it)\n"
     "  --long       SGF with long property names\n"
     "  --compact    the compact one-line SGF form\n"},
    {"write-own",
     "Reads lines from standard input and writes them as a move-list file of the program's own (rich\n"
     "text) to OUT, replacing it only when the whole file is written.\n"},
    {"play",
     "Plays the move list of FILE on an empty board by the board's rules (captures, suicide and ko\n"
     "refused), then prints the board (X black, O white, . empty) and the stones captured. A refused\n"
     "move is named on standard error and the exit status is 3.\n"
     "\n"
     "Options:\n"
     "  --size 19|9  the board (19 by default)\n"
     "  --own, --long, --compact   the reader, as for 'read'\n"},
    {"selfplay",
     "The engine plays a game against itself and prints it as one line of SGF with the area result\n"
     "(komi 6.5).\n"
     "\n"
     "Options:\n"
     "  --seed N       seed of the random source, 0 .. 2147483647 (default: the clock)\n"
     "  --max-moves M  stop after M moves, 0 .. 1000000 (default 1000)\n"},
    {"zhegalkin",
     "Prints the 16 coefficients of the Zhegalkin polynomial of a Boolean function of four variables\n"
     "(BITS gives f[0] .. f[15] as 16 characters 0 or 1), then the polynomial with + for XOR.\n"},
    {"sample",
     "Converts games into sample files: every position seen from the side that moved, turned to the\n"
     "standard orientation, filed under the game's winner (go_0/, go_0u/) or loser (go_1/, go_1u/).\n"
     "\n"
     "  master FIRST [LAST]           kelvardo/kelvardoNNN.sgf, games FIRST .. LAST, into go_*/NNN.dat\n"
     "  numbered NUMDIR FIRST [LAST]  BB/NUMDIR/pp/NN.sgf into BB/NUMDIR/go_*/NN.dat\n"
     "  sgf [-j N] OUT PATH...        every game of PATH... (any character set), sorted, into\n"
     "                                OUT/go_*/NNN.dat numbered from 000, with OUT/index.tsv; OUT is\n"
     "                                locked for the run and its games replaced in one commit. A PATH\n"
     "                                is a folder, an SGF file, a compressed one (.gz .bz2 .xz .zst),\n"
     "                                an archive (tar or zip, compressed or not) or '-' (standard\n"
     "                                input), told by its bytes; folders yield their .sgf and .sgfs\n"
     "                                files, compressed or not, and their archives; an archive member\n"
     "                                is named ARCHIVE//MEMBER\n"
     "  sgf --list PATH...            print the sources a conversion of PATH... reads, sorted, each once\n"
     "  sgf --trees PATH              print the game trees of one source, as --games counts them\n"
     "  sgf --join OUT FOLDER...      the finished conversions FOLDER... into OUT as the games of one run\n"
     "  sgf --recover OUT             finish (or undo) a commit of OUT that a killed run left\n"
     "\n"
     "Options:\n"
     "  -j N              sgf: N worker threads, 1 .. 1024 (default: one a core this process may use:\n"
     "                    its CPU affinity, within its cgroup's CPU quota)\n"
     "  --no-wait         sgf: refuse at once while another process writes OUT (default: wait, and say so)\n"
     "  --files-from FILE sgf: also the sources named in FILE, one a line ('-': standard input)\n"
     "  --null            sgf: the names of --files-from, and of --list's output, end with a NUL byte\n"
     "  --games FIRST END sgf: only the game trees FIRST .. END - 1 of the one PATH given (the others\n"
     "                    are read but not converted; with the games' own numbers in index.tsv)\n"
     "\n"
     "The last line on standard output gives the games, positions (and skipped games) and seconds.\n"},
    {"table",
     "Builds a table and saves it as TR/data/DT.dat and TR/data/nraRAZz.dat (replacing both together).\n"
     "\n"
     "  build FIRST END   the sample files of games FIRST .. END - 1 (go_0/ go_0u/ go_1/ go_1u/),\n"
     "                    winner's positions as class 1, loser's as class 0\n"
     "  random --tree A|B|C   a random table drawn from a fixed generator tree\n"
     "\n"
     "Options:\n"
     "  --window N0 N1  build: take records N0 .. N1 - 1 of every file (default 10 60)\n"
     "  --half          build: only the first half of the columns\n"
     "  --games-where EXPR  build: only the games whose facts in ./index.tsv (a conversion's) hold EXPR:\n"
     GAMES_WHERE_GRAMMAR
     "  --mode 0..3     random: the probability mode (default 2)\n"
     "  --ppor P        random: the noise in percent, 0 .. 100 (default 20)\n"
     "  --rows N        random: the rows, 0 .. 1048576 (default 2048)\n"
     "  --seed S        random: seed of the random source (default 1)\n"
     "  -j N            build: N threads, 1 .. 1024 (default: one a core this process may use); the same\n"
     "                  files and lines for any N\n"},
    {"count",
     "Writes the counts of the model over the sample files of games FIRST .. END - 1 to OUT (an 8 MB\n"
     "file whatever the rows); the counts of several shards add up with 'model --counts'. Nothing is\n"
     "written when a file cannot be read.\n"
     "\n"
     "Options:\n"
     "  --window N0 N1  take records N0 .. N1 - 1 of every file (default 10 60)\n"
     "  --half          only the first half of the columns\n"
     "  --games-where EXPR  only the games whose facts in ./index.tsv (a conversion's) hold EXPR:\n"
     GAMES_WHERE_GRAMMAR
     "  -j N            N threads, 1 .. 1024 (default: one a core this process may use); the same\n"
     "                  files and lines for any N\n"},
    {"model",
     "Computes the pairwise-agreement model of the saved table TR/data/ (or of the summed counts\n"
     "files) and writes it to RESUL/DT.dat; prints the three best columns with their percentages and\n"
     "scores.\n"
     "\n"
     "Options:\n"
     "  --corr 0|1       the correction of the scores (default 1)\n"
     "  --half           only the first half of the columns\n"
     "  --ggg3 G         the model's GGG3 parameter (default 1)\n"
     "  --scores         also print every column's score\n"
     "  --counts FILE... add these counts files (from 'count') instead of reading the table\n"
     "  -j N             N threads, 1 .. 1024 (default: one a core this process may use); the same\n"
     "                   files and lines for any N\n"},
    {"tree",
     "Builds the decision tree of the saved table TR/data/ and writes its files TR/lNNN.dat,\n"
     "TR/NNN.dat and TR/NumTr.dat; prints every node's number, code and rows.\n"
     "\n"
     "Options:\n"
     "  --levels N   the levels of the tree, 0 .. 25, as far as the nodes fit (default 6)\n"
     "  --corr 0|1   the correction of the scores (default 1)\n"
     "  --half       only the first half of the columns\n"
     "  -j N         N threads, 1 .. 1024 (default: one a core this process may use); the same\n"
     "               files and lines for any N\n"},
    {"suggest",
     "Reads game NTEK of kelvardo/, replays K moves, and rates the free points of that position with\n"
     "the model RESUL/DT.dat; prints every candidate's value and the three best points. A file of\n"
     "kelvardo/ that is no game in the long form (Black[pd], standard SGF included) is refused.\n"
     "\n"
     "Options:\n"
     "  --moves K    the moves replayed first, 0 .. 100000 (default 20)\n"
     "  --sgf OUT    game NTEK of the conversion OUT of 'sample sgf', read from the source that\n"
     "               OUT/index.tsv names (a relative one from the working folder)\n"},
    {"tree-test",
     "Classifies the rows of held-out games FIRST .. END - 1 (their sample files) with the tree of TR/\n"
     "(the saved table TR/data/ answers for inner and open nodes) and prints the accuracy at every\n"
     "level, the confusion counts, and the accuracy beside the baseline of always answering the\n"
     "larger class. In a conversion's folder (with index.tsv) also the colour baseline: always\n"
     "answering that the colour White won more often in the saved table's rows wins\n"
     "(TR/data/colours.txt, written with the table).\n"
     "\n"
     "Options:\n"
     "  --window N0 N1  take records N0 .. N1 - 1 of every file (default 10 60)\n"
     "  --half          only the first half of the columns\n"
     "  --tree NNN      the tree TR/NNN.dat, 0 .. 999 (default: the latest)\n"
     "  --by colour|handicap|moves  also a table of the figures split by the mover's colour, by\n"
     "                  even and handicap games, or by ranges of 50 moves (repeat or join with ',');\n"
     "                  needs a conversion's index.tsv\n"
     "  --games-where EXPR  only the games whose facts in ./index.tsv (a conversion's) hold EXPR:\n"
     GAMES_WHERE_GRAMMAR
     "  -j N            N threads, 1 .. 1024 (default: one a core this process may use); the same\n"
     "                  files and lines for any N\n"},
    {"suggest-test",
     "Rates every position of games FIRST .. LAST of kelvardo/ with RESUL/DT.dat as 'suggest' does and\n"
     "looks the move played next up among the candidates; prints how often it was rated first and\n"
     "among the three best, its mean rank, and the same shares for a random choice.\n"
     "\n"
     "Options:\n"
     "  --moves K0 K1  only positions after K0 .. K1 moves (default: all)\n"
     "  -j N           N threads, 1 .. 256 (default: one a core this process may use: its CPU\n"
     "                 affinity, within its cgroup's CPU quota)\n"
     "  --tsv FILE     also write the figures per K to FILE: a header line, then one line per K\n"
     "  --sgf OUT      the numbered games of the conversion OUT of 'sample sgf', read from the\n"
     "                 sources that OUT/index.tsv names (a relative one from the working folder)\n"
     "  --by colour|handicap|moves  also a table of the figures split by the mover's colour, by\n"
     "                  even and handicap games, or by ranges of 50 moves (repeat or join with ',');\n"
     "                  handicap from --sgf OUT's index\n"
     "  --games-where EXPR  only the games whose facts in OUT/index.tsv (with --sgf OUT) hold EXPR:\n"
     GAMES_WHERE_GRAMMAR
     "  --method M     'suggestion' (the default): RESUL/DT.dat as above; 'moves': the learned move\n"
     "                 model RESUL/moves.dat over every legal point and the pass, which also prints\n"
     "                 top10, the mean log-evidence (the mean log probability of the move played)\n"
     "                 and the random baselines of all three shares and of the log-evidence\n"},
    {"moves",
     "The learned move model: every candidate move (each legal point and the pass) is a team of its\n"
     "move features, and its probability is the product of its features' strengths over the sum of\n"
     "those products over all candidates (docs/moves.md).\n"
     "\n"
     "  learn OUT FIRST END           games FIRST .. END - 1 of the conversion OUT of 'sample sgf',\n"
     "                                read from their sources; the shapes played often enough become\n"
     "                                features, the strengths are fitted to the moves played (one line\n"
     "                                an iteration: the log-likelihood, its mean a position, the\n"
     "                                objective with the prior) and written to RESUL/moves.dat\n"
     "  show [--top N] [--min-played N]   the features by strength (the rank among all of them),\n"
     "                                with how often each was played and offered\n"
     "  suggest NTEK [--moves K] [--sgf OUT]   the model's three best moves after K moves (default\n"
     "                                20) of game NTEK of kelvardo/ or of the conversion OUT\n"
     "  fit TEAMS                     the fit alone, on positions of a text file: 'groups G0 G1 ...',\n"
     "                                then a line a position: the candidate played, then '|' and the\n"
     "                                feature numbers of each candidate\n"
     "\n"
     "Options:\n"
     "  -j N              N threads, 1 .. 256 (default: one a core this process may use)\n"
     "  --moves K0 K1     learn: positions after K0 .. K1 moves only (default: all)\n"
     "  --iterations N    at most N iterations (default 100)\n"
     "  --tolerance T     stop once an iteration raises the objective by less than T a position\n"
     "                    (default 0.0003)\n"
     "  --min-shape3 N    learn: a 3x3 shape is a feature when played at least N times (default 2)\n"
     "  --min-diamond N   learn: a diamond shape likewise (default 3)\n"
     "  --min-local N     learn: a local code (radius 2, with liberties) likewise (default 5)\n"
     "  --min-local3 N    learn: a local hash of radius 3 likewise (default 5)\n"
     "  --top N           show: the N strongest only\n"
     "  --min-played N    show: only features played at least N times\n"},
    {"export-npy",
     "Writes the saved table of TABLE_DIR (nraRAZz.dat and DT.dat) as a NumPy array file of unsigned\n"
     "bytes, one row a table row, the class column first.\n"},
    {"move-features",
     "Plays the main line of every game of the SGF file GAME.sgf and prints, before each move, a line\n"
     "'# game G move M B|W POINT' (the move played), then one line per candidate of the side to move:\n"
     "every legal point in increasing order of x * 19 + y, then the pass, each with the names of its\n"
     "move features (docs/moves.md, \"Features\"; the owner group with the distance-decay kernel of\n"
     "decay 2). A game that cannot be played to its end is named on standard error.\n"},
};

}  // namespace

// Looks a command up by its exact name and gives its help text, or nullptr when there is no entry.
// The match is on the whole string and its letter case: "tree" and "tree-test" give two different
// texts, while "Tree", "tree " and "" give nullptr. The keys repeat the names in the table that
// commands() returns, and no compile-time check ties the two lists together. A command added or
// renamed there without the same change here still builds, and the gap shows only as nullptr at
// run time. A caller has to test for that before printing, since streaming a null const char* is
// undefined.
const char* commandHelp(const std::string& name) {
  // find() leaves the map as it is and reports a missing name through end(). operator[] would not
  // compile on this const map, and at() would throw for an unknown name instead of letting the
  // function answer nullptr. Should two entries ever share a key, std::map keeps one of them and
  // drops the other without a message, so a new key has to differ from those already there. The
  // map is a namespace-scope object filled during program start-up, so a static initialiser in
  // another source file must not call this function: the map might not be built yet.
  const auto it = kHelpTexts.find(name);
  // The end() test has to come first, because reading second through the end iterator is
  // undefined. What goes out is a pointer to a string literal, not to storage owned by the map, so
  // it stays valid for the whole run and the caller must not free it. The text spans many lines
  // and already ends with its own newline; printing it needs no further one. Where an entry
  // contains GAMES_WHERE_GRAMMAR, the compiler has joined that text with the literals around it,
  // so the pointer still leads to one unbroken string.
  return it == kHelpTexts.end() ? nullptr : it->second;
}

}  // namespace gowb::cli
