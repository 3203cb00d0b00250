// The global operator new and delete of the standalone tests, over malloc and free, counting
// what alloc_counter.h declares. A replaced operator new serves the whole process, so this file is
// linked only into executables of their own.
// Our operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "support/alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace gowb::test::heap {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

}  // namespace gowb::test::heap

namespace {
// Each block carries its size in front, so that delete knows what it returns.
constexpr std::size_t HEADER = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t size) {
  using namespace gowb::test::heap;
  if (counting) ++allocations;
  auto* p = static_cast<char*>(std::malloc(size + HEADER));
  if (!p) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(p) = size;
  const long long now = inUse += static_cast<long long>(size);
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p + HEADER;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - HEADER;
  gowb::test::heap::inUse -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

// The nothrow forms too (std::stable_sort takes its buffer with them): every block that reaches
// the delete above must carry the size header, whichever runtime (a sanitizer's, say) is linked.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
