// The move model learned from games whose moves follow a known rule: capture whenever a capture is
// legal, else play next to the last move, else anywhere. The rule's features must come out as the
// strongest, the learned file must not depend on the number of workers, and the model must then
// predict such games far better than chance.
#include <gtest/gtest.h>

#include "moves/move_learning.h"
#include "moves/rule_games.h"

namespace gowb::moves {
namespace {

using test::ruleGames;

MoveLearnOptions fixedFeaturesOnly(int workers) {
  MoveLearnOptions o;
  o.minShape3 = o.minDiamond = o.minLocal = o.minLocal3 = ~std::uint64_t{0};  // no shape is ever played that often
  o.workers = workers;
  o.fit.maxIterations = 40;
  return o;
}

const MoveModelFeature& named(const MoveModel& m, const std::string& name) {
  for (const MoveModelFeature& f : m.features)
    if (f.name == name) return f;
  ADD_FAILURE() << "no feature " << name;
  return m.features.front();
}

TEST(MoveLearning, RecoversTheRuleTheGamesWerePlayedBy) {
  const std::vector<MoveGame> games = ruleGames(30, 120, 5);
  const MoveLearning l = learnMoveModel(games, fixedFeaturesOnly(2));
  const MoveModel& m = l.model;
  EXPECT_EQ(l.cutGames, 0);
  EXPECT_EQ(m.positions, 30 * 120);
  // Next to the last move beats every other distance by far.
  const double near = named(m, "distance-last:2").strength;
  for (const MoveModelFeature& f : m.features) {
    if (f.name.rfind("distance-last:", 0) == 0 && f.name != "distance-last:2") {
      EXPECT_GT(near, 20 * f.strength) << f.name;
    }
  }
  // The strongest features are captures and the distance of a neighbour of the last move; a
  // capture always wins over a point next to the last move.
  const std::vector<int> order = featuresByStrength(m);
  for (int r = 0; r < 3; ++r) {
    const std::string& name = m.features[std::size_t(order[std::size_t(r)])].name;
    EXPECT_TRUE(name.rfind("capture", 0) == 0 || name == "distance-last:2") << r << " " << name;
  }
  double strongestCapture = 0;
  for (const MoveModelFeature& f : m.features)
    if (f.name.rfind("capture:", 0) == 0) strongestCapture = std::max(strongestCapture, f.strength);
  EXPECT_GT(strongestCapture, 5.0);
  EXPECT_GT(named(m, "pass:after-move").strength, 0);
}

TEST(MoveLearning, TheSameModelForAnyNumberOfWorkersAndBetterThanChance) {
  const std::vector<MoveGame> train = ruleGames(12, 90, 8), test = ruleGames(6, 90, 9);
  MoveLearnOptions o = fixedFeaturesOnly(1);
  o.minShape3 = 3;  // shapes too: the dictionary is counted by the workers
  o.minDiamond = 3;
  o.fit.maxIterations = 10;
  const std::string one = encodeMoveModel(learnMoveModel(train, o).model);
  // Two workers may start only a few games ahead of the first one not appended (fewer than the
  // twelve here), four may start them all.
  for (const int workers : {2, 4}) {
    o.workers = workers;
    EXPECT_EQ(encodeMoveModel(learnMoveModel(train, o).model), one) << workers << " workers";
  }

  MoveModelInUse m;
  m.model = learnMoveModel(train, o).model;
  // As loadMoveModel rebuilds it: the fixed features, then the shapes by name.
  for (std::size_t i = std::size_t(m.space.fixedCount()); i < m.model.features.size(); ++i)
    ASSERT_EQ(m.space.addByName(m.model.features[i].name), int(i));
  for (const MoveModelFeature& f : m.model.features) m.strength.push_back(f.strength);
  m.options = defaultFeatureOptions();
  const MoveModelEvaluation e1 = evaluateMoveModel(m, test, 10, 80, 1), e3 = evaluateMoveModel(m, test, 10, 80, 3);
  EXPECT_EQ(moveModelTsv(e1), moveModelTsv(e3));
  EXPECT_EQ(e1.total.positions, 6 * 71);
  EXPECT_EQ(e1.total.notCandidate, 0);
  EXPECT_GT(e1.total.share(e1.total.top3), 5 * e1.total.random3 / double(e1.total.positions));
  EXPECT_GT(e1.total.logEvidence / double(e1.total.ranked()), e1.total.randomLog / double(e1.total.positions) + 1.0);

  // The best moves of a position: in decreasing probability, a legal point or the pass.
  std::vector<MoveChoice> best;
  std::string error;
  ASSERT_TRUE(bestMoves(m, test[0], 30, best, error)) << error;
  ASSERT_EQ(best.size(), 3u);
  EXPECT_GE(best[0].probability, best[1].probability);
  EXPECT_GE(best[1].probability, best[2].probability);
  EXPECT_FALSE(bestMoves(m, test[0], 91, best, error));
}

TEST(MoveLearning, RanksCountTiesInCandidateOrder) {
  const std::vector<double> score = {1, 4, 4, 0.5, 4};
  struct Case {
    int candidate, rank;
  } cases[] = {{1, 1}, {2, 2}, {4, 3}, {0, 4}, {3, 5}};
  for (const Case& c : cases) EXPECT_EQ(candidateRank(score, c.candidate), c.rank) << c.candidate;
  EXPECT_EQ(rankedCandidates(score), (std::vector<int>{1, 2, 4, 0, 3}));
}

}  // namespace
}  // namespace gowb::moves
