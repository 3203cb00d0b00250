// gowb-cli suggest: the main window's road to a suggested move without the windows. Game NTEK of
// the master's collection (or, with --sgf OUT, numbered game NTEK of a standard-SGF conversion, read
// back from its source) is read and replayed K moves, its position is copied into the WorkBoard,
// normalised and its free interior points listed ("Ntek = 92 Zap stockX" with K replay steps);
// the candidates are then rated with the model RESUL/DT.dat of the working folder ("op xxV ttV (11)").
#include <cstring>
#include <memory>
#include <ostream>

#include "board/replay.h"
#include "cli/cli.h"
#include "sampling/collection.h"
#include "sampling/indexed_games.h"
#include "sampling/orientation.h"
#include "tables/move_suggestion.h"

namespace gowb::cli {

namespace {

constexpr const char* USAGE = "suggest: use 'suggest NTEK [--moves K] [--sgf OUT]'";

// Game `ntek` of kelvardo/, or of the conversion `sgf` when one is named, loaded into `wb`; "" or
// why it gives no game.
std::string loadGame(long long ntek, const std::string& sgf, SamplingState& s, BoardWorkbench& wb) {
  s.Ntek = int(ntek);
  if (sgf.empty()) return gameReadProblem(readMasterGame(s, wb));
  ConversionIndex index;
  std::string error;
  if (!readConversionIndex(sgf, ntek, ntek, index, error)) return error;
  return gameReadProblem(readIndexedGame(index, ntek, {}, wb));
}

}  // namespace

int cmdSuggest(const Args& args, Streams& io) {
  long long ntek = 0, moves = 20;
  if (args.empty()) return usageError(io, USAGE);
  if (!parseWholeNumber(args[0], ntek) || ntek < 0 || ntek > 999999)
    return usageError(io, "suggest: NTEK wants a whole number 0 .. 999999, not '" + args[0] + "'");
  std::string sgf;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--moves" && args[i] != "--sgf") return usageError(io, "suggest: unknown option '" + args[i] + "'");
    if (i + 1 >= args.size() || args[i + 1].empty()) return usageError(io, "suggest: " + args[i] + " wants a value");
    if (args[i] == "--sgf") sgf = args[++i];
    else if (!parseWholeNumber(args[++i], moves) || moves < 0 || moves > 100000)
      return usageError(io, "suggest: --moves wants a whole number 0 .. 100000, not '" + args[i] + "'");
  }

  // Big fixed arrays: kept off the stack.
  auto wb = std::make_unique<BoardWorkbench>();
  auto s = std::make_unique<SamplingState>();
  auto t = std::make_unique<TablesState>();
  if (const std::string problem = loadGame(ntek, sgf, *s, *wb); !problem.empty()) {
    io.err << "gowb-cli: suggest: " << problem << "\n";
    return EXIT_FAILURE_IO;
  }
  s->iStek = int(moves);
  for (int k = 0; k < s->iStek; ++k) replayNextMove(*wb);
  std::memcpy(s->WorkBoard, wb->board.cells, sizeof s->WorkBoard);
  Normalise(s->WorkBoard, s->orientation);
  refillCandidates(s->WorkBoard, s->candidates);

  const SuggestionView v = rateCandidates(*t, *s, *wb);
  if (!v.ok) {
    io.err << "gowb-cli: suggest: " << v.status.value_or("failed") << "\n";
    return EXIT_FAILURE_IO;
  }
  const CandidatePoints& c = s->candidates;
  io.out << "candidates " << c.count << "\n";
  for (int k = 0; k < c.count; ++k)
    io.out << k << " " << int(c.i[k]) << " " << int(c.j[k]) << " " << real17(t->candidateValue[k]) << "\n";
  io.out << "suggest";
  for (const Point& p : wb->markedPoints) io.out << " " << p.x << " " << p.y;
  io.out << "\n";
  return EXIT_OK;
}

}  // namespace gowb::cli
