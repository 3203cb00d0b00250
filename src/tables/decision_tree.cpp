// The decision tree, level by level. A level with one open node grows it on all the workers, in
// the state's own work copy and model; a level with more hands its nodes out to the workers, each
// on a lane of its own (a big node on all the workers first). Whatever a node leaves beyond its own
// entries of the tree (the watch record, the last split, the counts of the last statistical
// choice in s.model, the progress) is taken in node order, so that the state, the tree and the
// view are the same for any number of workers. A statistical node keeps its counts for its
// children: the smaller child is counted, the larger one is the node less its sibling.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "common/parallel.h"
#include "tables/model.h"
#include "tables/table_commands.h"

namespace gowb {

bool treeFits(int levels) { return levels <= 0 || (levels < 30 && (1LL << (levels + 1)) - 1 <= NBRANC); }

namespace {

// The rows of an open node, those of class 1 first, in the order its work copy keeps them.
struct NodeRows {
  std::vector<std::int32_t> rows;
  int class1 = 0;

  std::span<const std::int32_t> ones() const { return std::span(rows).first(std::size_t(class1)); }
  std::span<const std::int32_t> zeros() const { return std::span(rows).subspan(std::size_t(class1)); }
};

// The allowed columns as runs [first, end) of neighbouring columns: the copies of the counts go
// a run at a time.
struct ColumnRun {
  int first = 0, end = 0;
};

std::vector<ColumnRun> columnRuns(std::span<const int> allowed) {
  std::vector<ColumnRun> runs;
  for (int c : allowed)
    if (!runs.empty() && runs.back().end == c) ++runs.back().end;
    else runs.push_back({c, c + 1});
  return runs;
}

// Where a node works: a work copy, a model that takes its counts and scores, its class sums. The
// state's own work copy and model when the nodes go one after another; a lane of its own per
// worker when they go side by side (without the matrices of the whole model: nodes never fill them).
struct TreeLane {
  WorkTable ownWork;
  std::unique_ptr<ModelState> ownModel;
  WorkTable* work = &ownWork;
  ModelState* model = nullptr;
  std::vector<std::int32_t> s1 = std::vector<std::int32_t>(RAZMA), s0 = std::vector<std::int32_t>(RAZMA);
  std::vector<int> allowed;
};

std::unique_ptr<TreeLane> stateLane(TablesState& s) {
  auto lane = std::make_unique<TreeLane>();
  lane->work = &s.work;
  lane->model = &s.model;
  return lane;
}

std::unique_ptr<TreeLane> scratchLane() {
  auto lane = std::make_unique<TreeLane>();
  lane->ownModel = std::make_unique<ModelState>();
  ModelState& m = *lane->ownModel;
  for (std::vector<double>* unused : {&m.expected1, &m.expected0, &m.diff, &m.absDiff}) *unused = {};
  lane->model = &m;
  return lane;
}

// What a node leaves beyond its own entries of the tree (its code, rows, children and their paths).
struct NodeOutcome {
  bool split = false;        // split on a column, cleanly or by the statistical choice
  bool statistical = false;  // by the statistical choice: its counts are in its lane's model
  int kase = 0;              // the clean case of the last clean column, 0 for none
  bool watched = false;      // the watched node met a clean case: `watch` is its record
  std::array<std::int32_t, 10> watch{};
  std::int32_t rows1 = 0, rows0 = 0, best1 = 0;
  std::vector<int> allowed;
};

// What a statistical node keeps for its children: a child's agreements and class sums are the
// node's less those of its sibling (both add up over rows), so only the smaller one is counted.
struct KeptCounts {
  std::vector<int> position = std::vector<int>(RAZMA, -1);  // of each allowed column in the matrices
  int n = 0;
  std::vector<std::int32_t> agree1, agree0;  // [position a · n + position b]
  std::vector<std::int32_t> s1 = std::vector<std::int32_t>(RAZMA), s0 = std::vector<std::int32_t>(RAZMA);

  std::size_t bytes() const { return 2 * agree1.size() * sizeof(std::int32_t); }
};

// Memory the kept counts of a level may take; nodes beyond it leave both children to be counted.
constexpr long long KEPT_BYTES = 384LL << 20;

struct TreeBuild {
  explicit TreeBuild(TablesState& state) : s(state), t(state.tree) {}
  TablesState& s;
  DecisionTree& t;
  int K = 0, levels = 0, nra = 0, workers = 1;
  bool halfOnly = false;
  std::vector<NodeRows> nodeList;  // rows of each open node, until it is grown
  std::vector<std::unique_ptr<KeptCounts>> kept;  // of each statistical node, until its children are grown
  std::atomic<long long> keptBytes{0};
  int lastSplit = -1;              // the last node split on a column
  std::vector<int> lastAllowed;    // the allowed columns of the last statistical choice
};

NodeRows rootRows(const DataTable& table, int nra) {
  NodeRows root;
  std::vector<std::int32_t> zeros;
  for (std::int32_t r = 0; r < nra; ++r) (table.bit(r, 0) ? root.rows : zeros).push_back(r);
  root.class1 = int(root.rows.size());
  root.rows.insert(root.rows.end(), zeros.begin(), zeros.end());
  return root;
}

// The rows of `node` whose bit of `column` is `value` (all of them for column 0), read off the
// node's work copy, class 1 first.
NodeRows splitRows(const WorkTable& w, const NodeRows& node, int column, int value) {
  if (column == 0) return node;
  NodeRows out;
  out.rows.resize(node.rows.size());
  std::size_t k = 0;
  const std::uint64_t flip = value ? 0 : ~std::uint64_t{0};
  auto take = [&](const std::uint64_t* bits, std::size_t from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      out.rows[k] = node.rows[from + i];
      k += ((bits[i >> 6] ^ flip) >> (i & 63)) & 1;
    }
  };
  take(w.column1(column), 0, std::size_t(node.class1));
  out.class1 = int(k);
  take(w.column0(column), std::size_t(node.class1), node.rows.size() - std::size_t(node.class1));
  out.rows.resize(k);
  return out;
}

// The rows of `node` by their bit of `column` (both children: [0] the 0s, [1] the 1s; all rows in
// both for column 0) from the table, for a node without a work copy. Runs of rows go to the workers
// and are joined in order.
std::array<NodeRows, 2> splitRows(const DataTable& table, const NodeRows& node, int column, int workers) {
  if (column == 0) return {node, node};
  constexpr std::size_t RUN = 32768;
  const std::size_t count = node.rows.size(), runs = (count + RUN - 1) / RUN;
  std::vector<std::array<std::vector<std::int32_t>, 2>> parts(runs);
  std::vector<std::array<int, 2>> ones(runs);  // rows of class 1 in each part
  const std::size_t word = std::size_t(column) >> 6;
  const unsigned shift = unsigned(column) & 63;
  forEachOnWorkers(runs, workers, [&](std::size_t k) {
    // The rows are far apart in the table: each one's word is asked for a few rows ahead.
    constexpr std::size_t AHEAD = 16;
    const std::size_t end = std::min(count, (k + 1) * RUN);
    for (std::size_t i = k * RUN; i < end; ++i) {
      if (i + AHEAD < end) __builtin_prefetch(table.packedRow(node.rows[i + AHEAD]) + word);
      if (i == std::size_t(node.class1)) ones[k] = {int(parts[k][0].size()), int(parts[k][1].size())};
      parts[k][(table.packedRow(node.rows[i])[word] >> shift) & 1].push_back(node.rows[i]);
    }
    if (std::size_t(node.class1) >= end) ones[k] = {int(parts[k][0].size()), int(parts[k][1].size())};
  });
  std::array<NodeRows, 2> out;
  for (int v = 0; v < 2; ++v) {
    std::size_t total = 0;
    for (const auto& part : parts) total += part[v].size();
    out[v].rows.reserve(total);
    for (std::size_t k = 0; k < runs; ++k) {
      out[v].rows.insert(out[v].rows.end(), parts[k][v].begin(), parts[k][v].end());
      out[v].class1 += ones[k][v];
    }
  }
  return out;
}

int cleanCase(std::int32_t s1, std::int32_t s0, int rows1, int rows0) {
  if (s1 - s0 == rows1 + rows0) return 1;
  if (s0 - s1 == rows1 + rows0) return 2;
  if (s1 == rows1) return 3;
  if (s0 == rows0) return 4;
  if (s1 == -rows1) return 5;
  if (s0 == -rows0) return 6;
  return 0;
}

// The child a clean split leaves open (-1: none) and the bit of the column that leads to it.
struct OpenChild {
  int child = -1, value = 0;
};

// The clean cases of node n, whose class sums are in the lane (a later column that holds one
// overrides): the deciding column, 0 for none.
int splitCleanly(TreeBuild& b, int n, bool lastLevel, const TreeLane& lane, NodeOutcome& out, OpenChild& open) {
  DecisionTree& t = b.t;
  const int L = 2 * n + 1, R = 2 * n + 2;
  const std::uint8_t* path = t.path(n);
  const int rows1 = lane.s1[0], rows0 = lane.s0[0];
  auto openTo = [&](int child, int column, int value, std::int16_t lastLeaf) {
    t.nodeCode[child] = lastLevel ? lastLeaf : OPEN_NODE;
    std::memcpy(t.path(child), path, RAZMA);
    t.path(child)[column] = std::uint8_t(value);
    open = {child, value};
  };
  int decided = 0;
  for (int c : lane.allowed) {
    const int kase = c == 0 ? 0 : cleanCase(lane.s1[c], lane.s0[c], rows1, rows0);
    if (kase == 0) continue;
    t.nodeCode[n] = std::int16_t(c);
    open = {};
    switch (kase) {
      case 1:
        t.nodeCode[L] = LEAF_CLASS0, t.nodeRows[L] = rows0;
        t.nodeCode[R] = LEAF_CLASS1, t.nodeRows[R] = rows1;
        break;
      case 2:
        t.nodeCode[L] = LEAF_CLASS1, t.nodeRows[L] = rows1;
        t.nodeCode[R] = LEAF_CLASS0, t.nodeRows[R] = rows0;
        break;
      case 3: t.nodeCode[L] = LEAF_CLASS0, openTo(R, c, 1, LEAF_CLASS1); break;
      case 4: t.nodeCode[L] = LEAF_CLASS1, openTo(R, c, 1, LEAF_CLASS0); break;
      case 5: openTo(L, c, 0, LEAF_CLASS1), t.nodeCode[R] = LEAF_CLASS0; break;
      case 6: openTo(L, c, 0, LEAF_CLASS0), t.nodeCode[R] = LEAF_CLASS1; break;
    }
    out.kase = kase;
    if (n == b.s.watchNode) {
      const std::int32_t s1 = lane.s1[c], s0 = lane.s0[c];
      out.watched = true;
      out.watch = {kase, c, b.s.nra, rows0, rows1, s0, s1, rows0, rows1, s1 - s0};
    }
    decided = c;
  }
  return decided;
}

double share(long long zeros, long long total) { return total == 0 ? 1.0 : double(zeros) / double(total); }

// The counts of a node grown from its parent: the parent's less those of its sibling, which the
// lane's model holds (the same allowed columns: both children of a statistical choice have them).
void countFromParent(ModelState& m, const TreeLane& lane, const KeptCounts& parent, bool halfOnly) {
  const int rows1 = lane.s1[0], rows0 = lane.s0[0];
  m.rows1 = rows1;
  m.rows0 = rows0;
  const std::vector<ColumnRun> runs = columnRuns(lane.allowed);
  for (int a : lane.allowed) {
    const std::size_t from = std::size_t(parent.position[a]) * parent.n;
    for (const ColumnRun run : runs) {
      // Neighbouring columns of the node are neighbours in its parent's matrices too.
      std::int32_t* to1 = &m.agree1[ModelState::at(a, run.first)];
      std::int32_t* to0 = &m.agree0[ModelState::at(a, run.first)];
      const std::int32_t* p1 = &parent.agree1[from + std::size_t(parent.position[run.first])];
      const std::int32_t* p0 = &parent.agree0[from + std::size_t(parent.position[run.first])];
      for (int k = 0; k < run.end - run.first; ++k) {
        to1[k] = p1[k] - to1[k];
        to0[k] = p0[k] - to0[k];
      }
    }
    const long long zeros1 = rows1 - (lane.s1[a] + rows1) / 2, zeros0 = rows0 - (lane.s0[a] + rows0) / 2;
    m.zeroShare1[a] = share(zeros1, rows1);
    m.zeroShareAll[a] = share(zeros1 + zeros0, rows1 + rows0);
    if (!halfOnly) m.zeroShare0[a] = share(zeros0, rows0);
  }
}

// The rows of both children of `node` split on `column`: off the node's work copy, or from the
// table when it has none.
std::array<NodeRows, 2> childRows(const TreeBuild& b, const TreeLane& lane, const KeptCounts* parent,
                                  const NodeRows& node, int column, int workers) {
  if (parent) return splitRows(b.s.table, node, column, workers);
  return {splitRows(*lane.work, node, column, 0), splitRows(*lane.work, node, column, 1)};
}

// The statistical choice of node n: the column of the lowest score among the allowed ones.
void splitStatistically(TreeBuild& b, int n, bool lastLevel, TreeLane& lane, const NodeRows& node,
                        NodeOutcome& out, int workers, const KeptCounts* parent) {
  ModelState& m = *lane.model;
  if (parent) countFromParent(m, lane, *parent, b.halfOnly);
  else countAgreements(m, *lane.work, lane.allowed, b.halfOnly, workers);
  computeScores(m, lane.allowed, b.K, b.s.corrOn == 1, b.halfOnly, true, b.s.stats.colPercent, b.s.GGG3, false,
                workers);
  out.statistical = true;
  out.allowed = lane.allowed;
  out.rows1 = m.rows1;
  out.rows0 = m.rows0;
  out.best1 = m.best1;
  DecisionTree& t = b.t;
  const int L = 2 * n + 1, R = 2 * n + 2, c = m.best1;
  t.nodeCode[n] = std::int16_t(c);
  t.nodeCode[L] = t.nodeCode[R] = OPEN_NODE;
  std::memcpy(t.path(L), t.path(n), RAZMA);
  std::memcpy(t.path(R), t.path(n), RAZMA);
  t.path(L)[c] = 0;
  t.path(R)[c] = 1;
  if (lastLevel) return;
  std::array<NodeRows, 2> children = childRows(b, lane, parent, node, c, workers);
  b.nodeList[L] = std::move(children[0]);
  b.nodeList[R] = std::move(children[1]);
}

// The class sums of the allowed columns: off the work copy, or (`parent`) the parent's less the
// sibling's, which the lane holds.
void classSums(TreeLane& lane, const KeptCounts* parent) {
  if (parent) {
    for (int c : lane.allowed) {
      lane.s1[c] = parent->s1[c] - lane.s1[c];
      lane.s0[c] = parent->s0[c] - lane.s0[c];
    }
    return;
  }
  const WorkTable& w = *lane.work;
  for (int c : lane.allowed) {
    lane.s1[c] = std::int32_t(2 * popcount(w.column1(c), std::size_t(w.words1)) - w.rows1);
    lane.s0[c] = std::int32_t(2 * popcount(w.column0(c), std::size_t(w.words0)) - w.rows0);
  }
}

// Grows open node n on `lane`: a leaf when its rows are of one class, else split on a clean column
// or by the statistical choice; the rows of the children it leaves open go to their nodeList. With
// `parent` (the counts its parent kept) the lane holds the sums and counts of its sibling, grown
// just before: the node's are the difference, and it needs no work copy.
NodeOutcome growNode(TreeBuild& b, int n, bool lastLevel, TreeLane& lane, int workers,
                     const KeptCounts* parent = nullptr) {
  NodeOutcome out;
  DecisionTree& t = b.t;
  const NodeRows node = std::move(b.nodeList[n]);
  b.nodeList[n] = {};
  const int L = 2 * n + 1, R = 2 * n + 2;
  t.nodeRows[n] = std::int32_t(node.rows.size());
  const int class1 = node.class1, class0 = int(node.rows.size()) - class1;
  if (class0 == 0 || class1 == 0) {
    t.nodeCode[n] = class0 == 0 && class1 > 0 ? LEAF_CLASS1 : LEAF_CLASS0;
    t.nodeCode[L] = t.nodeCode[R] = 0;
    return out;
  }
  lane.allowed.clear();
  const std::uint8_t* path = t.path(n);
  for (int c = 0; c < b.K; ++c)
    if (c == 0 || path[c] == PATH_FREE) lane.allowed.push_back(c);
  if (!parent) fillWorkTable(*lane.work, b.s.table, node.ones(), node.zeros(), b.K, workers);
  classSums(lane, parent);
  OpenChild open;
  const int decided = splitCleanly(b, n, lastLevel, lane, out, open);
  if (decided == 0) splitStatistically(b, n, lastLevel, lane, node, out, workers, parent);
  else if (!lastLevel && open.child >= 0)
    b.nodeList[open.child] = std::move(childRows(b, lane, parent, node, decided, workers)[open.value]);
  out.split = true;
  return out;
}

// Keeps the counts of statistical node n (grown on `lane`) for its children, within KEPT_BYTES.
void keepCounts(TreeBuild& b, int n, bool lastLevel, const TreeLane& lane, const NodeOutcome& o) {
  if (!o.statistical || lastLevel) return;
  const std::size_t k = o.allowed.size();
  const long long need = 2LL * static_cast<long long>(k * k * sizeof(std::int32_t));
  if (b.keptBytes.fetch_add(need) + need > KEPT_BYTES) {
    b.keptBytes.fetch_sub(need);
    return;
  }
  auto kept = std::make_unique<KeptCounts>();
  kept->n = int(k);
  kept->agree1.resize(k * k);
  kept->agree0.resize(k * k);
  const ModelState& m = *lane.model;
  const std::vector<ColumnRun> runs = columnRuns(o.allowed);
  for (std::size_t i = 0; i < k; ++i) {
    const int a = o.allowed[i];
    kept->position[a] = int(i);
    kept->s1[a] = lane.s1[a];
    kept->s0[a] = lane.s0[a];
    std::size_t j = i * k;
    for (const ColumnRun run : runs) {
      std::copy(&m.agree1[ModelState::at(a, run.first)], &m.agree1[ModelState::at(a, run.end)], &kept->agree1[j]);
      std::copy(&m.agree0[ModelState::at(a, run.first)], &m.agree0[ModelState::at(a, run.end)], &kept->agree0[j]);
      j += std::size_t(run.end - run.first);
    }
  }
  b.kept[std::size_t(n)] = std::move(kept);
}

void dropKept(TreeBuild& b, int n) {
  if (!b.kept[std::size_t(n)]) return;
  b.keptBytes.fetch_sub(static_cast<long long>(b.kept[std::size_t(n)]->bytes()));
  b.kept[std::size_t(n)].reset();
}

// Takes into the state what node n left beyond the tree, in node order. `ownCounts`: its counts
// are in s.model already (the nodes went one after another).
void takeOutcome(TreeBuild& b, int n, const NodeOutcome& o, bool ownCounts, TablesView& v) {
  TablesState& s = b.s;
  if (o.kase != 0) s.watchRecord[0] = o.kase;
  if (o.watched) s.watchRecord = o.watch;
  if (o.split) b.lastSplit = n;
  if (!o.statistical) return;
  b.lastAllowed = o.allowed;
  v.statisticalChoice = "aaa";
  if (!ownCounts) {
    s.model.rows1 = o.rows1;
    s.model.rows0 = o.rows0;
    s.model.best1 = o.best1;
  }
  if (n == 0) v.bars = scoreBars(s.model, b.K);
}

bool closedNode(std::int16_t code) { return code == 0 || code == LEAF_CLASS1 || code == LEAF_CLASS0; }

std::string nodeNote(int level, int levels, int n) {
  return "level " + std::to_string(level + 1) + " of " + std::to_string(levels) + "  node " + std::to_string(n) +
         " of " + std::to_string((1LL << levels) - 1);
}

// Level l with its nodes one after another, each on all the workers. False: stopped by Cancel.
bool growLevelInOrder(TreeBuild& b, int l, WorkProgress* progress, TablesView& v) {
  const bool lastLevel = l == b.levels - 1;
  const std::unique_ptr<TreeLane> lane = stateLane(b.s);
  long long gathered = 0;
  for (int n = (1 << l) - 1; n <= (1 << (l + 1)) - 2; ++n) {
    if (cancelRequested(progress)) return false;
    if (progress) {
      setDone(progress, static_cast<long long>(l) * std::max(b.nra, 1) + gathered);
      // The bar counts the rows gathered, level by level: the note names the level first.
      progress->setNote(nodeNote(l, b.levels, n));
    }
    if (closedNode(b.t.nodeCode[n])) {
      b.t.nodeCode[2 * n + 1] = b.t.nodeCode[2 * n + 2] = 0;
      continue;
    }
    gathered += static_cast<long long>(b.nodeList[n].rows.size());
    const NodeOutcome o = growNode(b, n, lastLevel, *lane, b.workers);
    keepCounts(b, n, lastLevel, *lane, o);
    takeOutcome(b, n, o, true, v);
  }
  return true;
}

// The progress of a level whose nodes go side by side, given in node order as they finish: the
// same figures and notes as when they go one after another.
class LevelProgress {
 public:
  LevelProgress(WorkProgress* p, const TreeBuild& b, int l)
      : p_(p), level_(l), levels_(b.levels), first_((1 << l) - 1) {
    base_ = static_cast<long long>(l) * std::max(b.nra, 1);
    for (int n = first_; n <= 2 * first_; ++n) rows_.push_back(static_cast<long long>(b.nodeList[n].rows.size()));
    finished_.assign(rows_.size(), false);
  }
  void finished(int n) {
    if (!p_) return;
    std::lock_guard lock(mutex_);
    finished_[std::size_t(n - first_)] = true;
    for (; next_ < finished_.size() && finished_[next_]; ++next_) {
      setDone(p_, base_ + gathered_);
      p_->setNote(nodeNote(level_, levels_, first_ + int(next_)));
      gathered_ += rows_[next_];
    }
  }

 private:
  WorkProgress* p_;
  int level_, levels_, first_;
  long long base_ = 0, gathered_ = 0;
  std::vector<long long> rows_;
  std::vector<bool> finished_;
  std::size_t next_ = 0;
  std::mutex mutex_;
};

// Which node last wrote each count of s.model while the nodes of a level go side by side: a node's
// counts go where no later node's are, so s.model ends as after the nodes in order.
struct CountStamps {
  std::vector<std::int32_t> entry = std::vector<std::int32_t>(std::size_t(RAZMA) * RAZMA, -1);
  std::vector<std::int32_t> column = std::vector<std::int32_t>(RAZMA, -1);
  std::array<std::mutex, 64> rows;  // row a of the matrices (and column a) under rows[a % 64]
};

void overlayCounts(ModelState& into, const ModelState& from, std::span<const int> allowed, bool halfOnly, int node,
                   CountStamps& stamps) {
  const std::vector<ColumnRun> runs = columnRuns(allowed);
  for (int a : allowed) {
    std::lock_guard lock(stamps.rows[std::size_t(a) % stamps.rows.size()]);
    for (const ColumnRun run : runs) {
      const std::size_t at = ModelState::at(a, run.first);
      std::int32_t* stamp = &stamps.entry[at];
      std::int32_t *to1 = &into.agree1[at], *to0 = &into.agree0[at];
      const std::int32_t *from1 = &from.agree1[at], *from0 = &from.agree0[at];
      for (int k = 0; k < run.end - run.first; ++k)
        if (stamp[k] < node) {
          stamp[k] = node;
          to1[k] = from1[k];
          to0[k] = from0[k];
        }
    }
    if (stamps.column[std::size_t(a)] >= node) continue;
    stamps.column[std::size_t(a)] = node;
    into.zeroShare1[a] = from.zeroShare1[a];
    into.zeroShareAll[a] = from.zeroShareAll[a];
    if (!halfOnly) into.zeroShare0[a] = from.zeroShare0[a];
    if (a >= 1) into.columnScore[a] = from.columnScore[a];
  }
}

// The lanes of the workers, kept for the whole tree (fresh buffers per node cost page faults).
class LanePool {
 public:
  std::unique_ptr<TreeLane> take() {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<TreeLane> lane = std::move(free_.back());
        free_.pop_back();
        return lane;
      }
    }
    return scratchLane();
  }
  void give(std::unique_ptr<TreeLane> lane) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(lane));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<TreeLane>> free_;
};

struct SideBySide {
  LanePool lanes;
  std::unique_ptr<CountStamps> stamps;
};

// A piece of a level's work: one open node, or (`pair`) the two children of a node that kept its
// counts, the smaller one first. `weight` is about its work: the rows it counts.
struct LevelTask {
  int first = 0, second = -1;
  long long weight = 0;
};

// The tasks of level l in the order they are handed out: the big ones (more than a worker's share
// of the level's work) first, one after another on all the workers; then the others from the
// largest, side by side. `big` counts the first kind.
std::vector<LevelTask> levelTasks(const TreeBuild& b, int l, std::size_t& big) {
  auto size = [&](int n) { return static_cast<long long>(b.nodeList[std::size_t(n)].rows.size()); };
  std::vector<LevelTask> tasks;
  long long total = 0;
  const int last = (1 << (l + 1)) - 2;
  for (int n = (1 << l) - 1; n <= last; ++n) {
    if (closedNode(b.t.nodeCode[n])) continue;
    if (n % 2 == 1 && n < last && !closedNode(b.t.nodeCode[n + 1]) && b.kept[std::size_t(n / 2)]) {
      const bool leftFirst = size(n) <= size(n + 1);
      tasks.push_back({leftFirst ? n : n + 1, leftFirst ? n + 1 : n, std::min(size(n), size(n + 1))});
      ++n;
    } else {
      tasks.push_back({n, -1, size(n)});
    }
    total += tasks.back().weight;
  }
  auto isBig = [&](const LevelTask& x) { return x.weight * b.workers > total; };
  const auto split = std::stable_partition(tasks.begin(), tasks.end(), isBig);
  std::stable_sort(split, tasks.end(), [](const LevelTask& x, const LevelTask& y) { return x.weight > y.weight; });
  big = std::size_t(split - tasks.begin());
  return tasks;
}

// Level l with its open nodes side by side. False: stopped by Cancel.
bool growLevelSideBySide(TreeBuild& b, int l, WorkProgress* progress, SideBySide& run, TablesView& v) {
  const bool lastLevel = l == b.levels - 1;
  const int first = (1 << l) - 1, last = 2 * first;
  LevelProgress report(progress, b, l);
  for (int n = first; n <= last; ++n)
    if (closedNode(b.t.nodeCode[n])) {
      b.t.nodeCode[2 * n + 1] = b.t.nodeCode[2 * n + 2] = 0;
      report.finished(n);
    }
  std::size_t big = 0;
  const std::vector<LevelTask> tasks = levelTasks(b, l, big);
  if (!run.stamps) run.stamps = std::make_unique<CountStamps>();
  std::vector<NodeOutcome> outcomes(std::size_t(last - first + 1));
  auto grow = [&](int n, TreeLane& lane, int workers, const KeptCounts* parent) {
    NodeOutcome& o = outcomes[std::size_t(n - first)];
    o = growNode(b, n, lastLevel, lane, workers, parent);
    if (o.statistical) overlayCounts(b.s.model, *lane.model, o.allowed, b.halfOnly, n, *run.stamps);
    keepCounts(b, n, lastLevel, lane, o);
    report.finished(n);
  };
  auto work = [&](const LevelTask& task, int workers) {
    if (cancelRequested(progress)) return;
    std::unique_ptr<TreeLane> lane = run.lanes.take();
    grow(task.first, *lane, workers, nullptr);
    if (task.second >= 0 && !cancelRequested(progress)) {
      const KeptCounts* parent = b.kept[std::size_t(task.first - 1) / 2].get();
      grow(task.second, *lane, workers, outcomes[std::size_t(task.first - first)].statistical ? parent : nullptr);
      dropKept(b, (task.first - 1) / 2);
    }
    run.lanes.give(std::move(lane));
  };
  for (std::size_t k = 0; k < big; ++k) work(tasks[k], b.workers);
  const std::size_t small = tasks.size() - big;
  const int inner = std::max(1, b.workers / int(std::max<std::size_t>(small, 1)));
  forEachOnWorkers(small, b.workers, [&](std::size_t k) { work(tasks[big + k], inner); });
  if (cancelRequested(progress)) return false;
  for (int n = first; n <= last; ++n) takeOutcome(b, n, outcomes[std::size_t(n - first)], false, v);
  return true;
}

// Every level in turn; false when stopped by Cancel.
bool growLevels(TreeBuild& b, WorkProgress* progress, TablesView& v) {
  SideBySide run;
  for (int l = 0; l < b.levels; ++l) {
    setDone(progress, static_cast<long long>(l) * std::max(b.nra, 1));
    int open = 0;
    for (int n = (1 << l) - 1; n <= (1 << (l + 1)) - 2; ++n) open += closedNode(b.t.nodeCode[n]) ? 0 : 1;
    const bool inOrder = open <= 1;
    if (!(inOrder ? growLevelInOrder(b, l, progress, v) : growLevelSideBySide(b, l, progress, run, v))) return false;
  }
  return true;
}

}  // namespace

TablesView buildDecisionTree(TablesState& s, WorkProgress* progress) {
  TablesView v;
  DecisionTree& t = s.tree;
  if (!treeFits(s.NLEV)) {
    v.ok = false;
    v.status = "NLEV " + std::to_string(s.NLEV) + ": a tree of " + std::to_string(s.NLEV) +
               " levels does not fit NBRANC = " + std::to_string(NBRANC) + " nodes; the tree is unchanged";
    return v;
  }
  // The tree carries the level count it is built with, whatever the edit is given later.
  t.levels = s.NLEV;
  TreeBuild b(s);
  b.levels = std::max(s.NLEV, 0);
  b.K = columnsInUse(s);
  b.nra = rowsInUse(s);
  b.workers = workersOf(s);
  b.halfOnly = s.halfOnly == 1;
  s.GGG3 = -1;
  v.ggg3Setting = "-1";
  std::fill(t.nodeCode.begin(), t.nodeCode.end(), OPEN_NODE);
  std::fill(t.nodePath.begin(), t.nodePath.end(), PATH_FREE);
  std::fill(t.nodeRows.begin(), t.nodeRows.end(), 0);
  v.treeMarks = true;
  b.nodeList.resize(b.levels > 0 ? (std::size_t{1} << b.levels) - 1 : 0);
  b.kept.resize(b.nodeList.size());
  if (!b.nodeList.empty()) b.nodeList[0] = rootRows(s.table, b.nra);
  // Progress in rows gathered: a node's work grows with its rows, and every level gathers at most
  // all rows, so levels × nra is the total; the note counts the nodes.
  setTotal(progress, static_cast<long long>(b.levels) * std::max(b.nra, 1));
  if (!growLevels(b, progress, v) || cancelRequested(progress)) return cancelledView(v);
  setDone(progress, static_cast<long long>(b.levels) * std::max(b.nra, 1));
  // The matrices of the last statistical choice (nodes skip them: only the scores are needed there).
  if (!b.lastAllowed.empty())
    computeScores(s.model, b.lastAllowed, b.K, s.corrOn == 1, b.halfOnly, true, s.stats.colPercent, s.GGG3, true,
                  b.workers);
  v.nodesProcessed = std::to_string((1LL << b.levels) - 1);
  v.status = "tree of " + std::to_string(b.levels) + " levels: " + *v.nodesProcessed + " nodes processed" +
             (b.lastSplit >= 0 ? ", the last split at node " + std::to_string(b.lastSplit) : ", none split");
  for (int k = 0; k < 3; ++k) {
    v.pathDigits[k] = std::to_string(t.path(0)[k + 1]);
    v.pathDigits[3 + k] = std::to_string(t.path(1)[k + 1]);
  }
  return v;
}

}  // namespace gowb
