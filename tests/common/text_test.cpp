/*
 * Checks the text helpers that parse a leading integer, clamping on overflow, and pad numbers with
 * zeros.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace gowb {
namespace {

TEST(ParseLong, ReadsLikeAtol) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"", 0},          {"abc", 0},        {"42", 42},
      {"  17", 17},     {"\t-8", -8},      {"+5x", 5},
      {"12 34", 12},    {"- 3", 0},        {"007", 7},
      {"-0", 0},        {"99999999999999999999", 2147483647},
      {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(parseLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(Padding, ThreeAndTwoDigits) {
  EXPECT_EQ(pad3(7), "007");
  EXPECT_EQ(pad3(42), "042");
  EXPECT_EQ(pad3(123), "123");
  EXPECT_EQ(pad3(1234), "1234");
  // The zeros follow the value, not the text's width: -5 is below 10, so it gets two zeros like 7.
  EXPECT_EQ(pad3(-5), "00-5");
  EXPECT_EQ(pad2(3), "03");
  EXPECT_EQ(pad2(12), "12");
  EXPECT_EQ(pad2(-1), "0-1");
}

}  // namespace
}  // namespace gowb
