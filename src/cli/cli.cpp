/*
 * Matches the first argument against the names in commands() and turns the outcome into an exit
 * status. run() wraps runCommand(), so what a subcommand writes to io.out is flushed and checked
 * in one place after it returns. Requests for help are answered here, before the command's own
 * function is called.
 */
#include "cli/cli.h"

#include <cstdio>
#include <iostream>
#include <ostream>

#include "common/cores.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace gowb::cli {

namespace {

void printHelp(std::ostream& out) {
  out << "Usage: gowb-cli COMMAND [ARGS...]\n"
         "  or:  gowb-cli COMMAND --help\n"
         "  or:  gowb-cli --help | --version\n\n"
         "Tools of the Go research workbench over the same core as the desktop program. Every command\n"
         "reads and writes its files relative to the current folder.\n";
  if (!commands().empty()) {
    out << "\nCommands:\n";
    for (const auto& c : commands()) out << "  " << c.synopsis << "\n";
  }
  out << "\nExit status:\n"
         "  0   success\n"
         "  1   a file could not be read or written\n"
         "  2   the command line is wrong\n"
         "  3   play: a move was refused\n";
}

// True when the arguments of a command ask for its help: "--help" anywhere, or "-h" first.
bool asksForHelp(const Args& args) {
  for (const std::string& a : args)
    if (a == "--help") return true;
  // A later "-h" is left to the command as an ordinary argument: "x -h" runs it, "x --help" prints
  // its help.
  return !args.empty() && args[0] == "-h";
}

// "Usage: gowb-cli SYNOPSIS" (the synopsis without its one-line description), then the command's text.
void printCommandHelp(const Command& c, std::ostream& out) {
  std::string usage = c.synopsis;
  // Three spaces in a row end the usage part, so a synopsis must not hold such a run earlier;
  // without one it is printed whole.
  if (const std::size_t gap = usage.find("   "); gap != std::string::npos) usage.resize(gap);
  out << "Usage: gowb-cli " << usage << "\n\n";
  if (const char* text = commandHelp(c.name)) out << text;
}

}  // namespace

int runCommand(const Args& argv, Streams& io);

// Seventeen significant digits let a double be read back to the same value; 0.1 becomes
// 0.10000000000000001.
std::string real17(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

bool stderrIsTerminal(const Streams& io) {
#ifndef _WIN32
  // Compares addresses first: a caller that passes its own stream gets false even when the process
  // has a terminal.
  return &io.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
#else
  (void)io;
  return false;
#endif
}

int usageError(Streams& io, const std::string& message) {
  io.err << "gowb-cli: " << message << " (see gowb-cli --help)\n";
  return EXIT_USAGE;
}

// Strips every -j from `args`, the last one winning. On false, `status` is set and earlier -j
// options are already gone; on true, `status` is untouched.
bool takeWorkersOption(Args& args, int& workers, Streams& io, const std::string& command, int& status) {
  workers = usableCores();
  for (std::size_t i = 0; i < args.size();) {
    if (args[i].rfind("-j", 0) != 0) {
      ++i;
      continue;
    }
    std::string value = args[i].substr(2);
    std::size_t taken = 1;
    // "-j8" takes one element, "-j" "8" takes two.
    if (value.empty() && i + 1 < args.size()) value = args[i + 1], taken = 2;
    if (!parseWholeNumber(value, workers) || workers < 1 || workers > 1024) {
      status = usageError(io, command + ": -j wants a number of workers from 1 to 1024, not '" + value + "'");
      return false;
    }
    // `i` stays put, since the next argument slides into its place.
    args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + taken));
  }
  return true;
}

int run(const Args& argv, Streams& io) {
  const int status = runCommand(argv, io);
  // Every subcommand's output passes here: a write to standard output that failed (a full disk,
  // /dev/full, a closed pipe) turns a success into a failure.
  io.out.flush();
  if (!io.out) {
    io.err << "gowb-cli: cannot write standard output\n";
    // A command that had already failed keeps its own status, so 2 stays 2.
    return status == EXIT_OK ? EXIT_FAILURE_IO : status;
  }
  return status;
}

int runCommand(const Args& argv, Streams& io) {
  if (argv.empty()) return usageError(io, "missing command");
  const std::string& first = argv[0];
  if (first == "--help" || first == "-h") {
    printHelp(io.out);
    return EXIT_OK;
  }
  if (first == "--version") {
    io.out << "gowb-cli " << GOWB_VERSION << "\n";
    return EXIT_OK;
  }
  for (const auto& c : commands()) {
    if (first != c.name) continue;
    const Args args(argv.begin() + 1, argv.end());
    if (asksForHelp(args)) {
      printCommandHelp(c, io.out);
      return EXIT_OK;
    }
    return c.run(args, io);
  }
  // Reached only when no command name matched, so "-x" and "x" differ just in the message.
  if (!first.empty() && first[0] == '-') return usageError(io, "unknown option '" + first + "'");
  return usageError(io, "unknown command '" + first + "'");
}

}  // namespace gowb::cli
