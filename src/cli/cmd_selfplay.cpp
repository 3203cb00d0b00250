// gowb-cli selfplay: the engine plays a whole game against itself, as the window's timer does,
// and the game is written as one line of SGF with the area result of the final position.
#include <ctime>
#include <memory>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "engine/end_of_game.h"
#include "engine/self_play.h"

namespace gowb::cli {

namespace {

constexpr int DEFAULT_MAX_MOVES = 1000;

// "B+n" or "W+n" with komi 6.5: n is the difference minus komi, always ending in ".5".
std::string resultText(const AreaCount& count) {
  const int twice = 2 * (count.black - count.white) - 13;  // twice (black - white - 6.5)
  const int magnitude = twice < 0 ? -twice : twice;
  return std::string(twice > 0 ? "B+" : "W+") + std::to_string(magnitude / 2) + ".5";
}

}  // namespace

constexpr long long MAX_SEED = 0x7FFFFFFFll;

int cmdSelfplay(const Args& args, Streams& io) {
  // The generator's top state bit never reaches a drawn number, so seeds N and N + 2^31 would play
  // the same game: only seeds below 2^31 are taken, each one a game of its own.
  long long seed = static_cast<long long>(std::time(nullptr)) & MAX_SEED;
  long long maxMoves = DEFAULT_MAX_MOVES;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--seed" && a != "--max-moves") return usageError(io, "selfplay: unknown argument '" + a + "'");
    if (i + 1 == args.size()) return usageError(io, "selfplay: " + a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--seed" && !parseWholeNumber(v, 0, MAX_SEED, seed))
      return usageError(io, "selfplay: --seed wants a number 0..2147483647 (a larger seed plays the game of seed - 2^31), not '" + v + "'");
    if (a == "--max-moves" && !parseWholeNumber(v, 0, 1000000, maxMoves))
      return usageError(io, "selfplay: --max-moves wants a number 0..1000000, not '" + v + "'");
  }

  auto game = std::make_unique<ComputerGame>();
  std::ostream noTrace(nullptr);  // the engine's trace lines are not part of the record
  std::string sgf;
  playSelfPlayGame(*game, static_cast<std::uint32_t>(seed), static_cast<int>(maxMoves), noTrace,
                   [&sgf](const PlayedNode& n) {
                     sgf += n.color == BLACK ? ";B[" : ";W[";
                     if (n.point != NO_POINT) {
                       sgf += static_cast<char>('a' + n.point.x);
                       sgf += static_cast<char>('a' + n.point.y);
                     }
                     sgf += ']';
                   });
  io.out << "(;GM[1]FF[4]SZ[19]KM[6.5]RE[" << resultText(countArea(game->wb.board)) << "]" << sgf
         << ")\n";
  return EXIT_OK;
}

}  // namespace gowb::cli
