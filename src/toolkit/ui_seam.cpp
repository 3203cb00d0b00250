#include "toolkit/ui_seam.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "toolkit/form.h"

namespace tk {

namespace {

// Whether `w` is `owner` or a window or widget it owns.
bool ownedBy(const QWidget* w, const QWidget* owner) {
  for (; w; w = w->parentWidget())
    if (w == owner) return true;
  return false;
}

// Watches a modal window while its nested loop runs. The loop ends when the window is closed or
// hidden by the program (a non-spontaneous Hide) or destroyed; a Hide that the window system sends
// when the window is minimised does not end it. While the window is minimised, activating any
// other window of the program (which the modal window blocks) brings it back.
class ModalWatch : public QObject {
 public:
  ModalWatch(QWidget* w, QEventLoop* loop) : w_(w), loop_(loop) {
    w->installEventFilter(this);
    qApp->installEventFilter(this);
  }
  ~ModalWatch() override {
    qApp->removeEventFilter(this);
    if (w_) w_->removeEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_.data()) {
      if ((e->type() == QEvent::Hide && !e->spontaneous()) || e->type() == QEvent::Destroy) loop_->quit();
      return false;
    }
    if (e->type() == QEvent::WindowActivate && w_ && w_->isMinimized() && o->isWidgetType()) {
      const auto* other = static_cast<QWidget*>(o);
      if (other->isWindow() && !ownedBy(other, w_)) restore();
    }
    return false;
  }

 private:
  void restore() {
    w_->setWindowState((w_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w_->show();
    w_->raise();
    w_->activateWindow();
  }

  QPointer<QWidget> w_;
  QEventLoop* loop_;
};

// Makes `w` transient for the window of `opener` (a window with a parent widget is already), so
// that window managers keep it above that window and minimise and restore it with it. X11 window
// managers are told so only for dialogs: a plain top-level window becomes a dialog that keeps its
// minimise and maximise buttons.
void makeTransient(QWidget* w, QWidget* opener) {
  if (w->parentWidget() || !opener) return;
  QWidget* top = opener->window();
  if (top == w) return;
  if (w->windowType() == Qt::Window)
    w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint);
  w->winId();  // the native windows exist from here on
  top->winId();
  if (QWindow* handle = w->windowHandle()) handle->setTransientParent(top->windowHandle());
}

}  // namespace

void RealUi::showModal(QWidget* w, QWidget* opener) {
  QPointer<QWidget> guard(w);
  makeTransient(w, opener);
  const Qt::WindowModality before = w->windowModality();
  w->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  {
    ModalWatch watch(w, &loop);
    w->show();
    w->raise();
    w->activateWindow();
    if (w->isVisible()) loop.exec(QEventLoop::DialogExec);
  }
  // The window is hidden now, so its modality can change (Qt keeps that of a visible window).
  if (guard && !w->isVisible()) w->setWindowModality(before);
}

void RealUi::message(const QString& caption, const QString& text) {
  QMessageBox::information(QApplication::activeWindow(), caption, text, QMessageBox::Ok);
}

QString qtFileFilter(const QString& filter) {
  if (!filter.contains(QChar('|'))) return filter;
  const QStringList parts = filter.split(QChar('|'));
  QStringList out;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patterns =
        i + 1 < parts.size() ? parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts).join(QChar(' ')).trimmed()
                             : QStringLiteral("*");
    out << (description.isEmpty() ? patterns : description) + " (" + (patterns.isEmpty() ? "*" : patterns) + ")";
  }
  return out.join(QStringLiteral(";;"));
}

std::unique_ptr<QFileDialog> RealUi::fileDialog(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode) {
  auto d = std::make_unique<QFileDialog>(parent);
  d->setAcceptMode(mode);
  d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  d->setNameFilter(qtFileFilter(filter));
  if (mode == QFileDialog::AcceptSave) {
    // A name typed without an extension gets the filter's first one, as desktop programs do.
    const QString suffix = defaultSuffix(filter);
    if (!suffix.isEmpty()) d->setDefaultSuffix(suffix);
  }
  fitDetailColumns(*d);
  return d;
}

QString defaultSuffix(const QString& filter) {
  // The first pattern "*.ext" of the filter, in either form.
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  const QRegularExpressionMatch m = pattern.match(filter);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString withDefaultSuffix(const QString& path, const QString& filter) {
  const QString suffix = defaultSuffix(filter);
  if (suffix.isEmpty() || QFileInfo(path).fileName().contains(QChar('.'))) return path;
  return path + QChar('.') + suffix;
}

void fitDetailColumns(QFileDialog& d) {
  // Qt's own dialog (not a platform one): its detail view shows Name, Size, Type and Date
  // modified; the last three take the width of their contents and the name the rest, in a
  // dialog wide enough for all four.
  auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  d.resize(d.size().expandedTo(QSize(760, 440)));
}

namespace {

std::optional<QString> runFileDialog(QFileDialog& d) {
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = d.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front();
}

}  // namespace

std::optional<QString> RealUi::openFile(QWidget* parent, const QString& filter) {
  return runFileDialog(*fileDialog(parent, filter, QFileDialog::AcceptOpen));
}

std::optional<QString> RealUi::saveFile(QWidget* parent, const QString& filter) {
  return runFileDialog(*fileDialog(parent, filter, QFileDialog::AcceptSave));
}

std::unique_ptr<QFileDialog> RealUi::folderDialog(QWidget* parent, const QString& caption) {
  auto d = std::make_unique<QFileDialog>(parent, caption);
  d->setAcceptMode(QFileDialog::AcceptOpen);
  d->setFileMode(QFileDialog::Directory);
  d->setOption(QFileDialog::ShowDirsOnly);
  fitDetailColumns(*d);
  return d;
}

std::optional<QString> RealUi::chooseFolder(QWidget* parent, const QString& caption) {
  return runFileDialog(*folderDialog(parent, caption));
}

FileOrFolderDialog::FileOrFolderDialog(QWidget* parent, const QString& caption, const QString& filter)
    : QFileDialog(parent, caption) {
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  setOption(QFileDialog::HideNameFilterDetails);  // a long list of patterns would be cut anyway
  setNameFilter(qtFileFilter(filter));
  if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
    folderButton_ = buttons->addButton(QStringLiteral("Choose folder"), QDialogButtonBox::ActionRole);
    connect(folderButton_, &QPushButton::clicked, this, [this] { chooseFolder(); });
  }
  fitDetailColumns(*this);
}

// "Open" (or Return in the name field) on a folder goes into it and leaves the field's completion
// list open over the dialog, empty, where it would eat the next click: it is closed then.
void FileOrFolderDialog::accept() {
  QFileDialog::accept();
  if (isVisible()) hideCompletion();
}

void FileOrFolderDialog::hideCompletion() {
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!name || !name->completer()) return;
  QPointer<QAbstractItemView> popup = name->completer()->popup();
  popup->hide();
  // The list may open again as the field is emptied for the new folder: close it after that too.
  QTimer::singleShot(0, this, [popup] {
    if (popup) popup->hide();
  });
}

void FileOrFolderDialog::chooseFolder() {
  QString folder = directory().absolutePath();
  const QStringList selected = selectedFiles();
  if (!selected.isEmpty() && QFileInfo(selected.front()).isDir()) folder = selected.front();
  folder_ = folder;
  done(QDialog::Accepted);
}

std::optional<QString> FileOrFolderDialog::chosen() const {
  if (result() != QDialog::Accepted) return std::nullopt;
  if (folder_) return folder_;
  const QStringList selected = selectedFiles();
  if (selected.isEmpty() || selected.front().isEmpty()) return std::nullopt;
  return selected.front();
}

std::optional<QString> RealUi::chooseFileOrFolder(QWidget* parent, const QString& caption, const QString& filter) {
  FileOrFolderDialog d(parent, caption, filter);
  d.exec();
  return d.chosen();
}

void ScriptedUi::showModal(QWidget* w, QWidget*) {
  log << "modal " + w->windowTitle();
  if (onModal) onModal(w);
}

void ScriptedUi::message(const QString& caption, const QString& text) {
  log << "message " + caption + ": " + text;
}

namespace {

// The next scripted answer; an empty script cancels.
std::optional<QString> nextAnswer(std::deque<std::optional<QString>>& script) {
  std::optional<QString> answer;
  if (!script.empty()) {
    answer = std::move(script.front());
    script.pop_front();
  }
  return answer;
}

}  // namespace

std::optional<QString> ScriptedUi::openFile(QWidget*, const QString& filter) {
  log << "open " + filter;
  return nextAnswer(openAnswers);
}

std::optional<QString> ScriptedUi::saveFile(QWidget*, const QString& filter) {
  log << "save " + filter;
  return nextAnswer(saveAnswers);
}

std::optional<QString> ScriptedUi::chooseFolder(QWidget*, const QString& caption) {
  log << "folder " + caption;
  return nextAnswer(folderAnswers);
}

std::optional<QString> ScriptedUi::chooseFileOrFolder(QWidget*, const QString& caption, const QString&) {
  log << "file or folder " + caption;
  return nextAnswer(fileOrFolderAnswers);
}

UiSeam* seamOf(const QObject* context) {
  for (const QObject* o = context; o; o = o->parent())
    if (const auto* form = qobject_cast<const Form*>(o)) return &form->seam();
  return nullptr;
}

namespace {

void reportFailure(const QObject* context, const QString& text) {
  if (UiSeam* seam = seamOf(context)) {
    seam->message(QApplication::applicationName(), text);
  } else {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QApplication::applicationName()), qPrintable(text));
  }
}

}  // namespace

void guarded(const QObject* context, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    reportFailure(context, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    reportFailure(context, QStringLiteral("Unknown error"));
  }
}

}  // namespace tk
