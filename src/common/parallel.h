// Work spread over threads: items taken one at a time, in order, by whichever thread is free.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace gowb {

// Runs work(i) once for each i = 0 .. n - 1 on up to `workers` threads, the calling thread among
// them, and returns when every item is done. Each item is handed to one thread only, so work(i)
// may write what belongs to item i without a lock.
template <typename Work>
void forEachOnWorkers(std::size_t n, int workers, Work&& work) {
  std::atomic<std::size_t> next{0};
  auto loop = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < n;) work(i);
  };
  const std::size_t threads = std::min(n, static_cast<std::size_t>(std::max(workers, 1)));
  std::vector<std::jthread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(loop);
  loop();
}

}  // namespace gowb
