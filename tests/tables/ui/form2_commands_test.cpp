// The second window's commands, pressed as the user does: "СУММИРУЕМ 9" over sample files written
// by the test, the row-count buttons, "Расшифровать 22" and "Rashifr |2|" filling the chart and
// the labels, "RASHIFR DEREVO (6)" and the tree files, "qhust 15", the random table of
// "Sl reg + ZANESTI17", "Wr DT" / "Re DT", and the status bar's answers.
#include <QProcess>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <random>

#include "app/application.h"
#include "app/form3.h"
#include "sampling/sample_files.h"
#include "support/app_under_test.h"
#include "tables/random_tables.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "tables/tables_fixture.h"
#include "tables/ui/tables_window_fixture.h"

using namespace gowb;

namespace {

// The most ticks that any value axis of the window's charts asked for at any moment: after every
// change of an axis's range, tick mode, interval or count, the ticks it lays out then (one per
// interval over the range with dynamic ticks, the tick count with fixed ones).
class TickWatch {
 public:
  explicit TickWatch(QWidget* window) {
    for (QChartView* view : window->findChildren<QChartView*>())
      for (QAbstractAxis* a : view->chart()->axes())
        if (auto* axis = qobject_cast<QValueAxis*>(a)) watch(axis);
  }
  int axes() const { return axes_; }
  double most = 0;

 private:
  void watch(QValueAxis* axis) {
    ++axes_;
    const auto seen = [this, axis] {
      const bool dynamic = axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() > 0;
      most = std::max(most, dynamic ? (axis->max() - axis->min()) / axis->tickInterval() + 1 : double(axis->tickCount()));
    };
    QObject::connect(axis, &QValueAxis::rangeChanged, seen);
    QObject::connect(axis, &QValueAxis::tickTypeChanged, seen);
    QObject::connect(axis, &QValueAxis::tickIntervalChanged, seen);
    QObject::connect(axis, &QValueAxis::tickCountChanged, seen);
  }
  int axes_ = 0;
};

}  // namespace

class Form2CommandsTest : public QObject, public test::TablesWindowUnderTest {
  Q_OBJECT

 private slots:
  void init() { startTablesWindow(); }
  void cleanup() { stopTablesWindow(); }

  void sumReadsTheRecordWindowOfEachFile();
  void rowCountButtons();
  void reducedFilesAndFiguresFromTheMenu();
  void decipherFillsChartAndLabels();
  void savedModelShowsThreeBestColumns();
  void treeBuildAndTreeFiles();
  void histogramOfColumnPercentages();
  void randomTableFromTheGeneratorTree();
  void savedTableRestoresEverything();
  void aLaterSuccessReplacesAnEarlierFailure();
  void theListShowsTheLastListing();
  void everyChartSequenceMakesFewTicks();
  void modelFileEqualsTheCommandLines();
  void savedTreeKeepsTheLevelsItWasBuiltWith();

 private:
  TForm2& form() { return *windows.form2; }
  TablesState& tables() { return state->tables; }
  QString status() { return form().StatusBar1->currentMessage(); }

  // Sample files of game n: `won` records in go_0 (count in go_0u), `lost` in go_1.
  void writeSamples(int n, int won, int lost) {
    const SamplePaths p = masterSamplePaths(n);
    folder->write(p.go0u, test::le32(won));
    folder->write(p.go0, test::records(won, SAMPLE_BYTES));
    folder->write(p.go1u, test::le32(lost));
    folder->write(p.go1, test::records(lost, SAMPLE_BYTES));
  }

  // 256 random rows of nCol columns whose column 5 equals the class; set through the edits.
  void classInColumn5(int nCol = 17) {
    std::mt19937 rng(11);
    std::vector<std::uint8_t> bits(nCol - 1);
    for (int r = 0; r < 256; ++r) {
      for (auto& b : bits) b = std::uint8_t(rng() & 1);
      bits[4] = std::uint8_t(r % 3 == 0);
      tables().table.writeRow(r, bits[4], bits.data(), nCol - 1);
    }
    form().tablePanel->Edit1->setText(QString::number(nCol - 1));
    form().tablePanel->Edit2->setText("256");
  }

  QList<qreal> bars() {
    QList<qreal> v;
    QBarSet* set = form().statisticsPanel->Series2Bars;
    for (int i = 0; i < set->count(); ++i) v << set->at(i);
    return v;
  }

};

void Form2CommandsTest::sumReadsTheRecordWindowOfEachFile() {
  TablePanel& tp = *form().tablePanel;
  writeSamples(0, 55, 8);   // records 10 .. 54 of the winner, none of the loser
  writeSamples(1, 12, 60);  // records 10, 11 and 10 .. 59
  tp.Edit9->setText("2");
  tp.Button9->click();
  QCOMPARE(tp.Edit2->text(), QString("97"));
  QCOMPARE(tp.Edit1->text(), QString("722"));
  QCOMPARE(tp.listing->rowCount(), 97);
  QCOMPARE(status(), QString("1"));
  QCOMPARE(tp.Label22->text(), QString("55"));
  QCOMPARE(tp.Label23->text(), QString("8"));
  QCOMPARE(tp.Label24->text(), QString("12"));
  QCOMPARE(tp.Label25->text(), QString("60"));
  QCOMPARE(tp.Label26->text(), QString("0"));  // no file 2 was read
  // Row 0 is record 10 of go_0/000 (class 1, byte 10 set); row 47 record 10 of go_1/001 (class 0).
  const QString row0 = tp.listing->index(0).data().toString();
  QVERIFY(row0.startsWith("0   1   0000000000100"));
  QCOMPARE(row0.size(), 8 + 722);
  QVERIFY(tp.listing->index(47).data().toString().startsWith("47   0  0000000000100"));

  // "Есть 1/2" on "Да": winners only; the go_1u labels keep their text.
  writeSamples(1, 12, 30);
  tp.halfGroup->items[1]->click();
  tp.Button9->click();
  QCOMPARE(tp.Edit2->text(), QString("47"));
  QCOMPARE(tp.Label25->text(), QString("60"));

  // NtpCON = NtpNAC reads nothing.
  tp.Edit9->setText("0");
  tp.Button9->click();
  QCOMPARE(tables().nra, 0);
}

void Form2CommandsTest::rowCountButtons() {
  TablePanel& tp = *form().tablePanel;
  const struct {
    QString before;
    QPushButton* button;
    QString after;
  } cases[] = {{"2048", tp.Button20, "4096"}, {"5", tp.Button21, "2"}, {"1", tp.Button21, "0"},
               {"1048576", tp.Button20, "1048576"}};
  for (const auto& c : cases) {
    tp.Edit2->setText(c.before);
    c.button->click();
    QCOMPARE(tp.Edit2->text(), c.after);
    QCOMPARE(tables().nra, c.after.toInt());
  }
  QVERIFY(status().contains("NRAMAX"));  // "*2" beyond the capacity says so

  tp.Edit2->setText("3");
  tp.Button3->click();
  QCOMPARE(tp.listing->rowCount(), 3);
  tp.Button2->click();
  QCOMPARE(tp.listing->rowCount(), 0);
  QCOMPARE(tp.Edit2->text(), QString("0"));
}

void Form2CommandsTest::reducedFilesAndFiguresFromTheMenu() {
  TForm2& f = form();
  // Records of nCol − 1 = 4 bytes: three of class 1, two of class 0, appended after the rows in use.
  folder->write("g0u/000.dat", test::le32(3));
  folder->write("g0/000.dat", std::string("\1\0\0\0" "\1\1\0\0" "\1\1\1\0", 12));
  folder->write("g1u/000.dat", test::le32(2));
  folder->write("g1/000.dat", std::string("\0\0\0\1" "\0\0\1\1", 8));
  f.tablePanel->Edit1->setText("4");
  f.tablePanel->Edit2->setText("1");
  tables().table.writeRow(0, 0, std::vector<std::uint8_t>(4, 0).data(), 4);
  f.Readgo0001->trigger();
  QCOMPARE(f.tablePanel->Edit2->text(), QString("6"));
  QCOMPARE(f.tablePanel->listing->rowCount(), 6);
  QCOMPARE(f.tablePanel->listing->index(3).data().toString(), QString("3   1   1110"));
  QCOMPARE(f.tablePanel->listing->index(5).data().toString(), QString("5   0  0011"));

  // "Ver. opred.": per bit column the percentage, the permille and the ones, each as 16 bits
  // (50 000 and 33 333 wrap round).
  f.Veropred1->trigger();
  QCOMPARE(f.statisticsPanel->Edit3->text(), QString("50  33  33  33  "));
  QCOMPARE(f.statisticsPanel->Edit10->text(), QString("-15536 -32203 -32203 -32203 "));
  QCOMPARE(f.statisticsPanel->Edit11->text(), QString("3 2 2 2 "));

  // "Pok. pr. ver": the probabilities line, one value per bit column.
  f.Pokprver1->trigger();
  QCOMPARE(f.statisticsPanel->Edit4->text().split(' ', Qt::SkipEmptyParts).size(), 4);
}

void Form2CommandsTest::decipherFillsChartAndLabels() {
  ModelPanel& mp = *form().modelPanel;
  StatisticsPanel& sp = *form().statisticsPanel;
  classInColumn5();
  form().tablePanel->Button3->click();  // the listing computes colPercent

  // No RESUL folder: the model is shown, and the status bar says the file was not written.
  mp.Button22->click();
  QCOMPARE(bars().size(), 17);
  for (int c = 0; c < 17; ++c) QCOMPARE(bars()[c], tables().model.columnScore[c]);
  QCOMPARE(sp.Series2Bars->color(), QColor(0, 128, 0));
  QCOMPARE(mp.Label28->text(), QString("5"));
  QCOMPARE(mp.Label32->text(), QString::number(tables().stats.colPercent[5]));
  QCOMPARE(mp.Label44->text(), QString("1"));
  QVERIFY(!mp.Label48->text().isEmpty() && mp.Label48->text() != "0");
  QCOMPARE(sp.Edit3->text().split("  ", Qt::SkipEmptyParts).size(), 16);
  QCOMPARE(sp.Edit10->text().split(' ', Qt::SkipEmptyParts).size(), 16);
  QCOMPARE(sp.Edit11->text().split(' ', Qt::SkipEmptyParts).size(), 16);
  QVERIFY(status().contains("RESUL"));
  QVERIFY(!folder->exists("RESUL/DT.dat"));

  // With the folder the model file is written; "is ZAP" unchecked writes nothing.
  std::filesystem::create_directory(folder->path() / "RESUL");
  mp.Button22->click();
  QCOMPARE(std::filesystem::file_size(folder->path() / "RESUL/DT.dat"), std::uintmax_t(MODEL_FILE_BYTES));
  std::filesystem::remove(folder->path() / "RESUL/DT.dat");
  form().isZAP1->trigger();
  form().RASHIFROVAT1->trigger();
  QVERIFY(!folder->exists("RESUL/DT.dat"));
  QCOMPARE(mp.Label28->text(), QString("5"));
}

void Form2CommandsTest::savedModelShowsThreeBestColumns() {
  ModelPanel& mp = *form().modelPanel;
  // Nothing to read: the labels stay and the status bar says why.
  mp.Button8->click();
  QCOMPARE(mp.Label49->text(), QString("0"));
  QVERIFY(!status().isEmpty());

  // A model of the 723-column sample table, saved and read back: the same scores and best columns.
  std::filesystem::create_directory(folder->path() / "RESUL");
  classInColumn5(723);
  form().tablePanel->Button3->click();
  mp.Edit6->setText("-1");
  mp.Button22->click();
  const QList<qreal> scores = bars();
  QCOMPARE(scores.size(), 723);
  const QString best1 = mp.Label28->text(), score1 = mp.Label48->text();
  const int best2 = tables().model.best2, best3 = tables().model.best3;
  tables().model = ModelState();
  form().tablePanel->Edit1->setText("16");
  mp.Button8->click();
  QCOMPARE(form().tablePanel->Edit1->text(), QString("722"));
  QCOMPARE(bars(), scores);
  QCOMPARE(mp.Label44->text(), QString("-1"));
  QCOMPARE(mp.Label28->text(), best1);
  QCOMPARE(mp.Label48->text(), score1);
  QCOMPARE(mp.Label49->text(), QString::number(best2));
  QCOMPARE(mp.Label52->text(), QString::number(best3));
  QVERIFY(mp.Label49->text() != best1 && mp.Label52->text() != best1 && mp.Label49->text() != mp.Label52->text());
  for (QLabel* l : {mp.Label50, mp.Label51, mp.Label53, mp.Label54}) QVERIFY(l->text() != "0");
}

void Form2CommandsTest::treeBuildAndTreeFiles() {
  TreePanel& trp = *form().treePanel;
  classInColumn5();
  trp.Edit8->setText("1");
  trp.Button6->click();
  QCOMPARE(tables().tree.nodeCode[0], std::int16_t(5));
  QCOMPARE(tables().tree.nodeCode[1], LEAF_CLASS0);
  QCOMPARE(tables().tree.nodeCode[2], LEAF_CLASS1);
  QCOMPARE(tables().GGG3, -1);
  for (QLabel* l : trp.treeMarks) QCOMPARE(l->text(), QString("x"));
  QCOMPARE(trp.Label9->text(), QString("1"));
  for (QLabel* l : {trp.Label14, trp.Label16, trp.Label38}) QCOMPARE(l->text(), QString("2"));

  // A deeper tree: the root splits cleanly into two leaves, so the root is the last node the
  // builder had to split and the status bar says so.
  trp.Edit8->setText("3");
  trp.Button6->click();
  QCOMPARE(trp.Label9->text(), QString("7"));
  QCOMPARE(status(), QString("tree of 3 levels: 7 nodes processed, the last split at node 0"));
  QCOMPARE(trp.Label8->text(), QString("0"));  // no statistical choice was needed

  // NLEV beyond the capacity: refused, the tree untouched.
  const std::vector<std::int16_t> before = tables().tree.nodeCode;
  trp.Edit8->setText("25");
  trp.Button6->click();
  QVERIFY(tables().tree.nodeCode == before);
  QVERIFY(status().contains("NLEV"));

  // "WR +1 18" without the TR folder keeps NumTr and says so; with it, writes tree 000.
  trp.Edit8->setText("1");
  trp.Button18->click();
  QCOMPARE(trp.Label89->text(), QString("0"));
  QCOMPARE(tables().NumTr, 0);
  QVERIFY(!status().isEmpty());
  std::filesystem::create_directory(folder->path() / "TR");
  trp.Button18->click();
  QCOMPARE(trp.Label89->text(), QString("1"));
  QVERIFY(folder->exists("TR/l000.dat") && folder->exists("TR/000.dat"));
  QCOMPARE(folder->read("TR/NumTr.dat"), (std::vector<std::uint8_t>{1, 0, 0, 0}));

  // "RE Numtr 19" reads the number NumTr (not yet written): nothing changes, the status says so.
  tables().tree.nodeCode[0] = 9;
  trp.Button19->click();
  QCOMPARE(tables().tree.nodeCode[0], std::int16_t(9));
  QVERIFY(!status().isEmpty());
}

void Form2CommandsTest::histogramOfColumnPercentages() {
  // Ten rows: column 1 has 10 % ones, column 2 30 %, column 3 none, column 4 50 %.
  test::setRows(tables(), {"11100", "00100", "00100", "00001", "00001", "00001", "00001", "00001", "00000", "00000"});
  form().tablePanel->Edit1->setText("4");
  form().tablePanel->Edit2->setText("10");
  form().tablePanel->Button3->click();
  form().modelPanel->Button15->click();
  QList<qreal> expected(35, 0.0);
  expected[10] = 1;
  expected[30] = 1;
  expected[0] = 1;
  QCOMPARE(bars(), expected);
}

void Form2CommandsTest::randomTableFromTheGeneratorTree() {
  TForm2& f = form();
  f.Slucreg1->trigger();  // fixed tree B, numbered: nCol 32
  QCOMPARE(f.tablePanel->Edit1->text(), QString("31"));
  f.tablePanel->Edit2->setText("300");
  f.treePanel->Button17->click();
  QCOMPARE(f.tablePanel->listing->rowCount(), 300);
  QCOMPARE(f.statisticsPanel->Edit4->text().split(' ', Qt::SkipEmptyParts).size(), 31);
  for (const QString& p : f.statisticsPanel->Edit4->text().split(' ', Qt::SkipEmptyParts))
    QVERIFY(p.toInt() >= 20 && p.toInt() <= 30);  // "Вер р - p+0.1" with ppor 20
  QCOMPARE(f.statisticsPanel->Edit3->text().split("  ", Qt::SkipEmptyParts).size(), 31);
  for (int r = 0; r < 300; ++r) {
    std::uint8_t bits[32];
    for (int c = 0; c < 32; ++c) bits[c] = tables().table.cell(r, c);
    QCOMPARE(int(tables().table.cell(r, 0)), generatorClass(tables().generator, bits, 32));
  }

  // An interval without values refuses and leaves the table as it was.
  const std::string row5 = listingLine(tables(), 5);
  f.randomPanel->Edit5->setText("100");
  f.ZANESTI1->trigger();
  QVERIFY(!status().isEmpty());
  QCOMPARE(listingLine(tables(), 5), row5);
  // "Вер. = 0.5" needs no interval.
  f.randomPanel->modeGroup->items[0]->click();
  f.ZANESTI1->trigger();
  QCOMPARE(f.statisticsPanel->Edit4->text().split(' ', Qt::SkipEmptyParts), QStringList(31, "50"));
}

void Form2CommandsTest::savedTableRestoresEverything() {
  TForm2& f = form();
  std::filesystem::create_directories(folder->path() / "TR/data");
  classInColumn5();
  f.WrDT1->trigger();
  QVERIFY(folder->exists("TR/data/nraRAZz.dat") && folder->exists("TR/data/DT.dat"));
  const std::string row7 = listingLine(tables(), 7);
  f.tablePanel->Edit1->setText("3");
  f.tablePanel->Edit2->setText("9");
  tables().table.setCell(7, 5, 1 - tables().table.cell(7, 5));
  f.ReDT1->trigger();
  QCOMPARE(f.tablePanel->Edit1->text(), QString("16"));
  QCOMPARE(f.tablePanel->Edit2->text(), QString("256"));
  QCOMPARE(listingLine(tables(), 7), row7);

  // A missing table leaves everything and says so.
  std::filesystem::remove(folder->path() / "TR/data/nraRAZz.dat");
  f.tablePanel->Edit2->setText("9");
  f.ReDT1->trigger();
  QCOMPARE(f.tablePanel->Edit2->text(), QString("9"));
  QVERIFY(status().contains("nraRAZz"));
}

// A command that fails says so in the status bar; the same command (or another) that then
// succeeds replaces that line with its own answer or clears it, and so does a new showing.
void Form2CommandsTest::aLaterSuccessReplacesAnEarlierFailure() {
  TForm2& f = form();
  classInColumn5();
  f.tablePanel->Button3->click();
  const auto makeResul = [this] { std::filesystem::create_directory(folder->path() / "RESUL"); };
  const auto noResul = [this] { std::filesystem::remove_all(folder->path() / "RESUL"); };
  const struct {
    const char* name;
    std::function<void()> prepareFailure, fail, prepareSuccess, succeed;
    QString failure;
  } cases[] = {
      {"model without RESUL, then with it", noResul, [&] { f.modelPanel->Button22->click(); }, makeResul,
       [&] { f.modelPanel->Button22->click(); }, "RESUL"},
      {"model without RESUL, then the saved model",
       [&] {  // a model file written earlier, moved aside
         makeResul();
         f.modelPanel->Button22->click();
         std::filesystem::rename(folder->path() / "RESUL", folder->path() / "kept");
       },
       [&] { f.modelPanel->Button22->click(); },
       [&] { std::filesystem::rename(folder->path() / "kept", folder->path() / "RESUL"); },
       [&] { f.modelPanel->Button8->click(); }, "RESUL"},
      {"random table with ppor 100, then 1", [&] { f.randomPanel->Edit5->setText("100"); },
       [&] { f.treePanel->Button17->click(); }, [&] { f.randomPanel->Edit5->setText("1"); },
       [&] { f.treePanel->Button17->click(); }, "ppor 100"},
      {"a new showing", noResul, [&] { f.modelPanel->Button22->click(); }, [&] { f.hide(); },
       [&] { f.show(); }, "RESUL"},
  };
  for (const auto& c : cases) {
    c.prepareFailure();
    c.fail();
    QVERIFY2(status().contains(c.failure), c.name);
    c.prepareSuccess();
    c.succeed();
    QVERIFY2(!status().contains(c.failure), qPrintable(QString(c.name) + ": " + status()));
  }
}

// The list shows the lines of the last listing, formed from the table, RAZz and NNac as they were
// then; a command that replaces the table (here or in the third window's workbench) clears it.
void Form2CommandsTest::theListShowsTheLastListing() {
  TForm2& f = form();
  TablePanel& tp = *f.tablePanel;
  std::filesystem::create_directories(folder->path() / "TR/data");
  classInColumn5();
  f.WrDT1->trigger();
  tp.Button3->click();
  const auto lines = [&] {
    QStringList out;
    for (int r = 0; r < tp.listing->rowCount(); ++r) out << tp.listing->index(r).data().toString();
    return out;
  };
  const QStringList listed = lines();
  QCOMPARE(listed.size(), 256);
  QCOMPARE(listed[3].size(), 8 + 16);

  // Settings changed after the listing leave its lines as they were.
  tp.Edit1->setText("30");
  tp.Edit12->setText("4");
  tp.Edit2->setText("9");
  QCOMPARE(lines(), listed);

  // "Re DT" replaces the table: the list is cleared at once.
  tables().table.setCell(3, 2, 1 - tables().table.cell(3, 2));
  tp.Button3->click();
  QCOMPARE(tp.listing->rowCount(), 9);
  f.ReDT1->trigger();
  QCOMPARE(tp.listing->rowCount(), 0);

  // The workbench of the third window changes the table: the stale lines are not shown, and the
  // list is cleared when the third window closes.
  tp.Button3->click();
  const QString row0 = tp.listing->index(0).data().toString();
  QCOMPARE(row0, QString::fromStdString(listingLine(tables(), 0)));
  QVERIFY(!row0.isEmpty());
  state->workbench.i0 = 2;
  QString duringModal = "not asked";
  seam->onModal = [&](QWidget*) {
    windows.form3->workbench->i0colNOT1Click();
    duringModal = tp.listing->index(0).data().toString();
  };
  f.Button23->click();
  QCOMPARE(duringModal, QString());
  QCOMPARE(tp.listing->rowCount(), 0);
}

// Every chart of the window, through sequences that change the kind of its data: whole counts
// (labelled at whole steps) after fractions in the millions and the other way round, thousands of
// bars after a few; none asks its axes for more than a few dozen ticks at any moment (a whole-count
// interval kept for a range of millions would make a hundred thousand and freeze the window).
void Form2CommandsTest::everyChartSequenceMakesFewTicks() {
  TForm2& f = form();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  TickWatch watch(&f);
  QCOMPARE(watch.axes(), 3);  // Chart2's x and y, the held-out chart's y
  const auto view = [](std::vector<Bar> bars) {
    TablesView v;
    v.bars = std::move(bars);
    return v;
  };
  const auto run = [](int n, const std::function<Bar(int)>& bar) {
    std::vector<Bar> bars;
    for (int x = 0; x < n; ++x) bars.push_back(bar(x));
    return bars;
  };
  const struct {
    const char* name;
    std::vector<Bar> bars;
  } sequence[] = {
      {"histogram of counts", run(35, [](int x) { return Bar{double(x), double(x % 7 * 20)}; })},
      {"scores in the tens of thousands", run(60, [](int x) { return Bar{double(x), 24000.0 * (x % 10) / 9.5}; })},
      {"histogram of counts again", run(35, [](int x) { return Bar{double(x), double(x % 7 * 20)}; })},
      {"scores in the millions", run(723, [](int x) { return Bar{double(x), 2.4e6 * (x % 10) / 9.5}; })},
      {"histogram again", run(35, [](int x) { return Bar{double(x), double(x % 3)}; })},
      {"whole counts in the millions", run(60, [](int x) { return Bar{double(x), x * 40000.0}; })},
      {"one small bar", {{0, 0.5}}},
      {"sixty thousand bars", run(60000, [](int x) { return Bar{double(x), double(x % 5)}; })},
      {"fractions below one", run(8, [](int x) { return Bar{double(x), x / 16.0}; })},
  };
  for (const auto& step : sequence) {
    f.showView(view(step.bars));
    QCoreApplication::processEvents();
    QVERIFY2(watch.most <= 40, qPrintable(QString("%1: %2 ticks").arg(step.name).arg(watch.most)));
  }

  // The same through the commands of the order: the model's scores, the histogram, the
  // tree's root scores, the held-out chart.
  test::randomRows(tables(), 3000, 60, 5, 0.3);
  for (int r = 0; r < 3000; r += 40) tables().table.setCell(r, 7, 1);  // a column of few ones
  form().tablePanel->Edit1->setText("59");
  form().tablePanel->Edit2->setText("3000");
  f.isZAP1->trigger();  // no model file
  f.modelPanel->Button22->click();
  const QList<qreal> scores = bars();
  QVERIFY2(*std::max_element(scores.begin(), scores.end()) > 1000, "scores large enough to matter");
  f.modelPanel->Button15->click();
  f.treePanel->Edit8->setText("3");
  f.treePanel->Button6->click();
  HeldOutView heldOut;
  heldOut.levelAccuracy = {0.5136, 0.5201, 0.5274};
  heldOut.baseline = 0.5009;
  heldOut.lines = {"rows 1000 accuracy 0.5274 baseline 0.5009 open 0"};
  f.heldOutPanel->apply(heldOut);
  QCoreApplication::processEvents();
  QVERIFY2(watch.most <= 40, qPrintable(QString("commands: %1 ticks").arg(watch.most)));
}

// "Расшифровать 22" writes the model file that gowb-cli model writes from the same saved table, byte
// for byte, whatever was listed before: nothing ("Re DT" first in a fresh window), another table
// (listed, then "Re DT" of this one), this table itself, or this table after a listing of fewer rows.
void Form2CommandsTest::modelFileEqualsTheCommandLines() {
  TForm2& f = form();
  std::filesystem::create_directories(folder->path() / "TR/data");
  // The saved table: 400 rows of 40 columns, ones rarer towards the right (percentages 60 .. 1).
  {
    auto saved = test::freshTables();
    saved->folder = folder->path();
    std::mt19937 rng(3);
    std::vector<std::uint8_t> bits(39);
    for (int r = 0; r < 400; ++r) {
      for (int c = 0; c < 39; ++c) bits[c] = std::uint8_t(int(rng() % 100) < 60 - c * 3 / 2);
      saved->table.writeRow(r, std::uint8_t(rng() % 2), bits.data(), 39);
    }
    saved->nra = 400;
    saved->nCol = 40;
    QVERIFY(saveTable(*saved).ok);
  }
  QProcess cli;
  cli.setWorkingDirectory(QString::fromStdString(folder->path().string()));
  cli.start(GOWB_CLI, {"model"});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  const std::vector<std::uint8_t> expected = folder->read("RESUL/DT.dat");
  QCOMPARE(expected.size(), std::size_t(MODEL_FILE_BYTES));
  std::filesystem::remove(folder->path() / "RESUL/DT.dat");

  const auto reDT = [&] { f.ReDT1->trigger(); };
  const auto listing = [&] { f.tablePanel->Button3->click(); };
  const auto anotherTable = [&] {  // 50 rows of other percentages, listed
    test::randomRows(tables(), 50, 40, 9, 0.9);
    f.tablePanel->Edit1->setText("39");
    f.tablePanel->Edit2->setText("50");
    listing();
  };
  const auto fewerRows = [&] {
    f.tablePanel->Edit2->setText("100");
    listing();
    f.tablePanel->Edit2->setText("400");
  };
  const struct {
    const char* name;
    std::vector<std::function<void()>> before;
  } orders[] = {
      {"Re DT in a fresh window", {reDT}},
      {"another table listed, then Re DT", {anotherTable, reDT}},
      {"Re DT, then its listing", {reDT, listing}},
      {"Re DT, a listing of fewer rows", {reDT, fewerRows}},
  };
  for (const auto& order : orders) {
    for (const auto& step : order.before) step();
    f.modelPanel->Button22->click();
    QVERIFY2(folder->read("RESUL/DT.dat") == expected, order.name);
    std::filesystem::remove(folder->path() / "RESUL/DT.dat");
  }
  // The figures of "Вер. опред 10" are those of the table, not zeros.
  QVERIFY(f.statisticsPanel->Edit3->text().startsWith(QString::number(tables().stats.colPercent[1]) + "  "));
  QVERIFY(tables().stats.colPercent[1] > 0);
}

// A tree saved by "WR +1 18" carries the levels it was built with: typing another NLEV afterwards
// (and a build of that many levels cancelled or refused) changes the next build, not the tree held.
void Form2CommandsTest::savedTreeKeepsTheLevelsItWasBuiltWith() {
  TForm2& f = form();
  TreePanel& trp = *f.treePanel;
  std::filesystem::create_directories(folder->path() / "TR");
  classInColumn5();
  trp.Edit8->setText("3");
  trp.Button6->click();
  trp.Button18->click();  // tree 000, 3 levels
  trp.Edit8->setText("25");  // refused: the tree stays
  trp.Button6->click();
  trp.Edit8->setText("12");
  trp.Button18->click();  // tree 001: the same tree
  QCOMPARE(folder->read("TR/001.dat"), folder->read("TR/000.dat"));
  QCOMPARE(folder->read("TR/l001.dat"), (std::vector<std::uint8_t>{3, 0, 0, 0}));
  QCOMPARE(tables().NLEV, 12);  // the next build's

  // Reading a tree brings its levels back, into the edit too.
  tables().NumTr = 0;
  trp.Button19->click();
  QCOMPARE(tables().tree.levels, 3);
  QCOMPARE(trp.Edit8->text(), QString("3"));
}

QTEST_MAIN(Form2CommandsTest)
#include "form2_commands_test.moc"
