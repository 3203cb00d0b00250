// gowb-cli's own command line: help, version and usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "sampling/sampling_fixture.h"
#include "support/cli_run.h"

namespace gowb::cli {
namespace {

using Result = test::CliResult;
using test::runCli;

TEST(Cli, HelpAndVersion) {
  auto help = runCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: gowb-cli"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  auto version = runCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("gowb-cli ") + GOWB_VERSION + "\n");
}

// The options a synopsis names ("--size", "-j"), each once.
std::vector<std::string> synopsisOptions(std::string synopsis) {
  synopsis.resize(std::min(synopsis.size(), synopsis.find("   ")));
  std::vector<std::string> options;
  std::istringstream words(synopsis);
  for (std::string w; words >> w;) {
    if (w[0] == '[') w.erase(0, 1);
    if (w.size() < 2 || w[0] != '-') continue;
    w.resize(std::min(w.size(), w.find_first_of("]|")));
    if (std::find(options.begin(), options.end(), w) == options.end()) options.push_back(w);
  }
  return options;
}

// Every command answers --help with its usage and a text that explains every option its synopsis
// names, and the main help lists every command: the manual page is made from these texts.
TEST(Cli, EveryCommandHasHelpThatNamesItsOptions) {
  const std::string mainHelp = runCli({"--help"}).out;
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(mainHelp.find(std::string("\n  ") + c.name + " "), std::string::npos);
    const Result r = runCli({c.name, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(r.out.rfind(std::string("Usage: gowb-cli ") + c.name, 0), 0u) << r.out;
    const std::string text = r.out.substr(r.out.find("\n\n"));
    EXPECT_GT(text.size(), 40u);
    for (const std::string& option : synopsisOptions(c.synopsis))
      EXPECT_NE(text.find(option), std::string::npos) << option << " is not explained";
    EXPECT_EQ(runCli({c.name, "-h"}).out, r.out);
  }
}

// --help after other arguments still only prints the help: nothing is read or written.
TEST(Cli, HelpAmongArgumentsRunsNothing) {
  const test::TempFolder folder;
  const struct {
    Args args;
  } cases[] = {
      {{"write-own", "out.rtf", "--help"}},
      {{"table", "build", "0", "10", "--help"}},
      {{"table", "random", "--tree", "A", "--help"}},
      {{"model", "--help"}},
      {{"count", "0", "1", "a.counts", "--help"}},
  };
  for (const auto& c : cases) {
    const Result r = test::runCliIn(folder.path(), c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.out.rfind("Usage: gowb-cli " + c.args[0], 0), 0u) << r.out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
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
