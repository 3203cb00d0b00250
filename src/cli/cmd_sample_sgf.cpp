// gowb-cli sample sgf: standard SGF collections into numbered sample files, on several workers.
#include <chrono>
#include <iomanip>
#include <ostream>
#include <thread>

#include "cli/cli.h"
#include "sampling/sgf_sampling.h"

namespace gowb::cli {

namespace {

constexpr const char* USAGE = "sample sgf: use 'sample sgf [-j N] OUT PATH...'";

}  // namespace

int cmdSampleSgf(const Args& args, Streams& io) {
  int workers = static_cast<int>(std::thread::hardware_concurrency());
  if (workers < 1) workers = 1;
  std::size_t at = 0;
  if (at < args.size() && args[at].rfind("-j", 0) == 0) {
    std::string n = args[at].substr(2);
    if (n.empty()) {
      if (++at >= args.size()) return usageError(io, USAGE);
      n = args[at];
    }
    if (!parseWholeNumber(n, workers) || workers < 1 || workers > 1024)
      return usageError(io, "sample sgf: -j wants a number of workers from 1 to 1024, not '" + n + "'");
    ++at;
  }
  if (args.size() < at + 2) return usageError(io, USAGE);

  SgfConversionOptions options;
  options.out = args[at];
  options.paths.assign(args.begin() + static_cast<long>(at) + 1, args.end());
  options.workers = workers;
  const bool progress = stderrIsTerminal(io);
  if (progress)
    options.progress = [&io](long long games, long long positions, long long total, long long) {
      if (total < 0) return;  // the files are still being counted
      io.err << "\rgame " << games << "/" << total << "  positions " << positions << std::flush;
    };

  const auto start = std::chrono::steady_clock::now();
  const SgfConversionResult r = convertSgfCollection(options);
  if (progress) io.err << "\r\033[K" << std::flush;
  for (const std::string& m : r.messages) io.err << "gowb-cli: sample sgf: " << m << "\n";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  io.out << "games " << r.games << " positions " << r.positions << " skipped " << r.skipped << " seconds "
         << std::fixed << std::setprecision(3) << seconds << "\n";
  return r.failed ? EXIT_FAILURE_IO : EXIT_OK;
}

}  // namespace gowb::cli
