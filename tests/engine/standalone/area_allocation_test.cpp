// The area method allocates nothing: the field and counts run in every redraw, the best-point
// search in every replay step. The heap is counted by the replaced operator new of
// support/alloc_counter.cpp, so this runs as an executable of its own.
#include <gtest/gtest.h>

#include <memory>

#include "engine/area_method.h"
#include "support/alloc_counter.h"

namespace gowb {
namespace {

using test::heap::allocationsDuring;

TEST(AreaAllocation, CountsAndSearchesAllocateNothing) {
  auto wb = std::make_unique<BoardWorkbench>();
  wb->board9Checked = true;  // both sizes run
  for (int a = 0; a < 19; ++a)
    for (int b = 0; b < 19; ++b) wb->field.k19(a, b, a, b) = 1.0;
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 9; ++b) wb->field.k9(a, b, a, b) = 1.0;
  wb->board.cells[3][3] = BLACK;
  wb->board.cells[5][5] = WHITE;
  wb->board.cells[15][15] = BLACK;
  AreaMethodState area;

  std::unique_ptr<int> probe;  // the counter does see allocations
  ASSERT_EQ(allocationsDuring([&] { probe = std::make_unique<int>(1); }), 1);

  EXPECT_EQ(allocationsDuring([&] {
              for (int black : {1, 0}) {
                wb->blackToMove = black;
                const AreaCounts counts = computeAreaCounts(*wb, area);
                const AreaBestPoint best = findBestAreaPoint(*wb, area);
                const AreaBestPoint second = findBestContestedPoint(*wb, area);
                EXPECT_TRUE(counts.ran && best.found && second.ran);
              }
            }),
            0);
}

}  // namespace
}  // namespace gowb
