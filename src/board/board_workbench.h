// State of the board workbench that lives beside the GoBoard: turn, influence field and the
// points marked by move suggestion. One instance per running program (see app/program_state.h).
#pragma once

#include "board/frame_recording.h"
#include "board/go_board.h"
#include "board/influence.h"
#include "board/move_list.h"

namespace gowb {

struct BoardWorkbench {
  GoBoard board;
  int blackToMove = 1;    // 1: Black places the next stone
  InfluenceField field;
  Point markedPoints[3] = {{2, 3}, {3, 4}, {4, 5}};

  // Mouse editing, the move list and replay.
  int movePosition = -1;            // index of the last move shown or placed; -1 = none
  std::uint8_t gameModeOn = 0;      // the game against the computer is on
  Point currentPoint{100, 100};     // point under the mouse at the last mouse event (100 = off)
  Point previousPoint{100, 100};    // point of the mouse event before
  Point last9Point{0, 0};           // last left click on the 9 x 9 board, used by "Undo"
  int toolX = 0, toolY = 0, toolX2 = 0, toolY2 = 0;  // the point tools' edits
  int skew = 7;                     // shift per row of the slanted "3D (+)" grid
  int spare = 5;                    // stored only
  MoveList moves;                   // moveText, moveTable, moveCount
  std::uint8_t gameWinner = 0;      // 0: Black won the loaded game, 1: White won

  // Menu check marks (the menu items mirror them) and the view that the editing commands depend on.
  bool board19Checked = true;       // "19 x 19 Board"
  bool board9Checked = false;       // "9  x 9 Board"
  bool mouseDeletingChecked = true; // "Mouse deleting"
  bool recordChecked = true;        // "Record"
  FrameRecording recording;         // step and frame numbers, frames per step
  bool notPaintChecked = true;      // "Not paint": the board is not painted on showing
  bool kvWorksChecked = true;       // "Is K.V. works"
  bool view3DPlus = false;          // the "3D (+)" view is selected (not reachable by the user)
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
