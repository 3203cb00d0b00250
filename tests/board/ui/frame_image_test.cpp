// Frames as an image library sees them: a canvas like the main window's (board, stones, turn
// indicator) is recorded through the frame writer and the file is opened with QImage.
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "board/frame_recording.h"
#include "toolkit/canvas.h"

using namespace gowb;

namespace {

gowb::CanvasPixels pixelsOf(const QImage& image) {
  return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
          static_cast<int>(image.bytesPerLine() / 4)};
}

}  // namespace

class FrameImageTest : public QObject {
  Q_OBJECT

 private slots:
  void frameOpensAsTheCanvasSquareWithoutTheTurnIndicator() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("video"));
    tk::Canvas canvas(QSize(700, 500), QColor(240, 240, 240));
    canvas.brush.color = tk::fromColorValue(223 + 256 * 162 + 65536 * 63);
    canvas.pen.style = tk::PenStyle::None;
    canvas.Rectangle(0, 0, 379, 379);  // the 9 x 9 board's extent
    canvas.brush.color = Qt::black;
    canvas.Ellipse(43, 43, 83, 83);
    canvas.brush.color = Qt::white;
    canvas.Ellipse(85, 43, 125, 83);
    canvas.brush.color = QColor(1, 2, 3);  // the turn indicator, a colour used nowhere else
    canvas.Rectangle(459, 5, 488, 34);

    FrameRecording rec;
    rec.recordStep = 2;
    const RecordStepResult r = runRecordingStep(rec, pixelsOf(canvas.image()), dir.path().toStdString());
    QCOMPARE(r.framesWritten, 1);

    QImage frame(dir.filePath("video/file0000.bmp"));
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.size(), QSize(400, 400));
    int mismatches = 0, indicator = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x) {
        const QRgb got = frame.pixel(x, y) & 0xFFFFFF;
        mismatches += got != (canvas.Pixel(x, y) & 0xFFFFFF);
        indicator += got == 0x010203;
      }
    QCOMPARE(mismatches, 0);
    QCOMPARE(indicator, 0);
    QCOMPARE(frame.pixel(63, 63) & 0xFFFFFF, 0x000000u);
    QCOMPARE(frame.pixel(105, 63) & 0xFFFFFF, 0xFFFFFFu);
  }
};

QTEST_MAIN(FrameImageTest)
#include "frame_image_test.moc"
