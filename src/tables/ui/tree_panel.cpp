/*
 * Lays out the tree controls and turns each button into a call of the tables core. Three of the
 * commands go through run(), which may execute them on another thread over a copy of the state;
 * writing the tree files works directly on the panel's own state. Either way the resulting view
 * returns to apply(), which refreshes the labels and the level edit.
 */
#include "tables/ui/tree_panel.h"

#include "tables/model.h"
#include "tables/random_tables.h"
#include "tables/table_files.h"

namespace gowb {

using namespace tables_ui;

TreePanel::TreePanel(QWidget* c, TablesState& s, RandomSource& random, ShowTablesView showView)
    : TablesPanel(c, s, std::move(showView)), rng(random) {
  GroupBox6 = groupBox(c, "GroupBox6", 600, 408, 484, 180);
  Button17 = button(GroupBox6, "Button17", "Sl reg + ZANESTI17", 8, 18, 150, 27, [this] { Button17Click(); });
  Button6 = button(GroupBox6, "Button6", "RASHIFR DEREVO (6)", 164, 18, 150, 27, [this] { Button6Click(); });
  Button18 = button(GroupBox6, "Button18", "WR +1 18", 320, 18, 76, 27, [this] { Button18Click(); });
  Button19 = button(GroupBox6, "Button19", "RE Numtr 19", 400, 18, 76, 27, [this] { Button19Click(); });

  label(GroupBox6, "", "NLEV=", 8, 58);
  // Each change of the text is stored in NLEV at once, without running a command; the next build
  // finds it there.
  Edit8 = numEdit(GroupBox6, "Edit8", QString::number(s.NLEV), 48, 54, 48, &s.NLEV);
  label(GroupBox6, "", "NumTr=", 120, 58);
  Label89 = label(GroupBox6, "Label89", "0", 166, 58);
  Label8 = label(GroupBox6, "Label8", "0", 240, 58);
  Label9 = label(GroupBox6, "Label9", "0", 300, 58);

  // Names run from Label75 to Label87 in steps of 36 pixels, so the last mark (k = 12) starts at x
  // = 440.
  for (int k = 0; k < 13; ++k) treeMarks[k] = label(GroupBox6, QString("Label%1").arg(75 + k), "0", 8 + 36 * k, 92);

  Label14 = label(GroupBox6, "Label14", "0", 8, 124);
  Label16 = label(GroupBox6, "Label16", "0", 28, 124);
  Label38 = label(GroupBox6, "Label38", "0", 48, 124);
  Label39 = label(GroupBox6, "Label39", "0", 8, 148);
  Label40 = label(GroupBox6, "Label40", "0", 28, 148);
  Label41 = label(GroupBox6, "Label41", "0", 48, 148);
}

void TreePanel::apply(const TablesView& v) {
  // Marks are only ever set here: a view without treeMarks leaves earlier crosses standing.
  if (v.treeMarks)
    for (QLabel* l : treeMarks) mirror(l, std::string("x"));
  mirror(Label8, v.statisticalChoice);
  mirror(Label9, v.nodesProcessed);
  // The order must match pathDigits: entries 0 to 2 are node 0's columns, 3 to 5 node 1's.
  const std::array<QLabel*, 6> path = {Label14, Label16, Label38, Label39, Label40, Label41};
  for (int k = 0; k < 6; ++k) mirror(path[k], v.pathDigits[k]);
  mirror(Label89, v.treeNumber);
  mirror(Edit8, v.levelsSetting);
}

void TreePanel::Button17Click() {
  // The lambda captures nothing and uses only `t` and `r`, because `t` may be a copy of the state;
  // reaching for the panel's own state here would bypass that copy.
  run({"Sl reg + ZANESTI17", "rows"}, [](TablesState& t, RandomSource& r, WorkProgress*) {
    TablesView v = numberGeneratorTests(t);
    mergeView(v, generateRandomTable(t, r));
    return v;
  });
}

void TreePanel::Button6Click() {
  run({"RASHIFR DEREVO (6)", ""},
      [](TablesState& t, RandomSource&, WorkProgress* p) { return buildDecisionTree(t, p); });
}

// Runs at once on the window's thread, whatever runCommand is set to.
void TreePanel::Button18Click() { show(writeTreeFiles(state)); }

void TreePanel::Button19Click() {
  run({"RE Numtr 19", ""}, [](TablesState& t, RandomSource&, WorkProgress*) { return readTreeFiles(t); });
}

}  // namespace gowb
