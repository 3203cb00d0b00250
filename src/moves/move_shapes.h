// The shape tables behind the 3x3 codes and the diamond hashes, and the grids of a position
// they are read from (internal to src/moves).
#pragma once

#include <array>
#include <cstdint>

#include "moves/move_board.h"
#include "moves/move_features.h"

namespace gowb::moves {

// A board seen from the side to move, with a margin of DIAMOND_MAX_RADIUS off-board cells:
// 0 empty, 1 own stone, 2 opponent's stone, 3 off the board.
struct DiamondGrid {
  static constexpr int PAD = DIAMOND_MAX_RADIUS;
  static constexpr int SIDE = N + 2 * PAD;
  std::array<std::uint8_t, SIDE * SIDE> cell{};
  static int at(int p) { return (xOf(p) + PAD) * SIDE + yOf(p) + PAD; }
  void fill(const MoveBoard& board, int mover);
};

// The 3x3 states and the local states, with a margin of LOCAL_MAX_RADIUS off-board cells.
// `cell`: 0 empty, 1 off the board, 2..4 own stone of a string with 1, 2, 3+ liberties, 5..7 the
// same for the opponent's. `local`: the states of the local codes (docs/moves.md "Local code"),
// with liberties 1, 2, 3, 4+ and the stones of the last two moves marked.
constexpr int LOCAL_MAX_RADIUS = 3;
struct Shape3Grid {
  static constexpr int PAD = LOCAL_MAX_RADIUS;
  static constexpr int SIDE = N + 2 * PAD;
  std::array<std::uint8_t, SIDE * SIDE> cell{};
  std::array<std::uint8_t, SIDE * SIDE> local{};
  static int at(int p) { return (xOf(p) + PAD) * SIDE + yOf(p) + PAD; }
  void fill(const MoveBoard& board, int mover);
};

std::uint32_t shape3From(const Shape3Grid& grid, int p);
// The radius-2 local code and the radius-3 local hash of the candidate p.
void localsFrom(const Shape3Grid& grid, int p, std::uint64_t& code, std::uint64_t& hash3);
void diamondsFrom(const DiamondGrid& grid, int p, std::array<std::uint64_t, DIAMOND_RADII>& out);

}  // namespace gowb::moves
