// The third window: the Zhegalkin polynomial calculator (and the hidden tree workbench).
#pragma once

#include "app/program_state.h"
#include "toolkit/form.h"
#include "workbench/ui/tree_workbench.h"
#include "zhegalkin/ui/zhegalkin_calculator.h"

namespace gowb {

class TForm3 : public tk::Form {
  Q_OBJECT
 public:
  TForm3(ProgramState& state, tk::UiSeam& ui);

  ProgramState& st;
  ZhegalkinCalculator* calculator;  // the visible controls and their operations
  TreeWorkbench* workbench;         // the hidden research controls

  void FormShow();
};

}  // namespace gowb
