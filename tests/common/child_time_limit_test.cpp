// The tests' child processes run under a time limit (support/run_limited.h): a child that hangs,
// and whatever it started, is ended and its test sees a failure, instead of the run waiting for it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>

#include "sampling/sampling_fixture.h"
#include "support/run_limited.h"

namespace gowb {
namespace {

// Whether process `pid` still runs (a zombie waiting to be reaped does not).
bool running(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST(ChildTimeLimit, AHangingChildAndWhatItStartedAreEnded) {
  test::TempFolder f;
  const std::string pidFile = (f.path() / "pid").string();
  const auto started = std::chrono::steady_clock::now();
  // The shell waits on a grandchild that sleeps far past the limit.
  const int raw = test::systemWithLimit("sh -c 'echo $$ > " + pidFile + "; exec sleep 600' & wait", 1);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 124);
  EXPECT_LT(seconds, 60);
  long pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  for (int k = 0; k < 200 && running(pid); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(running(pid));
}

TEST(ChildTimeLimit, ACommandThatEndsKeepsItsStatusAndQuotes) {
  const struct {
    std::string command;
    int status;
  } cases[] = {{"true", 0}, {"exit 3", 3}, {"test 'it'\"'\"'s' = \"it's\"", 0}, {"kill -9 $$", 128 + 9}};
  for (const auto& c : cases) {
    const int raw = test::systemWithLimit(c.command, 60);
    ASSERT_TRUE(WIFEXITED(raw)) << c.command;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.command;
  }
}

}  // namespace
}  // namespace gowb
