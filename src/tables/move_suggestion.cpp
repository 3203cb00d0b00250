#include "common/cores.h"
#include "tables/move_suggestion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "sampling/orientation.h"
#include "sampling/sample_files.h"
#include "tables/model.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"

namespace gowb {

namespace {

constexpr double SEARCH_START = 2147483647.0;
constexpr int MAX_THREADS = 64;

// sums[0 .. n − 1] += v. Lane by lane the same additions as the plain loop, so any width gives the
// same sums; the walk below spends most of its time here.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void addToAllAvx2(double* sums, int n, double v) {
  const __m256d add = _mm256_set1_pd(v);
  int k = 0;
  for (; k + 4 <= n; k += 4) _mm256_storeu_pd(sums + k, _mm256_add_pd(_mm256_loadu_pd(sums + k), add));
  for (; k < n; ++k) sums[k] += v;
}
void addToAllSse2(double* sums, int n, double v) {
  const __m128d add = _mm_set1_pd(v);
  int k = 0;
  for (; k + 2 <= n; k += 2) _mm_storeu_pd(sums + k, _mm_add_pd(_mm_loadu_pd(sums + k), add));
  for (; k < n; ++k) sums[k] += v;
}
using AddToAll = void (*)(double*, int, double);
AddToAll addToAllKernel() {
  static const AddToAll kernel = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? addToAllAvx2 : addToAllSse2;
  }();
  return kernel;
}
#else
using AddToAll = void (*)(double*, int, double);
void addToAllPlain(double* sums, int n, double v) {
  for (int k = 0; k < n; ++k) sums[k] += v;
}
AddToAll addToAllKernel() { return addToAllPlain; }
#endif

int candidateCount(const CandidatePoints& c) { return std::clamp(c.count, 0, CANDIDATE_CAPACITY); }

// x[0] = 1 and x[c] = byte c − 1 of the board's PositionSample for c = 1 .. 722; 0 beyond.
std::vector<std::uint8_t> sampleColumns(const Grid& work) {
  const PositionSample sample = encodeSample(work);
  std::vector<std::uint8_t> x(RAZMA, 0);
  x[0] = 1;
  for (int c = 1; c <= SAMPLE_BYTES && c < RAZMA; ++c) x[c] = sample.bytes[c - 1];
  return x;
}

// A count plus ±1 in wrapping arithmetic: a count read from a file may sit at the edge of the
// range, and taking the sample out again must restore it exactly.
std::int32_t wrapAdd(std::int32_t count, int step) { return std::int32_t(std::uint32_t(count) + std::uint32_t(step)); }

// agree1[a][b] += sign where x[a] = x[b] and −sign where they differ, for a, b < K.
void addSample(ModelState& m, const std::vector<std::uint8_t>& x, int K, int sign) {
  for (int a = 0; a < K; ++a) {
    std::int32_t* row = &m.agree1[ModelState::at(a, 0)];
    for (int b = 0; b < K; ++b) row[b] = wrapAdd(row[b], x[a] == x[b] ? sign : -sign);
  }
}

// The board with a stone of the side to move on the candidate point.
std::vector<std::uint8_t> candidateColumns(const Grid& work, int i, int j) {
  Grid board;
  std::copy(&work[0][0], &work[0][0] + BOARD_SIZE * BOARD_SIZE, &board[0][0]);
  board[i][j] = 2;
  return sampleColumns(board);
}

// The scores of every candidate without touching agree1. The model's absolute differences for a
// pair (a, b) after adding a sample depend on the sample only through s_a · s_b; the value of each
// entry is formed exactly as the whole-model computation forms it, and each column score is summed
// over b = 1, 2, ... in the same order, so every score equals the plain one bit for bit.
class FastRating {
 public:
  FastRating(const TablesState& t, const Grid& work, const CandidatePoints& candidates)
      : m_(t.model),
        K_(columnsInUse(t)),
        n_(candidateCount(candidates)),
        corr_(t.corrOn == 1),
        half_(t.halfOnly == 1),
        r1_(m_.rows1),
        r0_(m_.rows0) {
    for (int c = 0; c < K_; ++c) {
      u1_.push_back(1 - 2 * m_.zeroShare1[c]);
      u0_.push_back(1 - 2 * m_.zeroShare0[c]);
      uAll_.push_back(1 - 2 * m_.zeroShareAll[c]);
    }
    const std::vector<std::uint8_t> x = sampleColumns(work);
    sign_.resize(std::size_t(K_));
    for (int c = 0; c < K_; ++c) sign_[c] = x[c] != 0 ? 1 : -1;

    // The columns where a candidate's sample differs from the bare board's: the two bytes of its
    // point become (0, 1).
    own_.resize(std::size_t(n_));
    for (int s = 0; s < n_; ++s) {
      const int k = BOARD_SIZE * candidates.i[s] + candidates.j[s];
      Own& o = own_[s];
      o.first = K_;
      for (const int c : {2 * k + 1, 2 * k + 2}) {
        const std::uint8_t wanted = c == 2 * k + 1 ? 0 : 1;
        if (c >= K_ || x[c] == wanted) continue;
        if (o.first == K_) o.first = c;
        else o.second = c;
      }
    }

    // Candidates in the order of their first own column; firstAt[b] of them have it below b.
    order_.resize(std::size_t(n_));
    for (int s = 0; s < n_; ++s) order_[s] = s;
    std::stable_sort(order_.begin(), order_.end(), [&](int p, int q) { return own_[p].first < own_[q].first; });
    position_.resize(std::size_t(n_));
    for (int p = 0; p < n_; ++p) position_[order_[p]] = p;
    firstAt_.assign(std::size_t(K_) + 2, 0);
    for (int s = 0; s < n_; ++s) firstAt_[std::size_t(own_[s].first) + 1] += 1;
    for (int b = 1; b <= K_ + 1; ++b) firstAt_[b] += firstAt_[b - 1];

    // Per column b: the positions of the candidates whose second own column is b; per column a:
    // the candidates that own a (their whole row a differs).
    secondAt_.assign(std::size_t(K_) + 1, 0);
    ownerAt_.assign(std::size_t(K_) + 1, 0);
    for (const Own& o : own_) {
      if (o.second >= 0) secondAt_[std::size_t(o.second) + 1] += 1;
      if (o.first < K_) ownerAt_[std::size_t(o.first) + 1] += 1;
      if (o.second >= 0) ownerAt_[std::size_t(o.second) + 1] += 1;
    }
    for (int b = 1; b <= K_; ++b) {
      secondAt_[b] += secondAt_[b - 1];
      ownerAt_[b] += ownerAt_[b - 1];
    }
    seconds_.resize(std::size_t(secondAt_[K_]));
    owners_.resize(std::size_t(ownerAt_[K_]));
    std::vector<int> fillSecond(secondAt_.begin(), secondAt_.end() - 1), fillOwner(ownerAt_.begin(), ownerAt_.end() - 1);
    for (int s = 0; s < n_; ++s) {
      const Own& o = own_[s];
      if (o.second >= 0) seconds_[fillSecond[o.second]++] = position_[s];
      if (o.first < K_) owners_[fillOwner[o.first]++] = s;
      if (o.second >= 0) owners_[fillOwner[o.second]++] = s;
    }

    // Row 0 (column 0 is always 1, so s_0 · s_b = s_b): as the bare board's sample gives it, and
    // with column b turned (what a candidate owning b gives).
    row0_.assign(std::size_t(K_), 0.0);
    row0Turned_.assign(std::size_t(K_), 0.0);
    for (int b = 1; b < K_; ++b) {
      row0_[b] = absDiff(0, b, sign_[b]);
      row0Turned_[b] = absDiff(0, b, -sign_[b]);
    }
  }

  // Scores of every candidate for columns a = 1 .. K − 1, [candidate][column], spread over threads.
  std::vector<double> scores(int threads) const {
    std::vector<double> out(std::size_t(n_) * std::size_t(K_), 0.0);
    const int rows = K_ - 1;
    if (rows <= 0 || n_ == 0) return out;
    threads = std::clamp(threads, 1, std::min(rows, MAX_THREADS));
    std::vector<std::jthread> workers;
    auto range = [&](int w) { return 1 + int(std::int64_t(rows) * w / threads); };
    for (int w = 1; w < threads; ++w)
      workers.emplace_back([this, &out, lo = range(w), hi = range(w + 1)] { scoreRows(lo, hi, out); });
    scoreRows(range(0), range(1), out);
    for (std::jthread& w : workers) w.join();
    return out;
  }

  int columns() const { return K_; }
  int candidates() const { return n_; }

 private:
  struct Own {
    int first = 0;    // lowest own column, K when none
    int second = -1;  // the other one, −1 when none
  };

  // e1 − e0 of the pair, formed as the whole-model computation forms it (u = 1 − 2 · share, taken
  // from the per-column tables: the same double as computed in place).
  double expectedGap(int a, int b) const {
    double e1 = 0, e0 = 0;
    if (a >= 1 && b >= 1) {
      e1 = u1_[a] * r1_ * u1_[b];
      e0 = half_ ? 0 : u0_[a] * r0_ * u0_[b];
    } else if (a != b) {
      const int c = a == 0 ? b : a;
      e1 = uAll_[c] * r1_;
      e0 = half_ ? 0 : uAll_[c] * r0_;
    }
    return e1 - e0;
  }

  // absDiff[a][b] once agree1[a][b] is changed by `step`.
  double absDiff(int a, int b, int step) const {
    if (a == b) return 0.0;
    const std::size_t i = ModelState::at(a, b);
    const std::int32_t agree0 = half_ ? 0 : m_.agree0[i];
    double d = double(std::int64_t(wrapAdd(m_.agree1[i], step)) - agree0);
    if (corr_) d = d - expectedGap(a, b);
    return std::fabs(d);
  }

  // The score of column a for candidate s when s owns a: its whole row differs, summed directly.
  double ownedRowScore(int a, int s) const {
    const Own& o = own_[s];
    const int sa = -sign_[a];
    double sum = 0;
    for (int b = 1; b < K_; ++b) {
      if (b == a) continue;
      const bool owned = b == o.first || b == o.second;
      const int sb = owned ? -sign_[b] : sign_[b];
      sum += std::fabs((owned ? row0Turned_[b] : row0_[b]) - absDiff(a, b, sa * sb));
    }
    return sum;
  }

  void scoreRows(int lo, int hi, std::vector<double>& out) const {
    const std::size_t K = std::size_t(K_), n = std::size_t(n_);
    std::vector<double> term(K), turned(K), acc(n), saved(n);
    const AddToAll addToAll = addToAllKernel();
    for (int a = lo; a < hi; ++a) {
      // The terms |absDiff[0][b] − absDiff[a][b]| of the bare board's sample, and with column b
      // turned (for the candidates that own b but not a).
      for (int b = 1; b < K_; ++b) {
        if (b == a) continue;
        const int step = sign_[a] * sign_[b];
        term[b] = std::fabs(row0_[b] - absDiff(a, b, step));
        turned[b] = std::fabs(row0Turned_[b] - absDiff(a, b, -step));
      }
      // One walk over b: the candidates whose first own column is below b (the active ones, a prefix
      // of `order_`) carry their own sums; the others still share `common`.
      double common = 0;
      double* sums = acc.data();
      for (int b = 1; b < K_; ++b) {
        const int active = firstAt_[b], next = firstAt_[b + 1];
        if (b == a) {  // no term; the candidates starting here own a and are summed directly below
          std::fill(sums + active, sums + next, common);
          continue;
        }
        const double shared = term[b];
        const int* second = seconds_.data() + secondAt_[b];
        const int secondCount = secondAt_[b + 1] - secondAt_[b];
        for (int e = 0; e < secondCount; ++e) saved[e] = sums[second[e]];
        addToAll(sums, active, shared);
        for (int e = 0; e < secondCount; ++e) sums[second[e]] = saved[e] + turned[b];
        for (int p = active; p < next; ++p) sums[p] = common + turned[b];
        common += shared;
      }
      for (int p = firstAt_[K_]; p < n_; ++p) sums[p] = common;  // no own column: the bare board's score
      for (int s = 0; s < n_; ++s) out[std::size_t(s) * K + std::size_t(a)] = sums[position_[s]];
      for (int e = ownerAt_[a]; e < ownerAt_[a + 1]; ++e) {
        const int s = owners_[e];
        out[std::size_t(s) * K + std::size_t(a)] = ownedRowScore(a, s);
      }
    }
  }

  const ModelState& m_;
  const int K_, n_;
  const bool corr_, half_;
  const double r1_, r0_;
  std::vector<double> u1_, u0_, uAll_;
  std::vector<int> sign_;
  std::vector<Own> own_;
  std::vector<int> order_, position_, firstAt_;
  std::vector<int> secondAt_, seconds_, ownerAt_, owners_;
  std::vector<double> row0_, row0Turned_;
};

int defaultThreads() {
  return std::min(usableCores(), int(MAX_THREADS));
}

}  // namespace

std::vector<double> candidateValuesPlain(TablesState& t, Grid& workBoard, const CandidatePoints& candidates) {
  const int n = candidateCount(candidates);
  const int K = columnsInUse(t);
  ModelState& m = t.model;
  std::vector<double> values(static_cast<std::size_t>(n));
  for (int s = 0; s < n; ++s) {
    const int i = candidates.i[s], j = candidates.j[s];
    const std::uint8_t found = workBoard[i][j];
    workBoard[i][j] = 2;
    const std::vector<std::uint8_t> x = sampleColumns(workBoard);
    addSample(m, x, K, +1);
    recomputeWholeModel(t);
    values[s] = m.columnScore[m.best1];
    addSample(m, x, K, -1);
    workBoard[i][j] = found;  // what was there, not 0: a stale list may name an occupied point
  }
  return values;
}

std::vector<double> candidateValuesFast(TablesState& t, const Grid& workBoard, const CandidatePoints& candidates,
                                        int threads) {
  std::vector<double> values = candidateValuesOf(t, workBoard, candidates, threads);
  const int n = int(values.size()), K = columnsInUse(t);
  // Leave the model as the plain rating does: scores, matrices and best columns of the last candidate.
  if (n > 0) {
    const std::vector<std::uint8_t> x = candidateColumns(workBoard, candidates.i[n - 1], candidates.j[n - 1]);
    addSample(t.model, x, K, +1);
    recomputeWholeModel(t);
    addSample(t.model, x, K, -1);
  }
  return values;
}

std::vector<double> candidateValuesOf(const TablesState& t, const Grid& workBoard, const CandidatePoints& candidates,
                                      int threads) {
  const FastRating rating(t, workBoard, candidates);
  const int n = rating.candidates(), K = rating.columns();
  const std::vector<double> scores = rating.scores(threads > 0 ? threads : defaultThreads());
  std::vector<double> values(static_cast<std::size_t>(n));
  for (int s = 0; s < n; ++s) {
    const double* row = scores.data() + std::size_t(s) * std::size_t(K);
    double best = SEARCH_START;
    int column = 0;
    for (int a = 1; a < K; ++a)
      if (row[a] < best) {
        best = row[a];
        column = a;
      }
    values[s] = column == 0 ? t.model.columnScore[0] : row[column];
  }
  return values;
}

std::optional<std::string> candidateListProblem(const CandidatePoints& candidates) {
  if (candidates.count < 0 || candidates.count > CANDIDATE_CAPACITY)
    return "the candidate list holds " + std::to_string(candidates.count) + " points, not 0 .. " +
           std::to_string(CANDIDATE_CAPACITY) + "; nothing was rated";
  for (int s = 0; s < std::max(candidates.count, 1); ++s)
    if (candidates.i[s] >= BOARD_SIZE || candidates.j[s] >= BOARD_SIZE)
      return "candidate " + std::to_string(s) + " (" + std::to_string(candidates.i[s]) + ", " +
             std::to_string(candidates.j[s]) + ") lies off the board; nothing was rated";
  return std::nullopt;
}

std::array<int, 3> chooseCandidates(std::span<const double> values) {
  std::array<int, 3> chosen{};
  for (int k = 0; k < 3; ++k) {
    double best = SEARCH_START;
    int pick = 0;
    for (int s = 1; s < int(values.size()); ++s) {
      if (std::find(chosen.begin(), chosen.begin() + k, s) != chosen.begin() + k) continue;
      if (values[s] < best) {
        best = values[s];
        pick = s;
      }
    }
    chosen[k] = pick;
  }
  return chosen;
}

std::array<std::string, 6> markedPointTexts(const Point (&markedPoints)[3]) {
  std::array<std::string, 6> texts;
  for (int k = 0; k < 3; ++k) {
    texts[2 * k] = std::to_string(markedPoints[k].x);
    texts[2 * k + 1] = std::to_string(markedPoints[k].y);
  }
  return texts;
}

SuggestionView rateCandidates(TablesState& t, Grid& workBoard, const CandidatePoints& candidates,
                              const OrientationFlags& flags, Point (&markedPoints)[3], RatingPath path,
                              int threads) {
  SuggestionView v;
  if (const std::optional<std::string> problem = candidateListProblem(candidates)) {
    v.ok = false;
    v.status = *problem;
    return v;
  }
  const TablesView read = readModelFile(t);
  if (!read.ok) {
    v.ok = false;
    v.status = read.status;
    return v;
  }
  setColumnCount(t, SAMPLE_MODEL_COLUMNS);
  v.bits = std::to_string(t.nCol - 1);
  recomputeWholeModel(t);
  v.baseValue = t.model.columnScore[t.model.best1];

  t.candidateValue = path == RatingPath::Plain ? candidateValuesPlain(t, workBoard, candidates)
                                               : candidateValuesFast(t, workBoard, candidates, threads);
  std::vector<Bar> bars;
  for (int s = 0; s < int(t.candidateValue.size()); ++s) bars.push_back({double(s), t.candidateValue[s] - v.baseValue});
  v.bars = std::move(bars);

  v.choice = chooseCandidates(t.candidateValue);
  for (int k = 0; k < 3; ++k) {
    const int s = v.choice[k];
    v.chosen[k] = std::to_string(s);
    markedPoints[k] = mapBack(flags, candidates.i[s], candidates.j[s]);
    v.points[k] = markedPoints[k];
  }
  v.pointTexts = markedPointTexts(markedPoints);
  if (!t.candidateValue.empty()) v.status = std::to_string(t.candidateValue.size() - 1);
  return v;
}

SuggestionView rateCandidates(TablesState& t, SamplingState& s, BoardWorkbench& wb, RatingPath path, int threads) {
  return rateCandidates(t, s.WorkBoard, s.candidates, s.orientation.flags, wb.markedPoints, path, threads);
}

}  // namespace gowb
