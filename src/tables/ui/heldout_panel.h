// The held-out figures of the second window: "Held-out tree" classifies the rows of the games typed
// in the range edits of "Formiruem dt0n iz go_0 go_1" (NtpNAC .. NtpCON − 1, records NNN0 .. NNN1 − 1,
// "Есть 1/2") with the latest tree files and the saved table, and charts the accuracy of the tree
// cut at each level beside the baseline of the saved table's majority class. The chart in the box
// is small; after a run (and on "Levels…") a window of its own shows the accuracy of every level as
// numbers and in a chart a person can read, both charts scaled to the figures and the baseline.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QTableWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "tables/evaluation.h"
#include "tables/ui/tables_panel.h"

namespace gowb {

// A chart of the accuracy per level (green bars, category "1" .. "L") and the baseline (a red line
// across them), its y axis scaled to the figures and the baseline.
struct LevelChart {
  QChartView* view = nullptr;
  QBarSet* bars = nullptr;
  QLineSeries* baseline = nullptr;
  QLineSeries* colour = nullptr;  // the colour baseline (blue), when it is known
  QBarCategoryAxis* axisX = nullptr;
  QValueAxis* axisY = nullptr;
  int yTicks = 3;

  LevelChart(QWidget* parent, int labelPixels, int yTicks);
  // colourBaseline < 0: not known, no line.
  void show(const std::vector<double>& levelAccuracy, double baseline, double colourBaseline = -1);
};

// The y range that shows the figures and the baseline apart: from a little below the lowest to a
// little above the highest, within 0 .. 1.
std::pair<double, double> accuracyRange(const std::vector<double>& levelAccuracy, double baseline);

class HeldOutPanel : public TablesPanel {
  Q_OBJECT
 public:
  HeldOutPanel(QWidget* client, TablesState& state, ShowTablesView show);

  QGroupBox* HeldOutBox;
  QPushButton* HeldOutButton;  // "Held-out tree"
  QPushButton* LevelsButton;   // "Levels…": the window of the last figures
  QLabel* HeldOutLabel;        // the last line: rows, accuracy, baseline, open
  QLabel* ConfusionLabel;      // "confusion TP FN FP TN"
  QChartView* HeldOutChart;
  QBarSet* LevelBars;           // accuracy of the tree cut at level 1, 2, ...
  QLineSeries* BaselineSeries;  // the baseline across the levels
  QLineSeries* ColourBaselineSeries;  // the colour baseline, in a conversion's folder
  QBarCategoryAxis* axisX;      // "1" .. the tree's levels
  QValueAxis* axisY;            // scaled to the figures and the baseline

  // The panel mirrors the held-out view; the window's other views leave it as it is.
  void apply(const TablesView&) override {}
  void apply(const HeldOutView& v);

  // Off the window's thread when the range, or the saved table it reads, holds more than
  // LONG_WORK_ROWS rows.
  void HeldOutButtonClick();
  // The window "Held-out tree": the figures of the last run, per level, modal.
  void LevelsButtonClick();

 private:
  void showHeldOut(const HeldOutView& v);
  LevelChart chart_;
  HeldOutView last_;  // the figures shown
};

// The window of the held-out figures: the whole tree's line and its confusion counts, a table of
// the accuracy per level beside the baseline, and the chart; in a conversion's folder also the
// colour baseline (a blue line in the chart) and the figures split by colour, handicap and move.
class HeldOutDialog : public QDialog {
  Q_OBJECT
 public:
  HeldOutDialog(QWidget* parent, const HeldOutView& v);
  QTableWidget* Levels;  // level, accuracy, baseline, difference
  QLabel* ColourLabel;   // the colour baseline and its rule (hidden without the rows' facts)
  QTableWidget* Splits;  // split, cell, rows, accuracy, baseline, colour baseline (hidden without facts)
  LevelChart chart;

 private:
  void addFacts(QVBoxLayout* layout, const HeldOutView& v);
};

}  // namespace gowb
