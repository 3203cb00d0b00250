// The second window's charts: the bar chart each starts from, and the scales of its value axes.
// A value axis with dynamic ticks makes one tick per interval over its range at the moment the
// range is set, so a new range set while the axis keeps a small interval of the old data makes
// ticks by the hundred thousand (and freezes the window while it lays them out). Every chart sets
// its scales through these helpers, which pass only through states of a few ticks.
#pragma once

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

namespace gowb {

// The colour of every bar.
QColor barColor();

// A chart without legend, margins or rounded corners that holds one bar series (named
// `seriesName`) of one set of bars in the bars' colour.
struct BarChart {
  QChart* chart;
  QBarSeries* series;
  QBarSet* bars;
};
BarChart newBarChart(const QString& seriesName);

// A step of 1, 2 or 5 times a power of ten, never below 1, that gives at most six steps over `span`.
double wholeTickStep(double span);

// [low, high] with labels at whole steps from `anchor` (about five of them).
void setWholeScale(QValueAxis* axis, double low, double high, double anchor);
// [low, high] with `ticks` evenly spread labels (at least 2).
void setEvenScale(QValueAxis* axis, double low, double high, int ticks);

}  // namespace gowb
