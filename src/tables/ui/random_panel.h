// The random-table panel of the second window: the probability mode "Занесение случайных", the
// margin ppor (Edit5 and UpDown3) and the hidden commands that number the generator tree, draw a
// random table and show the bit probabilities. The third window's workbench drives the same
// commands through this panel.
#pragma once

#include <QSpinBox>

#include "common/random.h"
#include "tables/ui/tables_panel.h"

namespace gowb {

class RandomPanel : public TablesPanel {
  Q_OBJECT
 public:
  RandomPanel(QWidget* client, TablesState& state, RandomSource& rng, ShowTablesView show);

  RandomSource& rng;

  RadioGroup* modeGroup;  // "Занесение случайных"
  tk::NumEdit* Edit5;     // ppor
  QSpinBox* UpDown3;      // 0 .. 100, mirrors Edit5
  // ---- hidden ----
  QPushButton *Button7, *Button12, *Button13;  // "Случ рег.", "Занести 12", "Пок пр вер 13"

  // The start state's part: the selected mode.
  void showStart();
  void apply(const TablesView& v) override;

  // Selects a probability mode as a click on its item does (the workbench copies its own group).
  void selectMode(int item);

  void Button7Click();   // "Случ рег."
  void Button12Click();  // "Занести 12"
  void Button13Click();  // "Пок пр вер 13"
  void Edit5Change(int value);
  void UpDown3Click();
  void modeGroupClick(int item);
};

}  // namespace gowb
