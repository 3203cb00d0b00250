// Move suggestion across the windows: "Pok +F2 43" on the main window rates the candidates of the
// turned WorkBoard with the model file (the second window's "op xxV ttV (11)" shows the rating),
// marks the three chosen points red, green and blue on the board and shows them in Label29 ...
// Label35; a missing model file changes nothing and says so in the second window's status bar.
#include <QDir>
#include <QtTest>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "app/application.h"
#include "sampling/orientation.h"
#include "support/app_under_test.h"
#include "support/drawn_model.h"
#include "support/working_folder.h"
#include "tables/move_suggestion.h"
#include "tables/table_files.h"

using namespace gowb;

namespace {

// A model file as the model command writes it, with counts and shares drawn at random so that
// the candidates' values differ.
void writeDrawnModel(const std::filesystem::path& folder, std::uint32_t seed) {
  auto t = std::make_unique<TablesState>();
  test::drawModel(*t, seed);
  t->folder = folder;
  std::filesystem::create_directories(folder / "RESUL");
  QVERIFY(writeModelFile(*t).ok);
}

QPoint inSquare(Point p) { return QPoint(22 * p.x + 11 + 5, 22 * p.y + 11 + 5); }

}  // namespace

class SuggestionWindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(test::enterFreshFolder(work));
    start([](ProgramState& s) {
      // A turned position with stones of both sides and its free interior points as candidates.
      std::mt19937 rng(11);
      for (auto& row : s.sampling.WorkBoard)
        for (auto& c : row) c = rng() % 5 == 0 ? std::uint8_t(1 + rng() % 2) : 0;
      refillCandidates(s.sampling.WorkBoard, s.sampling.candidates);
      s.sampling.orientation.flags = OrientationFlags{1, 0, 1};
    });
    form().Notpaint1->trigger();  // paint the board
  }
  void cleanup() {
    stop();
    work.reset();
  }

  void pok43MarksThreeSquaresAndShowsTheRating();
  void missingModelChangesNothingAndSaysSo();

 private:
  TForm1& form() { return *windows.form1; }
  TForm2& form2() { return *windows.form2; }
  SuggestionPanel& panel() { return *form().suggestionPanel; }
  QStringList pointLabels() {
    QStringList out;
    for (QLabel* l : {panel().Label29, panel().Label30, panel().Label32, panel().Label33, panel().Label34,
                      panel().Label35})
      out << l->text();
    return out;
  }

  std::unique_ptr<test::WorkingFolder> work;
};

void SuggestionWindowTest::pok43MarksThreeSquaresAndShowsTheRating() {
  writeDrawnModel(work->path().toStdString(), 7);
  Grid before;
  std::memcpy(before, state->sampling.WorkBoard, sizeof before);
  const int candidates = state->sampling.candidates.count;
  QVERIFY(candidates > 3);

  // The same rating on copies of the states, for the points the window must show.
  auto t = std::make_unique<TablesState>();
  Grid board;
  std::memcpy(board, before, sizeof board);
  Point want[3] = {};
  const SuggestionView expected =
      rateCandidates(*t, board, state->sampling.candidates, state->sampling.orientation.flags, want);
  QVERIFY(expected.ok);
  QVERIFY(want[0] != want[1] && want[1] != want[2] && want[0] != want[2]);

  panel().Button43->click();
  for (int k = 0; k < 3; ++k) QCOMPARE(state->wb.markedPoints[k], want[k]);
  QCOMPARE(std::memcmp(before, state->sampling.WorkBoard, sizeof before), 0);

  const QRgb colours[3] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
  for (int k = 0; k < 3; ++k) {
    const QPoint p = inSquare(want[k]);
    QCOMPARE(form().canvas().Pixel(p.x(), p.y()), colours[k]);
  }
  for (const Point old : {Point{2, 3}, Point{3, 4}, Point{4, 5}})  // the points marked before are wood again
    if (old != want[0] && old != want[1] && old != want[2])
      QCOMPARE(form().canvas().Pixel(inSquare(old).x(), inSquare(old).y()), 0xDFA23Fu);
  QStringList texts;
  for (const Point& p : want) texts << QString::number(p.x) << QString::number(p.y);
  QCOMPARE(pointLabels(), texts);

  // The second window shows the rating.
  ModelPanel& model = *form2().modelPanel;
  QCOMPARE(model.Label56->text(), QString::fromStdString(*expected.chosen[0]));
  QCOMPARE(model.Label57->text(), QString::fromStdString(*expected.chosen[1]));
  QCOMPARE(model.Label58->text(), QString::fromStdString(*expected.chosen[2]));
  QCOMPARE(form2().tablePanel->Edit1->text(), QString("722"));
  QCOMPARE(form2().StatusBar1->currentMessage(), QString::number(candidates - 1));
  QCOMPARE(form2().statisticsPanel->Series2Bars->count(), candidates);
  QCOMPARE(form2().statisticsPanel->Series2Bars->at(1), (*expected.bars)[1].y);

  // "Pok 41" shows the last result again.
  form().board->Button2Click();
  panel().Label29->setText("x");
  panel().Button41->click();
  QCOMPARE(pointLabels(), texts);
}

void SuggestionWindowTest::missingModelChangesNothingAndSaysSo() {
  const QStringList start = pointLabels();
  QCOMPARE(start, QStringList({"2", "3", "3", "4", "4", "5"}));
  form2().modelPanel->Button11->click();
  const QString status = form2().StatusBar1->currentMessage();
  QVERIFY2(status.contains("RESUL/DT.dat"), qPrintable(status));
  QCOMPARE(form2().modelPanel->Label56->text(), QString("0"));
  QCOMPARE(state->tables.nCol, 17);
  QCOMPARE(state->wb.markedPoints[0], (Point{2, 3}));

  panel().Button43->click();
  QCOMPARE(pointLabels(), start);
  QCOMPARE(form().canvas().Pixel(inSquare({2, 3}).x(), inSquare({2, 3}).y()), 0xFF0000u);
  QCOMPARE(form().canvas().Pixel(inSquare({3, 4}).x(), inSquare({3, 4}).y()), 0x00FF00u);
  QCOMPARE(form().canvas().Pixel(inSquare({4, 5}).x(), inSquare({4, 5}).y()), 0x0000FFu);
}

QTEST_MAIN(SuggestionWindowTest)
#include "suggestion_window_test.moc"
