#include "engine/area_method.h"

namespace gowb {

namespace {

// The kernel block of a stone at (a, b): size * size values indexed [x][y], contiguous.
const double* kernelBlock(const InfluenceField& f, int size, int a, int b) {
  return size == 19 ? f.kernel19.data() + (a * 19 + b) * 361 : f.kernel9.data() + (a * 9 + b) * 81;
}

// influence[i] +/-= kernel[i] over the 361 points. The field and the kernel never overlap; 360 + 1
// gives a trip count the compiler splits into vector lanes without a tail loop.
void addBlock19(double* __restrict inf, const double* __restrict k) {
  for (int i = 0; i < 360; ++i) inf[i] += k[i];
  inf[360] += k[360];
}
void subtractBlock19(double* __restrict inf, const double* __restrict k) {
  for (int i = 0; i < 360; ++i) inf[i] -= k[i];
  inf[360] -= k[360];
}

// influence := the sum of the kernels of all stones of the size x size corner. Each point sums
// its contributions in the x-major order of the stones, so the values are those of the plain
// point-by-point loop; going stone by stone reads every kernel block in memory order.
void computeField(const GoBoard& board, InfluenceField& f, int size) {
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) f.influence[x][y] = 0.0;
  for (int a = 0; a < size; ++a)
    for (int b = 0; b < size; ++b) {
      const std::uint8_t c = board.cells[a][b];
      if (c != BLACK && c != WHITE) continue;
      const double* k = kernelBlock(f, size, a, b);
      if (size == 19) {
        c == BLACK ? addBlock19(&f.influence[0][0], k) : subtractBlock19(&f.influence[0][0], k);
      } else {
        for (int x = 0; x < 9; ++x) {
          double* inf = f.influence[x];
          const double* kx = k + x * 9;
          if (c == BLACK)
            for (int y = 0; y < 9; ++y) inf[y] += kx[y];
          else
            for (int y = 0; y < 9; ++y) inf[y] -= kx[y];
        }
      }
    }
}

void countSides(const InfluenceField& f, int size, AreaMethodState& area) {
  int black = 0;
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) black += f.influence[x][y] > 0.0;
  area.areaBlackCount = black;
  area.areaWhiteCount = size * size - black;
}

// Points of the size x size corner whose trial value (influence + sign * kernel of (x, y)) lies
// above 0 (sign +1, Black to move) or below 0 (sign -1, White to move).
int trialScore(const InfluenceField& f, int size, int x, int y, bool black) {
  const double* k = kernelBlock(f, size, x, y);
  int score = 0;
  if (size == 19) {
    const double* inf = &f.influence[0][0];
    if (black) {
      for (int i = 0; i < 360; ++i) score += inf[i] + k[i] > 0.0;
      score += inf[360] + k[360] > 0.0;
    } else {
      for (int i = 0; i < 360; ++i) score += inf[i] - k[i] < 0.0;
      score += inf[360] - k[360] < 0.0;
    }
    return score;
  }
  for (int a = 0; a < size; ++a) {
    const double* inf = f.influence[a];
    const double* ka = k + a * size;
    if (black)
      for (int b = 0; b < size; ++b) score += inf[b] + ka[b] > 0.0;
    else
      for (int b = 0; b < size; ++b) score += inf[b] - ka[b] < 0.0;
  }
  return score;
}

// The empty points off the edge of the size x size corner, x-major, scored by score(x, y): the
// first of the highest score goes to (xB, yB) and r, or (0, 0) and not found when none scores
// above 0.
template <class Score>
void searchEmptyPoints(const GoBoard& board, int size, AreaMethodState& area, AreaBestPoint& r,
                       Score score) {
  area.xB = 0;
  area.yB = 0;
  int best = 0;
  for (int x = 1; x <= size - 2; ++x)
    for (int y = 1; y <= size - 2; ++y) {
      if (board.cells[x][y] != EMPTY) continue;
      const int s = score(x, y);
      if (s > best) {
        best = s;
        area.xB = x;
        area.yB = y;
      }
    }
  r.ran = true;
  r.found = best > 0;
  r.score = best;
}

void searchBest(const BoardWorkbench& wb, int size, AreaMethodState& area, AreaBestPoint& r) {
  const bool black = wb.blackToMove == 1;
  searchEmptyPoints(wb.board, size, area, r,
                    [&](int x, int y) { return trialScore(wb.field, size, x, y, black); });
}

void finishBest(const AreaMethodState& area, AreaBestPoint& r) {
  r.point = Point{area.xB, area.yB};
  r.xBText = std::to_string(area.xB);
  r.yBText = std::to_string(area.yB);
}

// 1 when the eight points around (x, y) hold at least one Black and one White stone.
bool contested(const GoBoard& board, int x, int y) {
  bool black = false, white = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const std::uint8_t c = board.cells[x + dx][y + dy];
      black = black || c == BLACK;
      white = white || c == WHITE;
    }
  return black && white;
}

}  // namespace

AreaCounts computeAreaCounts(BoardWorkbench& wb, AreaMethodState& area) {
  AreaCounts r;
  for (int size : {19, 9}) {
    if (!(size == 19 ? wb.board19Checked : wb.board9Checked)) continue;
    computeField(wb.board, wb.field, size);
    countSides(wb.field, size, area);
    r.ran = true;
  }
  if (!r.ran) return r;
  r.black = area.areaBlackCount;
  r.white = area.areaWhiteCount;
  r.blackText = std::to_string(r.black);
  r.whiteText = std::to_string(r.white);
  return r;
}

AreaBestPoint findBestAreaPoint(const BoardWorkbench& wb, AreaMethodState& area) {
  AreaBestPoint r;
  if (wb.board19Checked) searchBest(wb, 19, area, r);
  if (wb.board9Checked) searchBest(wb, 9, area, r);
  if (r.ran) finishBest(area, r);
  return r;
}

AreaBestPoint findBestContestedPoint(const BoardWorkbench& wb, AreaMethodState& area) {
  AreaBestPoint r;
  if (!wb.board9Checked) return r;
  const InfluenceField& f = wb.field;
  const bool black = wb.blackToMove == 1;
  if (black) {
    for (auto& column : area.contestedMask)
      for (auto& m : column) m = 0;
    for (int x = 1; x <= 7; ++x)
      for (int y = 1; y <= 7; ++y) area.contestedMask[x][y] = contested(wb.board, x, y);
  }
  searchEmptyPoints(wb.board, 9, area, r, [&](int x, int y) {
    const double* k = kernelBlock(f, 9, x, y);
    int p = 0;
    for (int a = 0; a < 9; ++a)
      for (int b = 0; b < 9; ++b) {
        if (black)
          p += f.influence[a][b] + k[a * 9 + b] > 0.0 && area.contestedMask[a][b] == 0;
        else
          p += f.influence[a][b] - k[a * 9 + b] >= 0.0;
      }
    const int n = 81 - p;
    return black ? p - n : n - p;
  });
  finishBest(area, r);
  return r;
}

AreaPlayResult playBestAreaPoint(BoardWorkbench& wb, AreaMethodState& area) {
  AreaPlayResult r;
  if (!wb.board9Checked) return r;
  r.best = findBestAreaPoint(wb, area);
  if (!r.best.found) {
    r.problem = "No point to play: no empty point gains area";
    return r;
  }
  const int x = area.xB, y = area.yB;
  const bool black = wb.blackToMove == 1;
  wb.board.cells[x][y] = black ? BLACK : WHITE;
  wb.field.apply(9, x, y, black ? 1 : -1);
  wb.currentPoint = Point{x, y};
  r.appendLine = moveRecordText(black, x, y);
  wb.blackToMove = black ? 0 : 1;
  setEngineColors(wb);
  r.counts = computeAreaCounts(wb, area);
  r.played = true;
  r.redraw = true;
  r.recordFrame = wb.recordChecked;
  r.hideRowLetters = true;
  return r;
}

bool toggleKvWorks(BoardWorkbench& wb) {
  wb.kvWorksChecked = !wb.kvWorksChecked;
  return wb.kvWorksChecked;
}

}  // namespace gowb
