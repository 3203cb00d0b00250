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

const IndexedGameRow* indexRowOf(const ConversionIndex& index, long long game) {
  const long long i = game - index.first;
  return i >= 0 && i < static_cast<long long>(index.rows.size()) ? &index.rows[std::size_t(i)] : nullptr;
}

std::string fixed6(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", v);
  return buffer;
}

constexpr double SEARCH_START = 2147483647.0;

}  // namespace

// ---- The tree on held-out rows --------------------------------------------------------------

TreeAnswers countTreeAnswers(const DecisionTree& tree, const DataTable& table, int nra, int nCol) {
  TreeAnswers a;
  a.levels = std::clamp(tree.levels, 0, WALK_MAX_LEVELS);
  a.columns = std::clamp(nCol, 1, RAZMA);
  std::int64_t class1 = 0;
  for (int r = 0; r < nra; ++r) {
    const bool c1 = table.bit(r, 0);
    class1 += c1;
    const TreeWalk w = walkTree(tree, a.levels, a.columns, [&](int c) { return table.bit(r, c); });
    for (int d = 0; d <= w.depth; ++d) (c1 ? a.rows1 : a.rows0)[std::size_t(w.path[d])] += 1;
  }
  for (std::size_t n = 0; n < a.answer.size(); ++n) a.answer[n] = a.rows1[n] > a.rows0[n] ? 1 : 0;
  a.baselineClass = class1 > std::int64_t(nra) - class1 ? 1 : 0;
  return a;
}

namespace {

// Adds one held-out row to `h`: `answer` per node, the walk of the row's bits. Gives the tree's
// answer for the row.
int tallyRow(HeldOutTree& h, const DecisionTree& tree, const TreeAnswers& answers,
              const std::vector<std::uint8_t>& answer, std::uint8_t classByte, const std::uint8_t* record) {
  const int cls = classByte != 0 ? 1 : 0;
  const TreeWalk w = walkTree(tree, answers.levels, std::min(answers.columns, 1 + SAMPLE_BYTES),
                              [record](int c) { return record[c - 1] != 0; });
  for (int l = 1; l <= h.levels; ++l)
    h.levelCorrect[std::size_t(l - 1)] += answer[std::size_t(w.path[std::min(l, w.depth)])] == cls;
  const int end = w.path[w.depth];
  const int a = answer[std::size_t(end)];
  h.rows += 1;
  h.correct += a == cls;
  (cls ? (a ? h.tp : h.fn) : (a ? h.fp : h.tn)) += 1;
  h.baselineCorrect += cls == h.baselineClass;
  h.open += tree.nodeCode[std::size_t(end)] == OPEN_NODE;
  return a;
}

void addSplitCell(SplitCellFigures& c, const SplitCellFigures& more) {
  c.rows += more.rows;
  c.correct += more.correct;
  c.majority += more.majority;
  c.colour += more.colour;
}

// Adds the tallies of `more` into `h` (integers: the order does not matter).
void addTallies(HeldOutTree& h, const HeldOutTree& more) {
  for (std::size_t l = 0; l < h.levelCorrect.size(); ++l) h.levelCorrect[l] += more.levelCorrect[l];
  h.rows += more.rows;
  h.correct += more.correct;
  h.tp += more.tp, h.fn += more.fn, h.fp += more.fp, h.tn += more.tn;
  h.baselineCorrect += more.baselineCorrect;
  h.open += more.open;
  addSplitCell(h.splits.all, more.splits.all);
  for (int k = 0; k < SPLIT_KINDS; ++k)
    for (const auto& [cell, c] : more.splits.cells[k]) addSplitCell(h.splits.cells[k][cell], c);
}

}  // namespace

HeldOutTree evaluateTreeOnRows(const DecisionTree& tree, const TreeAnswers& answers,
                               const std::filesystem::path& folder, const SampleRowRange& range,
                               const std::function<bool(int game)>& afterGame, const HeldOutFacts& facts,
                               int workers) {
  HeldOutTree h;
  h.factsKnown = facts.index != nullptr;
  h.colour = facts.colour;
  h.levels = answers.levels;
  h.baselineClass = answers.baselineClass;
  h.levelCorrect.assign(std::size_t(h.levels), 0);
  // The answer at each level depends only on the node reached: keep it per node.
  std::vector<std::uint8_t> answer(NBRANC);
  for (int n = 0; n < NBRANC; ++n) answer[std::size_t(n)] = std::uint8_t(nodeAnswer(tree, answers, n));
  std::vector<HeldOutTree> lanes(static_cast<std::size_t>(sampleRowLanes(range, workers, 256)), h);
  const SampleRowStream stream = readPlacedSampleRowsOnLanes(
      folder, range, int(lanes.size()),
      [&](int k, const RowPlace& place, std::uint8_t classByte, const std::uint8_t* record) {
        HeldOutTree& lane = lanes[std::size_t(k)];
        const int a = tallyRow(lane, tree, answers, answer, classByte, record);
        if (const IndexedGameRow* game = facts.index ? indexRowOf(*facts.index, place.game) : nullptr) {
          const int cls = classByte != 0 ? 1 : 0;
          const RowFacts f = rowFacts(*game, classByte, place.record);
          lane.splits.add(f, a == cls, cls == lane.baselineClass, lane.colour.known && lane.colour.answer(f.mover) == cls);
        }
        return true;
      },
      {}, afterGame);
  for (const HeldOutTree& lane : lanes) addTallies(h, lane);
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
  lines.push_back("confusion " + std::to_string(h.tp) + " " + std::to_string(h.fn) + " " + std::to_string(h.fp) +
                  " " + std::to_string(h.tn));
  lines.push_back("rows " + std::to_string(h.rows) + " accuracy " + fixed6(h.accuracy()) + " baseline " +
                  fixed6(h.baseline()) + " open " + std::to_string(h.open));
  return lines;
}

namespace {

// A conversion's folder gives each row's facts and the saved table's colour rule; a folder of
// numbered samples alone (no index.tsv) gives none. An index that is there but cannot be read is a
// problem of the run, named in `indexProblem`.
HeldOutFacts heldOutFactsOf(const std::filesystem::path& folder, const SampleRowRange& range, int tableRows,
                            ConversionIndex& index, std::string& colourMissing, std::string& indexProblem) {
  HeldOutFacts facts;
  if (!std::filesystem::exists(under(folder, CONVERSION_INDEX))) return facts;
  if (!readConversionIndex(folder.empty() ? "." : folder.string(), range.firstGame, range.endGame - 1, index,
                           indexProblem, false))
    return facts;
  if (index.games < range.endGame) {
    // Sample files beside an index that does not name their games are not that conversion's.
    indexProblem = (folder.empty() ? std::string(CONVERSION_INDEX) : (folder / CONVERSION_INDEX).string()) +
                   " holds " + std::to_string(index.games) + (index.games == 1 ? " game" : " games") +
                   ", so the facts of games " +
                   std::to_string(range.firstGame) + " .. " + std::to_string(range.endGame - 1) + " are not known";
    return facts;
  }
  facts.index = &index;
  facts.colour = readColourRule(folder, tableRows, colourMissing);
  return facts;
}

}  // namespace

std::optional<HeldOutTree> evaluateSavedTree(const std::filesystem::path& folder, int treeNumber,
                                             const SampleRowRange& range, std::string& failure,
                                             const std::function<bool(int game)>& afterGame, int workers) {
  if (std::string unfinished = unfinishedConversion(folder); !unfinished.empty()) {
    failure = std::move(unfinished);
    return std::nullopt;
  }
  auto s = std::make_unique<TablesState>();
  s->folder = folder;
  if (treeNumber < 0) {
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
  s->NumTr = treeNumber;
  if (const TablesView v = readTreeFiles(*s); !v.ok) {
    failure = v.status.value_or("the tree could not be read");
    return std::nullopt;
  }
  if (s->tree.levels < 0 || s->tree.levels > WALK_MAX_LEVELS) {
    failure = treeLevelsName(treeNumber) + " gives NLEV " + std::to_string(s->tree.levels) + ", not 0 .. " +
              std::to_string(WALK_MAX_LEVELS);
    return std::nullopt;
  }
  if (const TablesView v = loadTable(*s); !v.ok) {
    failure = v.status.value_or("the saved table could not be read");
    return std::nullopt;
  }
  if (s->nCol > 1 + SAMPLE_BYTES) {
    failure = "the saved table has " + std::to_string(s->nCol) + " columns; sample rows have " +
              std::to_string(1 + SAMPLE_BYTES);
    return std::nullopt;
  }
  const TreeAnswers answers = countTreeAnswers(s->tree, s->table, s->nra, s->nCol);
  s->table.release();
  ConversionIndex index;
  std::string colourMissing, indexProblem;
  const HeldOutFacts facts = heldOutFactsOf(folder, range, s->nra, index, colourMissing, indexProblem);
  HeldOutTree h = evaluateTreeOnRows(s->tree, answers, folder, range, afterGame, facts, workers);
  h.colourMissing = colourMissing;
  if (!indexProblem.empty()) h.problems.push_back(indexProblem);
  h.treeNumber = treeNumber;
  return h;
}

std::vector<std::string> heldOutFactLines(const HeldOutTree& h, const std::vector<SplitBy>& splits) {
  std::vector<std::string> lines;
  if (!h.factsKnown) return lines;
  if (h.colour.known)
    lines.push_back("colour-baseline " + fixed6(HeldOutTree::share(h.splits.all.colour, h.splits.all.rows)) +
                    " rule " + h.colour.text());
  else lines.push_back("colour-baseline none: " + h.colourMissing);
  for (SplitBy by : splits) {
    const std::vector<std::string> table = splitLines(h.splits, by);
    lines.insert(lines.end(), table.begin(), table.end());
  }
  return lines;
}

HeldOutView heldOutTreeView(const TablesState& s) {
  return heldOutTreeView(s.folder, sampleRowRange(s), nullptr, workersOf(s));
}

long long rangeRowBound(const SampleRowRange& range) {
  if (!sampleRangeError(range).empty()) return 0;
  return (static_cast<long long>(range.endGame) - range.firstGame) *
         (static_cast<long long>(range.endRecord) - range.firstRecord) * (range.halfOnly ? 1 : 2);
}

namespace {

// The colour baseline and the cells of every split, for the window.
void showHeldOutFacts(const HeldOutTree& h, HeldOutView& v) {
  if (!h.factsKnown) return;
  v.colourRule = h.colour.known ? h.colour.text() : h.colourMissing;
  if (h.colour.known) v.colourBaseline = HeldOutTree::share(h.splits.all.colour, h.splits.all.rows);
  for (SplitBy by : {SplitBy::COLOUR, SplitBy::HANDICAP, SplitBy::MOVES})
    for (const auto& [cell, c] : h.splits.cells[int(by)])
      v.splitRows.push_back({splitByName(by), splitCellName(by, cell), c.rows, HeldOutTree::share(c.correct, c.rows),
                             HeldOutTree::share(c.majority, c.rows),
                             h.colour.known ? HeldOutTree::share(c.colour, c.rows) : -1.0});
}

}  // namespace

HeldOutView heldOutTreeView(const std::filesystem::path& folder, const SampleRowRange& range,
                            WorkProgress* progress, int workers) {
  HeldOutView v;
  std::string failure;
  if (sampleRangeError(range).empty()) setTotal(progress, static_cast<long long>(range.endGame) - range.firstGame);
  std::function<bool(int)> afterGame;
  if (progress)
    afterGame = [progress, &range](int game) {
      setDone(progress, static_cast<long long>(game) - range.firstGame + 1);
      return !cancelRequested(progress);
    };
  const std::optional<HeldOutTree> h = evaluateSavedTree(folder, -1, range, failure, afterGame, workers);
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
  v.factLines = heldOutFactLines(*h, {SplitBy::COLOUR, SplitBy::HANDICAP, SplitBy::MOVES});
  showHeldOutFacts(*h, v);
  v.status = "tree " + std::to_string(h->treeNumber) + ": " + v.lines.back();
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
  positions += 1;
  top1 += p.top1;
  top3 += p.top3;
  if (p.rank == 0) notCandidate += 1;
  else rankSum += p.rank;
  if (p.candidates > 0) {
    random1 += 1.0 / p.candidates;
    random3 += double(std::min(3, p.candidates)) / p.candidates;
  }
}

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
  if (start + 3 >= text.size()) return std::nullopt;
  const char colour = text[start];
  const int x = coordValue(text[start + 2]), y = coordValue(text[start + 3]);
  if ((colour != 'B' && colour != 'W') || x < 0 || y < 0 || x >= BOARD_SIZE || y >= BOARD_SIZE) return std::nullopt;
  return Point{x, y};
}

// The colour of record k of the move list ('B', 'W', or 0 when there is none).
char moverOf(const BoardWorkbench& wb, int k) {
  const std::size_t start = std::size_t(MOVE_RECORD_STRIDE) * std::size_t(k);
  const std::string& text = wb.moves.moveText;
  return start < text.size() && (text[start] == 'B' || text[start] == 'W') ? text[start] : 0;
}

// Adds a position to the splits of its facts: the mover's colour, the game's handicap, the move.
void addToSplits(SuggestionEvaluation& e, const SuggestionRange& range, const PositionCheck& p) {
  if (p.mover == 0) return;
  RowFacts f;
  f.mover = p.mover;
  f.move = p.moves + 1;
  if (range.conversion) {
    const long long i = p.game - range.conversion->first;
    if (i >= 0 && i < static_cast<long long>(range.conversion->rows.size()))
      f.handicap = rowFacts(range.conversion->rows[std::size_t(i)], 1, 0).handicap;
  }
  for (SplitBy by : {SplitBy::COLOUR, SplitBy::HANDICAP, SplitBy::MOVES}) e.split[int(by)][splitCell(by, f)].add(p);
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
  const int last = std::min(range.lastMove, wb->moves.moveCount - 1);
  for (int k = 0; k <= last; ++k) {
    if (k >= range.firstMove) {
      std::memcpy(s->WorkBoard, wb->board.cells, sizeof s->WorkBoard);
      Normalise(s->WorkBoard, s->orientation);
      refillCandidates(s->WorkBoard, s->candidates);
      const std::vector<double> values = candidateValuesOf(t, s->WorkBoard, s->candidates, 1);
      PositionCheck p;
      p.game = game;
      p.moves = k;
      p.candidates = int(values.size());
      p.mover = moverOf(*wb, k);
      if (const std::optional<Point> played = playedPoint(*wb, k)) {
        for (int c = 0; c < p.candidates; ++c) {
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
  const int games = std::max(range.lastGame - range.firstGame + 1, 0);
  const int workers = std::clamp(range.threads, 1, std::max(games, 1));
  // Games go in batches: the workers take the games of a batch one at a time, then the batch's
  // positions are added in game order and dropped.
  const int batch = std::max(8 * workers, 64);
  for (int from = 0; from < games; from += batch) {
    const int count = std::min(batch, games - from);
    std::vector<std::vector<PositionCheck>> perGame(static_cast<std::size_t>(count));
    std::vector<std::string> problems(static_cast<std::size_t>(count));
    // The batch's games of a conversion are opened first, each source read once for all of them.
    const std::vector<IndexedGame> opened =
        range.conversion ? openIndexedRange(*range.conversion, range.firstGame + from, count, folder, workers)
                         : std::vector<IndexedGame>{};
    forEachOnWorkers(std::size_t(count), workers, [&](std::size_t g) {
      if (range.keepGame && !range.keepGame(range.firstGame + from + int(g))) return;
      evaluateGame(t, folder, range.firstGame + from + int(g), range, opened.empty() ? nullptr : &opened[g], perGame[g],
                   problems[g]);
    });
    for (int g = 0; g < count; ++g) {
      for (const PositionCheck& p : perGame[std::size_t(g)]) {
        e.perMove[p.moves].add(p);
        e.total.add(p);
        addToSplits(e, range, p);
      }
      if (!problems[std::size_t(g)].empty()) e.problems.push_back(problems[std::size_t(g)]);
    }
    if (range.afterBatch) range.afterBatch(from + count, games);
  }
  return e;
}

std::string suggestionTsv(const SuggestionEvaluation& e) {
  std::string out = "moves\tpositions\ttop1\ttop3\tmeanrank\trandom1\trandom3\tnotcandidate\n";
  for (const auto& [k, f] : e.perMove)
    out += std::to_string(k) + "\t" + std::to_string(f.positions) + "\t" + fixed6(f.share(f.top1)) + "\t" +
           fixed6(f.share(f.top3)) + "\t" + fixed6(f.meanRank()) + "\t" + fixed6(f.random1 / double(f.positions)) +
           "\t" + fixed6(f.random3 / double(f.positions)) + "\t" + std::to_string(f.notCandidate) + "\n";
  return out;
}

std::string suggestionLine(const SuggestionFigures& f) {
  const double n = f.positions > 0 ? double(f.positions) : 1.0;
  return "positions " + std::to_string(f.positions) + " top1 " + fixed6(f.share(f.top1)) + " top3 " +
         fixed6(f.share(f.top3)) + " meanrank " + fixed6(f.meanRank()) + " random1 " + fixed6(f.random1 / n) +
         " random3 " + fixed6(f.random3 / n) + " notcandidate " + std::to_string(f.notCandidate);
}

std::vector<std::string> suggestionSplitLines(const SuggestionEvaluation& e, SplitBy by) {
  std::vector<std::string> lines{std::string("by ") + splitByName(by) +
                                 " positions top1 top3 meanrank random1 random3 notcandidate"};
  for (const auto& [cell, f] : e.split[int(by)]) {
    const double n = f.positions > 0 ? double(f.positions) : 1.0;
    lines.push_back(splitCellName(by, cell) + " " + std::to_string(f.positions) + " " + fixed6(f.share(f.top1)) +
                    " " + fixed6(f.share(f.top3)) + " " + fixed6(f.meanRank()) + " " + fixed6(f.random1 / n) + " " +
                    fixed6(f.random3 / n) + " " + std::to_string(f.notCandidate));
  }
  return lines;
}

}  // namespace gowb
