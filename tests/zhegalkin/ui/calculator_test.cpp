// The calculator window: typing into the f column and pressing the buttons, checking texts,
// colours, markers, the enabled state of "Make  Zhegalkin polynomial" and the backdrop after
// each step.
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "app/form3.h"
#include "toolkit/ui_seam.h"

using namespace gowb;

namespace {

// BLUE marks the f digits, GREEN the G digits, RED the row and column numbers, and TEXT_BLACK
// everything left in the default colour.
const QColor RED(255, 0, 0), BLUE(0, 0, 255), GREEN(0, 128, 0), TEXT_BLACK(0, 0, 0);

// The text the program writes into a column: one digit and CR LF a row.
QString column(const QString& digits) {
  // Row k's digit sits at offset 3k, since each row takes three offsets: the digit, CR and LF. Row
  // 15 therefore starts at 45, and the colour loop and the select() calls below rely on this.
  QString text;
  for (QChar c : digits) text += QString(c) + "\r\n";
  return text;
}

// Returns the numbers of the shown markers as one string such as "3,4,6", so a single comparison
// also proves that the other markers are hidden. isHidden() looks at the label's own flag, whereas
// isVisible() would also depend on its parents being shown.
QString markerRows(const std::array<QLabel*, ZHEGALKIN_ROWS>& markers) {
  QStringList rows;
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k)
    if (!markers[k]->isHidden()) rows << QString::number(k);
  return rows.join(',');
}

// Moves the caret to CR LF offset `at` of the f column and types `keys` there, as the user does.
void typeAt(tk::RichEdit* edit, int at, const QString& keys) {
  // A selection of length 0 only places the caret, so the keys are inserted and nothing is
  // replaced. Real key events need the focus on the edit.
  edit->setFocus();
  edit->select(at, 0);
  QTest::keyClicks(edit, keys);
}

}  // namespace

// Each test starts from a newly shown window and moves it between two states. In the computed
// state the triangle and G are filled and "Make" is disabled; in the edited state both are empty
// and "Make" is enabled. checkComputed and checkResultEmpty describe these states.
class CalculatorTest : public QObject {
  Q_OBJECT

  tk::ScriptedUi ui_;
  ProgramState* st_ = nullptr;
  TForm3* form_ = nullptr;
  ZhegalkinCalculator* calc() { return form_->calculator; }

  // Everything shown agrees with the function of the last computation, f and its G column.
  void checkComputed(const QString& f, const QString& g) {
    // A failing QCOMPARE returns from this helper only, so the calling test goes on to its next
    // step.
    ZhegalkinCalculator* c = calc();
    QCOMPARE(c->RichEdit3->textCrLf(), column(f));
    QCOMPARE(c->RichEdit4->textCrLf(), column(g));
    // 16 rows of three offsets make 48, so the step of 3 visits just the digits.
    for (int i = 0; i < 48; i += 3) {
      QCOMPARE(c->RichEdit3->colorAt(i), BLUE);
      QCOMPARE(c->RichEdit4->colorAt(i), GREEN);
      QVERIFY(c->RichEdit3->boldAt(i));
    }
    for (int col = 0; col < ZHEGALKIN_ROWS; ++col) {
      tk::RichEdit* e = c->triangleColumns[col];
      // Column col holds 16 − col digits, from 16 in column 0 down to one in column 15. Its top
      // digit is G's digit for row col, which is why only that line is green, italic and bold.
      QCOMPARE(e->lineCount(), 16 - col);
      QCOMPARE(e->line(0), QString(g[col]));
      QCOMPARE(e->colorAt(0), GREEN);
      QVERIFY(e->italicAt(0));
      QVERIFY(e->boldAt(0));
      // Column 15 has a single line, so it has no second digit at offset 3 to look at.
      if (col < 15) {
        QCOMPARE(e->colorAt(3), TEXT_BLACK);
        QVERIFY(!e->italicAt(3));
      }
    }
    QStringList fRows, gRows;
    for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
      if (f[k] == '1') fRows << QString::number(k);
      if (g[k] == '1') gRows << QString::number(k);
    }
    QCOMPARE(markerRows(c->leftMarkers), fRows.join(','));
    QCOMPARE(markerRows(c->rightMarkers), gRows.join(','));
    QVERIFY(!c->Button99->isEnabled());
  }

  void checkResultEmpty() {
    for (tk::RichEdit* e : calc()->triangleColumns) QCOMPARE(e->textCrLf(), QString());
    QCOMPARE(calc()->RichEdit4->textCrLf(), QString());
  }

 private slots:
  // Qt Test calls this before every test function, and before every data row of a data-driven one.
  void init() {
    st_ = new ProgramState();
    form_ = new TForm3(*st_, ui_);
    form_->show();  // the show procedure runs on the show event
  }

  void cleanup() {
    // The form was built on a reference to the state, so it has to go first.
    delete form_;
    delete st_;
  }

  void firstShowing() {
    ZhegalkinCalculator* c = calc();
    checkComputed("0001110101011100", "0001101001010100");
    QCOMPARE(markerRows(c->rightMarkers), QString("3,4,6,9,11,13"));
    QCOMPARE(c->triangleColumns[15]->textCrLf(), QString("0\r\n"));
    QVERIFY(c->Image1->isVisible());

    // Both truth tables: row numbers red, bits in the default colour.
    for (tk::RichEdit* table : {c->RichEdit2, c->RichEdit1}) {
      QCOMPARE(table->lineCount(), 16);
      QCOMPARE(table->line(0), QString("    0   0  0  0  0  "));
      QCOMPARE(table->line(13), QString("  13   1  0  1  1  "));
      // Rows 0 to 9 are 20 characters plus CR LF, 22 offsets; from row 10 on a line is one
      // shorter, 21. Row 13 thus starts at 220 + 63 = 283, with its number at 285 and 286. Its
      // bits 1 0 1 1 run from the lowest up: 1 + 4 + 8 = 13.
      const int row13 = 10 * 22 + 3 * 21;
      QCOMPARE(table->colorAt(row13 + 2), RED);
      QCOMPARE(table->colorAt(row13 + 3), RED);
      QCOMPARE(table->colorAt(row13 + 8), TEXT_BLACK);
      QCOMPARE(table->colorAt(4), RED);
      QCOMPARE(table->colorAt(8), TEXT_BLACK);
    }
  }

  void controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pixelSize");
    // A pixelSize of 0 means that the font is not checked for this control.
    QTest::newRow("Image1") << "Image1" << QRect(0, 8, 1009, 649) << 0;
    QTest::newRow("Button99") << "Button99" << QRect(128, 64, 385, 97) << 24;
    QTest::newRow("Button100") << "Button100" << QRect(544, 144, 89, 33) << 13;
    QTest::newRow("RichEdit2") << "RichEdit2" << QRect(24, 264, 137, 353) << 16;
    QTest::newRow("RichEdit3") << "RichEdit3" << QRect(184, 264, 33, 353) << 16;
    QTest::newRow("Panel1") << "Panel1" << QRect(184, 264, 57, 353) << 0;
    QTest::newRow("RichEdit5") << "RichEdit5" << QRect(240, 264, 25, 353) << 16;
    QTest::newRow("RichEdit15") << "RichEdit15" << QRect(560, 264, 25, 153) << 16;
    QTest::newRow("RichEdit16") << "RichEdit16" << QRect(592, 267, 25, 126) << 16;
    QTest::newRow("RichEdit20") << "RichEdit20" << QRect(720, 267, 25, 30) << 16;
    QTest::newRow("RichEdit4") << "RichEdit4" << QRect(800, 40, 33, 353) << 16;
    QTest::newRow("RichEdit1") << "RichEdit1" << QRect(856, 40, 137, 353) << 16;
    QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 668, 1010, 22) << 0;
  }

  void controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, pixelSize);
    auto* w = form_->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), geometry);
    if (pixelSize) {
      QCOMPARE(w->font().pixelSize(), pixelSize);
      QVERIFY(w->font().bold());
    }
  }

  void labelsAndBackdrop() {
    struct Case {
      const char* name;
      QPoint at;
      QString caption;
      int pixelSize;
      QColor colour;
    };
    const Case cases[] = {
        {"Label124", {144, 200}, "You can chage!!!", 19, QColor(255, 0, 255)},
        {"Label122", {200, 224}, "f", 24, BLUE},
        {"Label123", {792, 8}, "G(f)", 24, GREEN},
        {"Label19", {248, 240}, "0", 16, RED},
        {"Label107", {720, 240}, "15", 16, RED},
        {"Label127", {168, 264}, "<", 19, TEXT_BLACK},
        {"Label185", {168, 568}, "<", 19, TEXT_BLACK},
        {"Label125", {776, 40}, "<", 19, TEXT_BLACK},
        {"Label347", {776, 336}, "<", 19, TEXT_BLACK},
        {"Label111", {72, 248}, "X1 X2 X3 X4", 11, TEXT_BLACK},
        {"Label120", {904, 24}, "X1 X2 X3 X4", 11, TEXT_BLACK},
        {"Label126", {840, 200}, "=", 19, TEXT_BLACK},
        {"Label186", {36, 161}, "=", 19, TEXT_BLACK},
    };
    for (const Case& c : cases) {
      auto* l = form_->findChild<QLabel*>(c.name);
      QVERIFY2(l, c.name);
      QCOMPARE(l->pos(), c.at);
      QCOMPARE(l->text(), c.caption);
      QCOMPARE(l->font().pixelSize(), c.pixelSize);
      QCOMPARE(l->palette().color(QPalette::WindowText), c.colour);
    }
    // pos() is relative to the parent, so {36, 161} above is a place inside Panel1, not in the
    // window.
    QCOMPARE(form_->findChild<QLabel*>("Label186")->parentWidget(), calc()->Panel1);
    QCOMPARE(calc()->Panel1->palette().color(QPalette::Window), QColor(255, 0, 255));
    QCOMPARE(form_->windowTitle(), QString("Zhegalkin polynomial"));
    QCOMPARE(calc()->Button99->text(), QString("Make  Zhegalkin polynomial"));
    QCOMPARE(calc()->Button100->text(), QString("Make f=G(f)"));

    const QImage backdrop(":/zhegalkin/backdrop.bmp");
    QCOMPARE(backdrop.size(), QSize(1000, 655));
    QCOMPARE(backdrop.format(), QImage::Format_Indexed8);
    QCOMPARE(backdrop.colorCount(), 236);
    QVERIFY(!calc()->Image1->pixmap().isNull());
    // Beneath every other control of the window.
    QWidget* lowest = nullptr;
    // children() lists widgets in stacking order, lowest first. The cast skips children that are
    // not widgets, so the loop stops at the bottommost control.
    for (QObject* o : calc()->Image1->parentWidget()->children())
      if ((lowest = qobject_cast<QWidget*>(o))) break;
    QCOMPARE(lowest, calc()->Image1);
  }

  void typingEmptiesTheResultThenMakeRebuilds() {
    ZhegalkinCalculator* c = calc();
    typeAt(c->RichEdit3, 0, "1");  // line 0 now reads "10"
    checkResultEmpty();
    QVERIFY(c->Button99->isEnabled());
    QVERIFY(c->Image1->isHidden());
    // An edit clears the digits but leaves both marker columns alone; they follow the function
    // again at the next "Make".
    QCOMPARE(markerRows(c->leftMarkers), QString("3,4,5,7,9,11,12,13"));   // unchanged
    QCOMPARE(markerRows(c->rightMarkers), QString("3,4,6,9,11,13"));
    QCOMPARE(c->RichEdit2->lineCount(), 16);

    // "10" lengthens line 0 by one: every later offset lands on a line feed, so only row 0 changes.
    QTest::mouseClick(c->Button99, Qt::LeftButton);
    // Row 0 enters every G digit, so flipping it turns G into its complement: 0001101001010100
    // becomes 1110010110101011.
    checkComputed("1001110101011100", "1110010110101011");
    QVERIFY(c->Image1->isHidden());  // hidden until the window is shown again
  }

  void replacingDigitsReadsTheNewFunction() {
    ZhegalkinCalculator* c = calc();
    // Replace rows 0 and 15 by selecting their digits and typing over them.
    c->RichEdit3->setFocus();
    c->RichEdit3->select(0, 1);
    QTest::keyClicks(c->RichEdit3, "1");
    // 45 = 3 · 15 is the digit of row 15. Replacing one digit by another keeps the offsets of all
    // rows, unlike an insertion.
    c->RichEdit3->select(45, 1);
    QTest::keyClicks(c->RichEdit3, "1");
    QCOMPARE(c->RichEdit3->textCrLf(), column("1001110101011101"));
    QVERIFY(c->Button99->isEnabled());
    QTest::mouseClick(c->Button99, Qt::LeftButton);
    // Compared with flipping row 0 alone, only G's last digit differs, because row 15 enters no
    // other digit.
    checkComputed("1001110101011101", "1110010110101010");
  }

  void feedbackThenMakeGivesBackTheFunction() {
    ZhegalkinCalculator* c = calc();
    QTest::mouseClick(c->Button100, Qt::LeftButton);
    QCOMPARE(c->RichEdit3->textCrLf(), column("0001101001010100"));
    QCOMPARE(c->RichEdit3->colorAt(0), BLUE);
    checkResultEmpty();
    QVERIFY(c->Button99->isEnabled());
    QVERIFY(c->Image1->isHidden());
    QCOMPARE(markerRows(c->rightMarkers), QString("3,4,6,9,11,13"));  // until the next "Make"

    QTest::mouseClick(c->Button99, Qt::LeftButton);
    // The transform is its own inverse: applied to G it returns the f of the first showing.
    checkComputed("0001101001010100", "0001110101011100");
  }

  void feedbackAfterAnEditUsesTheLastComputation() {
    ZhegalkinCalculator* c = calc();
    // Offset 3 is the start of row 1. The edit has emptied the G column, so the button cannot take
    // its digits from there; it must use the kept result, which ignores the typed 1.
    typeAt(c->RichEdit3, 3, "1");
    checkResultEmpty();
    QTest::mouseClick(c->Button100, Qt::LeftButton);
    QCOMPARE(c->RichEdit3->textCrLf(), column("0001101001010100"));
  }

  void showingAgainRestoresTheStoredFunction() {
    ZhegalkinCalculator* c = calc();
    c->RichEdit3->setFocus();
    c->RichEdit3->selectAll();
    // The text now has one line and no digits. As "Make" is not pressed, the stored function stays
    // as it was and the next show event writes it back.
    QTest::keyClicks(c->RichEdit3, "abc");
    QCOMPARE(c->RichEdit3->textCrLf(), QString("abc\r\n"));
    form_->close();
    form_->show();
    checkComputed("0001110101011100", "0001101001010100");
    QVERIFY(c->Image1->isVisible());
  }

  void anEditSurvivesTheWindowBeingExposed() {
    // Only a showing runs the show procedure, not the window system's later expose events.
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    typeAt(calc()->RichEdit3, 0, "1");
    QTest::qWait(50);
    calc()->Image1->parentWidget()->repaint();
    QVERIFY(calc()->Button99->isEnabled());
    QCOMPARE(calc()->RichEdit3->line(0), QString("10"));
  }

  void onlyTheFColumnReactsToEdits() {
    ZhegalkinCalculator* c = calc();
    typeAt(c->RichEdit4, 0, "1");
    typeAt(c->triangleColumns[3], 0, "1");
    QVERIFY(!c->Button99->isEnabled());
    QVERIFY(c->Image1->isVisible());
    // An edit of f would have emptied this column, so its 16 lines show that typing in the G and
    // triangle columns cleared nothing.
    QCOMPARE(c->triangleColumns[0]->lineCount(), 16);
  }
};

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CalculatorTest)
#include "calculator_test.moc"
