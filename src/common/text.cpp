/*
 * Turns text into a clamped int and pads numbers with leading zeros.
 */
#include "common/text.h"

#include <climits>

namespace gowb {

int parseLong(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at INT_MAX + 1 on each digit keeps long runs from overflowing long long, yet leaves
    // room for INT_MIN: "-2147483648" stays exact, while the same digits without a sign come down
    // to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

std::string pad3(int n) {
  std::string prefix = n < 10 ? "00" : (n < 100 ? "0" : "");
  return prefix + std::to_string(n);
}

std::string pad2(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace gowb
