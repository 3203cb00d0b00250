#include "toolkit/ui_seam.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <exception>

namespace tk {

namespace {

RealUi realUi;
UiSeam* current = nullptr;

// Ends a nested event loop when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
 public:
  HideWatcher(QWidget* w, QEventLoop* loop) : loop_(loop) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy) loop_->quit();
    return false;
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

UiSeam& ui() { return current ? *current : realUi; }
void setUi(UiSeam* seam) { current = seam; }

void RealUi::showModal(QWidget* w) {
  QPointer<QWidget> guard(w);
  const Qt::WindowModality before = w->windowModality();
  w->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  HideWatcher watcher(w, &loop);
  w->show();
  w->raise();
  w->activateWindow();
  if (w->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) {
    w->removeEventFilter(&watcher);
    w->setWindowModality(before);
  }
}

void RealUi::message(const QString& caption, const QString& text) {
  QMessageBox::information(QApplication::activeWindow(), caption, text, QMessageBox::Ok);
}

std::optional<QString> RealUi::openFile(QWidget* parent, const QString& filter) {
  const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> RealUi::saveFile(QWidget* parent, const QString& filter) {
  const QString path = QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

void ScriptedUi::showModal(QWidget* w) {
  log << "modal " + w->windowTitle();
  if (onModal) onModal(w);
}

void ScriptedUi::message(const QString& caption, const QString& text) {
  log << "message " + caption + ": " + text;
}

std::optional<QString> ScriptedUi::openFile(QWidget*, const QString& filter) {
  log << "open " + filter;
  if (openAnswers.empty()) return std::nullopt;
  auto a = openAnswers.front();
  openAnswers.pop_front();
  return a;
}

std::optional<QString> ScriptedUi::saveFile(QWidget*, const QString& filter) {
  log << "save " + filter;
  if (saveAnswers.empty()) return std::nullopt;
  auto a = saveAnswers.front();
  saveAnswers.pop_front();
  return a;
}

void guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ui().message(QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ui().message(QApplication::applicationName(), QStringLiteral("Unknown error"));
  }
}

}  // namespace tk
