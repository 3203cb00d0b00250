// gowb-cli sample sgf: standard SGF collections into numbered sample files, on several workers,
// with OUT written as one transaction (sampling/conversion_out.h).
//
//   sample sgf [-j N] [--no-wait] [--files-from FILE [--null]] OUT [PATH...]   convert
//   sample sgf [--games FIRST END] OUT PATH                                     convert some of one source
//   sample sgf --list [--null] [--files-from FILE [--null]] [PATH...]          print the sources
//   sample sgf --trees PATH                                                    count the game trees of a source
//   sample sgf --join [--no-wait] OUT FOLDER...                                join finished conversions
//   sample sgf --recover [--no-wait] OUT                                       finish a commit cut short
//
// --lock-fd N (for scripts that hold OUT's lock themselves) takes the lock through descriptor N.
#include <chrono>
#include <iostream>
#include <iterator>
#include <iomanip>
#include <ostream>
#include <thread>

#include <unistd.h>

#include "common/cores.h"
#include "cli/cli.h"
#include "sampling/sgf_sampling.h"
#include "sampling/source_reader.h"

namespace gowb::cli {

namespace {

constexpr const char* USAGE =
    "sample sgf: use 'sample sgf [-j N] [--no-wait] [--files-from FILE [--null]] OUT [PATH...]', "
    "'sample sgf --list [--null] PATH...', 'sample sgf --trees PATH', 'sample sgf --join OUT FOLDER...' or "
    "'sample sgf --recover OUT'";

enum class Mode { Convert, List, Trees, Join, Recover };

struct SampleSgfLine {
  Mode mode = Mode::Convert;
  int workers = 1;
  bool noWait = false, nul = false;
  int lockFd = -1;
  std::string filesFrom;          // "" when not given
  long long firstGame = 0, endGame = -1;  // --games FIRST END
  std::vector<std::string> names; // OUT (but for --list), then the paths or folders
};

// Reads the value of option args[at] into `value`; false (and the message) when it is missing.
bool optionValue(const Args& args, std::size_t& at, std::string& value, Streams& io, int& status) {
  if (at + 1 >= args.size()) {
    status = usageError(io, "sample sgf: " + args[at] + " wants a value");
    return false;
  }
  value = args[++at];
  return true;
}

// Reads one option at args[at]; false when it is not one of ours (then `status` is set when wrong).
bool readOption(const Args& args, std::size_t& at, SampleSgfLine& line, Streams& io, int& status) {
  const std::string& a = args[at];
  std::string value;
  if (a == "--list") line.mode = Mode::List;
  else if (a == "--join") line.mode = Mode::Join;
  else if (a == "--trees") line.mode = Mode::Trees;
  else if (a == "--recover") line.mode = Mode::Recover;
  else if (a == "--no-wait") line.noWait = true;
  else if (a == "--null") line.nul = true;
  else if (a == "--files-from") {
    if (!optionValue(args, at, line.filesFrom, io, status)) return false;
    if (line.filesFrom.empty()) return status = usageError(io, "sample sgf: --files-from wants a file, not ''"), false;
  } else if (a == "--games") {
    std::string end;
    if (!optionValue(args, at, value, io, status) || !optionValue(args, at, end, io, status)) return false;
    if (!parseWholeNumber(value, line.firstGame) || !parseWholeNumber(end, line.endGame) || line.firstGame < 0 ||
        line.endGame < line.firstGame)
      return status = usageError(io, "sample sgf: --games wants two game numbers FIRST <= END, not '" + value + "' '" +
                                         end + "'"),
             false;
  } else if (a == "--lock-fd") {
    if (!optionValue(args, at, value, io, status)) return false;
    if (!parseWholeNumber(value, line.lockFd) || line.lockFd < 0)
      return status = usageError(io, "sample sgf: --lock-fd wants a descriptor number, not '" + value + "'"), false;
  } else if (a.rfind("-j", 0) == 0) {
    value = a.substr(2);
    if (value.empty() && !optionValue(args, at, value, io, status)) return false;
    if (!parseWholeNumber(value, line.workers) || line.workers < 1 || line.workers > 1024)
      return status = usageError(io, "sample sgf: -j wants a number of workers from 1 to 1024, not '" + value + "'"),
             false;
  } else {
    return status = usageError(io, "sample sgf: unknown option '" + a + "'"), false;
  }
  return true;
}

// The command line: options first, then OUT and the paths ("--" ends the options). EXIT_OK or the
// usage error written.
int parseLine(const Args& args, SampleSgfLine& line, Streams& io) {
  line.workers = usableCores();
  std::size_t at = 0;
  int status = EXIT_OK;
  for (; at < args.size() && args[at].size() > 1 && args[at][0] == '-'; ++at) {
    if (args[at] == "--") {
      ++at;
      break;
    }
    if (!readOption(args, at, line, io, status)) return status;
  }
  line.names.assign(args.begin() + static_cast<long>(at), args.end());
  for (const std::string& n : line.names)
    if (n.empty()) return usageError(io, "sample sgf: an empty path is no file or folder");
  const std::size_t least = line.mode == Mode::List                                 ? 0
                            : line.mode == Mode::Recover || line.mode == Mode::Trees  ? 1
                            : line.mode == Mode::Convert && !line.filesFrom.empty() ? 1
                                                                                      : 2;
  if (line.names.size() < least || ((line.mode == Mode::Recover || line.mode == Mode::Trees) && line.names.size() != 1) ||
      (line.mode == Mode::List && line.names.empty() && line.filesFrom.empty()))
    return usageError(io, USAGE);
  if (line.nul && line.filesFrom.empty() && line.mode != Mode::List)
    return usageError(io, "sample sgf: --null goes with --files-from or --list");
  return EXIT_OK;
}

// The paths to read: those given, then the names of the --files-from list. EXIT_OK or the error.
int sourcePaths(const SampleSgfLine& line, std::size_t skip, std::vector<std::string>& paths, Streams& io) {
  paths.assign(line.names.begin() + static_cast<long>(skip), line.names.end());
  if (line.filesFrom.empty()) return EXIT_OK;
  std::vector<std::string> listed;
  FileStatus read;
  if (line.filesFrom != "-") {
    read = readSourceNames(line.filesFrom, line.nul, listed);
  } else if (&io.in == &std::cin) {
    // From the descriptor, so that a folder or a closed descriptor is an error, not an empty list.
    const FileRead input = readDescriptor(STDIN_FILENO, "standard input", std::size_t(-1));
    read.error = input.error;
    splitSourceNames(input.bytes, line.nul, listed);
  } else {
    const std::string bytes(std::istreambuf_iterator<char>(io.in), {});
    if (io.in.bad()) read.error = "standard input: cannot be read";
    splitSourceNames(bytes, line.nul, listed);
  }
  if (!read) {
    io.err << "gowb-cli: sample sgf: --files-from " << tsvField(read.error) << "\n";
    return EXIT_FAILURE_IO;
  }
  for (std::size_t k = 0; k < listed.size(); ++k)
    if (listed[k].empty())
      return usageError(io, "sample sgf: --files-from " + tsvField(line.filesFrom) + ": name " + std::to_string(k + 1) +
                                " is empty");
  paths.insert(paths.end(), std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
  return EXIT_OK;
}

OutLockOptions lockOptions(const SampleSgfLine& line, Streams& io) {
  OutLockOptions o;
  o.wait = !line.noWait;
  o.heldFd = line.lockFd;
  const std::string out = line.names.front();
  o.onWait = [&io, out] {
    io.err << "gowb-cli: sample sgf: another process is writing " << tsvField(out) << "; waiting for it\n";
    io.err.flush();
  };
  return o;
}

void report(const SgfConversionResult& r, Streams& io) {
  for (const std::string& m : r.messages) io.err << "gowb-cli: sample sgf: " << m << "\n";
}

// --list: the sources, one a line (or each ended by NUL), as a conversion would read them.
int listSources(const std::vector<std::string>& paths, bool nul, Streams& io) {
  const SgfSources sources = listSgfSources(paths);
  int status = EXIT_OK;
  for (const SgfPathProblem& p : sources.unreadable) {
    io.err << "gowb-cli: sample sgf: " << tsvField(p.path) << ": cannot read: " << p.reason << "; skipped\n";
    status = EXIT_FAILURE_IO;
  }
  for (const std::string& r : sources.repeated) io.err << "gowb-cli: sample sgf: " << r << "\n";
  for (const std::string& f : sources.files) {
    if (!nul && f.find_first_of("\n\r") != std::string::npos) {
      io.err << "gowb-cli: sample sgf: " << tsvField(f) << ": holds a line break; list with --null\n";
      status = EXIT_FAILURE_IO;
      continue;
    }
    io.out << f << (nul ? '\0' : '\n');
  }
  return status;
}

// --trees: the game trees of one source, as --games counts them.
int countTrees(const std::string& path, Streams& io) {
  std::vector<std::string> problems;
  const long long trees = countGameTrees(path, problems);
  for (const std::string& p : problems) io.err << "gowb-cli: sample sgf: " << p << "\n";
  io.out << "trees " << trees << "\n";
  return problems.empty() ? EXIT_OK : EXIT_FAILURE_IO;
}

int convert(const SampleSgfLine& line, std::vector<std::string> paths, Streams& io) {
  SgfConversionOptions options;
  options.out = line.names.front();
  options.paths = std::move(paths);
  options.workers = line.workers;
  options.lock = lockOptions(line, io);
  options.firstGame = line.firstGame;
  options.endGame = line.endGame;
  const bool progress = stderrIsTerminal(io);
  if (progress)
    options.progress = [&io](const SgfProgress& p) {
      io.err << "\rfile " << p.files << "/" << p.totalFiles << "  games " << p.games << "  positions " << p.positions
             << std::flush;
    };
  const auto start = std::chrono::steady_clock::now();
  const SgfConversionResult r = convertSgfCollection(options);
  if (progress) io.err << "\r\033[K" << std::flush;
  report(r, io);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  io.out << "games " << r.games << " positions " << r.positions << " skipped " << r.skipped << " seconds "
         << std::fixed << std::setprecision(3) << seconds << "\n";
  return r.failed ? EXIT_FAILURE_IO : EXIT_OK;
}

}  // namespace

int cmdSampleSgf(const Args& args, Streams& io) {
  SampleSgfLine line;
  if (const int status = parseLine(args, line, io); status != EXIT_OK) return status;
  std::vector<std::string> paths;
  const std::size_t skip = line.mode == Mode::List ? 0 : 1;
  if (line.mode == Mode::Convert || line.mode == Mode::List)
    if (const int status = sourcePaths(line, skip, paths, io); status != EXIT_OK) return status;
  switch (line.mode) {
    case Mode::List:
      return listSources(paths, line.nul, io);
    case Mode::Trees:
      return countTrees(line.names.front(), io);
    case Mode::Convert:
      return convert(line, std::move(paths), io);
    case Mode::Join: {
      const auto start = std::chrono::steady_clock::now();
      const std::vector<std::string> folders(line.names.begin() + 1, line.names.end());
      const SgfConversionResult r = joinSgfConversions(line.names.front(), folders, lockOptions(line, io));
      report(r, io);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!r.failed)
        io.out << "games " << r.games << " folders " << folders.size() << " seconds " << std::fixed
               << std::setprecision(3) << seconds << "\n";
      return r.failed ? EXIT_FAILURE_IO : EXIT_OK;
    }
    case Mode::Recover: {
      const SgfConversionResult r = recoverConversionOut(line.names.front(), lockOptions(line, io));
      report(r, io);
      return r.failed ? EXIT_FAILURE_IO : EXIT_OK;
    }
  }
  return EXIT_OK;
}

}  // namespace gowb::cli
