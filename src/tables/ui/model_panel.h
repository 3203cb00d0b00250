// The model panel of the second window: "GroupBox5" with the model commands and the histogram,
// GGG3, "Есть "корр."", and the best columns of the model in "GroupBox3".
#pragma once

#include <array>
#include <functional>

#include "tables/move_suggestion.h"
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
  QPushButton* Button11;  // "op xxV ttV (11)": the move rating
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
  void Button11Click();  // "op xxV ttV (11)": rates the candidate moves through rateMoves

  // The rating on the program's states (the board and the sampling state live outside the
  // tables); the window sets it.
  std::function<SuggestionView()> rateMoves;
};

}  // namespace gowb
