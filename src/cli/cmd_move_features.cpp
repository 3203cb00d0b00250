// gowb-cli move-features: the candidates of every position of the games of an SGF file with
// their features, one line per candidate, for reading the features and checking them.
#include <ostream>
#include <string>
#include <vector>

#include "board/sgf_tree.h"
#include "cli/cli.h"
#include "common/file_io.h"
#include "moves/move_features.h"
#include "moves/move_games.h"

namespace gowb::cli {

namespace {

std::string pointText(int p) {
  // The pass has to be taken out first, since it has no column and row to turn into letters. For a
  // board point both coordinates count from 'a', so x 3 and y 15 give "dp".
  if (p == moves::PASS_POINT) return "pass";
  return {static_cast<char>('a' + moves::xOf(p)), static_cast<char>('a' + moves::yOf(p))};
}

}  // namespace

int cmdMoveFeatures(const Args& args, Streams& io) {
  if (args.size() != 1) return usageError(io, "move-features: give one SGF file");
  const FileRead read = readFile(args[0]);
  if (!read) {
    io.err << "gowb-cli: " << read.error << "\n";
    return EXIT_FAILURE_IO;
  }
  const SgfCollection collection = readSgfCollection(read.bytes);
  const moves::FeatureOptions options = moves::defaultFeatureOptions();
  moves::MoveBoard board;
  std::vector<moves::MoveFacts> facts;
  int status = EXIT_OK;
  for (std::size_t g = 0; g < collection.games.size(); ++g) {
    const SgfGame& game = collection.games[g];
    // Output is written from inside the walk, while the board still holds the position in
    // question, so each header stands directly above its own candidates. Games and moves are
    // printed from 1: index 0 of the first game is headed "# game 1 move 1".
    const moves::GameWalk walk = moves::walkGame(game, board, [&](const moves::MoveBoard& b, int index, int point) {
      io.out << "# game " << g + 1 << " move " << index + 1 << ' ' << (b.toMove() == BLACK ? 'B' : 'W') << ' '
             << pointText(point) << "\n";
      moves::listCandidateFacts(b, options, facts);
      for (const moves::MoveFacts& f : facts) io.out << moves::factsLine(f) << "\n";
    });
    // A game that cannot be walked to its end is reported without touching the exit status, and
    // the next game follows.
    if (!walk.problem.empty()) io.err << args[0] << ": game " << g + 1 << ": " << walk.problem << "\n";
  }
  // Checked last, so that games read from a damaged file are still listed before the command
  // fails.
  if (!collection.ok) {
    io.err << "gowb-cli: " << args[0] << ": " << collection.error.text() << "\n";
    status = EXIT_FAILURE_IO;
  }
  return status;
}

}  // namespace gowb::cli
