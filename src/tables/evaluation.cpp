/*
 * Measures how well a decision tree and the move suggestion do on recorded games. For the tree,
 * evaluateSavedTree loads a tree and its table from a folder, countTreeAnswers turns the table's
 * rows into a majority answer per node, and evaluateTreeOnRows walks held-out sample rows to score
 * those answers; heldOutTreeView wraps this with progress, cancelling and a status text. For the
 * suggestion, evaluateSuggestion replays games in parallel batches, evaluateGame ranks the played
 * move among the candidates of each position, and SuggestionFigures accumulates the results.
 * Workers share the tables as const and write to separate slots per game, while the totals are
 * added on the calling thread.
 */
#include "tables/evaluation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "board/replay.h"
#include "common/folder_path.h"
#include "common/parallel.h"
#include "sampling/collection.h"
#include "sampling/conversion_out.h"
#include "sampling/indexed_games.h"
#include "sampling/orientation.h"
#include "sampling/sample_files.h"
#include "tables/move_suggestion.h"
#include "tables/table_files.h"
#include "tables/table_io.h"

namespace gowb {

namespace {

// Formats with exactly six decimals, so 2.0 / 3 gives "0.666667". snprintf cuts the text at 63
// characters instead of running past the buffer.
std::string fixed6(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", v);
  return buffer;
}

// A candidate counts as chosen by value only when its value is strictly below this limit; a value
// equal to it, or a NaN, lands in the last group of suggestionRank.
constexpr double SEARCH_START = 2147483647.0;

}  // namespace

// ---- The tree on held-out rows --------------------------------------------------------------

TreeAnswers countTreeAnswers(const DecisionTree& tree, const DataTable& table, int nra, int nCol) {
  // Column 0 of the table is the class bit and the later columns are what the walk tests. Levels
  // and columns are clamped here and stored in the result, so that evaluateTreeOnRows later walks
  // with the same limits that produced the counts.
  TreeAnswers a;
  a.levels = std::clamp(tree.levels, 0, WALK_MAX_LEVELS);
  a.columns = std::clamp(nCol, 1, RAZMA);
  std::int64_t class1 = 0;
  for (int r = 0; r < nra; ++r) {
    const bool c1 = table.bit(r, 0);
    class1 += c1;
    const TreeWalk w = walkTree(tree, a.levels, a.columns, [&](int c) { return table.bit(r, c); });
    // A row is counted at each node it passes, not just at its end node: a walk of depth 3 adds to
    // four nodes, path[0] to path[3]. This is what lets the tree be scored at shallower levels
    // without another pass.
    for (int d = 0; d <= w.depth; ++d) (c1 ? a.rows1 : a.rows0)[std::size_t(w.path[d])] += 1;
  }
  // Majority per node; a tie, including a node that no row reached with 0 against 0, answers class
  // 0.
  for (std::size_t n = 0; n < a.answer.size(); ++n) a.answer[n] = a.rows1[n] > a.rows0[n] ? 1 : 0;
  // The baseline answers the table's more frequent class for each row, a tie again giving 0. It
  // comes from the table's rows, not the held-out ones, so the comparison with the tree is fair.
  a.baselineClass = class1 > std::int64_t(nra) - class1 ? 1 : 0;
  return a;
}

// Streams the range's rows and keeps only counters, so memory does not grow with the number of
// rows. The answers must come from the same tree, since they are looked up by node number.
HeldOutTree evaluateTreeOnRows(const DecisionTree& tree, const TreeAnswers& answers,
                               const std::filesystem::path& folder, const SampleRowRange& range,
                               const std::function<bool(int game)>& afterGame) {
  HeldOutTree h;
  h.levels = answers.levels;
  h.baselineClass = answers.baselineClass;
  h.levelCorrect.assign(std::size_t(h.levels), 0);
  // The answer at each level depends only on the node reached: keep it per node.
  std::vector<std::uint8_t> answer(NBRANC);
  for (int n = 0; n < NBRANC; ++n) answer[std::size_t(n)] = std::uint8_t(nodeAnswer(tree, answers, n));
  const SampleRowStream stream = readSampleRows(
      folder, range,
      [&](std::uint8_t classByte, const std::uint8_t* record) {
        const int cls = classByte != 0 ? 1 : 0;
        // A sample record has no class column, so table column c is byte c - 1 of the record.
        // Capping the columns at 1 + SAMPLE_BYTES keeps that index inside the record.
        const TreeWalk w =
            walkTree(tree, answers.levels, std::min(answers.columns, 1 + SAMPLE_BYTES),
                     [record](int c) { return record[c - 1] != 0; });
        // The accuracy of level l is that of the tree cut off after l steps. A walk that ended
        // earlier keeps its end node's answer for the deeper levels: with depth 2, levels 2, 3 and
        // 4 all use path[2].
        for (int l = 1; l <= h.levels; ++l)
          h.levelCorrect[std::size_t(l - 1)] += answer[std::size_t(w.path[std::min(l, w.depth)])] == cls;
        const int end = w.path[w.depth];
        const int a = answer[std::size_t(end)];
        h.rows += 1;
        h.correct += a == cls;
        (cls ? (a ? h.tp : h.fn) : (a ? h.fp : h.tn)) += 1;
        h.baselineCorrect += cls == h.baselineClass;
        // Counts rows whose walk ends at a node still marked open; they are scored like the
        // others.
        h.open += tree.nodeCode[std::size_t(end)] == OPEN_NODE;
        return true;
      },
      afterGame);
  h.problems = stream.problems;
  h.filesFound = stream.filesFound;
  h.stopped = stream.stopped;
  return h;
}

std::vector<std::string> heldOutTreeLines(const HeldOutTree& h) {
  std::vector<std::string> lines;
  for (int l = 1; l <= h.levels; ++l)
    lines.push_back("level " + std::to_string(l) + " rows " + std::to_string(h.rows) + " accuracy " +
                    fixed6(h.levelAccuracy(l)));
  // The order is tp, fn, fp, tn, with class 1 as the positive class.
  lines.push_back("confusion " + std::to_string(h.tp) + " " + std::to_string(h.fn) + " " + std::to_string(h.fp) +
                  " " + std::to_string(h.tn));
  // This line has to stay last: heldOutTreeView takes lines.back() for its status text.
  lines.push_back("rows " + std::to_string(h.rows) + " accuracy " + fixed6(h.accuracy()) + " baseline " +
                  fixed6(h.baseline()) + " open " + std::to_string(h.open));
  return lines;
}

// Returns nothing and sets failure when the folder, the tree or its table cannot be used. Problems
// met while streaming the sample rows do not end up there; they are in the result's problems list.
// A negative treeNumber selects the last tree written.
std::optional<HeldOutTree> evaluateSavedTree(const std::filesystem::path& folder, int treeNumber,
                                             const SampleRowRange& range, std::string& failure,
                                             const std::function<bool(int game)>& afterGame) {
  if (std::string unfinished = unfinishedConversion(folder); !unfinished.empty()) {
    failure = std::move(unfinished);
    return std::nullopt;
  }
  auto s = std::make_unique<TablesState>();
  s->folder = folder;
  if (treeNumber < 0) {
    // The file holds the number the next tree will get, so the last one written is one less: a
    // count of 5 selects tree 4, and a count of 0 means there is none.
    const std::optional<std::int32_t> next = tableio::readCount(under(folder, "TR/NumTr.dat"));
    if (!next || *next <= 0) {
      failure = "TR/NumTr.dat is missing or names no tree written; give the tree's number";
      return std::nullopt;
    }
    treeNumber = *next - 1;
  }
  if (treeNumber > 999999) {
    failure = "tree number " + std::to_string(treeNumber) + " is beyond the file names' range";
    return std::nullopt;
  }
  // The tree number and folder must be set before readTreeFiles, which gets its input only through
  // the state.
  s->NumTr = treeNumber;
  if (const TablesView v = readTreeFiles(*s); !v.ok) {
    failure = v.status.value_or("the tree could not be read");
    return std::nullopt;
  }
  // Checked here because countTreeAnswers would silently clamp a bad level count and score a
  // different tree depth than the file states.
  if (s->tree.levels < 0 || s->tree.levels > WALK_MAX_LEVELS) {
    failure = treeLevelsName(treeNumber) + " gives NLEV " + std::to_string(s->tree.levels) + ", not 0 .. " +
              std::to_string(WALK_MAX_LEVELS);
    return std::nullopt;
  }
  if (const TablesView v = loadTable(*s); !v.ok) {
    failure = v.status.value_or("the saved table could not be read");
    return std::nullopt;
  }
  // A wider table would let the tree test columns that a sample row does not have.
  if (s->nCol > 1 + SAMPLE_BYTES) {
    failure = "the saved table has " + std::to_string(s->nCol) + " columns; sample rows have " +
              std::to_string(1 + SAMPLE_BYTES);
    return std::nullopt;
  }
  const TreeAnswers answers = countTreeAnswers(s->tree, s->table, s->nra, s->nCol);
  // The answers now hold what the table was needed for, so its memory is given up before the long
  // pass over the sample rows.
  s->table.release();
  HeldOutTree h = evaluateTreeOnRows(s->tree, answers, folder, range, afterGame);
  h.treeNumber = treeNumber;
  return h;
}

// Takes only the folder and row range from the state: the tree scored is the last one written to
// disk, not the one in memory.
HeldOutView heldOutTreeView(const TablesState& s) { return heldOutTreeView(s.folder, sampleRowRange(s), nullptr); }

// Upper bound on the rows in a range, 0 for an invalid one. Ends are exclusive: games 0 to 10 and
// records 0 to 5 give 10 * 5 * 2 = 100, or 50 with halfOnly. Widening before the subtraction keeps
// the arithmetic out of int overflow.
long long rangeRowBound(const SampleRowRange& range) {
  if (!sampleRangeError(range).empty()) return 0;
  return (static_cast<long long>(range.endGame) - range.firstGame) *
         (static_cast<long long>(range.endRecord) - range.firstRecord) * (range.halfOnly ? 1 : 2);
}

HeldOutView heldOutTreeView(const std::filesystem::path& folder, const SampleRowRange& range,
                            WorkProgress* progress) {
  HeldOutView v;
  std::string failure;
  if (sampleRangeError(range).empty()) setTotal(progress, static_cast<long long>(range.endGame) - range.firstGame);
  std::function<bool(int)> afterGame;
  if (progress)
    afterGame = [progress, &range](int game) {
      // Progress counts finished games: with firstGame 10 and endGame 20 the total is 10, game 10
      // reports 1 and game 19 reports 10. Capturing range by reference works because the callback
      // is used only during the call below.
      setDone(progress, static_cast<long long>(game) - range.firstGame + 1);
      return !cancelRequested(progress);
    };
  const std::optional<HeldOutTree> h = evaluateSavedTree(folder, -1, range, failure, afterGame);
  if (!h) {
    v.ok = false;
    v.status = failure;
    return v;
  }
  if (h->stopped) {
    v.ok = false;
    v.status = "the held-out check was stopped";
    return v;
  }
  for (int l = 1; l <= h->levels; ++l) v.levelAccuracy.push_back(h->levelAccuracy(l));
  v.baseline = h->baseline();
  v.lines = heldOutTreeLines(*h);
  v.status = "tree " + std::to_string(h->treeNumber) + ": " + v.lines.back();
  // Unreadable files make the view not ok, yet the accuracies and lines filled in above stay,
  // covering the rows that were read. Three problems show the first followed by "(and 2 more
  // files)".
  if (!h->problems.empty()) {
    v.ok = false;
    v.status = h->problems.front() + (h->problems.size() > 1 ? " (and " + std::to_string(h->problems.size() - 1) +
                                                                   " more files)"
                                                             : std::string());
  }
  return v;
}

// ---- The suggestion on played games -----------------------------------------------------------

void SuggestionFigures::add(const PositionCheck& p) {
  // Rank 0 means the played move was not among the candidates. Such a position still counts in
  // positions, which lowers the top1 and top3 shares, but stays out of rankSum.
  positions += 1;
  top1 += p.top1;
  top3 += p.top3;
  if (p.rank == 0) notCandidate += 1;
  else rankSum += p.rank;
  // Adds the chance that a random pick of one or of three different candidates hits a given one:
  // 10 candidates add 0.1 and 0.3, while 2 add 0.5 and 1. A position without candidates adds
  // nothing.
  if (p.candidates > 0) {
    random1 += 1.0 / p.candidates;
    random3 += double(std::min(3, p.candidates)) / p.candidates;
  }
}

// Rank from 1 of candidate `played`, which must be a valid index: one plus the candidates placed
// before it. Lower values come first, equal ones by index. With values {9, 5, 3, 5} candidate 2
// ranks 1, candidate 1 ranks 2, candidate 3 ranks 3, and candidate 0 ranks 4 whatever its own
// value.
int suggestionRank(const std::vector<double>& values, int played) {
  // Group 0: chosen by value; group 1: candidate 0, the fall-back; group 2: never chosen.
  auto group = [&](int s) { return s == 0 ? 1 : values[std::size_t(s)] < SEARCH_START ? 0 : 2; };
  const int gp = group(played);
  int before = 0;
  for (int s = 0; s < int(values.size()); ++s) {
    if (s == played) continue;
    const int g = group(s);
    if (g < gp) before += 1;
    else if (g == gp && g == 0)
      before += values[std::size_t(s)] < values[std::size_t(played)] ||
                (values[std::size_t(s)] == values[std::size_t(played)] && s < played);
    else if (g == gp && g == 2) before += s < played;
  }
  return 1 + before;
}

namespace {

// The move played from the position after `k` replay steps: moveText's record k.
std::optional<Point> playedPoint(const BoardWorkbench& wb, int k) {
  const std::string& text = wb.moves.moveText;
  const std::size_t start = std::size_t(MOVE_RECORD_STRIDE) * std::size_t(k);
  // The colour and both coordinates lie within the record's first four characters, so a text
  // ending before the fourth has no move k.
  if (start + 3 >= text.size()) return std::nullopt;
  const char colour = text[start];
  const int x = coordValue(text[start + 2]), y = coordValue(text[start + 3]);
  if ((colour != 'B' && colour != 'W') || x < 0 || y < 0 || x >= BOARD_SIZE || y >= BOARD_SIZE) return std::nullopt;
  return Point{x, y};
}

// The positions of one game, each prepared as `suggest` prepares it: K replay steps, the board
// copied into the WorkBoard, turned, its candidates listed.
// `opened` is the game of a conversion already opened, or null for a game of kelvardo/.
void evaluateGame(const TablesState& t, const std::filesystem::path& folder, int game, const SuggestionRange& range,
                  const IndexedGame* opened, std::vector<PositionCheck>& out, std::string& problem) {
  auto wb = std::make_unique<BoardWorkbench>();
  auto s = std::make_unique<SamplingState>();
  s->folder = folder;
  s->Ntek = game;
  const CollectionRead read =
      range.conversion ? readIndexedGame(*range.conversion, game, folder, *wb, opened) : readMasterGame(*s, *wb);
  if (std::string why = gameReadProblem(read); !why.empty()) {
    problem = std::move(why);
    return;
  }
  // A position is checked only if a move was played from it, so k stops at moveCount - 1. A game
  // without moves gives -1 and the loop does not run.
  const int last = std::min(range.lastMove, wb->moves.moveCount - 1);
  // Starts at 0 even when firstMove is later, because the board for step k exists only after the k
  // moves before it have been replayed.
  for (int k = 0; k <= last; ++k) {
    if (k >= range.firstMove) {
      // Normalise turns the copy, leaving the replay board in the game's own orientation for the
      // next move.
      std::memcpy(s->WorkBoard, wb->board.cells, sizeof s->WorkBoard);
      Normalise(s->WorkBoard, s->orientation);
      refillCandidates(s->WorkBoard, s->candidates);
      const std::vector<double> values = candidateValuesOf(t, s->WorkBoard, s->candidates, 1);
      PositionCheck p;
      p.game = game;
      p.moves = k;
      p.candidates = int(values.size());
      if (const std::optional<Point> played = playedPoint(*wb, k)) {
        for (int c = 0; c < p.candidates; ++c) {
          // Candidates are listed on the turned board, while the played move is in the game's
          // coordinates, so each is mapped back before comparing. The index c is shared by values
          // and candidates, which is why it can be passed straight to suggestionRank.
          const Point q = mapBack(s->orientation.flags, s->candidates.i[c], s->candidates.j[c]);
          if (q.x == played->x && q.y == played->y) {
            const std::array<int, 3> chosen = chooseCandidates(values);
            p.rank = suggestionRank(values, c);
            p.top1 = chosen[0] == c;
            p.top3 = std::find(chosen.begin(), chosen.end(), c) != chosen.end();
            break;
          }
        }
      }
      out.push_back(p);
    }
    replayNextMove(*wb);
  }
}

}  // namespace

SuggestionEvaluation evaluateSuggestion(const TablesState& t, const std::filesystem::path& folder,
                                        const SuggestionRange& range) {
  SuggestionEvaluation e;
  // Both ends are inclusive, so firstGame 5 and lastGame 5 is one game; a reversed range gives 0
  // and an empty result.
  const int games = std::max(range.lastGame - range.firstGame + 1, 0);
  const int workers = std::clamp(range.threads, 1, std::max(games, 1));
  // Games go in batches: the workers take the games of a batch one at a time, then the batch's
  // positions are added in game order and dropped.
  const int batch = std::max(8 * workers, 64);
  for (int from = 0; from < games; from += batch) {
    const int count = std::min(batch, games - from);
    // Sized before the workers start, so each game writes to its own slot without locking.
    std::vector<std::vector<PositionCheck>> perGame(static_cast<std::size_t>(count));
    std::vector<std::string> problems(static_cast<std::size_t>(count));
    // The batch's games of a conversion are opened first, each source read once for all of them.
    const std::vector<IndexedGame> opened =
        range.conversion ? openIndexedRange(*range.conversion, range.firstGame + from, count, folder, workers)
                         : std::vector<IndexedGame>{};
    forEachOnWorkers(std::size_t(count), workers, [&](std::size_t g) {
      evaluateGame(t, folder, range.firstGame + from + int(g), range, opened.empty() ? nullptr : &opened[g], perGame[g],
                   problems[g]);
    });
    // Adding in game order on one thread makes the floating-point sums independent of the thread
    // count and of which worker finished first.
    for (int g = 0; g < count; ++g) {
      for (const PositionCheck& p : perGame[std::size_t(g)]) {
        e.perMove[p.moves].add(p);
        e.total.add(p);
      }
      if (!problems[std::size_t(g)].empty()) e.problems.push_back(problems[std::size_t(g)]);
    }
    // Receives the games finished so far and the total, including games that could not be read.
    if (range.afterBatch) range.afterBatch(from + count, games);
  }
  return e;
}

std::string suggestionTsv(const SuggestionEvaluation& e) {
  std::string out = "moves\tpositions\ttop1\ttop3\tmeanrank\trandom1\trandom3\tnotcandidate\n";
  // A perMove entry is created only when a position is added to it, so the divisions by positions
  // cannot meet zero.
  for (const auto& [k, f] : e.perMove)
    out += std::to_string(k) + "\t" + std::to_string(f.positions) + "\t" + fixed6(f.share(f.top1)) + "\t" +
           fixed6(f.share(f.top3)) + "\t" + fixed6(f.meanRank()) + "\t" + fixed6(f.random1 / double(f.positions)) +
           "\t" + fixed6(f.random3 / double(f.positions)) + "\t" + std::to_string(f.notCandidate) + "\n";
  return out;
}

std::string suggestionLine(const SuggestionFigures& f) {
  // The total can be empty, unlike a perMove entry; dividing by 1 then prints the random figures
  // as 0.000000.
  const double n = f.positions > 0 ? double(f.positions) : 1.0;
  return "positions " + std::to_string(f.positions) + " top1 " + fixed6(f.share(f.top1)) + " top3 " +
         fixed6(f.share(f.top3)) + " meanrank " + fixed6(f.meanRank()) + " random1 " + fixed6(f.random1 / n) +
         " random3 " + fixed6(f.random3 / n) + " notcandidate " + std::to_string(f.notCandidate);
}

}  // namespace gowb
