/*
 * Carries out the mouse and menu commands that edit the 19 × 19 and 9 × 9 boards. Each command
 * changes the shared BoardWorkbench (cells, influence, side to move, movePosition) and returns an
 * EditResult with what the window has to show. Left clicks become a point, pass through placeStone
 * for the legality test and end in finishPlacement; the slanted 9 × 9 view goes to finishPlacement
 * directly. The legality test borrows the board's two colour fields, so setEngineColors has to
 * follow it on every path.
 */
#include "board/board_editing.h"

#include <climits>
#include <cmath>
#include <utility>

namespace gowb {

const char* refusalText(Refusal r) {
  switch (r) {
    case Refusal::OffBoard: return "off the board";
    case Refusal::Occupied: return "occupied";
    case Refusal::Suicide: return "suicide";
    case Refusal::Ko: return "ko";
    case Refusal::None: break;
  }
  return "";
}

Point pointUnderMouse(int size, int X, int Y) {
  const int pitch = size == 9 ? 42 : 22;
  return Point{X < 0 ? 100 : X / pitch, Y < 0 ? 100 : Y / pitch};
}

Rect markerRect(int size, Point p) {
  // Half the pitch of pointUnderMouse, so the two must change together. On 19 × 19 the point (2,
  // 0) has its centre at (55, 11) and the rectangle 45, 1, 65, 21, one pixel inside its cell.
  const int h = size == 9 ? 21 : 11;
  const int cx = 2 * h * p.x + h;
  const int cy = 2 * h * p.y + h;
  return Rect{cx - h + 1, cy - h + 1, cx + h - 1, cy + h - 1};
}

namespace {

bool onSizedBoard(int size, int x, int y) { return x >= 0 && x < size && y >= 0 && y < size; }

// Player colour := the side to move, machine colour := the other: the pair the legality test of
// a move for the side to move needs.
void setTestColors(BoardWorkbench& wb) {
  wb.board.playerColor = wb.blackToMove == 1 ? BLACK : WHITE;
  wb.board.machineColor = wb.blackToMove == 1 ? WHITE : BLACK;
}

// Why isIllegalMove refused (x, y): tried on a copy so that no scratch field changes.
Refusal refusalReason(const GoBoard& board, int x, int y) {
  GoBoard trial = board;
  // A refused move that captures nothing is suicide; one that does capture was refused for ko.
  return placeAndCountCaptures(trial, x, y) == 0 ? Refusal::Suicide : Refusal::Ko;
}

// 18 - v without overflow for any int the tool edits can hold.
int mirror18(int v) {
  // 3 gives 15. Only very negative values pass INT_MAX, as 18 - INT_MIN does, and they are cut to
  // it.
  const long long m = 18LL - v;
  return m > INT_MAX ? INT_MAX : static_cast<int>(m);
}

// Saves only the 9 × 9 corner and leaves the rest of boardBackup alone; restoreCorner9 is its
// counterpart.
void backupCorner9(GoBoard& b) {
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) b.boardBackup[i][j] = b.cells[i][j];
}

void restoreCorner9(GoBoard& b) {
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) b.cells[i][j] = b.boardBackup[i][j];
}

// The common end of every placement: record, flip (and on 9 x 9 the second colour setting),
// influence, captures, movePosition.
void finishPlacement(BoardWorkbench& wb, EditResult& r, int size, int x, int y, bool colorsAgain) {
  // Kept before the flip, because the record, the influence sign and the captured colour all
  // belong to the side that moved. For a black move the turn goes from 1 to 0, the influence gets
  // +1 and white stones are taken. The caller has already put the stone in the cells.
  const bool black = wb.blackToMove == 1;
  r.appendLine = moveRecordText(black, x, y);
  wb.blackToMove = black ? 0 : 1;
  if (colorsAgain) setEngineColors(wb);
  wb.field.apply(size, x, y, black ? 1 : -1);
  r.capturedColor = black ? WHITE : BLACK;
  r.captured = removeCaptured(wb.board, r.capturedColor);
  r.redraw = true;
  wb.movePosition += 1;
  r.placed = true;
}

// Placement with the legality test, shared by both sizes.
EditResult placeStone(BoardWorkbench& wb, int size, int x, int y) {
  EditResult r;
  r.point = Point{x, y};
  // The range comes first, since the cells are indexed with x and y right after it.
  if (!onSizedBoard(size, x, y)) {
    r.refusal = Refusal::OffBoard;
    return r;
  }
  // Noted before the other tests, so a refused click on the 9 × 9 board also moves last9Point.
  if (size == 9) wb.last9Point = r.point;
  if (wb.board.cells[x][y] != EMPTY) {
    r.refusal = Refusal::Occupied;
    return r;
  }
  // Saved before the legality test and put back when the move is refused, so a refusal leaves the
  // stones as they were.
  size == 9 ? backupCorner9(wb.board) : wb.board.backup();
  setTestColors(wb);
  if (isIllegalMove(wb.board, x, y) == 1) {
    r.refusal = refusalReason(wb.board, x, y);
    size == 9 ? restoreCorner9(wb.board) : wb.board.restore();
    setEngineColors(wb);
    return r;
  }
  // Done before the turn flips; on 9 × 9 finishPlacement sets the colours once more for the new
  // side to move.
  setEngineColors(wb);
  wb.board.cells[x][y] = wb.blackToMove == 1 ? BLACK : WHITE;
  finishPlacement(wb, r, size, x, y, size == 9);
  return r;
}

// The point of the slanted "3D (+)" grid under (X, Y): the last point whose centre lies within
// 9 pixels; the current point when none does.
Point slantedPoint(const BoardWorkbench& wb, int X, int Y) {
  Point found = wb.currentPoint;
  const double h = 21;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      // Columns are 35 pixels apart and rows 30, each row is shifted sideways by skew and the grid
      // starts 100 pixels down. Point (2, 1) has gx = 87 and gy = 45, so its centre is (87 + skew,
      // 145).
      const long long gx = static_cast<long long>(std::trunc(h * 5 / 6 + 2 * h * i * 5 / 6));
      const long long gy = static_cast<long long>(std::trunc(h * 5 / 7 + 2 * h * j * 5 / 7));
      const long long dx = X - (static_cast<long long>(wb.skew) * j + gx);
      const long long dy = Y - (gy + 100);
      // Squared distance against 9 squared, so exactly 9 pixels away is a miss.
      if (dx * dx + dy * dy < 81) found = Point{i, j};
    }
  return found;
}

EditResult leftClick9(BoardWorkbench& wb, int X, int Y) {
  EditResult r;
  if (wb.view3DPlus) {
    // A click near no centre keeps the current point, and the stone goes there if that point is on
    // the board and empty.
    wb.currentPoint = slantedPoint(wb, X, Y);
    const Point p = wb.currentPoint;
    if (!onSizedBoard(9, p.x, p.y)) return r;
    wb.last9Point = p;
    r.point = p;
    if (wb.board.cells[p.x][p.y] != EMPTY) {
      r.refusal = Refusal::Occupied;
      return r;
    }
    // In this view only occupation is checked; isIllegalMove is not called and no backup is made.
    wb.board.cells[p.x][p.y] = wb.blackToMove == 1 ? BLACK : WHITE;
    finishPlacement(wb, r, 9, p.x, p.y, false);
    return r;
  }
  const Point p = pointUnderMouse(9, X, Y);
  // Deleting works in the flat view only. It counts as a step in movePosition but writes no record
  // and leaves the turn.
  if (wb.mouseDeletingChecked) {
    if (onSizedBoard(9, p.x, p.y)) {
      wb.last9Point = p;
      if (wb.board.cells[p.x][p.y] != EMPTY) {
        wb.board.cells[p.x][p.y] = EMPTY;
        wb.field.apply(9, p.x, p.y, wb.blackToMove == 1 ? -1 : 1);
        wb.movePosition += 1;
        r.redraw = true;
      }
    }
    return r;
  }
  r = placeStone(wb, 9, p.x, p.y);
  // Set after refused clicks too, as it follows the check mark and not the placement.
  r.recordFrame = wb.recordChecked;
  return r;
}

// Fills the charts with the influence along the row and column through the point; on 19 × 19 it
// then also lifts a stone found there. The turn, the record and movePosition stay. A click off the
// board only sets penModeCopy.
EditResult rightClick(BoardWorkbench& wb, int X, int Y) {
  EditResult r;
  if (wb.board19Checked) {
    const Point p = pointUnderMouse(19, X, Y);
    if (onBoard(p.x, p.y)) {
      r.greenLineY = Y;
      for (int k = 0; k < 19; ++k) r.chartRow.push_back(wb.field.influence[k][p.y]);
      for (int k = 0; k < 19; ++k) r.chartColumn.push_back(wb.field.influence[p.x][k]);
    }
  }
  if (wb.board9Checked && !wb.view3DPlus) {
    const Point p = pointUnderMouse(9, X, Y);
    if (onSizedBoard(9, p.x, p.y)) {
      r.greenLineY = Y;
      for (int k = 0; k < 9; ++k) r.chartRow.push_back(wb.field.influence[k][p.y]);
      for (int k = 0; k < 9; ++k) r.chartColumn.push_back(wb.field.influence[p.x][k]);
      r.clearColumnChart = false;
    }
  }
  r.penModeCopy = true;
  if (wb.board19Checked) {
    const Point p = pointUnderMouse(19, X, Y);
    if (onBoard(p.x, p.y) && wb.board.cells[p.x][p.y] != EMPTY) {
      wb.board.cells[p.x][p.y] = EMPTY;
      r.redraw = true;
    }
  }
  return r;
}

// Carries over these three fields only; whatever else `from` holds is lost, so a new field that
// passTurn sets has to be added here. A missing line keeps the one already in `into`.
void mergeInto(EditResult& into, const EditResult& from) {
  if (from.appendLine) into.appendLine = from.appendLine;
  into.redraw = into.redraw || from.redraw;
  into.computerReply = into.computerReply || from.computerReply;
}

}  // namespace

EditResult placeStone19(BoardWorkbench& wb, int x, int y) {
  EditResult r = placeStone(wb, 19, x, y);
  // A refused move asks for no reply, so the computer does not answer a click that changed
  // nothing.
  r.computerReply = r.placed && wb.gameModeOn != 0;
  return r;
}

EditResult placeStone9(BoardWorkbench& wb, int x, int y) { return placeStone(wb, 9, x, y); }

EditResult pressOnBoard(BoardWorkbench& wb, MouseButton button, int X, int Y) {
  // Right is handled apart; other buttons place or delete. With neither board size checked the
  // result is empty.
  if (button == MouseButton::Right) return rightClick(wb, X, Y);
  if (wb.board19Checked) {
    const Point p = pointUnderMouse(19, X, Y);
    EditResult r = placeStone19(wb, p.x, p.y);
    r.penModeCopy = true;
    r.refreshRowLetters = true;
    return r;
  }
  if (wb.board9Checked) return leftClick9(wb, X, Y);
  return {};
}

EditResult hoverOverBoard(BoardWorkbench& wb, int X, int Y) {
  EditResult r;
  const int size = wb.board19Checked ? 19 : wb.board9Checked ? 9 : 0;
  if (size == 0) return r;
  r.markerH = size == 9 ? 21 : 11;
  if (size == 9 && wb.view3DPlus) {
    // The slanted view shows no marker, and currentPoint is left for slantedPoint to set at the
    // click.
    wb.previousPoint = wb.currentPoint;
    return r;
  }
  wb.currentPoint = pointUnderMouse(size, X, Y);
  const Point cur = wb.currentPoint;
  const Point prev = wb.previousPoint;
  const bool curOn = onSizedBoard(size, cur.x, cur.y);
  const bool prevOn = onSizedBoard(size, prev.x, prev.y);
  // Entering the board gives the new point, leaving it the old one, and moving within it both, old
  // before new. Staying on one point gives none.
  if (!prevOn && curOn) {
    r.markers.push_back(cur);
  } else if (prevOn && !curOn) {
    r.markers.push_back(prev);
  } else if (cur != prev && curOn) {
    setTestColors(wb);
    // The tests run on the real board, so it is saved and restored around them. Both points must
    // be legal for the side to move, otherwise neither marker is returned.
    wb.board.backup();
    if (isIllegalMove(wb.board, cur.x, cur.y) == 0 && isIllegalMove(wb.board, prev.x, prev.y) == 0) {
      r.markers.push_back(prev);
      r.markers.push_back(cur);
    }
    wb.board.restore();
    setEngineColors(wb);
  }
  wb.previousPoint = cur;
  return r;
}

namespace {

// What both board-size commands do once the new size is known: clear the board area, set the
// two check marks, show the 19 × 19 labels only for that size, redraw.
EditResult selectBoardSize(BoardWorkbench& wb, bool size19, bool refreshRowLetters) {
  EditResult r;
  r.penModeCopy = true;
  r.clearBoardArea = true;
  // Exactly one of the marks is set afterwards, which the toggles rely on. The stones, influence
  // and turn are not touched.
  wb.board19Checked = size19;
  wb.board9Checked = !size19;
  r.showColumnLetters = size19;
  r.showRowLetters = size19;
  r.refreshRowLetters = size19 && refreshRowLetters;
  r.redraw = true;
  return r;
}

}  // namespace

// The argument is whether 19 × 19 comes next: here the opposite of its own mark, in toggleBoard9
// the present 9 × 9 mark, so unchecking 9 × 9 leads back to 19 × 19.
EditResult toggleBoard19(BoardWorkbench& wb) { return selectBoardSize(wb, !wb.board19Checked, true); }

// Mirror of "19 x 19 Board"; going back to 19 × 19 here does not nudge Image1.
EditResult toggleBoard9(BoardWorkbench& wb) { return selectBoardSize(wb, wb.board9Checked, false); }

EditResult newBoard(BoardWorkbench& wb) {
  EditResult r;
  wb.field.clear();
  // The first placement adds 1 and so makes the position 0.
  wb.movePosition = -1;
  r.movePositionText = "-1";
  wb.blackToMove = 1;
  wb.board.clearCells();
  r.clearMoveList = true;
  r.moveCountText = "0";
  r.gameInfoText = "+";
  r.redraw = true;
  r.showRowLetters = wb.board19Checked;
  r.refreshRowLetters = wb.board19Checked;
  return r;
}

// Lighter than newBoard: the influence, the side to move and the move list stay, and no redraw is
// asked for.
EditResult emptyBoardForReplay(BoardWorkbench& wb) {
  EditResult r;
  wb.board.clearCells();
  wb.movePosition = -1;
  r.movePositionText = "-1";
  return r;
}

EditResult passTurn(BoardWorkbench& wb) {
  EditResult r;
  // Written before the flip, since the record names the side that passes. It goes straight into
  // the move table, not through appendLine, and movePosition stays.
  appendMoveTable(wb.moves, passRecordText(wb.blackToMove == 1));
  wb.blackToMove = wb.blackToMove == 1 ? 0 : 1;
  setEngineColors(wb);
  r.redraw = true;
  return r;
}

EditResult undoLast9x9Stone(BoardWorkbench& wb) {
  const Point p = wb.last9Point;
  EditResult r;
  if (onSizedBoard(9, p.x, p.y)) {
    wb.board.cells[p.x][p.y] = EMPTY;
    // The turn has already passed to the other side: after a black stone blackToMove is 0, so -1
    // cancels the +1 of its placement. passTurn then records a pass for White and gives Black the
    // turn back.
    wb.field.apply(9, p.x, p.y, wb.blackToMove == 0 ? -1 : 1);
  }
  mergeInto(r, passTurn(wb));
  r.redraw = true;
  return r;
}

EditResult passOrAskComputer(BoardWorkbench& wb) {
  if (wb.gameModeOn == 0) return passTurn(wb);
  EditResult r;
  // In a game the turn changes hands without a pass record, and the computer is asked to move.
  wb.blackToMove = wb.blackToMove == 1 ? 0 : 1;
  setEngineColors(wb);
  r.computerReply = true;
  return r;
}

EditResult toggleMouseDeleting(BoardWorkbench& wb) {
  wb.mouseDeletingChecked = !wb.mouseDeletingChecked;
  return {};
}

EditResult showToolValues(BoardWorkbench& wb) {
  EditResult r;
  r.toolValueTexts[0] = std::to_string(wb.toolX);
  r.toolValueTexts[1] = std::to_string(wb.toolY);
  r.toolValueTexts[2] = std::to_string(wb.toolX2);
  r.toolValueTexts[3] = std::to_string(wb.toolY2);
  return r;
}

EditResult placeToolStone(BoardWorkbench& wb) {
  EditResult r;
  wb.board.clearCells();
  // The board is cleared first in any case, so tool coordinates off the board leave it empty.
  if (onBoard(wb.toolX, wb.toolY)) wb.board.cells[wb.toolX][wb.toolY] = BLACK;
  r.redraw = true;
  return r;
}

EditResult placeOrientedToolStone(BoardWorkbench& wb, const OrientationFlags& flags) {
  // The swap comes before the mirrors, which then act on the new coordinates: (3, 5) with
  // transposeIJ and flipJ becomes (5, 3) and then (5, 15). Mirroring first would give (13, 3). The
  // result stays in toolX and toolY, so the next call starts from it.
  if (flags.transposeIJ) std::swap(wb.toolX, wb.toolY);
  if (flags.flipJ) wb.toolY = mirror18(wb.toolY);
  if (flags.flipI) wb.toolX = mirror18(wb.toolX);
  EditResult r;
  r.toolValueTexts[0] = std::to_string(wb.toolX);
  r.toolValueTexts[1] = std::to_string(wb.toolY);
  wb.board.clearCells();
  if (onBoard(wb.toolX, wb.toolY)) wb.board.cells[wb.toolX][wb.toolY] = BLACK;
  r.redraw = true;
  return r;
}

}  // namespace gowb
