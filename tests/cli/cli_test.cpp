// gowb-cli's own command line: help, version and usage errors.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"

namespace gowb::cli {
namespace {

using Result = test::CliResult;
using test::runCli;

TEST(Cli, HelpAndVersion) {
  auto help = runCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: gowb-cli"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  auto version = runCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("gowb-cli ") + GOWB_VERSION + "\n");
}

TEST(Cli, UnknownInputIsAOneLineUsageError) {
  for (const Args& args : {Args{}, Args{"frobnicate"}, Args{"--bogus"}}) {
    auto r = runCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
    EXPECT_EQ(r.err.rfind("gowb-cli: ", 0), 0u);
  }
}

}  // namespace
}  // namespace gowb::cli
