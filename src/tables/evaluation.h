// How well the decision tree and the move suggestion hold on games they were not built from.
//
// The tree on held-out rows: the rows of the sample files of a range of games, streamed as the
// table build reads them, each classified by the tree's walk from the root (bit 0 to 2n + 1, bit 1
// to 2n + 2). A walk ends at a leaf, which answers its class, or at any other node (an open node
// 11111, a node of the cut when the tree is cut at a level, a code that tests no column of the
// table), which answers the majority class of the rows of the saved table that reach it (a tie, or
// no row, answers class 0, as a node without rows becomes a leaf of class 0). The majorities are
// counted from the saved table when the evaluation starts, so trees read back from files work too.
//
// The suggestion on played games: every position of a range of games of the own collection
// (kelvardo/), or of a standard-SGF conversion read back from its sources, after K replay steps is
// rated as `suggest` rates it, and the move played next (move K + 1) is looked up in the
// suggestion's order of the candidates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/work_progress.h"
#include "tables/sample_rows.h"
#include "tables/tables_state.h"

namespace gowb {

// ---- The tree on held-out rows --------------------------------------------------------------

// The answer of every node of a tree walked to `levels` levels: a leaf's class, else the majority
// class of the table's rows that reach the node.
struct TreeAnswers {
  int levels = 0;   // the walk makes at most this many tests (the tree's NLEV)
  int columns = 0;  // codes 1 .. columns − 1 test a column; other codes end the walk
  std::vector<std::uint8_t> answer = std::vector<std::uint8_t>(NBRANC);
  std::vector<std::int64_t> rows1 = std::vector<std::int64_t>(NBRANC);  // table rows of class 1 reaching a node
  std::vector<std::int64_t> rows0 = std::vector<std::int64_t>(NBRANC);
  int baselineClass = 0;  // the table's majority class (a tie: 0)
};

// The deepest tree that fits NBRANC, its children included.
constexpr int WALK_MAX_LEVELS = 13;
static_assert((1 << (WALK_MAX_LEVELS + 1)) - 1 <= NBRANC);

// The nodes a walk visits, root first: path[0 .. depth]; the walk ended at path[depth].
struct TreeWalk {
  int depth = 0;
  int path[WALK_MAX_LEVELS + 1]{};
};

// The walk of one row through `tree` for at most `levels` tests; bit(c) gives the row's bit of c.
template <typename Bit>
TreeWalk walkTree(const DecisionTree& tree, int levels, int columns, Bit bit) {
  TreeWalk w;
  int n = 0;
  while (w.depth < levels && w.depth < WALK_MAX_LEVELS) {
    const int code = tree.nodeCode[std::size_t(n)];
    if (code < 1 || code >= columns) break;
    n = 2 * n + (bit(code) ? 2 : 1);
    w.path[++w.depth] = n;
  }
  return w;
}

// Counts the majorities over rows 0 .. nra − 1 of `table` (nCol columns). The tree's NLEV must fit
// NBRANC (treeFits).
TreeAnswers countTreeAnswers(const DecisionTree& tree, const DataTable& table, int nra, int nCol);

// The class a node answers: its own class for a leaf, else the majority.
inline int nodeAnswer(const DecisionTree& tree, const TreeAnswers& a, int node) {
  const std::int16_t code = tree.nodeCode[std::size_t(node)];
  if (code == LEAF_CLASS1) return 1;
  if (code == LEAF_CLASS0) return 0;
  return a.answer[std::size_t(node)];
}

struct HeldOutTree {
  int levels = 0;
  std::vector<std::int64_t> levelCorrect;  // [L − 1]: rows the tree cut at level L answers right
  std::int64_t rows = 0, correct = 0;      // the whole tree
  std::int64_t tp = 0, fn = 0, fp = 0, tn = 0;
  std::int64_t baselineCorrect = 0;  // rows of the saved table's majority class
  std::int64_t open = 0;             // rows whose walk ends at an open node
  int baselineClass = 0;
  std::int32_t treeNumber = -1;      // the tree files read
  std::vector<std::string> problems; // files that exist but could not be read
  long long filesFound = 0;          // sample and count files of the range found (0: no samples)
  bool stopped = false;              // the progress callback stopped the stream

  static double share(std::int64_t part, std::int64_t whole) { return whole > 0 ? double(part) / double(whole) : 0.0; }
  double accuracy() const { return share(correct, rows); }
  double levelAccuracy(int level) const { return share(levelCorrect[std::size_t(level - 1)], rows); }
  double baseline() const { return share(baselineCorrect, rows); }
};

// Classifies the held-out rows of `range` under `folder` with `tree` and its answers.
HeldOutTree evaluateTreeOnRows(const DecisionTree& tree, const TreeAnswers& answers,
                               const std::filesystem::path& folder, const SampleRowRange& range,
                               const std::function<bool(int game)>& afterGame = {});

// The lines of the command's report: "level L rows R accuracy A" per level, "confusion TP FN FP TN",
// then "rows R accuracy A baseline B open O" (fractions with 6 decimals).
std::vector<std::string> heldOutTreeLines(const HeldOutTree& h);

// The whole run over the files under `folder`: the saved table TR/data/, the tree files of number
// `treeNumber` (−1: the latest, TR/NumTr.dat minus 1), then the held-out rows. `failure` gets why
// nothing could be evaluated (a missing table or tree, a tree deeper than NBRANC holds, a table
// wider than the sample rows).
std::optional<HeldOutTree> evaluateSavedTree(const std::filesystem::path& folder, int treeNumber,
                                             const SampleRowRange& range, std::string& failure,
                                             const std::function<bool(int game)>& afterGame = {});

// What the second window shows of a held-out run.
struct HeldOutView {
  std::vector<double> levelAccuracy;  // the chart's bars: level 1 .. NLEV
  double baseline = 0;                // the chart's line
  std::vector<std::string> lines;     // the report lines
  std::string status;
  bool ok = true;
};

// The held-out figures of the games NtpNAC .. NtpCON − 1 with the table settings' window and
// "Есть 1/2", with the latest tree of s.folder; s itself is not changed.
HeldOutView heldOutTreeView(const TablesState& s);
// The same for the files under `folder` and `range`. `progress` (may be nullptr) counts the games of
// the range; when cancelled the run stops after the game it is on and the view is not ok.
HeldOutView heldOutTreeView(const std::filesystem::path& folder, const SampleRowRange& range,
                            WorkProgress* progress);
// The most rows a range can take: games × records × classes (0 for a range that takes nothing).
long long rangeRowBound(const SampleRowRange& range);

// ---- The suggestion on played games -----------------------------------------------------------

struct ConversionIndex;

struct SuggestionRange {
  int firstGame = 0, lastGame = 0;        // games firstGame .. lastGame of kelvardo/
  // When given, the games come from this standard-SGF conversion instead (its numbered games).
  const ConversionIndex* conversion = nullptr;
  int firstMove = 0, lastMove = 100000;   // positions after K = firstMove .. lastMove replay steps
  int threads = 1;
  // When given, called from the calling thread as each batch of games is added: the games done of all.
  std::function<void(int done, int games)> afterBatch;
};

// One position: its game, K, the number of candidates, the played move's rank (0: not a candidate).
struct PositionCheck {
  int game = 0, moves = 0, candidates = 0, rank = 0;
  bool top1 = false, top3 = false;
};

// Sums over a set of positions.
struct SuggestionFigures {
  std::int64_t positions = 0, top1 = 0, top3 = 0, notCandidate = 0, rankSum = 0;
  double random1 = 0, random3 = 0;  // sums of 1/N and min(3, N)/N

  void add(const PositionCheck& p);
  double share(std::int64_t part) const { return positions > 0 ? double(part) / double(positions) : 0.0; }
  // The mean rank over the positions whose played move is a candidate.
  double meanRank() const {
    const std::int64_t ranked = positions - notCandidate;
    return ranked > 0 ? double(rankSum) / double(ranked) : 0.0;
  }
};

// The sums per K and over all positions, added in game order, then K order (so the same for any
// number of workers); positions are not kept, so any number of games fits.
struct SuggestionEvaluation {
  std::map<int, SuggestionFigures> perMove;
  SuggestionFigures total;
  std::vector<std::string> problems;  // games that could not be read, or are no game in their form
};

// The rank of candidate `played` in the suggestion's own order: candidates 1 .. N − 1 whose value is
// below 2147483647.0 by value (ties by number), then candidate 0, then the others by number; so rank
// 1 is the first point the suggestion marks.
int suggestionRank(const std::vector<double>& values, int played);

// Rates every position of `range` with the model of `t` (read from RESUL/DT.dat and computed as
// the suggestion does: nCol 723, the whole model) and checks the move played next. Games are spread
// over range.threads workers; the result does not depend on their number.
SuggestionEvaluation evaluateSuggestion(const TablesState& t, const std::filesystem::path& folder,
                                        const SuggestionRange& range);

// Per K: "moves positions top1 top3 meanrank random1 random3 notcandidate" as TSV with a header.
std::string suggestionTsv(const SuggestionEvaluation& e);
// "positions P top1 H1 top3 H3 meanrank R random1 X random3 Y notcandidate M".
std::string suggestionLine(const SuggestionFigures& f);

}  // namespace gowb
