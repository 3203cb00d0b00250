// The second window's shell: the start state at every showing, captions (Cyrillic included) and
// places, the menus, the WorkBoard drawing of "Button16", the windows it opens, and a listing of a
// million rows that forms only the lines on screen.
#include <QFontMetrics>
#include <QMenuBar>
#include <QScrollBar>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtTest>

#include "app/application.h"
#include "support/app_under_test.h"
#include "tables/random_tables.h"
#include "tables/table_commands.h"

using namespace gowb;

namespace {

QStringList menuTexts(QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions()) out << a->text() + (a->isCheckable() && a->isChecked() ? " [x]" : "");
  return out;
}

QString captionOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

// Every character of the caption has a glyph in the font the widget really uses (no boxes).
bool fontHasGlyphs(QWidget* w, const QString& text) {
  const QFontMetrics m(w->font());
  for (QChar ch : text)
    if (!ch.isSpace() && !m.inFont(ch)) return false;
  return true;
}

// The labels the chart draws along its x axis (under the plot area) and its y axis (left of it),
// in the order of their places.
struct AxisLabels {
  QStringList x, y;
};
AxisLabels axisLabels(QChartView* view) {
  QChart* chart = view->chart();
  const QRectF plot = chart->plotArea();
  QList<QPair<qreal, QString>> x, y;
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    const QRectF r = text->sceneBoundingRect();
    if (r.top() >= plot.bottom() - 1) x.append({r.center().x(), text->toPlainText()});
    else if (r.right() <= plot.left() + 1) y.append({-r.center().y(), text->toPlainText()});
  }
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  AxisLabels out;
  for (const auto& p : x) out.x << p.second;
  for (const auto& p : y) out.y << p.second;
  return out;
}

}  // namespace

class Form2WindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() { start(); }
  void cleanup() { stop(); }

  void startStateAtEveryShowing();
  void valuesBeyondTheLimitsAreShownAsUsed();
  void bothPporControlsShowOneValue();
  void captionsRenderAndSitAtTheirPlaces();
  void menusInOrder();
  void chartIsAGreenBarSeriesWithoutLegend();
  void chartAxesLabelEachNumberOnce();
  void button16DrawsTheWorkBoard();
  void windowsOpenedModally();
  void millionRowsListAtOnce();
};

void Form2WindowTest::startStateAtEveryShowing() {
  TForm2& f = *windows.form2;
  TablesState& t = state->tables;
  // The edits show the values their variables start with: the values the commands use.
  QCOMPARE(f.modelPanel->Edit6->text(), QString("1"));
  QCOMPARE(t.GGG3, 1);
  QCOMPARE(f.treePanel->Edit8->text(), QString("6"));
  QCOMPARE(t.NLEV, 6);

  for (int showing = 0; showing < 2; ++showing) {
    f.show();
    QCOMPARE(f.tablePanel->Label55->text(), QString::number(RAZMA));
    QCOMPARE(f.tablePanel->Label60->text(), QString::number(NRAMAX));
    QCOMPARE(f.tablePanel->Label61->text(), QString::number(NBRANC));
    QVERIFY(f.isZAP1->isChecked());
    QVERIFY(f.IfRAND1->isChecked());
    QVERIFY(t.isZap && t.ifRand);
    QCOMPARE(f.tablePanel->Edit1->text(), QString::number(t.nCol - 1));
    QCOMPARE(f.tablePanel->Edit2->text(), QString::number(t.nra));
    QCOMPARE(f.randomPanel->modeGroup->itemIndex(), 2);
    QCOMPARE(t.probabilityMode, ProbabilityMode::Low);
    QCOMPARE(f.randomPanel->Edit5->text(), QString::number(t.ppor));
    QCOMPARE(f.modelPanel->corrGroup->itemIndex(), t.corrOn);
    QCOMPARE(f.tablePanel->halfGroup->itemIndex(), t.halfOnly);

    // The user changes what the start state resets, and settings that it only shows.
    f.isZAP1->trigger();
    f.IfRAND1->trigger();
    QVERIFY(!f.isZAP1->isChecked() && !t.isZap && !t.ifRand);
    f.randomPanel->modeGroup->items[0]->click();
    QCOMPARE(t.probabilityMode, ProbabilityMode::Half);
    f.tablePanel->halfGroup->items[1]->click();
    f.modelPanel->corrGroup->items[0]->click();
    QCOMPARE(t.halfOnly, 1);
    QCOMPARE(t.corrOn, 0);
    f.tablePanel->Edit1->setText("30");
    f.tablePanel->Edit2->setText("100");
    f.randomPanel->Edit5->setText("35");
    QCOMPARE(t.nCol, 31);
    QCOMPARE(t.nra, 100);
    QCOMPARE(t.ppor, std::int16_t(35));
    f.hide();
  }
  QCOMPARE(f.tablePanel->Edit1->text(), QString("30"));
  QCOMPARE(f.tablePanel->halfGroup->itemIndex(), 1);

  // The numeric edits store atol values straight into the state.
  const struct {
    QLineEdit* edit;
    const std::int32_t* variable;
  } edits[] = {{f.tablePanel->Edit12, &t.NNac},  {f.tablePanel->Edit13, &t.NtpNAC}, {f.tablePanel->Edit9, &t.NtpCON},
               {f.tablePanel->Edit7, &t.NNN0},   {f.tablePanel->Edit14, &t.NNN1},  {f.modelPanel->Edit6, &t.GGG3},
               {f.treePanel->Edit8, &t.NLEV}};
  for (const auto& e : edits) {
    e.edit->setText("  -7x");
    QCOMPARE(*e.variable, -7);
    e.edit->setText("abc");
    QCOMPARE(*e.variable, 0);
  }
  f.tablePanel->Edit1->setText("5000");  // beyond RAZMA: the setter keeps nCol in range
  QCOMPARE(t.nCol, RAZMA);
  QCOMPARE(f.tablePanel->Edit1->text(), QString::number(RAZMA - 1));
}

// A value beyond a capacity or range is cut: the edit shows the value used and the status bar says
// so; a value within leaves the status bar alone.
void Form2WindowTest::valuesBeyondTheLimitsAreShownAsUsed() {
  TForm2& f = *windows.form2;
  TablesState& t = state->tables;
  f.show();
  QLineEdit* rows = f.tablePanel->Edit2;
  QLineEdit* bits = f.tablePanel->Edit1;
  QLineEdit* margin = f.randomPanel->Edit5;
  const struct {
    QLineEdit* edit;
    QString typed, shown;
    const char* said;  // nullptr: within the limits, nothing said
    std::function<int()> used;
  } cases[] = {
      {rows, "2000000", "1048576", "nra 2000000", [&] { return t.nra; }},
      {rows, "-5", "0", "nra -5", [&] { return t.nra; }},
      {rows, "1048576", "1048576", nullptr, [&] { return t.nra; }},
      {bits, "900", "799", "RAZz 900", [&] { return t.nCol - 1; }},
      {bits, "-3", "0", "RAZz -3", [&] { return t.nCol - 1; }},
      {bits, "799", "799", nullptr, [&] { return t.nCol - 1; }},
      {margin, "150", "100", "ppor 150", [&] { return int(t.ppor); }},
      {margin, "-1", "0", "ppor -1", [&] { return int(t.ppor); }},
      {margin, "70000", "100", "ppor 70000", [&] { return int(t.ppor); }},  // once wrapped to 4464
      {margin, "100", "100", nullptr, [&] { return int(t.ppor); }},
  };
  for (const auto& c : cases) {
    f.StatusBar1->showMessage("before");
    c.edit->setText(c.typed);
    const QString what = c.edit->objectName() + " " + c.typed;
    QVERIFY2(c.edit->text() == c.shown, qPrintable(what + ": " + c.edit->text()));
    QVERIFY2(c.used() == c.shown.toInt(), qPrintable(what));
    const QString status = f.StatusBar1->currentMessage();
    QVERIFY2(c.said ? status.startsWith(c.said) : status == "before", qPrintable(what + ": " + status));
  }
  // The listing and the model take the rows the edit shows.
  rows->setText("3000000");
  f.tablePanel->Button3->click();
  QTRY_VERIFY_WITH_TIMEOUT(!f.Task->isRunning(), 60000);  // a table this large is listed off the window's thread
  QCOMPARE(f.tablePanel->listing->rowCount(), NRAMAX);
}

// ppor has one value: the edit and the up-down control both show it, whichever set it.
void Form2WindowTest::bothPporControlsShowOneValue() {
  TForm2& f = *windows.form2;
  RandomPanel& rp = *f.randomPanel;
  TablesState& t = state->tables;
  f.show();
  QCOMPARE(rp.UpDown3->value(), int(t.ppor));  // the start state shows it in both
  rp.Edit5->setText("35");
  QCOMPARE(rp.UpDown3->value(), 35);
  rp.UpDown3->setValue(42);
  QCOMPARE(t.ppor, std::int16_t(42));
  QCOMPARE(rp.Edit5->text(), QString("42"));
  rp.UpDown3->stepDown();
  QCOMPARE(rp.Edit5->text(), QString("41"));
  QCOMPARE(t.ppor, std::int16_t(41));
  rp.Edit5->setText("abc");
  QCOMPARE(rp.UpDown3->value(), 0);
  QCOMPARE(t.ppor, std::int16_t(0));
}

void Form2WindowTest::captionsRenderAndSitAtTheirPlaces() {
  TForm2& f = *windows.form2;
  f.show();
  QCOMPARE(f.windowTitle(), QString("Form2"));

  // Places that the design fixes.
  const struct {
    QWidget* w;
    QRect geometry;
  } places[] = {
      {f.statisticsPanel->Chart2, {23, 0, 570, 153}},   {f.statisticsPanel->Edit3, {16, 296, 1001, 21}},
      {f.statisticsPanel->Edit10, {16, 336, 1001, 21}}, {f.statisticsPanel->Edit11, {16, 376, 1001, 21}},
      {f.statisticsPanel->Edit4, {632, 272, 385, 21}},  {f.tablePanel->ListBox1, {176, 168, 417, 89}},
  };
  for (const auto& p : places) QCOMPARE(p.w->geometry(), p.geometry);
  QVERIFY(f.statusBar() == f.StatusBar1);
  QVERIFY(f.StatusBar1->isVisible());

  // Every visible caption, exactly; those with Cyrillic letters must have their glyphs.
  const TablePanel& tp = *f.tablePanel;
  const ModelPanel& mp = *f.modelPanel;
  const TreePanel& trp = *f.treePanel;
  const StatisticsPanel& sp = *f.statisticsPanel;
  const struct {
    QWidget* w;
    QString caption;
  } captions[] = {
      {tp.Button9, "СУММИРУЕМ 9"},
      {tp.FormiruemBox, "Formiruem dt0n iz go_0 go_1"},
      {tp.Label80, "80"},
      {tp.GroupBox2, "GroupBox2"},
      {tp.RazNraBox, "RAZ NRA "},
      {tp.Button3, "пок dt0n  3"},
      {tp.Button2, "nra = 0"},
      {tp.Button20, "*2"},
      {tp.Button21, "/2"},
      {tp.halfGroup, "Есть 1/2"},
      {tp.halfGroup->items[0], "Нет"},
      {tp.halfGroup->items[1], "Да"},
      {f.randomPanel->modeGroup, "Занесение случайных"},
      {f.randomPanel->modeGroup->items[0], "Вер. = 0.5"},
      {f.randomPanel->modeGroup->items[1], "Вер р - 1-р"},
      {f.randomPanel->modeGroup->items[2], "Вер р - p+0.1"},
      {f.randomPanel->modeGroup->items[3], "Вер 1-p-0.1 - 1-р"},
      {mp.GroupBox5, "GroupBox5"},
      {mp.Button22, "Расшифровать 22"},
      {mp.Button8, "Rashifr |2|"},
      {mp.Button15, "qhust 15"},
      {mp.Button11, "op xxV ttV (11)"},
      {mp.corrGroup, "Есть \"корр.\""},
      {mp.corrGroup->items[1], "Да"},
      {mp.GroupBox3, "GroupBox3"},
      {trp.GroupBox6, "GroupBox6"},
      {trp.Button17, "Sl reg + ZANESTI17"},
      {trp.Button6, "RASHIFR DEREVO (6)"},
      {trp.Button18, "WR +1 18"},
      {trp.Button19, "RE Numtr 19"},
      {sp.Button16, "Button16"},
      {sp.Label34, "lVER(i)"},
      {sp.Label35, "1000*dVER9i)"},
      {sp.Label36, "llVER(i)"},
      {f.Button23, "FORM 3"},
  };
  for (const auto& c : captions) {
    QCOMPARE(captionOf(c.w), c.caption);
    QVERIFY2(c.w->isVisible(), qPrintable(c.caption));
    QVERIFY2(fontHasGlyphs(c.w, c.caption), qPrintable(c.caption));
  }
  QVERIFY(mp.Button22->font().bold());
  QVERIFY(f.Button23->font().bold());
  QCOMPARE(f.Button23->font().pixelSize(), 13);

  // Hidden commands: present with their captions, not visible.
  const struct {
    QPushButton* b;
    QString caption;
  } hidden[] = {{tp.Button1, "RASPRED 1"},        {tp.Button4, "Read  dt0n"},        {f.randomPanel->Button7, "Случ рег."},
                {f.randomPanel->Button12, "Занести 12"}, {f.randomPanel->Button13, "Пок пр вер 13"},
                {sp.Button10, "Вер. опред 10"},    {f.Button14, "Пок. 14"}};
  for (const auto& h : hidden) {
    QCOMPARE(h.b->text(), h.caption);
    QVERIFY(!h.b->isVisible());
    QVERIFY2(fontHasGlyphs(h.b, h.caption), qPrintable(h.caption));
  }

  // The fixed captions beside the edits and in the group boxes.
  QStringList texts;
  for (QLabel* l : f.findChildren<QLabel*>()) texts << l->text();
  for (const char* caption : {"Число бит", "RAZz=", "nra=", "NNac=", "С числа", "NtpNAC=", "До числа", "NtpCON=",
                              "NNN0=", "NNN1=", "RAZMA=", "NRAMAX=", "NBRANC=", "go_0u;", "go_1u", "ppor=", "GGG3=",
                              "NLEV=", "NumTr=", "Nvih=", "iVER[Nvih]=", "vih[Nvih]="})
    QVERIFY2(texts.contains(QString::fromUtf8(caption)), caption);
  for (QLabel* l : f.findChildren<QLabel*>()) QVERIFY2(fontHasGlyphs(l, l->text()), qPrintable(l->text()));

  // Controls lie inside the client area.
  const QRect client = f.client()->rect();
  for (QWidget* w : f.client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(&f))
      QVERIFY2(client.contains(w->geometry()),
               qPrintable(QString("%1 at %2,%3 %4x%5 outside the client area %6x%7")
                              .arg(w->objectName())
                              .arg(w->x())
                              .arg(w->y())
                              .arg(w->width())
                              .arg(w->height())
                              .arg(client.width())
                              .arg(client.height())));
}

void Form2WindowTest::menusInOrder() {
  TForm2& f = *windows.form2;
  f.show();
  QStringList titles;
  for (QAction* a : f.menuBar()->actions()) titles << a->text();
  QCOMPARE(titles, QStringList({"Dopolnit.", "TEST", "tree", "Vopros", "W / R", "Moves"}));
  QCOMPARE(menuTexts(f.Dopolnit1), QStringList({"Pok. dt0n (3)", "Read go 000", "Pok. pr. ver", "Ver. opred."}));
  QCOMPARE(menuTexts(f.TEST1), QStringList({"test", "ZANESTI", "Sluc. reg.", "RASHIFROVAT", "Pok. (140"}));
  QCOMPARE(menuTexts(f.tree1), QStringList({"1 - 2"}));
  QCOMPARE(menuTexts(f.Vopros1), QStringList({"is ZAP [x]", "If RAND [x]"}));
  QCOMPARE(menuTexts(f.WR1), QStringList({"Wr DT", "Re DT"}));
  QCOMPARE(menuTexts(f.Moves1), QStringList({"Learned features…"}));

  // "1 - 2" writes fixed tree C's three positions only.
  state->tables.generator[3] = 77;
  f.N121->trigger();
  QCOMPARE(state->tables.generator[0], std::int16_t(1));
  QCOMPARE(state->tables.generator[1], LEAF_CLASS1);
  QCOMPARE(state->tables.generator[2], LEAF_CLASS0);
  QCOMPARE(state->tables.generator[3], std::int16_t(77));
}

void Form2WindowTest::chartIsAGreenBarSeriesWithoutLegend() {
  TForm2& f = *windows.form2;
  f.show();
  StatisticsPanel& sp = *f.statisticsPanel;
  QChart* chart = sp.Chart2->chart();
  QVERIFY(!chart->legend()->isVisible());
  QCOMPARE(chart->margins(), QMargins(0, 0, 0, 0));
  QCOMPARE(chart->series().size(), 1);
  QCOMPARE(chart->series()[0], static_cast<QAbstractSeries*>(sp.Series2));
  QCOMPARE(sp.Series2->barSets().size(), 1);
  QCOMPARE(sp.Series2Bars->color(), QColor(0, 128, 0));
  QCOMPARE(sp.Series2Bars->count(), 0);
  // Button16 lies on the chart and above it.
  QVERIFY(sp.Chart2->geometry().contains(sp.Button16->geometry()));
  QVERIFY(f.client()->childAt(sp.Button16->geometry().center()) == sp.Button16);
}

// Bars stand at whole x: the axis labels each whole number once, also when the chart is empty;
// counts are labelled without decimals, other values keep them.
void Form2WindowTest::chartAxesLabelEachNumberOnce() {
  TForm2& f = *windows.form2;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QChartView* view = f.statisticsPanel->Chart2;
  const auto labelsNow = [&] {
    QCoreApplication::processEvents();
    view->chart()->layout()->activate();
    return axisLabels(view);
  };
  const auto noneRepeats = [](const QStringList& l) { return QSet<QString>(l.begin(), l.end()).size() == l.size(); };

  AxisLabels empty = labelsNow();
  QCOMPARE(empty.x, QStringList({"0"}));

  TablesState& t = state->tables;
  for (int c = 1; c < 17; ++c) t.stats.colPercent[c] = c % 3 == 0 ? 20 : 30;  // counts 5 and 11
  f.modelPanel->Button15->click();  // "qhust 15"
  AxisLabels counts = labelsNow();
  QVERIFY2(counts.x.size() >= 3 && noneRepeats(counts.x), qPrintable(counts.x.join(' ')));
  QCOMPARE(counts.x.front(), QString("0"));
  QVERIFY2(counts.y.size() >= 2 && noneRepeats(counts.y), qPrintable(counts.y.join(' ')));
  for (const QString& l : counts.y) QVERIFY2(!l.contains('.'), qPrintable(counts.y.join(' ')));

  f.showView([] {
    TablesView v;
    v.bars = std::vector<Bar>{{0, 0.25}, {1, 0.5}, {2, 0.125}};
    return v;
  }());
  AxisLabels fractions = labelsNow();
  QVERIFY2(noneRepeats(fractions.y), qPrintable(fractions.y.join(' ')));
  QVERIFY2(fractions.y.join(' ').contains('.'), qPrintable(fractions.y.join(' ')));
}

void Form2WindowTest::button16DrawsTheWorkBoard() {
  TForm2& f = *windows.form2;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  Grid& work = state->sampling.WorkBoard;
  work[0][0] = 1;   // white
  work[4][5] = 2;   // black
  work[18][7] = 2;  // black on the right edge: full cross under it
  f.statisticsPanel->Button16->click();
  const tk::Canvas& c = f.canvas();
  const QRgb yellow = 0xFFFF00, black = 0x000000, white = 0xFFFFFF;
  const auto at = [&](int x, int y) { return c.Pixel(x, y) & 0xFFFFFF; };
  QCOMPARE(at(20 * 2 + 3, 20 * 2 + 3), yellow);
  QCOMPARE(at(20 * 3 + 10, 20 * 3 + 10), black);    // star point (3, 3)
  QCOMPARE(at(20 * 15 + 8, 20 * 9 + 8), black);     // star point (15, 9)
  QCOMPARE(at(20 * 4 + 14, 20 * 5 + 14), black);    // black disc
  QCOMPARE(at(14, 14), white);                      // white disc
  QCOMPARE(at(20 * 6 + 10, 20 * 6 + 3), black);     // grid line of an empty point
  // An empty point of the left edge has no line to its left; of the top edge none above.
  QCOMPARE(at(3, 20 * 6 + 10), yellow);
  QCOMPARE(at(15, 20 * 6 + 10), black);
  QCOMPARE(at(20 * 6 + 10, 3), yellow);
  QCOMPARE(at(20 * 18 + 17, 20 * 6 + 10), yellow);
  // A stone on the edge has both full lines under it.
  QCOMPARE(at(20 * 18 + 20, 20 * 7 + 10), black);

  // The drawing lasts until the window is next painted anew: closed and opened again, it is gone.
  f.hide();
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  const QRgb face = tk::buttonFace().rgb() & 0xFFFFFF;
  QTRY_COMPARE(at(20 * 4 + 14, 20 * 5 + 14), face);
  QCOMPARE(at(20 * 2 + 3, 20 * 2 + 3), face);
}

void Form2WindowTest::windowsOpenedModally() {
  TForm2& f = *windows.form2;
  f.show();
  f.Button23->click();
  f.Pok1401->trigger();
  f.Button14->click();
  QCOMPARE(seam->log, QStringList({"modal Zhegalkin polynomial", "modal Zhegalkin polynomial",
                                   "modal Zhegalkin polynomial"}));
  // "test": 31 bits, fixed tree A, then the third window.
  f.test1->trigger();
  QCOMPARE(f.tablePanel->Edit1->text(), QString("31"));
  QCOMPARE(state->tables.nCol, 32);
  QCOMPARE(state->tables.generator[30], std::int16_t(31));
  QCOMPARE(state->tables.generator[57], LEAF_CLASS1);
  QCOMPARE(state->tables.generator[58], LEAF_CLASS0);
  QCOMPARE(seam->log.size(), 4);
}

void Form2WindowTest::millionRowsListAtOnce() {
  TForm2& f = *windows.form2;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  TablePanel& tp = *f.tablePanel;
  state->tables.table.setCell(999999, 0, 1);
  state->tables.table.setCell(999999, 3, 1);
  tp.Edit2->setText("1000000");
  tp.Button3->click();
  QTRY_VERIFY(!f.Task->isRunning());  // a table this large is listed off the window's thread
  QCOMPARE(tp.listing->rowCount(), 1000000);
  QCoreApplication::processEvents();
  tp.ListBox1->scrollToBottom();
  QCoreApplication::processEvents();
  tp.ListBox1->repaint();
  QVERIFY(tp.ListBox1->verticalScrollBar()->value() > 0);
  QVERIFY2(tp.listing->linesFormed() < 200, qPrintable(QString::number(tp.listing->linesFormed())));
  QCOMPARE(tp.listing->index(999999).data().toString(), QString("999999   1   0010000000000000"));
  QCOMPARE(tp.listing->index(0).data().toString(), QString("0   0  0000000000000000"));

  // "nra = 0" empties the list and shows 0.
  tp.Button2->click();
  QCOMPARE(tp.listing->rowCount(), 0);
  QCOMPARE(tp.Edit2->text(), QString("0"));
}

QTEST_MAIN(Form2WindowTest)
#include "form2_window_test.moc"
