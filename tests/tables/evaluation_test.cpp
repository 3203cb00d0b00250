// The suggestion's order of the candidates, as the held-out check ranks a played move in it.
#include <gtest/gtest.h>

#include <random>

#include "tables/evaluation.h"
#include "tables/move_suggestion.h"

namespace gowb {
namespace {

constexpr double BIG = 2147483647.0;

TEST(SuggestionRank, FollowsTheSuggestionsOwnOrder) {
  struct Case {
    std::vector<double> values;
    std::vector<int> ranks;  // of candidates 0, 1, ...
  };
  const Case cases[] = {
      {{5, 3, 1, 2}, {4, 3, 1, 2}},  // candidate 0 is the fall-back, after every other
      {{0, 4, 4}, {3, 1, 2}},        // a tie keeps the lower number first
      {{1, BIG, 7}, {2, 3, 1}},      // a value the search never takes comes after candidate 0
      {{9}, {1}},
      {{BIG, BIG}, {1, 2}},
  };
  for (const Case& c : cases)
    for (int s = 0; s < int(c.values.size()); ++s) EXPECT_EQ(suggestionRank(c.values, s), c.ranks[s]) << s;
}

TEST(SuggestionRank, RanksOneToThreeAreTheMarkedPointsAndEveryRankIsUsedOnce) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<double> values(1 + rng() % 12);
    for (double& v : values) v = rng() % 9 == 0 ? BIG : double(rng() % 6);  // ties and unreachable values
    const std::array<int, 3> chosen = chooseCandidates(values);
    std::vector<int> seen(values.size() + 1, 0);
    for (int s = 0; s < int(values.size()); ++s) {
      const int rank = suggestionRank(values, s);
      ASSERT_GE(rank, 1);
      ASSERT_LE(rank, int(values.size()));
      seen[std::size_t(rank)] += 1;
      EXPECT_EQ(rank == 1, chosen[0] == s);
      // The three marks are the first three ranks, as far as they are distinct candidates.
      if (values.size() >= 3 && chosen[2] != chosen[1] && chosen[1] != chosen[0] && rank <= 3)
        EXPECT_EQ(chosen[std::size_t(rank - 1)], s);
    }
    for (std::size_t r = 1; r < seen.size(); ++r) EXPECT_EQ(seen[r], 1);
  }
}

}  // namespace
}  // namespace gowb
