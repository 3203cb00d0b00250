// State of the board workbench that lives beside the GoBoard: turn, influence field and the
// points marked by move suggestion. One instance per running program (see app/program_state.h).
#pragma once

#include "board/go_board.h"
#include "board/influence.h"

namespace gowb {

struct BoardWorkbench {
  GoBoard board;
  int blackToMove = 1;    // 1: Black places the next stone
  int movePosition = -1;  // index of the last move shown by replay; -1 before the first
  InfluenceField field;
  Point markedPoints[3] = {{2, 3}, {3, 4}, {4, 5}};
};

// Machine colour := the side to move, player colour := the other.
inline void setEngineColors(BoardWorkbench& wb) {
  if (wb.blackToMove == 1) {
    wb.board.machineColor = BLACK;
    wb.board.playerColor = WHITE;
  } else {
    wb.board.machineColor = WHITE;
    wb.board.playerColor = BLACK;
  }
}

}  // namespace gowb
