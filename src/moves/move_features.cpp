/*
 * Turns feature numbers into readable names and builds the distance kernel behind the owner
 * feature. The name tables are indexed by the same group and value numbers that pointFacts stores
 * in MoveFacts, so the two must change together. Both the table of value names and the default
 * kernel are built once, on first use.
 */
#include "moves/move_features.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "moves/ladder.h"

namespace gowb::moves {

namespace {

// Looked up by position, so the entries must stand in the order of the GROUP_ constants.
constexpr const char* GROUP_NAMES[GROUP_COUNT] = {
    "pass", "capture", "capture-size", "extension", "self-atari", "atari", "edge",
    "distance-last", "distance-last2", "owner", "join", "ko",
    "contact-reply", "pressure", "atari-size", "shape3x3", "shape-diamond", "shape-local"};

// Each list follows the bucket numbers of move_candidates.cpp. A capture of 4 stones gives bucket
// 2, "3-6"; a move 3 columns and 1 row away gives 3 + 1 + 3 = 7, bucket 5, named "7".
const std::vector<std::vector<std::string>>& fixedValueNames() {
  static const auto names = [] {
    std::vector<std::vector<std::string>> v(FIXED_GROUP_COUNT);
    v[GROUP_PASS] = {"after-pass", "after-move"};
    v[GROUP_CAPTURE] = {"recapture", "last-move", "atari-neighbour-of-last", "other"};
    v[GROUP_CAPTURE_SIZE] = {"1", "2", "3-6", "7+"};
    v[GROUP_EXTENSION] = {"ladder-captured", "escapes"};
    v[GROUP_SELF_ATARI] = {"1", "2+"};
    v[GROUP_ATARI] = {"ladder", "ko", "other"};
    v[GROUP_EDGE] = {"1", "2", "3", "4", "5+"};
    for (int d = 2; d <= 16; ++d) {
      v[GROUP_DIST_LAST].push_back(std::to_string(d));
      v[GROUP_DIST_LAST2].push_back(std::to_string(d));
    }
    v[GROUP_DIST_LAST].push_back("17+");
    v[GROUP_DIST_LAST2].push_back("17+");
    v[GROUP_OWNER] = {"opponent-4", "opponent-3", "opponent-2", "opponent-1", "neutral", "own-1", "own-2", "own-3", "own-4"};
    v[GROUP_JOIN] = {"connect", "cut", "connect-cut"};
    v[GROUP_KO] = {"take"};
    v[GROUP_CONTACT_REPLY] = {"2", "3", "4", "5"};
    v[GROUP_PRESSURE] = {"1", "2+"};
    v[GROUP_ATARI_SIZE] = {"1", "2", "3-5", "6+"};
    return v;
  }();
  return names;
}

}  // namespace

const char* groupName(int group) { return group >= 0 && group < GROUP_COUNT ? GROUP_NAMES[group] : "?"; }

// Shape groups have no fixed list and give 0, as does a group out of range.
int fixedValueCount(int group) {
  return group >= 0 && group < FIXED_GROUP_COUNT ? static_cast<int>(fixedValueNames()[group].size()) : 0;
}

// The caller must pass a fixed group and a value below fixedValueCount(group); neither is checked
// here.
std::string fixedFeatureName(int group, int value) {
  return std::string(groupName(group)) + ":" + fixedValueNames()[group][value];
}

// Row s holds the weight of a stone at s on each point t, at k[s * POINTS + t]; the loops run in
// pointOf order because fillField reads the rows that way. The weight is exp(-distance / decay):
// with decay 2 it is 1 on the stone itself and about 0.37 two points away. decay must not be 0,
// which would make the stone's own point 0 / 0.
std::vector<double> distanceDecayKernel19(double decay) {
  std::vector<double> k(static_cast<std::size_t>(POINTS) * POINTS);
  std::size_t i = 0;
  for (int a = 0; a < N; ++a)
    for (int b = 0; b < N; ++b)
      for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) k[i++] = std::exp(-std::sqrt(static_cast<double>((a - x) * (a - x) + (b - y) * (b - y))) / decay);
  return k;
}

FeatureOptions defaultFeatureOptions() {
  static const std::vector<double> kernel = distanceDecayKernel19(2.0);
  return FeatureOptions{kernel};
}

std::string shape3Name(std::uint32_t code) {
  char text[32];
  std::snprintf(text, sizeof text, "shape3x3:%06x", static_cast<unsigned>(code));
  return text;
}

std::string diamondName(int radius, std::uint64_t hash) {
  char text[48];
  std::snprintf(text, sizeof text, "shape-diamond-r%d:%016llx", radius, static_cast<unsigned long long>(hash));
  return text;
}

std::string localName(std::uint64_t code) {
  char text[40];
  std::snprintf(text, sizeof text, "shape-local:%015llx", static_cast<unsigned long long>(code));
  return text;
}

std::string local3Name(std::uint64_t hash) {
  char text[40];
  std::snprintf(text, sizeof text, "shape-local-r3:%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The radius sits in the top four bits of the hash, so it ranges from 0 to 15.
int diamondRadius(std::uint64_t hash) { return static_cast<int>(hash >> 60); }

}  // namespace gowb::moves
