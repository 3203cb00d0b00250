// The features of a candidate move: for the side to move, every legal point and the pass carry
// at most one feature of each group below. The groups and their values are fixed (with stable
// ids), except the shape groups, whose features come from a dictionary of the shapes seen at
// the moves played in training games. docs/moves.md defines every feature.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "moves/move_board.h"
#include "moves/shape_id_map.h"

namespace gowb::moves {

// The version of the feature definitions; a model file learned with another version is refused.
constexpr int FEATURE_SET_VERSION = 4;

enum FeatureGroup : int {
  GROUP_PASS,          // pass:after-pass, pass:after-move
  GROUP_CAPTURE,       // capture:recapture, capture:last-move, capture:atari-neighbour-of-last, capture:other
  GROUP_CAPTURE_SIZE,  // capture-size:1, 2, 3-6, 7+ (stones the move captures)
  GROUP_EXTENSION,     // extension:ladder-captured, extension:escapes
  GROUP_SELF_ATARI,    // self-atari:1, self-atari:2+
  GROUP_ATARI,         // atari:ladder, atari:ko, atari:other
  GROUP_EDGE,          // edge:1 .. edge:4, edge:5+
  GROUP_DIST_LAST,     // distance-last:2 .. distance-last:16, distance-last:17+
  GROUP_DIST_LAST2,    // distance-last2:2 .. distance-last2:17+
  GROUP_OWNER,         // owner:opponent-4 .. opponent-1, neutral, own-1 .. own-4
  GROUP_JOIN,          // join:connect, join:cut, join:connect-cut
  GROUP_KO,            // ko:take
  GROUP_CONTACT_REPLY, // contact-reply:2 .. contact-reply:5 (near a previous move that touched the mover)
  GROUP_PRESSURE,      // pressure:1, pressure:2+ (an opponent string taken from three liberties to two)
  GROUP_ATARI_SIZE,    // atari-size:1, 2, 3-5, 6+ (the largest opponent string put in atari)
  GROUP_SHAPE3,        // shape3x3:<code>   (from the dictionary)
  GROUP_DIAMOND,       // shape-diamond-r<R>:<hash>   (from the dictionary; the largest known radius)
  GROUP_LOCAL,         // shape-local-r3:<hash>, shape-local:<code>   (from the dictionary; the largest known)
  GROUP_COUNT
};
constexpr int FIXED_GROUP_COUNT = GROUP_SHAPE3;  // groups whose values are fixed
constexpr int DIAMOND_MIN_RADIUS = 2;
constexpr int DIAMOND_MAX_RADIUS = 6;
constexpr int DIAMOND_RADII = DIAMOND_MAX_RADIUS - DIAMOND_MIN_RADIUS + 1;

// Ladder reading bounds: a reading that would play more moves, or go deeper, answers "escapes".
constexpr int LADDER_MAX_NODES = 200;
constexpr int LADDER_MAX_DEPTH = 80;

const char* groupName(int group);          // "pass", "capture", ..., "shape-diamond", "shape-local"
int fixedValueCount(int group);            // values of a fixed group
std::string fixedFeatureName(int group, int value);  // e.g. "distance-last:3"

// What a candidate is, before any dictionary: the value of each fixed group (-1 for none), the
// canonical 3x3 code, the folded diamond hash of each radius 2..6, the canonical local code of
// radius 2 and the folded local hash of radius 3 (0 for the pass).
struct MoveFacts {
  int point = PASS_POINT;
  std::array<std::int8_t, FIXED_GROUP_COUNT> value{};
  std::uint32_t shape3 = 0;
  std::array<std::uint64_t, DIAMOND_RADII> diamond{};
  std::uint64_t local = 0;
  std::uint64_t local3 = 0;
};

// The influence kernel for the owner group: 19^4 values in [a][b][x][y] order (a stone at (a, b)
// adds kernel[((a * 19 + b) * 19 + x) * 19 + y] at (x, y) for Black, subtracts it for White).
struct FeatureOptions {
  std::vector<double> kernel19;  // empty: the owner group is left out
};
// exp(-d / decay), d the Euclidean distance: the kernel scripts/make_kernel.py writes.
std::vector<double> distanceDecayKernel19(double decay = 2.0);
// The options learning and the checks use: the distance-decay kernel with decay 2.
FeatureOptions defaultFeatureOptions();

// The candidates of the side to move: every legal point, in increasing point order, then the
// pass. `out` is cleared first (its capacity is kept, so a caller can reuse it without allocating).
void listCandidateFacts(const MoveBoard& board, const FeatureOptions& options, std::vector<MoveFacts>& out);

// The shapes at one point p (empty) for the side to move: the canonical 3x3 code, the folded
// diamond hashes of radius 2..6, the canonical local code (radius 2) and the folded local hash
// of radius 3 (its radius, 3, in the top 4 bits). For counting the dictionary at the moves played.
std::uint32_t shape3Code(const MoveBoard& board, int p);
std::array<std::uint64_t, DIAMOND_RADII> diamondHashes(const MoveBoard& board, int p);
std::uint64_t localCode(const MoveBoard& board, int p);
std::uint64_t localHash3(const MoveBoard& board, int p);

// Counts of the shapes at the moves played in training games.
struct ShapeCounts {
  std::unordered_map<std::uint32_t, std::uint64_t> shape3;
  std::unordered_map<std::uint64_t, std::uint64_t> diamond;  // the hash includes the radius
  std::unordered_map<std::uint64_t, std::uint64_t> local;   // radius-2 codes
  std::unordered_map<std::uint64_t, std::uint64_t> local3;  // radius-3 hashes
  void addPlayed(const MoveBoard& board, int p);  // p a point (passes have no shape)
  void merge(const ShapeCounts& other);
};

// A candidate as feature ids: ids[group] is the feature's id, or -1 when the candidate has none.
struct CandidateIds {
  int point = PASS_POINT;
  std::array<std::int32_t, GROUP_COUNT> ids{};
};

// The features the model knows: the fixed ones first (ids 0 .. fixedCount()-1, the same in
// every space), then the 3x3 codes and the diamond hashes of the dictionary, in increasing
// order of code and hash so that the same counts give the same ids.
class FeatureSpace {
 public:
  FeatureSpace();  // fixed features only
  // Keeps 3x3 codes seen at least minShape3 times, diamond hashes seen at least minDiamond times,
  // local codes seen at least minLocal times and local hashes of radius 3 seen at least minLocal3.
  static FeatureSpace fromCounts(const ShapeCounts& counts, std::uint64_t minShape3, std::uint64_t minDiamond,
                                 std::uint64_t minLocal, std::uint64_t minLocal3);
  // Adds one feature by name ("shape3x3:...", "shape-diamond-r4:...", "shape-local:..." or
  // "shape-local-r3:..."); the
  // model reader's way back. Returns its id, or -1 for a name that is malformed; an existing name
  // keeps its id.
  int addByName(const std::string& name);

  int size() const { return static_cast<int>(names_.size()); }
  int fixedCount() const { return fixedCount_; }
  const std::string& name(int id) const { return names_[id]; }
  int group(int id) const { return groups_[id]; }
  int idOf(const std::string& name) const;  // -1 when unknown
  int fixedId(int group, int value) const { return fixedBase_[group] + value; }

  // The ids of a candidate: the fixed values, its 3x3 code if known, the largest radius whose
  // diamond hash is known, and its local hash of radius 3 if known, else its local code if known.
  CandidateIds idsOf(const MoveFacts& facts) const;

 private:
  int add(std::string name, int group);
  std::vector<std::string> names_;
  std::vector<int> groups_;
  std::unordered_map<std::string, int> byName_;
  std::array<int, FIXED_GROUP_COUNT> fixedBase_{};
  int fixedCount_ = 0;
  ShapeIdMap shape3Ids_, diamondIds_, localIds_, local3Ids_;
};

// Names of shapes: "shape3x3:" and 6 hex digits; "shape-diamond-r<R>:" and 16 hex digits.
std::string shape3Name(std::uint32_t code);
std::string diamondName(int radius, std::uint64_t hash);
std::string localName(std::uint64_t code);    // "shape-local:" and 15 hex digits
std::string local3Name(std::uint64_t hash);   // "shape-local-r3:" and 16 hex digits, the first 3
// The radius a diamond hash was made for (hashes carry their radius in the top 4 bits).
int diamondRadius(std::uint64_t hash);

// One candidate as a text line: the point ("pd", or "pass"), then the fixed feature names, the
// 3x3 name, the five diamond names and the two local names, separated by spaces. What `gowb-cli move-features` prints.
std::string factsLine(const MoveFacts& facts);

}  // namespace gowb::moves
