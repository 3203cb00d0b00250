/*
 * Builds the controls that assemble, size and list the sample table, and binds them to the shared
 * tables state. Some edits write their number straight into a field of the state, while the bit
 * and row counts pass through a command that may answer with a status. Button commands return a
 * view, and apply brings its sizes, counts and listing length back to the screen. The listing
 * itself holds no text: its model forms the lines from the state when they are shown.
 */
#include "tables/ui/table_panel.h"

#include "tables/table_commands.h"

namespace gowb {

using namespace tables_ui;

TablePanel::TablePanel(QWidget* c, TablesState& s, ShowTablesView showView) : TablesPanel(c, s, std::move(showView)) {
  FormiruemBox = groupBox(c, "Formiruem dt0n iz go_0 go_1", 600, 0, 240, 130);
  Button9 = button(FormiruemBox, "Button9", "СУММИРУЕМ 9", 8, 18, 120, 27, [this] { Button9Click(); });
  Label80 = label(FormiruemBox, "Label80", "80", 144, 24, true);
  label(FormiruemBox, "", "С числа", 8, 50);
  label(FormiruemBox, "", "NtpNAC=", 8, 70);
  Edit13 = numEdit(FormiruemBox, "Edit13", "0", 60, 66, 50, &s.NtpNAC);
  label(FormiruemBox, "", "До числа", 122, 50);
  label(FormiruemBox, "", "NtpCON=", 122, 70);
  Edit9 = numEdit(FormiruemBox, "Edit9", "1", 180, 66, 50, &s.NtpCON);
  label(FormiruemBox, "", "NNN0=", 8, 100);
  Edit7 = numEdit(FormiruemBox, "Edit7", "10", 60, 96, 50, &s.NNN0);
  label(FormiruemBox, "", "NNN1=", 122, 100);
  Edit14 = numEdit(FormiruemBox, "Edit14", "60", 180, 96, 50, &s.NNN1);

  GroupBox2 = groupBox(c, "GroupBox2", 848, 0, 240, 92);
  label(GroupBox2, "", "go_0u;", 64, 16);
  label(GroupBox2, "", "go_1u", 152, 16);
  QLabel** counts[6] = {&Label22, &Label23, &Label24, &Label25, &Label26, &Label27};
  // k / 2 is the row and k % 2 the column: k = 3 is Label25 in row "001", at left 152, top 52.
  for (int k = 0; k < 6; ++k) {
    label(GroupBox2, "", QString("%1").arg(k / 2, 3, 10, QChar('0')), 8, 34 + 18 * (k / 2));
    *counts[k] = label(GroupBox2, QString("Label%1").arg(22 + k), "0", k % 2 == 0 ? 64 : 152, 34 + 18 * (k / 2));
  }

  RazNraBox = groupBox(c, "RAZ NRA ", 848, 96, 240, 72);
  label(RazNraBox, "", "RAZMA=", 8, 18);
  Label55 = label(RazNraBox, "Label55", "0", 80, 18);
  label(RazNraBox, "", "NRAMAX=", 8, 34);
  Label60 = label(RazNraBox, "Label60", "0", 80, 34);
  label(RazNraBox, "", "NBRANC=", 8, 50);
  Label61 = label(RazNraBox, "Label61", "0", 80, 50);

  label(c, "", "Число бит", 8, 160);
  label(c, "", "RAZz=", 8, 180);
  // The edit shows bits but the command takes columns, one more: 16 bits are entered as 17
  // columns. The 1LL makes the sum 64 bits wide, so the largest int does not overflow.
  Edit1 = numEdit(c, "Edit1", "16", 48, 176, 57,
                  [this](int bits) { enterCount(enterColumnCount(state, bits + 1LL)); });
  label(c, "", "nra=", 8, 206);
  Edit2 = numEdit(c, "Edit2", "2048", 48, 202, 57,
                  [this](int rows) { enterCount(enterRowCount(state, rows)); });
  Button20 = button(c, "Button20", "*2", 108, 201, 28, 23, [this] { Button20Click(); });
  Button21 = button(c, "Button21", "/2", 138, 201, 28, 23, [this] { Button21Click(); });
  label(c, "", "NNac=", 8, 232);
  Edit12 = numEdit(c, "Edit12", "1", 48, 228, 57, &s.NNac);
  Button2 = button(c, "Button2", "nra = 0", 8, 256, 64, 25, [this] { Button2Click(); });
  Button3 = button(c, "Button3", "пок dt0n  3", 76, 256, 92, 25, [this] { Button3Click(); });

  halfGroup = new RadioGroup(c, "Есть 1/2", {"Нет", "Да"}, 600, 134, 110, 58);
  halfGroup->setObjectName("halfGroup");
  halfGroup->onClick = [this](int item) { state.halfOnly = item; };

  ListBox1 = new QListView(c);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(176, 168, 417, 89);
  ListBox1->setUniformItemSizes(true);  // the view then asks for the lines on screen only
  ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The model keeps a reference to the state, so the state must outlive this panel, which owns the
  // model.
  listing = new ListingModel(s, this);
  ListBox1->setModel(listing);

  Button1 = button(c, "Button1", "RASPRED 1", 716, 134, 90, 25);
  Button4 = button(c, "Button4", "Read  dt0n", 716, 134, 90, 25, [this] { Button4Click(); });
  Button5 = button(c, "Button5", "Button5", 716, 134, 90, 25);
  for (QPushButton* hidden : {Button1, Button4, Button5}) hidden->hide();
}

// Writes the fixed capacities and the stored "Есть 1/2" choice. The labels were made for the text
// "0", so they are resized to keep longer numbers from being cut off.
void TablePanel::showStart() {
  Label55->setText(QString::number(RAZMA));
  Label60->setText(QString::number(NRAMAX));
  Label61->setText(QString::number(NBRANC));
  for (QLabel* l : {Label55, Label60, Label61}) l->adjustSize();
  halfGroup->setItemIndex(state.halfOnly);
}

void TablePanel::apply(const TablesView& v) {
  mirror(Edit1, v.bits);
  mirror(Edit2, v.rows);
  // Only a view with a listing length touches the list. Even an unchanged length resets the model,
  // which makes the view fetch the texts again.
  if (v.listedRows) listing->setLines(*v.listedRows);
  for (int k = 0; k < 3; ++k) {
    mirror(winnerLabels()[k], v.winnerCounts[k]);
    mirror(loserLabels()[k], v.loserCounts[k]);
  }
}

// Keeps ordinary typing quiet: only a view with a status is passed on to show.
void TablePanel::enterCount(const TablesView& v) {
  if (v.status) show(v);  // a value within the capacities needs no answer
}

void TablePanel::Button9Click() {
  // NtpCON is the first number after the range, so the plain difference is the count: 0 and 1 mean
  // one file. It is widened before subtracting, since two far-apart ints could overflow, and a
  // reversed range gives a negative count that is not taken as many.
  const bool manyFiles = static_cast<long long>(state.NtpCON) - state.NtpNAC > LONG_WORK_FILES;
  run({"СУММИРУЕМ 9", "files", manyFiles},
      [](TablesState& t, RandomSource&, WorkProgress* p) { return assembleSampleTable(t, p); });
}

// The work reads the state it is handed as t, not the panel's member, and the length of the list
// follows through the view it returns.
void TablePanel::Button3Click() {
  run({"пок dt0n  3", "rows"}, [](TablesState& t, RandomSource&, WorkProgress*) { return listTable(t); });
}

void TablePanel::Button2Click() { show(clearRows(state)); }

void TablePanel::Button20Click() { show(doubleRows(state)); }

void TablePanel::Button21Click() { show(halveRows(state)); }

// The button is hidden, yet the method is public in effect through its click and runs like the
// visible commands, with its rows added by appendReducedFiles.
void TablePanel::Button4Click() {
  run({"Read  dt0n", "rows"}, [](TablesState& t, RandomSource&, WorkProgress*) { return appendReducedFiles(t); });
}

}  // namespace gowb
