// Long commands of the second window run off its thread: the event loop keeps turning while a
// tree is built over a large table, the result shows when it ends, Cancel leaves the table, the
// model and the tree as they were, and no second command starts meanwhile. The held-out check of a
// large range and "Re DT" of a large saved table run off the thread too, and Cancel keeps what the
// window showed and held.
#include <QMenuBar>
#include <QtTest>
#include <filesystem>

#include "app/application.h"
#include "support/app_under_test.h"
#include "tables/evaluation.h"
#include "tables/heldout_fixture.h"
#include "tables/model.h"
#include "tables/table_files.h"
#include "tables/table_commands.h"
#include "tables/tables_fixture.h"
#include "tables/ui/tables_window_fixture.h"

using namespace gowb;

class LongWorkTest : public QObject, public test::TablesWindowUnderTest {
  Q_OBJECT

 private slots:
  void init() { startTablesWindow(); }
  void cleanup() { stopTablesWindow(); }

  void treeOverALargeTableKeepsTheWindowTurning();
  void cancelKeepsTheEarlierState_data();
  void cancelKeepsTheEarlierState();
  void noSecondCommandWhileOneRuns();
  void heldOutOverALargeRange_data();
  void heldOutOverALargeRange();
  void reDtOfALargeSavedTable_data();
  void reDtOfALargeSavedTable();

 private:
  TForm2& form() { return *windows.form2; }
  TablesState& tables() { return state->tables; }
  tk::BackgroundTask& task() { return *form().Task; }
  QString status() { return form().StatusBar1->currentMessage(); }

  // A random table of more rows than the window works on at once.
  void largeTable() { test::randomRows(tables(), LONG_WORK_ROWS + 20000, 17, 5); }

};

void LongWorkTest::treeOverALargeTableKeepsTheWindowTurning() {
  largeTable();
  form().treePanel->Edit8->setText("12");
  TablesState expected = tables();
  buildDecisionTree(expected);

  int ticksWhileRunning = 0;
  QTimer timer;
  timer.setInterval(1);
  connect(&timer, &QTimer::timeout, [&] { ticksWhileRunning += task().isRunning(); });
  timer.start();

  form().treePanel->Button6->click();
  // The click returned with the tree still being built: progress shown, the commands disabled,
  // the state untouched until the build ends.
  QVERIFY(task().isRunning());
  QVERIFY(task().isVisible());
  QVERIFY(!form().treePanel->Button6->isEnabled());
  QVERIFY(!form().menuBar()->isEnabled());
  QCOMPARE(tables().GGG3, 1);
  QTRY_VERIFY_WITH_TIMEOUT(!task().isRunning(), 120000);
  QVERIFY2(ticksWhileRunning > 0, "no timer tick while the tree was built");

  QVERIFY(!task().isVisible());
  QVERIFY(form().treePanel->Button6->isEnabled());
  QCOMPARE(tables().tree.nodeCode, expected.tree.nodeCode);
  QCOMPARE(tables().tree.nodeRows, expected.tree.nodeRows);
  QCOMPARE(tables().GGG3, -1);
  QCOMPARE(form().treePanel->Label9->text(), QString("4095"));
  QCOMPARE(status(), QString("tree of 12 levels: 4095 nodes processed, the last split at node 4094"));
}

// Each long command, cancelled at once, leaves the table, the model and the tree as they were.
void LongWorkTest::cancelKeepsTheEarlierState_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("tree") << "Button6";
  QTest::newRow("model") << "Button22";
  QTest::newRow("table from 150 sample files") << "Button9";
  QTest::newRow("tree files") << "Button19";
}

void LongWorkTest::cancelKeepsTheEarlierState() {
  QFETCH(QString, command);
  // An earlier tree and model over a small table (built at once), then a large table.
  test::randomRows(tables(), 300, 17, 9);
  form().treePanel->Edit8->setText("4");
  form().treePanel->Button6->click();
  form().modelPanel->Edit6->setText("7");  // GGG3, which the tree build would set to −1
  form().modelPanel->Button22->click();
  QVERIFY(!task().isRunning());
  largeTable();
  form().tablePanel->Edit9->setText("150");  // files 0 .. 149, none of them there
  const TablesState before = tables();
  std::filesystem::remove_all(folder->path() / "RESUL");

  QPushButton* button = form().findChild<QPushButton*>(command);
  QVERIFY(button);
  button->click();
  QVERIFY(task().isRunning());
  task().CancelButton->click();
  QTRY_VERIFY_WITH_TIMEOUT(!task().isRunning(), 120000);

  QVERIFY2(status().contains("cancelled"), qPrintable(status()));
  QVERIFY(status().startsWith(button->text()));
  QCOMPARE(tables().nra, before.nra);
  QCOMPARE(tables().nCol, before.nCol);
  QVERIFY(tables().table == before.table);
  QCOMPARE(tables().GGG3, 7);
  QCOMPARE(tables().tree.nodeCode, before.tree.nodeCode);
  QCOMPARE(tables().model.columnScore, before.model.columnScore);
  QCOMPARE(tables().model.agree1, before.model.agree1);
  QVERIFY(!std::filesystem::exists(folder->path() / "RESUL/DT.dat"));
  QVERIFY(form().client()->isEnabled());
}

void LongWorkTest::noSecondCommandWhileOneRuns() {
  largeTable();
  form().treePanel->Edit8->setText("8");
  form().treePanel->Button6->click();
  QVERIFY(task().isRunning());
  // Neither a click (the controls are disabled) nor a handler called from code starts the model.
  QTest::mouseClick(form().modelPanel->Button22, Qt::LeftButton);
  form().modelPanel->Button22Click();
  form().RASHIFROVAT1->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!task().isRunning(), 120000);
  QVERIFY(!std::filesystem::exists(folder->path() / "RESUL/DT.dat"));
  QCOMPARE(form().modelPanel->Label28->text(), QString("0"));
  QCOMPARE(tables().model.best2, 0);  // only the whole model sets it; the tree's choices do not
}

// Counts the ticks of a 1 ms timer that come while the window's long work runs.
struct TicksWhileRunning {
  QTimer timer;
  int ticks = 0;
  explicit TicksWhileRunning(tk::BackgroundTask& task) {
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this, &task] { ticks += task.isRunning(); });
    timer.start();
  }
};

void LongWorkTest::heldOutOverALargeRange_data() {
  QTest::addColumn<bool>("cancel");
  QTest::newRow("to its end") << false;
  QTest::newRow("cancelled") << true;
}

// The hand-made tree over held-out game 0 (at once: a small range), then over games 0 .. 300 whose
// games 1 .. 300 are links to one game of 1 000 records a side: 600 007 rows.
void LongWorkTest::heldOutOverALargeRange() {
  QFETCH(bool, cancel);
  namespace fs = std::filesystem;
  const fs::path root = folder->path();
  QVERIFY(test::writeHandMadeTreeAndTable(root));
  test::writeHeldOutGame(root);
  std::vector<std::vector<int>> records;
  for (int r = 0; r < 1000; ++r) records.push_back(r % 3 == 0 ? std::vector<int>{5} : std::vector<int>{5, 7});
  const std::string bytes = test::sampleRecords(records);
  test::writeBytes(root / "big/go_0.dat", bytes);
  test::writeBytes(root / "big/go_1.dat", bytes);
  test::writeBytes(root / "big/count.dat", test::int32Bytes(1000));
  for (int g = 1; g <= 300; ++g) {
    const std::string name = (g < 100 ? std::string(g < 10 ? "00" : "0") : std::string()) + std::to_string(g) + ".dat";
    fs::create_symlink(root / "big/go_0.dat", root / "go_0" / name);
    fs::create_symlink(root / "big/count.dat", root / "go_0u" / name);
    fs::create_symlink(root / "big/go_1.dat", root / "go_1" / name);
    fs::create_symlink(root / "big/count.dat", root / "go_1u" / name);
  }
  HeldOutPanel& panel = *form().heldOutPanel;
  TablePanel& table = *form().tablePanel;
  table.Edit13->setText("0");
  table.Edit9->setText("1");
  table.Edit7->setText("0");
  table.Edit14->setText("10");
  panel.HeldOutButton->click();
  QVERIFY(!task().isRunning());
  const QString small = panel.HeldOutLabel->text();
  QCOMPARE(small, QString("rows 7 accuracy 0.571429 baseline 0.571429 open 3"));

  table.Edit9->setText("301");
  table.Edit14->setText("1000");
  const HeldOutView expected = heldOutTreeView(tables());
  QVERIFY(expected.ok);
  QVERIFY2(QString::fromStdString(expected.lines.back()).startsWith("rows 600007 "), expected.lines.back().c_str());
  TicksWhileRunning ticks(task());
  panel.HeldOutButton->click();
  QVERIFY(task().isRunning());
  QVERIFY(!panel.HeldOutButton->isEnabled());
  QVERIFY(!form().menuBar()->isEnabled());
  if (cancel) task().CancelButton->click();
  QTRY_VERIFY_WITH_TIMEOUT(!task().isRunning(), 120000);
  QVERIFY(panel.HeldOutButton->isEnabled());
  if (cancel) {
    QCOMPARE(panel.HeldOutLabel->text(), small);
    QCOMPARE(panel.ConfusionLabel->text(), QString("confusion 1 2 1 3"));
    QCOMPARE(panel.LevelBars->at(0), 3.0 / 7);
    QVERIFY2(status().startsWith("Held-out tree cancelled"), qPrintable(status()));
  } else {
    QVERIFY2(ticks.ticks > 0, "no timer tick while the held-out rows were classified");
    QCOMPARE(panel.HeldOutLabel->text(), QString::fromStdString(expected.lines.back()));
    QCOMPARE(panel.LevelBars->at(0), expected.levelAccuracy[0]);
    QVERIFY2(status().startsWith("tree 0: rows 600007 "), qPrintable(status()));
  }
}

void LongWorkTest::reDtOfALargeSavedTable_data() {
  QTest::addColumn<bool>("cancel");
  QTest::newRow("to its end") << false;
  QTest::newRow("cancelled") << true;
}

// A saved table of more rows than the window reads at once, over a small table in the window.
void LongWorkTest::reDtOfALargeSavedTable() {
  QFETCH(bool, cancel);
  {
    auto saved = test::freshTables();
    saved->folder = folder->path();
    test::randomRows(*saved, LONG_WORK_ROWS + 1, 9, 23);
    std::filesystem::create_directories(folder->path() / "TR/data");
    QVERIFY(saveTable(*saved).ok);
  }
  test::randomRows(tables(), 300, 17, 9);
  const TablesState before = tables();
  TicksWhileRunning ticks(task());
  form().ReDT1->trigger();
  QVERIFY(task().isRunning());
  QVERIFY(!form().menuBar()->isEnabled());
  if (cancel) task().CancelButton->click();
  QTRY_VERIFY_WITH_TIMEOUT(!task().isRunning(), 120000);
  if (cancel) {
    QVERIFY2(status().startsWith("Re DT cancelled"), qPrintable(status()));
    QCOMPARE(tables().nra, 300);
    QCOMPARE(tables().nCol, 17);
    QVERIFY(tables().table == before.table);
  } else {
    QVERIFY2(ticks.ticks > 0, "no timer tick while the saved table was read");
    QCOMPARE(tables().nra, LONG_WORK_ROWS + 1);
    QCOMPARE(tables().nCol, 9);
    QCOMPARE(form().tablePanel->Edit2->text(), QString::number(LONG_WORK_ROWS + 1));
  }
}

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
