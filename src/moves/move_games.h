// Walking the main line of a game record on a MoveBoard, position by position.
#pragma once

#include <functional>
#include <string>

#include "board/sgf_tree.h"
#include "moves/move_board.h"

namespace gowb::moves {

struct GameWalk {
  int moves = 0;        // moves (passes included) played
  std::string problem;  // why the walk stopped before the end; empty when it reached the end
};

// Clears `board`, puts the setup stones and plays the moves in order. Before each move the side
// to move is set to the mover and `beforeMove(board, index, point)` is called (index counts the
// moves from 0, point is PASS_POINT for a pass; the move is legal there). The walk stops at a game
// that is not 19 x 19, at a setup that removes stones or cannot stand, and at an illegal move (a
// suicide, a ko retake or a taken point: `beforeMove` is not called for it), with the reason.
GameWalk walkGame(const SgfGame& game, MoveBoard& board,
                  const std::function<void(const MoveBoard&, int, int)>& beforeMove);

}  // namespace gowb::moves
