// The learned move model in the windows: "Mark learned moves" of the main window marks the
// model's three best moves red, green and blue on the board; "Learned features…" of the second
// window lists the features by strength in a table that sorts by any column and copies the rows
// shown; a missing model changes nothing and says so.
#include <QApplication>
#include <QClipboard>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "moves/rule_games.h"
#include "moves/ui/learned_features_dialog.h"
#include "support/app_under_test.h"
#include "support/working_folder.h"

using namespace gowb;

namespace {

// A model learned from a few rule-played games, written where the windows look for it.
void writeLearnedModel(const std::filesystem::path& folder) {
  moves::MoveLearnOptions o;
  o.minShape3 = 2;
  o.minDiamond = 1000000;
  o.fit.maxIterations = 10;
  moves::MoveLearning l = moves::learnMoveModel(moves::test::ruleGames(8, 60, 3), o);
  l.model.source = "conv";
  l.model.endGame = 8;
  std::filesystem::create_directories(folder / "RESUL");
  QVERIFY(moves::writeMoveModel((folder / moves::MOVE_MODEL_FILE).string(), l.model).ok());
}

// The board after 31 moves of a rule-played game, White to move; no move list.
void putPosition(BoardWorkbench& wb) {
  const moves::MoveGame g = moves::test::ruleGames(1, 31, 17)[0];
  moves::MoveBoard b;
  for (const auto& [colour, p] : g.moves) p == moves::PASS_POINT ? b.pass(colour) : (void)b.play(p, colour);
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) wb.board.cells[x][y] = std::uint8_t(b.colour(moves::pointOf(x, y)));
  wb.blackToMove = 0;
}

QPoint inSquare(Point p) { return QPoint(22 * p.x + 11 + 5, 22 * p.y + 11 + 5); }

}  // namespace

class LearnedMovesWindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(test::enterFreshFolder(work));
    start([](ProgramState& s) { putPosition(s.wb); });
    windows.form1->Notpaint1->trigger();  // paint the board
  }
  void cleanup() {
    stop();
    work.reset();
  }

  void marksTheModelsThreeBestMoves() {
    writeLearnedModel(work->path().toStdString());
    auto copy = std::make_unique<BoardWorkbench>(state->wb);
    const moves::LearnedMarks want = moves::markLearnedMoves(work->path().toStdString(), *copy);
    QVERIFY2(want.ok, want.status.c_str());
    QCOMPARE(int(want.best.size()), 3);
    QVERIFY(want.best[0].probability >= want.best[1].probability);

    windows.form1->MarkLearnedMoves1->trigger();
    const QRgb colours[3] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
    for (int k = 0; k < 3; ++k) {
      QCOMPARE(state->wb.markedPoints[k], copy->markedPoints[k]);
      if (want.best[std::size_t(k)].point == moves::PASS_POINT) continue;
      const Point p = state->wb.markedPoints[k];
      QCOMPARE(int(state->wb.board.cells[p.x][p.y]), int(EMPTY));
      QCOMPARE(windows.form1->canvas().Pixel(inSquare(p).x(), inSquare(p).y()), colours[k]);
    }
    QCOMPARE(windows.form1->suggestionPanel->Label29->text(), QString::number(state->wb.markedPoints[0].x));
    QVERIFY(seam->log.isEmpty());
  }

  void missingModelChangesNothingAndSaysSo() {
    windows.form1->MarkLearnedMoves1->trigger();
    QCOMPARE(state->wb.markedPoints[0], (Point{2, 3}));
    QCOMPARE(seam->log.size(), 1);
    QVERIFY2(seam->log[0].startsWith("message Mark learned moves: ") && seam->log[0].contains("RESUL/moves.dat"),
             qPrintable(seam->log[0]));
    windows.form2->LearnedFeatures1->trigger();
    QVERIFY2(windows.form2->StatusBar1->currentMessage().contains("RESUL/moves.dat"),
             qPrintable(windows.form2->StatusBar1->currentMessage()));
  }

  void listsFeaturesSortsAndCopies() {
    writeLearnedModel(work->path().toStdString());
    const moves::LearnedFeaturesView v = moves::learnedFeaturesView(work->path().toStdString());
    QVERIFY(v.ok && v.rows.size() > 10);
    bool shown = false;
    seam->onModal = [&](QWidget* w) {
      auto* d = qobject_cast<LearnedFeaturesDialog*>(w);
      QVERIFY(d);
      shown = true;
      QCOMPARE(d->Features->rowCount(), int(v.rows.size()));
      QCOMPARE(d->Features->item(0, 1)->text(), QString::fromStdString(v.rows[0].name));
      // Weakest first by a click on the strength column's header.
      d->Features->sortByColumn(2, Qt::AscendingOrder);
      QCOMPARE(d->Features->item(0, 1)->text(), QString::fromStdString(v.rows.back().name));
      QCOMPARE(d->shownRows(false).front().rank, v.rows.back().rank);
      // Two selected rows are copied in the order shown, all rows when none is selected.
      d->Features->selectRow(1);
      d->Features->selectionModel()->select(d->Features->model()->index(0, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
      d->CopyButton->click();
      const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
      QCOMPARE(lines.size(), 3);
      QCOMPARE(lines[0], QString("rank\tname\tstrength\tplayed\toffered"));
      QVERIFY(lines[1].startsWith(QString::number(v.rows.back().rank) + "\t"));
      d->Features->clearSelection();
      d->CopyButton->click();
      QCOMPARE(QApplication::clipboard()->text().count('\n'), int(v.rows.size()) + 1);
    };
    windows.form2->LearnedFeatures1->trigger();
    QVERIFY(shown);
  }

 private:
  std::unique_ptr<test::WorkingFolder> work;
};

QTEST_MAIN(LearnedMovesWindowTest)
#include "learned_moves_window_test.moc"
