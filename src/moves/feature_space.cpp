// The feature space (fixed features, then the shapes of a dictionary) and the shape counts.
#include <algorithm>
#include <charconv>
#include <vector>

#include "moves/move_features.h"
#include "moves/move_shapes.h"

namespace gowb::moves {

// Counts the shapes around p as they stand before the move. The point must still be empty, so call
// this before the stone is placed; a pass, an off-board point or an occupied point adds nothing.
void ShapeCounts::addPlayed(const MoveBoard& board, int p) {
  if (p < 0 || p >= POINTS || board.colour(p) != EMPTY) return;
  ++shape3[shape3Code(board, p)];
  // One move raises one count for each hash returned, so the diamond counts can grow faster than
  // the 3x3 counts.
  for (std::uint64_t h : diamondHashes(board, p)) ++diamond[h];
  Shape3Grid grid;
  grid.fill(board, board.toMove());
  std::uint64_t code = 0, hash3 = 0;
  localsFrom(grid, p, code, hash3);
  ++local[code];
  ++local3[hash3];
}

// Adds count by count; a key absent here starts from zero, so the order in which partial counts
// are merged does not change the sums.
void ShapeCounts::merge(const ShapeCounts& other) {
  for (const auto& [code, n] : other.shape3) shape3[code] += n;
  for (const auto& [hash, n] : other.diamond) diamond[hash] += n;
  for (const auto& [code, n] : other.local) local[code] += n;
  for (const auto& [hash, n] : other.local3) local3[hash] += n;
}

FeatureSpace::FeatureSpace() {
  for (int g = 0; g < FIXED_GROUP_COUNT; ++g) {
    // The values of a group get consecutive ids from this base, which idsOf relies on: with a base
    // of 3, value 2 has id 5. This needs every fixed name to be distinct, since add gives a
    // repeated name its old id.
    fixedBase_[g] = size();
    for (int v = 0; v < fixedValueCount(g); ++v) add(fixedFeatureName(g, v), g);
  }
  fixedCount_ = size();
}

// Ids are handed out in order of insertion. A known name returns its existing id and keeps its
// first group; the group passed in is then ignored.
int FeatureSpace::add(std::string name, int group) {
  const auto found = byName_.find(name);
  if (found != byName_.end()) return found->second;
  const int id = size();
  // The map copies the name first, because the push_back below moves it away.
  byName_.emplace(name, id);
  names_.push_back(std::move(name));
  groups_.push_back(group);
  return id;
}

namespace {

template <typename Int>
bool parseHex(const std::string& text, std::size_t from, std::size_t digits, Int& value) {
  // The exact length is checked before the pointer arithmetic, so a short name never yields a
  // start beyond its end.
  if (text.size() != from + digits) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data() + from, end, value, 16);
  return ec == std::errc() && ptr == end;
}

template <typename Key>
std::vector<Key> keptKeys(const std::unordered_map<Key, std::uint64_t>& counts, std::uint64_t atLeast) {
  std::vector<Key> keys;
  for (const auto& [key, n] : counts)
    if (n >= atLeast) keys.push_back(key);
  // An unordered_map has no fixed iteration order; sorting makes equal counts give equal ids.
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace

int FeatureSpace::addByName(const std::string& name) {
  static const std::string s3 = "shape3x3:", dia = "shape-diamond-r", loc = "shape-local:", loc3 = "shape-local-r3:";
  if (name.compare(0, loc.size(), loc) == 0) {
    std::uint64_t code = 0;
    if (!parseHex(name, loc.size(), 15, code)) return -1;
    // The name is rebuilt from the parsed code, so upper and lower case hex digits lead to the
    // same id.
    const int id = add(localName(code), GROUP_LOCAL);
    localIds_.insert(code, id);
    return id;
  }
  if (name.compare(0, loc3.size(), loc3) == 0) {
    std::uint64_t hash = 0;
    // The top four bits of the hash must hold the radius, otherwise the name is refused.
    if (!parseHex(name, loc3.size(), 16, hash) || (hash >> 60) != LOCAL_MAX_RADIUS) return -1;
    const int id = add(local3Name(hash), GROUP_LOCAL);
    local3Ids_.insert(hash, id);
    return id;
  }
  if (name.compare(0, s3.size(), s3) == 0) {
    std::uint32_t code = 0;
    if (!parseHex(name, s3.size(), 6, code)) return -1;
    const int id = add(shape3Name(code), GROUP_SHAPE3);
    shape3Ids_.insert(code, id);
    return id;
  }
  // After the prefix come one radius digit, a colon and 16 hex digits. The radius in the name must
  // also agree with the one held in the hash.
  if (name.compare(0, dia.size(), dia) == 0 && name.size() == dia.size() + 2 + 16 && name[dia.size() + 1] == ':') {
    const int radius = name[dia.size()] - '0';
    std::uint64_t hash = 0;
    if (radius < DIAMOND_MIN_RADIUS || radius > DIAMOND_MAX_RADIUS || !parseHex(name, dia.size() + 2, 16, hash) ||
        diamondRadius(hash) != radius)
      return -1;
    const int id = add(diamondName(radius, hash), GROUP_DIAMOND);
    diamondIds_.insert(hash, id);
    return id;
  }
  // Any other name is only looked up, never added: a fixed feature gives its id, an unknown name
  // -1.
  return idOf(name);
}

FeatureSpace FeatureSpace::fromCounts(const ShapeCounts& counts, std::uint64_t minShape3, std::uint64_t minDiamond,
                                      std::uint64_t minLocal, std::uint64_t minLocal3) {
  FeatureSpace space;
  // A threshold of 0 is raised to 1, so a key stored with a zero count is not kept.
  for (std::uint32_t code : keptKeys(counts.shape3, std::max<std::uint64_t>(minShape3, 1)))
    space.shape3Ids_.insert(code, space.add(shape3Name(code), GROUP_SHAPE3));
  for (std::uint64_t hash : keptKeys(counts.diamond, std::max<std::uint64_t>(minDiamond, 1)))
    space.diamondIds_.insert(hash, space.add(diamondName(diamondRadius(hash), hash), GROUP_DIAMOND));
  for (std::uint64_t code : keptKeys(counts.local, std::max<std::uint64_t>(minLocal, 1)))
    space.localIds_.insert(code, space.add(localName(code), GROUP_LOCAL));
  for (std::uint64_t hash : keptKeys(counts.local3, std::max<std::uint64_t>(minLocal3, 1)))
    space.local3Ids_.insert(hash, space.add(local3Name(hash), GROUP_LOCAL));
  return space;
}

int FeatureSpace::idOf(const std::string& name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? -1 : found->second;
}

// Fills at most one id per group; -1 marks a group without a feature. A pass carries fixed
// features only.
CandidateIds FeatureSpace::idsOf(const MoveFacts& facts) const {
  CandidateIds c;
  c.point = facts.point;
  c.ids.fill(-1);
  for (int g = 0; g < FIXED_GROUP_COUNT; ++g)
    if (facts.value[g] >= 0) c.ids[g] = fixedBase_[g] + facts.value[g];
  if (facts.point == PASS_POINT) return c;
  c.ids[GROUP_SHAPE3] = shape3Ids_.find(facts.shape3);
  // Tries the largest radius first and stops at the first known diamond, so smaller ones serve
  // only as a fallback.
  for (int r = DIAMOND_RADII - 1; r >= 0; --r)
    if (const std::int32_t d = diamondIds_.find(facts.diamond[r]); d >= 0) {
      c.ids[GROUP_DIAMOND] = d;
      break;
    }
  c.ids[GROUP_LOCAL] = local3Ids_.find(facts.local3);
  // Both local shapes share one slot: the smaller is looked up only when the radius-3 hash is
  // unknown.
  if (c.ids[GROUP_LOCAL] < 0) c.ids[GROUP_LOCAL] = localIds_.find(facts.local);
  return c;
}

std::string factsLine(const MoveFacts& facts) {
  std::string line;
  if (facts.point == PASS_POINT) line = "pass";
  else {
    line += static_cast<char>('a' + xOf(facts.point));
    line += static_cast<char>('a' + yOf(facts.point));
  }
  for (int g = 0; g < FIXED_GROUP_COUNT; ++g)
    if (facts.value[g] >= 0) line += " " + fixedFeatureName(g, facts.value[g]);
  if (facts.point == PASS_POINT) return line;
  line += " " + shape3Name(facts.shape3);
  // Unlike idsOf, this prints every radius, whether or not a dictionary holds the shape.
  for (int r = 0; r < DIAMOND_RADII; ++r) line += " " + diamondName(r + DIAMOND_MIN_RADIUS, facts.diamond[r]);
  line += " " + localName(facts.local) + " " + local3Name(facts.local3);
  return line;
}

}  // namespace gowb::moves
