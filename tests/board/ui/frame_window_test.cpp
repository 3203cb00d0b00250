// Frame recording in the main window: "Record" toggling and deleting the earlier frames, frames
// written by placements on the 9 x 9 board (opened with QImage and compared with the canvas),
// "Frames per step", and the status bar without a "video" folder.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>
#include <memory>

#include "app/application.h"
#include "support/app_under_test.h"
#include "support/working_folder.h"

using namespace gowb;

namespace {
QPoint centre9(int x, int y) { return QPoint(42 * x + 21, 42 * y + 21); }
}  // namespace

class FrameWindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(test::enterFreshFolder(work));
    start();
    // Placement on the 9 x 9 board.
    form().N9x9Board1->trigger();
    form().Mousedeleting1->trigger();
  }
  void cleanup() {
    stop();
    work.reset();
  }

  void placementsWriteFramesOfTheCanvasFromTheThirdStep();
  void toggleDeletesUpToTheFirstGapAndRestartsNumbering();
  void framesPerStepSetsTheCountOfLaterSteps();
  void withoutVideoFolderTheStatusBarSaysSo();

 private:
  TForm1& form() { return *windows.form1; }
  void click(QPoint p) { QTest::mouseClick(form().client(), Qt::LeftButton, {}, p); }
  QString frame(int n) const { return work->filePath(QString::fromStdString(frameFileName(n))); }
  QStringList frames() const { return QDir(work->filePath("video")).entryList(QDir::Files, QDir::Name); }
  void sameAsCanvas(const QString& path) {
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(400, 400));
    const QImage want = form().canvas().image().copy(0, 0, 400, 400).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), want);
  }

  std::unique_ptr<test::WorkingFolder> work;  // the working folder of one test
};

void FrameWindowTest::placementsWriteFramesOfTheCanvasFromTheThirdStep() {
  QVERIFY(QDir(work->path()).mkdir("video"));
  QVERIFY(form().Record1->isChecked());
  click(centre9(2, 2));
  click(centre9(6, 6));
  QVERIFY(frames().isEmpty());  // the first two steps write no frame
  QCOMPARE(form().StatusBar1->currentMessage(), QString("1"));
  form().board->FormMouseMove(centre9(4, 4).x(), centre9(4, 4).y());  // the marker of the point under the mouse
  click(centre9(4, 4));
  QCOMPARE(frames(), QStringList({"file0000.bmp"}));
  QCOMPARE(form().StatusBar1->currentMessage(), QString("2"));
  sameAsCanvas(frame(0));
  const QImage image(frame(0));  // the marker around (4, 4) is in the frame
  QVERIFY(image.copy(4 * 42, 4 * 42, 42, 42) != image.copy(3 * 42, 3 * 42, 42, 42));
  click(centre9(5, 3));
  QCOMPARE(frames(), QStringList({"file0000.bmp", "file0001.bmp"}));
  sameAsCanvas(frame(1));
  QCOMPARE(state->wb.recording.frameNumber, 2);
}

void FrameWindowTest::toggleDeletesUpToTheFirstGapAndRestartsNumbering() {
  QVERIFY(QDir(work->path()).mkdir("video"));
  for (int n : {0, 1, 2, 4}) {  // 3 is missing: file0004.bmp stays
    QFile f(frame(n));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  form().Record1->trigger();  // off
  QVERIFY(!form().Record1->isChecked());
  QVERIFY(!state->wb.recordChecked);
  QCOMPARE(frames(), QStringList({"file0004.bmp"}));
  for (QPoint p : {centre9(1, 1), centre9(2, 2), centre9(3, 3), centre9(4, 4)}) click(p);
  QCOMPARE(frames(), QStringList({"file0004.bmp"}));  // nothing recorded while unchecked
  QCOMPARE(state->wb.recording.recordStep, 0);

  form().Record1->trigger();  // on again: numbering starts from 0
  QVERIFY(form().Record1->isChecked());
  for (QPoint p : {centre9(5, 5), centre9(6, 6), centre9(7, 7)}) click(p);
  QCOMPARE(frames(), QStringList({"file0000.bmp", "file0004.bmp"}));
  sameAsCanvas(frame(0));
}

void FrameWindowTest::framesPerStepSetsTheCountOfLaterSteps() {
  QVERIFY(QDir(work->path()).mkdir("video"));
  FramePanel& p = *form().framePanel;
  QAction* three = p.framesPerStepItems[2];
  QCOMPARE(three->text(), QString("3"));
  three->trigger();
  QCOMPARE(state->wb.recording.laterFramesPerStep, 3);
  for (QAction* a : p.framesPerStepItems) QCOMPARE(a->isChecked(), a == three);
  for (QPoint q : {centre9(1, 1), centre9(2, 2), centre9(3, 3)}) click(q);
  QCOMPARE(frames(), QStringList({"file0000.bmp", "file0001.bmp", "file0002.bmp"}));
  for (int n = 0; n < 3; ++n) sameAsCanvas(frame(n));
}

void FrameWindowTest::withoutVideoFolderTheStatusBarSaysSo() {
  for (QPoint p : {centre9(1, 1), centre9(2, 2), centre9(3, 3)}) click(p);
  QVERIFY(!QDir(work->filePath("video")).exists());  // never created
  const QString status = form().StatusBar1->currentMessage();
  QVERIFY2(status.contains("video"), qPrintable(status));
  QCOMPARE(state->wb.recording.frameNumber, 0);
}

QTEST_MAIN(FrameWindowTest)
#include "frame_window_test.moc"
