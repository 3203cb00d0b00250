// The second window: tables and trees. For now its design shell: caption, place, menus and the
// button that opens the third window.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "app/program_state.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace gowb {

class TForm3;

class TForm2 : public tk::Form {
  Q_OBJECT
 public:
  TForm2(ProgramState& state, TForm3* form3);

  ProgramState& st;
  TForm3* Form3;

  QMenu *Dopolnit1, *TEST1, *tree1, *Vopros1, *WR1;
  QAction* test1;
  QPushButton* Button23;  // "FORM 3"

  void FormShow();
  void Button23Click();
  void test1Click();
};

}  // namespace gowb
