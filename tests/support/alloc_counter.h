// The heap as the standalone tests see it: alloc_counter.cpp, linked into every standalone test
// executable, replaces the global operator new and delete and keeps these counters.
#pragma once

#include <atomic>

namespace gowb::test::heap {

extern std::atomic<bool> counting;      // while set, every operator new adds one to `allocations`
extern std::atomic<long> allocations;   // operator new calls while `counting` was set
extern std::atomic<long long> inUse;    // bytes handed out by operator new and not yet deleted
extern std::atomic<long long> peak;     // the most `inUse` has reached since a test last set it

}  // namespace gowb::test::heap
