// The guide (docs/guide.md, built into the program) against the real windows: its tables hold
// every caption a user can reach in the three windows and no other, and their words are the
// buttons' and menu items' tool tips.
#include <QAbstractButton>
#include <QMenuBar>
#include <QtTest>

#include "app/application.h"
#include "app/guide_words.h"
#include "support/app_under_test.h"

using namespace gowb;

namespace {

// Pairs a window with the key under which guideTables files its section. The window pointer is
// borrowed, not owned.
struct WindowTable {
  const char* name;
  QWidget* window;
};

}  // namespace

class GuideTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  // QtTest calls init before each test function and cleanup after it, so the program is started
  // anew for every test.
  void init() { start(); }
  void cleanup() { stop(); }

  void tablesReadFromMarkdown();
  void everyCaptionIsInTheGuideAndNoOther();
  void toolTipsAreTheGuidesWords();
  void windowsCarryTheProgramsIcon();

 private:
  // Built at each call from the windows of the running test, so the pointers are not kept from one
  // test to the next.
  std::vector<WindowTable> windowTables() {
    return {{"main", windows.form1.get()}, {"second", windows.form2.get()}, {"third", windows.form3.get()}};
  }
};

// The parser's cases: code-quoted captions, "\|" inside a caption, the header and rule rows, rows
// outside a window's section.
void GuideTest::tablesReadFromMarkdown() {
  // Pass stands twice, before any heading and in the main window's table, with different words, so
  // a parser that took the first row would fail the check of its text.
  const QString md =
      "# Guide\n"
      "| `Pass` | ignored: before any window's heading | — | — |\n"
      "### Main window (“RA tRR ”)\n"
      "| Caption | What it does | Reads | Writes |\n"
      "|---|---|---|---|\n"
      "| `Pass` | The side to move passes. | — | — |\n"
      "| `\\|\\|` | Pauses the replay. | — | — |\n"
      "| `File → New` | Clears the board. | — | `TR/` |\n"
      "Some words.\n"
      "### Third window\n"
      "| `OK` | Computes. | `a.dat` | — |\n"
      "## Elsewhere\n"
      "| `Stray` | not a window's | — | — |\n";
  const QHash<QString, GuideTable> t = guideTables(md);
  // Two keys show that neither the row before the first heading nor the section "Elsewhere" opens
  // a table of its own.
  QCOMPARE(t.keys().size(), 2);
  // The caption row and the rule row are not counted, which leaves Pass, || and File → New.
  QCOMPARE(QStringList(t["main"].keys()).size(), 3);
  QCOMPARE(t["main"]["Pass"].does, QString("The side to move passes."));
  QCOMPARE(t["main"]["||"].does, QString("Pauses the replay."));
  // A cell keeps its backquotes in the table; the tool tip checked below drops them and leaves out
  // a cell holding just a dash.
  QCOMPARE(t["main"]["File → New"].writes, QString("`TR/`"));
  QCOMPARE(t["third"]["OK"].reads, QString("`a.dat`"));
  QCOMPARE(toolTipOf(t["main"]["File → New"]), QString("Clears the board.\nWrites: TR/"));
  QCOMPARE(toolTipOf(t["third"]["OK"]), QString("Computes.\nReads: a.dat"));
  QCOMPARE(toolTipOf(t["main"]["Pass"]), QString("The side to move passes."));
}

void GuideTest::everyCaptionIsInTheGuideAndNoOther() {
  const QHash<QString, GuideTable> tables = guideTables(builtInGuide());
  for (const WindowTable& w : windowTables()) {
    const QStringList captions = windowCaptions(w.window);
    QVERIFY(!captions.isEmpty());
    // A window without a section yields an empty table, so all its captions are then reported as
    // missing.
    const GuideTable table = tables.value(w.name);
    // Both lists are filled before anything is verified, so one failure names all the captions
    // concerned.
    QStringList missing, stale;
    for (const QString& c : captions)
      if (!table.contains(c)) missing << c;
    for (auto it = table.begin(); it != table.end(); ++it)
      if (!captions.contains(it.key())) stale << it.key();
    QVERIFY2(missing.isEmpty(), qPrintable(QString(w.name) + " window, not in the guide: " + missing.join(" | ")));
    QVERIFY2(stale.isEmpty(), qPrintable(QString(w.name) + " window, in the guide only: " + stale.join(" | ")));
    // A cell for "nothing" must still hold its dash; an empty cell fails here.
    for (auto it = table.begin(); it != table.end(); ++it)
      QVERIFY2(!it->does.isEmpty() && !it->reads.isEmpty() && !it->writes.isEmpty(), qPrintable(it.key()));
  }
}

void GuideTest::toolTipsAreTheGuidesWords() {
  const QHash<QString, GuideTable> tables = guideTables(builtInGuide());
  for (const WindowTable& w : windowTables()) {
    const GuideTable table = tables.value(w.name);
    const QStringList captions = windowCaptions(w.window);
    // The search goes down through nested panels, so buttons at any depth are compared.
    for (const QAbstractButton* b : w.window->findChildren<QAbstractButton*>()) {
      // Buttons whose caption windowCaptions does not list are passed over, as the guide need not
      // describe them.
      if (!captions.contains(captionOf(b))) continue;
      QCOMPARE(b->toolTip(), toolTipOf(table.value(captionOf(b))));
    }
  }
  // Menu items show theirs too: one of each window's menus.
  TForm1& f = *windows.form1;
  // A menu item's key is its path, menu and item joined by an arrow, not the item's caption alone.
  QCOMPARE(f.WorkingFolder1->toolTip(), toolTipOf(tables["main"]["File → Working folder…"]));
  QVERIFY(f.File1->toolTipsVisible());
  QCOMPARE(windows.form2->WrDT1->toolTip(), toolTipOf(tables["second"]["W / R → Wr DT"]));
}

void GuideTest::windowsCarryTheProgramsIcon() {
  const QIcon icon = programIcon();
  QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
  QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
  for (const WindowTable& w : windowTables()) {
    // QIcon has no equality operator, so the lists of sizes are compared here and a pixel of the
    // picture below.
    QCOMPARE(w.window->windowIcon().availableSizes(), icon.availableSizes());
    // The 32-pixel picture: the board's wood near the middle of the icon's left edge.
    const QImage image = w.window->windowIcon().pixmap(32, 32).toImage();
    // Checked first, so that the pixel read next surely lies inside the picture.
    QCOMPARE(image.size(), QSize(32, 32));
    const QColor wood(image.pixel(4, 16));
    // Each channel may differ by up to 7, which allows for small changes in drawing: red 0xDF is
    // 223, so 216 to 230 passes.
    QVERIFY2(qAbs(wood.red() - 0xDF) < 8 && qAbs(wood.green() - 0xA2) < 8 && qAbs(wood.blue() - 0x3F) < 8,
             qPrintable(wood.name()));
  }
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// at the end.
QTEST_MAIN(GuideTest)
#include "guide_test.moc"
