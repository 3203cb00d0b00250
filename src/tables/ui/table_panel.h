// The table panel of the second window: assembling the sample table from the sample files and the
// reduced files, its settings (bits, rows, file and record windows, "Есть 1/2"), the capacities,
// the row-count commands and the listing in ListBox1.
#pragma once

#include <QListView>
#include <array>

#include "tables/ui/listing_model.h"
#include "tables/ui/tables_panel.h"

namespace gowb {

class TablePanel : public TablesPanel {
  Q_OBJECT
 public:
  TablePanel(QWidget* client, TablesState& state, ShowTablesView show);

  // ---- "Formiruem dt0n iz go_0 go_1" ----
  QGroupBox* FormiruemBox;
  QPushButton* Button9;  // "СУММИРУЕМ 9"
  QLabel* Label80;       // the fixed bold "80"
  tk::NumEdit *Edit13, *Edit9, *Edit7, *Edit14;  // NtpNAC, NtpCON, NNN0, NNN1
  // ---- "GroupBox2": record counts of files 0, 1, 2 ----
  QGroupBox* GroupBox2;
  QLabel *Label22, *Label23, *Label24, *Label25, *Label26, *Label27;
  // ---- "RAZ NRA ": the capacities ----
  QGroupBox* RazNraBox;
  QLabel *Label55, *Label60, *Label61;
  // ---- table settings and row commands ----
  tk::NumEdit *Edit1, *Edit2, *Edit12;  // RAZz (nCol − 1), nra, NNac
  QPushButton *Button20, *Button21, *Button2, *Button3;  // "*2", "/2", "nra = 0", "пок dt0n  3"
  RadioGroup* halfGroup;  // "Есть 1/2"
  QListView* ListBox1;
  ListingModel* listing;
  // ---- hidden ----
  QPushButton *Button1, *Button4, *Button5;  // "RASPRED 1" (no action), "Read  dt0n", the per-file step

  // The start state's part of this panel: the capacities and the "Есть 1/2" item.
  void showStart();
  void apply(const TablesView& v) override;

  void Button9Click();   // "СУММИРУЕМ 9"
  void Button3Click();   // "пок dt0n  3"
  void Button2Click();   // "nra = 0"
  void Button20Click();  // "*2"
  void Button21Click();  // "/2"
  void Button4Click();   // "Read  dt0n"

 private:
  // An edit's change of nCol or nra: a value that had to be cut is shown as used, with the reason.
  void enterCount(const TablesView& v);
  std::array<QLabel*, 3> winnerLabels() const { return {Label22, Label24, Label26}; }
  std::array<QLabel*, 3> loserLabels() const { return {Label23, Label25, Label27}; }
};

}  // namespace gowb
