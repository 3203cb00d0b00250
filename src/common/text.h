// Small text helpers shared by the core and the shell.
#pragma once

#include <string>
#include <string_view>

namespace gowb {

// Reads an integer the way the C library's atol does: leading blanks, an optional sign, decimal
// digits; 0 when there are none. Saturates at the int range instead of overflowing.
int parseLong(std::string_view text);

// File-name paddings: "00" before numbers below 10, "0" before numbers below 100 (negative
// numbers are below 10 too, so -5 gives "00-5").
std::string pad3(int n);
// "0" before numbers below 10.
std::string pad2(int n);

}  // namespace gowb
