// The area method: field and counts, best point, the second score and "det KV 27", with zero
// kernels, with a kernel that is positive only at its own point, and against the plain
// point-by-point loops on random kernels and positions.
#include "engine/area_method.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/board_picture.h"

namespace gowb {
namespace {

using test::setPicture;

// The workbench has a separate mark for each board size, so both can be set or neither, and the
// routines need a defined result for each combination.
enum class Sizes { Only19, Only9, Both, Neither };

// Apart from the two marks the workbench keeps its defaults. Tests rely on these being zero
// kernels, an empty board and Black to move.
std::unique_ptr<BoardWorkbench> workbench(Sizes s) {
  auto wb = std::make_unique<BoardWorkbench>();
  wb->board19Checked = s == Sizes::Only19 || s == Sizes::Both;
  wb->board9Checked = s == Sizes::Only9 || s == Sizes::Both;
  return wb;
}

// Each stone adds 1 at its own point only.
void onePointKernels(InfluenceField& f) {
  // The first index pair is the stone's point, the second the point it acts on; equal pairs
  // confine a stone's effect to its own point.
  for (int a = 0; a < 19; ++a)
    for (int b = 0; b < 19; ++b) f.k19(a, b, a, b) = 1.0;
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 9; ++b) f.k9(a, b, a, b) = 1.0;
}

// Each stone adds 1 everywhere.
void constantKernels(InfluenceField& f) {
  for (double& v : f.kernel19) v = 1.0;
  for (double& v : f.kernel9) v = 1.0;
}

// Black owns a point when the field is above 0 and White gets the rest, so a field of 0 everywhere
// gives White all 361 or 81 points. With both sizes checked the 9 x 9 result remains.
TEST(AreaMethod, ZeroKernelsCountEveryPointForWhiteAndFindNoPoint) {
  const struct {
    Sizes sizes;
    int white;
  } cases[] = {{Sizes::Only19, 361}, {Sizes::Only9, 81}, {Sizes::Both, 81}};
  for (const auto& c : cases)
    for (int black : {1, 0}) {
      auto wb = workbench(c.sizes);
      setPicture(wb->board, {"XO.", ".X.", "..O"});
      wb->blackToMove = black;
      AreaMethodState area;
      // Starting values other than 0, so that the "0" texts below show that a search without a
      // result resets them.
      area.xB = 4;
      area.yB = 5;
      const AreaCounts counts = computeAreaCounts(*wb, area);
      EXPECT_TRUE(counts.ran);
      EXPECT_EQ(counts.blackText, "0");
      EXPECT_EQ(counts.whiteText, std::to_string(c.white));
      EXPECT_EQ(area.areaWhiteCount, c.white);
      const AreaBestPoint best = findBestAreaPoint(*wb, area);
      EXPECT_TRUE(best.ran);
      // The search counts strictly positive points for Black and strictly negative ones for White.
      // A trial field of 0 scores 0, which doesn't beat the starting best of 0.
      EXPECT_FALSE(best.found);
      EXPECT_EQ(best.point, (Point{0, 0}));
      EXPECT_EQ(best.xBText, "0");
      EXPECT_EQ(best.yBText, "0");
    }
}

TEST(AreaMethod, NeitherBoardSizeCheckedChangesNothing) {
  auto wb = workbench(Sizes::Neither);
  onePointKernels(wb->field);
  wb->board.cells[4][4] = BLACK;
  // Marker values: a recomputed field would overwrite this 0.5 and give the stone's point (4, 4)
  // the value 1.
  wb->field.influence[2][2] = 0.5;
  AreaMethodState area;
  area.areaBlackCount = 7;
  area.xB = 3;
  EXPECT_FALSE(computeAreaCounts(*wb, area).ran);
  EXPECT_FALSE(findBestAreaPoint(*wb, area).ran);
  EXPECT_FALSE(findBestContestedPoint(*wb, area).ran);
  EXPECT_EQ(area.areaBlackCount, 7);
  EXPECT_EQ(area.xB, 3);
  EXPECT_EQ(wb->field.influence[2][2], 0.5);
  EXPECT_EQ(wb->field.influence[4][4], 0.0);
}

TEST(AreaMethod, OnePointKernelOnEmptyBoardPicksTheFirstCandidate) {
  for (Sizes s : {Sizes::Only19, Sizes::Only9, Sizes::Both})
    for (int black : {1, 0}) {
      auto wb = workbench(s);
      onePointKernels(wb->field);
      wb->blackToMove = black;
      AreaMethodState area;
      computeAreaCounts(*wb, area);
      const AreaBestPoint best = findBestAreaPoint(*wb, area);
      EXPECT_TRUE(best.found);
      EXPECT_EQ(best.score, 1);
      // Every candidate scores 1 here, and a later one must score strictly more to win. The first
      // in x-major order inside the edge lines, (1, 1), therefore stays.
      EXPECT_EQ(best.point, (Point{1, 1}));
      EXPECT_EQ(best.xBText, "1");
      EXPECT_EQ(best.yBText, "1");
    }
}

TEST(AreaMethod, CandidatesSkipStonesAndTheEdgeLines) {
  auto wb = workbench(Sizes::Only9);
  onePointKernels(wb->field);
  setPicture(wb->board, {".........", ".XX......", ".O......."});  // (1,1) (1,2) (2,1) taken
  AreaMethodState area;
  computeAreaCounts(*wb, area);
  // All free candidates score 3, the two Black stones plus the trial stone. With x = 1 the points
  // y = 1 and 2 are taken, so y = 3 comes next, before any point with x = 2.
  EXPECT_EQ(findBestAreaPoint(*wb, area).point, (Point{1, 3}));
}

TEST(AreaMethod, FieldValueOfExactlyZeroIsWhitesInCountsButNotInWhitesSearch) {
  // A kernel of the stone's point and its four neighbours: between a Black stone at (3, 3) and a
  // White one at (3, 5) the point (3, 4) gets +1 - 1 = 0.
  auto wb = workbench(Sizes::Only19);
  for (int a = 0; a < 19; ++a)
    for (int b = 0; b < 19; ++b) {
      wb->field.k19(a, b, a, b) = 1.0;
      const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      // Neighbours off the board are left out; an unchecked index would run into another point's
      // kernel entry or outside the table.
      for (const auto& s : d)
        if (onBoard(a + s[0], b + s[1])) wb->field.k19(a, b, a + s[0], b + s[1]) = 1.0;
    }
  wb->board.cells[3][3] = BLACK;
  wb->board.cells[3][5] = WHITE;
  AreaMethodState area;
  const AreaCounts counts = computeAreaCounts(*wb, area);
  EXPECT_EQ(wb->field.influence[3][4], 0.0);
  EXPECT_EQ(counts.black, 4);  // (3,3), (2,3), (4,3), (3,2)
  // 361 - 4: the cancelled point (3, 4) goes to White like the points no stone reaches.
  EXPECT_EQ(counts.white, 357);

  // With a zero field and White to move, a one-point kernel gains exactly its own point: the 360
  // points left at 0 do not count for White.
  auto empty = workbench(Sizes::Only19);
  onePointKernels(empty->field);
  empty->blackToMove = 0;
  AreaMethodState a2;
  const AreaBestPoint best = findBestAreaPoint(*empty, a2);
  EXPECT_EQ(best.score, 1);
  EXPECT_EQ(best.point, (Point{1, 1}));
}

TEST(AreaMethod, BothSizesLeaveTheNineByNineResults) {
  auto wb = workbench(Sizes::Both);
  onePointKernels(wb->field);
  wb->board.cells[1][1] = BLACK;
  wb->board.cells[12][12] = BLACK;
  wb->board.cells[14][3] = BLACK;
  AreaMethodState area;
  const AreaCounts counts = computeAreaCounts(*wb, area);
  // The 9 x 9 count covers indexes 0 to 8, so the stones at (12, 12) and (14, 3) drop out and only
  // (1, 1) is Black's. The 19 x 19 board below counts all three.
  EXPECT_EQ(counts.black, 1);
  EXPECT_EQ(counts.white, 80);
  EXPECT_EQ(wb->field.influence[12][12], 1.0);  // the 19 x 19 branch ran first

  auto only19 = workbench(Sizes::Only19);
  only19->board = wb->board;
  only19->field.kernel19 = wb->field.kernel19;
  EXPECT_EQ(computeAreaCounts(*only19, area).black, 3);
}

// The plain loops: every point sums every stone's kernel, x-major; every candidate forms its
// trial field. The fast routines must give the same bits.
void plainField(const BoardWorkbench& wb, int size, double out[19][19]) {
  // Fills just the size x size corner of out; the rest stays uninitialized and must not be read.
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) {
      out[x][y] = 0;
      // The order of the stones matters: floating-point sums can differ in their last bits when
      // the terms are added in another order, and the test compares for exact equality.
      for (int a = 0; a < size; ++a)
        for (int b = 0; b < size; ++b) {
          const double k = size == 19 ? wb.field.kernel19[((a * 19 + b) * 19 + x) * 19 + y]
                                      : wb.field.kernel9[((a * 9 + b) * 9 + x) * 9 + y];
          if (wb.board.cells[a][b] == BLACK) out[x][y] += k;
          if (wb.board.cells[a][b] == WHITE) out[x][y] -= k;
        }
    }
}

// Needs wb.field.influence to be up to date, so computeAreaCounts must have run on the same
// position. A result of (0, 0) means that no candidate scored above 0, which is unambiguous
// because the edge lines are not searched.
Point plainBest(const BoardWorkbench& wb, int size) {
  Point p{0, 0};
  int best = 0;
  for (int x = 1; x <= size - 2; ++x)
    for (int y = 1; y <= size - 2; ++y) {
      if (wb.board.cells[x][y] != EMPTY) continue;
      double trial[19][19];
      int score = 0;
      for (int a = 0; a < size; ++a)
        for (int b = 0; b < size; ++b) {
          const double k = size == 19 ? wb.field.kernel19[((x * 19 + y) * 19 + a) * 19 + b]
                                      : wb.field.kernel9[((x * 9 + y) * 9 + a) * 9 + b];
          trial[a][b] = wb.blackToMove == 1 ? wb.field.influence[a][b] + k : wb.field.influence[a][b] - k;
          score += wb.blackToMove == 1 ? trial[a][b] > 0 : trial[a][b] < 0;
        }
      // Strictly greater, so that the first of several equal candidates stays, as in the routine
      // under test.
      if (score > best) {
        best = score;
        p = Point{x, y};
      }
    }
  return p;
}

TEST(AreaMethod, AgreesWithThePlainLoopsOnRandomKernelsAndPositions) {
  // The fixed seed keeps the generator's output the same from run to run. No expected number is
  // written down, since the plain loops supply them.
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_int_distribution<int> cell(0, 5);
  for (Sizes s : {Sizes::Only19, Sizes::Only9}) {
    const int size = s == Sizes::Only19 ? 19 : 9;
    auto wb = workbench(s);
    for (double& v : wb->field.kernel19) v = value(rng);
    for (double& v : wb->field.kernel9) v = value(rng);
    for (int round = 0; round < 20; ++round) {
      for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
          const int c = cell(rng);
          // One value in six gives a Black stone and one a White stone, leaving about two thirds
          // of the points empty as candidates.
          wb->board.cells[x][y] = c == 0 ? BLACK : c == 1 ? WHITE : EMPTY;
        }
      wb->blackToMove = round % 2;
      AreaMethodState area;
      // The workbench is reused for 20 rounds, so the field must be built afresh each time and not
      // added to the previous round's.
      const AreaCounts counts = computeAreaCounts(*wb, area);
      double expected[19][19];
      plainField(*wb, size, expected);
      int black = 0, differing = 0;
      for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
          // Differences are summed and checked once, which keeps a failure to one line instead of
          // up to 361.
          differing += wb->field.influence[x][y] != expected[x][y];
          black += expected[x][y] > 0;
        }
      EXPECT_EQ(differing, 0) << size << " round " << round;
      EXPECT_EQ(counts.black, black);
      EXPECT_EQ(counts.white, size * size - black);
      EXPECT_EQ(findBestAreaPoint(*wb, area).point, plainBest(*wb, size)) << size << " round " << round;
    }
  }
}

TEST(AreaMethod, SecondScoreMasksContestedPointsForBlack) {
  auto wb = workbench(Sizes::Only9);
  constantKernels(wb->field);
  setPicture(wb->board, {".........", ".X.O....."});  // X (1,1), O (3,1): the field is 0
  AreaMethodState area;
  computeAreaCounts(*wb, area);

  // The equal kernels cancel, so the field is 0 everywhere and any Black trial stone lifts all 81
  // points to 1. The two marked points then take 2 each from the score.
  AreaBestPoint r = findBestContestedPoint(*wb, area);
  int masked = 0;
  // Covers the full 19 x 19 mask, so a mark set outside the 9 x 9 board would show up in the sum.
  for (int x = 0; x < 19; ++x)
    for (int y = 0; y < 19; ++y) masked += area.contestedMask[x][y];
  EXPECT_EQ(masked, 2);
  EXPECT_EQ(area.contestedMask[2][1], 1);
  // (2, 1) lies between the two stones and (2, 2) touches both diagonally.
  EXPECT_EQ(area.contestedMask[2][2], 1);
  EXPECT_EQ(area.contestedMask[2][0], 0);  // row 0 is never marked
  EXPECT_EQ(r.point, (Point{1, 2}));      // every candidate scores 81 - 2 * 2; the first wins
  EXPECT_EQ(r.score, 77);

  // White: P counts points at 0 or above, no mask; the mask stays as Black left it.
  wb->blackToMove = 0;
  // A White trial stone brings every point to -1, so no point is at 0 or above and the score is
  // the full 81.
  r = findBestContestedPoint(*wb, area);
  EXPECT_EQ(r.point, (Point{1, 2}));
  EXPECT_EQ(r.score, 81);
  EXPECT_EQ(area.contestedMask[2][1], 1);

  // With zero kernels the trial field is 0 everywhere: all of it is P for White, nothing found.
  auto zero = workbench(Sizes::Only9);
  zero->blackToMove = 0;
  area.xB = 5;
  r = findBestContestedPoint(*zero, area);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.point, (Point{0, 0}));

  // With the 19 x 19 mark alone this search doesn't run. The temporary workbench lasts to the end
  // of the full expression, long enough for the call.
  EXPECT_FALSE(findBestContestedPoint(*workbench(Sizes::Only19), area).ran);
}

TEST(AreaMethod, PlayingTheBestPointOnNineByNine) {
  auto wb = workbench(Sizes::Only9);
  onePointKernels(wb->field);
  wb->recordChecked = true;
  AreaMethodState area;
  // No counts are computed beforehand: the call does the search, the move and the new counts
  // itself.
  const AreaPlayResult r = playBestAreaPoint(*wb, area);
  ASSERT_TRUE(r.played);
  EXPECT_EQ(wb->board.cells[1][1], BLACK);
  ASSERT_TRUE(r.appendLine);
  // SGF letters start at a for 0, with x first: (1, 1) is written bb, and White's answer at (1, 2)
  // bc.
  EXPECT_EQ(*r.appendLine, "B[bb]");
  EXPECT_EQ(wb->currentPoint, (Point{1, 1}));
  EXPECT_EQ(wb->blackToMove, 0);
  EXPECT_EQ(wb->board.machineColor, WHITE);
  EXPECT_EQ(wb->board.playerColor, BLACK);
  // These counts describe the position after the move: the new stone's point is Black's and the
  // other 80 are at 0.
  EXPECT_EQ(r.counts.blackText, "1");
  EXPECT_EQ(r.counts.whiteText, "80");
  EXPECT_EQ(r.best.xBText, "1");
  // Follows recordChecked, which is switched off before White's move to see the opposite result.
  EXPECT_TRUE(r.recordFrame);
  EXPECT_TRUE(r.redraw);
  EXPECT_TRUE(r.hideRowLetters);

  // White answers at the next free candidate.
  wb->recordChecked = false;
  const AreaPlayResult w = playBestAreaPoint(*wb, area);
  ASSERT_TRUE(w.played);
  EXPECT_EQ(*w.appendLine, "W[bc]");
  EXPECT_EQ(wb->board.cells[1][2], WHITE);
  EXPECT_FALSE(w.recordFrame);
  EXPECT_EQ(w.counts.black, 1);
  // Unchanged by White's stone: its point was at 0 and already counted as White's, and now it is
  // at -1.
  EXPECT_EQ(w.counts.white, 80);
}

TEST(AreaMethod, PlayingWithNothingToGainOrOffNineByNineLeavesTheBoard) {
  auto zero = workbench(Sizes::Only9);  // zero kernels: the search's (0, 0) means none
  AreaMethodState area;
  const AreaPlayResult r = playBestAreaPoint(*zero, area);
  EXPECT_FALSE(r.played);
  EXPECT_TRUE(r.problem);
  EXPECT_TRUE(r.best.ran);
  EXPECT_EQ(r.best.xBText, "0");
  EXPECT_EQ(zero->board.cells[0][0], EMPTY);
  // The turn stays with Black, since a failed search must not count as a move.
  EXPECT_EQ(zero->blackToMove, 1);

  auto big = workbench(Sizes::Only19);
  // With these kernels a 19 x 19 search would find (1, 1), so the empty point below shows that the
  // refusal is due to the board size.
  onePointKernels(big->field);
  const AreaPlayResult none = playBestAreaPoint(*big, area);
  EXPECT_FALSE(none.played);
  EXPECT_FALSE(none.best.ran);
  EXPECT_EQ(big->board.cells[1][1], EMPTY);
}

TEST(AreaMethod, KvWorksTogglesTheBoardWorkbenchMark) {
  BoardWorkbench wb;
  EXPECT_TRUE(wb.kvWorksChecked);
  // The return value is the state after the toggle.
  EXPECT_FALSE(toggleKvWorks(wb));
  EXPECT_FALSE(wb.kvWorksChecked);
  EXPECT_TRUE(toggleKvWorks(wb));
}

}  // namespace
}  // namespace gowb
