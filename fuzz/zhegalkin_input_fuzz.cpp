// The calculator's input: any text typed or pasted into the f column, read as the window reads it
// on "Make  Zhegalkin polynomial", then "Make f=G(f)" and the column read again.
#include <cstdint>

#include "fuzz_files.h"
#include "zhegalkin/zhegalkin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gowb;
  ZhegalkinState s;
  ZhegalkinView v;
  zhegalkin::rebuildFromStoredFunction(s, v);
  v.fColumn.text = std::string(fuzz::inputText(data, size));
  zhegalkin::functionColumnChanged(s, v);
  zhegalkin::makePolynomial(s, v);
  for (std::uint8_t b : s.f) fuzz::require(b <= 1, "a value of f that is not a bit");
  fuzz::require(zhegalkinCoefficients(s.f) == s.g, "the triangle's coefficients differ from the transform");
  fuzz::require(zhegalkinCoefficients(s.g) == s.f, "the transform is not its own inverse");
  // The column the program writes reads back to the function it holds.
  const BitColumn before = s.f;
  BitColumn again{};
  readFunctionColumn(v.fColumn.text, again);
  fuzz::require(again == before, "the written f column reads back to another function");
  zhegalkin::takeCoefficientsAsFunction(s, v);
  zhegalkin::makePolynomial(s, v);
  fuzz::require(s.g == before, "f=G(f) twice does not give f back");
  return 0;
}
