#include "sampling/orientation.h"

#include <cstring>

#include "sampling/position_passes.h"

namespace gowb {

namespace {

// Each wedge is 0 <= a <= 7 and a <= b <= 9, where a and b are i, j or their mirrors 18 - i,
// 18 - j.
struct WedgeRule {
  int corner[2];
  bool aIsI;      // a measures i (else j); b measures the other coordinate
  bool aMirror;   // a is 18 - i (or 18 - j)
  bool bMirror;
};

//                                corner     a is i  a mirrored  b mirrored
constexpr WedgeRule WEDGES[WEDGE_COUNT] = {
    /* 0: 0 <= j  <= 7, j  <= i  <= 9 */ {{0, 0},   false, false, false},
    /* 1: 0 <= j  <= 7, j  <= i' <= 9 */ {{18, 0},  false, false, true},
    /* 2: 0 <= i' <= 7, i' <= j  <= 9 */ {{18, 0},  true,  true,  false},
    /* 3: 0 <= i' <= 7, i' <= j' <= 9 */ {{18, 18}, true,  true,  true},
    /* 4: 0 <= j' <= 7, j' <= i' <= 9 */ {{18, 18}, false, true,  true},
    /* 5: 0 <= j' <= 7, j' <= i  <= 9 */ {{0, 18},  false, true,  false},
    /* 6: 0 <= i  <= 7, i  <= j' <= 9 */ {{0, 18},  true,  false, true},
    /* 7: 0 <= i  <= 7, i  <= j  <= 9 */ {{0, 0},   true,  false, false},
};

// Flags set by the winning wedge.
//                                           flipI flipJ transposeIJ
constexpr OrientationFlags TRANSFORMS[WEDGE_COUNT] = {
    /* 0 */ {0, 0, 0},
    /* 1 */ {1, 0, 0},
    /* 2 */ {1, 0, 1},
    /* 3 */ {1, 1, 1},
    /* 4 */ {1, 1, 0},
    /* 5 */ {0, 1, 0},
    /* 6 */ {0, 1, 1},
    /* 7 */ {0, 0, 1},
};

// Where each point goes under each combination of the flags (index flipI + 2 flipJ +
// 4 transposeIJ), found by running the step-by-step transform on a board of point numbers.
struct TransformMoves {
  std::uint16_t target[8][BOARD_SIZE * BOARD_SIZE];
};

const TransformMoves& transformMoves();

}  // namespace

bool inWedge(int w, int i, int j) {
  if (w < 0 || w >= WEDGE_COUNT) return false;
  const WedgeRule& r = WEDGES[w];
  int a = r.aIsI ? i : j;
  int b = r.aIsI ? j : i;
  if (r.aMirror) a = BOARD_SIZE - 1 - a;
  if (r.bMirror) b = BOARD_SIZE - 1 - b;
  return a >= 0 && a <= 7 && a <= b && b <= 9;
}

OrientationFlags wedgeTransform(int w) { return w >= 0 && w < WEDGE_COUNT ? TRANSFORMS[w] : OrientationFlags{}; }

void Normalise(Grid& work, OrientationState& o) {
  countWedges(work, o.wedgeCount);
  const int best = winningWedge(o.wedgeCount);
  o.wedge = best;
  o.flags = TRANSFORMS[best];

  applyTransform(work, o.flags);
}

void applyTransform(Grid& work, const OrientationFlags& flags) {
  const int t = (flags.flipI ? 1 : 0) | (flags.flipJ ? 2 : 0) | (flags.transposeIJ ? 4 : 0);
  if (t == 0) return;
  const TransformMoves& moves = transformMoves();
  Grid scratch;
  std::uint8_t* to = &scratch[0][0];
  const std::uint8_t* from = &work[0][0];
  for (int k = 0; k < BOARD_SIZE * BOARD_SIZE; ++k) to[moves.target[t][k]] = from[k];
  std::memcpy(work, scratch, sizeof scratch);
}

void applyTransformStepByStep(Grid& work, const OrientationFlags& flags) {
  Grid scratch;
  if (flags.flipI) {
    for (int i = 0; i < BOARD_SIZE; ++i)
      for (int j = 0; j < BOARD_SIZE; ++j) scratch[BOARD_SIZE - 1 - i][j] = work[i][j];
    std::memcpy(work, scratch, sizeof scratch);
  }
  if (flags.flipJ) {
    for (int i = 0; i < BOARD_SIZE; ++i)
      for (int j = 0; j < BOARD_SIZE; ++j) scratch[i][BOARD_SIZE - 1 - j] = work[i][j];
    std::memcpy(work, scratch, sizeof scratch);
  }
  if (flags.transposeIJ) {
    for (int i = 0; i < BOARD_SIZE; ++i)
      for (int j = 0; j < BOARD_SIZE; ++j) scratch[j][i] = work[i][j];
    std::memcpy(work, scratch, sizeof scratch);
  }
}

namespace {

const TransformMoves& transformMoves() {
  static const TransformMoves moves = [] {
    TransformMoves m{};
    for (int t = 0; t < 8; ++t) {
      const OrientationFlags flags{t & 1, (t >> 1) & 1, (t >> 2) & 1};
      // Point numbers do not fit a byte: move the i and the j of every point separately.
      Grid is, js;
      for (int i = 0; i < BOARD_SIZE; ++i)
        for (int j = 0; j < BOARD_SIZE; ++j) {
          is[i][j] = static_cast<std::uint8_t>(i);
          js[i][j] = static_cast<std::uint8_t>(j);
        }
      applyTransformStepByStep(is, flags);
      applyTransformStepByStep(js, flags);
      for (int i = 0; i < BOARD_SIZE; ++i)
        for (int j = 0; j < BOARD_SIZE; ++j)
          m.target[t][BOARD_SIZE * is[i][j] + js[i][j]] = static_cast<std::uint16_t>(BOARD_SIZE * i + j);
    }
    return m;
  }();
  return moves;
}

}  // namespace

Point mapBack(const OrientationFlags& flags, int i, int j) {
  if (flags.transposeIJ) {
    const int t = i;
    i = j;
    j = t;
  }
  if (flags.flipJ) j = BOARD_SIZE - 1 - j;
  if (flags.flipI) i = BOARD_SIZE - 1 - i;
  return Point{i, j};
}

int refillCandidates(const Grid& work, CandidatePoints& c) {
  c.count = 0;
  for (int i = 1; i <= 17; ++i)
    for (int j = 1; j <= 17; ++j)
      if (work[i][j] == 0) {
        c.i[c.count] = static_cast<std::uint8_t>(i);
        c.j[c.count] = static_cast<std::uint8_t>(j);
        ++c.count;
      }
  return c.count;
}

}  // namespace gowb
