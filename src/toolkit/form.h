// A top-level window with a client area that is a canvas: handlers draw on it at any time, the
// image persists between paints (so not-xor markers stay until the next redraw), and child
// controls sit on top at fixed client pixels. An expose of the window (every showing, also after
// a close or a restore from minimised, a resize, Invalidate) runs the form's paint handler before
// the image is shown.
#pragma once

#include <QMainWindow>
#include <functional>

#include "toolkit/canvas.h"
#include "toolkit/ui_seam.h"

namespace tk {

class ClientArea : public QWidget {
  Q_OBJECT
 public:
  explicit ClientArea(QWidget* parent);
  Canvas canvas;
  // Runs the paint handler at the next paint (what an expose from the window system does).
  void Invalidate();

  std::function<void()> onPaint;
  std::function<void(Qt::MouseButton, int x, int y)> onMouseDown;
  std::function<void(int x, int y)> onMouseMove;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  bool exposed_ = true;
  bool painting_ = false;
};

class Form : public QMainWindow {
  Q_OBJECT
 public:
  // `seam` answers the window's modal showings, message boxes and file dialogs (not owned).
  explicit Form(UiSeam& seam, QWidget* parent = nullptr);

  // Design-time settings: caption, outer position and size (frame included), font.
  void setDesign(const QString& caption, int left, int top, int width, int height, const QFont& font);
  ClientArea* client() const { return client_; }
  Canvas& canvas() { return client_->canvas; }
  // Shows the window modally over the window of `opener` through its UI seam.
  void ShowModal(QWidget* opener = nullptr);
  UiSeam& seam() const { return seam_; }

  std::function<void()> onShow;   // the form's show event (guarded)
  std::function<void()> onClose;  // after the window is closed

  // The frame the platform adds around the client area (title bar and borders).
  static constexpr int kFrameWidth = 8;
  static constexpr int kFrameHeight = 27;

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  UiSeam& seam_;
  ClientArea* client_;
};

// The face colour of buttons, the windows' background.
QColor buttonFace();
// A font by the design's name; a missing family falls back to a similar one.
QFont designFont(const QString& family, int pointSize, bool bold = false);

}  // namespace tk
