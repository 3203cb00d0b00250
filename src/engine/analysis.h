// The engine's board analysis: own-eye and empty-area tests, the extension score, the group walks
// and the two tactical searches (attack a short opponent group, rescue a short own group).
// The engine moves for b.machineColor against b.playerColor. A cell holding EXCLUDED is an
// occupied point of neither colour: never a liberty, never part of a group.
#pragma once

#include "board/go_board.h"
#include "engine/engine_state.h"

namespace gowb {

// Score of raising a group from minLibs liberties to newLibs: (newLibs-minLibs-1)*50/minLibs^3+40,
// or -1 when newLibs <= minLibs. minLibs is 1, 2 or 3 where the engine uses it.
int extensionValue(int newLibs, int minLibs);

// True when every on-board neighbour of (x, y) holds a machineColor stone; (x, y) is not examined.
bool fillsOwnEye(const GoBoard& b, int x, int y);

// True when every cell of the rectangle with opposite corners (x1, y1), (x2, y2) is EMPTY.
bool areaIsEmpty(const GoBoard& b, int x1, int y1, int x2, int y2);

// Sets every groupMarks cell to 0.
void clearGroupMarks(EngineState& e);

// Best liberty to extend the machineColor group of (x, y) whose liberty count is minLibs, scored
// with extensionValue; own-eye points are never chosen. Walks unmarked stones of groupMarks.
Candidate bestExtension(GoBoard& b, EngineState& e, int x, int y, int minLibs);

// Appends liberties of the `color` group of (x, y) to the liberty list (machineKo excluded, a
// liberty touching several stones once per stone) until `wanted` entries are held; true then.
// The caller clears groupMarks and libListCount. Never writes past LIB_LIST_SIZE entries.
bool listLiberties(GoBoard& b, EngineState& e, int x, int y, int color, int wanted);

// Best attack on a playerColor group of one to three liberties: 120 for a capture, else
// 120 - 20 * the liberties left after the best answer. Needs libertyMap current for playerColor.
// Trial stones are taken back.
Candidate findCapture(GoBoard& b, EngineState& e);

// Best extension of a machineColor group of one to three liberties, shortest groups first, using
// the libertyMap entries of the machine's stones as they stand.
Candidate findSaver(GoBoard& b, EngineState& e);

}  // namespace gowb
