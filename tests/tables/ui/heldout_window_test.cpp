// The held-out figures on the second window: "Held-out tree" over the games typed in the range
// edits charts the accuracy of the hand-made tree cut at each level beside the baseline, shows the
// figures of the whole tree, and leaves the window's own table alone; without tree files it
// changes nothing and says so in the status bar.
#include <QTableWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <QtTest>
#include <filesystem>

#include "app/application.h"
#include "support/app_under_test.h"
#include "tables/heldout_fixture.h"
#include "tables/table_io.h"
#include "tables/tables_fixture.h"
#include "tables/ui/tables_window_fixture.h"

using namespace gowb;

class HeldOutWindowTest : public QObject, public test::TablesWindowUnderTest {
  Q_OBJECT

 private slots:
  void init() { startTablesWindow(); }
  void cleanup() { stopTablesWindow(); }

  void chartsAccuracyPerLevelBesideTheBaseline();
  void withoutTreeFilesNothingChanges();
  void figuresReadableInAWindowOfTheirOwn();
  void aConversionsFolderShowsTheColourBaselineAndTheSplits();

 private:
  TForm2& form() { return *windows.form2; }
  HeldOutPanel& panel() { return *form().heldOutPanel; }
  QString status() { return form().StatusBar1->currentMessage(); }
  void typeRange(int first, int end, int n0, int n1) {
    form().tablePanel->Edit13->setText(QString::number(first));
    form().tablePanel->Edit9->setText(QString::number(end));
    form().tablePanel->Edit7->setText(QString::number(n0));
    form().tablePanel->Edit14->setText(QString::number(n1));
  }
  std::vector<double> bars() {
    std::vector<double> v;
    for (int k = 0; k < panel().LevelBars->count(); ++k) v.push_back(panel().LevelBars->at(k));
    return v;
  }

};

void HeldOutWindowTest::chartsAccuracyPerLevelBesideTheBaseline() {
  QVERIFY(test::writeHandMadeTreeAndTable(folder->path()));
  test::writeHeldOutGame(folder->path());
  const int rowsBefore = state->tables.nra;
  typeRange(0, 1, 0, 10);
  panel().HeldOutButton->click();

  QCOMPARE(bars(), (std::vector<double>{3.0 / 7, 4.0 / 7}));
  QCOMPARE(panel().axisX->categories(), QStringList({"1", "2"}));
  const QList<QPointF> line = panel().BaselineSeries->points();
  QCOMPARE(line.size(), 2);
  QCOMPARE(line[0].y(), 4.0 / 7);
  QCOMPARE(line[1].y(), 4.0 / 7);
  QCOMPARE(panel().HeldOutLabel->text(), QString("rows 7 accuracy 0.571429 baseline 0.571429 open 3"));
  QCOMPARE(panel().ConfusionLabel->text(), QString("confusion 1 2 1 3"));
  QVERIFY2(status().startsWith("tree 0: rows 7"), qPrintable(status()));
  QCOMPARE(state->tables.nra, rowsBefore);

  // Records 1 .. 1 of each file: d (class 1, wrong at both levels) and b (class 0, right at level 2).
  typeRange(0, 1, 1, 2);
  panel().HeldOutButton->click();
  QCOMPARE(bars(), (std::vector<double>{0.0, 0.5}));
  QCOMPARE(panel().BaselineSeries->points()[0].y(), 0.5);
}

void HeldOutWindowTest::withoutTreeFilesNothingChanges() {
  test::writeHeldOutGame(folder->path());
  typeRange(0, 1, 0, 10);
  panel().HeldOutButton->click();
  QVERIFY2(status().contains("TR/NumTr.dat"), qPrintable(status()));
  QCOMPARE(panel().LevelBars->count(), 0);
  QCOMPARE(panel().HeldOutLabel->text(), QString());
}

// After a run the figures of every level are shown as numbers, with the baseline, in a window of
// their own whose chart is tall enough to read; both charts scale their y axis to the figures and
// the baseline (accuracies a few hundredths apart are told apart, not drawn on 0 .. 1). "Levels…"
// shows the window again.
void HeldOutWindowTest::figuresReadableInAWindowOfTheirOwn() {
  QVERIFY(test::writeHandMadeTreeAndTable(folder->path()));
  test::writeHeldOutGame(folder->path());
  typeRange(0, 1, 0, 10);
  QVERIFY(!panel().LevelsButton->isEnabled());
  QStringList rows;
  int chartHeight = 0;
  double low = 0, high = 1;
  seam->onModal = [&](QWidget* w) {
    w->show();  // laid out as the user would see it
    auto* table = w->findChild<QTableWidget*>("Levels");
    for (int r = 0; table && r < table->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->columnCount(); ++c) cells << table->item(r, c)->text();
      rows << cells.join(' ');
    }
    if (auto* chart = w->findChild<QChartView*>("LevelsChart")) {
      chartHeight = chart->height();
      auto* y = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
      if (y) low = y->min(), high = y->max();
    }
    w->hide();
  };
  panel().HeldOutButton->click();
  QCOMPARE(seam->log, QStringList({"modal Held-out tree"}));
  QCOMPARE(rows, QStringList({"1 0.428571 0.571429 -0.142857", "2 0.571429 0.571429 +0.000000"}));
  QVERIFY2(chartHeight >= 250, qPrintable(QString::number(chartHeight)));
  const auto scaledToTheFigures = [](double min, double max) {
    return min <= 3.0 / 7 && max >= 4.0 / 7 && max - min < 0.25;
  };
  QVERIFY2(scaledToTheFigures(low, high), qPrintable(QString("%1 .. %2").arg(low).arg(high)));
  QVERIFY2(scaledToTheFigures(panel().axisY->min(), panel().axisY->max()),
           qPrintable(QString("%1 .. %2").arg(panel().axisY->min()).arg(panel().axisY->max())));

  // Figures a few thousandths apart stay apart.
  const auto [near, far] = accuracyRange({0.5136, 0.5201, 0.5274}, 0.5009);
  QVERIFY(near <= 0.5009 && near > 0.49 && far >= 0.5274 && far < 0.54);

  rows.clear();
  QVERIFY(panel().LevelsButton->isEnabled());
  panel().LevelsButton->click();
  QCOMPARE(seam->log.size(), 2);
  QCOMPARE(rows.size(), 2);
}

// In a conversion's folder the index names the game's winner (White) and handicap (none), and the
// table build's count says White won every row of the table: the colour baseline answers "the mover
// wins" for White's rows and "loses" for Black's, all of them right here, and the window shows it
// beside the tree, with the figures split by colour, handicap and move.
void HeldOutWindowTest::aConversionsFolderShowsTheColourBaselineAndTheSplits() {
  QVERIFY(test::writeHandMadeTreeAndTable(folder->path()));
  test::writeHeldOutGame(folder->path());
  const std::optional<std::int32_t> tableRows = tableio::readCount(folder->path() / "TR/data/nraRAZz.dat");
  QVERIFY(tableRows);
  test::writeBytes(folder->path() / "index.tsv", "0\tg.sgf\t0\t40\tW\t\t\t\t0\t6.5\t\t\tW+R\t\t\n");
  test::writeBytes(folder->path() / "TR/data/colours.txt",
                  "rows " + std::to_string(*tableRows) + " white-won " + std::to_string(*tableRows) + "\n");
  typeRange(0, 1, 0, 10);
  QString colour;
  QStringList splits;
  seam->onModal = [&](QWidget* w) {
    if (auto* label = w->findChild<QLabel*>("ColourBaselineLabel")) colour = label->text();
    auto* table = w->findChild<QTableWidget*>("Splits");
    for (int r = 0; table && r < table->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->columnCount(); ++c) cells << table->item(r, c)->text();
      splits << cells.join(' ');
    }
  };
  panel().HeldOutButton->click();
  QVERIFY2(colour.startsWith("Colour baseline 1.000000: the mover wins when White, loses when Black"),
           qPrintable(colour));
  // 7 rows: 3 of White (the winner's go_0 records), 4 of Black; the tree is right on 4.
  QCOMPARE(splits.filter(QRegularExpression("^colour ")),
           QStringList({"colour black 4 0.750000 1.000000 1.000000", "colour white 3 0.333333 0.000000 1.000000"}));
  QCOMPARE(splits.filter(QRegularExpression("^handicap ")), QStringList({"handicap even 7 0.571429 0.571429 1.000000"}));
  QVERIFY2(!splits.filter(QRegularExpression("^moves 1-50 ")).isEmpty(), qPrintable(splits.join('|')));
  const QList<QPointF> line = panel().ColourBaselineSeries->points();
  QCOMPARE(line.size(), 2);
  QCOMPARE(line[0].y(), 1.0);
}

QTEST_MAIN(HeldOutWindowTest)
#include "heldout_window_test.moc"
