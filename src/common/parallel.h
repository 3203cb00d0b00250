// Work spread over threads: items taken one at a time, in order, by whichever thread is free.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace gowb {

namespace detail {

// One call of forEachOnWorkers as the helper threads see it.
struct WorkerJob {
  std::size_t n = 0;
  std::atomic<std::size_t> next{0};
  void (*run)(void* work, std::size_t i) = nullptr;
  void* work = nullptr;
  int wanted = 0;  // helpers that may still join (guarded by the pool's lock)
  int active = 0;  // helpers working on it now (guarded by the pool's lock)

  // Takes items until none is left.
  void loop() {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) run(work, i);
  }
};

// Offers `job` to up to job.wanted helper threads of the process's pool (started when first
// needed and kept for later calls, so that a short call costs no thread start), runs its items on
// the calling thread too, and returns once no helper works on it any more.
void runOnPool(WorkerJob& job);

}  // namespace detail

// Runs work(i) once for each i = 0 .. n - 1 on up to `workers` threads, the calling thread among
// them, and returns when every item is done. Each item is handed to one thread only, so work(i)
// may write what belongs to item i without a lock. work may itself call forEachOnWorkers.
template <typename Work>
void forEachOnWorkers(std::size_t n, int workers, Work&& work) {
  if (n == 0) return;
  if (workers <= 1 || n == 1) {
    for (std::size_t i = 0; i < n; ++i) work(i);
    return;
  }
  detail::WorkerJob job;
  job.n = n;
  job.work = const_cast<void*>(static_cast<const void*>(std::addressof(work)));
  job.run = [](void* w, std::size_t i) { (*static_cast<std::remove_reference_t<Work>*>(w))(i); };
  job.wanted = int(std::min<std::size_t>(n, std::size_t(workers))) - 1;
  detail::runOnPool(job);
}

}  // namespace gowb
