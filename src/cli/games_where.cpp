/*
 * Parses the filter while the options are read, then turns it into a per-game predicate on the row
 * range. Without the option the range stays as it was and the figures are empty.
 */
#include "cli/games_where.h"

#include <ostream>

namespace gowb::cli {

bool takeGamesWhere(const Args& args, std::size_t& i, GamesWhere& w, Streams& io, const std::string& command,
                    int& status) {
  if (i + 1 >= args.size()) {
    status = usageError(io, command + ": --games-where wants an expression such as 'handicap=0'");
    return false;
  }
  // `i` ends on the value, not after it.
  w.expr = args[++i];
  w.given = true;
  std::string error;
  if (!parseGameFilter(w.expr, error)) {
    status = usageError(io, command + ": " + error);
    return false;
  }
  return true;
}

int selectGamesWhere(GamesWhere& w, long long first, long long end, SampleRowRange& range, Streams& io,
                     const std::string& command, const std::string& folder) {
  if (!w.given) return EXIT_OK;
  auto selection = std::make_shared<GameSelection>();
  std::string error;
  if (!selectGames(folder, first, end, w.expr, *selection, error)) {
    io.err << "gowb-cli: " << command << ": " << error << "\n";
    return EXIT_FAILURE_IO;
  }
  w.selection = selection;
  // The lambda holds its own shared_ptr, so the selection lives as long as the predicate does,
  // even after `w` is gone.
  range.keepGame = [selection](int game) { return selection->keeps(game); };
  return EXIT_OK;
}

std::string gamesWhereFigures(const GamesWhere& w) { return w.selection ? w.selection->figures() : std::string(); }

}  // namespace gowb::cli
