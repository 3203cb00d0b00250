// The move model over played games: games read as `suggest-test` reads them (the own collection
// kelvardo/, or the numbered games of a standard-SGF conversion read back from their sources),
// replayed on a MoveBoard; the shape dictionary counted at the moves played, the positions turned
// into teams of features, the strengths fitted; and the learned model used again to rank the
// candidates of a position and to check it against the moves played in other games.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/work_progress.h"
#include "moves/move_features.h"
#include "moves/move_model.h"
#include "moves/move_model_file.h"

namespace gowb {
struct ConversionIndex;
}

namespace gowb::moves {

// A game as a list of moves: the setup stones, then each move's colour and point (PASS_POINT for
// a pass).
struct MoveGame {
  int game = 0;
  std::vector<std::pair<int, int>> setup;  // point, colour
  std::vector<std::pair<int, int>> moves;  // colour, point
};

// Moves 0 .. count - 1 of a move list's text (7 characters a move, "B[pd]"), passes as PASS_POINT,
// added to g.moves; the list ends early at a line that is no move record.
void addListedMoves(const std::string& moveText, int count, MoveGame& g);

// Games first .. first + count - 1, read as suggest-test reads them: from `conversion` when given,
// else from kelvardo/ under `folder`. A game that cannot be read is left out, its problem added to
// `problems` (in game order).
std::vector<MoveGame> readMoveGames(const ConversionIndex* conversion, const std::filesystem::path& folder,
                                    long long first, long long count, int workers, std::vector<std::string>& problems);

// The feature set's version as the model file records it.
std::string featureSetName();

struct MoveLearnOptions {
  int firstMove = 0, lastMove = 100000;  // positions after firstMove .. lastMove moves
  std::uint64_t minShape3 = 2;           // a 3x3 shape is a feature when played at least this often
  std::uint64_t minDiamond = 3;          // a diamond too
  std::uint64_t minLocal = 5;            // a local code (radius 2, with liberties) too
  std::uint64_t minLocal3 = 5;           // a local hash of radius 3 too
  int workers = 1;
  MoveFitOptions fit;  // its workers are set from `workers`
};

struct MoveLearning {
  MoveModel model;
  MoveFit fit;
  std::size_t teams = 0, references = 0, bytes = 0;  // the training set's pool and its memory
  long long cutGames = 0;  // games that stopped at a move the board refuses
};

// Learns the model from `games` (already read); model.source and the game range are left for the
// caller to fill in.
MoveLearning learnMoveModel(const std::vector<MoveGame>& games, const MoveLearnOptions& options,
                            const std::function<void(const std::string&)>& onStage = {});

// A model read back and ready to rate candidates.
struct MoveModelInUse {
  MoveModel model;
  FeatureSpace space;
  FeatureOptions options;
  std::vector<double> strength;  // by feature id of `space`
};

// Reads `path` and rebuilds its feature space; false with the reason naming the file when it is
// damaged or was learned with other features.
bool loadMoveModel(const std::string& path, MoveModelInUse& model, std::string& error);

// The strength product of each candidate.
void scoreCandidates(const MoveModelInUse& m, const std::vector<MoveFacts>& facts, std::vector<double>& score);

// The candidates in the model's order: by score, highest first, ties by candidate order.
std::vector<int> rankedCandidates(const std::vector<double>& score);

// The rank (1: the model's first choice) of candidate `c`.
int candidateRank(const std::vector<double>& score, int c);

// ---- Held-out figures -----------------------------------------------------------------------

struct MoveRankFigures {
  std::int64_t positions = 0, top1 = 0, top3 = 0, top10 = 0, notCandidate = 0, rankSum = 0;
  double logEvidence = 0;                                // sum of log P(move played)
  double random1 = 0, random3 = 0, random10 = 0, randomLog = 0;  // the same for a uniform choice

  void add(int candidates, int rank, double logP);
  double share(std::int64_t part) const { return positions > 0 ? double(part) / double(positions) : 0.0; }
  std::int64_t ranked() const { return positions - notCandidate; }
  double meanRank() const { return ranked() > 0 ? double(rankSum) / double(ranked()) : 0.0; }
};

struct MoveModelEvaluation {
  std::map<int, MoveRankFigures> perMove;
  MoveRankFigures total;
  long long cutGames = 0;
  std::vector<std::string> problems;
};

// Every position after firstMove .. lastMove moves of `games`, rated by the model; sums added in
// game order, then move order.
MoveModelEvaluation evaluateMoveModel(const MoveModelInUse& m, const std::vector<MoveGame>& games, int firstMove,
                                      int lastMove, int workers);

// Per K: "moves positions top1 top3 top10 meanrank logevidence random1 random3 random10
// randomlogevidence notcandidate" as TSV with a header.
std::string moveModelTsv(const MoveModelEvaluation& e);
// "positions P top1 .. top3 .. top10 .. meanrank .. logevidence .. random1 .. random3 .. random10 ..
// randomlogevidence .. notcandidate M".
std::string moveModelLine(const MoveRankFigures& f);

// The three best candidates of the position after `moves` moves of `game` (fewer when it has
// fewer), as points (PASS_POINT for the pass), with their probabilities; `error` when the game
// stops before it.
struct MoveChoice {
  int point = PASS_POINT;
  double probability = 0;
};
bool bestMoves(const MoveModelInUse& m, const MoveGame& game, int moves, std::vector<MoveChoice>& best,
               std::string& error);

// The model's three best moves of the player to move on `b` (fewer when there are fewer
// candidates), best first, each with its probability.
std::vector<MoveChoice> bestThreeMoves(const MoveModelInUse& m, const MoveBoard& b);

}  // namespace gowb::moves
