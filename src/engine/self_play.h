// A whole game of the engine against itself, played as the window's timer does: the start of
// the game, then one timer step after another until two passes in a row or a move limit.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "board/board_workbench.h"
#include "common/random.h"
#include "engine/computer_game.h"
#include "engine/engine_state.h"

namespace gowb {

// Everything a game against the computer runs on.
struct ComputerGame {
  BoardWorkbench wb;
  EngineState engine;
  GameState game;
  RandomSource rng;
};

// One node of a played game: the colour that moved and its point (NO_POINT for a pass).
struct PlayedNode {
  int color;
  Point point;
};

// Plays a game from an engine reset seeded with `seed`, at most maxMoves nodes (passes count),
// calling onNode(PlayedNode) after each; returns the number of nodes. The board of `g` holds the
// final position. Traces of the engine go to `trace`.
template <class OnNode>
int playSelfPlayGame(ComputerGame& g, std::uint32_t seed, int maxMoves, std::ostream& trace,
                     OnNode&& onNode) {
  if (maxMoves <= 0) return 0;
  GameStep step = startSelfPlay(g.wb, g.engine, g.game, g.rng, seed, trace);
  onNode(PlayedNode{BLACK, step.move});
  int nodes = 1;
  while (nodes < maxMoves && !step.gameOver) {
    step = engineTick(g.wb, g.engine, g.game, g.rng, trace);
    onNode(PlayedNode{g.wb.board.machineColor, step.move});
    ++nodes;
  }
  return nodes;
}

}  // namespace gowb
