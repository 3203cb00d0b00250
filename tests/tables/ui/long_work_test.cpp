// Long commands of the second window run off its thread: the event loop keeps turning while a
// tree is built over a large table, the result shows when it ends, Cancel leaves the table, the
// model and the tree as they were, and no second command starts meanwhile.
#include <QMenuBar>
#include <QtTest>
#include <filesystem>

#include "app/application.h"
#include "support/app_under_test.h"
#include "tables/model.h"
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
  tables().tree.NLEV = 12;  // the edit shows "12" already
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
  QCOMPARE(status(), QString("4094"));
}

// Each long command, cancelled at once, leaves the table, the model and the tree as they were.
void LongWorkTest::cancelKeepsTheEarlierState_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("tree") << "Button6";
  QTest::newRow("model") << "Button22";
  QTest::newRow("table from 150 sample files") << "Button9";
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

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
