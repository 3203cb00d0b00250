/*
 * Shows the figures of the tables as a bar chart and as lines of text, and paints the board on a
 * canvas that belongs to the window. A view reaches apply, which fills the edits and, when it
 * carries bars, rebuilds the bar set and rescales both axes. The painting stands apart from this:
 * it reads the work board by reference at each click, so it shows the stones of that moment.
 */
#include "tables/ui/statistics_panel.h"

#include <QtCharts/QChart>
#include <algorithm>
#include <cmath>

#include "tables/table_commands.h"
#include "tables/ui/chart_axes.h"

namespace gowb {

using namespace tables_ui;

// Each square is painted in layers: yellow ground, star point, then lines and stone, so a stone
// covers the star point beneath it. The first index runs across and the second down: work[3][0]
// starts at x = 60, y = 0.
void paintWorkBoard(tk::Canvas& c, const Grid& work) {
  const auto star = [](int v) { return v == 3 || v == 9 || v == 15; };
  c.pen.mode = tk::PenMode::Copy;
  c.pen.color = Qt::black;
  c.pen.width = 1;
  for (int i = 0; i < BOARD_SIZE; ++i)
    for (int j = 0; j < BOARD_SIZE; ++j) {
      const int x = 20 * i, y = 20 * j;
      const int cx = x + 10, cy = y + 10;
      // No pen for the ground and the star point, or each square would get a black frame; it is
      // switched on again for the lines and the disc's outline.
      c.pen.style = tk::PenStyle::None;
      c.brush.style = tk::BrushStyle::Solid;
      c.brush.color = Qt::yellow;
      c.Rectangle(x - 1, y - 1, x + 21, y + 21);
      if (star(i) && star(j)) {
        c.brush.color = Qt::black;
        c.Ellipse(x + 6, y + 6, x + 15, y + 15);
      }
      c.pen.style = tk::PenStyle::Solid;
      const std::uint8_t v = work[i][j];
      if (v == 1 || v == 2) {
        c.MoveTo(x - 1, cy);
        c.LineTo(x + 21, cy);
        c.MoveTo(cx, y - 1);
        c.LineTo(cx, y + 21);
        c.brush.color = v == 1 ? Qt::white : Qt::black;
        c.Ellipse(x + 1, y + 1, x + 19, y + 19);
      } else if (v == 0) {
        // On the border a line starts or ends at the centre of the square: for i = 0 it runs from
        // x = 10 instead of -1, for i = 18 it ends at 370 instead of 381.
        c.MoveTo(i == 0 ? cx : x - 1, cy);
        c.LineTo(i == BOARD_SIZE - 1 ? cx : x + 21, cy);
        c.MoveTo(cx, j == 0 ? cy : y - 1);
        c.LineTo(cx, j == BOARD_SIZE - 1 ? cy : y + 21);
      }
    }
}

StatisticsPanel::StatisticsPanel(QWidget* c, TablesState& s, tk::Canvas& cv, const Grid& work,
                                 ShowTablesView showView)
    : TablesPanel(c, s, std::move(showView)), canvas(cv), workBoard(work) {
  const BarChart made = newBarChart("Series2");
  QChart* chart = made.chart;
  Series2 = made.series;
  Series2->setBarWidth(1.0);
  Series2Bars = made.bars;
  axisX = new QValueAxis(chart);
  axisY = new QValueAxis(chart);
  axisX->setLabelFormat("%d");
  // The axis' own format is kept now, because setBars later replaces it with "%d" and needs it
  // back for fractions.
  fractionLabels_ = axisY->labelFormat();
  // An axis has to belong to the chart before a series can be attached to it.
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  Series2->attachAxis(axisX);
  Series2->attachAxis(axisY);
  // Bars stand at whole x: the x axis labels whole numbers only, from 0.
  setWholeScale(axisX, -0.5, 0.5, 0);
  setEvenScale(axisY, 0, 1, 5);
  Chart2 = new QChartView(chart, c);
  Chart2->setObjectName("Chart2");
  Chart2->setGeometry(23, 0, 570, 153);
  Chart2->setFrameShape(QFrame::NoFrame);

  Button16 = button(c, "Button16", "Button16", 528, 2, 62, 21, [this] { Button16Click(); });

  const char* editNames[3] = {"Edit3", "Edit10", "Edit11"};
  const char* labelNames[3] = {"Label34", "Label35", "Label36"};
  const char* captions[3] = {"lVER(i)", "1000*dVER9i)", "llVER(i)"};
  QLineEdit** edits[3] = {&Edit3, &Edit10, &Edit11};
  QLabel** labels[3] = {&Label34, &Label35, &Label36};
  for (int k = 0; k < 3; ++k) {
    *edits[k] = lineEdit(c, editNames[k], 16, 296 + 40 * k, 1001, 21);
    *labels[k] = label(c, labelNames[k], captions[k], 16, 281 + 40 * k);  // above the left end of its edit
  }
  Edit4 = lineEdit(c, "Edit4", 632, 272, 385, 21);

  Button10 = button(c, "Button10", "Вер. опред 10", 716, 196, 90, 25, [this] { Button10Click(); });
  Button10->hide();
}

void StatisticsPanel::apply(const TablesView& v) {
  mirror(Edit3, v.percents);
  mirror(Edit10, v.exactPermille);
  mirror(Edit11, v.ones);
  mirror(Edit4, v.probabilities);
  if (v.bars) setBars(*v.bars);
}

// Bars with x outside 0 .. kMostBars - 1 are skipped, which also bounds the size of the list. Bars
// (0, 4), (2, -1), (5, 7) give count = 6, the values 4, 0, -1, 0, 0, 7 and the range -1 .. 7. Of
// two bars at one x the later stands.
void StatisticsPanel::setBars(const std::vector<Bar>& bars) {
  // A bar stands at its x (0, 1, 2, ...); places without a bar stay empty.
  constexpr int kMostBars = 1 << 16;
  int count = 0;
  // Both limits start at 0, so the y range includes the foot of the bars even when all values are
  // far above it.
  double low = 0, high = 0;
  for (const Bar& b : bars)
    if (b.x >= 0 && b.x < kMostBars) {
      count = std::max(count, static_cast<int>(b.x) + 1);
      low = std::min(low, b.y);
      high = std::max(high, b.y);
    }
  QList<qreal> values(count, 0.0);
  for (const Bar& b : bars)
    if (b.x >= 0 && b.x < kMostBars) values[static_cast<int>(b.x)] = b.y;
  if (Series2Bars->count() > 0) Series2Bars->remove(0, Series2Bars->count());
  Series2Bars->append(values);
  setWholeScale(axisX, -0.5, std::max(count, 1) - 0.5, 0);
  // Equal limits can only both be 0, with no bars or only zero ones; the axis then gets 0 .. 1
  // instead of an empty range.
  if (high == low) high = low + 1;
  // Counts are labelled as whole numbers at whole steps; other values keep their fractions.
  const bool whole = std::all_of(values.begin(), values.end(), [](qreal y) {
    // Infinity equals its own floor, so it needs the separate test to be kept from counting as
    // whole.
    return std::isfinite(y) && y == std::floor(y);
  });
  if (whole) {
    axisY->setLabelFormat("%d");
    setWholeScale(axisY, low, high, 0);
  } else {
    axisY->setLabelFormat(fractionLabels_);
    setEvenScale(axisY, low, high, 5);
  }
}

void StatisticsPanel::Button10Click() { show(columnFigures(state)); }

void StatisticsPanel::Button16Click() { paintWorkBoard(canvas, workBoard); }

}  // namespace gowb
