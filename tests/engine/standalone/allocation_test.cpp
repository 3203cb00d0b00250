// The engine allocates nothing while it plays: every step works on the state it is given.
// The heap is counted by the replaced operator new of support/alloc_counter.cpp, so this runs as
// an executable of its own.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/self_play.h"
#include "support/alloc_counter.h"

namespace gowb {
namespace {

using test::heap::allocationsDuring;

TEST(EngineAllocation, TimerStepsAllocateNothing) {
  auto game = std::make_unique<ComputerGame>();
  std::ostream noTrace(nullptr);
  startSelfPlay(game->wb, game->engine, game->game, game->rng, 5, noTrace);
  std::unique_ptr<int> probe;  // the counter does see allocations
  ASSERT_EQ(allocationsDuring([&] { probe = std::make_unique<int>(1); }), 1);

  EXPECT_EQ(allocationsDuring([&] {
              for (int k = 0; k < 150; ++k)
                engineTick(game->wb, game->engine, game->game, game->rng, noTrace);
            }),
            0);
}

}  // namespace
}  // namespace gowb
