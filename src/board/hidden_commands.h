// The main window's hidden research buttons that change the board or the influence field. No
// user can reach them; they are kept so that every handler of the window exists.
#pragma once

#include "board/go_board.h"
#include "board/influence.h"
#include "common/random.h"

namespace gowb {

// "Rand p[][] 3": every cell := (next random value) mod 3, x outer, y inner.
void fillRandomCells(GoBoard& b, RandomSource& rng);

// influence[1][1] := 100.0 and influence[2][3] := -100.0.
void markInfluenceProbe(InfluenceField& f);

// influence[x][y] := kernel9[1][1][x][y] for x, y in 0 … 8.
void showKernel9AtB2(InfluenceField& f);

}  // namespace gowb
