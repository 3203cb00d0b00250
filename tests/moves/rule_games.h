// Games whose moves follow a known rule, for the move model's tests: capture whenever a capture is
// legal, else play next to the last move, else anywhere (a random choice among those points).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "moves/move_learning.h"

namespace gowb::moves::test {

// True when a stone of the side to move on `p` takes an opponent string in atari.
inline bool captures(const MoveBoard& b, int p) {
  for (int q : neighbourTable()[std::size_t(p)])
    if (q >= 0 && b.colour(q) == opponent(b.toMove()) && b.liberties(q) == 1) return true;
  return false;
}

inline int pickMove(const MoveBoard& b, std::mt19937& rng) {
  std::vector<int> capture, near, any;
  for (int p = 0; p < POINTS; ++p) {
    if (!b.isLegal(p)) continue;
    any.push_back(p);
    if (captures(b, p)) capture.push_back(p);
    const int last = b.lastMove();
    if (last >= 0 && last != PASS_POINT)
      for (int q : neighbourTable()[std::size_t(last)])
        if (q == p) near.push_back(p);
  }
  const std::vector<int>& from = !capture.empty() ? capture : !near.empty() ? near : any;
  return from.empty() ? PASS_POINT : from[rng() % from.size()];
}

inline std::vector<MoveGame> ruleGames(int count, int moves, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<MoveGame> games;
  for (int g = 0; g < count; ++g) {
    MoveGame game;
    game.game = g;
    MoveBoard b;
    int colour = BLACK;
    for (int k = 0; k < moves; ++k) {
      b.setToMove(colour);
      const int p = pickMove(b, rng);
      game.moves.emplace_back(colour, p);
      if (p == PASS_POINT) b.pass(colour);
      else b.play(p, colour);
      colour = opponent(colour);
    }
    games.push_back(std::move(game));
  }
  return games;
}

// A game as standard SGF, Black the winner: a pass written "B[]".
inline std::string sgfOf(const MoveGame& g) {
  std::string text = "(;GM[1]FF[4]SZ[19]PB[b" + std::to_string(g.game) + "]PW[w]RE[B+R]\n";
  for (const auto& [colour, p] : g.moves) {
    text += colour == BLACK ? ";B[" : ";W[";
    if (p != PASS_POINT) text += std::string{char('a' + xOf(p)), char('a' + yOf(p))};
    text += "]";
  }
  return text + ")\n";
}

}  // namespace gowb::moves::test
