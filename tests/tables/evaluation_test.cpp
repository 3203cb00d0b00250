// The suggestion's order of the candidates, as the held-out check ranks a played move in it; the
// held-out check's progress, its stop and the size of its range.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "sampling/sampling_fixture.h"
#include "tables/evaluation.h"
#include "tables/heldout_fixture.h"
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
      if (values.size() >= 3 && chosen[2] != chosen[1] && chosen[1] != chosen[0] && rank <= 3) {
        EXPECT_EQ(chosen[std::size_t(rank - 1)], s);
      }
    }
    for (std::size_t r = 1; r < seen.size(); ++r) EXPECT_EQ(seen[r], 1);
  }
}

// Four copies of the held-out game: the progress counts the games of the range; cancelled, the run
// stops after the game it is on and gives no figures.
TEST(HeldOutTreeView, CountsTheGamesAndStopsWhenCancelled) {
  test::TempFolder f;
  ASSERT_TRUE(test::writeHandMadeTreeAndTable(f.path()));
  test::writeHeldOutGame(f.path());
  for (const char* folder : {"go_0", "go_0u", "go_1", "go_1u"})
    for (const char* copy : {"001.dat", "002.dat", "003.dat"})
      std::filesystem::copy_file(f.path() / folder / "000.dat", f.path() / folder / copy);
  const SampleRowRange range{0, 4, 0, 10, false, {}};

  const HeldOutView plain = heldOutTreeView(f.path(), range, nullptr);
  ASSERT_TRUE(plain.ok) << plain.status;
  EXPECT_EQ(plain.lines.back(), "rows 28 accuracy 0.571429 baseline 0.571429 open 12");
  WorkProgress watched;
  const HeldOutView v = heldOutTreeView(f.path(), range, &watched);
  EXPECT_EQ(v.lines, plain.lines);
  EXPECT_EQ(v.status, plain.status);
  EXPECT_EQ(watched.total.load(), 4);
  EXPECT_EQ(watched.done.load(), 4);

  WorkProgress cancelled;
  cancelled.cancel = true;
  const HeldOutView c = heldOutTreeView(f.path(), range, &cancelled);
  EXPECT_FALSE(c.ok);
  EXPECT_TRUE(c.lines.empty());
  EXPECT_EQ(cancelled.done.load(), 1);
}

TEST(HeldOutTreeView, RangeRowBound) {
  struct Case {
    SampleRowRange range;
    long long rows;
  };
  const Case cases[] = {
      {{0, 4, 0, 10, false}, 80},
      {{0, 4, 0, 10, true}, 40},
      {{5, 2005, 10, 60, false}, 200000},
      {{3, 3, 0, 10, false}, 0},  // no game
      {{0, 4, 9, 9, false}, 0},   // no record
      {{0, 2147483647, 0, 2147483647, false}, 2LL * 2147483647 * 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(rangeRowBound(c.range), c.rows) << c.range.endGame << " " << c.range.endRecord;
}

}  // namespace
}  // namespace gowb
