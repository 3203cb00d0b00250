// Whole games of the engine against itself, checked move by move against the board rules.
#include "engine/self_play.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace gowb {
namespace {

// Referee that follows the engine's game on a board of its own, one node at a time, so that a
// wrong capture or a repeated position is noticed at the move that caused it.
struct Replay {
  GoBoard board;
  std::vector<std::vector<std::uint8_t>> positions;  // after every stone, empty boards first

  // Three empty grids come first, so positions[k - 2] exists from the first stone on; the last
  // entry is the board before the move being played.
  Replay() : positions(3, std::vector<std::uint8_t>(sizeof(Grid), EMPTY)) {}

  // Plays the node with the plain rules; returns a description of what was wrong, or "".
  std::string play(const PlayedNode& n) {
    // A pass adds no position, so the history counts stones, not turns.
    if (n.point == NO_POINT) return "";
    const int other = n.color == BLACK ? WHITE : BLACK;
    if (board.cells[n.point.x][n.point.y] != EMPTY) return "occupied point";
    board.machineColor = n.color;
    board.playerColor = other;
    board.cells[n.point.x][n.point.y] = static_cast<std::uint8_t>(n.color);
    // Captures come off before the new stone's liberties are counted; otherwise a stone that gains
    // its only liberty by capturing would be called suicide.
    removeCaptured(board, other);
    board.libertyTally = 0;
    countLiberties(board, n.point.x, n.point.y, n.color);
    if (board.libertyTally == 0) return "suicide";
    std::vector<std::uint8_t> now(&board.cells[0][0], &board.cells[0][0] + sizeof(Grid));
    const std::size_t k = positions.size();
    if (now == positions[k - 2]) return "ko: repeats the position before the last move";
    for (std::size_t i = 0; i < k; ++i)
      if (now == positions[i]) return "repeats an earlier position of the game";
    positions.push_back(now);
    return "";
  }
};

TEST(SelfPlay, EveryMoveIsLegalAndTheBoardFollowsTheRules) {
  for (std::uint32_t seed : {1u, 2u, 1700000000u}) {
    auto game = std::make_unique<ComputerGame>();
    Replay replay;
    std::ostringstream trace;
    int index = 0;
    const int nodes = playSelfPlayGame(*game, seed, 300, trace, [&](const PlayedNode& n) {
      const std::string fault = replay.play(n);
      EXPECT_EQ(fault, "") << "seed " << seed << " node " << index;
      EXPECT_EQ(std::memcmp(replay.board.cells, game->wb.board.cells, sizeof(Grid)), 0)
          << "seed " << seed << " node " << index << ": the engine's board differs";
      // Passes raise the index too, so the colours must alternate over all nodes, not just over
      // stones.
      EXPECT_EQ(n.color, index % 2 == 0 ? BLACK : WHITE);
      ++index;
    });
    EXPECT_EQ(nodes, index);
    EXPECT_LE(nodes, 300);
  }
}

TEST(SelfPlay, SameSeedSameGame) {
  auto play = [](std::uint32_t seed) {
    auto game = std::make_unique<ComputerGame>();
    std::vector<Point> moves;
    std::ostringstream trace;
    playSelfPlayGame(*game, seed, 120, trace, [&](const PlayedNode& n) { moves.push_back(n.point); });
    return std::make_pair(moves, trace.str());
  };
  const auto a = play(42), b = play(42), c = play(43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.first, c.first);
  // Reaching the full 120 nodes means the limit stopped this game; passes count as nodes here.
  EXPECT_EQ(a.first.size(), 120u);
}

}  // namespace
}  // namespace gowb
