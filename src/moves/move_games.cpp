/*
 * Replays a game record on the caller's board and hands each position to a callback just before
 * its move is made. Setup events and moves are taken in the order they stand in the record; setup
 * changes the stones but is not counted as a move. The first problem ends the walk at once, and
 * the board then keeps what was placed and played before it.
 */
#include "moves/move_games.h"

namespace gowb::moves {

namespace {

bool putSetup(const SgfEvent& e, MoveBoard& board, std::string& problem) {
  if (e.kind == SgfEvent::ADD_EMPTY) {
    problem = "setup removes stones (AE)";
    return false;
  }
  const int colour = e.kind == SgfEvent::ADD_BLACK ? BLACK : WHITE;
  // Both ends of the rectangle are included, so an event with x2 == x and y2 == y places one
  // stone.
  for (int x = e.x; x <= e.x2; ++x)
    for (int y = e.y; y <= e.y2; ++y)
      if (!board.setup(pointOf(x, y), colour)) {
        problem = "setup stone at " + std::string{static_cast<char>('a' + x), static_cast<char>('a' + y)} +
                  " cannot stand";
        return false;
      }
  return true;
}

}  // namespace

GameWalk walkGame(const SgfGame& game, MoveBoard& board,
                  const std::function<void(const MoveBoard&, int, int)>& beforeMove) {
  GameWalk walk;
  board.clear();
  if (game.columns != N || game.rows != N) {
    walk.problem = "not a 19 x 19 game";
    return walk;
  }
  for (const SgfEvent& e : game.events) {
    if (!e.isMove()) {
      if (!putSetup(e, board, walk.problem)) return walk;
      continue;
    }
    const int colour = e.kind == SgfEvent::BLACK_MOVE ? BLACK : WHITE;
    const int point = e.isPass() ? PASS_POINT : pointOf(e.x, e.y);
    board.setToMove(colour);
    if (point != PASS_POINT && !board.isLegal(point)) {
      walk.problem = "move " + std::to_string(walk.moves + 1) + " is illegal";
      return walk;
    }
    beforeMove(board, walk.moves, point);
    if (point == PASS_POINT) board.pass(colour);
    else board.play(point, colour);
    ++walk.moves;
  }
  return walk;
}

}  // namespace gowb::moves
