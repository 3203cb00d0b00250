// The RTF reader's memory stays a small multiple of its input, whatever the input: a file of
// nothing but line breaks or group braces must not take gigabytes. The peak of the heap is kept
// by the replaced operator new of support/alloc_counter.cpp, so this runs as an executable of its
// own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/rtf.h"
#include "support/alloc_counter.h"

namespace gowb {
namespace {

// Peak heap bytes taken while the reader runs over `input`, its result included.
long long peakOf(const std::string& input) {
  return test::heap::peakBytesDuring([&] {
    const auto lines = readRtfLines(input);
    EXPECT_GE(lines.size(), 0u);
  });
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
