#include "tables/ui/random_panel.h"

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
  Edit5 = numEdit(c, "Edit5", "20", 752, 164, 44, [this](int v) { state.ppor = static_cast<std::int16_t>(v); });
  UpDown3 = new QSpinBox(c);
  UpDown3->setObjectName("UpDown3");
  UpDown3->setGeometry(798, 164, 44, 21);
  UpDown3->setRange(0, 100);
  UpDown3->setValue(0);
  connect(UpDown3, &QSpinBox::valueChanged, this, [this] { tk::guarded(this, [this] { UpDown3Click(); }); });

  Button7 = button(c, "Button7", "Случ рег.", 716, 196, 90, 25, [this] { Button7Click(); });
  Button12 = button(c, "Button12", "Занести 12", 716, 196, 90, 25, [this] { Button12Click(); });
  Button13 = button(c, "Button13", "Пок пр вер 13", 716, 196, 90, 25, [this] { Button13Click(); });
  for (QPushButton* hidden : {Button7, Button12, Button13}) hidden->hide();
}

void RandomPanel::showStart() { modeGroup->setItemIndex(static_cast<int>(state.probabilityMode)); }

void RandomPanel::apply(const TablesView& v) { mirror(Edit5, v.ppor); }

void RandomPanel::selectMode(int item) {
  modeGroup->setItemIndex(item);
  modeGroupClick(item);
}

void RandomPanel::Button7Click() { show(numberGeneratorTests(state)); }

void RandomPanel::Button12Click() {
  run({"Занести 12", "rows"}, [](TablesState& t, RandomSource& r, WorkProgress*) { return generateRandomTable(t, r); });
}

void RandomPanel::Button13Click() { show(probabilityLine(state)); }

void RandomPanel::UpDown3Click() { state.ppor = static_cast<std::int16_t>(UpDown3->value()); }

void RandomPanel::modeGroupClick(int item) { setProbabilityMode(state, static_cast<ProbabilityMode>(item)); }

}  // namespace gowb
