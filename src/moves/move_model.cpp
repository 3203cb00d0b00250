#include "moves/move_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/parallel.h"

namespace gowb::moves {

namespace {

// The most candidates one reference counts: a reference is a team id and an 8-bit count.
constexpr std::size_t MAX_REF_COUNT = 255;

std::uint64_t mixTeam(const std::uint32_t* f, std::uint32_t n) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
  for (std::uint32_t k = 0; k < n; ++k) {
    h ^= f[k] + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
  }
  return h;
}

// Positions first .. end - 1 of chunk c of `positions`.
std::pair<std::size_t, std::size_t> chunkRange(std::size_t positions, int chunks, int c) {
  return {positions * std::size_t(c) / std::size_t(chunks), positions * std::size_t(c + 1) / std::size_t(chunks)};
}

int chunkCount(std::size_t positions) { return int(std::min<std::size_t>(positions, MOVE_FIT_CHUNKS)); }

// Runs work(first, end) on every block of `n` items (blocks of a fixed size, so each item is written
// by one worker).
template <typename Work>
void forEachBlock(std::size_t n, int workers, Work&& work) {
  constexpr std::size_t BLOCK = 4096;
  forEachOnWorkers((n + BLOCK - 1) / BLOCK, workers,
                   [&](std::size_t b) { work(b * BLOCK, std::min(n, (b + 1) * BLOCK)); });
}

// What the fit keeps of each team, side by side, so that visiting a reference reads one place:
// its strength, its feature of the group being updated (-1 for none) and the groups it has
// features of.
struct TeamState {
  double strength = 1.0;
  std::int32_t member = -1;  // the feature's place among its group's (FitState::members)
  std::uint32_t groups = 0;  // bit g set when the team has a feature of group g < 32
};
constexpr std::size_t GROUP_BITS = 32;

void computeTeamStrengths(const MoveTrainingSet& set, const std::vector<double>& gamma, int workers,
                          std::vector<TeamState>& team) {
  team.resize(set.teams());
  forEachBlock(set.teams(), workers, [&](std::size_t first, std::size_t end) {
    for (std::size_t t = first; t < end; ++t) {
      double s = 1.0;
      const std::uint32_t* f = set.teamFeature(t);
      for (std::uint32_t k = 0; k < set.teamSize(t); ++k) s *= gamma[f[k]];
      team[t].strength = s;
    }
  });
}

// The sum over position p's candidates of their team strengths, in four partial sums taken in
// turn over the references (added as (s0 + s1) + (s2 + s3)): one running sum would make each
// addition wait for the one before.
double positionTotal(const MoveTrainingSet& set, const std::vector<TeamState>& team, std::size_t p) {
  const MoveTrainingSet::RefSpan refs = set.refSpan(p);
  const std::uint8_t* many = refs.many;
  auto term = [&](std::uint32_t v) {
    if (!(v & MoveTrainingSet::MANY_FLAG)) return team[v].strength;
    return double(*many++) * team[v & ~MoveTrainingSet::MANY_FLAG].strength;
  };
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t r = 0;
  for (; r + 4 <= refs.n; r += 4) {
    s0 += term(refs.team[r]);
    s1 += term(refs.team[r + 1]);
    s2 += term(refs.team[r + 2]);
    s3 += term(refs.team[r + 3]);
  }
  if (r < refs.n) s0 += term(refs.team[r++]);
  if (r < refs.n) s1 += term(refs.team[r++]);
  if (r < refs.n) s2 += term(refs.team[r++]);
  return (s0 + s1) + (s2 + s3);
}

double priorTerms(const std::vector<double>& gamma) {
  double s = 0;
  for (double g : gamma) s += std::log(g) - 2.0 * std::log1p(g);
  return s;
}

MoveFitStep likelihoodOf(const MoveTrainingSet& set, const std::vector<double>& gamma,
                         const std::vector<TeamState>& team, int workers) {
  const int chunks = chunkCount(set.positions());
  std::vector<double> part(std::size_t(chunks), 0.0);
  forEachOnWorkers(std::size_t(chunks), workers, [&](std::size_t c) {
    const auto [first, end] = chunkRange(set.positions(), chunks, int(c));
    double s = 0;
    for (std::size_t p = first; p < end; ++p)
      s += std::log(team[set.playedTeam(p)].strength) - std::log(positionTotal(set, team, p));
    part[c] = s;
  });
  MoveFitStep step;
  step.positions = (long long)set.positions();
  for (double s : part) step.logLikelihood += s;
  step.objective = step.logLikelihood + priorTerms(gamma);
  return step;
}

// What the fit keeps between group updates.
struct FitState {
  std::vector<std::vector<int>> members;           // the features of each group
  std::vector<int> localIndex;                     // a feature's place among its group's
  std::vector<std::vector<std::uint32_t>> touched; // per group: the positions with a candidate of it, in order
  std::vector<TeamState> team;
};

bool mayHold(const FitState& st, std::size_t t, std::size_t g) {
  return g >= GROUP_BITS || ((st.team[t].groups >> g) & 1);
}

FitState prepareFit(const MoveTrainingSet& set, int workers) {
  FitState st;
  st.members.resize(std::size_t(set.groups()));
  st.localIndex.resize(std::size_t(set.features()));
  for (int f = 0; f < set.features(); ++f) {
    std::vector<int>& m = st.members[std::size_t(set.featureGroup()[std::size_t(f)])];
    st.localIndex[std::size_t(f)] = int(m.size());
    m.push_back(f);
  }
  // A group's update only needs the positions it touches: most groups (captures, ataris, the pass)
  // touch few.
  const int chunks = chunkCount(set.positions());
  std::vector<std::vector<std::vector<std::uint32_t>>> part(static_cast<std::size_t>(chunks));
  forEachOnWorkers(std::size_t(chunks), workers, [&](std::size_t c) {
    part[c].resize(std::size_t(set.groups()));
    std::vector<std::int64_t> seen(std::size_t(set.groups()), -1);
    const auto [first, end] = chunkRange(set.positions(), chunks, int(c));
    for (std::size_t p = first; p < end; ++p)
      set.forEachRef(p, [&](std::uint32_t team, std::uint32_t) {
        const std::uint32_t* f = set.teamFeature(team);
        for (std::uint32_t k = 0; k < set.teamSize(team); ++k) {
          const std::size_t g = std::size_t(set.featureGroup()[f[k]]);
          if (seen[g] != std::int64_t(p)) part[c][g].push_back(std::uint32_t(p));
          seen[g] = std::int64_t(p);
        }
      });
  });
  st.touched.resize(std::size_t(set.groups()));
  for (std::size_t g = 0; g < st.touched.size(); ++g)
    for (auto& c : part) {
      st.touched[g].insert(st.touched[g].end(), c[g].begin(), c[g].end());
      std::vector<std::uint32_t>().swap(c[g]);
    }
  computeTeamStrengths(set, std::vector<double>(std::size_t(set.features()), 1.0), workers, st.team);
  forEachBlock(set.teams(), workers, [&](std::size_t first, std::size_t end) {
    for (std::size_t t = first; t < end; ++t)
      for (std::uint32_t k = 0; k < set.teamSize(t); ++k) {
        const int g = set.featureGroup()[set.teamFeature(t)[k]];
        if (std::size_t(g) < GROUP_BITS) st.team[t].groups |= std::uint32_t{1} << g;
      }
  });
  return st;
}

// The touched positions of `list` that fall in positions first .. end - 1.
std::pair<std::size_t, std::size_t> listRange(const std::vector<std::uint32_t>& list, std::size_t first,
                                              std::size_t end) {
  return {std::size_t(std::lower_bound(list.begin(), list.end(), first) - list.begin()),
          std::size_t(std::lower_bound(list.begin(), list.end(), end) - list.begin())};
}

// The denominators of group g's features, each summed chunk by chunk in position order: for
// feature i, the sum over positions j of the strengths of j's candidates that have i, over E_j;
// divided by gamma_i once at the end, which makes them the sums of C_ij / E_j.
std::vector<double> groupDenominators(const MoveTrainingSet& set, FitState& st, std::size_t g,
                                      const std::vector<double>& gamma, int workers) {
  const std::vector<std::uint32_t>& list = st.touched[g];
  const int chunks = chunkCount(set.positions());
  std::vector<std::vector<double>> part(static_cast<std::size_t>(chunks));
  forEachOnWorkers(std::size_t(chunks), workers, [&](std::size_t c) {
    std::vector<double>& d = part[c];
    d.assign(st.members[g].size(), 0.0);
    const auto [first, end] = chunkRange(set.positions(), chunks, int(c));
    const auto [from, to] = listRange(list, first, end);
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t p = list[i];
      const double inverse = 1.0 / positionTotal(set, st.team, p);
      set.forEachRef(p, [&](std::uint32_t t, std::uint32_t count) {
        const TeamState& team = st.team[t];
        if (team.member >= 0) d[std::size_t(team.member)] += double(count) * team.strength * inverse;
      });
    }
  });
  std::vector<double> den(st.members[g].size(), 0.0);
  for (std::size_t m = 0; m < den.size(); ++m) {
    for (const std::vector<double>& d : part) den[m] += d[m];
    den[m] /= gamma[std::size_t(st.members[g][m])];
  }
  return den;
}

// One group's MM update: the denominators with the strengths before it (each position's total
// computed afresh from its teams, as the position is visited), the group's new strengths, then the
// strengths of the teams that hold one of them, each computed afresh as a whole.
void updateGroup(const MoveTrainingSet& set, FitState& st, std::size_t g, const std::vector<long long>& wins,
                 int workers, std::vector<double>& gamma) {
  forEachBlock(set.teams(), workers, [&](std::size_t first, std::size_t end) {
    for (std::size_t t = first; t < end; ++t) {
      st.team[t].member = -1;
      if (!mayHold(st, t, g)) continue;
      const std::uint32_t* f = set.teamFeature(t);
      for (std::uint32_t k = 0; k < set.teamSize(t); ++k)
        if (set.featureGroup()[f[k]] == int(g)) st.team[t].member = std::int32_t(st.localIndex[f[k]]);
    }
  });
  const std::vector<double> den = groupDenominators(set, st, g, gamma, workers);
  for (std::size_t m = 0; m < den.size(); ++m) {
    const std::size_t f = std::size_t(st.members[g][m]);
    gamma[f] = (double(wins[f]) + 1.0) / (den[m] + 2.0 / (gamma[f] + 1.0));
  }
  forEachBlock(set.teams(), workers, [&](std::size_t first, std::size_t end) {
    for (std::size_t t = first; t < end; ++t) {
      if (st.team[t].member < 0) continue;
      double s = 1.0;
      const std::uint32_t* f = set.teamFeature(t);
      for (std::uint32_t k = 0; k < set.teamSize(t); ++k) s *= gamma[f[k]];
      st.team[t].strength = s;
    }
  });
}

}  // namespace

MoveTrainingSet::MoveTrainingSet(std::vector<int> featureGroup) : featureGroup_(std::move(featureGroup)) {
  for (int g : featureGroup_) groups_ = std::max(groups_, g + 1);
  lookup_.assign(1024, 0);
}

std::size_t MoveTrainingSet::bytes() const {
  return teamStart_.size() * 4 + teamFeatures_.size() * 4 + lookup_.size() * 4 + posStart_.size() * 8 +
         manyStart_.size() * 8 + refTeam_.size() * 4 + refCount_.size() + played_.size() * 4;
}

void MoveTrainingSet::dropLookup() { std::vector<std::uint32_t>().swap(lookup_); }

// A table of at least 1024 slots and twice the teams (a power of two), every team in it.
void MoveTrainingSet::growLookup() {
  std::size_t size = std::max<std::size_t>(1024, lookup_.size());
  while (size < 2 * (teams() + 1)) size *= 2;
  std::vector<std::uint32_t> bigger(size, 0);
  const std::size_t mask = bigger.size() - 1;
  for (std::size_t t = 0; t < teams(); ++t) {
    std::size_t slot = mixTeam(teamFeature(t), teamSize(t)) & mask;
    while (bigger[slot] != 0) slot = (slot + 1) & mask;
    bigger[slot] = std::uint32_t(t + 1);
  }
  lookup_.swap(bigger);
}

std::uint32_t MoveTrainingSet::teamId(const std::uint32_t* f, std::uint32_t n) {
  if (2 * (teams() + 1) > lookup_.size()) growLookup();
  const std::size_t mask = lookup_.size() - 1;
  for (std::size_t slot = mixTeam(f, n) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t id = lookup_[slot];
    if (id == 0) {
      lookup_[slot] = std::uint32_t(teams() + 1);
      teamFeatures_.insert(teamFeatures_.end(), f, f + n);
      teamStart_.push_back(std::uint32_t(teamFeatures_.size()));
      return std::uint32_t(teams() - 1);
    }
    if (teamSize(id - 1) == n && std::equal(f, f + n, teamFeature(id - 1))) return id - 1;
  }
}

void MoveTrainingSet::reserve(std::size_t positions, std::size_t references, std::size_t teams,
                              std::size_t teamFeatures) {
  teamStart_.reserve(teams + 1);
  teamFeatures_.reserve(teamFeatures);
  posStart_.reserve(positions + 1);
  manyStart_.reserve(positions + 1);
  played_.reserve(positions);
  refTeam_.reserve(references);
  refCount_.reserve(references / 8);
}

bool MoveTrainingSet::addPosition(const std::vector<std::vector<int>>& candidates, int played, std::string& error) {
  if (candidates.size() > 65535) {
    error = "more than 65535 candidates";
    return false;
  }
  if (played < 0 || std::size_t(played) >= candidates.size()) {
    error = "the move played is not one of the " + std::to_string(candidates.size()) + " candidates";
    return false;
  }
  // Scratch kept by the thread: a position has a few hundred candidates, each a few features.
  thread_local std::vector<std::uint32_t> sorted, ids;
  thread_local std::vector<int> groupsSeen;
  for (std::size_t c = 0; c < candidates.size(); ++c) {  // every candidate checked before any team is added
    groupsSeen.clear();
    for (int f : candidates[c]) {
      if (f < 0 || f >= features()) {
        error = "candidate " + std::to_string(c) + " has feature " + std::to_string(f) + ", not one of the " +
                std::to_string(features());
        return false;
      }
      groupsSeen.push_back(featureGroup_[std::size_t(f)]);
    }
    std::sort(groupsSeen.begin(), groupsSeen.end());
    if (const auto twice = std::adjacent_find(groupsSeen.begin(), groupsSeen.end()); twice != groupsSeen.end()) {
      error = "candidate " + std::to_string(c) + " has two features of group " + std::to_string(*twice);
      return false;
    }
  }
  ids.resize(candidates.size());
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    sorted.assign(candidates[c].begin(), candidates[c].end());
    std::sort(sorted.begin(), sorted.end());
    ids[c] = teamId(sorted.data(), std::uint32_t(sorted.size()));
  }
  const std::uint32_t playedTeam = ids[std::size_t(played)];
  std::sort(ids.begin(), ids.end());
  for (std::size_t a = 0; a < ids.size();) {
    std::size_t b = a;
    while (b < ids.size() && ids[b] == ids[a] && b - a < MAX_REF_COUNT) ++b;
    addRef(ids[a], std::uint32_t(b - a));
    a = b;
  }
  endPosition(playedTeam);
  candidates_ += (long long)candidates.size();
  return true;
}

void MoveTrainingSet::addRef(std::uint32_t team, std::uint32_t count) {
  if (count == 1) {
    refTeam_.push_back(team);
    return;
  }
  refTeam_.push_back(team | MANY_FLAG);
  refCount_.push_back(std::uint8_t(count));
}

void MoveTrainingSet::endPosition(std::uint32_t played) {
  posStart_.push_back(refTeam_.size());
  manyStart_.push_back(refCount_.size());
  played_.push_back(played);
}

bool MoveTrainingSet::append(const MoveTrainingSet& other, std::string& error) {
  if (other.featureGroup_ != featureGroup_) {
    error = "the positions were built over other features";
    return false;
  }
  std::vector<std::uint32_t> map(other.teams());
  for (std::size_t t = 0; t < other.teams(); ++t) map[t] = teamId(other.teamFeature(t), other.teamSize(t));
  for (std::size_t p = 0; p < other.positions(); ++p) {
    other.forEachRef(p, [&](std::uint32_t team, std::uint32_t count) { addRef(map[team], count); });
    endPosition(map[other.playedTeam(p)]);
  }
  candidates_ += other.candidates_;
  return true;
}

void countFeatureUse(const MoveTrainingSet& set, std::vector<long long>& wins, std::vector<long long>& candidates) {
  wins.assign(std::size_t(set.features()), 0);
  candidates.assign(std::size_t(set.features()), 0);
  std::vector<long long> offered(set.teams(), 0), played(set.teams(), 0);
  for (std::size_t p = 0; p < set.positions(); ++p) {
    played[set.playedTeam(p)] += 1;
    set.forEachRef(p, [&](std::uint32_t team, std::uint32_t count) { offered[team] += count; });
  }
  for (std::size_t t = 0; t < set.teams(); ++t) {
    const std::uint32_t* f = set.teamFeature(t);
    for (std::uint32_t k = 0; k < set.teamSize(t); ++k) {
      wins[f[k]] += played[t];
      candidates[f[k]] += offered[t];
    }
  }
}

MoveFitStep moveModelLikelihood(const MoveTrainingSet& set, const std::vector<double>& strength, int workers) {
  std::vector<TeamState> team;
  computeTeamStrengths(set, strength, workers, team);
  return likelihoodOf(set, strength, team, workers);
}

MoveFit fitMoveModel(const MoveTrainingSet& set, const MoveFitOptions& options) {
  MoveFit fit;
  fit.strength.assign(std::size_t(set.features()), 1.0);
  countFeatureUse(set, fit.wins, fit.candidates);
  FitState st = prepareFit(set, options.workers);
  fit.steps.push_back(likelihoodOf(set, fit.strength, st.team, options.workers));
  if (options.onStep && !options.onStep(fit.steps.back())) return fit;
  setTotal(options.progress, set.groups());
  const double enough = options.tolerance * double(std::max<std::size_t>(set.positions(), 1));
  while (fit.iterations < options.maxIterations && !cancelRequested(options.progress)) {
    for (std::size_t g = 0; g < st.members.size(); ++g) {
      if (!st.members[g].empty()) updateGroup(set, st, g, fit.wins, options.workers, fit.strength);
      setDone(options.progress, (long long)g + 1);
    }
    fit.iterations += 1;
    MoveFitStep step = likelihoodOf(set, fit.strength, st.team, options.workers);
    step.iteration = fit.iterations;
    const double gain = step.objective - fit.steps.back().objective;
    fit.steps.push_back(step);
    if (options.onStep && !options.onStep(step)) return fit;
    if (gain < enough) {
      fit.converged = true;
      break;
    }
  }
  return fit;
}

}  // namespace gowb::moves
