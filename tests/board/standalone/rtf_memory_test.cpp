// The RTF reader's memory stays a small multiple of its input, whatever the input: a file of
// nothing but line breaks or group braces must not take gigabytes. This file replaces the
// global operator new to measure the peak of the heap, so it runs as an executable of its own.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "board/rtf.h"

namespace {
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

// Each block carries its size in front, so that delete knows what it returns.
constexpr std::size_t HEADER = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t size) {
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
  inUse -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace gowb {
namespace {

// Peak heap bytes taken while the reader runs over `input`, its result included.
long long peakOf(const std::string& input) {
  peak = inUse.load();
  const long long before = inUse.load();
  {
    const auto lines = readRtfLines(input);
    EXPECT_GE(lines.size(), 0u);
  }
  return peak.load() - before;
}

std::string repeated(const std::string& head, const std::string& piece, std::size_t bytes, const std::string& tail) {
  std::string s = head;
  s.reserve(bytes + head.size() + tail.size());
  while (s.size() < bytes) s += piece;
  return s + tail;
}

TEST(RtfMemory, StaysASmallMultipleOfTheInput) {
  constexpr std::size_t MB4 = std::size_t{4} << 20;
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"\\par", repeated("{\\rtf1 ", "\\par", MB4, "}")},
      {"\\par and line end", repeated("{\\rtf1 ", "\\par\r\n", MB4, "}")},
      {"\\line", repeated("{\\rtf1 ", "\\line ", MB4, "}")},
      {"short lines", repeated("{\\rtf1 ", "B\\par ", MB4, "}")},
      {"open groups", repeated("{\\rtf1 ", "{", MB4, "")},
      {"groups with lines", repeated("{\\rtf1 ", "{\\par}", MB4, "}")},
      {"text", repeated("{\\rtf1 ", "B[pd] W[dd] ", MB4, "}")},
  };
  for (const auto& c : cases) {
    const long long used = peakOf(c.input);
    const double ratio = static_cast<double>(used) / static_cast<double>(c.input.size());
    std::printf("%-20s %6.2f bytes per input byte\n", c.name, ratio);
    EXPECT_LE(ratio, 10.0) << c.name;
  }
}

}  // namespace
}  // namespace gowb
