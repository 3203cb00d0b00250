#include "toolkit/background_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <exception>

#include "toolkit/controls.h"
#include "toolkit/ui_seam.h"

namespace tk {

QString fitStripText(const QFontMetrics& fm, const QString& caption, const QString& note, int width) {
  const QString sep = note.isEmpty() ? QString() : QStringLiteral("  ");
  const QString whole = caption + sep + note;
  if (fm.horizontalAdvance(whole) <= width) return whole;
  const int room = width - fm.horizontalAdvance(sep + note);
  if (!note.isEmpty() && room >= fm.horizontalAdvance(QStringLiteral("Ab…"))) {
    const QString shortCaption = fm.elidedText(caption, Qt::ElideMiddle, room);
    if (fm.horizontalAdvance(shortCaption + sep + note) <= width) return shortCaption + sep + note;
  }
  return fm.elidedText(whole, Qt::ElideMiddle, width);
}

BackgroundTask::BackgroundTask(QWidget* parent) : QWidget(parent) {
  setObjectName("BackgroundTask");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 0, 2, 0);
  Label = new QLabel(this);
  Label->setObjectName("BackgroundTaskLabel");
  // The label takes the room the bar and the button leave and fits its line into it (showText).
  Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("BackgroundTaskProgress");
  ProgressBar->setMinimumWidth(160);
  ProgressBar->setMaximumWidth(220);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("BackgroundTaskCancel");
  onClick(CancelButton, [this] { Cancel(); });
  row->addWidget(Label, 1);
  Label->installEventFilter(this);
  row->addWidget(ProgressBar);
  row->addWidget(CancelButton);
  poll_ = new QTimer(this);
  poll_->setInterval(100);
  connect(poll_, &QTimer::timeout, this, [this] { refresh(); });
  hide();
}

BackgroundTask::~BackgroundTask() {
  if (!thread_) return;
  progress_->cancel = true;
  thread_->wait();
  delete thread_;
}

bool BackgroundTask::start(const QString& caption, const QString& unit, Work work, bool cancellable) {
  if (isRunning()) return false;
  commitAfterCancel_ = false;
  caption_ = caption;
  unit_ = unit;
  commit_ = {};
  error_.clear();
  progress_ = std::make_unique<gowb::WorkProgress>();
  gowb::WorkProgress* progress = progress_.get();
  thread_ = QThread::create([this, progress, work = std::move(work)] {
    // Only this thread writes commit_ and error_ until it ends; ended() reads them after wait().
    try {
      commit_ = work(*progress);
    } catch (const std::exception& e) {
      error_ = QString::fromLocal8Bit(e.what());
    } catch (...) {
      error_ = QStringLiteral("Unknown error");
    }
  });
  // The end of this run only: after waitForEnd() a new run may start before the queued signal of
  // the one that ended arrives.
  const unsigned run = ++runs_;
  connect(thread_, &QThread::finished, this, [this, run] { if (run == runs_) ended(); }, Qt::QueuedConnection);
  CancelButton->setEnabled(cancellable);
  refresh();
  show();
  if (onBusy) onBusy(true);
  thread_->start();
  poll_->start();
  return true;
}

bool BackgroundTask::startAnsweringCancel(const QString& caption, const QString& unit, Work work) {
  if (!start(caption, unit, std::move(work), true)) return false;
  commitAfterCancel_ = true;  // read by ended(), on this thread, after the start
  return true;
}

bool BackgroundTask::begin(const QString& caption, const QString& unit, std::function<void()> cancel) {
  if (isRunning()) return false;
  manual_ = true;
  manualCancel_ = std::move(cancel);
  caption_ = caption;
  unit_ = unit;
  progress_ = std::make_unique<gowb::WorkProgress>();
  CancelButton->setEnabled(true);
  refresh();
  show();
  if (onBusy) onBusy(true);
  return true;
}

void BackgroundTask::update(long long done, long long total, const QString& note) {
  if (!manual_) return;
  progress_->done = done;
  progress_->total = total;
  progress_->setNote(note.toStdString());
  refresh();
}

void BackgroundTask::finish() {
  if (!manual_) return;
  manual_ = false;
  manualCancel_ = {};
  hide();
  if (onBusy) onBusy(false);
}

void BackgroundTask::Cancel() {
  if (manual_) {
    // The caller stops its work at once (it runs on this thread) and ends the strip.
    std::function<void()> cancel = manualCancel_;
    if (cancel) guarded(this, cancel);
    finish();
    return;
  }
  if (!thread_) return;
  progress_->cancel = true;
  CancelButton->setEnabled(false);
  refresh();
}

void BackgroundTask::waitForEnd() {
  if (!thread_) return;
  thread_->wait();
  ended();
}

void BackgroundTask::refresh() {
  if (!progress_) return;
  const bool cancelling = progress_->cancel;
  const long long total = progress_->total.load();
  const long long done = std::min(progress_->done.load(), total);
  // The bar counts in int: large totals are shown scaled, the text keeps the real figures.
  const long long scale = std::max(1LL, total / INT_MAX + 1);
  ProgressBar->setRange(0, int(total / scale));  // 0..0: a busy bar while the total is unknown
  ProgressBar->setValue(int(done / scale));
  // While it stops, the work may count what its undoing has done: the note says what it counts.
  if (unit_.isEmpty() || cancelling) {
    ProgressBar->setFormat(QStringLiteral("%p%"));
  } else {
    ProgressBar->setFormat(total > 0 ? QString("%1 of %2 %3").arg(done).arg(total).arg(unit_) : unit_);
  }
  const QString note = QString::fromStdString(progress_->note());
  shownCaption_ = cancelling ? caption_ + ": cancelling…" : caption_;
  note_ = note;
  const QString text = note.isEmpty() ? shownCaption_ : shownCaption_ + "  " + note;
  if (text != text_) {
    text_ = text;
    updateGeometry();  // a status bar gives the strip room for the new line
  }
  showText();
}

void BackgroundTask::showText() {
  // Not on screen, the label has no width of its own yet: it is fitted when it is shown.
  const QString shown = Label->isVisible()
                            ? fitStripText(Label->fontMetrics(), shownCaption_, note_, Label->contentsRect().width())
                            : text_;
  Label->setText(shown);
  Label->setToolTip(shown == text_ ? QString() : text_);
}

bool BackgroundTask::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) showText();
  return QWidget::eventFilter(watched, event);
}

QSize BackgroundTask::sizeHint() const {
  QSize s = QWidget::sizeHint();
  s.rwidth() += Label->fontMetrics().horizontalAdvance(text_) + 2 * Label->margin() + 4;
  return s;
}

void BackgroundTask::ended() {
  if (!thread_) return;  // handled already (waitForEnd, then the queued signal)
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  poll_->stop();
  hide();
  const bool cancelled = progress_->cancel;
  Commit commit = std::move(commit_);
  commit_ = {};
  if (onBusy) onBusy(false);
  if (!error_.isEmpty()) {
    if (onFailed) onFailed(caption_, error_);
  } else if (cancelled && !commitAfterCancel_) {
    if (onCancelled) onCancelled(caption_);
  } else if (commit) {
    guarded(this, commit);
  }
}

}  // namespace tk
