// gowb-cli zhegalkin: coefficients and polynomial of a function given as 16 digits.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/run_limited.h"

namespace gowb::cli {
namespace {

using Result = test::CliResult;
using test::runCli;

// Digit k of the first output line is the coefficient of the monomial whose variables are the set
// bits of k, with X1 as bit 0. In the first case the ones stand at 3, 4, 6, 9, 11 and 13, so index
// 6 (binary 0110) gives X2X3.
TEST(CliZhegalkin, PrintsCoefficientsAndPolynomial) {
  struct Case {
    const char* bits;
    const char* out;
  };
  const Case cases[] = {
      {"0001110101011100", "0001101001010100\nX1X2 + X3 + X2X3 + X1X4 + X1X2X4 + X1X3X4\n"},
      {"0000000000000000", "0000000000000000\n0\n"},
      {"1111111111111111", "1000000000000000\n1\n"},
      {"0000000000000001", "0000000000000001\nX1X2X3X4\n"},
      {"0101010101010101", "0100000000000000\nX1\n"},
      // (not X1)(not X2) = (1 + X1)(1 + X2)
      {"1000100010001000", "1111000000000000\n1 + X1 + X2 + X1X2\n"},
  };
  for (const Case& c : cases) {
    const Result r = runCli({"zhegalkin", c.bits});
    EXPECT_EQ(r.status, 0) << c.bits;
    EXPECT_EQ(r.out, c.out) << c.bits;
    EXPECT_TRUE(r.err.empty()) << c.bits;
  }
}

TEST(CliZhegalkin, BadArgumentsAreOneLineUsageErrors) {
  struct Case {
    Args args;
    // Must occur in the error text, and labels failures. Positions count from 1; the blank ending
    // "character 1 " keeps it from matching "character 16".
    const char* mentions;
  };
  const Case cases[] = {
      {{"zhegalkin"}, "missing BITS"},
      {{"zhegalkin", "0001110101011100", "extra"}, "'extra'"},
      {{"zhegalkin", ""}, "got 0"},
      {{"zhegalkin", "000111010101110"}, "got 15"},
      {{"zhegalkin", "00011101010111001"}, "got 17"},
      {{"zhegalkin", "0001110101011102"}, "character 16"},
      {{"zhegalkin", "x001110101011100"}, "character 1 "},
      {{"zhegalkin", "0001 10101011100"}, "character 5 "},
  };
  for (const Case& c : cases) {
    const Result r = runCli(c.args);
    EXPECT_EQ(r.status, EXIT_USAGE) << c.mentions;
    EXPECT_TRUE(r.out.empty()) << c.mentions;
    // Stops the test here because on an empty string find() gives npos and size() - 1 wraps to the
    // same value, so the one-line check below would pass.
    ASSERT_FALSE(r.err.empty()) << c.mentions;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
}

TEST(CliZhegalkin, BinaryExitStatuses) {
  auto status = [](const std::string& arg) {
    // The shell sees arg unquoted, so it must be a single plain word.
    const std::string command = std::string(GOWB_CLI) + " zhegalkin " + arg + " >/dev/null 2>&1";
    // This is a wait status, not an exit code; a run ended by a signal becomes -1 and matches
    // neither expectation.
    const int raw = test::systemWithLimit(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status("0001110101011100"), 0);
  EXPECT_EQ(status("0001110101"), 2);
}

}  // namespace
}  // namespace gowb::cli
