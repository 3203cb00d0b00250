// The tree panel of the second window: "GroupBox6" with the random table drawn from the generator
// tree, the decision tree build and the tree files, NLEV and NumTr, and the figures of the last
// build.
#pragma once

#include <array>

#include "common/random.h"
#include "tables/ui/tables_panel.h"

namespace gowb {

class TreePanel : public TablesPanel {
  Q_OBJECT
 public:
  TreePanel(QWidget* client, TablesState& state, RandomSource& rng, ShowTablesView show);

  RandomSource& rng;

  QGroupBox* GroupBox6;
  QPushButton* Button17;  // "Sl reg + ZANESTI17"
  QPushButton* Button6;   // "RASHIFR DEREVO (6)"
  QPushButton* Button18;  // "WR +1 18"
  QPushButton* Button19;  // "RE Numtr 19"
  tk::NumEdit* Edit8;     // NLEV
  QLabel* Label89;        // NumTr
  QLabel* Label8;         // "aaa" after a statistical choice
  QLabel* Label9;         // nodes processed
  std::array<QLabel*, 13> treeMarks;  // Label75 .. Label87
  QLabel *Label14, *Label16, *Label38;  // node 0's path, columns 1, 2, 3
  QLabel *Label39, *Label40, *Label41;  // node 1's path

  void apply(const TablesView& v) override;

  void Button17Click();  // "Sl reg + ZANESTI17"
  void Button6Click();   // "RASHIFR DEREVO (6)"
  void Button18Click();  // "WR +1 18"
  void Button19Click();  // "RE Numtr 19"
};

}  // namespace gowb
