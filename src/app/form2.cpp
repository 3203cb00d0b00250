/*
 * Runs the tables window, whose six panels share one TablesState and receive results as a
 * TablesView passed to each of them. Panels send their commands back through runCommand and
 * runReading, which this window supplies. A small table command works directly on the state; a
 * long one works in the background on a copy, which replaces the state when it finishes. Controls
 * and menus are disabled meanwhile, so the state holds still while it is copied and a cancelled
 * command leaves it as it was.
 */
#include "app/form2.h"

#include <QMenuBar>

#include "app/form3.h"
#include "moves/ui/learned_features_dialog.h"
#include "tables/random_tables.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"

namespace gowb {

TForm2::TForm2(ProgramState& state, tk::UiSeam& ui, TForm3* form3) : tk::Form(ui), st(state), Form3(form3) {
  setDesign("Form2", 120, 137, 1100, 742, tk::designFont("MS Sans Serif", 8));
  QWidget* c = client();
  TablesState& t = st.tables;
  // Going through showView means a result produced by one panel refreshes the others too, along
  // with the status line.
  const ShowTablesView show = [this](const TablesView& v) { showView(v); };
  statisticsPanel = new StatisticsPanel(c, t, canvas(), st.sampling.WorkBoard, show);
  tablePanel = new TablePanel(c, t, show);
  randomPanel = new RandomPanel(c, t, st.rng, show);
  modelPanel = new ModelPanel(c, t, show);
  // Rating needs the sampling and board states, which the model panel is not given, so this
  // callback brings them in.
  modelPanel->rateMoves = [this] { return rateCandidates(st.tables, st.sampling, st.wb); };
  treePanel = new TreePanel(c, t, st.rng, show);
  heldOutPanel = new HeldOutPanel(c, t, show);
  // Membership here is what connects a panel: the loop below gives it its two runners, and
  // showView reaches it through the same list. A panel left out would get neither.
  panels_ = {tablePanel, randomPanel, modelPanel, treePanel, statisticsPanel, heldOutPanel};
  for (TablesPanel* p : panels_) {
    p->runCommand = [this](const TablesRun& how, TablesCommand command) { runTablesCommand(how, std::move(command)); };
    p->runReading = [this](const TablesRun& how, bool longWork, ReadingWork work) {
      runReadingWork(how, longWork, std::move(work));
    };
  }
  statisticsPanel->Button16->raise();  // on the chart

  Button23 = tk::makeButton(c, "FORM 3", 320, 520, 89, 33, [this] { Button23Click(); });
  Button23->setObjectName("Button23");
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(13);
  Button23->setFont(f);
  Button14 = tk::makeButton(c, "Пок. 14", 416, 520, 89, 33, [this] { Button14Click(); });
  Button14->setObjectName("Button14");
  // The button is hidden, but its handler stays in use: the menu item "Pok. (140" calls it.
  Button14->hide();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  setStatusBar(StatusBar1);
  // The task's widget sits in the status bar, outside the client area, so it stays enabled while
  // onBusy disables the rest of the window.
  Task = new tk::BackgroundTask(StatusBar1);
  StatusBar1->addPermanentWidget(Task);
  Task->hide();
  // This stops the user's clicks, not calls made from code; the isRunning tests in the two runners
  // refuse those.
  Task->onBusy = [this](bool running) {
    client()->setEnabled(!running);
    menuBar()->setEnabled(!running);
  };
  Task->onCancelled = [this](const QString& caption) {
    StatusBar1->showMessage(caption + " cancelled: the table, the model and the tree are as they were");
  };
  Task->onFailed = [this](const QString& caption, const QString& error) {
    StatusBar1->showMessage(caption + " failed: " + error + "; the table, the model and the tree are as they were");
  };

  QMenuBar* bar = menuBar();
  Dopolnit1 = bar->addMenu("Dopolnit.");
  Pokdt0n31 = tk::addItem(Dopolnit1, "Pok. dt0n (3)", [this] { Pokdt0n31Click(); });
  Readgo0001 = tk::addItem(Dopolnit1, "Read go 000", [this] { Readgo0001Click(); });
  Pokprver1 = tk::addItem(Dopolnit1, "Pok. pr. ver", [this] { Pokprver1Click(); });
  Veropred1 = tk::addItem(Dopolnit1, "Ver. opred.", [this] { Veropred1Click(); });
  TEST1 = bar->addMenu("TEST");
  test1 = tk::addItem(TEST1, "test", [this] { test1Click(); });
  ZANESTI1 = tk::addItem(TEST1, "ZANESTI", [this] { ZANESTI1Click(); });
  Slucreg1 = tk::addItem(TEST1, "Sluc. reg.", [this] { Slucreg1Click(); });
  RASHIFROVAT1 = tk::addItem(TEST1, "RASHIFROVAT", [this] { RASHIFROVAT1Click(); });
  Pok1401 = tk::addItem(TEST1, "Pok. (140", [this] { Pok1401Click(); });
  tree1 = bar->addMenu("tree");
  N121 = tk::addItem(tree1, "1 - 2", [this] { N121Click(); });
  Vopros1 = bar->addMenu("Vopros");
  // The marks given here last until the window is shown, when FormShow sets them from isZap and
  // ifRand.
  isZAP1 = tk::addItem(Vopros1, "is ZAP", [this] { isZAP1Click(); }, true, true);
  IfRAND1 = tk::addItem(Vopros1, "If RAND", [this] { IfRAND1Click(); }, true, true);
  WR1 = bar->addMenu("W / R");
  WrDT1 = tk::addItem(WR1, "Wr DT", [this] { WrDT1Click(); });
  ReDT1 = tk::addItem(WR1, "Re DT", [this] { ReDT1Click(); });
  Moves1 = bar->addMenu("Moves");
  LearnedFeatures1 = tk::addItem(Moves1, "Learned features…", [this] { LearnedFeatures1Click(); });

  onShow = [this] { FormShow(); };
  // What a handler drew on the window lasts until the window is next exposed, as on a plain form.
  client()->onPaint = [this] { canvas().image().fill(tk::buttonFace()); };
}

// A view that failed without a status text leaves the earlier line standing, since neither branch
// applies.
void TForm2::showView(const TablesView& v) {
  for (TablesPanel* p : panels_) p->apply(v);
  // The status bar answers the last command: its own line, or nothing when it succeeded silently
  // (an earlier failure must not stand beside a later success).
  if (v.status)
    StatusBar1->showMessage(QString::fromStdString(*v.status));
  else if (v.ok)
    StatusBar1->clearMessage();
}

// A table of exactly LONG_WORK_ROWS rows still runs at once, and one row more sends it to the
// background; alwaysLong does so at any size. The direct path passes a null progress pointer, so a
// command must accept null.
void TForm2::runTablesCommand(const TablesRun& how, TablesCommand command) {
  if (Task->isRunning()) return;  // its controls are disabled; a call from code is refused too
  if (!how.alwaysLong && rowsInUse(st.tables) <= LONG_WORK_ROWS) {
    showView(command(st.tables, st.rng, nullptr));
    return;
  }
  // The reference names the member of st, not a local, so it stays valid after this function
  // returns. The table is copied inside the task to keep a large copy from holding up the window,
  // while the generator is copied here.
  const TablesState& now = st.tables;
  const RandomSource rngNow = st.rng;
  StatusBar1->clearMessage();  // the strip tells what runs; an earlier command's line does not stand beside it
  Task->start(how.caption, how.unit,
              [this, &now, rngNow, command = std::move(command)](WorkProgress& progress) -> tk::BackgroundTask::Commit {
                // The window changes nothing of the state while this runs, so reading it here is safe.
                auto copy = std::make_shared<TablesState>(now);
                // The command draws from its own copy of the generator, which is stored back
                // together with the table. After a cancel the old sequence is intact, and the same
                // command run again draws the same numbers.
                auto rng = std::make_shared<RandomSource>(rngNow);
                auto view = std::make_shared<TablesView>(command(*copy, *rng, &progress));
                return [this, copy, rng, view] {
                  // The panels hold references to st.tables, so its contents are exchanged while
                  // the object stays in place. The swap avoids copying a large table back, and the
                  // old contents go when the closure is released. showView must follow, so that
                  // the panels read the new state.
                  std::swap(st.tables, *copy);
                  st.rng = *rng;
                  showView(*view);
                };
              },
              how.cancellable);
}

// No copy of the state is made here, and the caller decides what counts as long. The work must
// therefore leave the state unchanged while it runs and put what touches the window into the
// function it returns. That function may be empty, and then the direct path shows nothing.
void TForm2::runReadingWork(const TablesRun& how, bool longWork, ReadingWork work) {
  if (Task->isRunning()) return;  // as runTablesCommand
  if (!longWork) {
    if (const std::function<void()> shown = work(nullptr)) shown();
    return;
  }
  StatusBar1->clearMessage();
  Task->start(how.caption, how.unit,
              [work = std::move(work)](WorkProgress& progress) -> tk::BackgroundTask::Commit { return work(&progress); },
              how.cancellable);
}

// Runs at each showing, so marks and panels follow what changed while the window was closed.
// Merging the two views lets one showView present both.
void TForm2::FormShow() {
  TablesView v = showTables(st.tables);
  mergeView(v, dropStaleListing(st.tables));
  tablePanel->showStart();
  isZAP1->setChecked(st.tables.isZap);
  IfRAND1->setChecked(st.tables.ifRand);
  showView(v);
  randomPanel->showStart();
  modelPanel->showStart();
}

void TForm2::Button23Click() { showForm3(); }

void TForm2::Button14Click() { showForm3(); }

// ShowModal returns when the third window closes, so the stale listing is judged against the state
// that window leaves behind. The view goes straight to tablePanel, which leaves the status line
// alone.
void TForm2::showForm3() {
  Form3->ShowModal(this);
  // Its workbench may have changed the table: a listing of what is gone is cleared.
  tablePanel->apply(dropStaleListing(st.tables));
}

void TForm2::Pokdt0n31Click() { tablePanel->Button3Click(); }

void TForm2::Readgo0001Click() { tablePanel->Button4Click(); }

void TForm2::Pokprver1Click() { randomPanel->Button13Click(); }

// The figures and the listing are merged into one view, so both appear together and a long run
// counts as a single task.
void TForm2::Veropred1Click() {
  runTablesCommand({"Ver. opred.", "rows"}, [](TablesState& t, RandomSource&, WorkProgress*) {
    TablesView v = columnFigures(t);
    mergeView(v, listTable(t));
    return v;
  });
}

// The tree is loaded straight into the state, past runTablesCommand and its isRunning test. The
// disabled menu bar keeps this from happening during a task; a call from code has to check for
// that itself.
void TForm2::test1Click() {
  tablePanel->Edit1->setValueText(31);  // nCol 32
  loadFixedTreeA(st.tables);
  showForm3();
}

void TForm2::ZANESTI1Click() { randomPanel->Button12Click(); }

// The tree goes in before the handler, so a copy of the state taken for a background run already
// contains it.
void TForm2::Slucreg1Click() {
  loadFixedTreeB(st.tables);
  randomPanel->Button7Click();
}

void TForm2::RASHIFROVAT1Click() { modelPanel->Button22Click(); }

void TForm2::Pok1401Click() { Button14Click(); }

void TForm2::N121Click() { loadFixedTreeC(st.tables); }

// The flag decides and the mark follows, whatever Qt's own toggle did to the item.
void TForm2::isZAP1Click() {
  st.tables.isZap = !st.tables.isZap;
  isZAP1->setChecked(st.tables.isZap);
}

void TForm2::IfRAND1Click() {
  st.tables.ifRand = !st.tables.ifRand;
  IfRAND1->setChecked(st.tables.ifRand);
}

// The size of the table decides whether this runs in the background, and Cancel is not offered.
// Dropping the copied state would undo a change to the table, but not what saveTable had already
// written to disk.
void TForm2::WrDT1Click() {
  runTablesCommand({"Wr DT", "rows", false, false},
                   [](TablesState& t, RandomSource&, WorkProgress*) { return saveTable(t); });
}

// The saved table's row count is tested because runTablesCommand measures the table in memory:
// with that one empty and a large one on disk, the load would otherwise run on the window's
// thread.
void TForm2::ReDT1Click() {
  // A large saved table is read off the window's thread into a copy, so Cancel keeps the table
  // there was.
  runTablesCommand({"Re DT", "rows", savedTableRows(st.tables) > LONG_WORK_ROWS},
                   [](TablesState& t, RandomSource&, WorkProgress* progress) { return loadTable(t, progress); });
}

void TForm2::LearnedFeatures1Click() {
  const moves::LearnedFeaturesView v = moves::learnedFeaturesView(st.tables.folder);
  if (!v.ok) {
    StatusBar1->showMessage(QString::fromStdString(v.status));
    return;
  }
  auto* dialog = new LearnedFeaturesDialog(this, v);
  // Qt deletes the dialog once it closes, so the pointer must not be used after showModal.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  seam().showModal(dialog, this);
}

}  // namespace gowb
