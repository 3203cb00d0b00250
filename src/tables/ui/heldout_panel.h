// The held-out figures of the second window: "Held-out tree" classifies the rows of the games typed
// in the range edits of "Formiruem dt0n iz go_0 go_1" (NtpNAC .. NtpCON − 1, records NNN0 .. NNN1 − 1,
// "Есть 1/2") with the latest tree files and the saved table, and charts the accuracy of the tree
// cut at each level beside the baseline of the saved table's majority class.
#pragma once

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "tables/evaluation.h"
#include "tables/ui/tables_panel.h"

namespace gowb {

class HeldOutPanel : public TablesPanel {
  Q_OBJECT
 public:
  HeldOutPanel(QWidget* client, TablesState& state, ShowTablesView show);

  QGroupBox* HeldOutBox;
  QPushButton* HeldOutButton;  // "Held-out tree"
  QLabel* HeldOutLabel;        // the last line: rows, accuracy, baseline, open
  QLabel* ConfusionLabel;      // "confusion TP FN FP TN"
  QChartView* HeldOutChart;
  QBarSeries* LevelSeries;     // accuracy of the tree cut at level 1, 2, ...
  QBarSet* LevelBars;
  QLineSeries* BaselineSeries; // the baseline across the levels
  QBarCategoryAxis* axisX;  // "1" .. NLEV
  QValueAxis* axisY;        // 0 .. 1

  // The panel mirrors the held-out view; the window's other views leave it as it is.
  void apply(const TablesView&) override {}
  void apply(const HeldOutView& v);

  // Off the window's thread when the range, or the saved table it reads, holds more than
  // LONG_WORK_ROWS rows.
  void HeldOutButtonClick();

 private:
  void showHeldOut(const HeldOutView& v);
};

}  // namespace gowb
