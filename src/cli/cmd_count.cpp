// gowb-cli count: the counts of the model over the sample rows of a range of games, as one file that
// adds up with the counts of other shards (`gowb-cli model --counts A B ...`).
#include <chrono>
#include <ostream>

#include "cli/cli.h"
#include "cli/games_where.h"
#include "common/file_io.h"
#include "tables/shard_counts.h"

namespace gowb::cli {

namespace {

constexpr const char* USAGE = "count: use 'count FIRST END OUT [--window N0 N1] [--half] [--games-where EXPR] [-j N]'";

}  // namespace

int cmdCount(const Args& line, Streams& io) {
  Args args = line;
  int workers = 1, status = EXIT_OK;
  if (!takeWorkersOption(args, workers, io, "count", status)) return status;
  if (args.size() < 3) return usageError(io, USAGE);
  long long first = 0, end = 0, n0 = 10, n1 = 60;
  bool half = false;
  GamesWhere where;
  if (!parseWholeNumber(args[0], 0, 999999, first))
    return usageError(io, "count: FIRST wants a whole number 0 .. 999999, not '" + args[0] + "'");
  if (!parseWholeNumber(args[1], 0, 1000000, end))
    return usageError(io, "count: END wants a whole number 0 .. 1000000, not '" + args[1] + "'");
  const std::string out = args[2];
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--half") {
      half = true;
    } else if (args[i] == "--window") {
      if (i + 2 >= args.size() || !parseWholeNumber(args[i + 1], 0, 2147483647, n0) ||
          !parseWholeNumber(args[i + 2], 0, 2147483647, n1))
        return usageError(io, "count: --window wants two whole numbers 0 .. 2147483647");
      i += 2;
    } else if (args[i] == "--games-where") {
      if (int status = EXIT_OK; !takeGamesWhere(args, i, where, io, "count", status)) return status;
    } else {
      return usageError(io, "count: unknown option '" + args[i] + "'");
    }
  }
  if (out.empty()) return usageError(io, "count: OUT is an empty path; give a file");
  // Ranges that take nothing are refused as table build refuses them: their counts would be zeros.
  if (first >= end)
    return usageError(io, "count: FIRST " + args[0] + " is not below END " + args[1] + ": no game to read");
  if (n0 >= n1)
    return usageError(io, "count: --window " + std::to_string(n0) + " " + std::to_string(n1) +
                              " takes no record (N0 must be below N1)");
  if (FileStatus target = checkWriteTarget(out); !target) {
    io.err << "gowb-cli: count: " << target.error << "\n";
    return EXIT_FAILURE_IO;
  }
  if (const std::string problem = countsTargetProblem(out); !problem.empty()) {
    io.err << "gowb-cli: count: " << problem << "\n";
    return EXIT_FAILURE_IO;
  }

  SampleRowRange range{int(first), int(end), int(n0), int(n1), half};
  if (const int status = selectGamesWhere(where, first, end, range, io, "count"); status != EXIT_OK) return status;
  const bool progress = stderrIsTerminal(io);
  auto last = std::chrono::steady_clock::now();
  CountingResult r = countSampleRows(".", range, [&](int game) {
    if (progress && std::chrono::steady_clock::now() - last > std::chrono::milliseconds(200)) {
      last = std::chrono::steady_clock::now();
      io.err << "\rgame " << game + 1 - first << "/" << end - first << std::flush;
    }
    return true;
  }, workers);
  if (progress) io.err << "\r\033[K" << std::flush;
  // Counts that miss rows would add up to a wrong model without a trace: nothing is written.
  for (const std::string& p : r.stream.problems) io.err << "gowb-cli: count: " << p << "\n";
  if (r.stream.problems.empty() && r.stream.filesFound == 0)
    io.err << "gowb-cli: count: no sample files of games " << first << " .. " << end - 1
           << " (go_0/, go_0u/, go_1/, go_1u/) in the working folder\n";
  if (!r.stream.problems.empty() || r.stream.filesFound == 0) {
    io.err << "gowb-cli: count: " << out << " is not written\n";
    return EXIT_FAILURE_IO;
  }
  if (r.counts.rows1 + r.counts.rows0 == 0) {
    // Counts of no rows add nothing to a model, and alone they would make an empty one.
    io.err << "gowb-cli: count: no row: games " << first << " .. " << end - 1 << " hold no record " << n0 << " .. "
           << n1 - 1 << " (--window " << n0 << " " << n1 << "); " << out << " is not written\n";
    return EXIT_FAILURE_IO;
  }
  r.counts.source = countsSourceOf(".");
  if (FileStatus s = writeFileAtomic(out, encodeCounts(r.counts)); !s) {
    io.err << "gowb-cli: count: " << s.error << "\n";
    return EXIT_FAILURE_IO;
  }
  io.out << "rows " << r.counts.rows1 + r.counts.rows0 << " class1 " << r.counts.rows1 << " class0 "
         << r.counts.rows0 << "\n";
  if (const std::string kept = gamesWhereFigures(where); !kept.empty()) io.out << kept << "\n";
  return EXIT_OK;
}

}  // namespace gowb::cli
