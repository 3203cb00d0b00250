#include "engine/move_generation.h"

#include <ostream>

#include "board/move_list.h"
#include "engine/analysis.h"
#include "engine/patterns.h"

namespace gowb {

// clang-format off
// Points in the upper-left corner; the root has no point.
const BookNode OPENING_BOOK[BOOK_SIZE] = {
  //        x   y  count  children
  /*  0 */ {-1, -1, 8, {1, 2, 3, 4, 5, 6, 7, 20}},
  /*  1 */ { 2,  3, 2, {8, 9}},
  /*  2 */ { 2,  4, 1, {10}},
  /*  3 */ { 3,  2, 2, {11, 12}},
  /*  4 */ { 3,  3, 6, {14, 15, 16, 17, 18, 19}},
  /*  5 */ { 3,  4, 1, {10}},
  /*  6 */ { 4,  2, 1, {13}},
  /*  7 */ { 4,  3, 1, {13}},
  /*  8 */ { 4,  2, 0, {}},
  /*  9 */ { 4,  3, 0, {}},
  /* 10 */ { 3,  2, 0, {}},
  /* 11 */ { 2,  4, 0, {}},
  /* 12 */ { 3,  4, 0, {}},
  /* 13 */ { 2,  3, 0, {}},
  /* 14 */ { 2,  5, 1, {10}},
  /* 15 */ { 2,  6, 1, {10}},
  /* 16 */ { 3,  5, 1, {10}},
  /* 17 */ { 5,  2, 1, {13}},
  /* 18 */ { 5,  3, 1, {13}},
  /* 19 */ { 6,  2, 1, {13}},
  /* 20 */ { 2,  2, 0, {}},
};

// Entries in the order they are examined; entry 4 is the "sequence under way" flag, no area.
const OpeningArea OPENING_AREAS[OPENING_FLAG_COUNT] = {
  //        x from  to   y from  to   point
  /* 0 */ {  0,  5,    0,  5,   NO_POINT},  // upper left, book mirror 0
  /* 1 */ { 13, 18,    0,  5,   NO_POINT},  // upper right, book mirror 1
  /* 2 */ {  0,  5,   13, 18,   NO_POINT},  // lower left, book mirror 2
  /* 3 */ { 13, 18,   13, 18,   NO_POINT},  // lower right, book mirror 3
  /* 4 */ {  0,  0,    0,  0,   NO_POINT},
  /* 5 */ {  0,  4,    6, 11,   {3, 9}},    // left side
  /* 6 */ { 14, 18,    6, 11,   {15, 9}},   // right side
  /* 7 */ {  6, 11,    0,  4,   {9, 3}},    // top side
  /* 8 */ {  6, 11,   14, 18,   {9, 15}},   // bottom side
};
// clang-format on

namespace {

constexpr int BOOK_VALUE = 80;
constexpr int RANDOM_DRAWS = 400;

}  // namespace

BookStep bookStep(int& node, int mirror, RandomSource& rng) {
  const BookNode& n = OPENING_BOOK[node];
  BookStep step{{n.x, n.y}, false};
  if (mirror == 1 || mirror == 3) step.point.x = 18 - step.point.x;
  if (mirror == 2 || mirror == 3) step.point.y = 18 - step.point.y;
  if (n.childCount > 0) {
    node = n.children[nextRandom(rng) % n.childCount];
    step.advanced = true;
  }
  return step;
}

Candidate findPatternMove(GoBoard& b, EngineState& e, RandomSource& rng) {
  int* flags = e.openingFlags;
  if (flags[BOOK_UNDER_WAY] == 1) {
    flags[BOOK_UNDER_WAY] = 0;
    const BookStep step = bookStep(e.bookNode, e.bookMirror, rng);
    if (step.advanced) flags[BOOK_UNDER_WAY] = 1;
    const Point p = step.point;
    if (onBoard(p.x, p.y) && b.cells[p.x][p.y] == EMPTY) return {p.x, p.y, BOOK_VALUE};
    flags[BOOK_UNDER_WAY] = 0;
  }
  for (int entry = 0; entry < 4; ++entry) {
    if (flags[entry] != 1) continue;
    flags[entry] = 0;
    const OpeningArea& a = OPENING_AREAS[entry];
    if (!areaIsEmpty(b, a.x1, a.y1, a.x2, a.y2)) continue;
    e.bookNode = 0;
    e.bookMirror = entry;
    bookStep(e.bookNode, e.bookMirror, rng);  // the root: its point is not played
    const BookStep step = bookStep(e.bookNode, e.bookMirror, rng);
    if (step.advanced) flags[BOOK_UNDER_WAY] = 1;
    return {step.point.x, step.point.y, BOOK_VALUE};
  }
  for (int entry = 5; entry < OPENING_FLAG_COUNT; ++entry) {
    if (flags[entry] != 1) continue;
    flags[entry] = 0;
    const OpeningArea& a = OPENING_AREAS[entry];
    if (areaIsEmpty(b, a.x1, a.y1, a.x2, a.y2)) return {a.point.x, a.point.y, BOOK_VALUE};
  }
  return scanPatterns(b);
}

int biasedDraw(RandomSource& rng) {
  int c = nextRandom(rng) % 19;
  if (c < 2 || c > 16 || (c >= 6 && c <= 12)) {
    c = nextRandom(rng) % 19;
    if (c < 2 || c > 16) c = nextRandom(rng) % 19;
  }
  return c;
}

Point randomMove(GoBoard& b, RandomSource& rng) {
  for (int draws = 1;; ++draws) {
    const int x = biasedDraw(rng);
    const int y = biasedDraw(rng);
    b.libertyTally = 0;
    countLiberties(b, x, y, b.machineColor);
    if (draws == RANDOM_DRAWS) return NO_POINT;
    if (b.cells[x][y] == EMPTY && b.libertyTally >= 2 && !fillsOwnEye(b, x, y)) return {x, y};
  }
}

Point generateMove(GoBoard& b, EngineState& e, RandomSource& rng, std::ostream& trace) {
  Candidate best;
  computeLibertyMap(b, b.playerColor);
  for (const Candidate c : {findCapture(b, e), findSaver(b, e), findPatternMove(b, e, rng)})
    if (c.found() && c.value > best.value) best = c;
  Point move{best.x, best.y};
  if (best.value < 0) move = randomMove(b, rng);
  if (move.x == -1) {
    trace << "I pass.\n";
    return NO_POINT;
  }
  // Rows are lettered A..T without I, columns numbered 19 down to 1.
  trace << "my move: " << rowLetter(move.y) << 19 - move.x << '\n';
  return move;
}

}  // namespace gowb
