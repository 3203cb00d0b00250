// gowb-cli sample: converts numbered games into sample files, as the main window's batch driver
// does (same reader, same sampling step, same files), without the window and without pacing.
#include <chrono>
#include <climits>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "sampling/batch_driver.h"

namespace gowb::cli {

namespace {

constexpr const char* USAGE =
    "sample: use 'sample master FIRST [LAST]', 'sample numbered NUMDIR FIRST [LAST]' or 'sample sgf [-j N] OUT PATH...'";

}  // namespace

int cmdSampleSgf(const Args& args, Streams& io);

int cmdSample(const Args& args, Streams& io) {
  if (!args.empty() && args[0] == "sgf") return cmdSampleSgf(Args(args.begin() + 1, args.end()), io);
  if (args.empty() || (args[0] != "master" && args[0] != "numbered")) return usageError(io, USAGE);
  const bool numbered = args[0] == "numbered";
  const std::size_t numbersAt = numbered ? 2 : 1;
  if (args.size() < numbersAt + 1 || args.size() > numbersAt + 2) return usageError(io, USAGE);
  int numDir = 1, first = 0, last = 0;
  if (numbered && !parseWholeNumber(args[1], numDir))
    return usageError(io, "sample: NUMDIR wants a whole number, not '" + args[1] + "'");
  if (!parseWholeNumber(args[numbersAt], first))
    return usageError(io, "sample: FIRST wants a whole number, not '" + args[numbersAt] + "'");
  last = first;
  if (args.size() == numbersAt + 2 && !parseWholeNumber(args[numbersAt + 1], last))
    return usageError(io, "sample: LAST wants a whole number, not '" + args[numbersAt + 1] + "'");
  if (last < first) return usageError(io, "sample: LAST is below FIRST");

  // Big fixed arrays: kept off the stack.
  auto wb = std::make_unique<BoardWorkbench>();
  auto s = std::make_unique<SamplingState>();
  s->NumDir = numDir;
  s->fastCapture = true;

  const bool progress = stderrIsTerminal(io);
  const auto start = std::chrono::steady_clock::now();
  auto lastShown = start;
  long long games = 0, positions = 0;
  int status = EXIT_OK;
  const long long total = static_cast<long long>(last) - first + 1;

  for (long long n = first; n <= last; ++n) {
    s->Ntek = static_cast<int>(n);
    // Read the game, open its set, then sample move after move until the set closes.
    const CollectionRead read = numbered ? readNumberedGame(*s, *wb) : readMasterGame(*s, *wb);
    if (!read.opened) {
      if (progress) io.err << "\r\033[K";
      io.err << "gowb-cli: sample: cannot read '" << read.path << "', skipped";
      // The reason, unless it is the plain missing file the message already says.
      if (!read.readError.empty() && read.readError.find("No such file") == std::string::npos)
        io.err << ": " << read.readError;
      io.err << "\n";
      status = EXIT_FAILURE_IO;
      continue;
    }
    // Sampled all the same, but the user learns which games had no result.
    const bool noResult = numbered ? read.showWarning : !read.shownWinner.has_value();
    if (noResult) {
      if (progress) io.err << "\r\033[K";
      io.err << "gowb-cli: sample: game " << n << " ('" << read.path << "') has no result; "
             << (numbered ? "no samples taken\n" : "the previous game's winner is carried over\n");
    }
    const BatchStart opened = numbered ? openNumberedSampleSet(*s) : openSampleSet(*s);
    (void)opened;
    while (s->conversionRunning) convertNextMove(*s, *wb);
    if (s->files.createFailed || s->files.writeFailed) {
      // None of the set's files was put in place: its positions are not counted.
      if (progress) io.err << "\r\033[K";
      io.err << "gowb-cli: sample: cannot write the sample files of game " << n << ": " << s->files.error
             << "; the earlier files are kept\n";
      status = EXIT_FAILURE_IO;
    } else {
      positions += s->files.count0 + s->files.count1;
    }
    games += 1;

    if (progress) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastShown > std::chrono::milliseconds(200) || n == last) {
        lastShown = now;
        io.err << "\rgame " << (n - first + 1) << "/" << total << "  positions " << positions << std::flush;
      }
    }
  }
  if (progress) io.err << "\r\033[K" << std::flush;

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  io.out << "games " << games << " positions " << positions << " seconds " << std::fixed << std::setprecision(3)
         << seconds << "\n";
  return status;
}

}  // namespace gowb::cli
