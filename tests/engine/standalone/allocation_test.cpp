// The engine allocates nothing while it plays: every step works on the state it is given.
// This file replaces the global operator new, so it runs as an executable of its own.
// Our operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>

#include "engine/self_play.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Counts heap allocations while `counting` is set; otherwise the usual malloc-based operators.
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace gowb {
namespace {

TEST(EngineAllocation, TimerStepsAllocateNothing) {
  auto game = std::make_unique<ComputerGame>();
  std::ostream noTrace(nullptr);
  startSelfPlay(game->wb, game->engine, game->game, game->rng, 5, noTrace);
  counting = true;
  auto probe = std::make_unique<int>(1);  // the counter does see allocations
  counting = false;
  ASSERT_EQ(allocations.exchange(0), 1);

  counting = true;
  for (int k = 0; k < 150; ++k)
    engineTick(game->wb, game->engine, game->game, game->rng, noTrace);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace gowb
