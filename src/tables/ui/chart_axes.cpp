#include "tables/ui/chart_axes.h"

#include <algorithm>
#include <cmath>

namespace gowb {

QColor barColor() { return QColor(0, 128, 0); }

BarChart newBarChart(const QString& seriesName) {
  BarChart b;
  b.chart = new QChart();
  b.chart->legend()->hide();
  b.chart->setMargins(QMargins(0, 0, 0, 0));
  b.chart->setBackgroundRoundness(0);
  b.series = new QBarSeries(b.chart);
  b.series->setObjectName(seriesName);
  b.bars = new QBarSet(QString());
  b.bars->setColor(barColor());
  b.bars->setBorderColor(barColor());
  b.series->append(b.bars);
  b.chart->addSeries(b.series);
  return b;
}

double wholeTickStep(double span) {
  double step = 1;
  if (!std::isfinite(span)) return step;
  while (span / step > 6) {
    if (span / (step * 2) <= 6) return step * 2;
    if (span / (step * 5) <= 6) return step * 5;
    step *= 10;
  }
  return step;
}

void setWholeScale(QValueAxis* axis, double low, double high, double anchor) {
  // Fixed ticks first, so that the new range is laid out with a handful of them; then the interval
  // for that range, and only then the dynamic ticks.
  axis->setTickType(QValueAxis::TicksFixed);
  axis->setRange(low, high);
  axis->setTickAnchor(anchor);
  axis->setTickInterval(wholeTickStep(high - low));
  axis->setTickType(QValueAxis::TicksDynamic);
}

void setEvenScale(QValueAxis* axis, double low, double high, int ticks) {
  axis->setTickType(QValueAxis::TicksFixed);
  axis->setTickCount(std::max(ticks, 2));
  axis->setRange(low, high);
}

}  // namespace gowb
