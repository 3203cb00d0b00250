/*
 * Builds the third window over the program's state: the calculator is made first, because the
 * workbench is given its RichEdit2, and each showing runs the calculator's FormShow.
 */
#include "app/form3.h"

namespace gowb {

TForm3::TForm3(ProgramState& state, tk::UiSeam& ui) : tk::Form(ui), st(state) {
  setDesign("Zhegalkin polynomial", 331, 51, 1018, 728, tk::designFont("MS Sans Serif", 10, true));
  calculator = new ZhegalkinCalculator(client(), st.zhegalkin);
  workbench = new TreeWorkbench(client(), seam(), st.workbench, st.tables, st.rng, calculator->RichEdit2);
  onShow = [this] { FormShow(); };
}

void TForm3::FormShow() { calculator->FormShow(); }

}  // namespace gowb
