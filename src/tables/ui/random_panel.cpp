/*
 * Builds the controls for the probability mode and the margin, and passes their changes to the
 * tables state. The margin has two controls but one stored value, state.ppor: a step of the
 * up-down goes through the edit, and the edit's change stores the value and sets the up-down from
 * the state. The three hidden buttons share one place and stay reachable through their click
 * methods.
 */
#include "tables/ui/random_panel.h"

#include <QSignalBlocker>

#include "tables/random_tables.h"
#include "toolkit/ui_seam.h"

namespace gowb {

using namespace tables_ui;

RandomPanel::RandomPanel(QWidget* c, TablesState& s, RandomSource& random, ShowTablesView showView)
    : TablesPanel(c, s, std::move(showView)), rng(random) {
  modeGroup = new RadioGroup(c, "Занесение случайных",
                             {"Вер. = 0.5", "Вер р - 1-р", "Вер р - p+0.1", "Вер 1-p-0.1 - 1-р"}, 848, 172, 240, 94);
  modeGroup->setObjectName("modeGroup");
  modeGroup->onClick = [this](int item) { modeGroupClick(item); };

  label(c, "", "ppor=", 716, 168);
  // One margin, mirrored by both controls: the edit's change stores it and moves the up-down,
  // the up-down's click writes its position into the edit.
  Edit5 = numEdit(c, "Edit5", "20", 752, 164, 44, [this](int v) { Edit5Change(v); });
  UpDown3 = new QSpinBox(c);
  UpDown3->setObjectName("UpDown3");
  UpDown3->setGeometry(798, 164, 44, 21);
  UpDown3->setRange(0, MARGIN_MAX);
  // Range and value are set before the signal is connected, so filling in the starting margin does
  // not run UpDown3Click.
  UpDown3->setValue(s.ppor);
  connect(UpDown3, &QSpinBox::valueChanged, this, [this] { tk::guarded(this, [this] { UpDown3Click(); }); });

  Button7 = button(c, "Button7", "Случ рег.", 716, 196, 90, 25, [this] { Button7Click(); });
  Button12 = button(c, "Button12", "Занести 12", 716, 196, 90, 25, [this] { Button12Click(); });
  Button13 = button(c, "Button13", "Пок пр вер 13", 716, 196, 90, 25, [this] { Button13Click(); });
  for (QPushButton* hidden : {Button7, Button12, Button13}) hidden->hide();
}

// The mode's numeric value serves as the item index, so the captions must stay in the order of
// ProbabilityMode.
void RandomPanel::showStart() { modeGroup->setItemIndex(static_cast<int>(state.probabilityMode)); }

void RandomPanel::apply(const TablesView& v) { mirror(Edit5, v.ppor); }

// Marks the item and then runs the click's own handler, so the mode reaches the state as well as
// the screen.
void RandomPanel::selectMode(int item) {
  modeGroup->setItemIndex(item);
  modeGroupClick(item);
}

void RandomPanel::Button7Click() { show(numberGeneratorTests(state)); }

void RandomPanel::Button12Click() {
  run({"Занести 12", "rows"}, [](TablesState& t, RandomSource& r, WorkProgress*) { return generateRandomTable(t, r); });
}

void RandomPanel::Button13Click() { show(probabilityLine(state)); }

void RandomPanel::Edit5Change(int value) {
  const TablesView v = enterMargin(state, value);
  if (v.status) show(v);  // a margin within the range needs no answer
  const QSignalBlocker quiet(UpDown3);  // it shows the margin, it does not set it again
  UpDown3->setValue(state.ppor);
}

// Stores nothing itself: the new text in the edit leads to Edit5Change, whose blocked signal ends
// the round there.
void RandomPanel::UpDown3Click() { Edit5->setValueText(UpDown3->value()); }

void RandomPanel::modeGroupClick(int item) { setProbabilityMode(state, static_cast<ProbabilityMode>(item)); }

}  // namespace gowb
