// --games-where EXPR of table build, count, tree-test and suggest-test: the games of the range
// chosen by the facts of the working folder's index.tsv (src/sampling/game_filter.h has the grammar).
#pragma once

#include <memory>
#include <string>

#include "cli/cli.h"
#include "sampling/game_filter.h"
#include "tables/sample_rows.h"

namespace gowb::cli {

struct GamesWhere {
  std::string expr;
  bool given = false;
  std::shared_ptr<GameSelection> selection;  // after selectGamesWhere
};

// Takes the value of the option at args[i] (checked for its grammar at once); false with the usage
// error written and `status` set.
bool takeGamesWhere(const Args& args, std::size_t& i, GamesWhere& w, Streams& io, const std::string& command,
                    int& status);

// Chooses games first .. end − 1 by the index of `folder` (the working folder when empty) and
// limits `range` to them. EXIT_OK, or EXIT_FAILURE_IO with the message written when there is no
// index to choose by.
int selectGamesWhere(GamesWhere& w, long long first, long long end, SampleRowRange& range, Streams& io,
                     const std::string& command, const std::string& folder = "");

// "games kept K of N by 'EXPR'" for the figures, empty when no filter was given.
std::string gamesWhereFigures(const GamesWhere& w);

}  // namespace gowb::cli
