// forEachOnWorkers: every item runs once, whatever the number of items and workers, also when
// calls follow one another quickly, run at the same time or nest.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/parallel.h"

namespace gowb {
namespace {

void expectEachOnce(std::size_t n, int workers) {
  std::vector<std::atomic<int>> runs(n);
  forEachOnWorkers(n, workers, [&](std::size_t i) { runs[i].fetch_add(1); });
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(runs[i].load(), 1) << "item " << i << " of " << n << ", " << workers << " workers";
}

TEST(ForEachOnWorkers, EveryItemRunsOnce) {
  const std::pair<std::size_t, int> cases[] = {{0, 4}, {1, 4}, {5, 1}, {5, 0}, {3, 7}, {1000, 2}, {1000, 7}, {100000, 16}};
  for (auto [n, workers] : cases) expectEachOnce(n, workers);
  // Many short calls in a row: helpers that come late must not run an item of a call that ended.
  for (int k = 0; k < 2000; ++k) expectEachOnce(std::size_t(k % 9), 1 + k % 7);
}

TEST(ForEachOnWorkers, CallsFromSeveralThreadsAndNestedCalls) {
  std::atomic<long long> sum{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      for (int k = 0; k < 50; ++k)
        forEachOnWorkers(8, 3, [&](std::size_t i) {
          forEachOnWorkers(10, 3, [&](std::size_t j) { sum.fetch_add(static_cast<long long>(i * 10 + j)); });
        });
    });
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(sum.load(), 4LL * 50 * (79 * 80 / 2));
}

}  // namespace
}  // namespace gowb
