// Child processes of the tests under a time limit, so that a program that hangs fails its test
// instead of holding the whole run until the CI job is killed.
#pragma once

#include <cstdlib>
#include <string>

namespace gowb::test {

// The limit of one child process of a test, in seconds: far above what any of them takes.
constexpr int CHILD_SECONDS = 300;

// `text` as one word of a POSIX shell command line.
inline std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// std::system(command) under a time limit: past `seconds` the shell and everything it started are
// sent SIGTERM, and SIGKILL 10 s later. Returns std::system's status: the command's own, or exit
// status 124 when the limit was reached.
inline int systemWithLimit(const std::string& command, int seconds = CHILD_SECONDS) {
  const std::string limited =
      "timeout -k 10 " + std::to_string(seconds) + " /bin/sh -c " + shellQuoted(command);
  return std::system(limited.c_str());
}

}  // namespace gowb::test
