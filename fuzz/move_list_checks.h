// What the three move-list targets do after a reader: the lines go into the move list as the
// command stores them and are replayed move by move as "+1" does; then "Write SGF" writes them
// and "Read SGF" must give the same lines back.
#pragma once

#include <string>
#include <vector>

#include "board/board_workbench.h"
#include "board/sgf_charset.h"
#include "board/replay.h"
#include "board/rtf.h"
#include "board/sgf_readers.h"
#include "fuzz_files.h"

namespace gowb::fuzz {

// Replays every move of the stored move list (and a few steps past its end).
inline void replayAll(BoardWorkbench& wb) {
  for (int k = 0; k < wb.moves.moveCount + 3; ++k) {
    const ReplayStep s = replayNextMove(wb);
    require(!s.placed || (s.point.x >= 0 && s.point.x < 19 && s.point.y >= 0 && s.point.y < 19),
            "replay placed a stone off the board");
  }
}

// The lines written by "Write SGF" and read again by "Read SGF" (for lines of valid UTF-8, which
// the writer keeps as they are).
inline void checkOwnRoundTrip(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (!isValidUtf8(l)) return;
  const OwnRead again = readOwnFormat(writeRtf(lines));
  require(again.richText, "Write SGF wrote no rich text");
  require(again.lines == lines, "Read SGF gives other lines than Write SGF wrote");
}

}  // namespace gowb::fuzz
