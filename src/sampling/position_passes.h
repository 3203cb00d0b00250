// The passes that turn a position into a PositionSample: the copy into the WorkBoard seen from
// the mover (colours exchanged after a White move), the stone counts of the eight wedges, the
// transform to the standard orientation and the two-bytes-per-point coding. Each has a plain
// point-by-point form, kept as the reference, and a word- or vector-wide form that the sampling
// step and the SGF conversion use; tests hold the two to the same results.
#pragma once

#include <cstdint>

#include "board/go_board.h"
#include "sampling/orientation.h"
#include "sampling/sample_files.h"

namespace gowb {

// WorkBoard := cells, with WHITE and BLACK exchanged when White moved (every other value kept).
void moverView(const Grid& cells, bool whiteMoved, Grid& work);
void moverViewPlain(const Grid& cells, bool whiteMoved, Grid& work);

// The number of non-zero points of each wedge.
void countWedges(const Grid& work, int counts[WEDGE_COUNT]);
void countWedgesPlain(const Grid& work, int counts[WEDGE_COUNT]);

// The wedge with the most stones, ties to the lowest number.
int winningWedge(const int counts[WEDGE_COUNT]);

// The record of a WorkBoard (vector-wide) and its point-by-point reference.
void encodeSampleWide(const Grid& work, PositionSample& out);
PositionSample encodeSamplePlain(const Grid& work);

// All passes in one: the record of the position `cells` just after a move by White
// (whiteMoved) or Black, written to `out` (SAMPLE_BYTES bytes), with `o` set as Normalise sets
// it. The same bytes as moverView, Normalise and encodeSample in turn, without the WorkBoard.
void encodePosition(const Grid& cells, bool whiteMoved, std::uint8_t* out, OrientationState& o);

}  // namespace gowb
