// The area method in the main window: the kernels read at start-up from the working folder, the
// counts beside "Black =" and "White =" after a redraw and a replay step, the best point in "xB="
// and "yB=", "det KV 27" on the 9 x 9 board, and the "Is K.V. works" mark.
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>
#include <memory>

#include "app/application.h"
#include "common/file_io.h"
#include "support/app_under_test.h"
#include "support/working_folder.h"

using namespace gowb;

namespace {

QPoint centre19(int x, int y) { return QPoint(22 * x + 11, 22 * y + 11); }

// A kernel file of an n x n board whose stones count only on their own point.
QByteArray onePointKernel(int n) {
  QByteArray bytes;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
          const double v = a == x && b == y ? 1.0 : 0.0;
          char le[8];
          qToLittleEndian(v, le);
          bytes.append(le, 8);
        }
  return bytes;
}

}  // namespace

class AreaWindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(test::enterFreshFolder(work));
    QVERIFY(QDir(work->path()).mkdir("data"));
  }
  void cleanup() {
    stop();
    work.reset();
  }

  void zeroKernelsCountEveryPointForWhite();
  void onePointKernelCountsTheStonesAfterRedrawAndReplay();
  void kernelFileOfTheWrongSizeIsRefusedWithAMessage();
  void playingTheBestPointOnNineByNine();
  void kvWorksMenuTogglesTheMarkedPoints();

 private:
  TForm1& form() { return *windows.form1; }
  AreaPanel& area() { return *form().areaPanel; }
  void startPainting() {
    start();
    form().Notpaint1->trigger();  // paint the board
    form().board->Button2Click();
  }
  void writeKernel(const char* name, const QByteArray& bytes) {
    QFile f(work->filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
  }
  void expectCounts(const char* black, const char* white) {
    QCOMPARE(area().BlackCountLabel->text(), QString(black));
    QCOMPARE(area().WhiteCountLabel->text(), QString(white));
  }
  void click(QPoint p) { QTest::mouseClick(form().client(), Qt::LeftButton, {}, p); }

  std::unique_ptr<test::WorkingFolder> work;
};

void AreaWindowTest::zeroKernelsCountEveryPointForWhite() {
  startPainting();
  QVERIFY(area().KVMethodGroup->isHidden());
  click(centre19(3, 3));  // a stone changes nothing with zero kernels
  expectCounts("0", "361");
  area().Button38->click();
  QCOMPARE(area().Edit2->text(), QString("0"));
  QCOMPARE(area().Edit3->text(), QString("0"));

  form().N9x9Board1->trigger();  // only the 9 x 9 branch runs
  area().Button37->click();
  expectCounts("0", "81");
  QVERIFY(seam->log.filter("message").isEmpty());
}

void AreaWindowTest::onePointKernelCountsTheStonesAfterRedrawAndReplay() {
  writeKernel("data/kernel19.dat", onePointKernel(19));
  startPainting();
  expectCounts("0", "361");
  click(centre19(3, 3));   // Black
  click(centre19(15, 3));  // White: a negative value, White's like the empty points
  expectCounts("1", "360");

  // Replay: "+1" counts the field and looks for the best point of the side to move.
  const QString path = work->filePath("two.sgf");
  QVERIFY(writeFileAtomic(path.toStdString(), "B[dd]\r\nB[ee]\r\n").ok());
  seam->openAnswers.push_back(path);
  form().board->Button33->click();
  form().replay->Button9->click();
  expectCounts("1", "360");
  QCOMPARE(area().Edit2->text(), QString("1"));  // the first candidate: Black gains one point
  QCOMPARE(area().Edit3->text(), QString("1"));
  form().replay->Button9->click();
  expectCounts("2", "359");
  QCOMPARE(state->area.xB, 1);
  QCOMPARE(state->area.yB, 1);
}

void AreaWindowTest::kernelFileOfTheWrongSizeIsRefusedWithAMessage() {
  writeKernel("data/kernel19.dat", onePointKernel(19).left(800));
  writeKernel("data/kernel9.dat", onePointKernel(9));
  startPainting();
  const QStringList messages = seam->log.filter("message");
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains("kernel19.dat"), qPrintable(messages[0]));
  click(centre19(3, 3));
  expectCounts("0", "361");
  QCOMPARE(state->wb.field.kernel9[0], 1.0);  // the good file was read
}

void AreaWindowTest::playingTheBestPointOnNineByNine() {
  writeKernel("data/kernel9.dat", onePointKernel(9));
  QVERIFY(QDir(work->path()).mkdir("video"));
  start();
  form().N9x9Board1->trigger();
  area().Button27->click();
  QCOMPARE(state->wb.board.cells[1][1], BLACK);
  QCOMPARE(form().board->RichEdit1->lines(), QStringList({"B[bb]"}));
  QCOMPARE(state->wb.blackToMove, 0);
  expectCounts("1", "80");
  QCOMPARE(area().Edit2->text(), QString("1"));
  QVERIFY(form().board->Image1->isHidden());
  QCOMPARE(state->wb.recording.recordStep, 1);  // "Record" is checked: the recording step ran
  QCOMPARE(form().canvas().Pixel(473, 19), 0xFFFFFFu);  // White to move

  area().Button27->click();  // White takes the next candidate
  QCOMPARE(state->wb.board.cells[1][2], WHITE);
  QCOMPARE(form().board->RichEdit1->lines(), QStringList({"B[bb]", "W[bc]"}));
  expectCounts("1", "80");
}

void AreaWindowTest::kvWorksMenuTogglesTheMarkedPoints() {
  startPainting();
  const QPoint red(2 * 22 + 11 + 5, 3 * 22 + 11 + 5);  // markedPoints[0] = (2, 3) at start
  QCOMPARE(form().canvas().Pixel(red.x(), red.y()), 0xFF0000u);
  form().IsKVworks1->trigger();
  QVERIFY(!state->wb.kvWorksChecked);
  QVERIFY(!form().IsKVworks1->isChecked());
  form().board->Button2Click();
  QCOMPARE(form().canvas().Pixel(red.x(), red.y()), 0xDFA23Fu);
  form().IsKVworks1->trigger();
  QVERIFY(form().IsKVworks1->isChecked());
}

QTEST_MAIN(AreaWindowTest)
#include "area_window_test.moc"
