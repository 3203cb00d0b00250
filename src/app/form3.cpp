#include "app/form3.h"

namespace gowb {

TForm3::TForm3(ProgramState& state) : st(state) {
  setDesign("Zhegalkin polynomial", 331, 51, 1018, 728, tk::designFont("MS Sans Serif", 10, true));
  onShow = [this] { FormShow(); };
}

void TForm3::FormShow() {}

}  // namespace gowb
