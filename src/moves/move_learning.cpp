/*
 * Turns played games into a fitted move model and uses such a model to rank the candidates of a
 * position. Learning replays the games twice: first to count the shapes that form the dictionary,
 * then to list every candidate as feature ids of the finished space, which go to the fit. A loaded
 * model rebuilds the same space, and a candidate's score is the product of its features'
 * strengths. Evaluation and the best-move query share this scoring, and both passes and the
 * evaluation go through one replay routine. Work is spread over threads, but results are joined in
 * game order.
 */
#include "moves/move_learning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "board/board_workbench.h"
#include "board/move_list.h"
#include "common/parallel.h"
#include "sampling/collection.h"
#include "sampling/indexed_games.h"
#include "sampling/sampling_state.h"

namespace gowb::moves {

namespace {

// Games are read, and their shapes counted and positions rated, this many at a time: the workers
// share a batch, and what it produced is added in game order before the next one starts.
constexpr std::size_t GAME_BATCH = 256;

// The game loaded into `wb` as a MoveGame: the stones on the board are its setup, moveText its moves.
MoveGame gameOf(const BoardWorkbench& wb, int game) {
  // The workbench must hold the game before its moves are played, since whatever stands on its
  // board is taken as setup.
  MoveGame g;
  g.game = game;
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y)
      if (wb.board.cells[x][y] != EMPTY) g.setup.emplace_back(pointOf(x, y), int(wb.board.cells[x][y]));
  addListedMoves(wb.moves.moveText, wb.moves.moveCount, g);
  return g;
}

// Replays `g` on `b`, calling at(k, point) before move k, the board set to the mover, for k up to
// lastMove. True when the game stops early at a move the board refuses.
template <typename At>
bool replayGame(const MoveGame& g, MoveBoard& b, int lastMove, At&& at) {
  // A false result covers two cases: the replay reached its last move, or the callback asked to
  // stop. Only a refused move gives true, which the callers count as a cut game.
  b.clear();
  for (const auto& [p, colour] : g.setup) b.setup(p, colour);
  // The size becomes an int before 1 is subtracted, so a game without moves gives -1 and the loop
  // does not run.
  const int last = std::min<int>(lastMove, int(g.moves.size()) - 1);
  for (int k = 0; k <= last; ++k) {
    const auto [colour, point] = g.moves[std::size_t(k)];
    // The recorded colour decides who is to move, not alternation, so two moves in a row by one
    // side are replayed as recorded.
    b.setToMove(colour);
    // The callback runs before the move is played: it must see the position in which the move was
    // chosen, and it may be handed a move that the board then refuses.
    if (!at(k, point)) return false;
    if (point == PASS_POINT) b.pass(colour);
    else if (!b.play(point, colour)) return true;
  }
  return false;
}

// The pass is found like any point, because the candidate list holds an entry with PASS_POINT. A
// result of -1 means that the move is not among the candidates.
int playedIndex(const std::vector<MoveFacts>& facts, int point) {
  for (std::size_t c = 0; c < facts.size(); ++c)
    if (facts[c].point == point) return int(c);
  return -1;
}

ShapeCounts countShapes(const std::vector<MoveGame>& games, const MoveLearnOptions& o) {
  // Rounds up so that a last, partly filled block is counted: 600 games give (600 + 255) / 256 = 3
  // blocks, the third with 88 games.
  const std::size_t blocks = (games.size() + GAME_BATCH - 1) / GAME_BATCH;
  // Each block counts into its own element, so the workers need no lock; the parts are merged once
  // all are done.
  std::vector<ShapeCounts> part(blocks);
  forEachOnWorkers(blocks, o.workers, [&](std::size_t blk) {
    auto b = std::make_unique<MoveBoard>();
    for (std::size_t i = blk * GAME_BATCH; i < std::min(games.size(), (blk + 1) * GAME_BATCH); ++i)
      replayGame(games[i], *b, o.lastMove, [&](int k, int point) {
        // Legality is tested here because the callback comes before the board has had the chance
        // to refuse the move.
        if (k >= o.firstMove && point != PASS_POINT && b->isLegal(point)) part[blk].addPlayed(*b, point);
        return true;
      });
  });
  ShapeCounts all;
  for (const ShapeCounts& c : part) all.merge(c);
  return all;
}

// The positions of one game as teams of `space`'s features; true when the game was cut short.
bool gamePositions(const MoveGame& g, const FeatureSpace& space, const FeatureOptions& features,
                   const MoveLearnOptions& o, MoveTrainingSet& set) {
  // Board, facts and teams are reused for all positions of the game. That is why each team is
  // cleared before it is filled: otherwise ids of an earlier position would stay in it.
  auto b = std::make_unique<MoveBoard>();
  std::vector<MoveFacts> facts;
  std::vector<std::vector<int>> teams;
  std::string error;
  return replayGame(g, *b, o.lastMove, [&](int k, int point) {
    if (k < o.firstMove) return true;
    listCandidateFacts(*b, features, facts);
    const int played = playedIndex(facts, point);
    if (played < 0) return true;  // refused by the board: the replay stops at it
    teams.resize(facts.size());
    for (std::size_t c = 0; c < facts.size(); ++c) {
      const CandidateIds ids = space.idsOf(facts[c]);
      teams[c].clear();
      for (std::int32_t id : ids.ids)
        if (id >= 0) teams[c].push_back(id);
    }
    set.addPosition(teams, played, error);
    return true;
  });
}

// The index in the result is the feature id, which lets the training set look up a feature's group
// without the space.
std::vector<int> groupsOf(const FeatureSpace& space) {
  std::vector<int> groups(std::size_t(space.size()));
  for (int id = 0; id < space.size(); ++id) groups[std::size_t(id)] = space.group(id);
  return groups;
}

// Appends game k's positions to `all`; after the first GAME_BATCH games the whole set's size is
// foreseen from them, with a margin, so that the set does not copy itself as it grows.
void appendGame(MoveTrainingSet& all, const MoveTrainingSet& part, std::size_t k, std::size_t games) {
  std::string error;
  all.append(part, error);
  if (k + 1 == GAME_BATCH && GAME_BATCH < games) {
    // With 1024 games the scale is 1.15 * 1024 / 256 = 4.6, so 10000 positions after the first 256
    // games reserve room for 46000. The test on k makes this happen once, and not at all for 256
    // games or fewer.
    const double scale = 1.15 * double(games) / double(GAME_BATCH);
    auto foreseen = [&](std::size_t n) { return std::size_t(double(n) * scale); };
    all.reserve(foreseen(all.positions()), foreseen(all.references()), foreseen(all.teams()),
                foreseen(all.teamFeatureCount()));
  }
}

// The games' own sets appended to the whole set in game order as soon as the games before them are
// in, by one worker at a time (the one that finds nobody appending), while the others go on
// listing. A game's own set holds its teams unshared, about a megabyte; a worker starts a game
// only while fewer than `backlog` games lie between it and the first one not appended, so that
// listing on many workers cannot run ahead of the appending and fill the memory. (The game being
// waited for is never held back.)
class InOrderAppend {
 public:
  // The slots are all made here and their number stays fixed, so the size can be read without the
  // lock. With 8 workers the backlog is 2 * 8 + 4 = 20 games.
  InOrderAppend(MoveTrainingSet& all, std::size_t games, int workers)
      : all_(all), waiting_(games), backlog_(2 * std::size_t(std::max(workers, 1)) + 4) {}

  void waitForRoom(std::size_t game) {
    std::unique_lock<std::mutex> hold(lock_);
    // Game next_ passes at once whatever the backlog. The others depend on some worker building
    // that game: if all were held here with later games, nothing would move next_ on.
    appended_.wait(hold, [&] { return game < next_ + backlog_; });
  }

  void add(std::size_t game, std::unique_ptr<MoveTrainingSet> part) {
    std::unique_lock<std::mutex> hold(lock_);
    waiting_[game] = std::move(part);
    // Leaving the part in its slot is enough. The appending worker tests the next slot and clears
    // appending_ under the same lock, so it either sees this part or has already given up the
    // role.
    if (appending_) return;
    appending_ = true;
    while (next_ < waiting_.size() && waiting_[next_]) {
      // The part is taken out of its slot under the lock, and freed before the waiting workers are
      // woken, so its memory is gone when new games start.
      std::unique_ptr<MoveTrainingSet> ready = std::move(waiting_[next_]);
      const std::size_t k = next_++;
      // Appending is the slow step and runs unlocked, so that others can hand in parts meanwhile.
      // The set itself is guarded by appending_, which lets one worker at a time reach it.
      hold.unlock();
      appendGame(all_, *ready, k, waiting_.size());
      ready.reset();
      hold.lock();
      appended_.notify_all();
    }
    appending_ = false;
  }

 private:
  MoveTrainingSet& all_;
  std::vector<std::unique_ptr<MoveTrainingSet>> waiting_;
  const std::size_t backlog_;
  std::mutex lock_;
  std::condition_variable appended_;
  std::size_t next_ = 0;  // the first game not appended yet
  bool appending_ = false;
};

// The games' positions, listed on the workers, each game into a set of its own, then appended in
// game order.
MoveTrainingSet buildTrainingSet(const std::vector<MoveGame>& games, const FeatureSpace& space,
                                 const MoveLearnOptions& o, long long& cut) {
  const FeatureOptions features = defaultFeatureOptions();
  const std::vector<int> groups = groupsOf(space);
  MoveTrainingSet all(groups);
  // A vector of char and not of bool: the workers write neighbouring elements at the same time,
  // and the packed bits of a vector<bool> would share bytes.
  std::vector<char> wasCut(games.size(), 0);
  InOrderAppend append(all, games.size(), o.workers);
  forEachOnWorkers(games.size(), o.workers, [&](std::size_t i) {
    // The wait comes before the listing, since it is the finished parts that take the memory.
    append.waitForRoom(i);
    auto part = std::make_unique<MoveTrainingSet>(groups);
    wasCut[i] = gamePositions(games[i], space, features, o, *part);
    append.add(i, std::move(part));
  });
  for (char c : wasCut) cut += c;
  all.dropLookup();  // the fit finds no team by its features
  return all;
}

}  // namespace

void addListedMoves(const std::string& text, int count, MoveGame& g) {
  for (int k = 0; k < count; ++k) {
    // With 7 characters a record, move 2 starts at 14: its colour is at 14 and its two coordinate
    // letters at 16 and 17.
    const std::size_t start = std::size_t(MOVE_RECORD_STRIDE) * std::size_t(k);
    // The length is tested first, so a record cut off before its second coordinate ends the list
    // instead of being read past the end.
    if (start + 3 >= text.size() || (text[start] != 'B' && text[start] != 'W')) break;
    const int x = coordValue(text[start + 2]), y = coordValue(text[start + 3]);
    // A coordinate off the board on either axis makes the record a pass, so pointOf gets only
    // values in range.
    const bool pass = x < 0 || y < 0 || x >= BOARD_SIZE || y >= BOARD_SIZE;
    g.moves.emplace_back(text[start] == 'B' ? int(BLACK) : int(WHITE), pass ? PASS_POINT : pointOf(x, y));
  }
}

std::vector<MoveGame> readMoveGames(const ConversionIndex* conversion, const std::filesystem::path& folder,
                                    long long first, long long count, int workers, std::vector<std::string>& problems) {
  std::vector<MoveGame> games;
  for (long long from = 0; from < count; from += (long long)GAME_BATCH) {
    // The last batch is cut to what remains: a count of 600 is read as 256, 256 and 88 games. A
    // count of zero or less reads nothing.
    const long long n = std::min((long long)GAME_BATCH, count - from);
    const std::vector<IndexedGame> opened =
        conversion ? openIndexedRange(*conversion, first + from, n, folder, workers) : std::vector<IndexedGame>{};
    // Each worker writes only the two slots of its own game. The loop after the workers then sorts
    // them into games and problems one by one, which keeps both lists in game order.
    std::vector<MoveGame> batch(static_cast<std::size_t>(n));
    std::vector<std::string> why(static_cast<std::size_t>(n));
    forEachOnWorkers(std::size_t(n), workers, [&](std::size_t i) {
      const int game = int(first + from + (long long)i);
      auto wb = std::make_unique<BoardWorkbench>();
      auto s = std::make_unique<SamplingState>();
      s->folder = folder;
      s->Ntek = game;
      const CollectionRead read =
          conversion ? readIndexedGame(*conversion, game, folder, *wb, &opened[i]) : readMasterGame(*s, *wb);
      // An empty text stands for a game that was read; only then is the workbench turned into a
      // MoveGame.
      why[i] = gameReadProblem(read);
      if (why[i].empty()) batch[i] = gameOf(*wb, game);
    });
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (why[i].empty()) games.push_back(std::move(batch[i]));
      else problems.push_back(why[i]);
    }
  }
  return games;
}

// Learning stores this text in the model and loading passes it to the mismatch check, so both
// sides must take it from here.
std::string featureSetName() { return std::to_string(FEATURE_SET_VERSION); }

MoveLearning learnMoveModel(const std::vector<MoveGame>& games, const MoveLearnOptions& options,
                            const std::function<void(const std::string&)>& onStage) {
  // The callback may be empty, as it is by default, and calling an empty std::function would
  // throw.
  auto stage = [&](const std::string& s) {
    if (onStage) onStage(s);
  };
  MoveLearning l;
  stage("counting the shapes of the moves played in " + std::to_string(games.size()) + " games");
  // The counting must be finished before any position is listed: ids depend on the whole sorted
  // dictionary, so no candidate can be given its ids earlier.
  const FeatureSpace space =
      FeatureSpace::fromCounts(countShapes(games, options), options.minShape3, options.minDiamond, options.minLocal,
                              options.minLocal3);
  stage("listing the candidates of every position over " + std::to_string(space.size()) + " features");
  const MoveTrainingSet set = buildTrainingSet(games, space, options, l.cutGames);
  l.teams = set.teams(), l.references = set.references(), l.bytes = set.bytes();
  stage(std::to_string(set.positions()) + " positions, " + std::to_string(set.candidates()) + " candidates, " +
        std::to_string(set.teams()) + " distinct teams, " + std::to_string(set.bytes() >> 20) + " MiB");
  // A copy, because the options are const and the worker count of the learning options replaces
  // the one in the fit options.
  MoveFitOptions fo = options.fit;
  fo.workers = options.workers;
  l.fit = fitMoveModel(set, fo);
  MoveModel& m = l.model;
  m.featureSet = featureSetName();
  m.firstMove = options.firstMove, m.lastMove = options.lastMove;
  m.positions = (long long)set.positions(), m.candidates = set.candidates();
  m.iterations = l.fit.iterations, m.converged = l.fit.converged;
  m.logLikelihood = l.fit.steps.back().logLikelihood;
  // Features are stored in id order, so the index in the model is the id. loadMoveModel relies on
  // this when it rebuilds the space and the strengths.
  for (int id = 0; id < space.size(); ++id)
    m.features.push_back({space.name(id), space.group(id), l.fit.strength[std::size_t(id)],
                          l.fit.wins[std::size_t(id)], l.fit.candidates[std::size_t(id)]});
  return l;
}

bool loadMoveModel(const std::string& path, MoveModelInUse& m, std::string& error) {
  // Everything is built in a local object and moved to the caller's at the end, so a failed load
  // leaves the caller's model as it was.
  MoveModelInUse in;
  if (!readMoveModel(path, in.model, error)) return false;
  std::vector<std::string> fixed;
  for (int id = 0; id < in.space.fixedCount(); ++id) fixed.push_back(in.space.name(id));
  std::vector<std::string> names;
  for (std::size_t i = 0; i < in.model.features.size(); ++i) {
    const std::string& name = in.model.features[i].name;
    // Fixed features are in the space already; each later one must get its own index as id. A
    // malformed name returns -1 and a repeated one returns its earlier id, so both fail this test,
    // and strengths cannot end up under the wrong feature.
    if (int(i) >= in.space.fixedCount() && in.space.addByName(name) != int(i)) {
      error = path + ": feature " + std::to_string(i) + " '" + name + "' is no shape of this program; learn it again";
      return false;
    }
    // The names come from the space and not from the file, so a fixed feature stored under another
    // name can show up in the comparison below.
    names.push_back(int(i) < in.space.size() ? in.space.name(int(i)) : name);
  }
  if (std::string why = moveModelMismatch(in.model, path, featureSetName(), names); !why.empty()) {
    error = why;
    return false;
  }
  for (const MoveModelFeature& f : in.model.features) in.strength.push_back(f.strength);
  // The same options as in learning: with another kernel the owner values would no longer mean
  // what the strengths were fitted to.
  in.options = defaultFeatureOptions();
  m = std::move(in);
  return true;
}

void scoreCandidates(const MoveModelInUse& m, const std::vector<MoveFacts>& facts, std::vector<double>& score) {
  score.resize(facts.size());
  for (std::size_t c = 0; c < facts.size(); ++c) {
    const CandidateIds ids = m.space.idsOf(facts[c]);
    // A group without a feature leaves the product unchanged, so a candidate with no features
    // scores 1. Strengths of 2, 0.5 and 3 give 3. Scores have a meaning only relative to the other
    // candidates of the same position.
    double s = 1.0;
    for (std::int32_t id : ids.ids)
      if (id >= 0) s *= m.strength[std::size_t(id)];
    score[c] = s;
  }
}

std::vector<int> rankedCandidates(const std::vector<double>& score) {
  std::vector<int> order(score.size());
  for (std::size_t c = 0; c < order.size(); ++c) order[c] = int(c);
  // The order starts as 0, 1, 2 and so on, and the stable sort keeps it among equal scores;
  // candidateRank breaks ties the same way.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return score[std::size_t(a)] > score[std::size_t(b)]; });
  return order;
}

// Counts the candidates that come before c, without sorting. With scores 2, 5, 2 the last one has
// the 5 and the earlier equal 2 before it, so its rank is 3.
int candidateRank(const std::vector<double>& score, int c) {
  int before = 0;
  for (int o = 0; o < int(score.size()); ++o)
    before += score[std::size_t(o)] > score[std::size_t(c)] || (score[std::size_t(o)] == score[std::size_t(c)] && o < c);
  return before + 1;
}

void MoveRankFigures::add(int candidates, int rank, double logP) {
  positions += 1;
  if (candidates > 0) {
    const double n = double(candidates);
    random1 += 1.0 / n;
    // A uniform choice has min(3, n) / n chance of being in the first three: 3/50 with 50
    // candidates, but 1 and not 3/2 with two.
    random3 += std::min(3.0, n) / n;
    random10 += std::min(10.0, n) / n;
    randomLog -= std::log(n);
  }
  // A move that was no candidate still counts as a position, so it lowers the top shares, but it
  // adds nothing to the rank and evidence sums; ranked() leaves it out of their averages.
  if (rank <= 0) {
    notCandidate += 1;
    return;
  }
  // Each comparison adds 0 or 1, and the counts are nested: rank 2 adds to top3 and top10 but not
  // to top1.
  top1 += rank == 1, top3 += rank <= 3, top10 += rank <= 10;
  rankSum += rank;
  logEvidence += logP;
}

namespace {

// One rated position: the number of moves before it, its candidate count, and the rank of the move
// played, where 0 means it was not a candidate.
struct Rated {
  int moves = 0, candidates = 0, rank = 0;
  double logP = 0;
};

// The positions of one game rated by the model; true when the game was cut short.
bool rateGame(const MoveModelInUse& m, const MoveGame& g, int firstMove, int lastMove, std::vector<Rated>& out) {
  auto b = std::make_unique<MoveBoard>();
  std::vector<MoveFacts> facts;
  std::vector<double> score;
  return replayGame(g, *b, lastMove, [&](int k, int point) {
    if (k < firstMove) return true;
    listCandidateFacts(*b, m.options, facts);
    scoreCandidates(m, facts, score);
    Rated r{k, int(facts.size()), 0, 0.0};
    if (const int played = playedIndex(facts, point); played >= 0) {
      double sum = 0;
      for (double s : score) sum += s;
      // The probability is the score's share of the sum over all candidates: scores 1 and 3 with
      // the second played give log(3/4).
      r.rank = candidateRank(score, played);
      r.logP = std::log(score[std::size_t(played)]) - std::log(sum);
    }
    // Recorded even when the move was not found, so that a refused move still shows up as
    // notcandidate before the replay is cut.
    out.push_back(r);
    return true;
  });
}

std::string fixed6(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

}  // namespace

MoveModelEvaluation evaluateMoveModel(const MoveModelInUse& m, const std::vector<MoveGame>& games, int firstMove,
                                      int lastMove, int workers) {
  MoveModelEvaluation e;
  for (std::size_t from = 0; from < games.size(); from += GAME_BATCH) {
    const std::size_t count = std::min<std::size_t>(GAME_BATCH, games.size() - from);
    std::vector<std::vector<Rated>> rated(count);
    std::vector<char> cut(count, 0);
    forEachOnWorkers(count, workers,
                     [&](std::size_t i) { cut[i] = rateGame(m, games[from + i], firstMove, lastMove, rated[i]); });
    // Floating-point sums depend on the order of adding, so they are formed here on one thread,
    // and the figures do not change with the number of workers.
    for (std::size_t i = 0; i < count; ++i) {
      for (const Rated& r : rated[i]) {
        e.perMove[r.moves].add(r.candidates, r.rank, r.logP);
        e.total.add(r.candidates, r.rank, r.logP);
      }
      e.cutGames += cut[i];
    }
  }
  return e;
}

std::string moveModelTsv(const MoveModelEvaluation& e) {
  std::string out =
      "moves\tpositions\ttop1\ttop3\ttop10\tmeanrank\tlogevidence\trandom1\trandom3\trandom10\trandomlogevidence\t"
      "notcandidate\n";
  for (const auto& [k, f] : e.perMove) {
    // Two divisors: the model's log evidence is averaged over the ranked positions, the uniform
    // figures over all. A zero count becomes 1, which prints 0 instead of dividing by zero.
    const double n = f.positions > 0 ? double(f.positions) : 1.0, r = f.ranked() > 0 ? double(f.ranked()) : 1.0;
    out += std::to_string(k) + "\t" + std::to_string(f.positions) + "\t" + fixed6(f.share(f.top1)) + "\t" +
           fixed6(f.share(f.top3)) + "\t" + fixed6(f.share(f.top10)) + "\t" + fixed6(f.meanRank()) + "\t" +
           fixed6(f.logEvidence / r) + "\t" + fixed6(f.random1 / n) + "\t" + fixed6(f.random3 / n) + "\t" +
           fixed6(f.random10 / n) + "\t" + fixed6(f.randomLog / n) + "\t" + std::to_string(f.notCandidate) + "\n";
  }
  return out;
}

std::string moveModelLine(const MoveRankFigures& f) {
  const double n = f.positions > 0 ? double(f.positions) : 1.0, r = f.ranked() > 0 ? double(f.ranked()) : 1.0;
  return "positions " + std::to_string(f.positions) + " top1 " + fixed6(f.share(f.top1)) + " top3 " +
         fixed6(f.share(f.top3)) + " top10 " + fixed6(f.share(f.top10)) + " meanrank " + fixed6(f.meanRank()) +
         " logevidence " + fixed6(f.logEvidence / r) + " random1 " + fixed6(f.random1 / n) + " random3 " +
         fixed6(f.random3 / n) + " random10 " + fixed6(f.random10 / n) + " randomlogevidence " +
         fixed6(f.randomLog / n) + " notcandidate " + std::to_string(f.notCandidate);
}

bool bestMoves(const MoveModelInUse& m, const MoveGame& game, int moves, std::vector<MoveChoice>& best,
               std::string& error) {
  auto b = std::make_unique<MoveBoard>();
  MoveGame head = game;
  // Tested before the resize, which would otherwise lengthen the list with made-up moves of zeros.
  if (moves > int(head.moves.size())) {
    error = "game " + std::to_string(game.game) + " has " + std::to_string(head.moves.size()) + " moves, not " +
            std::to_string(moves);
    return false;
  }
  head.moves.resize(std::size_t(moves));
  // Replays the first `moves` moves; the position after them is the one rated.
  if (replayGame(head, *b, moves, [](int, int) { return true; })) {
    error = "game " + std::to_string(game.game) + " stops before move " + std::to_string(moves) +
            " at a move the board refuses";
    return false;
  }
  // After a move the other side is assumed to play next, but if the game goes on, the recorded
  // mover of the next move takes precedence.
  if (moves > 0) b->setToMove(opponent(head.moves.back().first));
  if (moves < int(game.moves.size())) b->setToMove(game.moves[std::size_t(moves)].first);
  best = bestThreeMoves(m, *b);
  return true;
}

std::vector<MoveChoice> bestThreeMoves(const MoveModelInUse& m, const MoveBoard& b) {
  std::vector<MoveFacts> facts;
  std::vector<double> score;
  listCandidateFacts(b, m.options, facts);
  scoreCandidates(m, facts, score);
  // The sum runs over all candidates and not just the three returned: scores 6, 2, 1, 1 give 0.6,
  // 0.2 and 0.1, which need not add up to 1.
  double sum = 0;
  for (double s : score) sum += s;
  std::vector<MoveChoice> best;
  for (int c : rankedCandidates(score)) {
    if (best.size() == 3) break;
    best.push_back({facts[std::size_t(c)].point, score[std::size_t(c)] / sum});
  }
  return best;
}

}  // namespace gowb::moves
