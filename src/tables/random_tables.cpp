/*
 * Makes a synthetic table: random bits with a zero probability per column, and a class for each
 * row read from a binary tree held in s.generator. A fixed tree loader fills that array, mode and
 * margin choose the interval the probabilities are drawn from, and generateRandomTable then draws
 * probabilities, fills the rows and merges the views to show. The tree and the settings must
 * therefore be in the state before generation starts.
 */
#include "tables/random_tables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tables/table_commands.h"

namespace gowb {

namespace {

struct Entry {
  int position;
  std::int16_t code;
};

// Tree B, laid out as tabled: tests (position -> column), then the leaves.
constexpr Entry TREE_B_TESTS[] = {
    {0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},   {9, 10},  {10, 11},
    {11, 12}, {14, 13}, {15, 14}, {16, 15}, {17, 16}, {19, 17}, {20, 18}, {22, 19}, {23, 20}, {24, 21}, {29, 22},
};
// The leaves fill the child positions that hold no test: position 29 tests column 22, so its
// children 59 and 60 appear here, 59 as class 0 and 60 as class 1.
constexpr int TREE_B_CLASS1[] = {12, 18, 30, 32, 34, 36, 40, 42, 46, 48, 50, 60};
constexpr int TREE_B_CLASS0[] = {13, 21, 31, 33, 35, 39, 41, 45, 47, 49, 59};

// Seven full levels, 2^7 − 1; clearing them all keeps codes of an earlier tree from lingering
// among the new ones.
constexpr int FIXED_TREE_SIZE = 127;

void clearPositions(TablesState& s, int count) { std::fill(s.generator.begin(), s.generator.begin() + count, 0); }

// The interval of x of a mode; false for modes without one.
bool interval(ProbabilityMode mode, int ppor, double& lo, double& hi) {
  // ppor is in hundredths: 20 gives 0.2 .. 0.8 for Wide, 0.2 .. 0.3 for Low and 0.7 .. 0.8 for
  // High.
  const double m = ppor * 0.01;
  switch (mode) {
    case ProbabilityMode::Wide: lo = m, hi = 1 - m; return true;
    case ProbabilityMode::Low: lo = m, hi = m + 0.1; return true;
    case ProbabilityMode::High: lo = (1 - m) - 0.1, hi = 1 - m; return true;
    default: return false;
  }
}

}  // namespace

void loadFixedTreeA(TablesState& s) {
  clearPositions(s, FIXED_TREE_SIZE);
  for (int p = 0; p <= 30; ++p) s.generator[p] = std::int16_t(p + 1);
  for (int p = 31; p <= 62; ++p) s.generator[p] = p % 2 ? LEAF_CLASS0 : LEAF_CLASS1;
  // Positions 57 and 58 are the children of 28, so the test of column 29 has its two classes the
  // other way round from the rest.
  s.generator[57] = LEAF_CLASS1;
  s.generator[58] = LEAF_CLASS0;
}

void loadFixedTreeB(TablesState& s) {
  clearPositions(s, FIXED_TREE_SIZE);
  for (const Entry& e : TREE_B_TESTS) s.generator[e.position] = e.code;
  for (int p : TREE_B_CLASS1) s.generator[p] = LEAF_CLASS1;
  for (int p : TREE_B_CLASS0) s.generator[p] = LEAF_CLASS0;
}

void loadFixedTreeC(TablesState& s) {
  // Nothing needs clearing: the walk ends at position 1 or 2, so later codes are out of reach.
  s.generator[0] = 1;
  s.generator[1] = LEAF_CLASS1;
  s.generator[2] = LEAF_CLASS0;
}

void loadFixedTree(TablesState& s, FixedTree tree) {
  switch (tree) {
    case FixedTree::A: loadFixedTreeA(s); break;
    case FixedTree::B: loadFixedTreeB(s); break;
    case FixedTree::C: loadFixedTreeC(s); break;
  }
}

void setProbabilityMode(TablesState& s, ProbabilityMode mode) { s.probabilityMode = mode; }

TablesView enterMargin(TablesState& s, long long ppor) {
  s.ppor = static_cast<std::int16_t>(std::clamp<long long>(ppor, 0, MARGIN_MAX));
  TablesView v;
  // Out of range, the clamped value is already stored although ok becomes false.
  if (s.ppor == ppor) return v;
  v.ppor = std::to_string(s.ppor);
  v.status = "ppor " + std::to_string(ppor) + " is beyond 0 .. " + std::to_string(MARGIN_MAX) + "; ppor is " + *v.ppor;
  v.ok = false;
  return v;
}

bool probabilityIntervalHolds(ProbabilityMode mode, int ppor) {
  double lo, hi;
  if (!interval(mode, ppor, lo, hi)) return true;
  // Tries the same grid of x the draw uses, so true means the redraw loop in setProbabilities has
  // a value to find; Wide with 60 gives 0.6 .. 0.4 and false.
  for (int r = 0; r <= RANDOM_MAX; ++r) {
    const double x = r * (1.0 / 32768);
    if (x >= lo && x <= hi) return true;
  }
  return false;
}

TablesView setProbabilities(TablesState& s, RandomSource& rng) {
  TablesView v;
  const ProbabilityMode mode = s.probabilityMode;
  if (mode == ProbabilityMode::None) return v;
  if (!probabilityIntervalHolds(mode, s.ppor)) {
    v.ok = false;
    v.status = "ppor " + std::to_string(s.ppor) + ": the probability interval of this mode is empty; nothing generated";
    return v;
  }
  const int nCol = columnsInUse(s);
  double lo = 0, hi = 0;
  const bool draws = interval(mode, s.ppor, lo, hi);
  for (int c = 0; c < nCol; ++c) {
    if (!draws) {
      s.probZero[c] = 16384;
      s.probZeroExact[c] = 0.5;
      continue;
    }
    double x;
    do x = nextRandom(rng) * (1.0 / 32768);
    while (!(x >= lo && x <= hi));
    s.probZeroExact[c] = x;
    s.probZero[c] = std::int16_t(x * 32768);
  }
  // Column 0 is the class; its draws above are overwritten but still advance the random sequence.
  s.probZero[0] = 0;
  s.probZeroExact[0] = 0.0;
  return v;
}

int generatorClass(const std::vector<std::int16_t>& generator, const std::uint8_t* bits, int nCol) {
  long long n = 0;
  const long long size = std::min<long long>(NBRANC, static_cast<long long>(generator.size()));
  while (n < size) {
    const std::int16_t code = generator[std::size_t(n)];
    if (code == LEAF_CLASS1) return 1;
    if (code == LEAF_CLASS0) return 0;
    if (code < 1 || code >= nCol) return 0;
    // Bit 0 goes to 2n + 1, bit 1 to 2n + 2; bits must hold 0 or 1.
    n = 2 * n + 1 + bits[code];
  }
  return 0;
}

TablesView generateRandomTable(TablesState& s, RandomSource& rng) {
  s.tableWhiteRows = -1;
  TablesView v = setProbabilities(s, rng);
  if (!v.ok) return v;
  s.listedRows = 0;
  v.listedRows = 0;
  const int nra = rowsInUse(s);
  const int nCol = columnsInUse(s);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(nCol), 0);
  s.table.ensureRows(nra);
  for (int i = 0; i < nra; ++i) {
    // A draw equal to the threshold gives 0. bits[0] takes a draw too, but neither the tree walk
    // nor writeRow reads it.
    for (int c = 0; c < nCol; ++c) bits[c] = nextRandom(rng) > s.probZero[c] ? 1 : 0;
    const int cls = generatorClass(s.generator, bits.data(), nCol);
    s.table.writeRow(i, std::uint8_t(cls), bits.data() + 1, nCol - 1);
  }
  mergeView(v, listTable(s));
  mergeView(v, probabilityLine(s));
  mergeView(v, columnFigures(s));
  return v;
}

TablesView numberGeneratorTests(TablesState& s) {
  setColumnCount(s, 32);
  std::int16_t next = 1;
  for (int p = 0; p <= 30; ++p) {
    const std::int16_t code = s.generator[p];
    // Numbers run in position order, so 5, leaf, 9 become 1, leaf, 2; 31 positions at most keep
    // them within columns 1 .. 31.
    if (code != 0 && code != LEAF_CLASS1 && code != LEAF_CLASS0) s.generator[p] = next++;
  }
  TablesView v;
  v.bits = std::to_string(s.nCol - 1);
  return v;
}

TablesView probabilityLine(const TablesState& s) {
  std::string line;
  // The cast truncates: 9830 / 32768 shows as 29.
  for (int c = 1; c < columnsInUse(s); ++c) line += std::to_string(static_cast<int>(s.probZeroExact[c] * 100)) + " ";
  TablesView v;
  v.probabilities = line;
  return v;
}

}  // namespace gowb
