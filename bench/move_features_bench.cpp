// Move features of every candidate of a position, as learning reads them: positions per second
// over whole games (the board is played forward between positions, which costs little beside
// the features). Random legal games always; real games from the archive or SGF file named by
// the environment variable GOWB_REAL_GAMES (its first 200 games) when it is set, e.g.
//   GOWB_REAL_GAMES=../shared/data/KGS-2001-19-2298.tar.gz build/gowb-bench --benchmark_filter=MoveFeatures
// The "Ids" variant also maps every candidate to its feature ids in a space built from the
// shapes of the same games (3x3 codes and diamonds kept when played 5 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/sgf_tree.h"
#include "moves/move_features.h"
#include "moves/move_games.h"
#include "sampling/source_reader.h"

namespace gowb::moves {
namespace {

using Game = std::vector<std::pair<int, int>>;  // (colour, point)

std::vector<Game> randomGames() {
  std::mt19937 rng(36);
  std::vector<Game> games(20);
  for (Game& game : games) {
    MoveBoard b;
    for (int m = 0; m < 250; ++m) {
      std::vector<int> legal;
      for (int p = 0; p < POINTS; ++p)
        if (b.isLegal(p)) legal.push_back(p);
      if (legal.empty()) break;
      const int p = legal[rng() % legal.size()];
      game.emplace_back(b.toMove(), p);
      b.play(p, b.toMove());
    }
  }
  return games;
}

std::vector<Game> realGames(std::string& problem) {
  const char* path = std::getenv("GOWB_REAL_GAMES");
  std::vector<Game> games;
  if (!path || !*path) {
    problem = "GOWB_REAL_GAMES is not set: no real games";
    return games;
  }
  readSourceUnit(path, [&](const std::string&, ByteStream& in) {
    std::string bytes(1 << 16, '\0'), text;
    while (const std::size_t n = in.read(bytes.data(), bytes.size())) text.append(bytes.data(), n);
    for (const SgfGame& g : readSgfCollection(text).games) {
      Game game;
      MoveBoard b;
      walkGame(g, b, [&](const MoveBoard& at, int, int point) { game.emplace_back(at.toMove(), point); });
      if (game.size() > 20) games.push_back(std::move(game));
    }
    return games.size() < 200;
  });
  if (games.empty()) problem = std::string("no games read from ") + path;
  return games;
}

FeatureSpace spaceOf(const std::vector<Game>& games) {
  ShapeCounts counts;
  for (const Game& game : games) {
    MoveBoard b;
    for (const auto& [colour, point] : game) {
      b.setToMove(colour);
      if (point != PASS_POINT) counts.addPlayed(b, point);
      if (point == PASS_POINT) b.pass(colour);
      else b.play(point, colour);
    }
  }
  return FeatureSpace::fromCounts(counts, 5, 5, 5, 5);
}

void walkAll(benchmark::State& state, const std::vector<Game>& games, const FeatureSpace* space) {
  const FeatureOptions options = defaultFeatureOptions();
  std::vector<MoveFacts> facts;
  long long positions = 0, candidates = 0, known = 0;
  for (auto _ : state) {
    for (const Game& game : games) {
      MoveBoard b;
      for (const auto& [colour, point] : game) {
        b.setToMove(colour);
        listCandidateFacts(b, options, facts);
        candidates += static_cast<long long>(facts.size());
        if (space)
          for (const MoveFacts& f : facts) known += space->idsOf(f).ids[GROUP_DIAMOND] >= 0;
        ++positions;
        if (point == PASS_POINT) b.pass(colour);
        else b.play(point, colour);
      }
    }
  }
  benchmark::DoNotOptimize(known);
  state.SetItemsProcessed(positions);
  state.counters["candidates/position"] = positions ? static_cast<double>(candidates) / positions : 0;
}

void BM_MoveFeaturesRandomGames(benchmark::State& state) {
  static const std::vector<Game> games = randomGames();
  walkAll(state, games, nullptr);
}
BENCHMARK(BM_MoveFeaturesRandomGames)->Unit(benchmark::kMillisecond);

void BM_MoveFeaturesRealGames(benchmark::State& state) {
  static std::string problem;
  static const std::vector<Game> games = realGames(problem);
  if (games.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  walkAll(state, games, nullptr);
}
BENCHMARK(BM_MoveFeaturesRealGames)->Unit(benchmark::kMillisecond);

void BM_MoveFeaturesRealGamesIds(benchmark::State& state) {
  static std::string problem;
  static const std::vector<Game> games = realGames(problem);
  if (games.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  static const FeatureSpace space = spaceOf(games);
  walkAll(state, games, &space);
}
BENCHMARK(BM_MoveFeaturesRealGamesIds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gowb::moves
