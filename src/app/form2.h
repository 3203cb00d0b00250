// The second window: tables and trees. It assembles the panels (table, random tables, model,
// tree, statistics views), holds the menus and routes their items, and shows every command's
// view in all panels and the status bar.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <vector>

#include "app/program_state.h"
#include "tables/ui/heldout_panel.h"
#include "tables/ui/model_panel.h"
#include "tables/ui/random_panel.h"
#include "tables/ui/statistics_panel.h"
#include "tables/ui/table_panel.h"
#include "tables/ui/tree_panel.h"
#include "toolkit/background_task.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace gowb {

class TForm3;

class TForm2 : public tk::Form {
  Q_OBJECT
 public:
  TForm2(ProgramState& state, tk::UiSeam& ui, TForm3* form3);

  ProgramState& st;
  TForm3* Form3;

  TablePanel* tablePanel;
  RandomPanel* randomPanel;
  ModelPanel* modelPanel;
  TreePanel* treePanel;
  StatisticsPanel* statisticsPanel;
  HeldOutPanel* heldOutPanel;

  QPushButton* Button23;  // "FORM 3"
  QPushButton* Button14;  // "Пок. 14" (hidden)
  QStatusBar* StatusBar1;
  tk::BackgroundTask* Task;  // in the status bar while a long command runs

  QMenu *Dopolnit1, *TEST1, *tree1, *Vopros1, *WR1, *Moves1;
  QAction *Pokdt0n31, *Readgo0001, *Pokprver1, *Veropred1;
  QAction *test1, *ZANESTI1, *Slucreg1, *RASHIFROVAT1, *Pok1401;
  QAction* N121;  // "1 - 2"
  QAction *isZAP1, *IfRAND1;
  QAction *WrDT1, *ReDT1;
  QAction* LearnedFeatures1;  // "Learned features…"

  // Shows a command's view: every panel mirrors its fields, the status bar its line (a success
  // without a line clears it).
  void showView(const TablesView& v);
  // Runs a command of the panels or menus. A long one (alwaysLong, or a table of more than
  // LONG_WORK_ROWS rows) runs off the window's thread on a copy of the tables state, which
  // replaces the state when it ends; Cancel drops the copy, so the state stays as it was. While it
  // runs the window's commands are disabled. Short ones run at once.
  void runTablesCommand(const TablesRun& how, TablesCommand command);
  // Runs work that only reads files (the held-out check): off the window's thread with progress
  // and Cancel when `longWork` (Cancel drops its result: the panels show what they showed), at once
  // otherwise.
  void runReadingWork(const TablesRun& how, bool longWork, ReadingWork work);

  void FormShow();
  void Button23Click();
  void Button14Click();

  void Pokdt0n31Click();
  void Readgo0001Click();
  void Pokprver1Click();
  void Veropred1Click();
  void test1Click();
  void ZANESTI1Click();
  void Slucreg1Click();
  void RASHIFROVAT1Click();
  void Pok1401Click();
  void N121Click();
  void isZAP1Click();
  void IfRAND1Click();
  void WrDT1Click();
  void ReDT1Click();
  // "Learned features…": the features of RESUL/moves.dat by strength in a window of their own
  // (modal), or the reason in the status bar.
  void LearnedFeatures1Click();

 private:
  void showForm3();  // modal
  std::vector<TablesPanel*> panels_;
};

}  // namespace gowb
