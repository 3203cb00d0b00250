// Orientation normalisation of the WorkBoard: the board is cut into eight wedges, one on each
// half of each side; the transform that brings the wedge with the most stones to wedge 0 (along
// the side j = 0 next to the corner (0, 0)) is applied and remembered, so that points of the
// turned board can be mapped back to the real one.
#pragma once

#include <cstdint>

#include "board/board_editing.h"  // OrientationFlags, shared with "-1 24"
#include "board/go_board.h"

namespace gowb {

constexpr int WEDGE_COUNT = 8;
constexpr int WEDGE_POINTS = 52;
constexpr int CANDIDATE_CAPACITY = 17 * 17;

// The last normalisation: the counts of the board before the transform, the winning wedge and
// the transform applied.
struct OrientationState {
  int wedgeCount[WEDGE_COUNT]{};
  int wedge = 0;  // the winning wedge
  OrientationFlags flags;
};

// Free interior points of the turned board, candidates for a move.
struct CandidatePoints {
  int count = 0;
  std::uint8_t i[CANDIDATE_CAPACITY]{};
  std::uint8_t j[CANDIDATE_CAPACITY]{};
};

// Whether (i, j) lies in wedge w (0..7); false for other w.
bool inWedge(int w, int i, int j);

// The flags that bring wedge w to wedge 0 (w outside 0..7: none).
OrientationFlags wedgeTransform(int w);

// Counts the stones (non-zero values) of every wedge, picks the wedge with the most (ties to the
// lowest number), sets the flags and turns `work` in place: flipI, then flipJ, then transposeIJ.
void Normalise(Grid& work, OrientationState& o);

// Turns `work` by the flags: flipI, then flipJ, then transposeIJ, in one pass.
void applyTransform(Grid& work, const OrientationFlags& flags);
// The same, one flag at a time through a scratch board (the reference for applyTransform).
void applyTransformStepByStep(Grid& work, const OrientationFlags& flags);

// The point of the real board that (i, j) of the turned board came from: undo transposeIJ,
// then flipJ, then flipI.
Point mapBack(const OrientationFlags& flags, int i, int j);

// "op mqq (26)" and the last step of "Ntek = 92 Zap stockX": the empty points of `work` with
// i and j in 1..17, i-major. Returns the count.
int refillCandidates(const Grid& work, CandidatePoints& c);

}  // namespace gowb
