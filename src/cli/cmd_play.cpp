// gowb-cli play: reads a move list and plays it through the left-click placement of the
// 19 x 19 or 9 x 9 board, then prints the board and the captures.
#include <ostream>

#include "board/board_editing.h"
#include "board/move_list.h"
#include "cli/cli.h"
#include "cli/move_list_source.h"

namespace gowb::cli {

namespace {
constexpr int EXIT_REFUSED = 3;  // some moves were refused
}

int cmdPlay(const Args& args, Streams& io) {
  MoveListCommand c;
  // A value from the loader means the command ends here with that exit status; otherwise `c` holds
  // the move list and board size.
  if (auto stop = loadMoveListCommand("play", args, true, io, c)) return *stop;
  const int size = c.size;

  BoardWorkbench wb;
  wb.board19Checked = size == 19;
  wb.board9Checked = size == 9;
  int capturedBlack = 0, capturedWhite = 0;
  bool refused = false;
  for (std::size_t i = 0; i < c.file.lines.size(); ++i) {
    const std::string& record = c.file.lines[i];
    if (record.empty() || (record[0] != 'B' && record[0] != 'W')) {
      io.err << "move " << i << " '" << record << "': not a move record\n";
      refused = true;
      continue;
    }
    // Colour comes from the record, not from alternation, so two black moves in a row are both
    // placed as black.
    wb.blackToMove = record[0] == 'B' ? 1 : 0;
    // The length is tested first, so the indexing after it stays inside the string: "B[dd]" has
    // five characters and goes on to the coordinate checks, "B[]" has three and counts as a pass.
    const bool isPoint = record.size() == 5 && record[1] == '[' && record[4] == ']' &&
                         coordValue(record[2]) >= 0 && coordValue(record[3]) >= 0;
    if (!isPoint) continue;  // a pass
    const int x = coordValue(record[2]);
    const int y = coordValue(record[3]);
    const EditResult r = size == 9 ? placeStone9(wb, x, y) : placeStone19(wb, x, y);
    if (!r.placed) {
      io.err << "move " << i << " '" << record << "': " << refusalText(r.refusal) << "\n";
      // A refused move doesn't stop the replay: later moves go on the board as it stands, and the
      // exit status reports it at the end.
      refused = true;
      continue;
    }
    (r.capturedColor == BLACK ? capturedBlack : capturedWhite) += r.captured;
  }

  // Cells are indexed column first, so y runs outside to print one row per line.
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x)
      row += wb.board.cells[x][y] == BLACK ? 'X' : wb.board.cells[x][y] == WHITE ? 'O' : '.';
    io.out << row << "\n";
  }
  io.out << "captured: black " << capturedBlack << " white " << capturedWhite << "\n";
  return refused ? EXIT_REFUSED : EXIT_OK;
}

}  // namespace gowb::cli
