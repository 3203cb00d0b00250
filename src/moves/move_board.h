// A Go board for reading games move by move: stones grouped into strings whose liberties are
// kept up to date as stones are added and captured, the ko point of the last capture, and the
// last two moves. Move features (move_features.h) are computed from it.
//
// Points are numbered p = x * 19 + y (x the column from the left, y the row from the top, the
// same [x][y] order as GoBoard); PASS_POINT stands for a pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/go_board.h"

namespace gowb::moves {

constexpr int N = BOARD_SIZE;
constexpr int POINTS = N * N;
constexpr int PASS_POINT = POINTS;
constexpr int NO_MOVE = -1;  // no move yet (start of the game)

inline int pointOf(int x, int y) { return x * N + y; }
inline int xOf(int p) { return p / N; }
inline int yOf(int p) { return p % N; }
inline int opponent(int colour) { return colour == BLACK ? WHITE : BLACK; }

// A set of points (the liberties of a string), one bit per point.
struct PointSet {
  std::array<std::uint64_t, 6> words{};
  void add(int p) { words[p >> 6] |= std::uint64_t{1} << (p & 63); }
  void remove(int p) { words[p >> 6] &= ~(std::uint64_t{1} << (p & 63)); }
  // The same, telling whether the set changed.
  bool insert(int p) {
    const bool had = has(p);
    add(p);
    return !had;
  }
  bool erase(int p) {
    const bool had = has(p);
    remove(p);
    return had;
  }
  bool has(int p) const { return (words[p >> 6] >> (p & 63)) & 1; }
  int count() const;
  int first() const;  // the lowest point in the set, -1 when empty
  void unite(const PointSet& o) {
    for (int i = 0; i < 6; ++i) words[i] |= o.words[i];
  }
};

class MoveBoard {
 public:
  MoveBoard() { clear(); }

  // Empty board, Black to move, no ko, no previous moves.
  void clear();
  // Puts a stone without playing it (handicap and setup stones): merges strings, captures
  // nothing. False, and no change, when the point is taken or the stone would leave a string
  // without liberties.
  bool setup(int p, int colour);
  // Another side to move drops the ko point (it bound the side that was to move).
  void setToMove(int colour) {
    if (colour != toMove_) ko_ = -1;
    toMove_ = colour;
  }

  // Plays a stone of `colour` (who then is the side to move no longer): captures the opponent's
  // strings left without liberties, books the ko point, records the move. False, and no change,
  // when the move is illegal for `colour` (point taken, suicide, retaking a simple ko).
  bool play(int p, int colour);
  void pass(int colour);

  // Legal for the side to move: an empty point, not a suicide, not the ko retake.
  bool isLegal(int p) const { return isLegalFor(p, toMove_); }
  bool isLegalFor(int p, int colour) const;

  int toMove() const { return toMove_; }
  int colour(int p) const { return colour_[p]; }
  // The string of the stone at p: its liberties, its size, its liberty set. p must hold a stone.
  int liberties(int p) const { return strings_[head_[p]].libCount; }
  int stringSize(int p) const { return strings_[head_[p]].size; }
  const PointSet& libertySet(int p) const { return strings_[head_[p]].libs; }
  int stringHead(int p) const { return head_[p]; }  // the same for every stone of a string
  int nextStone(int p) const { return next_[p]; }   // the stones of a string form a ring

  // The point where the last move captured exactly one stone with a single stone, which the
  // side to move may not retake at once; -1 when there is none.
  int koPoint() const { return ko_; }
  // The previous move and the one before it: a point, PASS_POINT, or NO_MOVE.
  int lastMove() const { return last_[0]; }
  int lastMove2() const { return last_[1]; }
  bool lastWasPass() const { return last_[0] == PASS_POINT; }
  int lastCaptureCount() const { return lastCaptured_; }  // stones the previous move captured
  int moveNumber() const { return moveNumber_; }          // moves and passes played since clear()

  // Compares the strings, their sizes and liberties with a plain flood recount of the stones;
  // false with the first difference in `why`.
  bool checkConsistency(std::string* why = nullptr) const;

 private:
  struct String {
    PointSet libs;
    int libCount = 0;  // libs.count(), kept with it
    int size = 0;
  };
  void placeStone(int p, int colour);
  void removeString(int p);
  void recordMove(int p);

  std::array<std::uint8_t, POINTS> colour_{};
  std::array<std::int16_t, POINTS> head_{};
  std::array<std::int16_t, POINTS> next_{};
  std::array<String, POINTS> strings_{};  // indexed by the string's head point
  int toMove_ = BLACK;
  int ko_ = -1;
  std::array<int, 2> last_{NO_MOVE, NO_MOVE};
  int lastCaptured_ = 0;
  int moveNumber_ = 0;
};

// The four neighbours of every point, -1 where off the board, in the order left, right, up, down.
const std::array<std::array<std::int16_t, 4>, POINTS>& neighbourTable();

}  // namespace gowb::moves
