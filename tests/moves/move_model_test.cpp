// The learned move model on positions given as teams of features: the fit's objective never falls,
// the result does not depend on the number of workers, a feature that goes with the moves played
// comes out strongest, the pool of teams is shared between positions, and the model file refuses
// what it did not write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "moves/move_model.h"
#include "moves/move_model_file.h"

namespace gowb::moves {
namespace {

// Features 0 .. 11 in three groups of four; each candidate takes at most one of each group. Moves
// are played by a hidden rule: feature 1 is strong, feature 6 weak.
MoveTrainingSet drawnSet(std::uint32_t seed, int positions) {
  std::vector<int> groups;
  for (int f = 0; f < 12; ++f) groups.push_back(f / 4);
  MoveTrainingSet set(groups);
  std::mt19937 rng(seed);
  const double hidden[12] = {1, 8, 0.5, 1, 2, 1, 0.1, 3, 1, 1, 0.7, 1.5};
  for (int p = 0; p < positions; ++p) {
    const int n = 2 + int(rng() % 30);
    std::vector<std::vector<int>> cands(static_cast<std::size_t>(n));
    std::vector<double> weight(std::size_t(n), 1.0);
    for (int c = 0; c < n; ++c)
      for (int g = 0; g < 3; ++g)
        if (rng() % 3 != 0) {
          const int f = 4 * g + int(rng() % 4);
          cands[std::size_t(c)].push_back(f);
          weight[std::size_t(c)] *= hidden[f];
        }
    std::discrete_distribution<int> pick(weight.begin(), weight.end());
    std::string error;
    EXPECT_TRUE(set.addPosition(cands, pick(rng), error)) << error;
  }
  return set;
}

MoveModel modelOf(const MoveTrainingSet& set, const MoveFit& fit) {
  MoveModel m;
  m.featureSet = "test";
  m.source = "out\tfolder\\x";
  m.firstGame = 3, m.endGame = 9, m.firstMove = 20, m.lastMove = 120;
  m.positions = (long long)set.positions(), m.candidates = set.candidates();
  m.iterations = fit.iterations, m.converged = fit.converged;
  m.logLikelihood = fit.steps.back().logLikelihood;
  for (int f = 0; f < set.features(); ++f)
    m.features.push_back({"f" + std::to_string(f), set.featureGroup()[std::size_t(f)], fit.strength[std::size_t(f)],
                          fit.wins[std::size_t(f)], fit.candidates[std::size_t(f)]});
  return m;
}

TEST(MoveModelFit, ObjectiveNeverFallsAndTheRuleComesOut) {
  const MoveTrainingSet set = drawnSet(7, 3000);
  MoveFitOptions o;
  o.maxIterations = 60;
  o.tolerance = 0;
  const MoveFit fit = fitMoveModel(set, o);
  ASSERT_EQ(fit.steps.size(), std::size_t(fit.iterations) + 1);
  for (std::size_t i = 1; i < fit.steps.size(); ++i)
    EXPECT_GE(fit.steps[i].objective, fit.steps[i - 1].objective - 1e-9 * std::abs(fit.steps[i - 1].objective))
        << "iteration " << i;
  EXPECT_GT(fit.steps.back().logLikelihood, fit.steps.front().logLikelihood);
  // Within each group, strengths relative to one another follow the hidden ones.
  EXPECT_GT(fit.strength[1], 3 * fit.strength[0]);
  EXPECT_GT(fit.strength[1], fit.strength[7]);
  EXPECT_LT(fit.strength[6], 0.3 * fit.strength[5]);
}

TEST(MoveModelFit, SameFileForAnyNumberOfWorkers) {
  const MoveTrainingSet set = drawnSet(11, 2500);
  std::string first;
  for (int workers : {1, 2, 3, 8}) {
    MoveFitOptions o;
    o.maxIterations = 15;
    o.workers = workers;
    const std::string bytes = encodeMoveModel(modelOf(set, fitMoveModel(set, o)));
    if (first.empty()) first = bytes;
    EXPECT_EQ(bytes, first) << workers << " workers";
  }
}

TEST(MoveModelFit, StopsAtTheToleranceAndUnplayedFeaturesStayNearOne) {
  std::vector<int> groups = {0, 0, 1};
  MoveTrainingSet set(groups);
  std::string error;
  for (int p = 0; p < 200; ++p) ASSERT_TRUE(set.addPosition({{0}, {1}, {}}, p % 4 == 0 ? 1 : 0, error));
  MoveFitOptions o;
  o.maxIterations = 1000;
  o.tolerance = 1e-9;
  const MoveFit fit = fitMoveModel(set, o);
  EXPECT_TRUE(fit.converged);
  EXPECT_LT(fit.iterations, 1000);
  // Feature 2 is never offered: its prior alone holds it at 1.
  EXPECT_NEAR(fit.strength[2], 1.0, 1e-6);
  EXPECT_GT(fit.strength[0], fit.strength[1]);
  EXPECT_EQ(fit.wins[0], 150);
  EXPECT_EQ(fit.candidates[1], 200);
}

TEST(MoveTrainingSet, TeamsAreStoredOnceAndBadPositionsRefused) {
  MoveTrainingSet set({0, 0, 1, 1});
  std::string error;
  for (int p = 0; p < 50; ++p)
    ASSERT_TRUE(set.addPosition({{0, 2}, {2, 0}, {1}, {}, {}, {}, {3, 1}}, p % 7, error)) << error;
  EXPECT_EQ(set.teams(), 4u);  // {0,2}, {1}, {}, {1,3}
  EXPECT_EQ(set.references(), 50u * 4);
  EXPECT_EQ(set.candidates(), 50 * 7);
  // Without its lookup (dropped before a fit) the set still finds the teams it has.
  set.dropLookup();
  ASSERT_TRUE(set.addPosition({{1}, {3, 1}, {0, 2}, {0}}, 3, error)) << error;
  EXPECT_EQ(set.teams(), 5u);  // {0} is the only new one
  EXPECT_EQ(set.references(), 50u * 4 + 4);

  struct Bad {
    std::vector<std::vector<int>> cands;
    int played;
    const char* says;
  } bad[] = {
      {{{0}, {1}}, 2, "not one of the 2 candidates"},
      {{{0}, {1}}, -1, "not one of"},
      {{{0}, {4}}, 0, "feature 4, not one of the 4"},
      {{{0, 1}}, 0, "two features of group 0"},
      {{{2, 2}}, 0, "two features of group 1"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(set.addPosition(b.cands, b.played, error));
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
  EXPECT_EQ(set.positions(), 51u);
}

// A reference counts at most 255 candidates: a team shared by more (the empty board's far points)
// takes several references, and the totals still count every candidate, in a set appended too.
TEST(MoveTrainingSet, ATeamOfMoreThan255CandidatesCountsThemAll) {
  MoveTrainingSet set({0, 1});
  std::string error;
  for (const int many : {255, 256, 600}) {
    std::vector<std::vector<int>> cands(std::size_t(many), std::vector<int>{0});
    cands.push_back({1});
    ASSERT_TRUE(set.addPosition(cands, many, error)) << error;
  }
  EXPECT_EQ(set.teams(), 2u);
  EXPECT_EQ(set.references(), 2u + 3u + 4u);
  MoveTrainingSet copy(set.featureGroup());
  ASSERT_TRUE(copy.append(set, error)) << error;
  const std::vector<double> strength = {2.0, 3.0};
  const double want = std::log(3.0 / 513.0) + std::log(3.0 / 515.0) + std::log(3.0 / 1203.0);
  EXPECT_NEAR(moveModelLikelihood(set, strength, 1).logLikelihood, want, 1e-12 * std::abs(want));
  EXPECT_NEAR(moveModelLikelihood(copy, strength, 2).logLikelihood, want, 1e-12 * std::abs(want));
  std::vector<long long> wins, offered;
  countFeatureUse(set, wins, offered);
  EXPECT_EQ(offered, (std::vector<long long>{255 + 256 + 600, 3}));
}

// Teams shared by several candidates and teams of one candidate side by side, in every place of
// the position's list: each count goes with its own team.
TEST(MoveTrainingSet, SharedAndSingleTeamsKeepTheirCounts) {
  // Seven teams, {f} for f = 0 .. 6, each its own group; team f has strength 2^f.
  MoveTrainingSet set({0, 1, 2, 3, 4, 5, 6});
  const std::vector<int> copies = {3, 1, 2, 1, 1, 5, 1};
  std::vector<std::vector<int>> cands;
  for (int f = 0; f < 7; ++f)
    for (int k = 0; k < copies[std::size_t(f)]; ++k) cands.push_back({f});
  std::string error;
  for (int played : {0, 3, 5}) ASSERT_TRUE(set.addPosition(cands, int(cands.size()) - 1 - played, error)) << error;
  EXPECT_EQ(set.references(), 3u * 7u);
  std::vector<double> strength;
  double total = 0;
  for (int f = 0; f < 7; ++f) {
    strength.push_back(std::ldexp(1.0, f));
    total += copies[std::size_t(f)] * strength.back();
  }
  // Candidates counted from the end: played 0 is team 6, 3 is team 5 (its copies 2 .. 6 from the end).
  const double want = std::log(64.0 / total) + 2.0 * std::log(32.0 / total);
  EXPECT_DOUBLE_EQ(moveModelLikelihood(set, strength, 1).logLikelihood, want);
  std::vector<long long> wins, offered;
  countFeatureUse(set, wins, offered);
  EXPECT_EQ(offered, (std::vector<long long>{9, 3, 6, 3, 3, 15, 3}));
  EXPECT_EQ(wins, (std::vector<long long>{0, 0, 0, 0, 0, 2, 1}));
}

TEST(MoveTrainingSet, AppendedSetsFitAsOne) {
  const MoveTrainingSet a = drawnSet(3, 300), b = drawnSet(4, 200);
  MoveTrainingSet joined(a.featureGroup());
  std::string error;
  ASSERT_TRUE(joined.append(a, error) && joined.append(b, error)) << error;
  EXPECT_EQ(joined.positions(), 500u);
  MoveFitOptions o;
  o.maxIterations = 5;
  const MoveFit fit = fitMoveModel(joined, o);
  // The likelihood of the joined set is the sum of the parts'.
  const double sum = moveModelLikelihood(a, fit.strength, 1).logLikelihood +
                     moveModelLikelihood(b, fit.strength, 1).logLikelihood;
  EXPECT_NEAR(fit.steps.back().logLikelihood, sum, 1e-9 * std::abs(sum));
  MoveTrainingSet other({0, 1});
  EXPECT_FALSE(joined.append(other, error));
}

class MoveModelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("gowb_moves_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const MoveTrainingSet set = drawnSet(5, 400);
    MoveFitOptions o;
    o.maxIterations = 4;
    model_ = modelOf(set, fitMoveModel(set, o));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  MoveModel model_;
};

TEST_F(MoveModelFile, ReadsBackWhatItWrote) {
  const std::string path = (dir_ / "moves.dat").string();
  ASSERT_TRUE(writeMoveModel(path, model_).ok());
  MoveModel back;
  std::string error;
  ASSERT_TRUE(readMoveModel(path, back, error)) << error;
  EXPECT_EQ(encodeMoveModel(back), encodeMoveModel(model_));
  EXPECT_EQ(back.source, model_.source);
  EXPECT_EQ(back.features[1].strength, model_.features[1].strength);
  EXPECT_EQ(featuresByStrength(back).size(), back.features.size());
  EXPECT_GE(back.features[std::size_t(featuresByStrength(back)[0])].strength, back.features[1].strength);
}

TEST_F(MoveModelFile, RefusesDamageByName) {
  const std::string good = encodeMoveModel(model_);
  // Every change of one byte is caught by the checksum; a cut loses the checksum line.
  for (std::size_t at : {std::size_t(0), std::size_t(20), good.size() / 2, good.size() - 3}) {
    std::string bad = good;
    bad[at] ^= 0x01;
    MoveModel m;
    std::string error;
    EXPECT_FALSE(decodeMoveModel(bad, "x/moves.dat", m, error)) << at;
    EXPECT_EQ(error.rfind("x/moves.dat: ", 0), 0u) << error;
  }
  MoveModel m;
  std::string error;
  EXPECT_FALSE(decodeMoveModel(good.substr(0, good.size() / 2), "cut", m, error));
  EXPECT_FALSE(decodeMoveModel("", "empty", m, error));
  // A well-formed file whose values are out of range is refused though its checksum holds.
  MoveModel wrong = model_;
  wrong.features[2].wins = wrong.features[2].candidates + 1;
  EXPECT_FALSE(decodeMoveModel(encodeMoveModel(wrong), "wins", m, error));
  EXPECT_NE(error.find("feature line 2"), std::string::npos) << error;
  wrong = model_;
  wrong.features[0].strength = 0;
  EXPECT_FALSE(decodeMoveModel(encodeMoveModel(wrong), "strength", m, error));
}

TEST_F(MoveModelFile, RefusesAnotherFeatureSet) {
  std::vector<std::string> names;
  for (const MoveModelFeature& f : model_.features) names.push_back(f.name);
  EXPECT_EQ(moveModelMismatch(model_, "m", "test", names), "");
  EXPECT_NE(moveModelMismatch(model_, "m", "2", names).find("learned with features 'test'"), std::string::npos);
  names[3] = "other";
  EXPECT_NE(moveModelMismatch(model_, "m", "test", names).find("feature 3 is 'f3', not 'other'"), std::string::npos);
  names.pop_back();
  EXPECT_NE(moveModelMismatch(model_, "m", "test", names).find("holds 12 features"), std::string::npos);
  model_.features[0].name = "bad\tname";
  EXPECT_FALSE(writeMoveModel((dir_ / "moves.dat").string(), model_).ok());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "moves.dat"));
}

}  // namespace
}  // namespace gowb::moves
