// The computer opponent's speed: one generateMove on an empty board, in an opening and in a
// crowded middle game, and whole games of the engine against itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>

#include "engine/move_generation.h"
#include "engine/self_play.h"

namespace gowb {
namespace {

// The engine's inputs for one move, copied fresh for every call.
struct MoveInputs {
  GoBoard board;
  EngineState engine;
  RandomSource rng;
};

// The position after `moves` nodes of a seeded self-play game, with the next side to move set.
MoveInputs positionAfter(int moves) {
  auto game = std::make_unique<ComputerGame>();
  std::ostream noTrace(nullptr);
  playSelfPlayGame(*game, 2024, moves, noTrace, [](const PlayedNode&) {});
  game->wb.blackToMove = game->wb.blackToMove == 1 ? 0 : 1;
  setEngineColors(game->wb);
  return {game->wb.board, game->engine, game->rng};
}

MoveInputs emptyBoard() {
  auto game = std::make_unique<ComputerGame>();
  resetEngine(game->wb.board, game->engine, game->game, game->rng, 2024);
  return {game->wb.board, game->engine, game->rng};
}

void runGenerateMove(benchmark::State& state, const MoveInputs& start) {
  std::ostream noTrace(nullptr);
  MoveInputs work = start;
  for (auto _ : state) {
    work = start;  // a few kilobytes; small beside the search
    benchmark::DoNotOptimize(generateMove(work.board, work.engine, work.rng, noTrace));
  }
  int stones = 0;
  for (const auto& column : start.board.cells)
    for (auto cell : column) stones += cell != EMPTY;
  state.counters["stones"] = stones;
}

void BM_GenerateMoveEmptyBoard(benchmark::State& state) { runGenerateMove(state, emptyBoard()); }
void BM_GenerateMoveOpening(benchmark::State& state) { runGenerateMove(state, positionAfter(20)); }
void BM_GenerateMoveMiddleGame(benchmark::State& state) {
  runGenerateMove(state, positionAfter(180));
}

// Whole games: start, then timer steps until two passes or 1000 nodes, as gowb-cli selfplay.
void BM_SelfPlayGame(benchmark::State& state) {
  auto game = std::make_unique<ComputerGame>();
  std::ostream noTrace(nullptr);
  std::uint32_t seed = 1;
  long nodes = 0;
  for (auto _ : state) {
    nodes += playSelfPlayGame(*game, seed++, 1000, noTrace, [](const PlayedNode&) {});
    game->wb.moves.moveCount = 0;  // pass records of earlier games would fill the move table
  }
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["nodes/game"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_GenerateMoveEmptyBoard);
BENCHMARK(BM_GenerateMoveOpening);
BENCHMARK(BM_GenerateMoveMiddleGame);
BENCHMARK(BM_SelfPlayGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gowb
