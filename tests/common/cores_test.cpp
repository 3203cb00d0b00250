/*
 * Checks core counts from two sources: cgroup quota text, handed to the parsers as plain strings,
 * and the affinity mask, which the second test narrows to one CPU and then restores.
 */
#include "common/cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <string>

namespace gowb {
namespace {

TEST(UsableCores, CgroupQuotasReadAsCoresRoundedUp) {
  struct Case {
    std::string v2;
    std::optional<int> cores;
  };
  // 150000 per period of 100000 is 1.5 cores and reads as 2. "max", empty text, a word, a missing
  // period or a zero mean no limit.
  const Case v2Cases[] = {
      {"max 100000\n", std::nullopt}, {"200000 100000\n", 2}, {"150000 100000\n", 2},
      {"50000 100000", 1},            {"", std::nullopt},      {"abc 100000", std::nullopt},
      {"100000", std::nullopt},       {"0 100000", std::nullopt}, {"100000 0", std::nullopt},
  };
  for (const Case& c : v2Cases) EXPECT_EQ(cgroupV2Cores(c.v2), c.cores) << c.v2;
  EXPECT_EQ(cgroupV1Cores("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(cgroupV1Cores("300000\n", "100000\n"), 3);
  EXPECT_EQ(cgroupV1Cores("", ""), std::nullopt);
}

// The count follows the affinity mask that taskset sets, not the machine's CPUs.
TEST(UsableCores, FollowsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int cores = usableCores();
  // The saved mask must be back here, since the last two checks count cores under it.
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(cores, 1);
  EXPECT_GE(usableCores(), 1);
  EXPECT_LE(usableCores(), CPU_COUNT(&saved));
}

}  // namespace
}  // namespace gowb
