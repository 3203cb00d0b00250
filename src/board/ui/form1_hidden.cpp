// The hidden research buttons and up-down controls of the board. They lie in Panel1 outside its
// bounds, so no user reaches them; other code and tests call their handlers.
#include "app/form1.h"
#include "board/hidden_commands.h"
#include "toolkit/ui_seam.h"

namespace gowb {

void TForm1::buildHiddenButtons() {
  struct Hidden {
    QPushButton** button;
    const char* caption;
    void (TForm1::*handler)();
  };
  // The table pairs the address of each button member with its caption and handler, so one loop
  // can create the buttons and store them in the members.
  const Hidden buttons[] = {
      {&Button1, "(main) 1", &TForm1::Button1Click},   {&Button3, "Rand p[][] 3", &TForm1::Button3Click},
      {&Button4, "4", &TForm1::Button4Click},          {&Button15, "15", &TForm1::Button15Click},
      {&Button16, "16", &TForm1::Button16Click},       {&Button18, "18", &TForm1::Button18Click},
      {&Button19, "19", &TForm1::Button19Click},       {&Button36, "36", &TForm1::Button36Click},
  };
  int top = 400;
  // The handler pointer is copied into the lambda because the table is gone once this method
  // returns. The tops run 400, 425 and so on to 575 for the eight entries.
  for (const Hidden& h : buttons) {
    *h.button = tk::makeButton(Panel1, h.caption, 0, top, 75, 25, [this, fn = h.handler] { (this->*fn)(); });
    (*h.button)->hide();
    top += 25;
  }
  UpDown1 = new QSpinBox(Panel1);
  // Range and value are set before the signals are connected, so building the controls runs no
  // handler and redraws nothing. The range comes first because QSpinBox clamps: with its default 0
  // to 99 a skew of -5 would become 0.
  UpDown1->setRange(-100, 100);
  UpDown1->setValue(st.wb.skew);
  UpDown2 = new QSpinBox(Panel1);
  UpDown2->setRange(0, 100);
  UpDown2->setValue(st.wb.spare);
  for (QSpinBox* u : {UpDown1, UpDown2}) u->hide();
  QObject::connect(UpDown1, &QSpinBox::valueChanged, this, [this] { tk::guarded([this] { UpDown1Click(); }); });
  QObject::connect(UpDown2, &QSpinBox::valueChanged, this, [this] { tk::guarded([this] { UpDown2Click(); }); });
}

void TForm1::Button1Click() {}

void TForm1::Button3Click() {
  fillRandomCells(st.wb.board, st.rng);
  Button2Click();
}

void TForm1::Button15Click() {
  removeCaptured(st.wb.board, WHITE);
  Button2Click();
}

void TForm1::Button16Click() {
  removeCaptured(st.wb.board, BLACK);
  Button2Click();
}

// Unlike the handlers that alter the board's cells, this one asks for no redraw.
void TForm1::Button18Click() { markInfluenceProbe(st.wb.field); }

void TForm1::Button19Click() { showKernel9AtB2(st.wb.field); }

void TForm1::Button36Click() { setEngineColors(st.wb); }

void TForm1::UpDown1Click() {
  st.wb.skew = UpDown1->value();
  Button2Click();
}

void TForm1::UpDown2Click() {
  st.wb.spare = UpDown2->value();
  Button2Click();
}

}  // namespace gowb
