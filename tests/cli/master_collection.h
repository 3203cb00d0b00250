// A small own collection for the suggestion tests: three games of 40 moves on distinct points, won
// by Black, White, Black, written as kelvardo/kelvardo00N.sgf and sampled, tabled and modelled by
// gowb-cli in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"

namespace gowb::test {

struct MasterCollection {
  TempFolder f;
  std::vector<std::vector<std::string>> games;  // the moves of each game, as written

  MasterCollection() {
    std::mt19937 rng(11);
    for (int n = 0; n < 3; ++n) {
      std::set<int> used;
      std::vector<std::string> moves;
      while (moves.size() < 40) {
        const int p = int(rng() % 361);
        if (!used.insert(p).second) continue;
        moves.push_back(std::string(moves.size() % 2 ? "W[" : "B[") + char('a' + p / 19) + char('a' + p % 19) + "]");
      }
      f.write("kelvardo/kelvardo00" + std::to_string(n) + ".sgf", masterGame(moves, n == 1 ? "W+R" : "B+R"));
      games.push_back(moves);
    }
    for (const char* folder : {"go_0", "go_0u", "go_1", "go_1u"}) std::filesystem::create_directories(f.path() / folder);
    for (const cli::Args& step : {cli::Args{"sample", "master", "0", "2"},
                                  cli::Args{"table", "build", "0", "3", "--window", "0", "60"}, cli::Args{"model"}}) {
      const auto r = runCliIn(f.path(), step);
      EXPECT_EQ(r.status, 0) << step[0] << ": " << r.err;
    }
  }
};

}  // namespace gowb::test
