// The progress strips of the main window (conversions) and the second window (table commands) at
// the windows' own size: the longest lines their work writes, figures of large collections and
// the line of a stopping conversion, are shown whole, not cut under the bar.
#include <QScopeGuard>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/application.h"
#include "support/app_under_test.h"
#include "toolkit/background_task.h"

using namespace gowb;

namespace {

struct StripLine {
  const char* caption;
  const char* note;         // while it runs
  const char* cancelNote;   // once Cancel is pressed
};

// The longest lines of the commands that use the strips, with figures of the largest runs.
const StripLine kLines[] = {
    {"Sample SGF collection", "games 1234567  positions 246913578  skipped 123456",
     "removing 1234567 of 2469135 staged files"},
    {"Go(!) 46", "game 79 of 79", "game 79 of 79"},
    {"RASHIFR DEREVO (6)", "level 13 of 13  node 16382 of 16383", "level 13 of 13  node 16382 of 16383"},
    {"СУММИРУЕМ 9", "file 999 of 1000", "file 999 of 1000"},
};

// True when the strip's label shows its whole line and the line fits the label.
bool showsWhole(const tk::BackgroundTask& task, QString& why) {
  const int room = task.Label->contentsRect().width();
  const int needed = task.Label->fontMetrics().horizontalAdvance(task.text());
  why = QString("'%1' shown as '%2': %3 px for %4 px").arg(task.text(), task.Label->text()).arg(room).arg(needed);
  return task.Label->text() == task.text() && needed <= room;
}

}  // namespace

class ProgressStripTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() { start(); }
  void cleanup() { stop(); }
  void longLinesAreShownWhole();
};

void ProgressStripTest::longLinesAreShownWhole() {
  windows.form1->show();
  windows.form2->show();
  QVERIFY(QTest::qWaitForWindowExposed(windows.form1.get()));
  QVERIFY(QTest::qWaitForWindowExposed(windows.form2.get()));
  const std::pair<const char*, tk::BackgroundTask*> strips[] = {{"main", windows.form1->sampling->Task},
                                                              {"second", windows.form2->Task}};
  for (const auto& [window, task] : strips) {
    for (const StripLine& line : kLines) {
      // A worker that shows the running note, waits for Cancel, then shows what stopping does.
      std::atomic<bool> release{false};
      const QString note = line.note, cancelNote = line.cancelNote;
      QVERIFY(task->startAnsweringCancel(line.caption, "files", [&, note, cancelNote](WorkProgress& p) {
        p.total = 100;
        p.done = 40;
        p.setNote(note.toStdString());
        while (!p.cancel) std::this_thread::yield();
        p.setNote(cancelNote.toStdString());
        while (!release) std::this_thread::yield();
        return tk::BackgroundTask::Commit{};
      }));
      // A failed check returns at once: the worker is let go and waited for then too.
      const auto end = qScopeGuard([&release, task = task] {
        release = true;
        task->Cancel();
        task->waitForEnd();
      });
      const QString what = QString(window) + " window, " + line.caption;
      QString why;
      QTRY_VERIFY2(task->text().endsWith(note), qPrintable(what + ": " + task->text()));
      QTRY_VERIFY2(showsWhole(*task, why), qPrintable(what + ": " + why));
      task->Cancel();
      QTRY_VERIFY2(task->text().endsWith(": cancelling…  " + cancelNote), qPrintable(what + ": " + task->text()));
      QTRY_VERIFY2(showsWhole(*task, why), qPrintable(what + ", cancelling: " + why));
      release = true;
      task->waitForEnd();
    }
  }
}

QTEST_MAIN(ProgressStripTest)
#include "progress_strip_test.moc"
