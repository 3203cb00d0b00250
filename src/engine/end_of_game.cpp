/*
 * Scores a finished board in two separate ways. countArea only reads the board: it floods each
 * empty region and notes which colours border it. consoleCount edits the board through questions
 * and answers, then judges each empty point by looking along its row and column. Both use
 * walkRegion, which takes the region test and the actions as callables, and typed words pass
 * through parseTracePoint before they index the board. Ownership is worked out after the dialogue,
 * because each removal or placement can change it.
 */
#include "engine/end_of_game.h"

#include <istream>
#include <ostream>
#include <string>

#include "board/move_list.h"

namespace gowb {

namespace {

bool isStone(int cell) { return cell == BLACK || cell == WHITE; }

// Visits the region of (x, y): points whose cell satisfies `inRegion`, joined through neighbours.
// Calls onPoint for each point of the region and onBorder for each neighbour outside it.
template <class InRegion, class OnPoint, class OnBorder>
void walkRegion(const GoBoard& b, Grid& seen, int x, int y, InRegion inRegion, OnPoint onPoint,
                OnBorder onBorder) {
  // Points are marked in seen when pushed, not when popped, so none enters twice and one slot per
  // board point is enough.
  Point stack[BOARD_SIZE * BOARD_SIZE];
  int top = 0;
  stack[top++] = {x, y};
  seen[x][y] = 1;
  while (top > 0) {
    const Point p = stack[--top];
    // onPoint may change the cell of p, as the removal of a dead group does. The walk still works
    // because p is already marked and the loop below tests only the neighbours' cells.
    onPoint(p);
    for (int d = 0; d < 4; ++d) {
      const int qx = p.x + NEIGHBOUR_DX[d];
      const int qy = p.y + NEIGHBOUR_DY[d];
      if (!onBoard(qx, qy)) continue;
      if (!inRegion(b.cells[qx][qy])) {
        onBorder(b.cells[qx][qy]);
      } else if (!seen[qx][qy]) {
        seen[qx][qy] = 1;
        stack[top++] = {qx, qy};
      }
    }
  }
}

// Colour of the nearest stone from (x, y) in direction d, or EMPTY when none lies that way.
int nearestStone(const Grid& cells, int x, int y, int d) {
  for (int qx = x + NEIGHBOUR_DX[d], qy = y + NEIGHBOUR_DY[d]; onBoard(qx, qy); qx += NEIGHBOUR_DX[d], qy += NEIGHBOUR_DY[d])
    if (isStone(cells[qx][qy])) return cells[qx][qy];
  return EMPTY;
}

// Reads the next word; false at the end of input or on "stop".
bool nextAnswer(std::istream& in, std::string& word) { return static_cast<bool>(in >> word) && word != "stop"; }

}  // namespace

AreaCount countArea(const GoBoard& b) {
  AreaCount count;
  // Shared by the whole scan, so an empty region is walked and counted once, from its first point
  // in scan order.
  Grid seen{};
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      const int cell = b.cells[x][y];
      if (cell == BLACK) count.black += 1;
      if (cell == WHITE) count.white += 1;
      if (isStone(cell) || seen[x][y]) continue;
      int size = 0;
      bool touchesBlack = false, touchesWhite = false;
      walkRegion(
          b, seen, x, y, [](int c) { return !isStone(c); }, [&](Point) { ++size; },
          [&](int c) {
            touchesBlack |= c == BLACK;
            touchesWhite |= c == WHITE;
          });
      // A region that touches both colours, or neither as on an empty board, adds to no side.
      if (touchesBlack && !touchesWhite) count.black += size;
      if (touchesWhite && !touchesBlack) count.white += size;
    }
  return count;
}

Point parseTracePoint(std::string_view word) {
  if (word.size() < 2 || word.size() > 3) return NO_POINT;
  char letter = word[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'T' || letter == 'I') return NO_POINT;
  const int y = letter < 'I' ? letter - 'A' : letter - 'B';
  int number = 0;
  for (char c : word.substr(1)) {
    if (c < '0' || c > '9') return NO_POINT;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 19) return NO_POINT;
  return {19 - number, y};
}

ConsoleTotals consoleCount(GoBoard& b, std::istream& in, std::ostream& out) {
  std::string word;
  for (;;) {
    out << "Dead piece? ";
    if (!nextAnswer(in, word)) break;
    const Point p = parseTracePoint(word);
    // NO_POINT is tested first so that its coordinates never index the board.
    if (p == NO_POINT || !isStone(b.cells[p.x][p.y])) continue;
    const int color = b.cells[p.x][p.y];
    Grid seen{};
    walkRegion(
        b, seen, p.x, p.y, [color](int c) { return c == color; },
        [&b](Point q) { b.cells[q.x][q.y] = EMPTY; }, [](int) {});
  }
  // If the input ended in the loop above, the stream stays failed and this loop stops at its first
  // read too. An unusable answer places nothing, but the questions still alternate.
  for (;;) {
    out << "Your piece? ";
    if (!nextAnswer(in, word)) break;
    Point p = parseTracePoint(word);
    if (p != NO_POINT && b.cells[p.x][p.y] == EMPTY) b.cells[p.x][p.y] = static_cast<std::uint8_t>(b.playerColor);
    out << "My piece? ";
    if (!nextAnswer(in, word)) break;
    p = parseTracePoint(word);
    if (p != NO_POINT && b.cells[p.x][p.y] == EMPTY) b.cells[p.x][p.y] = static_cast<std::uint8_t>(b.machineColor);
  }

  // Owner of every point, judged from the stones as they now stand.
  Grid owner{};
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      if (isStone(b.cells[x][y])) {
        owner[x][y] = b.cells[x][y];
        continue;
      }
      // agreed holds the last colour found, and conflict stays set once two colours differ. Black
      // to the left and White above give neutral; Black to the left and nothing elsewhere gives
      // Black.
      int agreed = EMPTY;
      bool conflict = false;
      for (int d = 0; d < 4; ++d) {
        const int c = nearestStone(b.cells, x, y, d);
        if (c == EMPTY) continue;
        if (agreed != EMPTY && c != agreed) conflict = true;
        agreed = c;
      }
      owner[x][y] = static_cast<std::uint8_t>(conflict ? EMPTY : agreed);
    }

  ConsoleTotals totals;
  out << "\n ";
  for (int x = 0; x < BOARD_SIZE; ++x) out << (19 - x < 10 ? "  " : " ") << 19 - x;
  out << '\n';
  for (int y = 0; y < BOARD_SIZE; ++y) {
    out << rowLetter(y);
    for (int x = 0; x < BOARD_SIZE; ++x) {
      const int o = owner[x][y];
      const bool stone = isStone(b.cells[x][y]);
      char c = '.';
      if (o == BLACK) c = stone ? 'X' : 'x';
      if (o == WHITE) c = stone ? 'O' : 'o';
      out << "  " << c;
      if (o != EMPTY && o == b.playerColor) totals.yours += 1;
      if (o != EMPTY && o == b.machineColor) totals.mine += 1;
    }
    out << '\n';
  }
  out << "Your total number of pieces " << totals.yours << '\n';
  out << "My total number of pieces " << totals.mine << '\n';
  return totals;
}

}  // namespace gowb
