// Runs gowb-cli in the test process, with string streams for its input and output.
#pragma once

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

}  // namespace gowb::test
