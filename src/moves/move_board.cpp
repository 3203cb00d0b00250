/*
 * Keeps strings up to date move by move instead of recounting them. Each stone points to its
 * string's head, whose entry in strings_ holds the liberties and size, and next_ links the stones
 * in a ring for walking them. A move is checked by isLegalFor, added and merged by placeStone, and
 * only then are opponent strings left at zero liberties taken off by removeString.
 * checkConsistency rebuilds the same facts from the colours alone.
 */
#include "moves/move_board.h"

#include <bit>
#include <vector>

namespace gowb::moves {

int PointSet::count() const {
  int n = 0;
  for (std::uint64_t w : words) n += std::popcount(w);
  return n;
}

// Scans words from the lowest: point 70 is bit 6 of word 1, so it comes back as 1 * 64 + 6.
int PointSet::first() const {
  for (int i = 0; i < 6; ++i)
    if (words[i]) return i * 64 + std::countr_zero(words[i]);
  return -1;
}

const std::array<std::array<std::int16_t, 4>, POINTS>& neighbourTable() {
  static const auto table = [] {
    std::array<std::array<std::int16_t, 4>, POINTS> t{};
    for (int p = 0; p < POINTS; ++p)
      for (int d = 0; d < 4; ++d) {
        const int x = xOf(p) + NEIGHBOUR_DX[d], y = yOf(p) + NEIGHBOUR_DY[d];
        t[p][d] = static_cast<std::int16_t>(onBoard(x, y) ? pointOf(x, y) : -1);
      }
    return t;
  }();
  return table;
}

// strings_ keeps its old contents: an entry is read only through the head of a stone, and
// placeStone resets the entry of each new stone.
void MoveBoard::clear() {
  colour_.fill(EMPTY);
  for (int p = 0; p < POINTS; ++p) {
    head_[p] = static_cast<std::int16_t>(p);
    next_[p] = static_cast<std::int16_t>(p);
  }
  toMove_ = BLACK;
  ko_ = -1;
  last_ = {NO_MOVE, NO_MOVE};
  lastCaptured_ = 0;
  moveNumber_ = 0;
}

// Adds the stone and merges it with the strings of its colour around it; the neighbouring
// strings lose p as a liberty. Captures nothing.
void MoveBoard::placeStone(int p, int colour) {
  const auto& nb = neighbourTable()[p];
  colour_[p] = static_cast<std::uint8_t>(colour);
  head_[p] = next_[p] = static_cast<std::int16_t>(p);
  String& own = strings_[p];
  own = String{};
  own.size = 1;
  for (int q : nb) {
    if (q < 0) continue;
    // insert and erase return whether the set changed, added here as 0 or 1, so a string that
    // touches p on two sides loses that liberty once.
    if (colour_[q] == EMPTY) own.libCount += own.libs.insert(q);
    else {
      String& other = strings_[head_[q]];
      other.libCount -= other.libs.erase(p);
    }
  }
  int h = p;
  for (int q : nb) {
    // A neighbour already merged through another side of p has head h by now; splicing a ring with
    // itself would split it.
    if (q < 0 || colour_[q] != colour || head_[q] == h) continue;
    int big = head_[q], small = h;
    // Relabels the smaller string, so fewer heads are rewritten.
    if (strings_[big].size < strings_[small].size) std::swap(big, small);
    int s = small;
    do {
      head_[s] = static_cast<std::int16_t>(big);
      s = next_[s];
    } while (s != small);
    std::swap(next_[big], next_[small]);  // splices the two rings
    strings_[big].size += strings_[small].size;
    strings_[big].libs.unite(strings_[small].libs);
    // Recounted rather than summed, because a liberty shared by both strings would count twice.
    strings_[big].libCount = strings_[big].libs.count();
    h = big;
  }
}

// Empties the stones of the string at p; each becomes a liberty of the strings it touches.
void MoveBoard::removeString(int p) {
  const int h = head_[p];
  int s = h;
  // All stones are emptied before any liberty is handed out; otherwise the dying string would
  // receive its own points as liberties.
  do {
    colour_[s] = EMPTY;
    s = next_[s];
  } while (s != h);
  do {
    // Saved first, since next_[s] is reset below.
    const int following = next_[s];
    for (int q : neighbourTable()[s])
      if (q >= 0 && colour_[q] != EMPTY) {
        String& other = strings_[head_[q]];
        other.libCount += other.libs.insert(s);
      }
    head_[s] = next_[s] = static_cast<std::int16_t>(s);
    s = following;
  } while (s != h);
}

void MoveBoard::recordMove(int p) {
  last_[1] = last_[0];
  last_[0] = p;
  ++moveNumber_;
}

bool MoveBoard::isLegalFor(int p, int colour) const {
  if (p < 0 || p >= POINTS || colour_[p] != EMPTY) return false;
  const int other = opponent(colour);
  bool breathes = false;
  int captured = 0, capturedHeads[4], heads = 0;
  for (int q : neighbourTable()[p]) {
    if (q < 0) continue;
    // An own string needs two liberties because p is one of them and is about to be filled.
    if (colour_[q] == EMPTY) breathes = true;
    else if (colour_[q] == colour) breathes = breathes || strings_[head_[q]].libCount >= 2;
    else if (strings_[head_[q]].libCount == 1) {
      // A string met on two sides of p is counted once, so captured is the true number of stones.
      bool seen = false;
      for (int i = 0; i < heads; ++i) seen = seen || capturedHeads[i] == head_[q];
      if (!seen) {
        capturedHeads[heads++] = head_[q];
        captured += strings_[head_[q]].size;
      }
    }
  }
  (void)other;
  // The ko ban binds only the side to move and only a one-stone capture; a move on the ko point
  // that takes two or more stones is legal.
  if (p == ko_ && colour == toMove_ && captured == 1) return false;
  return breathes || captured > 0;
}

bool MoveBoard::setup(int p, int colour) {
  if (p < 0 || p >= POINTS || colour_[p] != EMPTY || (colour != BLACK && colour != WHITE)) return false;
  bool breathes = false;
  for (int q : neighbourTable()[p]) {
    if (q < 0) continue;
    if (colour_[q] == EMPTY) breathes = true;
    else if (strings_[head_[q]].libCount == 1 && colour_[q] != colour) return false;
    else if (colour_[q] == colour && strings_[head_[q]].libCount >= 2) breathes = true;
  }
  if (!breathes) return false;
  placeStone(p, colour);
  ko_ = -1;
  return true;
}

bool MoveBoard::play(int p, int colour) {
  if ((colour != BLACK && colour != WHITE) || !isLegalFor(p, colour)) return false;
  // Between placement and the captures the new string may have no liberties; isLegalFor has made
  // sure that a capture then gives it some.
  placeStone(p, colour);
  int captured = 0, lastRemoved = -1;
  for (int q : neighbourTable()[p]) {
    // A string removed through one neighbour is empty when met again through another, so it is not
    // counted twice.
    if (q < 0 || colour_[q] != opponent(colour) || strings_[head_[q]].libCount != 0) continue;
    captured += strings_[head_[q]].size;
    lastRemoved = q;
    removeString(q);
  }
  const String& own = strings_[head_[p]];
  // A ko needs one captured stone and a lone capturing stone whose single liberty is the point
  // just vacated. With a second liberty, or joined to another stone, there is no ko.
  ko_ = captured == 1 && own.size == 1 && own.libCount == 1 ? lastRemoved : -1;
  lastCaptured_ = captured;
  toMove_ = opponent(colour);
  recordMove(p);
  return true;
}

void MoveBoard::pass(int colour) {
  ko_ = -1;
  lastCaptured_ = 0;
  toMove_ = opponent(colour);
  recordMove(PASS_POINT);
}

bool MoveBoard::checkConsistency(std::string* why) const {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  std::array<bool, POINTS> seen{};
  std::vector<int> members;
  for (int p = 0; p < POINTS; ++p) {
    if (colour_[p] > BLACK) return fail("bad colour at " + std::to_string(p));
    if (colour_[p] == EMPTY || seen[p]) continue;
    members.assign(1, p);
    seen[p] = true;
    PointSet libs;
    // members doubles as the flood queue and grows during the loop, hence the index instead of
    // iterators.
    for (std::size_t i = 0; i < members.size(); ++i)
      for (int q : neighbourTable()[members[i]]) {
        if (q < 0) continue;
        if (colour_[q] == EMPTY) libs.add(q);
        else if (colour_[q] == colour_[p] && !seen[q]) {
          seen[q] = true;
          members.push_back(q);
        }
      }
    const int h = head_[p];
    for (int s : members)
      if (head_[s] != h) return fail("two heads in the string of " + std::to_string(p));
    if (colour_[h] != colour_[p] || head_[h] != h) return fail("head outside the string of " + std::to_string(p));
    if (strings_[h].size != static_cast<int>(members.size())) return fail("size of the string of " + std::to_string(p));
    if (strings_[h].libs.words != libs.words || strings_[h].libCount != libs.count())
      return fail("liberties of the string of " + std::to_string(p));
    // The step count is capped just above POINTS, so a damaged ring that never returns to h still
    // ends and fails the size comparison.
    int ring = 0, s = h;
    do {
      if (head_[s] != h) return fail("ring leaves the string of " + std::to_string(p));
      s = next_[s];
    } while (++ring <= POINTS && s != h);
    if (ring != static_cast<int>(members.size())) return fail("ring of the string of " + std::to_string(p));
  }
  return true;
}

}  // namespace gowb::moves
