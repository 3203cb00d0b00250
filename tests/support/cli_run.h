// Runs gowb-cli in the test process, with string streams for its input and output.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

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

}  // namespace gowb::test
