#include "app/form2.h"

#include <QMenuBar>

#include "app/form3.h"

namespace gowb {

TForm2::TForm2(ProgramState& state, TForm3* form3) : st(state), Form3(form3) {
  setDesign("Form2", 120, 137, 1100, 742, tk::designFont("MS Sans Serif", 8));
  QMenuBar* bar = menuBar();
  Dopolnit1 = bar->addMenu("Dopolnit.");
  TEST1 = bar->addMenu("TEST");
  test1 = tk::addItem(TEST1, "test", [this] { test1Click(); });
  tree1 = bar->addMenu("tree");
  Vopros1 = bar->addMenu("Vopros");
  WR1 = bar->addMenu("W / R");

  Button23 = tk::makeButton(client(), "FORM 3", 8, 8, 89, 33, [this] { Button23Click(); });
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(13);
  Button23->setFont(f);
  onShow = [this] { FormShow(); };
}

void TForm2::FormShow() {}

void TForm2::Button23Click() { Form3->ShowModal(); }

void TForm2::test1Click() { Form3->ShowModal(); }

}  // namespace gowb
