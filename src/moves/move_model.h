// The learned move model: every candidate move of a position (each legal point and the pass) is a
// team of features, each feature has a strength gamma > 0, and the probability of a candidate is
// the product of its features' strengths over the sum of those products over all candidates of
// the position. The strengths are fitted to the moves played by minorisation-maximisation, one
// feature group at a time (no team holds two features of one group, which makes each group's
// update exact): for every feature i of the group
//
//   gamma_i <- W_i / sum_j C_ij / E_j
//
// where W_i is 1 (the prior's virtual win) plus the number of positions whose played move has
// feature i, E_j the sum over position j's candidates of their team strengths, and C_ij the sum over
// the candidates of position j that have feature i of their team strength without gamma_i; the prior
// adds one virtual win and one virtual loss against a virtual opponent of strength 1, that is
// 2 / (gamma_i + 1) to the denominator. Each update raises the objective
//
//   sum_j log(played team strength / E_j) + sum_i (log gamma_i - 2 log(1 + gamma_i)),
//
// so it never falls from one iteration to the next.
//
// Memory: a position's candidates are not kept as lists of features. Each distinct team (a sorted
// list of feature ids) is stored once in a pool; a position is a list of (team id, how many of its
// candidates have that team) and its played team. Far from the stones most points of a board share
// a few teams, so a position costs 4 bytes per distinct team it holds, 1 more for each team two or
// more of its candidates share, plus 20 bytes (a team that more than 255 candidates share takes
// one reference per 255 of them).
//
// Every sum is formed in a fixed order that depends on the data alone: the positions are cut into
// a fixed number of chunks, each chunk sums its positions in order, and the chunks' sums are added
// in chunk order; so the strengths are the same to the last bit for any number of workers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/work_progress.h"

namespace gowb::moves {

// The positions of training games as teams of features.
class MoveTrainingSet {
 public:
  MoveTrainingSet() = default;
  // `featureGroup[f]` is the group of feature f (0 .. groups - 1); no team may hold two features of
  // one group.
  explicit MoveTrainingSet(std::vector<int> featureGroup);

  // Adds one position: candidates[c] lists the features of candidate c (any order, no repeats),
  // `played` is the index of the move played. False, and nothing added, when `played` is no
  // candidate, a feature id is out of range, or a team repeats a feature or a group (`error` says
  // which).
  bool addPosition(const std::vector<std::vector<int>>& candidates, int played, std::string& error);
  // Adds the positions of `other` (built over the same features) after this set's own, in order.
  bool append(const MoveTrainingSet& other, std::string& error);

  int features() const { return int(featureGroup_.size()); }
  int groups() const { return groups_; }
  const std::vector<int>& featureGroup() const { return featureGroup_; }
  std::size_t positions() const { return played_.size(); }
  std::size_t teams() const { return teamStart_.size() - 1; }
  std::size_t references() const { return refTeam_.size(); }
  long long candidates() const { return candidates_; }
  // Bytes the pool, the positions and the team lookup fill (room reserved and not used yet is
  // not counted: the system gives it pages only when it is written).
  std::size_t bytes() const;

  // Team t's features, sorted: teamFeature(t)[0 .. teamSize(t) - 1].
  const std::uint32_t* teamFeature(std::size_t t) const { return &teamFeatures_[teamStart_[t]]; }
  std::uint32_t teamSize(std::size_t t) const { return teamStart_[t + 1] - teamStart_[t]; }
  // Position p's references as stored: n team ids, those with the top bit set (MANY_FLAG) having
  // their counts in `many`, in order; the others a count of 1.
  struct RefSpan {
    const std::uint32_t* team;
    std::size_t n;
    const std::uint8_t* many;
  };
  RefSpan refSpan(std::size_t p) const {
    return {refTeam_.data() + posStart_[p], std::size_t(posStart_[p + 1] - posStart_[p]),
            refCount_.data() + manyStart_[p]};
  }
  static constexpr std::uint32_t MANY_FLAG = std::uint32_t{1} << 31;
  // Calls fn(team, count) for each of position p's references, in order.
  template <typename Fn>
  void forEachRef(std::size_t p, Fn&& fn) const {
    std::size_t many = manyStart_[p];
    for (std::size_t r = posStart_[p]; r < posStart_[p + 1]; ++r) {
      const std::uint32_t v = refTeam_[r];
      const bool counted = (v & MANY_FLAG) != 0;
      fn(v & ~MANY_FLAG, counted ? std::uint32_t(refCount_[many]) : 1u);
      many += counted;
    }
  }
  // Room for this many positions and references, so that a set built batch by batch does not
  // copy itself as it grows.
  void reserve(std::size_t positions, std::size_t references, std::size_t teams = 0, std::size_t teamFeatures = 0);
  std::size_t teamFeatureCount() const { return teamFeatures_.size(); }  // over all teams
  // Frees the table that finds a team by its features, which only adding positions needs (it is
  // rebuilt if positions are added again): a set built for fitting drops it first.
  void dropLookup();
  std::uint32_t playedTeam(std::size_t p) const { return played_[p]; }

 private:
  std::uint32_t teamId(const std::uint32_t* f, std::uint32_t n);
  void growLookup();
  void addRef(std::uint32_t team, std::uint32_t count);
  void endPosition(std::uint32_t played);

  std::vector<int> featureGroup_;
  int groups_ = 0;
  std::vector<std::uint32_t> teamStart_{0};
  std::vector<std::uint32_t> teamFeatures_;
  std::vector<std::uint32_t> lookup_;  // open addressing: team id + 1, 0 for a free slot
  // A reference is its team id; most teams appear once in a position, so a count above 1 is
  // flagged in the id's top bit and kept apart, in reference order (1 .. 255: longer runs of one
  // team take several references). 4 bytes a reference, and 1 more for the counted ones.
  std::vector<std::uint64_t> posStart_{0};
  std::vector<std::uint64_t> manyStart_{0};  // per position: its first entry in refCount_
  std::vector<std::uint32_t> refTeam_;
  std::vector<std::uint8_t> refCount_;
  std::vector<std::uint32_t> played_;
  long long candidates_ = 0;
};

// One finished iteration (iteration 0: the starting strengths, all 1).
struct MoveFitStep {
  int iteration = 0;
  double logLikelihood = 0;  // sum over positions of log P(move played)
  double objective = 0;      // the log-likelihood plus the prior's terms
  long long positions = 0;
};

constexpr double DEFAULT_FIT_TOLERANCE = 3e-4;

struct MoveFitOptions {
  int maxIterations = 100;
  // Stop once an iteration raises the objective by less than this per position. Past 3e-4 a
  // position the held-out figures on real games no longer move (a tenth of it ran 100 iterations
  // for +0.002 log-evidence), while each iteration is a pass over every position.
  double tolerance = DEFAULT_FIT_TOLERANCE;
  int workers = 1;
  // Called after each iteration (and for iteration 0); false stops the fit after it.
  std::function<bool(const MoveFitStep&)> onStep;
  WorkProgress* progress = nullptr;  // done/total: the group updates of the current iteration
};

struct MoveFit {
  std::vector<double> strength;      // gamma of each feature
  std::vector<long long> wins;       // positions whose played move has the feature
  std::vector<long long> candidates; // candidates that have the feature, over all positions
  std::vector<MoveFitStep> steps;    // iteration 0 .. iterations
  int iterations = 0;
  bool converged = false;  // stopped by the tolerance, not by maxIterations or onStep
};

// The fixed number of chunks every sum over positions is cut into.
constexpr int MOVE_FIT_CHUNKS = 64;

// Fits the strengths to `set`, starting from 1 for every feature.
MoveFit fitMoveModel(const MoveTrainingSet& set, const MoveFitOptions& options);

// The log-likelihood and objective of `strength` on `set`.
MoveFitStep moveModelLikelihood(const MoveTrainingSet& set, const std::vector<double>& strength, int workers);

// How many times each feature is played and offered, over the positions of `set`.
void countFeatureUse(const MoveTrainingSet& set, std::vector<long long>& wins, std::vector<long long>& candidates);

}  // namespace gowb::moves
