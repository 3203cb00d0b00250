// The main window's mouse editing, move list reading and writing, and replay, driven through
// real clicks and read back from the rich edit and the canvas.
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "support/small_disk.h"
#include "app/application.h"
#include "support/app_under_test.h"
#include "support/working_folder.h"
#include "common/file_io.h"
#include "toolkit/ui_seam.h"

using namespace gowb;

namespace {
// Top byte zero: the tests compare this with Canvas::Pixel directly, so it matches only colours
// that carry no alpha.
constexpr QRgb kWood = 0xDFA23F;
// Centre in pixels of a point on the 19 x 19 board, whose squares are 22 pixels wide: (15, 3)
// gives (341, 77). The board itself ends at 19 * 22 = 418.
QPoint centre19(int x, int y) { return QPoint(22 * x + 11, 22 * y + 11); }
}  // namespace

// QObject has to stay the first base, as moc requires. Qt Test runs init() before and cleanup()
// after each of the test slots, so every test works on an application started for it alone.
class MoveListWindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    start();
    form().Notpaint1->trigger();  // paint the board
    form().board->Button2Click();
  }
  // Qt Test calls this after a failed check too, so the application is stopped even when a test
  // returns early.
  void cleanup() { stop(); }

  // Only functions declared in this section are run as tests; a new one needs its line here as
  // well as its body below.
  void leftClickPlacesAStoneAndAppendsItsRecord();
  void rightClickRemovesAStone();
  void hoverMarkerIsDrawnAndErasedInNotXor();
  void writeThenReadRestoresTheLinesAndReplayShowsThem();
  void writeSgfAddsTheExtensionWhenNoneIsTyped();
  void failedWriteKeepsTheEarlierFileAndSaysWhy();
  void automaticReplayStopsAndIntervalsScale();
  void readGo4goShowsTheWarningForAMissingResult();
  void boardSizeItemsKeepOneCheckMark();
  void hiddenButtonsCaptureAndSetColours();
  void columnLettersStandUnderTheirLines();
  void commentWordsShowWhole();

 private:
  TForm1& form() { return *windows.form1; }
  // Sends a press and a release at p, in the client area's coordinates, through Qt's event
  // delivery. Hovering is tested by calling FormMouseMove directly instead.
  void click(Qt::MouseButton b, QPoint p) { QTest::mouseClick(form().client(), b, {}, p); }

};

void MoveListWindowTest::leftClickPlacesAStoneAndAppendsItsRecord() {
  TForm1& f = form();
  // 100 / 22 = 4 in both directions, so a click off the centre (99, 99) still belongs to point (4,
  // 4), written "ee" with 'a' for 0.
  click(Qt::LeftButton, QPoint(100, 100));
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[ee]"}));
  // Five pixels right of and below the centre is inside the stone but off the grid lines, which
  // cross at the centre.
  QCOMPARE(f.canvas().Pixel(4 * 22 + 11 + 5, 4 * 22 + 11 + 5), 0x000000u);  // black stone
  QCOMPARE(f.canvas().Pixel(473, 19), 0xFFFFFFu);                           // White to move
  QCOMPARE(state->wb.movePosition, 0);

  click(Qt::LeftButton, centre19(15, 3));
  click(Qt::LeftButton, centre19(15, 3));  // occupied: nothing happens
  // The whole list is compared, so a record appended by the second click on (15, 3) would fail
  // here.
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[ee]", "W[pd]"}));
  QCOMPARE(f.canvas().Pixel(15 * 22 + 11 + 5, 3 * 22 + 11 + 5), 0xFFFFFFu);
}

void MoveListWindowTest::rightClickRemovesAStone() {
  TForm1& f = form();
  click(Qt::LeftButton, centre19(2, 2));
  click(Qt::RightButton, centre19(2, 2));
  // Removing a stone is an edit of the position, not a move: the cell becomes empty, while the
  // record stays in the list and the turn stays with White.
  QCOMPARE(state->wb.board.cells[2][2], EMPTY);
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[cc]"}));
  QCOMPARE(state->wb.blackToMove, 0);
  QCOMPARE(f.canvas().Pixel(2 * 22 + 11 + 5, 2 * 22 + 11 + 5), kWood);
}

void MoveListWindowTest::hoverMarkerIsDrawnAndErasedInNotXor() {
  TForm1& f = form();
  // Kept as the reference for the unmarked board; later checks compare single squares or the whole
  // canvas with it.
  const QImage board = f.canvas().image().copy();
  auto cell = [](const QImage& img, int x, int y) { return img.copy(22 * x, 22 * y, 22, 22); };
  f.board->FormMouseMove(100, 100);
  QVERIFY(cell(f.canvas().image(), 4, 4) != cell(board, 4, 4));  // marker around (4, 4)
  const QImage marked = f.canvas().image().copy();
  // 101 / 22 and 99 / 22 are both 4. Drawing the marker again for the same point would erase it,
  // so the canvas must stay exactly as it was.
  f.board->FormMouseMove(101, 99);  // same point: nothing changes
  QCOMPARE(f.canvas().image(), marked);
  f.board->FormMouseMove(centre19(6, 4).x(), centre19(6, 4).y());
  QCOMPARE(cell(f.canvas().image(), 4, 4), cell(board, 4, 4));  // erased by drawing it again
  QVERIFY(cell(f.canvas().image(), 6, 4) != cell(board, 6, 4));
  // 450 lies beyond the board's edge at 418. Comparing the whole canvas also finds marker pixels
  // left outside the squares checked above.
  f.board->FormMouseMove(450, 10);  // off the board
  QCOMPARE(f.canvas().image(), board);
}

void MoveListWindowTest::writeThenReadRestoresTheLinesAndReplayShowsThem() {
  TForm1& f = form();
  QTemporaryDir dir;
  const QString path = dir.filePath("game.sgf");
  click(Qt::LeftButton, centre19(15, 3));
  click(Qt::LeftButton, centre19(3, 15));
  click(Qt::LeftButton, centre19(15, 16));
  // The answer has to be queued before the click, because the save dialog's reply is taken from
  // the seam while the click is handled.
  seam->saveAnswers.push_back(path);
  f.board->Button6->click();
  QCOMPARE(seam->log.last(), QString("save sgf files|*.sgf"));
  // Despite its .sgf name the file holds the rich edit's RTF, which the read below has to turn
  // back into plain records.
  const FileRead bytes = readFile(path.toStdString());
  QVERIFY(bytes && bytes.bytes.rfind("{\\rtf", 0) == 0);
  // Writing rewinds the replay position from the last move to before the first, so the next step
  // would show move 0.
  QCOMPARE(state->wb.movePosition, -1);

  f.New1->trigger();
  QVERIFY(f.board->RichEdit1->lines().isEmpty());
  seam->openAnswers.push_back(path);
  f.board->Button33->click();
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[pd]", "W[dp]", "B[pq]"}));
  QCOMPARE(state->wb.moves.moveCount, 3);
  // Reading fills the list and the moves but sets no stones; they appear only as the replay steps
  // through them.
  QCOMPARE(state->wb.board.cells[15][3], EMPTY);

  f.replay->Button9->click();
  QCOMPARE(f.board->Edit6->text(), QString("0"));
  QCOMPARE(f.board->RichEdit1->selStart(), 0);  // characters 0 .. 6: the record and its line end
  QCOMPARE(f.board->RichEdit1->selLength(), 7);
  // The five characters of "B[pd]" are red and bold. The line end takes 5 and 6, so the next
  // record starts at 7 and must still be black.
  for (int i = 0; i < 5; ++i) {
    QCOMPARE(f.board->RichEdit1->colorAt(i), QColor(Qt::red));
    QVERIFY(f.board->RichEdit1->boldAt(i));
  }
  QCOMPARE(f.board->RichEdit1->colorAt(7), QColor(Qt::black));
  QCOMPARE(f.canvas().Pixel(15 * 22 + 11 + 5, 3 * 22 + 11 + 5), 0x000000u);
  QCOMPARE(f.canvas().Pixel(473, 19), 0xFFFFFFu);

  f.replay->Button9->click();
  QCOMPARE(f.board->Edit6->text(), QString("1"));
  // Each step also takes the highlight off the record shown before.
  QCOMPARE(f.board->RichEdit1->colorAt(0), QColor(Qt::black));
  QVERIFY(!f.board->RichEdit1->boldAt(0));
  QCOMPARE(f.board->RichEdit1->colorAt(7), QColor(Qt::red));
  QCOMPARE(f.canvas().Pixel(3 * 22 + 11 + 5, 15 * 22 + 11 + 5), 0xFFFFFFu);

  // The edit is input as well as output: the step reads its position from the text, so 0 leads to
  // move 1 again.
  f.board->Edit6->setText("0");  // typing a position: the next step shows that move + 1
  f.replay->Button9->click();
  QCOMPARE(f.board->Edit6->text(), QString("1"));
}

// A name typed without an extension is written with ".sgf", which the open dialog's filter lists;
// a name with an extension of its own is kept.
void MoveListWindowTest::writeSgfAddsTheExtensionWhenNoneIsTyped() {
  TForm1& f = form();
  QTemporaryDir dir;
  click(Qt::LeftButton, centre19(15, 3));
  // The last case has a dot in the folder name only, which must not count as an extension of
  // "game".
  const struct {
    QString typed, written;
  } cases[] = {{"game", "game.sgf"}, {"game.sgf", "game.sgf"}, {"notes.txt", "notes.txt"},
               {"v1.2/game", "v1.2/game.sgf"}};
  QVERIFY(QDir(dir.path()).mkdir("v1.2"));
  for (const auto& c : cases) {
    // The first two cases write the same game.sgf; without removing it, the second could pass on
    // the file left by the first.
    QFile::remove(dir.filePath(c.written));
    seam->saveAnswers.push_back(dir.filePath(c.typed));
    f.board->Button6->click();
    QVERIFY2(QFileInfo(dir.filePath(c.written)).isFile(), qPrintable(c.typed));
    // When ".sgf" is added, nothing may be left under the name as typed.
    if (c.typed != c.written) QVERIFY2(!QFileInfo::exists(dir.filePath(c.typed)), qPrintable(c.typed));
  }
}

void MoveListWindowTest::failedWriteKeepsTheEarlierFileAndSaysWhy() {
  TForm1& f = form();
  QTemporaryDir dir;
  // The earlier file on a full disk, where the new one cannot be written (when a tmpfs can be mounted).
  test::SmallDisk disk(64);
  // Without the mounted disk the earlier file lies in the temporary folder and is never a target;
  // only the pipe is then tried.
  const QString path = disk.mounted() ? QString::fromStdString((disk.path() / "game.sgf").string()) : dir.filePath("game.sgf");
  // Written before the disk is filled, since afterwards there would be no room for it.
  QVERIFY(writeFileAtomic(path.toStdString(), "the earlier good file").ok());
  if (disk.mounted()) disk.fill();
  const QString fifo = dir.filePath("pipe.sgf");
  QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);  // no reader: an open would block
  click(Qt::LeftButton, centre19(15, 3));
  // The pipe comes last in both lists, because the check after the loop reads its message from the
  // end of the log.
  const QStringList targets = disk.mounted() ? QStringList{path, fifo} : QStringList{fifo};
  for (const QString& target : targets) {
    seam->saveAnswers.push_back(target);
    f.board->Button6->click();
    QVERIFY2(seam->log.last().startsWith("message ") && seam->log.last().contains("Cannot create file \"" + target + "\""),
             qPrintable(seam->log.last()));
  }
  QVERIFY(seam->log.last().endsWith("pipe.sgf: is a pipe (FIFO), not a regular file"));
  QCOMPARE(readFile(path.toStdString()).bytes, std::string("the earlier good file"));
}

void MoveListWindowTest::automaticReplayStopsAndIntervalsScale() {
  TForm1& f = form();
  QTemporaryDir dir;
  const QString path = dir.filePath("ten.sgf");
  std::string text;
  // Ten moves along the top row, colours alternating: "B[aa]", "W[ba]", up to "W[ja]".
  for (int k = 0; k < 10; ++k) text += std::string(k % 2 ? "W[" : "B[") + char('a' + k) + "a]\r\n";
  QVERIFY(writeFileAtomic(path.toStdString(), text).ok());
  seam->openAnswers.push_back(path);
  f.board->Button33->click();
  QVERIFY(!f.replay->Button10->isEnabled());
  f.replay->Button8->click();
  QVERIFY(f.replay->Timer1->enabled());
  QVERIFY(f.replay->Button10->isEnabled());
  int ticks = 0;
  // The ticks are fired by hand, so the test doesn't wait for the interval; the limit of 100 ends
  // the loop if the timer never stops itself.
  while (f.replay->Timer1->enabled() && ticks < 100) {
    f.replay->Timer1->fire();
    ++ticks;
  }
  // Each tick shows one move, so eight ticks run from position 0 to 7, and the replay ends there
  // although the records go up to 9.
  QCOMPARE(ticks, 8);
  QCOMPARE(f.board->Edit6->text(), QString("7"));
  QVERIFY(!f.replay->Button10->isEnabled());

  QList<int> intervals;
  for (int i = 0; i < 3; ++i) {
    f.replay->Button11->click();
    intervals << f.replay->Timer1->interval();
  }
  // Each click of Button11 multiplies the interval by 1.5, and Button12 divides by the same
  // factor: 675 goes back to 450.
  QCOMPARE(intervals, QList<int>({300, 450, 675}));
  f.replay->Button12->click();
  QCOMPARE(f.replay->Timer1->interval(), 450);
}

void MoveListWindowTest::readGo4goShowsTheWarningForAMissingResult() {
  TForm1& f = form();
  test::WorkingFolder folder;
  QVERIFY(folder.entered());
  // The name is relative and Button45 asks for no file, so the working folder must have been
  // entered first. RE[0] brings the warning, yet the move is still read.
  QVERIFY(writeFileAtomic("79.sgf", "(;GM[1] RE[0];B[pd])").ok());
  f.board->Button45->click();
  QCOMPARE(seam->log.last(), QString("message Warning: You are in MAP mode! Unchek 'Anime->Map Mode'"));
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[pd]"}));
  QCOMPARE(f.board->Label21->text(), QString("1"));

  QVERIFY(writeFileAtomic("79.sgf", "SZ[19]RE[W+2.5];B[pd];W[dd])").ok());
  const int logged = seam->log.size();
  f.board->Button45->click();
  // An unchanged log size shows that a file with a result brings no message.
  QCOMPARE(seam->log.size(), logged);
  QCOMPARE(f.board->Label8->text(), QString("1"));
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[pd]", "W[dd]"}));
  QCOMPARE(state->wb.blackToMove, 0);
}

// The result and the words after it, however long, show whole: none runs under the move list, and
// a short word stands at its own place again.
void MoveListWindowTest::commentWordsShowWhole() {
  TForm1& f = form();
  f.show();
  // Sizes and positions are checked below, so the window has to be really shown and laid out
  // first.
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  test::WorkingFolder folder;
  QVERIFY(folder.entered());
  QLabel* labels[5] = {f.board->Label13, f.board->Label14, f.board->Label15, f.board->Label16, f.board->Label17};
  const auto read = [&](const std::string& text) {
    QVERIFY(writeFileAtomic("game.sgf", text).ok());
    // Assigned rather than appended, so each read gets exactly this one answer.
    seam->openAnswers = {QString("game.sgf")};
    f.board->Button5->click();
    // Lets pending layout events run before the labels' geometry is read.
    QCoreApplication::processEvents();
  };
  read("(;GM[1] Comment[W+Resign by resignation, after a long fight] Black[pd])");
  // The first label takes six characters starting at the bracket; the following labels take one
  // whole word each.
  QCOMPARE(labels[0]->text(), QString("[W+Res"));
  QCOMPARE(labels[2]->text(), QString("resignation,"));
  for (QLabel* l : labels) {
    // A label at least as wide as its size hint doesn't cut its text.
    QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
    QVERIFY2(l->geometry().right() < f.board->RichEdit1->x(), qPrintable(l->text()));
    QVERIFY2(l->x() > 418, qPrintable(l->text()));  // right of the board
  }
  const QPoint resignationAt = labels[2]->pos();
  read("(;GM[1] Comment[B+R] x y z w Black[pd])");
  QCOMPARE(labels[2]->text(), QString("y"));
  QVERIFY(labels[2]->pos() != resignationAt);
  // The long word had pushed the label elsewhere; the short one brings it back to this fixed
  // place.
  QCOMPARE(labels[2]->pos(), QPoint(536, 128));
}

void MoveListWindowTest::boardSizeItemsKeepOneCheckMark() {
  TForm1& f = form();
  f.N9x9Board1->trigger();
  QVERIFY(f.N9x9Board1->isChecked());
  QVERIFY(!f.N19x19Board1->isChecked());
  QVERIFY(f.board->Image1->isHidden());
  f.Mousedeleting1->trigger();  // placement on the 9 x 9 board
  QVERIFY(!f.Mousedeleting1->isChecked());
  // Squares are 42 pixels wide on the 9 x 9 board. Column 2 and row 3 differ, so a swap of the
  // indices would show as "dc".
  click(Qt::LeftButton, QPoint(42 * 2 + 21, 42 * 3 + 21));
  QCOMPARE(state->wb.board.cells[2][3], BLACK);
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[cd]"}));
  f.Undo1->trigger();
  QCOMPARE(state->wb.board.cells[2][3], EMPTY);
  // Undo gives the turn back to Black as well as clearing the point.
  QCOMPARE(state->wb.blackToMove, 1);
  f.N19x19Board1->trigger();
  QVERIFY(f.N19x19Board1->isChecked());
  QVERIFY(!f.N9x9Board1->isChecked());
  QVERIFY(!f.board->Image1->isHidden());
}

void MoveListWindowTest::hiddenButtonsCaptureAndSetColours() {
  TForm1& f = form();
  const HiddenResearchPanel& h = *f.hidden;
  for (QWidget* w : std::initializer_list<QWidget*>{h.Button1, h.Button3, h.Button15, h.Button16, h.Button18,
                                                   h.Button19, h.Button36, h.UpDown1, h.UpDown2})
    QVERIFY(w->isHidden());

  // "16" removes only Black stones without liberties; "15" removes the white one.
  state->wb.board.cells[0][0] = WHITE;
  // The corner has just two neighbours, so these two stones take White's last liberties, while
  // each of them keeps open points of its own. The cells are set directly, without drawing.
  state->wb.board.cells[1][0] = BLACK;
  state->wb.board.cells[0][1] = BLACK;
  f.hidden->Button16->click();
  QCOMPARE(state->wb.board.cells[0][0], WHITE);
  f.hidden->Button15->click();
  QCOMPARE(state->wb.board.cells[0][0], EMPTY);
  QCOMPARE(f.canvas().Pixel(11 + 5, 11 + 5), 0xDFA23Fu);  // redrawn: the point is wood again

  state->wb.blackToMove = 0;
  f.hidden->Button36->click();
  // The machine takes the colour to move, here White, and the player the other one.
  QCOMPARE(state->wb.board.machineColor, int(WHITE));
  QCOMPARE(state->wb.board.playerColor, int(BLACK));

  f.hidden->UpDown1->setValue(-12);
  QCOMPARE(state->wb.skew, -12);
  f.hidden->UpDown2->setValue(30);
  QCOMPARE(state->wb.spare, 30);

  f.hidden->Button3->click();
  // Which stones the button leaves is not pinned down, only that no cell holds a value above
  // BLACK.
  for (int x = 0; x < 19; ++x)
    for (int y = 0; y < 19; ++y) QVERIFY(state->wb.board.cells[x][y] <= BLACK);
}

// Each of the 19 column letters under the board has its ink centred on its grid line.
void MoveListWindowTest::columnLettersStandUnderTheirLines() {
  // The label is rendered and its pixels searched, so the check covers the font and spacing in
  // use, not just the text.
  QLabel* letters = form().board->Label1;
  const QImage img = letters->grab().toImage();
  for (int x = 0; x < 19; ++x) {
    const int line = centre19(x, 0).x();
    int first = -1, last = -1;
    // Looks through the 22 pixel columns of this square only, so the windows of neighbouring
    // letters don't overlap.
    for (int cx = line - 11; cx < line + 11; ++cx) {
      // From client coordinates to the label's own; columns the label doesn't cover are skipped.
      const int lx = cx - letters->x();
      if (lx < 0 || lx >= img.width()) continue;
      for (int y = 0; y < img.height(); ++y)
        if (qGray(img.pixel(lx, y)) < 100) {
          // One dark pixel is enough to count a column as ink; first keeps the leftmost such
          // column and last ends as the rightmost.
          if (first < 0) first = cx;
          last = cx;
          break;
        }
    }
    QVERIFY2(first >= 0, qPrintable(QString("no letter under column %1").arg(x)));
    // For column 4 the line is at 99: ink from 95 to 104 has its middle at 99 and passes, while a
    // middle at 102 would fail.
    QVERIFY2(std::abs((first + last) / 2 - line) <= 2,
             qPrintable(QString("letter %1 spans %2..%3, line at %4").arg(QChar('A' + x)).arg(first).arg(last).arg(line)));
  }
}

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MoveListWindowTest)
#include "movelist_window_test.moc"
