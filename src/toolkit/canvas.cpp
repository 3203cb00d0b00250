/*
 * Draws into an off-screen image and reports each touched area through onChanged. Shapes, text and
 * wide lines go through a short-lived QPainter, while thin lines and single pixels are written
 * straight into the scan lines by plot(). Both routes honour the same pen modes, so a not-xor
 * figure drawn twice disappears. Painters are ended before changed() runs, which lets the callback
 * draw too, since an image takes one active painter at a time.
 */
#include "toolkit/canvas.h"

#include <QPainter>
#include <cstdlib>

namespace tk {

// Red sits in the low byte: 255 is pure red, 65280 pure green. Bits above the 24th are ignored.
QColor fromColorValue(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
int toColorValue(QColor c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

Canvas::Canvas(QSize size, QColor background) : image_(size, QImage::Format_RGB32) {
  image_.fill(background);
}

// Keeps the old pixels at the top left, cuts what no longer fits and fills new area with the
// background. onChanged is not called, so the owner must repaint by itself.
void Canvas::resize(QSize size, QColor background) {
  if (size == image_.size()) return;
  QImage next(size, QImage::Format_RGB32);
  next.fill(background);
  QPainter p(&next);
  p.drawImage(0, 0, image_);
  p.end();
  image_ = next;
}

void Canvas::changed(const QRect& r) {
  if (onChanged) onChanged(r);
}

namespace {

// Not-xor gives ~(old ^ pen) per colour bit: a black pen inverts what is below, a white one leaves
// it, and a second pass restores the old pixels.
QPainter::CompositionMode compositionFor(PenMode mode) {
  return mode == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                 : QPainter::CompositionMode_SourceOver;
}

void setupPainter(QPainter& p, const Pen& pen, const Brush& brush, bool outline) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(compositionFor(pen.mode));
  if (outline && pen.style == PenStyle::Solid) {
    QPen qp(pen.color);
    qp.setWidth(pen.width <= 1 ? 0 : pen.width);  // width 0: cosmetic one-pixel pen
    qp.setJoinStyle(Qt::MiterJoin);
    p.setPen(qp);
  } else {
    p.setPen(Qt::NoPen);
  }
  if (brush.style == BrushStyle::Solid)
    p.setBrush(brush.color);
  else
    p.setBrush(Qt::NoBrush);
}

}  // namespace

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  QPainter p(&image_);
  const bool outline = pen.style == PenStyle::Solid;
  setupPainter(p, pen, brush, false);
  if (brush.style == BrushStyle::Solid) p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brush.color);
  if (outline) {
    // The second setup clears the brush so that drawRect strokes only; filling again in not-xor
    // mode would undo the fill above.
    setupPainter(p, pen, Brush{Qt::black, BrushStyle::Clear}, true);
    if (pen.width <= 1)
      p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    else {
      // A wide stroke is centred on its path, so the path moves in by half a width. With width 4
      // and a box from 0 to 20 the path runs from 2 to 18 and the stroke covers 0 to 4 and 16 to
      // 20.
      const double half = pen.width / 2.0;
      p.drawRect(QRectF(x1 + half, y1 + half, x2 - x1 - pen.width, y2 - y1 - pen.width));
    }
  }
  p.end();
  changed(QRect(x1, y1, x2 - x1, y2 - y1));
}

void Canvas::FillRect(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  QPainter p(&image_);
  // The pen's mode has no say here: the brush colour replaces the pixels even while the pen is in
  // not-xor mode.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (brush.style == BrushStyle::Solid) p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), brush.color);
  p.end();
  changed(QRect(x1, y1, x2 - x1, y2 - y1));
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  QPainter p(&image_);
  const bool outline = pen.style == PenStyle::Solid;
  setupPainter(p, pen, brush, outline);
  if (outline) {
    // The outline lies inside the box: shrink the path by half the pen width.
    const double w = pen.width <= 1 ? 1.0 : pen.width;
    p.drawEllipse(QRectF(x1 + w / 2.0, y1 + w / 2.0, x2 - x1 - w, y2 - y1 - w));
  } else {
    p.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
  }
  p.end();
  changed(QRect(x1, y1, x2 - x1, y2 - y1));
}

// Raw scan-line access is not clipped as QPainter's is, so the bounds check is what prevents
// writes outside the image. Alpha is forced to FF in both modes.
void Canvas::plot(int x, int y, QRgb c) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
  if (pen.mode == PenMode::NotXor)
    line[x] = 0xFF000000u | (~(line[x] ^ c) & 0x00FFFFFFu);
  else
    line[x] = 0xFF000000u | c;
}

void Canvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void Canvas::LineTo(int x, int y) {
  const QPoint from = penPos_;
  // The pen moves before the style check, so a pen of style None still advances the start of the
  // next line.
  penPos_ = QPoint(x, y);
  if (pen.style == PenStyle::None) return;
  if (pen.width > 1) {
    QPainter p(&image_);
    setupPainter(p, pen, Brush{Qt::black, BrushStyle::Clear}, true);
    QPen qp = p.pen();
    qp.setCapStyle(Qt::FlatCap);
    p.setPen(qp);
    p.drawLine(from, QPoint(x, y));
    p.end();
  } else {
    // Bresenham from the start point, leaving out the end point.
    int x0 = from.x(), y0 = from.y();
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    const QRgb c = pen.color.rgb();
    // Leaving out the end point means connected segments do not plot their joint twice, which in
    // not-xor mode would erase it. From (0,0) to (3,1) err starts at 2 and the pixels are (0,0),
    // (1,0) and (2,1). A line of zero length plots nothing.
    while (!(x0 == x && y0 == y)) {
      plot(x0, y0, c);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // Normalized because a line may run left or up, then widened by the pen width to take in the
  // whole stroke.
  changed(QRect(from, QPoint(x, y)).normalized().adjusted(-pen.width, -pen.width, pen.width, pen.width));
}

void Canvas::TextOut(int x, int y, const QString& text, QColor color) {
  QPainter p(&image_);
  p.setPen(color);
  // The text is measured first so that onChanged gets its real extent, not the 2000 by 200 layout
  // box.
  const QRect r = p.boundingRect(QRect(x, y, 2000, 200), Qt::AlignLeft | Qt::AlignTop, text);
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
  p.end();
  changed(r);
}

// Alpha is stripped, so a black pixel also reads as 0, the same as a point outside.
QRgb Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
  return image_.pixel(x, y) & 0x00FFFFFFu;
}

void Canvas::SetPixel(int x, int y, QColor c) {
  // Copy mode is forced for this one pixel, otherwise a not-xor pen would blend the colour with
  // the old one.
  const PenMode saved = pen.mode;
  pen.mode = PenMode::Copy;
  plot(x, y, c.rgb());
  pen.mode = saved;
  changed(QRect(x, y, 1, 1));
}

}  // namespace tk
