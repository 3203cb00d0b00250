/*
 * Reads ladders by depth-first search: preyCaptured and attackerCaptures call each other, one move
 * per level, each playing on a copy of the position it was given. LadderReading carries the move
 * count and the abort flag through the search, so running out of budget at any depth ends it as an
 * escape. The boards belong to the thread and are overwritten by its next reading.
 */
#include "moves/ladder.h"

#include <vector>

#include "moves/move_features.h"

namespace gowb::moves {

namespace {

// One reading: the boards of its line (one per depth, reused) and its move budget.
struct LadderReading {
  std::vector<MoveBoard>& boards;
  int nodes = 0;
  bool aborted = false;

  // The abort is sticky: once set, later calls return false too. Success also proves depth <
  // LADDER_MAX_DEPTH, which keeps boards[depth + 1] inside the vector.
  bool spend(int depth) {
    if (nodes >= LADDER_MAX_NODES || depth >= LADDER_MAX_DEPTH) aborted = true;
    else ++nodes;
    return !aborted;
  }
  bool preyCaptured(const MoveBoard& b, int s, int depth);
  bool attackerCaptures(const MoveBoard& b, int s, int depth);
};

std::vector<MoveBoard>& readingBoards() {
  thread_local std::vector<MoveBoard> boards(LADDER_MAX_DEPTH + 3);
  return boards;
}

bool touchesStringInAtari(const MoveBoard& b, int s, int colour) {
  int stone = s;
  do {
    for (int q : neighbourTable()[stone])
      if (q >= 0 && b.colour(q) == colour && b.liberties(q) == 1) return true;
    stone = b.nextStone(stone);
  } while (stone != s);
  return false;
}

bool LadderReading::preyCaptured(const MoveBoard& b, int s, int depth) {
  const int prey = b.colour(s);
  if (touchesStringInAtari(b, s, opponent(prey))) return false;
  const int liberty = b.libertySet(s).first();
  if (!b.isLegalFor(liberty, prey)) return true;
  if (!spend(depth)) return false;
  MoveBoard& next = boards[depth + 1];
  next = b;
  next.play(liberty, prey);
  const int libs = next.liberties(s);
  // Still in atari after extending: the attacker takes it next move.
  if (libs <= 1) return true;
  if (libs >= 3) return false;
  return attackerCaptures(next, s, depth + 1);
}

bool LadderReading::attackerCaptures(const MoveBoard& b, int s, int depth) {
  const int attacker = opponent(b.colour(s));
  PointSet libs = b.libertySet(s);
  const int first = libs.first();
  libs.remove(first);
  for (int liberty : {first, libs.first()}) {
    if (!b.isLegalFor(liberty, attacker)) continue;
    if (!spend(depth)) return false;
    MoveBoard& next = boards[depth + 1];
    // Depth d reads boards[d] (the caller's board at 0) and writes boards[d + 1], so the second
    // atari can overwrite the first while b stays intact.
    next = b;
    next.play(liberty, attacker);
    if (next.liberties(s) == 1 && preyCaptured(next, s, depth + 1)) return true;
    if (aborted) return false;
  }
  return false;
}

}  // namespace

bool ladderCapturesPrey(const MoveBoard& board, int s) {
  LadderReading reading{readingBoards()};
  return reading.preyCaptured(board, s, 0) && !reading.aborted;
}

bool ladderCapturesAfterAttack(const MoveBoard& board, int s) {
  LadderReading reading{readingBoards()};
  return reading.attackerCaptures(board, s, 0) && !reading.aborted;
}

}  // namespace gowb::moves
