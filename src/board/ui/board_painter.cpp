/*
 * Turns a workbench's stones or influence values into pixels, through free functions that keep no
 * state between calls. paintBoard picks the painter for the view mode: one draws lines, star
 * points and stones, the other fills one coloured square per point. Both centre point (x, y) on
 * pixel (22x + 11, 22y + 11), so (3, 3) lies at (77, 77). The canvas may arrive with an inverting
 * pen mode, so both painters and the turn indicator set Copy mode before drawing.
 */
#include "board/ui/board_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace gowb::ui {

QColor grey(double t) {
  // lo is the ceiling of the smallest value, so the smallest point can fall below t = 0: keep
  // every shade within 1 … 254.
  if (!(t >= 0.0)) t = 0.0;
  if (t > 1.0) t = 1.0;
  const int g = static_cast<int>(1.0 + 253.0 * t);
  return QColor(g, g, g);
}

namespace {

bool isStarPoint(int x, int y) {
  const auto star = [](int v) { return v == 3 || v == 9 || v == 15; };
  return star(x) && star(y);
}

void paintNormal(tk::Canvas& c, const BoardWorkbench& wb, bool markPoints, QColor background) {
  const int h = kHalfPitch19;
  c.pen.mode = tk::PenMode::Copy;
  static const QColor markColors[3] = {Qt::red, Qt::green, Qt::blue};
  for (int x = 0; x < BOARD_SIZE; ++x) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
      const int cx = 2 * h * x + h;
      const int cy = 2 * h * y + h;

      c.pen.style = tk::PenStyle::None;
      c.brush.style = tk::BrushStyle::Solid;
      c.brush.color = background;
      // The loop has no break, so where marked points coincide the later index wins: blue over
      // green over red.
      if (markPoints)
        for (int m = 0; m < 3; ++m)
          if (wb.markedPoints[m] == Point{x, y}) c.brush.color = markColors[m];
      // Neighbouring squares overlap by two pixels: the one for x = 3 ends at 89 and the next
      // starts at 87. A stone at x = 3 spans 67 to 87, so the next square does not cut into it.
      c.Rectangle(cx - h - 1, cy - h - 1, cx + h + 1, cy + h + 1);

      if (isStarPoint(x, y)) {
        c.brush.color = Qt::black;
        c.Ellipse(cx - 4, cy - 4, cx + 5, cy + 5);
      }

      const std::uint8_t cell = wb.board.cells[x][y];
      c.pen.style = tk::PenStyle::Solid;
      c.pen.color = Qt::black;
      c.pen.width = 1;
      if (cell == EMPTY) {
        const int left = x == 0 ? cx : cx - h - 1;
        const int right = x == 18 ? cx : cx + h + 1;
        c.MoveTo(left, cy);
        c.LineTo(right, cy);
        const int top = y == 0 ? cy : cy - h - 1;
        const int bottom = y == 18 ? cy : cy + h + 1;
        c.MoveTo(cx, top);
        c.LineTo(cx, bottom);
      } else if (cell == WHITE || cell == BLACK) {
        c.MoveTo(cx - h - 1, cy);
        c.LineTo(cx + h + 1, cy);
        c.MoveTo(cx, cy - h - 1);
        c.LineTo(cx, cy + h + 1);
        c.brush.style = tk::BrushStyle::Solid;
        c.brush.color = cell == WHITE ? Qt::white : Qt::black;
        c.Ellipse(cx - h + 1, cy - h + 1, cx + h - 1, cy + h - 1);
      }
    }
  }
}

void paintField(tk::Canvas& c, const BoardWorkbench& wb, ViewMode mode) {
  const int h = kHalfPitch19;
  double largest = -100000.0, smallest = 100000.0;
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      const double v = wb.field.influence[x][y];
      if (v > largest) largest = v;
      if (v < smallest) smallest = v;
    }
  // Both bounds are rounded up. Values from -2.5 to 3.2 give lo = -2 and hi = 4: 3.2 becomes 5.2 /
  // 6 = 0.867 and shade 220, while -2.5 falls below 0 and gets shade 1.
  const int hi = static_cast<int>(std::ceil(largest));
  const int lo = static_cast<int>(std::ceil(smallest));
  c.pen.mode = tk::PenMode::Copy;
  c.brush.style = tk::BrushStyle::Solid;
  for (int x = 0; x < BOARD_SIZE; ++x)
    for (int y = 0; y < BOARD_SIZE; ++y) {
      const int cx = 2 * h * x + h;
      const int cy = 2 * h * y + h;
      const double v = wb.field.influence[x][y];
      // Equal rounded bounds, as for values from 0.2 to 0.8, would divide by zero; empty points
      // then take the middle grey.
      if (mode == ViewMode::GPole) {
        const std::uint8_t cell = wb.board.cells[x][y];
        if (cell == WHITE)
          c.brush.color = Qt::green;
        else if (cell == BLACK)
          c.brush.color = Qt::red;
        else
          c.brush.color = hi == lo ? grey(0.5) : grey((v - lo) / (hi - lo));
      } else {
        c.brush.color = v < 0.0 ? Qt::red : Qt::green;
      }
      c.Rectangle(cx - h + 1, cy - h + 1, cx + h - 1, cy + h - 1);
    }
}

}  // namespace

void paintBoard(tk::Canvas& c, const BoardWorkbench& wb, ViewMode mode, bool markPoints, QColor background) {
  switch (mode) {
    case ViewMode::Normal:
      paintNormal(c, wb, markPoints, background);
      break;
    case ViewMode::GPole:
    case ViewMode::GPolePlus:
      paintField(c, wb, mode);
      break;
    // The 3D modes paint nothing, so the canvas keeps what it showed before.
    case ViewMode::ThreeD:
    case ViewMode::ThreeDPlus:
      break;
  }
}

QPixmap columnLetters(int left, const QFont& font) {
  const int pitch = 2 * kHalfPitch19;
  const QFontMetrics metrics(font);
  QPixmap pm(pitch * BOARD_SIZE - left, metrics.height());
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setFont(font);
  p.setPen(Qt::black);
  for (int x = 0; x < BOARD_SIZE; ++x) {
    const int line = pitch * x + kHalfPitch19 - left;  // the column's line within the picture
    p.drawText(QRect(line - kHalfPitch19, 0, pitch, pm.height()), Qt::AlignCenter, QString(QChar('A' + x)));
  }
  return pm;
}

void paintTurnIndicator(tk::Canvas& c, int blackToMove) {
  const int cx = 2 * 11 * 21 + 11;
  const int cy = 11 + 8;
  c.pen.style = tk::PenStyle::None;
  c.pen.mode = tk::PenMode::Copy;
  c.brush.style = tk::BrushStyle::Solid;
  c.brush.color = kWoodColor;
  // The wood square reaches two pixels beyond the disc on each side and wipes the previous one.
  // Any value other than 1 gives a white disc.
  c.Rectangle(cx - 14, cy - 14, cx + 14, cy + 14);
  c.brush.color = blackToMove == 1 ? Qt::black : Qt::white;
  c.Ellipse(cx - 12, cy - 12, cx + 12, cy + 12);
}

}  // namespace gowb::ui
