// What the windows show of the learned move model: the main window marks the model's three best
// moves on its board, the second window lists the learned features by strength.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_workbench.h"
#include "moves/move_learning.h"

namespace gowb::moves {

// The position on the main window's board as the move model sees it. When replaying the move
// list from an empty board up to wb.movePosition gives the stones on the board, that replay is
// the position (so the last two moves and the ko are known); otherwise the stones stand as
// setup stones with no move before them. The side to move is wb.blackToMove.
void boardPosition(const BoardWorkbench& wb, MoveBoard& b);

struct LearnedMarks {
  bool ok = false;
  std::string status;                // the three moves and their probabilities, or why none
  std::vector<MoveChoice> best;      // strongest first
};

// "Mark learned moves": the three best moves of the model `folder`/RESUL/moves.dat on the board's
// position go to wb.markedPoints (red, green, blue); a pass marks no point (NO_POINT). A missing
// or refused model changes nothing.
LearnedMarks markLearnedMoves(const std::filesystem::path& folder, BoardWorkbench& wb);

struct LearnedFeatureRow {
  int rank = 0;  // 1: the strongest
  std::string name;
  double strength = 0;
  long long played = 0, offered = 0;
};

struct LearnedFeaturesView {
  bool ok = false;
  std::string status;  // the model's header, or why it cannot be read
  std::vector<LearnedFeatureRow> rows;  // by strength, strongest first
};

LearnedFeaturesView learnedFeaturesView(const std::filesystem::path& folder);

// Rows as tab-separated text with a header line: what "Copy" puts on the clipboard.
std::string learnedFeaturesText(const std::vector<LearnedFeatureRow>& rows);

}  // namespace gowb::moves
