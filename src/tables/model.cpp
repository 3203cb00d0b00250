#include "tables/model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/parallel.h"
#include "tables/bit_kernels.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"

namespace gowb {

namespace {

// Words of a column handled together: 128 words (8 192 rows, 1 KB) of 723 columns stay in a core's
// own cache while the kernels sum blocks of pairs in registers over them.
constexpr std::size_t CHUNK_WORDS = 128;
// Words the workers go through together, between two hand-outs of the pair rows: 2 048 words of
// 723 columns (11.8 MB) stay in the shared cache while every worker reads them.
constexpr std::size_t PASS_WORDS = 2048;
// The threads worth starting for the pairs of n columns over `words` words: each one should have
// about 50 µs of work (a pair word costs about a quarter of a cycle, writing a pair about two).
int pairWorkers(int n, int words, int workers) {
  const double cycles = 0.5 * double(n) * double(n) * (double(words) / 4 + 2);
  return std::clamp(int(cycles / 150000.0), 1, std::clamp(workers, 1, std::max(n, 1)));
}

// Rows 0 .. n − 1 of the upper triangle cut into `parts` runs of about the same number of pairs:
// the runs are [cut[k], cut[k + 1]).
std::vector<int> balancedRows(int n, int parts) {
  std::vector<int> cut{0};
  const double total = 0.5 * double(n) * double(n - 1);
  double sum = 0;
  for (int i = 0; i < n && int(cut.size()) < parts; ++i) {
    sum += double(n - 1 - i);
    if (sum >= total * double(cut.size()) / double(parts)) cut.push_back(i + 1);
  }
  if (cut.back() != n) cut.push_back(n);
  return cut;
}

// Differing bits of every pair i < j of the listed columns into acc[i · n + j], over `words` words.
// Each worker counts whole rows i of acc, so no two write the same entry and the sums are the
// same for any number of workers.
void pairXorCounts(const std::vector<std::uint64_t>& cols, int words, std::span<const int> allowed,
                   std::vector<std::int32_t>& acc, int workers) {
  const int n = int(allowed.size());
  acc.assign(std::size_t(n) * n, 0);
  workers = pairWorkers(n, words, workers);
  const std::vector<int> cut = balancedRows(n, workers == 1 ? 1 : 4 * workers);
  for (std::size_t p0 = 0; p0 < std::size_t(words); p0 += PASS_WORDS) {
    const std::size_t p1 = std::min(std::size_t(words), p0 + PASS_WORDS);
    forEachOnWorkers(cut.size() - 1, workers, [&](std::size_t k) {
      const int i0 = cut[k], i1 = cut[k + 1];
      for (std::size_t w0 = p0; w0 < p1; w0 += CHUNK_WORDS)
        bits::accumulateXorCounts(cols.data(), std::size_t(words), allowed.data(), n, i0, i1, w0,
                                  std::min(CHUNK_WORDS, p1 - w0), acc.data());
    });
  }
}

// Agreement of the n listed columns over `rows` rows of one class: rows − 2 · differing bits.
void pairAgreements(const std::vector<std::uint64_t>& cols, int words, int rows, std::span<const int> allowed,
                    std::vector<std::int32_t>& agree, std::vector<std::int32_t>& acc, int workers) {
  const int n = int(allowed.size());
  pairXorCounts(cols, words, allowed, acc, workers);
  // Row i of the matrix: the upper triangle of acc beyond i, its column i before.
  workers = pairWorkers(n, words, workers);
  constexpr int ROWS = 16;
  forEachOnWorkers(std::size_t((n + ROWS - 1) / ROWS), workers, [&](std::size_t b) {
    for (int i = int(b) * ROWS; i < std::min(n, int(b + 1) * ROWS); ++i) {
      std::int32_t* out = &agree[ModelState::at(allowed[i], 0)];
      const std::int32_t* in = &acc[std::size_t(i) * n];
      for (int j = 0; j < i; ++j) out[allowed[j]] = rows - 2 * acc[std::size_t(j) * n + i];
      out[allowed[i]] = rows;
      for (int j = i + 1; j < n; ++j) out[allowed[j]] = rows - 2 * in[j];
    }
  });
}

// A class without rows gets share 1 instead of 0/0. The factor 1 − 2 · 1 = −1 times 0 rows then
// gives an expected agreement of 0, where a NaN would spread into the scores.
double share(long long zeros, long long total) { return total == 0 ? 1.0 : double(zeros) / double(total); }

std::string formatReal(double v) {
  char buffer[64];
  // 15 significant digits hide the binary rounding of a double: 0.1 prints as 0.1, while 17 digits
  // would print 0.10000000000000001.
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

void showBest(TablesView& v, const TablesState& s, int slot, int column) {
  v.bestColumn[slot] = std::to_string(column);
  v.bestPercent[slot] = std::to_string(s.stats.colPercent[column]);
  v.bestScore[slot] = formatReal(s.model.columnScore[column]);
}

// The column from `allowed` (1 .. K − 1) with the strictly smallest score passing `ok`; 0 for none.
template <typename Ok>
int lowestScore(const ModelState& m, std::span<const int> allowed, Ok ok) {
  // A score of 2147483647 or more is never chosen, and on a tie the column listed first stays. The
  // caller has to expect 0, which also comes back when `allowed` holds column 0 alone.
  double best = 2147483647.0;
  int column = 0;
  for (int a : allowed)
    if (a >= 1 && ok(a) && m.columnScore[a] < best) {
      best = m.columnScore[a];
      column = a;
    }
  return column;
}

}  // namespace

std::vector<Bar> scoreBars(const ModelState& m, int nCol) {
  std::vector<Bar> bars;
  for (int c = 0; c < nCol; ++c) bars.push_back({double(c), m.columnScore[c]});
  return bars;
}

TablesView& cancelledView(TablesView& v) {
  // Only the view is marked. What the run has already written into the state, such as counts or
  // part of a tree, stays there.
  v.ok = false;
  v.status = "cancelled";
  return v;
}

std::vector<int> allColumns(int n) {
  std::vector<int> v(std::size_t(std::clamp(n, 0, RAZMA)));
  for (int c = 0; c < int(v.size()); ++c) v[c] = c;
  return v;
}

namespace {

void zeroShares(ModelState& m, const WorkTable& work, std::span<const int> allowed, bool halfOnly) {
  for (int c : allowed) {
    // The popcount takes whole words, so the bits past the last row of a column must be 0; a stray
    // one would lower the count of zeros.
    const long long zeros1 = work.rows1 - popcount(work.column1(c), std::size_t(work.words1));
    const long long zeros0 = work.rows0 - popcount(work.column0(c), std::size_t(work.words0));
    m.zeroShare1[c] = share(zeros1, work.rows1);
    m.zeroShareAll[c] = share(zeros1 + zeros0, work.rows1 + work.rows0);
    // With halfOnly the class 0 shares keep their old values; modelRow then sets its class 0
    // expectation to 0 without using them.
    if (!halfOnly) m.zeroShare0[c] = share(zeros0, work.rows0);
  }
}

}  // namespace

void countAgreements(ModelState& m, const WorkTable& work, std::span<const int> allowed, bool halfOnly,
                     int workers) {
  m.rows1 = work.rows1;
  m.rows0 = work.rows0;
  pairAgreements(work.cols1, work.words1, work.rows1, allowed, m.agree1, work.pairCounts, workers);
  pairAgreements(work.cols0, work.words0, work.rows0, allowed, m.agree0, work.pairCounts, workers);
  zeroShares(m, work, allowed, halfOnly);
}

void pairAgreementMatrix(const WorkTable& work, bool class1, int n, std::vector<std::int32_t>& agree, int workers) {
  const std::vector<int> columns = allColumns(n);
  const std::vector<std::uint64_t>& cols = class1 ? work.cols1 : work.cols0;
  const int words = class1 ? work.words1 : work.words0, rows = class1 ? work.rows1 : work.rows0;
  n = int(columns.size());
  pairXorCounts(cols, words, columns, work.pairCounts, workers);
  agree.resize(std::size_t(n) * n);
  const std::vector<std::int32_t>& acc = work.pairCounts;
  for (int i = 0; i < n; ++i) {
    agree[std::size_t(i) * n + i] = rows;
    for (int j = i + 1; j < n; ++j)
      agree[std::size_t(i) * n + j] = agree[std::size_t(j) * n + i] = rows - 2 * acc[std::size_t(i) * n + j];
  }
}

void countAgreementsPlain(ModelState& m, const DataTable& table, std::span<const std::int32_t> rows,
                          std::span<const int> allowed, bool halfOnly) {
  m.rows1 = 0;
  m.rows0 = 0;
  // Clears just the pairs about to be counted, since the loop below adds to them; other cells of
  // the matrices are left alone.
  for (int a : allowed)
    for (int b : allowed) {
      m.agree1[ModelState::at(a, b)] = 0;
      m.agree0[ModelState::at(a, b)] = 0;
    }
  std::vector<long long> zeros1(RAZMA), ones1(RAZMA), zerosAll(RAZMA), onesAll(RAZMA), zeros0(RAZMA), ones0(RAZMA);
  std::vector<std::uint8_t> x(RAZMA);
  for (std::int32_t r : rows) {
    // The table's column 0 holds the class, but as a column of the model it counts as 1 in each
    // row. Its agreement with column c is therefore the ones of c minus its zeros within the
    // class.
    x[0] = 1;
    for (int c : allowed)
      if (c >= 1) x[c] = table.cell(r, c) != 0 ? 1 : 0;
    const bool class1 = table.cell(r, 0) != 0;
    (class1 ? m.rows1 : m.rows0) += 1;
    std::vector<std::int32_t>& agree = class1 ? m.agree1 : m.agree0;
    for (int c : allowed) {
      (x[c] ? (class1 ? ones1 : ones0) : (class1 ? zeros1 : zeros0))[c] += 1;
      (x[c] ? onesAll : zerosAll)[c] += 1;
    }
    for (int a : allowed)
      for (int b : allowed) agree[ModelState::at(a, b)] += x[a] == x[b] ? 1 : -1;
  }
  for (int c : allowed) {
    m.zeroShare1[c] = share(zeros1[c], zeros1[c] + ones1[c]);
    m.zeroShareAll[c] = share(zerosAll[c], zerosAll[c] + onesAll[c]);
    if (!halfOnly) m.zeroShare0[c] = share(zeros0[c], zeros0[c] + ones0[c]);
  }
}

namespace {

// Model steps 2 to 6 for row a of the matrices over the allowed columns below nCol (`cols`): the
// absolute differences into out[j] for column cols[j]; with `keep` also the matrices.
void modelRow(ModelState& m, int a, std::span<const int> cols, bool corrOn, bool halfOnly, bool keep,
              std::vector<double>& out) {
  const double r1 = m.rows1, r0 = m.rows0;
  const std::int32_t* agree1 = &m.agree1[ModelState::at(a, 0)];
  const std::int32_t* agree0 = &m.agree0[ModelState::at(a, 0)];
  // Reading a bit as +1 or −1, 1 − 2 · zero share is the column's mean: a zero share of 0.25 gives
  // 0.5.
  const double ua1 = 1 - 2 * m.zeroShare1[a], ua0 = 1 - 2 * m.zeroShare0[a];
  for (std::size_t j = 0; j < cols.size(); ++j) {
    const int b = cols[j];
    double d = double(agree1[b]) - double(agree0[b]);  // exact: no 32-bit overflow
    double e1 = 0, e0 = 0;
    if (a >= 1 && b >= 1) {
      // The agreement two independent columns would show is the product of their means times the
      // rows: 0.5 · 0.5 · 100 rows = 25.
      e1 = ua1 * r1 * (1 - 2 * m.zeroShare1[b]);
      e0 = halfOnly ? 0 : ua0 * r0 * (1 - 2 * m.zeroShare0[b]);
    } else if (a != b) {
      const int c = a == 0 ? b : a;
      // Pairs with column 0 use the share over both classes. With the class's own share, the
      // expected value would equal the counted agreement rows − 2 · zeros, and row 0 would come
      // out as all zeros.
      e1 = (1 - 2 * m.zeroShareAll[c]) * r1;
      e0 = halfOnly ? 0 : (1 - 2 * m.zeroShareAll[c]) * r0;
    }
    if (corrOn) d = d - (e1 - e0);
    if (a == b) d = 0;
    out[j] = std::fabs(d);
    if (keep) {
      const std::size_t i = ModelState::at(a, b);
      m.expected1[i] = e1;
      m.expected0[i] = e0;
      m.diff[i] = d;
      m.absDiff[i] = out[j];
    }
  }
}

}  // namespace

void computeScores(ModelState& m, std::span<const int> allowed, int nCol, bool corrOn, bool halfOnly,
                   bool restricted, const std::vector<std::int32_t>& colPercent, int GGG3, bool keepMatrices,
                   int workers) {
  std::vector<int> cols;
  for (int a : allowed)
    if (a < nCol) cols.push_back(a);
  if (halfOnly)
    for (int a : cols)
      for (int b : cols) m.agree0[ModelState::at(a, b)] = 0;
  std::vector<double> row0(cols.size());
  const bool hasZero = !cols.empty() && cols[0] == 0;
  if (hasZero) modelRow(m, 0, cols, corrOn, halfOnly, keepMatrices, row0);
  // Every row a is worked by one thread, its score summed in the order of the columns.
  const std::size_t from = hasZero ? 1 : 0, rows = cols.size() - std::min(cols.size(), from);
  constexpr std::size_t ROWS = 8;
  workers = std::clamp(int(std::size_t(rows) * cols.size() / 65536), 1, std::max(workers, 1));
  forEachOnWorkers((rows + ROWS - 1) / ROWS, workers, [&](std::size_t b) {
    std::vector<double> rowA(cols.size());
    for (std::size_t i = from + b * ROWS; i < std::min(cols.size(), from + (b + 1) * ROWS); ++i) {
      const int a = cols[i];
      modelRow(m, a, cols, corrOn, halfOnly, keepMatrices, rowA);
      if (!hasZero) continue;  // without column 0 there is no profile to compare with
      double sum = 0;
      for (std::size_t j = 1; j < cols.size(); ++j)
        if (j != i) sum += std::fabs(row0[j] - rowA[j]);
      m.columnScore[a] = sum;
    }
  });
  m.best1 = lowestScore(m, cols, [](int) { return true; });
  if (restricted) return;
  m.best2 = lowestScore(m, cols, [&](int a) { return colPercent[a] > GGG3 && a != m.best1; });
  m.best3 = lowestScore(m, cols, [&](int a) { return colPercent[a] > GGG3 && a != m.best1 && a != m.best2; });
}

void recomputeWholeModel(TablesState& s) {
  const std::vector<int> columns = allColumns(columnsInUse(s));
  computeScores(s.model, columns, columnsInUse(s), s.corrOn == 1, s.halfOnly == 1, false, s.stats.colPercent,
                s.GGG3, true, workersOf(s));
}

TablesView computeModel(TablesState& s, WorkProgress* progress) {
  TablesView v;
  setTotal(progress, 4);
  const int nCol = columnsInUse(s);
  const std::vector<std::int32_t> rows = allRows(rowsInUse(s));
  fillWorkTable(s.work, s.table, rows, nCol, workersOf(s));
  // The percentages of this table, whatever was listed before (or nothing, after "Re DT").
  computeColumnStatistics(s);
  setDone(progress, 1);
  const std::vector<int> columns = allColumns(nCol);
  if (cancelRequested(progress)) return cancelledView(v);
  // The two classes are counted apart so that Cancel is heard between them.
  ModelState& m = s.model;
  m.rows1 = s.work.rows1;
  m.rows0 = s.work.rows0;
  pairAgreements(s.work.cols1, s.work.words1, s.work.rows1, columns, m.agree1, s.work.pairCounts, workersOf(s));
  setDone(progress, 2);
  if (cancelRequested(progress)) return cancelledView(v);
  pairAgreements(s.work.cols0, s.work.words0, s.work.rows0, columns, m.agree0, s.work.pairCounts, workersOf(s));
  zeroShares(m, s.work, columns, s.halfOnly == 1);
  setDone(progress, 3);
  if (cancelRequested(progress)) return cancelledView(v);
  recomputeWholeModel(s);
  setDone(progress, 4);
  if (cancelRequested(progress)) return cancelledView(v);

  if (s.isZap) mergeView(v, writeModelFile(s));
  v.bars = scoreBars(s.model, nCol);
  showBest(v, s, 0, s.model.best1);
  v.ggg3 = std::to_string(s.GGG3);
  mergeView(v, columnFigures(s));
  return v;
}

TablesView loadSavedModel(TablesState& s) {
  TablesView v = readModelFile(s);
  // A failed read returns before the column count is changed or scores are recomputed here.
  if (!v.ok) return v;
  setColumnCount(s, 723);
  v.bits = std::to_string(s.nCol - 1);
  // The scores and best columns are derived anew, so they follow the corrOn, halfOnly and GGG3 now
  // in the state.
  recomputeWholeModel(s);
  mergeView(v, columnFigures(s));
  v.bars = scoreBars(s.model, s.nCol);
  v.ggg3 = std::to_string(s.GGG3);
  showBest(v, s, 0, s.model.best1);
  showBest(v, s, 1, s.model.best2);
  showBest(v, s, 2, s.model.best3);
  return v;
}

}  // namespace gowb
