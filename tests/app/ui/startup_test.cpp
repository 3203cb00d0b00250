// Start-up and windows: the modal openings, the main menu, the controls and the board drawing.
#include <QMenuBar>
#include <QtTest>

#include "app/application.h"
#include "support/app_under_test.h"
#include "toolkit/ui_seam.h"

using namespace gowb;

namespace {

// Turns a menu into one string per action, with "-" for a separator and " [x]" after a ticked
// item, so one list comparison pins order, wording and tick marks. An unticked checkable item
// looks the same as a plain one, and submenus are not entered.
QStringList menuTexts(QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions()) {
    if (a->isSeparator())
      out << "-";
    else
      out << a->text() + (a->isCheckable() && a->isChecked() ? " [x]" : "");
  }
  return out;
}

}  // namespace

// QObject has to stay the first base, because moc requires that of a class with several bases.
class StartupTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  // Qt Test knows init() and cleanup() by name and runs them around each test slot, so a test does
  // not have to undo what it changed in the windows or the state.
  void init() { start(); }
  void cleanup() { stop(); }

  void showingMainWindowOpensCalculatorModally();
  void windowCaptionsAndSizes();
  void mainMenuInOrder();
  void menuItemsOpenSecondAndThirdWindow();
  void visibleControlsAtTheirPlaces();
  void notPaintShowsOnlyTheTurnIndicator();
  void redrawPaintsEmptyBoard();
  void stonesAndEdges();
  void fieldViews();
  void exceptionInMenuCommandKeepsProgramRunning();

 private:
};

// The calculator opens over the main window already on the screen, not before it is mapped.
void StartupTest::showingMainWindowOpensCalculatorModally() {
  bool mainOnScreenWhenModal = false;
  seam->onModal = [&](QWidget*) {
    // The modal loop of the real seam turns the events as this wait does.
    mainOnScreenWhenModal = QTest::qWaitForWindowExposed(windows.form1.get(), 2000);
  };
  windows.form1->show();
  QTRY_COMPARE(seam->log, QStringList({"modal Zhegalkin polynomial"}));
  QVERIFY(mainOnScreenWhenModal);
  // Twenty more milliseconds of event handling give a second opening time to reach the log;
  // without them the size check would pass right after the first one.
  QTest::qWait(20);
  QCOMPARE(seam->log.size(), 1);  // once
}

void StartupTest::windowCaptionsAndSizes() {
  QVERIFY(windows.form1->windowTitle().startsWith("RA tRR — "));  // and the working folder
  QCOMPARE(windows.form2->windowTitle(), QString("Form2"));
  QCOMPARE(windows.form3->windowTitle(), QString("Zhegalkin polynomial"));
  // The numbers are outer window sizes. QWidget::size() leaves out the window frame, so the frame
  // constants are subtracted first.
  QCOMPARE(windows.form1->size(), QSize(1149 - tk::Form::kFrameWidth, 721 - tk::Form::kFrameHeight));
  QCOMPARE(windows.form2->size(), QSize(1100 - tk::Form::kFrameWidth, 742 - tk::Form::kFrameHeight));
  QCOMPARE(windows.form3->size(), QSize(1018 - tk::Form::kFrameWidth, 728 - tk::Form::kFrameHeight));
  QVERIFY(windows.form3->font().bold());
  QCOMPARE(windows.form3->font().pointSize(), 10);
  QCOMPARE(windows.form1->font().pointSize(), 8);
}

void StartupTest::mainMenuInOrder() {
  TForm1& f = *windows.form1;
  QStringList titles;
  // A hidden menu is marked instead of skipped, so its position is tested too.
  // QAction::isVisible() is the action's own property and works although this test does not show
  // the window.
  for (QAction* a : f.menuBar()->actions()) titles << a->text() + (a->isVisible() ? "" : " (hidden)");
  QCOMPARE(titles, QStringList({"File", "Edit", "Advanced", "Video", "Tools", "Comp. work", "K.V. works (hidden)",
                                "MT WORK", "MT2 ORK", "DOP.", "Xvop", "Num Dir"}));
  QCOMPARE(menuTexts(f.File1), QStringList({"New", "Open", "Working folder…", "-", "Print", "-", "Exit"}));
  QCOMPARE(menuTexts(f.Edit1),
           QStringList({"Undo", "-", "Mouse deleting [x]", "-", "Stones + Markers", "Pass"}));
  QCOMPARE(menuTexts(f.Advanced1), QStringList({"Read SGF", "Write SGF"}));
  QCOMPARE(menuTexts(f.Video1), QStringList({"Record [x]", "Frames per step"}));
  // A submenu appears in its parent's list by title alone, so its entries need a comparison of
  // their own.
  QCOMPARE(menuTexts(f.framePanel->FramesPerStep1), QStringList({"1 [x]", "2", "3", "5", "10", "25"}));
  QCOMPARE(menuTexts(f.Tools1),
           QStringList({"Show parameters", "-", "19 x 19 Board [x]", "9  x 9 Board", "-", "Mark learned moves"}));
  QCOMPARE(menuTexts(f.Compwork1),
           QStringList({"Start game", "-", "Stop game", "Resume game", "t *=1.5", "t /=1.5"}));
  QCOMPARE(menuTexts(f.KVworks1), QStringList({"Is K.V. works [x]"}));
  QCOMPARE(menuTexts(f.MTWORK1),
           QStringList({"Show Form", "=0 New", "-", "Read to RichE (Ntek)", "Write to 1 0 (Ntek)", "R+W", "-",
                        "Read to RichE (Ntek++)", "-", "Not paint [x]", "-", "Sample SGF collection…"}));
  QCOMPARE(menuTexts(f.MT2ORK1), QStringList({"Read to Ric pp (Ntek", "Write to 1 0 pp", "R + W pp", "-",
                                              "Read to Ric pp (Ntek++"}));
  QCOMPARE(menuTexts(f.DOP1), QStringList({"Sh Ntek iSek 0", "Sh Ntek iSek 1"}));
  QCOMPARE(menuTexts(f.Xvop1),
           QStringList({"POK 1,2,3 [x]", "Ntek = 92 Zap stockX", "-", "Pok qq (Pok_19_2)"}));
  QCOMPARE(menuTexts(f.NumDir1), QStringList({"Num"}));

  // Items without an action do nothing; "POK 1,2,3" only toggles its mark.
  const QImage before = f.canvas().image().copy();
  for (QAction* a : {f.Exit1, f.Open1, f.Print1, f.StonesMarkers1, f.WriteSGF1, f.ReadtoRicppNtekpp1}) a->trigger();
  QVERIFY(windows.form1->isVisible() == false);
  // QImage compares pixel contents. The image was taken with copy(), so later drawing on the
  // canvas cannot change it as well.
  QCOMPARE(f.canvas().image(), before);
  QVERIFY(seam->log.isEmpty());
  // The item starts ticked, as the list above shows, so a single trigger must leave it unticked.
  f.POK1231->trigger();
  QVERIFY(!f.POK1231->isChecked());
}

void StartupTest::menuItemsOpenSecondAndThirdWindow() {
  TForm1& f = *windows.form1;
  f.Showparameters1->trigger();
  f.ShowForm1->trigger();
  windows.form2->Button23->click();
  windows.form2->test1->trigger();
  // The log keeps the order of the openings: the two main window commands open Form2, then the
  // button and the menu item on Form2 open the calculator.
  QCOMPARE(seam->log, QStringList({"modal Form2", "modal Form2", "modal Zhegalkin polynomial",
                                   "modal Zhegalkin polynomial"}));
}

void StartupTest::visibleControlsAtTheirPlaces() {
  TForm1& f = *windows.form1;
  const struct {
    QWidget* w;
    QRect geometry;
    QString caption;
  } cases[] = {
      {f.board->Button20, {24, 8, 49, 25}, "Pass"},
      {f.board->Button2, {72, 8, 73, 25}, "Redraw"},
      {f.sampling->Button40, {16, 40, 65, 25}, "Rdr qq 40"},
      {f.board->Button6, {80, 40, 97, 25}, "Write SGF"},
      {f.replay->Button9, {552, 8, 33, 25}, "+1"},
      {f.replay->Button8, {536, 40, 49, 33}, "b"},
      {f.replay->Button11, {536, 72, 25, 25}, "+"},
      {f.replay->Button12, {560, 72, 25, 25}, "-"},
      {f.replay->Button10, {504, 56, 33, 25}, "||"},
      {f.board->RichEdit1, {592, 0, 73, 273}, ""},
      {f.board->Image1, {592, 0, 25, 265}, ""},
      {f.board->GroupBox3, {680, 24, 193, 113}, "Read to RichEdit"},
      {f.sampling->RichEdit2, {880, 0, 257, 161}, ""},
      {f.sampling->Button39, {784, 216, 105, 33}, "+ 1 (stock) 39"},
      {f.sampling->GroupBox4, {696, 272, 193, 145}, "Citaet i zap kelvardo v go_0"},
      {f.sampling->GroupBox5, {912, 224, 225, 193}, "GroupBox5"},
      {f.sampling->Button26, {80, 448, 97, 25}, "op mqq (26)"},
      {f.Panel1, {32, 488, 25, 97}, ""},
  };
  for (const auto& c : cases) {
    // QCOMPARE leaves the function at the first mismatch, so a wrong row hides the rows after it.
    // Positions are relative to each control's parent.
    QCOMPARE(c.w->geometry(), c.geometry);
    // The cast gives null for other classes, so the caption column counts only for push buttons
    // and group boxes. RichEdit2 has "" in the table although its text, tested below, is not
    // empty.
    if (auto* b = qobject_cast<QPushButton*>(c.w)) QCOMPARE(b->text(), c.caption);
    if (auto* g = qobject_cast<QGroupBox*>(c.w)) QCOMPARE(g->title(), c.caption);
  }
  QVERIFY(!f.replay->Button10->isEnabled());
  QCOMPARE(f.board->Edit6->text(), QString("-1"));
  QCOMPARE(state->wb.movePosition, -1);
  QCOMPARE(f.board->Label21->text(), QString("0"));
  QCOMPARE(f.board->Label8->text(), QString("X"));
  QCOMPARE(f.sampling->RichEdit2->lines(),
           QStringList({"#define EMPTY 0 #define WHITE ", "1 #define BLACK 2", "", "", "DOP.",
                        "Sh Ntek iSek 0 => Pokazivaet ", "iSek hoc iz partii Ntek 0 iz Stoka",
                        "Sh Ntek iSek 1 => Pokazivaet ", "iSek hoc iz partii Ntek 1 iz Stoka", "", ""}));
  // isHidden() is used because isVisible() is false for every child of a window that is not shown,
  // and so would prove nothing here.
  QVERIFY(f.board->Label1->isHidden());
  QVERIFY(f.board->RadioGroup1->isHidden());
  for (QPushButton* b : {f.board->Button33, f.board->Button5, f.board->Button45, f.sampling->Button13, f.sampling->Button42, f.sampling->Button14, f.sampling->Button44,
                         f.sampling->Button46, f.suggestionPanel->Button41, f.suggestionPanel->Button43, f.board->Button24, f.board->Button21, f.board->Button7})
    QVERIFY(!b->text().isEmpty());
}

void StartupTest::notPaintShowsOnlyTheTurnIndicator() {
  TForm1& f = *windows.form1;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  // An exposed window need not have finished painting, so the pixel is polled.
  QTRY_COMPARE(f.canvas().Pixel(473, 19), 0x000000u);  // the paint event drew the indicator
  // (77, 77) is the star point (3, 3), 3 * 22 + 11, which would be black on a drawn board. The
  // mask drops the alpha byte that rgb() carries.
  QCOMPARE(f.canvas().Pixel(77, 77), tk::buttonFace().rgb() & 0xFFFFFF);  // no board
  // 13 pixels both ways is about 18.4 from the indicator's centre, outside the disc but still on
  // its square.
  QCOMPARE(f.canvas().Pixel(473 - 13, 19 - 13), 0xDFA23Fu);               // wood square behind the disc
}

void StartupTest::redrawPaintsEmptyBoard() {
  TForm1& f = *windows.form1;
  // "Not paint" is ticked at the start, so one trigger clears it and lets Redraw draw the board.
  f.Notpaint1->trigger();
  QVERIFY(!f.Notpaint1->isChecked());
  f.board->Button2->click();
  const QRgb wood = 0xDFA23F;
  // Cells are 22 pixels wide with the crossing 11 pixels in, so column 9 lies at x = 209 and row
  // 15 at y = 341. An offset of 5 both ways leaves the grid lines.
  QCOMPARE(f.canvas().Pixel(3 * 22 + 11, 3 * 22 + 11), 0x000000u);   // star point (3, 3)
  QCOMPARE(f.canvas().Pixel(9 * 22 + 11, 15 * 22 + 11), 0x000000u);  // star point (9, 15)
  QCOMPARE(f.canvas().Pixel(4 * 22 + 11 + 5, 4 * 22 + 11 + 5), wood);
  QCOMPARE(f.canvas().Pixel(473, 19), 0x000000u);
  // Grid lines stop at the outermost points: left of column 0 no line, right of it a line.
  QCOMPARE(f.canvas().Pixel(5, 5 * 22 + 11), wood);
  QCOMPARE(f.canvas().Pixel(15, 5 * 22 + 11), 0x000000u);
  QCOMPARE(f.canvas().Pixel(5 * 22 + 11, 5), wood);
  QCOMPARE(f.canvas().Pixel(18 * 22 + 11 + 5, 5 * 22 + 11), wood);
  // "Not paint" checked again: a redraw leaves the board as it was.
  state->wb.board.cells[4][4] = BLACK;
  // The black stone is set first, so a redraw that ignored the tick would turn the tested pixel
  // from wood to black.
  f.Notpaint1->trigger();
  f.board->Button2->click();
  QCOMPARE(f.canvas().Pixel(4 * 22 + 11 + 5, 4 * 22 + 11 + 5), wood);
}

void StartupTest::stonesAndEdges() {
  TForm1& f = *windows.form1;
  f.Notpaint1->trigger();
  state->wb.board.cells[4][4] = BLACK;
  // The first index is the column and the second the row: this stone's centre is at x = 11, y = 6
  // * 22 + 11 = 143.
  state->wb.board.cells[0][6] = WHITE;
  state->wb.markedPoints[0] = {10, 10};
  state->wb.blackToMove = 0;
  f.board->Button2->click();
  // The pixel is about 7 from the centre and off both grid lines, so the black can come only from
  // the stone.
  QCOMPARE(f.canvas().Pixel(4 * 22 + 11 + 5, 4 * 22 + 11 + 5), 0x000000u);  // black disc
  QCOMPARE(f.canvas().Pixel(0 * 22 + 11 + 5, 6 * 22 + 11 + 5), 0xFFFFFFu);   // white disc
  QCOMPARE(f.canvas().Pixel(0 * 22 + 11 + 9, 6 * 22 + 11), 0x000000u);       // the disc's outline
  QCOMPARE(f.canvas().Pixel(0 * 22 + 11 + 6, 6 * 22 + 11), 0xFFFFFFu);       // the cross is covered
  // A stone on the edge has the full cross under it: the line stub left of the board edge.
  QCOMPARE(f.canvas().Pixel(0, 6 * 22 + 11), 0x000000u);
  QCOMPARE(f.canvas().Pixel(10 * 22 + 11 + 5, 10 * 22 + 11 + 5), 0xFF0000u);  // first marked point red
  QCOMPARE(f.canvas().Pixel(473, 19), 0xFFFFFFu);                             // White to move
  state->wb.kvWorksChecked = false;  // the menu item only mirrors this mark
  // The second redraw must also wipe the red marker drawn before, leaving wood at that point.
  f.board->Button2->click();
  QCOMPARE(f.canvas().Pixel(10 * 22 + 11 + 5, 10 * 22 + 11 + 5), 0xDFA23Fu);
}

void StartupTest::fieldViews() {
  TForm1& f = *windows.form1;
  f.Notpaint1->trigger();
  state->wb.board.cells[1][1] = BLACK;
  state->wb.board.cells[2][2] = WHITE;
  // No Redraw follows, so changing the view mode has to repaint the canvas by itself.
  f.board->setViewMode(ui::ViewMode::GPole);
  QCOMPARE(f.canvas().Pixel(5 * 22 + 11, 5 * 22 + 11), 0x7F7F7Fu);  // all values equal: grey(0.5)
  QCOMPARE(f.canvas().Pixel(1 * 22 + 11, 1 * 22 + 11), 0xFF0000u);
  QCOMPARE(f.canvas().Pixel(2 * 22 + 11, 2 * 22 + 11), 0x00FF00u);

  state->wb.field.influence[3][3] = -2.5;
  state->wb.field.influence[4][4] = 1.5;
  f.board->Button2Click();
  // With the range -2 to 2, the value -2.5 gives (-2.5 + 2) / 4 = -0.125, which has to be held at
  // 0. The value 1.5 gives 3.5 / 4 = 0.875.
  QCOMPARE(f.canvas().Pixel(3 * 22 + 11, 3 * 22 + 11), ui::grey(0.0).rgb() & 0xFFFFFF);  // below lo = ceil(-2.5) = -2: darkest
  QCOMPARE(f.canvas().Pixel(4 * 22 + 11, 4 * 22 + 11), 0xDEDEDEu);  // (1.5 + 2) / (2 + 2): g = 222

  f.board->setViewMode(ui::ViewMode::GPolePlus);
  // The colours now follow the influence: -2.5 is red, while (1, 1), red as a black stone in the
  // GPole view, turns green.
  QCOMPARE(f.canvas().Pixel(3 * 22 + 11, 3 * 22 + 11), 0xFF0000u);
  QCOMPARE(f.canvas().Pixel(1 * 22 + 11, 1 * 22 + 11), 0x00FF00u);  // stones are not shown
}

void StartupTest::exceptionInMenuCommandKeepsProgramRunning() {
  TForm1& f = *windows.form1;
  // The exception has to be caught between trigger() and this lambda; if it escaped, the test
  // would stop here.
  QAction* boom = tk::addItem(f.File1, "Boom", [] { throw std::runtime_error("broken"); });
  boom->trigger();
  // The count comes first because a failed QCOMPARE returns, which keeps log[0] from being read on
  // an empty list.
  QCOMPARE(seam->log.size(), 1);
  QVERIFY(seam->log[0].endsWith(": broken"));
  f.Notpaint1->trigger();
  QVERIFY(!f.Notpaint1->isChecked());  // the window still answers
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without that its meta-object code would be missing at link time.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
