#include "moves/move_shapes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace gowb::moves {

namespace {

// The eight symmetries of the square, as maps of an offset (dx, dy).
constexpr int SYMMETRIES = 8;
std::array<int, 2> transform(int s, int dx, int dy) {
  switch (s) {
    case 0: return {dx, dy};
    case 1: return {-dx, dy};
    case 2: return {dx, -dy};
    case 3: return {-dx, -dy};
    case 4: return {dy, dx};
    case 5: return {-dy, dx};
    case 6: return {dy, -dx};
    default: return {-dy, -dx};
  }
}

// The 3x3 neighbours in code order: cell k's state sits in bits 3k .. 3k+2 of the code.
constexpr int RING3_DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int RING3_DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

struct Shape3Tables {
  std::array<std::array<int, 8>, SYMMETRIES> shift{};  // bit position of cell k under symmetry s
  std::array<int, 8> gridOffset{};
  Shape3Tables() {
    for (int k = 0; k < 8; ++k) {
      gridOffset[k] = RING3_DX[k] * Shape3Grid::SIDE + RING3_DY[k];
      for (int s = 0; s < SYMMETRIES; ++s) {
        const auto [tx, ty] = transform(s, RING3_DX[k], RING3_DY[k]);
        for (int j = 0; j < 8; ++j)
          if (RING3_DX[j] == tx && RING3_DY[j] == ty) shift[s][k] = 3 * j;
      }
    }
  }
};

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The cells of the radius-6 diamond without its centre, ring by ring (distance 1 first), each
// ring by dx then dy; ringEnd[r] is the number of cells within distance r.
struct DiamondTables {
  std::vector<std::array<int, 2>> offsets;
  std::array<int, DIAMOND_MAX_RADIUS + 1> ringEnd{};
  std::vector<int> gridOffset;
  std::vector<std::array<std::array<std::uint64_t, SYMMETRIES>, 4>> key;  // [cell][state][symmetry]
  DiamondTables() {
    for (int r = 1; r <= DIAMOND_MAX_RADIUS; ++r) {
      for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
          if (std::abs(dx) + std::abs(dy) == r) offsets.push_back({dx, dy});
      ringEnd[r] = static_cast<int>(offsets.size());
    }
    std::vector<std::array<std::uint64_t, 4>> zobrist(offsets.size());
    std::uint64_t state = 0x676F77622D6D6F76ull;
    for (auto& z : zobrist)
      for (int st = 1; st <= 3; ++st) z[st] = splitmix64(state);
    key.resize(offsets.size());
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      gridOffset.push_back(offsets[k][0] * DiamondGrid::SIDE + offsets[k][1]);
      for (int s = 0; s < SYMMETRIES; ++s) {
        const auto t = transform(s, offsets[k][0], offsets[k][1]);
        const auto j = std::find(offsets.begin(), offsets.end(), t) - offsets.begin();
        for (int st = 1; st <= 3; ++st) key[k][st][s] = zobrist[j][st];
      }
    }
  }
};

// The cells of the local codes: the points within Manhattan distance 3 of the candidate, ring by
// ring (distance 1 first), each ring by dx then dy; the first LOCAL_CODE_CELLS are those of the
// radius-2 code, where cell k's state sits in bits 5k .. 5k+4. The radius-3 hash XORs one Zobrist
// key per cell and state, drawn as the diamonds' are from their own seed.
constexpr int LOCAL_STATES = 20;
constexpr int LOCAL_STATE_BITS = 5;
constexpr int LOCAL_CODE_CELLS = 12;
static_assert(Shape3Grid::PAD >= LOCAL_MAX_RADIUS, "the grid's margin holds every cell of a local code");
static_assert(LOCAL_CODE_CELLS * LOCAL_STATE_BITS <= 60, "a radius-2 code leaves the top 4 bits clear");
struct LocalTables {
  std::vector<std::array<int, 2>> offsets;
  std::vector<int> gridOffset;
  std::vector<std::array<int, SYMMETRIES>> shift;  // bit position of cell k under symmetry s
  std::vector<std::array<std::array<std::uint64_t, SYMMETRIES>, LOCAL_STATES>> key;  // [cell][state][symmetry]
  LocalTables() {
    for (int r = 1; r <= LOCAL_MAX_RADIUS; ++r)
      for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
          if (std::abs(dx) + std::abs(dy) == r) offsets.push_back({dx, dy});
    std::vector<std::array<std::uint64_t, LOCAL_STATES>> zobrist(offsets.size());
    std::uint64_t state = 0x676F77622D6C6F63ull;
    for (auto& z : zobrist)
      for (int st = 1; st < LOCAL_STATES; ++st) z[st] = splitmix64(state);
    key.resize(offsets.size());
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      gridOffset.push_back(offsets[k][0] * Shape3Grid::SIDE + offsets[k][1]);
      std::array<int, SYMMETRIES> sh{};
      for (int s = 0; s < SYMMETRIES; ++s) {
        const auto t = transform(s, offsets[k][0], offsets[k][1]);
        const auto j = std::find(offsets.begin(), offsets.end(), t) - offsets.begin();
        sh[s] = LOCAL_STATE_BITS * static_cast<int>(j);
        for (int st = 1; st < LOCAL_STATES; ++st) key[k][st][s] = zobrist[std::size_t(j)][st];
      }
      shift.push_back(sh);
    }
  }
};

const LocalTables& localTables() {
  static const LocalTables t;
  return t;
}

const Shape3Tables& shape3Tables() {
  static const Shape3Tables t;
  return t;
}
const DiamondTables& diamondTables() {
  static const DiamondTables t;
  return t;
}

std::uint64_t fold(const std::array<std::uint64_t, SYMMETRIES>& h, int radius) {
  constexpr std::uint64_t LOW60 = (std::uint64_t{1} << 60) - 1;
  std::uint64_t m = h[0] & LOW60;
  for (int s = 1; s < SYMMETRIES; ++s) m = std::min(m, h[s] & LOW60);
  return m | (static_cast<std::uint64_t>(radius) << 60);
}

// The stone of a move on the board, or -1 (a pass, none, or a stone captured since).
int stoneOfMove(const MoveBoard& board, int move) {
  return move >= 0 && move < POINTS && board.colour(move) != EMPTY ? move : -1;
}

}  // namespace

void DiamondGrid::fill(const MoveBoard& board, int mover) {
  cell.fill(3);
  for (int p = 0; p < POINTS; ++p) {
    const int c = board.colour(p);
    cell[at(p)] = c == EMPTY ? 0 : c == mover ? 1 : 2;
  }
}

// The local states: 2..5 the mover's stone by its string's liberties 1, 2, 3, 4+, 6..9 the
// opponent's; the previous move's stone 10..13 (the opponent's) or 14..17 (the mover's, a record
// in which one colour played twice) by the same liberties; the stone of the move before it 18
// (the mover's) or 19 (the opponent's).
void Shape3Grid::fill(const MoveBoard& board, int mover) {
  cell.fill(1);
  local.fill(1);
  const int last = stoneOfMove(board, board.lastMove());
  const int last2 = stoneOfMove(board, board.lastMove2());
  for (int p = 0; p < POINTS; ++p) {
    const int c = board.colour(p);
    if (c == EMPTY) {
      cell[at(p)] = local[at(p)] = 0;
      continue;
    }
    const bool own = c == mover;
    const int libs = board.liberties(p);
    cell[at(p)] = static_cast<std::uint8_t>((own ? 1 : 4) + std::min(libs, 3));
    const int l = std::min(libs, 4) - 1;
    local[at(p)] = static_cast<std::uint8_t>(p == last    ? (own ? 14 : 10) + l
                                             : p == last2 ? (own ? 18 : 19)
                                                          : (own ? 2 : 6) + l);
  }
}

std::uint32_t shape3From(const Shape3Grid& grid, int p) {
  const Shape3Tables& t = shape3Tables();
  const int c = Shape3Grid::at(p);
  std::array<std::uint32_t, SYMMETRIES> code{};
  for (int k = 0; k < 8; ++k) {
    const std::uint32_t st = grid.cell[c + t.gridOffset[k]];
    for (int s = 0; s < SYMMETRIES; ++s) code[s] |= st << t.shift[s][k];
  }
  return *std::min_element(code.begin(), code.end());
}

void localsFrom(const Shape3Grid& grid, int p, std::uint64_t& code, std::uint64_t& hash3) {
  const LocalTables& t = localTables();
  const std::uint8_t* centre = grid.local.data() + Shape3Grid::at(p);
  std::array<std::uint64_t, SYMMETRIES> c{}, h{};
  for (int k = 0; k < LOCAL_CODE_CELLS; ++k) {
    const std::uint64_t st = centre[t.gridOffset[k]];
    for (int s = 0; s < SYMMETRIES; ++s) c[s] |= st << t.shift[k][s];
    if (st == 0) continue;
    for (int s = 0; s < SYMMETRIES; ++s) h[s] ^= t.key[k][st][s];
  }
  for (std::size_t k = LOCAL_CODE_CELLS; k < t.offsets.size(); ++k) {
    const int st = centre[t.gridOffset[k]];
    if (st == 0) continue;
    for (int s = 0; s < SYMMETRIES; ++s) h[s] ^= t.key[k][st][s];
  }
  code = *std::min_element(c.begin(), c.end());
  hash3 = fold(h, LOCAL_MAX_RADIUS);
}

void diamondsFrom(const DiamondGrid& grid, int p, std::array<std::uint64_t, DIAMOND_RADII>& out) {
  const DiamondTables& t = diamondTables();
  const std::uint8_t* centre = grid.cell.data() + DiamondGrid::at(p);
  std::array<std::uint64_t, SYMMETRIES> h{};
  int k = 0;
  for (int r = 1; r <= DIAMOND_MAX_RADIUS; ++r) {
    for (; k < t.ringEnd[r]; ++k) {
      const int st = centre[t.gridOffset[k]];
      if (st == 0) continue;
      const auto& key = t.key[k][st];  // the eight keys side by side: one vector XOR
      for (int s = 0; s < SYMMETRIES; ++s) h[s] ^= key[s];
    }
    if (r >= DIAMOND_MIN_RADIUS) out[r - DIAMOND_MIN_RADIUS] = fold(h, r);
  }
}

std::uint32_t shape3Code(const MoveBoard& board, int p) {
  Shape3Grid grid;
  grid.fill(board, board.toMove());
  return shape3From(grid, p);
}

namespace {

// The radius-2 local code and the radius-3 local hash at p, from a grid of its own.
std::pair<std::uint64_t, std::uint64_t> localsAt(const MoveBoard& board, int p) {
  Shape3Grid grid;
  grid.fill(board, board.toMove());
  std::uint64_t code = 0, hash3 = 0;
  localsFrom(grid, p, code, hash3);
  return {code, hash3};
}

}  // namespace

std::uint64_t localCode(const MoveBoard& board, int p) { return localsAt(board, p).first; }

std::uint64_t localHash3(const MoveBoard& board, int p) { return localsAt(board, p).second; }

std::array<std::uint64_t, DIAMOND_RADII> diamondHashes(const MoveBoard& board, int p) {
  DiamondGrid grid;
  grid.fill(board, board.toMove());
  std::array<std::uint64_t, DIAMOND_RADII> out{};
  diamondsFrom(grid, p, out);
  return out;
}

}  // namespace gowb::moves
