#include "toolkit/form.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "toolkit/ui_seam.h"

namespace tk {

QColor buttonFace() { return QColor(240, 240, 240); }

QFont designFont(const QString& family, int pointSize, bool bold) {
  QFont f(family, pointSize);
  f.setBold(bold);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

ClientArea::ClientArea(QWidget* parent) : QWidget(parent), canvas(QSize(1, 1), buttonFace()) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas.onChanged = [this](const QRect& r) {
    if (!painting_) update(r.adjusted(-2, -2, 2, 2));
  };
}

void ClientArea::Invalidate() {
  exposed_ = true;
  update();
}

void ClientArea::paintEvent(QPaintEvent*) {
  if (exposed_ && onPaint) {
    exposed_ = false;
    painting_ = true;
    guarded(this, onPaint);
    painting_ = false;
  }
  QPainter p(this);
  p.drawImage(0, 0, canvas.image());
}

void ClientArea::resizeEvent(QResizeEvent*) {
  // The image only grows, so what handlers drew survives a smaller window.
  canvas.resize(size().expandedTo(canvas.image().size()), buttonFace());
  exposed_ = true;
}

void ClientArea::showEvent(QShowEvent*) {
  // A window shown again (reopened, restored) is painted anew, as the platform exposes it.
  Invalidate();
}

void ClientArea::mousePressEvent(QMouseEvent* e) {
  if (onMouseDown) {
    const Qt::MouseButton b = e->button();
    const QPoint p = e->position().toPoint();
    guarded(this, [&] { onMouseDown(b, p.x(), p.y()); });
  }
}

void ClientArea::mouseMoveEvent(QMouseEvent* e) {
  if (onMouseMove) {
    const QPoint p = e->position().toPoint();
    guarded(this, [&] { onMouseMove(p.x(), p.y()); });
  }
}

Form::Form(UiSeam& seam, QWidget* parent) : QMainWindow(parent), seam_(seam), client_(new ClientArea(this)) {
  setCentralWidget(client_);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, buttonFace());
  setPalette(pal);
  setAutoFillBackground(true);
}

void Form::setDesign(const QString& caption, int left, int top, int width, int height, const QFont& font) {
  setWindowTitle(caption);
  setFont(font);
  move(left, top);
  // The design gives the outer size; Qt sizes the window without its frame.
  resize(width - kFrameWidth, height - kFrameHeight);
  // Handlers may draw before the window is first shown: size the canvas at once.
  client_->canvas.resize(QSize(width - kFrameWidth, height - kFrameHeight), buttonFace());
}

void Form::ShowModal(QWidget* opener) { seam_.showModal(this, opener); }

void Form::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only a real showing runs the show handler, not the window system restoring a minimised window.
  if (!e->spontaneous() && onShow) guarded(this, onShow);
}

void Form::closeEvent(QCloseEvent* e) {
  QMainWindow::closeEvent(e);
  if (onClose) guarded(this, onClose);
}

}  // namespace tk
