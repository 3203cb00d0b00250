// Ladder reading: can a string be captured by a chain of ataris? A bounded search: once it has
// played LADDER_MAX_NODES moves, or would go deeper than LADDER_MAX_DEPTH moves, the string is
// taken to escape.
#pragma once

#include "moves/move_board.h"

namespace gowb::moves {

// The string at s has one liberty and its side is to move: true when it is captured whatever
// it does. It escapes by capturing a neighbouring string of the attacker that has one liberty,
// or by extending to three or more liberties; with two, the attacker tries its ataris on the two
// liberties in increasing point order.
bool ladderCapturesPrey(const MoveBoard& board, int s);

// The string at s has two liberties and the attacker is to move: true when an atari on one of
// them starts a ladder that captures it.
bool ladderCapturesAfterAttack(const MoveBoard& board, int s);

}  // namespace gowb::moves
