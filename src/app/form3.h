// The third window: the Zhegalkin polynomial calculator (and the hidden tree workbench).
#pragma once

#include "app/program_state.h"
#include "toolkit/form.h"

namespace gowb {

class TForm3 : public tk::Form {
  Q_OBJECT
 public:
  explicit TForm3(ProgramState& state);

  ProgramState& st;

  void FormShow();
};

}  // namespace gowb
