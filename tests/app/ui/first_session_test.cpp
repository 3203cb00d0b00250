// The guide's first session (docs/guide.md), step by step on the real windows in a fresh working
// folder with generated collections: load and replay a game, convert a collection, build a table,
// the model, the tree, the held-out check, a suggestion, the calculator. Each step checks what the
// guide says it gives, in the guide's own words: the results it quotes are read from its text. With GOWB_SCREENSHOTS=FOLDER set, each step's window is also saved there as
// the guide's picture (scripts/screenshots.sh).
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtEndian>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "app/guide_words.h"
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

// Saves the window as FOLDER/NAME.png when GOWB_SCREENSHOTS names a folder: in full colour (a
// palette would band the calculator's gradient and whiten the greys), at the strongest compression.
void shoot(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("GOWB_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QCoreApplication::processEvents();
  const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
  QVERIFY(image.save(QDir(folder).filePath(name + ".png"), "PNG", 0));
}

// The count of records at the head of a sample file; -1 when it cannot be read.
int recordsOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray head = f.read(4);
  return head.size() == 4 ? qFromLittleEndian<qint32>(head.constData()) : -1;
}

// What the guide's first session says of a step's result: the first group of `pattern` matched in
// the section's text with its line breaks and runs of spaces made single spaces; empty when the
// guide says nothing of the kind (the check then fails and names the pattern).
QString fromGuide(const QString& pattern) {
  static const QString session = [] {
    const QString guide = builtInGuide();
    const qsizetype from = guide.indexOf("## A first session"), to = guide.indexOf("\n## ", from + 1);
    return guide.mid(from, to - from).simplified();
  }();
  const QRegularExpressionMatch m = QRegularExpression(pattern).match(session);
  return m.hasMatch() ? m.captured(1) : QString();
}

#define GUIDE_SAYS(var, pattern)        \
  const QString var = fromGuide(pattern); \
  QVERIFY2(!var.isEmpty(), "the guide's first session does not say: " pattern)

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
  GUIDE_SAYS(notPaint, "First (uncheck) \"MT WORK\" → \"Not paint\": it is checked at start");
  QVERIFY(f.Notpaint1->isChecked());
  f.Notpaint1->trigger();
  QVERIFY(!f.Notpaint1->isChecked());  // the board is painted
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
  GUIDE_SAYS(lastGame, "The status bar shows (\\d+): the number of the last game read");
  QCOMPARE(f.StatusBar1->currentMessage(), lastGame);
  GUIDE_SAYS(counts, "the rows (\"000\", \"001\" and \"002\"): the column \"go_0u;\"");
  QCOMPARE(f.tablePanel->Label22->text().toInt(), recordsOf(work->filePath("go_0u/000.dat")));
  QCOMPARE(f.tablePanel->Label27->text().toInt(), recordsOf(work->filePath("go_1u/002.dat")));
  shoot(&f, "04-table");
  f.modelPanel->Button22->click();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  QVERIFY(QFileInfo::exists(work->filePath("RESUL/DT.dat")));
  // The first row of GroupBox3 is the best column; the rows below stay as the guide says.
  GUIDE_SAYS(below, "The two rows below stay (\\d+): this command fills only the best column");
  QCOMPARE(f.modelPanel->Label28->text(), QString::number(state->tables.model.best1));
  for (QLabel* l : {f.modelPanel->Label49, f.modelPanel->Label50, f.modelPanel->Label52, f.modelPanel->Label54})
    QCOMPARE(l->text(), below);
  shoot(&f, "05-model");
  GUIDE_SAYS(levels, "\"NLEV=\" \\((\\d+) at start");
  QCOMPARE(f.treePanel->Edit8->text(), levels);
  f.treePanel->Button6->click();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  f.treePanel->Button18->click();
  QVERIFY(QFileInfo::exists(work->filePath("TR/000.dat")));
  GUIDE_SAYS(treeSaved, "the status bar says \"([^\"]+)\"\\. \"W / R\"");
  QVERIFY2(f.StatusBar1->currentMessage().startsWith(treeSaved), qPrintable(f.StatusBar1->currentMessage()));
  f.WrDT1->trigger();  // the held-out check reads the saved table beside the tree
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);
  QVERIFY(QFileInfo::exists(work->filePath("TR/data/DT.dat")));
  GUIDE_SAYS(tableSaved, "the held-out check reads; the status bar says \"([^\"]+)\"");
  QVERIFY2(f.StatusBar1->currentMessage().startsWith(tableSaved), qPrintable(f.StatusBar1->currentMessage()));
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
  GUIDE_SAYS(values, "For the values ([01]{16}) the rows");
  const QStringList parity = values.split("", Qt::SkipEmptyParts);
  c.RichEdit3->setLines(parity);  // as typed: a change of the column's text
  QVERIFY(c.Button99->isEnabled());
  c.Button99->click();
  // The parity of four variables: the rows marked in G(f) are those the guide names.
  GUIDE_SAYS(marked, "the rows ([0-9, and]+) are marked: X1 \\+ X2 \\+ X3 \\+ X4");
  QStringList ones;
  for (std::size_t k = 0; k < state->zhegalkin.g.size(); ++k)
    if (state->zhegalkin.g[k]) ones << QString::number(k);
  QCOMPARE(ones, marked.split(QRegularExpression(",? and |, ")));
  QVERIFY(!c.RichEdit4->textCrLf().isEmpty());
  shoot(&f, "09-calculator");
  f.hide();
}

QTEST_MAIN(FirstSessionTest)
#include "first_session_test.moc"
