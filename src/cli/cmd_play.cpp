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
  std::optional<MoveListFormat> format;
  std::optional<std::string> path;
  int size = 19;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--size") {
      if (i + 1 >= args.size() || (args[i + 1] != "19" && args[i + 1] != "9"))
        return usageError(io, "play: --size takes 19 or 9");
      size = args[++i] == "9" ? 9 : 19;
    } else if (auto f = moveListFormat(a)) {
      if (format) return usageError(io, "play: give only one of --own, --long, --compact");
      format = f;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(io, "play: unknown option '" + a + "'");
    } else {
      if (path) return usageError(io, "play: only one FILE");
      path = a;
    }
  }
  if (!format) return usageError(io, "play: missing --own, --long or --compact");
  if (!path) return usageError(io, "play: missing FILE");

  const auto file = readMoveListFile(*format, *path);
  if (!file) {
    io.err << "gowb-cli: play: cannot read '" << *path << "'\n";
    return EXIT_FAILURE_IO;
  }

  BoardWorkbench wb;
  wb.board19Checked = size == 19;
  wb.board9Checked = size == 9;
  int capturedBlack = 0, capturedWhite = 0;
  bool refused = false;
  for (std::size_t i = 0; i < file->lines.size(); ++i) {
    const std::string& record = file->lines[i];
    if (record.empty() || (record[0] != 'B' && record[0] != 'W')) {
      io.err << "move " << i << " '" << record << "': not a move record\n";
      refused = true;
      continue;
    }
    wb.blackToMove = record[0] == 'B' ? 1 : 0;
    const bool isPoint = record.size() == 5 && record[1] == '[' && record[4] == ']' &&
                         coordValue(record[2]) >= 0 && coordValue(record[3]) >= 0;
    if (!isPoint) continue;  // a pass
    const int x = coordValue(record[2]);
    const int y = coordValue(record[3]);
    const EditResult r = size == 9 ? placeStone9(wb, x, y) : placeStone19(wb, x, y);
    if (!r.placed) {
      io.err << "move " << i << " '" << record << "': " << refusalText(r.refusal) << "\n";
      refused = true;
      continue;
    }
    (r.capturedColor == BLACK ? capturedBlack : capturedWhite) += r.captured;
  }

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
