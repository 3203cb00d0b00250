// Long work off the window's thread: a strip with what runs, a progress bar (done of total) and a
// Cancel button. One piece of work at a time runs on a worker thread; it reports through a
// gowb::WorkProgress and returns what the window does with its result, which runs on the window's
// thread when the work ends, unless the user cancelled (then the result is dropped). The window
// keeps repainting meanwhile and disables its other commands through onBusy.
// Work that already runs on the window's thread in small steps (timer ticks) shows the same strip
// without a worker: begin(), then update() after each step, and finish() when it ends; its Cancel
// calls the caller back.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/work_progress.h"

class QThread;
class QTimer;

namespace tk {

// The strip's line: `caption`, two spaces and `note` (or the caption alone) as one line no wider
// than `width` pixels in `fm`. Whole when it fits; otherwise the caption is shortened in its middle
// so that the note and its figures stay whole; when even the note does not fit, the whole line is
// shortened in its middle.
QString fitStripText(const QFontMetrics& fm, const QString& caption, const QString& note, int width);

class BackgroundTask : public QWidget {
  Q_OBJECT
 public:
  // What to do on the window's thread with the finished work's result.
  using Commit = std::function<void()>;
  // The work: runs on the worker thread and must touch only what it owns (a copy of the state).
  using Work = std::function<Commit(gowb::WorkProgress&)>;

  explicit BackgroundTask(QWidget* parent);
  // A work still running is cancelled and waited for; its result is dropped.
  ~BackgroundTask() override;

  // Starts `work` unless one runs already (false then, nothing started). `caption` names the
  // command, `unit` what the bar counts ("files", "games"; empty: the bar shows a percentage). Without `cancellable` the Cancel
  // button stays disabled (work that writes files as it goes).
  bool start(const QString& caption, const QString& unit, Work work, bool cancellable = true);
  // The same for work that answers a Cancel itself (it stops and undoes what it did, or finds it
  // came too late): its commit runs whether or not Cancel was pressed and says what happened.
  bool startAnsweringCancel(const QString& caption, const QString& unit, Work work);
  // Shows the strip for work the caller drives (false when some work runs already). `cancel` runs
  // when Cancel is pressed; it stops the work and calls finish().
  bool begin(const QString& caption, const QString& unit, std::function<void()> cancel);
  // The figures of the work begun by begin(): done of total `unit`, and a note beside the caption.
  void update(long long done, long long total, const QString& note);
  // Hides the strip of the work begun by begin().
  void finish();
  bool isRunning() const { return thread_ != nullptr || manual_; }
  // Asks the running work to stop; its result will be dropped.
  void Cancel();
  // Waits until the running work has ended and its end has been handled.
  void waitForEnd();

  // The strip's whole line, caption and note, as the label shows it when there is room (it shows a
  // shortened line when not, with the whole one as its tool tip).
  QString text() const { return text_; }
  // Room for the whole line beside the bar and the button.
  QSize sizeHint() const override;

  std::function<void(bool running)> onBusy;               // true at the start, false at the end
  std::function<void(const QString& caption)> onCancelled;  // the work was cancelled
  std::function<void(const QString& caption, const QString& error)> onFailed;  // it threw

  QLabel* Label;             // the command's caption and the work's note
  QProgressBar* ProgressBar; // done of total
  QPushButton* CancelButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // the label's resizes and showing refit its line

 private:
  void refresh();
  void showText();
  void ended();

  QThread* thread_ = nullptr;
  unsigned runs_ = 0;  // the runs started: tells a late end signal from the current run's
  QTimer* poll_;
  std::unique_ptr<gowb::WorkProgress> progress_;
  Commit commit_;
  QString error_;
  QString caption_, unit_;
  QString shownCaption_, note_, text_;  // what the label shows, before it is fitted
  bool commitAfterCancel_ = false;
  bool manual_ = false;  // begun by begin(): no worker
  std::function<void()> manualCancel_;
};

}  // namespace tk
