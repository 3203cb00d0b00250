// The candidates of a position and their fixed features (the shapes come from move_shapes.cpp).
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "moves/ladder.h"
#include "moves/move_features.h"
#include "moves/move_shapes.h"

namespace gowb::moves {

namespace {

// What every candidate of one position shares.
struct PositionContext {
  const MoveBoard* board = nullptr;
  int mover = BLACK;
  int other = WHITE;
  int lastHead = -1;             // the string of the previous move, -1 after a pass or at the start
  bool lastCaptured = false;     // the previous move captured stones
  bool lastContact = false;      // the previous move's stone touches a stone of the mover
  std::array<bool, POINTS> rescue{};  // heads of opponent strings in atari that touch a mover string
                                      // in atari beside the previous move's string
  std::array<double, POINTS> field{};
  bool hasField = false;
  Shape3Grid shape3;
  DiamondGrid diamond;
  MoveBoard scratch;  // the board after a candidate, for ladder reading
};

void markRescues(PositionContext& ctx) {
  const MoveBoard& b = *ctx.board;
  if (ctx.lastHead < 0) return;
  std::array<bool, POINTS> inAtari{};
  int s = ctx.lastHead;
  do {  // mover strings in atari beside the previous move's string
    for (int q : neighbourTable()[s])
      if (q >= 0 && b.colour(q) == ctx.mover && b.liberties(q) == 1) inAtari[b.stringHead(q)] = true;
    s = b.nextStone(s);
  } while (s != ctx.lastHead);
  for (int p = 0; p < POINTS; ++p) {
    if (b.colour(p) != ctx.mover || !inAtari[b.stringHead(p)]) continue;
    for (int q : neighbourTable()[p])
      if (q >= 0 && b.colour(q) == ctx.other && b.liberties(q) == 1) ctx.rescue[b.stringHead(q)] = true;
  }
}

// The field of all stones at every point, each stone's kernel added in increasing point order.
void fillField(PositionContext& ctx, const std::vector<double>& kernel) {
  ctx.hasField = kernel.size() == static_cast<std::size_t>(POINTS) * POINTS;
  if (!ctx.hasField) return;
  for (int s = 0; s < POINTS; ++s) {
    const int c = ctx.board->colour(s);
    if (c == EMPTY) continue;
    const double sign = c == BLACK ? 1.0 : -1.0;
    const double* k = kernel.data() + static_cast<std::size_t>(s) * POINTS;
    for (int t = 0; t < POINTS; ++t) ctx.field[t] += sign * k[t];
  }
}

int distanceBucket(int p, int q) {
  const int dx = std::abs(xOf(p) - xOf(q)), dy = std::abs(yOf(p) - yOf(q));
  return std::clamp(dx + dy + std::max(dx, dy), 2, 17) - 2;
}

// Nine ranges of the field seen from the mover, symmetric around the neutral one: below each of
// the first four bounds, within ±0.25, at most each of the last four, above the last.
int ownerBucket(double v) {
  static constexpr double bounds[8] = {-3.0, -1.5, -0.75, -0.25, 0.25, 0.75, 1.5, 3.0};
  int i = 0;
  while (i < 4 && v >= bounds[i]) ++i;
  if (i < 4) return i;
  while (i < 8 && v > bounds[i]) ++i;
  return i;
}

int captureSizeBucket(int n) { return n == 1 ? 0 : n == 2 ? 1 : n <= 6 ? 2 : 3; }

// The strings around a candidate point, each head once.
struct Around {
  int own[4], nOwn = 0;
  int opp[4], nOpp = 0;
  PointSet empties;
};

Around around(const MoveBoard& b, int p, int mover) {
  Around a;
  for (int q : neighbourTable()[p]) {
    if (q < 0) continue;
    const int c = b.colour(q);
    if (c == EMPTY) {
      a.empties.add(q);
      continue;
    }
    int* list = c == mover ? a.own : a.opp;
    int& n = c == mover ? a.nOwn : a.nOpp;
    const int h = b.stringHead(q);
    if (std::find(list, list + n, h) == list + n) list[n++] = h;
  }
  return a;
}

// Liberties of the mover's string after a move at p that captures the strings `captured`.
int libertiesAfter(const MoveBoard& b, int p, const Around& a, const int* captured, int nCaptured) {
  PointSet libs = a.empties;
  for (int i = 0; i < a.nOwn; ++i) libs.unite(b.libertySet(a.own[i]));
  libs.remove(p);
  for (int i = 0; i < nCaptured; ++i) {
    int s = captured[i];
    do {  // a captured stone becomes a liberty where it touches p or the strings joined at p
      for (int q : neighbourTable()[s]) {
        if (q < 0) continue;
        if (q == p || (b.colour(q) != EMPTY && std::find(a.own, a.own + a.nOwn, b.stringHead(q)) != a.own + a.nOwn))
          libs.add(s);
      }
      s = b.nextStone(s);
    } while (s != captured[i]);
  }
  return libs.count();
}

int captureKind(const PositionContext& ctx, const int* captured, int nCaptured) {
  bool last = false, rescue = false;
  for (int i = 0; i < nCaptured; ++i) {
    last = last || captured[i] == ctx.lastHead;
    rescue = rescue || ctx.rescue[captured[i]];
  }
  if (last) return ctx.lastCaptured ? 0 : 1;
  return rescue ? 2 : 3;
}

// The atari and extension features, which read ladders on the board after the move.
void tacticalFeatures(PositionContext& ctx, int p, const Around& a, int libsAfter, MoveFacts& f) {
  const MoveBoard& b = *ctx.board;
  bool extension = false;
  for (int i = 0; i < a.nOwn; ++i) extension = extension || b.liberties(a.own[i]) == 1;
  bool atari = false;
  for (int i = 0; i < a.nOpp; ++i) atari = atari || b.liberties(a.opp[i]) == 2;
  const bool readExtension = extension && libsAfter == 2;
  if (!readExtension && !atari) {
    if (extension && libsAfter >= 2) f.value[GROUP_EXTENSION] = 1;
    return;
  }
  ctx.scratch = b;
  ctx.scratch.play(p, ctx.mover);
  if (extension && libsAfter >= 2)
    f.value[GROUP_EXTENSION] = readExtension && ladderCapturesAfterAttack(ctx.scratch, p) ? 0 : 1;
  if (!atari) return;
  bool ladder = false;
  for (int i = 0; i < a.nOpp && !ladder; ++i)
    if (b.liberties(a.opp[i]) == 2) ladder = ladderCapturesPrey(ctx.scratch, a.opp[i]);
  f.value[GROUP_ATARI] = ladder ? 0 : b.koPoint() >= 0 ? 1 : 2;
}

// The strings the move joins or separates, a ko it takes, and its distance to a previous move
// that touched the mover.
void structureFeatures(const PositionContext& ctx, int p, const Around& a, int capturedStones, int libsAfter,
                       MoveFacts& f) {
  const bool connect = a.nOwn >= 2, cut = a.nOpp >= 2;
  if (connect || cut) f.value[GROUP_JOIN] = static_cast<std::int8_t>(connect && cut ? 2 : connect ? 0 : 1);
  if (capturedStones == 1 && a.nOwn == 0 && libsAfter == 1) f.value[GROUP_KO] = 0;
  if (ctx.lastContact) {
    const int d = distanceBucket(p, ctx.board->lastMove()) + 2;
    if (d <= 5) f.value[GROUP_CONTACT_REPLY] = static_cast<std::int8_t>(d - 2);
  }
}

int atariSizeBucket(int n) { return n == 1 ? 0 : n == 2 ? 1 : n <= 5 ? 2 : 3; }

// The opponent strings next to the move that it leaves with two liberties (pressure, by the
// size of the largest: a lone stone or more) and with one (atari-size, the largest). The shapes
// tell liberties up to "three or more" and no sizes: pressure tells a string of exactly three,
// atari-size how many stones an atari threatens.
void pressureFeatures(const MoveBoard& b, const Around& a, MoveFacts& f) {
  int pressed = 0, ataried = 0;
  for (int i = 0; i < a.nOpp; ++i) {
    const int libs = b.liberties(a.opp[i]), size = b.stringSize(a.opp[i]);
    if (libs == 3) pressed = std::max(pressed, size);
    if (libs == 2) ataried = std::max(ataried, size);
  }
  if (pressed > 0) f.value[GROUP_PRESSURE] = static_cast<std::int8_t>(pressed == 1 ? 0 : 1);
  if (ataried > 0) f.value[GROUP_ATARI_SIZE] = static_cast<std::int8_t>(atariSizeBucket(ataried));
}

void pointFacts(PositionContext& ctx, int p, MoveFacts& f) {
  const MoveBoard& b = *ctx.board;
  f.point = p;
  f.value.fill(-1);
  const Around a = around(b, p, ctx.mover);
  int captured[4], nCaptured = 0, stones = 0;
  for (int i = 0; i < a.nOpp; ++i)
    if (b.liberties(a.opp[i]) == 1) {
      captured[nCaptured++] = a.opp[i];
      stones += b.stringSize(a.opp[i]);
    }
  if (nCaptured > 0) {
    f.value[GROUP_CAPTURE] = static_cast<std::int8_t>(captureKind(ctx, captured, nCaptured));
    f.value[GROUP_CAPTURE_SIZE] = static_cast<std::int8_t>(captureSizeBucket(stones));
  }
  const int libsAfter = libertiesAfter(b, p, a, captured, nCaptured);
  if (libsAfter == 1) {
    int size = 1;
    for (int i = 0; i < a.nOwn; ++i) size += b.stringSize(a.own[i]);
    f.value[GROUP_SELF_ATARI] = size == 1 ? 0 : 1;
  }
  tacticalFeatures(ctx, p, a, libsAfter, f);
  structureFeatures(ctx, p, a, stones, libsAfter, f);
  pressureFeatures(b, a, f);
  const int x = xOf(p), y = yOf(p);
  f.value[GROUP_EDGE] = static_cast<std::int8_t>(std::min({x, y, N - 1 - x, N - 1 - y, 4}));
  if (b.lastMove() >= 0 && b.lastMove() < POINTS)
    f.value[GROUP_DIST_LAST] = static_cast<std::int8_t>(distanceBucket(p, b.lastMove()));
  if (b.lastMove2() >= 0 && b.lastMove2() < POINTS)
    f.value[GROUP_DIST_LAST2] = static_cast<std::int8_t>(distanceBucket(p, b.lastMove2()));
  if (ctx.hasField)
    f.value[GROUP_OWNER] = static_cast<std::int8_t>(ownerBucket(ctx.mover == BLACK ? ctx.field[p] : -ctx.field[p]));
  f.shape3 = shape3From(ctx.shape3, p);
  diamondsFrom(ctx.diamond, p, f.diamond);
  localsFrom(ctx.shape3, p, f.local, f.local3);
}

// One context per thread, reset for each position (it is too large for the stack of a worker).
PositionContext& contextFor(const MoveBoard& board, const FeatureOptions& options) {
  thread_local std::unique_ptr<PositionContext> held;
  if (!held) held = std::make_unique<PositionContext>();
  PositionContext& ctx = *held;
  ctx.board = &board;
  ctx.mover = board.toMove();
  ctx.other = opponent(ctx.mover);
  ctx.lastHead = -1;
  const int last = board.lastMove();
  if (last >= 0 && last < POINTS && board.colour(last) == ctx.other) ctx.lastHead = board.stringHead(last);
  ctx.lastContact = false;
  if (ctx.lastHead >= 0)
    for (int q : neighbourTable()[last]) ctx.lastContact = ctx.lastContact || (q >= 0 && board.colour(q) == ctx.mover);
  ctx.lastCaptured = board.lastCaptureCount() > 0;
  ctx.rescue.fill(false);
  markRescues(ctx);
  ctx.field.fill(0.0);
  fillField(ctx, options.kernel19);
  ctx.shape3.fill(board, ctx.mover);
  ctx.diamond.fill(board, ctx.mover);
  return ctx;
}

}  // namespace

void listCandidateFacts(const MoveBoard& board, const FeatureOptions& options, std::vector<MoveFacts>& out) {
  out.clear();
  PositionContext& ctx = contextFor(board, options);
  for (int p = 0; p < POINTS; ++p) {
    if (!board.isLegal(p)) continue;
    out.emplace_back();
    pointFacts(ctx, p, out.back());
  }
  MoveFacts pass;
  pass.value.fill(-1);
  pass.value[GROUP_PASS] = board.lastWasPass() ? 0 : 1;
  out.push_back(pass);
}

}  // namespace gowb::moves
