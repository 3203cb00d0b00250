// The guide's first session (docs/guide.md), step by step on the real windows in a fresh working
// folder with generated collections: load and replay a game, convert a collection, build a table,
// the model, the tree, the held-out check, a suggestion, the calculator. Each step checks what the
// guide says it gives. With GOWB_SCREENSHOTS=FOLDER set, each step's window is also saved there as
// the guide's picture (scripts/screenshots.sh).
#include <QDir>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "support/app_under_test.h"
#include "support/working_folder.h"
#include "toolkit/background_task.h"

using namespace gowb;

namespace {

// Runs one of the collection generators the guide names; true when it succeeded.
bool generate(const QString& script, const QStringList& args) {
  QProcess p;
  p.start("/usr/bin/python3", QStringList{QString(GOWB_SOURCE_DIR) + "/bench/" + script} + args);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Saves the window as FOLDER/NAME.png when GOWB_SCREENSHOTS names a folder: a palette of 256 colours
// keeps the pictures small.
void shoot(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("GOWB_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QCoreApplication::processEvents();
  const QImage image = window->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  QVERIFY(image.save(QDir(folder).filePath(name + ".png")));
}

// A modal window as the user sees it: shown (its show event fills it), saved, hidden again.
void shootModal(QWidget* w, const QString& name) {
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  shoot(w, name);
  w->hide();
}

}  // namespace

class FirstSessionTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void firstSession();

 private:
  void replayAGame();
  void convertACollection();
  void buildTableModelTree();
  void heldOutCheck();
  void suggestAMove();
  void calculator();

  std::unique_ptr<test::WorkingFolder> work;
};

void FirstSessionTest::init() {
  QVERIFY(test::enterFreshFolder(work));
  QVERIFY(generate("make_sgf_games.py", {"games", "40", "160"}));  // standard SGF: games/0000.sgf ...
  QVERIFY(generate("make_games.py", {".", "5", "120"}));           // the master collection kelvardo/
  QVERIFY(QDir().mkpath("RESUL") && QDir().mkpath("TR/data"));     // the windows make no folders
  start();
}

void FirstSessionTest::cleanup() {
  stop();
  work.reset();
}

void FirstSessionTest::firstSession() {
  // Start: the calculator comes first, over the main window.
  seam->onModal = [](QWidget* w) { shootModal(w, "00-start-calculator"); };
  windows.form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(windows.form1.get()));
  QTRY_COMPARE(seam->log, QStringList{"modal Zhegalkin polynomial"});
  seam->onModal = {};
  replayAGame();
  convertACollection();
  buildTableModelTree();
  heldOutCheck();
  suggestAMove();
  calculator();
}

// "Read SGF (M)" loads a game of the master collection; "+1" replays it move by move.
void FirstSessionTest::replayAGame() {
  TForm1& f = *windows.form1;
  f.Notpaint1->trigger();  // the board is painted
  seam->openAnswers = {work->filePath("kelvardo/kelvardo002.sgf")};
  f.board->Button5->click();
  QVERIFY(f.board->RichEdit1->lines().size() > 60);
  for (int k = 0; k < 60; ++k) f.replay->Button9->click();
  QCOMPARE(f.board->Edit6->text(), QString("59"));
  shoot(&f, "01-replay");
}

// "Sample SGF collection…": games/ into the working folder's go_0/ ... and index.tsv.
void FirstSessionTest::convertACollection() {
  TForm1& f = *windows.form1;
  seam->fileOrFolderAnswers = {work->filePath("games")};
  seam->folderAnswers = {work->path()};
  bool summaryShot = false;
  seam->onModal = [&](QWidget* w) {
    shootModal(w, "02-sample-summary");
    summaryShot = true;
  };
  f.SampleSGFcollection1->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!f.sampling->Task->isRunning(), 60000);
  QTRY_VERIFY(summaryShot);
  seam->onModal = {};
  QVERIFY(QFileInfo::exists(work->filePath("index.tsv")));
  QVERIFY(QFileInfo::exists(work->filePath("go_1/039.dat")));
  shoot(&f, "03-sampled");
}

// The second window: "СУММИРУЕМ 9" over games 0 .. 29, "Расшифровать 22", "RASHIFR DEREVO (6)",
// "WR +1 18" and "Wr DT".
void FirstSessionTest::buildTableModelTree() {
  TForm2& f = *windows.form2;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  f.tablePanel->Edit13->setText("0");
  f.tablePanel->Edit9->setText("30");
  f.tablePanel->Button9->click();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  QVERIFY(state->tables.nra > 1000);
  shoot(&f, "04-table");
  f.modelPanel->Button22->click();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  QVERIFY(QFileInfo::exists(work->filePath("RESUL/DT.dat")));
  shoot(&f, "05-model");
  f.treePanel->Button6->click();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  f.treePanel->Button18->click();
  QVERIFY(QFileInfo::exists(work->filePath("TR/000.dat")));
  f.WrDT1->trigger();  // the held-out check reads the saved table beside the tree
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  QVERIFY(QFileInfo::exists(work->filePath("TR/data/DT.dat")));
  shoot(&f, "06-tree");
}

// "Held-out tree" over games 30 .. 39, which the table did not hold.
void FirstSessionTest::heldOutCheck() {
  TForm2& f = *windows.form2;
  f.tablePanel->Edit13->setText("30");
  f.tablePanel->Edit9->setText("40");
  // The games come from a conversion, so the window of the figures shows the colour baseline of the
  // table the window built, and the figures split by colour, handicap and move.
  QString colour;
  int splits = 0;
  seam->onModal = [&](QWidget* w) {
    w->resize(w->width(), 900);
    shootModal(w, "07-heldout-window");
    if (auto* label = w->findChild<QLabel*>("ColourBaselineLabel")) colour = label->text();
    if (auto* table = w->findChild<QTableWidget*>("Splits")) splits = table->rowCount();
  };
  f.heldOutPanel->HeldOutButton->click();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  QTRY_VERIFY(!colour.isEmpty());
  seam->onModal = {};
  QVERIFY2(f.heldOutPanel->HeldOutLabel->text().startsWith("rows "), qPrintable(f.StatusBar1->currentMessage()));
  QVERIFY2(colour.startsWith("Colour baseline 0."), qPrintable(colour));
  QVERIFY(splits >= 5);  // black, white; even, handicap; at least one range of moves
  shoot(&f, "07-heldout");
  f.hide();
}

// "Ntek = 92 Zap stockX" turns the position after 20 moves of game Ntek (4); "Pok +F2 43" rates its free
// points with the model and marks the three best.
void FirstSessionTest::suggestAMove() {
  TForm1& f = *windows.form1;
  f.sampling->Edit4->setText("4");
  f.Ntek92ZapstockX1->trigger();
  f.suggestionPanel->Button43->click();
  QVERIFY(state->wb.markedPoints[0].x >= 0);
  QVERIFY(f.suggestionPanel->Label29->text() != "Label29");
  shoot(&f, "08-suggestion");
}

// The calculator: a function typed into the f column, then "Make  Zhegalkin polynomial".
void FirstSessionTest::calculator() {
  TForm3& f = *windows.form3;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  ZhegalkinCalculator& c = *f.calculator;
  const QStringList parity = QString("0110100110010110").split("", Qt::SkipEmptyParts);
  c.RichEdit3->setLines(parity);  // as typed: a change of the column's text
  QVERIFY(c.Button99->isEnabled());
  c.Button99->click();
  // The parity of four variables: its polynomial is X1 + X2 + X3 + X4.
  QString g;
  for (std::uint8_t b : state->zhegalkin.g) g += b ? '1' : '0';
  QCOMPARE(g, QString("0110100010000000"));
  QVERIFY(!c.RichEdit4->textCrLf().isEmpty());
  shoot(&f, "09-calculator");
  f.hide();
}

QTEST_MAIN(FirstSessionTest)
#include "first_session_test.moc"
