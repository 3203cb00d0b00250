// The toolkit layer: canvas primitives and pen modes, numeric edits, the rich edit's CR LF
// offsets and selection styles, timers, menu check marks and the guarded handlers; what these
// show on screen: labels that fit later texts, the hidden selection, the file dialogs' listing;
// the progress strip driven by the window itself, and its refusal to show two pieces of work.
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "toolkit/background_task.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/rich_edit.h"
#include "toolkit/ui_seam.h"

class ToolkitTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt's file dialog keeps its header (column widths and how they size) in the user's settings and
  // restores it in the next dialog: the tests keep theirs apart from the user's, so a dialog here
  // starts as on a first run.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void rectangleBoundsAreExclusive();
  void ellipseStaysInsideItsBox();
  void lineLeavesOutItsEndPoint();
  void notXorTwiceRestores();
  void colorValues();
  void numEditParsesLikeAtolOnEveryChange();
  void numEditKeepsInitialValueUntilFirstChange();
  void richEditLinesAndCrLfText();
  void richEditSelectionByCrLfOffset();
  void timerIntervalZeroStops();
  void progressStripDrivenByTheWindow();
  void cancelShowsWhatTheUndoingDoes();
  void stripLineShortensTheCaptionBeforeTheFigures();
  void menuItemCheckChangesOnlyFromCode();
  void exceptionInHandlerIsShownAndSwallowed();
  void failureGoesToTheSeamOfItsOwnWindow();
  void modalWindowEndsOnlyWhenClosed();
  void fileFiltersInQtForm();
  void fileDialogsListTheFilteredFiles();
  void fileDialogsShowWholeColumnsAndAddTheExtension();
  void fileOrFolderDialogChoosesEither();
  void typedFolderLeavesNoCompletionOverTheDialog();
  void labelFitsLaterTexts();
  void richEditSelectionHiddenWithoutFocus();
};

void ToolkitTest::rectangleBoundsAreExclusive() {
  tk::Canvas c(QSize(40, 40), Qt::white);
  c.pen.style = tk::PenStyle::None;
  c.brush.color = Qt::red;
  c.Rectangle(10, 10, 20, 20);
  QCOMPARE(c.Pixel(10, 10), QColor(Qt::red).rgb() & 0xFFFFFF);
  QCOMPARE(c.Pixel(19, 19), QColor(Qt::red).rgb() & 0xFFFFFF);
  QCOMPARE(c.Pixel(20, 19), 0xFFFFFFu);
  QCOMPARE(c.Pixel(19, 20), 0xFFFFFFu);
  QCOMPARE(c.Pixel(9, 10), 0xFFFFFFu);

  // With a pen the outline lies on the first and last covered pixels.
  c.pen.style = tk::PenStyle::Solid;
  c.pen.color = Qt::black;
  c.brush.color = Qt::blue;
  c.Rectangle(0, 0, 8, 8);
  QCOMPARE(c.Pixel(0, 0), 0x000000u);
  QCOMPARE(c.Pixel(7, 7), 0x000000u);
  QCOMPARE(c.Pixel(4, 4), QColor(Qt::blue).rgb() & 0xFFFFFF);
  QCOMPARE(c.Pixel(8, 4), 0xFFFFFFu);
}

void ToolkitTest::ellipseStaysInsideItsBox() {
  tk::Canvas c(QSize(40, 40), Qt::white);
  c.pen.style = tk::PenStyle::Solid;
  c.brush.color = Qt::black;
  c.Ellipse(10, 10, 30, 30);
  QCOMPARE(c.Pixel(20, 20), 0x000000u);
  QCOMPARE(c.Pixel(10, 10), 0xFFFFFFu);  // corner of the box is outside the ellipse
  for (int i = 0; i < 40; ++i) {
    QCOMPARE(c.Pixel(30, i), 0xFFFFFFu);
    QCOMPARE(c.Pixel(i, 30), 0xFFFFFFu);
    QCOMPARE(c.Pixel(9, i), 0xFFFFFFu);
  }
}

void ToolkitTest::lineLeavesOutItsEndPoint() {
  tk::Canvas c(QSize(20, 20), Qt::white);
  c.pen.color = Qt::black;
  c.MoveTo(2, 5);
  c.LineTo(8, 5);
  QCOMPARE(c.Pixel(2, 5), 0x000000u);
  QCOMPARE(c.Pixel(7, 5), 0x000000u);
  QCOMPARE(c.Pixel(8, 5), 0xFFFFFFu);
  c.MoveTo(5, 10);
  c.LineTo(5, 10);  // empty line: nothing
  QCOMPARE(c.Pixel(5, 10), 0xFFFFFFu);
}

void ToolkitTest::notXorTwiceRestores() {
  tk::Canvas c(QSize(40, 40), QColor(223, 162, 63));
  c.pen.style = tk::PenStyle::None;
  c.brush.color = Qt::black;
  c.Ellipse(5, 5, 15, 15);
  const QImage before = c.image().copy();
  c.pen.mode = tk::PenMode::NotXor;
  c.pen.style = tk::PenStyle::Solid;
  c.pen.width = 2;
  c.brush.style = tk::BrushStyle::Clear;
  c.Ellipse(3, 3, 30, 30);
  QVERIFY(c.image() != before);
  c.Ellipse(3, 3, 30, 30);
  QCOMPARE(c.image(), before);
}

void ToolkitTest::colorValues() {
  QCOMPARE(tk::toColorValue(QColor(223, 162, 63)), 223 + 256 * 162 + 65536 * 63);
  QCOMPARE(tk::fromColorValue(223 + 256 * 162 + 65536 * 63), QColor(223, 162, 63));
}

void ToolkitTest::numEditParsesLikeAtolOnEveryChange() {
  int value = 0;
  int changes = 0;
  tk::NumEdit e(nullptr, "0", &value);
  e.onChange = [&] { ++changes; };
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"12", 12}, {"  -7xyz", -7}, {"abc", 0}, {"+3", 3}, {"", 0}};
  for (const auto& c : cases) {
    e.setText(c.text);  // a change made from code counts like a user's edit
    QCOMPARE(value, c.expected);
  }
  QCOMPARE(changes, 5);
  QTest::keyClicks(&e, "5");
  QCOMPARE(value, 5);

  // Only the first 79 characters count.
  e.setText(QString(79, ' ') + "9");
  QCOMPARE(value, 0);
  e.setText(QString(100, '9'));
  QCOMPARE(value, 2147483647);
}

void ToolkitTest::numEditKeepsInitialValueUntilFirstChange() {
  int value = 42;
  tk::NumEdit e(nullptr, "0", &value);
  QCOMPARE(value, 42);
  e.setValueText(-1);
  QCOMPARE(e.text(), QString("-1"));
  QCOMPARE(value, -1);
}

void ToolkitTest::richEditLinesAndCrLfText() {
  tk::RichEdit r(nullptr);
  QCOMPARE(r.lineCount(), 0);
  QCOMPARE(r.textCrLf(), QString());
  r.addLine("B[pd]");
  r.addLine("W[dp]");
  r.addLine("B[pq]");
  QCOMPARE(r.lineCount(), 3);
  QCOMPARE(r.line(1), QString("W[dp]"));
  QCOMPARE(r.textCrLf(), QString("B[pd]\r\nW[dp]\r\nB[pq]\r\n"));
  QCOMPARE(r.textLength(), 21);
  r.clearLines();
  QCOMPARE(r.lineCount(), 0);
  r.setLines({"a", "", "c"});
  QCOMPARE(r.lines(), QStringList({"a", "", "c"}));
}

void ToolkitTest::richEditSelectionByCrLfOffset() {
  tk::RichEdit r(nullptr);
  r.setLines({"B[pd]", "W[dp]", "B[pq]"});
  r.select(7, 7);  // the second move with its line end
  QCOMPARE(r.selStart(), 7);
  QCOMPARE(r.selLength(), 7);
  QCOMPARE(r.selText(), QString("W[dp]\r\n"));
  r.setSelColor(Qt::red);
  r.setSelBold(true);
  QCOMPARE(r.colorAt(7), QColor(Qt::red));
  QVERIFY(r.boldAt(11));
  QCOMPARE(r.colorAt(0), QColor(Qt::black));
  QVERIFY(!r.boldAt(14));
  r.setSelColor(Qt::black);
  r.setSelBold(false);
  QVERIFY(!r.boldAt(7));

  // Offsets past the end clamp to the end.
  r.select(100, 7);
  QCOMPARE(r.selLength(), 0);
  r.select(14, 3);
  r.setSelItalic(true);
  QVERIFY(r.italicAt(15));
}

void ToolkitTest::progressStripDrivenByTheWindow() {
  QWidget window;
  tk::BackgroundTask task(&window);
  window.show();
  QStringList events;
  task.onBusy = [&](bool running) { events << (running ? "busy" : "idle"); };
  int cancels = 0;
  QVERIFY(task.begin("Steps", "games", [&] { ++cancels; }));
  QVERIFY(task.isRunning());
  QVERIFY(task.isVisibleTo(&window));
  // One piece of work at a time, whichever way it runs.
  QVERIFY(!task.begin("Other", "games", [] {}));
  QVERIFY(!task.start("Worker", "files", [](gowb::WorkProgress&) { return tk::BackgroundTask::Commit{}; }));
  task.update(2, 5, "game 7");
  QCOMPARE(task.ProgressBar->text(), QString("2 of 5 games"));
  QCOMPARE(task.text(), QString("Steps  game 7"));
  QVERIFY(task.CancelButton->isEnabled());

  task.CancelButton->click();
  QCOMPARE(cancels, 1);
  QVERIFY(!task.isRunning());
  QVERIFY(!task.isVisibleTo(&window));
  task.CancelButton->click();  // after the end: nothing to call back
  task.update(3, 5, "late");
  QCOMPARE(cancels, 1);
  QCOMPARE(task.text(), QString("Steps  game 7"));

  // Ended by the caller: no Cancel; then a worker may run, and meanwhile the caller may not begin.
  QVERIFY(task.begin("Steps", "", [&] { ++cancels; }));
  task.update(1, 4, "");
  QCOMPARE(task.ProgressBar->text(), QString("25%"));
  task.finish();
  QVERIFY(!task.isVisibleTo(&window));
  QVERIFY(task.start("Worker", "files", [](gowb::WorkProgress&) { return tk::BackgroundTask::Commit{}; }));
  QVERIFY(!task.begin("Steps", "games", [] {}));
  task.waitForEnd();
  QCOMPARE(cancels, 1);
  QCOMPARE(events, QStringList({"busy", "idle", "busy", "idle", "busy", "idle"}));
}

// Work that answers a Cancel by undoing what it did (removing the files it staged) counts that in
// its progress: the strip keeps showing it, "cancelling…" beside the work's own words, and the bar.
void ToolkitTest::cancelShowsWhatTheUndoingDoes() {
  QWidget window;
  std::atomic<bool> undoing{false}, letGo{false};
  tk::BackgroundTask task(&window);
  // Whatever check fails first, the work is let go before the task waits for it to end.
  struct LetGo {
    std::atomic<bool>& flag;
    ~LetGo() { flag = true; }
  } letGoAtTheEnd{letGo};
  window.show();
  task.startAnsweringCancel("Convert", "games", [&](gowb::WorkProgress& p) {
    p.total = 10;
    while (!gowb::cancelRequested(&p)) QThread::msleep(5);
    p.total = 400;
    p.done = 100;
    p.setNote("removing 100 of 400 staged files");
    undoing = true;
    while (!letGo) QThread::msleep(5);
    return tk::BackgroundTask::Commit{};
  });
  task.CancelButton->click();
  QTRY_VERIFY(undoing.load());
  QTRY_COMPARE(task.text(), QString("Convert: cancelling…  removing 100 of 400 staged files"));
  QCOMPARE(task.ProgressBar->text(), QString("25%"));
  QVERIFY(!task.CancelButton->isEnabled());
  letGo = true;
  task.waitForEnd();
  QVERIFY(!task.isRunning());
}

void ToolkitTest::timerIntervalZeroStops() {
  int ticks = 0;
  tk::Timer t(nullptr, 200, [&] { ++ticks; });
  QVERIFY(!t.running());
  t.setEnabled(true);
  QVERIFY(t.running());
  t.setInterval(0);
  QVERIFY(!t.running());
  QVERIFY(t.enabled());
  t.setInterval(5);
  QVERIFY(t.running());
  QTRY_VERIFY(ticks >= 2);
  t.setEnabled(false);
  QVERIFY(!t.running());
  t.fire();
  QVERIFY(ticks >= 3);
}

void ToolkitTest::menuItemCheckChangesOnlyFromCode() {
  QMenu menu;
  int calls = 0;
  QAction* plain = tk::addItem(&menu, "Plain", [&] { ++calls; }, true, true);
  plain->trigger();
  QCOMPARE(calls, 1);
  QVERIFY(plain->isChecked());  // the handler did not toggle it
  QAction* toggling = nullptr;
  toggling = tk::addItem(&menu, "Toggling", [&] { tk::toggle(toggling); }, true, false);
  toggling->trigger();
  QVERIFY(toggling->isChecked());
  toggling->trigger();
  QVERIFY(!toggling->isChecked());
}

void ToolkitTest::exceptionInHandlerIsShownAndSwallowed() {
  tk::ScriptedUi seam;
  tk::Form window(seam);
  QMenu menu(&window);
  QAction* a = tk::addItem(&menu, "Boom", [] { throw std::runtime_error("Failed to Load Stream"); });
  a->trigger();
  QCOMPARE(seam.log.size(), 1);
  QVERIFY(seam.log[0].endsWith(": Failed to Load Stream"));
}

// Each window answers through the seam it was given: a failing handler of a button, a timer or
// a modal showing reaches the seam of its own window and no other; a control outside every
// window reports on standard error and the program goes on.
void ToolkitTest::failureGoesToTheSeamOfItsOwnWindow() {
  tk::ScriptedUi first, second;
  tk::Form one(first), two(second);
  const auto boom = [] { throw std::runtime_error("boom"); };
  QPushButton* inOne = tk::makeButton(one.client(), "a", 0, 0, 10, 10, boom);
  QWidget panel(&two);
  QPushButton* inTwo = tk::makeButton(&panel, "b", 0, 0, 10, 10, boom);
  tk::Timer* timer = nullptr;
  timer = new tk::Timer(&two, 1, [&] {
    timer->setEnabled(false);  // one tick
    boom();
  });
  std::unique_ptr<QPushButton> alone(tk::makeButton(nullptr, "c", 0, 0, 10, 10, boom));

  inOne->click();
  inTwo->click();
  timer->setEnabled(true);
  QTRY_COMPARE(second.log.size(), 2);
  alone->click();
  two.ShowModal();

  QCOMPARE(first.log, QStringList{"message " + QApplication::applicationName() + ": boom"});
  QCOMPARE(second.log.size(), 3);
  QVERIFY(second.log[0].endsWith(": boom") && second.log[1].endsWith(": boom"));
  QCOMPARE(second.log[2], QString("modal ") + two.windowTitle());
}

// A modal window shown by the program's seam, driven through the window system as a window manager
// drives it: minimised (the state change hides it), its opener activated, then closed. Only the
// close ends its loop; while it is open, minimised or not, the opener takes no typing; activating
// the opener brings the minimised window back; after the close the opener takes typing again.
void ToolkitTest::modalWindowEndsOnlyWhenClosed() {
  tk::ScriptedUi unused;
  tk::RealUi real;
  tk::Form opener(unused), modal(real);
  opener.setWindowTitle("opener");
  modal.setWindowTitle("modal");
  auto* field = new QLineEdit(opener.client());
  field->setGeometry(8, 8, 100, 20);
  opener.show();
  QVERIFY(QTest::qWaitForWindowExposed(&opener));
  field->setFocus();
  const auto type = [&](char c) { QTest::keyClick(opener.windowHandle(), c); };

  for (int showing = 0; showing < 2; ++showing) {
    bool transient = false, minimised = false, modalWhileMinimised = false, restored = false;
    QString typedWhileOpen;
    int stepsRun = 0;
    const std::function<void()> steps[] = {
        [&] {
          transient = modal.windowHandle() && modal.windowHandle()->transientParent() == opener.windowHandle();
          type('1');
          modal.windowHandle()->setWindowStates(Qt::WindowMinimized);
        },
        [&] {
          minimised = modal.isMinimized();
          modalWhileMinimised = QApplication::activeModalWidget() == &modal;
          type('2');
          typedWhileOpen = field->text();
          opener.windowHandle()->requestActivate();
        },
        [&] {
          restored = !modal.isMinimized() && modal.isVisible();
          modal.windowHandle()->close();
        },
        [&] {},  // never runs: the close has ended the loop
    };
    QTimer next;  // one step per tick, inside the modal loop; gone when the test leaves this scope
    next.setInterval(50);
    QObject::connect(&next, &QTimer::timeout, [&] { steps[std::min(stepsRun++, 3)](); });
    next.start();
    real.showModal(&modal, &opener);
    next.stop();

    QCOMPARE(stepsRun, 3);
    QVERIFY(transient);
    QVERIFY(minimised);
    QVERIFY(modalWhileMinimised);
    QCOMPARE(typedWhileOpen, QString());
    QVERIFY(restored);
    QVERIFY(!modal.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    type('4');
    type('2');
    QCOMPARE(field->text(), QString("42"));
    field->clear();
  }
}

void ToolkitTest::fileFiltersInQtForm() {
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"sgf files|*.sgf", "sgf files (*.sgf)"},
      {"sgf files|*.sgf|all|*.*", "sgf files (*.sgf);;all (*.*)"},
      {"records|*.sgf;*.txt", "records (*.sgf *.txt)"},
      {"|*.sgf", "*.sgf (*.sgf)"},
      {"sgf files|", "sgf files (*)"},
      {"sgf files (*.sgf)", "sgf files (*.sgf)"},  // already in Qt's form
  };
  for (const auto& c : cases) QCOMPARE(tk::qtFileFilter(c.given), QString(c.expected));
}

void ToolkitTest::fileDialogsListTheFilteredFiles() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  for (const char* name : {"a.sgf", "b.sgf", "notes.txt"}) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  for (const auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
    const auto d = tk::RealUi::fileDialog(nullptr, "sgf files|*.sgf", mode);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setDirectory(dir.path());
    const auto* view = d->findChild<QAbstractItemView*>("listView");
    QVERIFY(view);
    // The folder is read in the background.
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
    QStringList names;
    for (int r = 0; r < 2; ++r) names << view->model()->index(r, 0, view->rootIndex()).data().toString();
    names.sort();
    QCOMPARE(names, QStringList({"a.sgf", "b.sgf"}));
  }
}

// The detail view of the dialogs shows Size, Type and Date modified whole, beside the name, at the
// dialog's first size, in the default font and in a desktop's larger one, for a first dialog (no
// header saved by an earlier one) and for the next (which restores the first's); the save dialog
// adds the filter's extension to a name typed without one.
void ToolkitTest::fileDialogsShowWholeColumnsAndAddTheExtension() {
  QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf");
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const struct {
    const char* name;
    qint64 size;
  } files[] = {{"a game with a rather long name of its own.sgf", 123456}, {"b.sgf", 123456789}};
  for (const auto& file : files) {
    QFile f(dir.filePath(file.name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(file.size));  // sparse: the size shows, no disk is used
  }
  QVERIFY(QDir(dir.path()).mkpath("a folder with a rather long name of its own/inner"));
  QVERIFY(QDir(dir.path()).mkpath("b"));
  enum Kind { Open, Save, Folder };
  for (const int pixels : {0, 17})
  for (const Kind kind : {Open, Save, Folder}) {
    const char* names[] = {"open", "save", "folder"};
    const QString what = QString(" (font %1, %2)").arg(pixels).arg(names[kind]);
    const auto mode = kind == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    const auto d = kind == Folder ? tk::RealUi::folderDialog(nullptr, "OUT")
                                  : tk::RealUi::fileDialog(nullptr, "sgf files|*.sgf", mode);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setDirectory(dir.path());
    d->setViewMode(QFileDialog::Detail);
    if (pixels > 0) {
      QFont large = d->font();  // a desktop's font, larger than the offscreen default
      large.setPixelSize(pixels);
      d->setFont(large);
    }
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto* tree = d->findChild<QTreeView*>("treeView");
    QVERIFY(tree);
    const QAbstractItemView* items = tree;  // the width each column's texts want

    QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), kind == Folder ? 2 : 4);  // the folders, or both
    QHeaderView* header = tree->header();
    QTRY_VERIFY2(header->sectionSize(1) >= items->sizeHintForColumn(1), qPrintable("Size" + what));
    for (int c = 1; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const QString column = header->model()->headerData(c, Qt::Horizontal).toString() + what;
      QVERIFY2(header->sectionSize(c) >= std::max(items->sizeHintForColumn(c), header->sectionSizeHint(c)),
               qPrintable(column));
      QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= tree->viewport()->width(),
               qPrintable(column));
    }
    QVERIFY2(header->sectionSize(0) > header->sectionSize(1), qPrintable(what));  // the name keeps the most room
    QCOMPARE(d->defaultSuffix(), kind == Save ? QString("sgf") : QString());
  }
  const struct {
    const char *path, *filter, *expected;
  } cases[] = {{"/x/game", "sgf files|*.sgf", "/x/game.sgf"},
               {"/x/game.SGF", "sgf files|*.sgf", "/x/game.SGF"},
               {"/x.d/game", "sgf files|*.sgf", "/x.d/game.sgf"},
               {"/x/game", "records (*.txt *.sgf)", "/x/game.txt"},
               {"/x/game", "all|*", "/x/game"}};
  for (const auto& c : cases) QCOMPARE(tk::withDefaultSuffix(c.path, c.filter), QString(c.expected));
}

// The dialog that chooses a file or a folder: "Open" on a file chooses it and on a folder goes into
// it; "Choose folder" chooses the folder selected in the list, or the folder shown when none is;
// cancelled, nothing.
void ToolkitTest::fileOrFolderDialogChoosesEither() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(QDir(dir.path()).mkpath("games"));
  QFile archive(dir.filePath("set.tar.gz"));
  QVERIFY(archive.open(QIODevice::WriteOnly));
  archive.close();
  enum Act { OpenSelected, ChooseFolder, Cancel };
  const struct {
    const char* selected;  // nothing selected when null
    Act act;
    const char* chosen;  // nothing chosen when null
  } cases[] = {{"set.tar.gz", OpenSelected, "set.tar.gz"},
               {"games", ChooseFolder, "games"},
               {nullptr, ChooseFolder, ""},
               {"games", OpenSelected, nullptr},
               {"set.tar.gz", Cancel, nullptr}};
  for (const auto& c : cases) {
    const QString what = QString("%1, act %2").arg(c.selected ? c.selected : "none").arg(int(c.act));
    tk::FileOrFolderDialog d(nullptr, "Collection", "SGF files and archives|*.sgf;*.tar.gz|All files|*");
    d.setDirectory(dir.path());
    if (c.selected) d.selectFile(dir.filePath(c.selected));  // as a user's click or typing would
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.folderButton() && d.folderButton()->isVisible());
    auto* list = d.findChild<QAbstractItemView*>("listView");
    QVERIFY(list);
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);  // the folder and the archive, listed
    QPushButton* open = d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
    if (c.act == OpenSelected) QTest::mouseClick(open, Qt::LeftButton);
    else if (c.act == ChooseFolder) QTest::mouseClick(d.folderButton(), Qt::LeftButton);
    else d.reject();
    const std::optional<QString> chosen = d.chosen();
    QVERIFY2(chosen.has_value() == (c.chosen != nullptr), qPrintable(what));
    if (c.chosen) QCOMPARE(QDir::cleanPath(*chosen), QDir::cleanPath(dir.filePath(c.chosen)));
    if (c.selected && QString(c.selected) == "games" && c.act == OpenSelected) {
      QVERIFY(d.isVisible());  // went into the folder, still open
      QCOMPARE(QDir::cleanPath(d.directory().absolutePath()), QDir::cleanPath(dir.filePath("games")));
    }
  }
}

// A folder's path typed into the name field and Return: the dialog goes into the folder and no
// completion list stays over it, so the first click on "Choose folder" chooses that folder.
void ToolkitTest::typedFolderLeavesNoCompletionOverTheDialog() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(QDir(dir.path()).mkpath("games/sub"));
  QVERIFY(QDir(dir.path()).mkpath("gamma"));
  tk::FileOrFolderDialog d(nullptr, "Collection", "SGF files|*.sgf|All files|*");
  d.setDirectory(dir.path());
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  auto* name = d.findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(name && name->completer());
  name->setFocus();
  QTest::keyClicks(name, dir.filePath("games"));
  QTest::keyClick(name, Qt::Key_Return);
  QTRY_COMPARE(QDir::cleanPath(d.directory().absolutePath()), QDir::cleanPath(dir.filePath("games")));
  QTest::qWait(300);  // the completer's model reads the new folder meanwhile
  QVERIFY(!name->completer()->popup()->isVisible());
  QTest::mouseClick(d.folderButton(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(QDir::cleanPath(d.chosen().value_or("")), QDir::cleanPath(dir.filePath("games")));
}

// Where the strip's line does not fit, the caption gives way first: the note's figures stay whole
// while there is room for them; with less, the line loses its middle and keeps both ends.
void ToolkitTest::stripLineShortensTheCaptionBeforeTheFigures() {
  const QFontMetrics fm(QApplication::font());
  const QString caption = "Sample SGF collection: cancelling…", note = "removing 16105 of 28410 staged files";
  const int whole = fm.horizontalAdvance(caption + "  " + note), noteOnly = fm.horizontalAdvance("  " + note);
  QCOMPARE(tk::fitStripText(fm, caption, note, whole), caption + "  " + note);
  QCOMPARE(tk::fitStripText(fm, caption, "", fm.horizontalAdvance(caption)), caption);
  for (const int width : {whole - 1, noteOnly + fm.horizontalAdvance("Sam…ng…")}) {
    const QString shown = tk::fitStripText(fm, caption, note, width);
    QVERIFY2(shown.endsWith("  " + note) && shown.contains("…") && fm.horizontalAdvance(shown) <= width,
             qPrintable(shown));
  }
  const QString tight = tk::fitStripText(fm, caption, note, noteOnly - 10);
  QVERIFY2(tight.startsWith("Sa") && tight.endsWith("files") && fm.horizontalAdvance(tight) <= noteOnly - 10,
           qPrintable(tight));
}

void ToolkitTest::labelFitsLaterTexts() {
  QWidget window;
  window.resize(300, 100);
  QLabel* count = tk::makeLabel(&window, "0", 10, 10);
  QLabel* comment = tk::makeLabel(&window, "+", 10, 40);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  const int narrow = count->width();
  count->setText("139");
  comment->setText("[Black+Resign]");
  QTRY_VERIFY(count->width() > narrow);
  QCOMPARE(count->size(), count->sizeHint());
  QTRY_COMPARE(comment->size(), comment->sizeHint());
  QCOMPARE(count->pos(), QPoint(10, 10));  // only the size follows the text

  // Texts set while the label is hidden count when it is shown again.
  comment->hide();
  comment->setText("+");
  comment->setText("[White+12.5 komi 6.5]");
  comment->show();
  QCOMPARE(comment->size(), comment->sizeHint());
}

void ToolkitTest::richEditSelectionHiddenWithoutFocus() {
  QWidget window;
  window.resize(200, 120);
  auto* other = new QLineEdit(&window);
  other->setGeometry(0, 0, 200, 20);
  auto* r = new tk::RichEdit(&window);
  r->setGeometry(0, 20, 200, 100);
  r->setLines({"B[pd]", "W[dp]", "B[pq]"});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  other->setFocus();

  // The replay's highlight: the current move selected, then made red and bold.
  r->select(7, 5);
  r->setSelColor(Qt::red);
  r->setSelBold(true);
  QVERIFY(!r->hasFocus());

  const QImage img = r->viewport()->grab().toImage();
  const QColor selection = r->palette().color(QPalette::Active, QPalette::Highlight);
  int red = 0, selectionBlue = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
      if (c.rgb() == selection.rgb()) ++selectionBlue;
    }
  QVERIFY(red > 0);
  QCOMPARE(selectionBlue, 0);
  QCOMPARE(r->selText(), QString("W[dp]"));  // the selection itself stays for the handlers
}

QTEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
