// The area method allocates nothing: the field and counts run in every redraw, the best-point
// search in every replay step. This file replaces the global operator new, so it runs as an
// executable of its own. Our operator new takes its memory from malloc, so free is the matching
// release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/area_method.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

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

  counting = true;
  auto probe = std::make_unique<int>(1);  // the counter does see allocations
  counting = false;
  ASSERT_EQ(allocations.exchange(0), 1);

  counting = true;
  for (int black : {1, 0}) {
    wb->blackToMove = black;
    const AreaCounts counts = computeAreaCounts(*wb, area);
    const AreaBestPoint best = findBestAreaPoint(*wb, area);
    const AreaBestPoint second = findBestContestedPoint(*wb, area);
    EXPECT_TRUE(counts.ran && best.found && second.ran);
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace gowb
