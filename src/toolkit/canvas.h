// A drawing surface over an off-screen image, with the primitives the windows' handlers use:
// pens with copy and not-xor modes, pen and brush "none", rectangles, ellipses and lines whose
// right and bottom bounds (and line ends) are exclusive. Handlers may draw at any time, not only
// inside paint events; the owning widget shows the image and can read pixels back.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <functional>

namespace tk {

enum class PenMode { Copy, NotXor };
enum class PenStyle { Solid, None };
enum class BrushStyle { Solid, Clear };

// A colour given as red + 256·green + 65536·blue.
QColor fromColorValue(int value);
int toColorValue(QColor c);

struct Pen {
  QColor color = Qt::black;
  int width = 1;
  PenStyle style = PenStyle::Solid;
  PenMode mode = PenMode::Copy;
};

struct Brush {
  QColor color = Qt::white;
  BrushStyle style = BrushStyle::Solid;
};

class Canvas {
 public:
  explicit Canvas(QSize size = QSize(1, 1), QColor background = Qt::white);

  Pen pen;
  Brush brush;

  // Filled with the brush and outlined with the pen, covering x1..x2-1, y1..y2-1.
  void Rectangle(int x1, int y1, int x2, int y2);
  // The ellipse inscribed in the same box.
  void Ellipse(int x1, int y1, int x2, int y2);
  // Fills with the brush only, no outline.
  void FillRect(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  // A line from the pen position to (x, y), leaving out the end point; the pen moves there.
  void LineTo(int x, int y);
  // Text at (x, y) (top-left), in the given colour.
  void TextOut(int x, int y, const QString& text, QColor color = Qt::black);

  QRgb Pixel(int x, int y) const;  // 0 outside the image
  void SetPixel(int x, int y, QColor c);

  const QImage& image() const { return image_; }
  QImage& image() { return image_; }
  void resize(QSize size, QColor background);

  // Called with the changed area after every primitive (the widget schedules a repaint).
  std::function<void(const QRect&)> onChanged;

 private:
  void changed(const QRect& r);
  void plot(int x, int y, QRgb c);
  QImage image_;
  QPoint penPos_;
};

}  // namespace tk
