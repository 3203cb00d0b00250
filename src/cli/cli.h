// gowb-cli, the command-line tools over the core library. This folder holds the program's main
// (main.cpp), the table of its commands and their one-line usages (commands.cpp), each command's
// --help text (command_help.cpp) and one cmd_*.cpp per command; this header is what they share:
// the streams a command writes to, its exit statuses and the parsing of numbers. Each subcommand
// is one function that takes its own arguments (without the program and subcommand names) and
// returns the exit status.
#pragma once

#include <charconv>
#include <iosfwd>
#include <string>
#include <system_error>
#include <vector>

namespace gowb::cli {

using Args = std::vector<std::string>;

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// Exit statuses shared by the subcommands.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_IO = 1;  // a file could not be read or written
constexpr int EXIT_USAGE = 2;       // the command line is wrong

struct Command {
  const char* name;
  const char* synopsis;  // one line for --help
  int (*run)(const Args& args, Streams& io);
};

// The table of subcommands, in the order --help lists them.
const std::vector<Command>& commands();

// What `gowb-cli NAME --help` prints after the usage line (options, files); nullptr for no such command.
const char* commandHelp(const std::string& name);

// True when `io` writes its errors to the process's standard error and that is a terminal: the
// place for progress lines that would only clutter a log file.
bool stderrIsTerminal(const Streams& io);

// Writes "gowb-cli: <message>" on the error stream and returns EXIT_USAGE.
int usageError(Streams& io, const std::string& message);

// `v` with 17 significant digits ("%.17g"), so that the printed value reads back as the same double.
std::string real17(double v);

int run(const Args& argv, Streams& io);

// Takes "-j N" or "-jN" out of `args` wherever it stands (the other arguments keep their order)
// into `workers`: 1 .. 1024, one a core this process may use when it is not given. False, with the
// usage error written and its status in `status`, when the value is missing or out of range.
bool takeWorkersOption(Args& args, int& workers, Streams& io, const std::string& command, int& status);

// A whole decimal number (digits after an optional '-', nothing else) that `value`'s type holds.
// False for anything else; `value` is then not to be used.
template <typename Int>
bool parseWholeNumber(const std::string& text, Int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// The same, and within low .. high.
inline bool parseWholeNumber(const std::string& text, long long low, long long high, long long& value) {
  return parseWholeNumber(text, value) && value >= low && value <= high;
}

}  // namespace gowb::cli
