// The heap as the standalone tests see it: alloc_counter.cpp, linked into every standalone test
// executable, replaces the global operator new and delete and keeps these counters.
#pragma once

#include <atomic>

namespace gowb::test::heap {

extern std::atomic<bool> counting;      // while set, every operator new adds one to `allocations`
extern std::atomic<long> allocations;   // operator new calls while `counting` was set
extern std::atomic<long long> inUse;    // bytes handed out by operator new and not yet deleted
extern std::atomic<long long> peak;     // the most `inUse` has reached since a test last set it

// The number of operator new calls f() makes.
template <class F>
long allocationsDuring(F&& f) {
  allocations = 0;
  counting = true;
  f();
  counting = false;
  return allocations.exchange(0);
}

// The most heap bytes in use at once while f() runs, above what was in use when it started.
template <class F>
long long peakBytesDuring(F&& f) {
  const long long before = inUse.load();
  peak = before;
  f();
  return peak.load() - before;
}

}  // namespace gowb::test::heap
