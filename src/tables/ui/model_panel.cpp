/*
 * Lays out the model controls and the labels of the best columns, and turns clicks into table
 * commands. Each command yields a TablesView that goes to show, while apply copies the fields of a
 * view back into the labels and the GGG3 edit. The move rating takes another way: its figures come
 * from the rateMoves callback, and its three chosen values go straight into labels.
 */
#include "tables/ui/model_panel.h"

#include "tables/model.h"
#include "tables/table_commands.h"

namespace gowb {

using namespace tables_ui;

ModelPanel::ModelPanel(QWidget* c, TablesState& s, ShowTablesView showView) : TablesPanel(c, s, std::move(showView)) {
  GroupBox5 = groupBox(c, "GroupBox5", 16, 408, 296, 118);
  Button22 = button(GroupBox5, "Button22", "Расшифровать 22", 8, 18, 136, 27, [this] { Button22Click(); });
  QFont bold = Button22->font();
  bold.setBold(true);
  Button22->setFont(bold);
  Button8 = button(GroupBox5, "Button8", "Rashifr |2|", 152, 18, 136, 27, [this] { Button8Click(); });
  Button15 = button(GroupBox5, "Button15", "qhust 15", 8, 50, 136, 25, [this] { Button15Click(); });
  Button11 = button(GroupBox5, "Button11", "op xxV ttV (11)", 152, 50, 136, 25, [this] { Button11Click(); });
  label(GroupBox5, "", "GGG3=", 8, 88);
  Edit6 = numEdit(GroupBox5, "Edit6", QString::number(s.GGG3), 52, 84, 48, &s.GGG3);
  Label44 = label(GroupBox5, "Label44", "0", 108, 88);
  Label56 = label(GroupBox5, "Label56", "0", 160, 88);
  Label57 = label(GroupBox5, "Label57", "0", 200, 88);
  Label58 = label(GroupBox5, "Label58", "0", 240, 88);

  corrGroup = new RadioGroup(c, "Есть \"корр.\"", {"Нет", "Да"}, 16, 530, 130, 58);
  corrGroup->setObjectName("corrGroup");
  corrGroup->onClick = [this](int item) { state.corrOn = item; };

  GroupBox3 = groupBox(c, "GroupBox3", 320, 408, 272, 96);
  label(GroupBox3, "", "Nvih=", 8, 16);
  label(GroupBox3, "", "iVER[Nvih]=", 72, 16);
  label(GroupBox3, "", "vih[Nvih]=", 160, 16);
  // The table holds the addresses of the label members, so the loop below both creates and assigns
  // them. Row r is one best column, k the figure: r = 1, k = 2 fills Label51 at left 160, top 36 +
  // 18 = 54.
  QLabel** rows[3][3] = {{&Label28, &Label32, &Label48}, {&Label49, &Label50, &Label51}, {&Label52, &Label53, &Label54}};
  const char* names[3][3] = {{"Label28", "Label32", "Label48"}, {"Label49", "Label50", "Label51"},
                              {"Label52", "Label53", "Label54"}};
  const int lefts[3] = {8, 72, 160};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) *rows[r][k] = label(GroupBox3, names[r][k], "0", lefts[k], 36 + 18 * r);
}

void ModelPanel::showStart() { corrGroup->setItemIndex(state.corrOn); }

void ModelPanel::apply(const TablesView& v) {
  mirror(Label44, v.ggg3);
  mirror(Edit6, v.ggg3Setting);
  // The constructor's nine labels regrouped by figure: index k here is the row r there, so both
  // orders must change together.
  const std::array<QLabel*, 3> column = {Label28, Label49, Label52};
  const std::array<QLabel*, 3> percent = {Label32, Label50, Label53};
  const std::array<QLabel*, 3> score = {Label48, Label51, Label54};
  for (int k = 0; k < 3; ++k) {
    mirror(column[k], v.bestColumn[k]);
    mirror(percent[k], v.bestPercent[k]);
    mirror(score[k], v.bestScore[k]);
  }
}

void ModelPanel::Button22Click() {
  run({"Расшифровать 22", "stages"}, [](TablesState& t, RandomSource&, WorkProgress* p) { return computeModel(t, p); });
}

void ModelPanel::Button8Click() { show(loadSavedModel(state)); }

void ModelPanel::Button15Click() { show(percentHistogram(state)); }

// The window must have set rateMoves before the first click, since calling an empty std::function
// throws.
void ModelPanel::Button11Click() {
  const SuggestionView r = rateMoves();
  TablesView v;
  v.status = r.status;
  v.ok = r.ok;
  if (r.ok) {  // a refused rating changed nothing: only the status says why
    v.bits = r.bits;
    v.bars = r.bars;
    // The chosen candidates are not put into the view, so they are written here and only after an
    // accepted rating; a refused one leaves the former three standing.
    QLabel* chosen[3] = {Label56, Label57, Label58};
    for (int k = 0; k < 3; ++k) mirror(chosen[k], r.chosen[k]);
  }
  show(v);
}

}  // namespace gowb
