/*
 * Creates hidden buttons and spin boxes whose handlers run research commands on the shared
 * workbench. A handler that changes cells, skew or spare then calls the redraw callback, while
 * those for the field and engine colours do not. The panel keeps references to the workbench and
 * the random source, so both must outlive it, and both callbacks must be callable.
 */
#include "board/ui/hidden_research_panel.h"

#include "board/hidden_commands.h"
#include "toolkit/controls.h"
#include "toolkit/ui_seam.h"

namespace gowb {

HiddenResearchPanel::HiddenResearchPanel(QWidget* Panel1, BoardWorkbench& board, RandomSource& random,
                                         std::function<void()> redraw, std::function<void()> showTurn)
    : QObject(Panel1), wb(board), rng(random), redraw_(std::move(redraw)), showTurn_(std::move(showTurn)) {
  struct Hidden {
    QPushButton** button;
    const char* caption;
    void (HiddenResearchPanel::*handler)();
  };
  const Hidden buttons[] = {
      {&Button1, "(main) 1", &HiddenResearchPanel::Button1Click},   {&Button3, "Rand p[][] 3", &HiddenResearchPanel::Button3Click},
      {&Button4, "4", &HiddenResearchPanel::Button4Click},          {&Button15, "15", &HiddenResearchPanel::Button15Click},
      {&Button16, "16", &HiddenResearchPanel::Button16Click},       {&Button18, "18", &HiddenResearchPanel::Button18Click},
      {&Button19, "19", &HiddenResearchPanel::Button19Click},
      {&Button36, "36", &HiddenResearchPanel::Button36Click},
  };
  int top = 400;
  // Each entry gives the address of a member, which is filled here. The lambda copies the handler
  // pointer since the table ends with the constructor.
  for (const Hidden& h : buttons) {
    *h.button = tk::makeButton(Panel1, h.caption, 0, top, 75, 25, [this, fn = h.handler] { (this->*fn)(); });
    (*h.button)->hide();
    top += 25;
  }
  UpDown1 = new QSpinBox(Panel1);
  // The range must be widened before the value is set, or a negative skew would be clamped to 0.
  UpDown1->setRange(-100, 100);
  UpDown1->setValue(wb.skew);
  UpDown2 = new QSpinBox(Panel1);
  UpDown2->setRange(0, 100);
  UpDown2->setValue(wb.spare);
  for (QSpinBox* u : {UpDown1, UpDown2}) u->hide();
  // Connected only after the starting values are in, so construction triggers no redraw. Later
  // calls of setValue that change the value do run the handler, just as a user's step would.
  QObject::connect(UpDown1, &QSpinBox::valueChanged, this, [this] { tk::guarded(this, [this] { UpDown1Click(); }); });
  QObject::connect(UpDown2, &QSpinBox::valueChanged, this, [this] { tk::guarded(this, [this] { UpDown2Click(); }); });
}

void HiddenResearchPanel::Button1Click() {}

void HiddenResearchPanel::Button3Click() {
  fillRandomCells(wb.board, rng);
  redraw_();
}

void HiddenResearchPanel::Button15Click() {
  removeCaptured(wb.board, WHITE);
  redraw_();
}

void HiddenResearchPanel::Button16Click() {
  removeCaptured(wb.board, BLACK);
  redraw_();
}

void HiddenResearchPanel::Button18Click() { markInfluenceProbe(wb.field); }

void HiddenResearchPanel::Button19Click() { showKernel9AtB2(wb.field); }

void HiddenResearchPanel::Button4Click() { showTurn_(); }

void HiddenResearchPanel::Button36Click() { setEngineColors(wb); }

// The value goes into the workbench before the redraw, so that the painting can use it.
void HiddenResearchPanel::UpDown1Click() {
  wb.skew = UpDown1->value();
  redraw_();
}

void HiddenResearchPanel::UpDown2Click() {
  wb.spare = UpDown2->value();
  redraw_();
}

}  // namespace gowb
