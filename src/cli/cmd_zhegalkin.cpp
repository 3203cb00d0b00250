// gowb-cli zhegalkin BITS: the Zhegalkin polynomial of a Boolean function of four variables.
#include <ostream>

#include "cli/cli.h"
#include "zhegalkin/zhegalkin.h"

namespace gowb::cli {

// BITS holds f[0..15] as "0"/"1"; prints the 16 coefficients as one line of digits, then the
// polynomial with "+" for XOR.
int cmdZhegalkin(const Args& args, Streams& io) {
  if (args.empty()) return usageError(io, "zhegalkin: missing BITS (16 characters 0 or 1, f[0] first)");
  if (args.size() > 1) return usageError(io, "zhegalkin: unexpected argument '" + args[1] + "'");
  const std::string& bits = args[0];
  if (bits.size() != ZHEGALKIN_ROWS)
    return usageError(io, "zhegalkin: BITS must be 16 characters 0 or 1, got " +
                              std::to_string(bits.size()));
  BitColumn f{};
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
    const char c = bits[k];
    if (c != '0' && c != '1')
      return usageError(io, "zhegalkin: character " + std::to_string(k + 1) +
                                " of BITS is not 0 or 1");
    f[k] = c == '1';
  }
  ZhegalkinState state;
  state.f = f;
  computeTriangle(state);
  for (std::uint8_t b : state.g) io.out << (b ? '1' : '0');
  io.out << "\n" << polynomialText(state.g) << "\n";
  return EXIT_OK;
}

}  // namespace gowb::cli
