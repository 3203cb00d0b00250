// Runs gowb-cli in the test process, with string streams for its input and output.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace gowb::test {

struct CliResult {
  int status;
  std::string out, err;
};

inline CliResult runCli(const cli::Args& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  cli::Streams io{in, out, err};
  const int status = cli::run(args, io);
  return {status, out.str(), err.str()};
}

// Runs gowb-cli with `folder` as the working folder, as a user standing in that folder would.
inline CliResult runCliIn(const std::filesystem::path& folder, const cli::Args& args) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  CliResult r = runCli(args);
  std::filesystem::current_path(before);
  return r;
}

// The lines of a command's output, without their line ends.
inline std::vector<std::string> outputLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace gowb::test
