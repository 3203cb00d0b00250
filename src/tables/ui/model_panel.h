// The model panel of the second window: "GroupBox5" with the model commands and the histogram,
// GGG3, "Есть "корр."", and the best columns of the model in "GroupBox3".
#pragma once

#include <array>

#include "tables/ui/tables_panel.h"

namespace gowb {

class ModelPanel : public TablesPanel {
  Q_OBJECT
 public:
  ModelPanel(QWidget* client, TablesState& state, ShowTablesView show);

  // ---- "GroupBox5" ----
  QGroupBox* GroupBox5;
  QPushButton* Button22;  // "Расшифровать 22" (bold)
  QPushButton* Button8;   // "Rashifr |2|"
  QPushButton* Button15;  // "qhust 15"
  QPushButton* Button11;  // "op xxV ttV (11)": the move rating, not connected yet
  tk::NumEdit* Edit6;     // GGG3
  QLabel* Label44;        // GGG3 as the model used it
  QLabel *Label56, *Label57, *Label58;  // the three rated candidates (move rating)
  RadioGroup* corrGroup;  // "Есть "корр.""
  // ---- "GroupBox3": best1 .. best3 with their colPercent and score ----
  QGroupBox* GroupBox3;
  QLabel *Label28, *Label32, *Label48;
  QLabel *Label49, *Label50, *Label51;
  QLabel *Label52, *Label53, *Label54;

  // The start state's part: the "Есть "корр."" item.
  void showStart();
  void apply(const TablesView& v) override;

  void Button22Click();  // "Расшифровать 22"
  void Button8Click();   // "Rashifr |2|"
  void Button15Click();  // "qhust 15"
};

}  // namespace gowb
