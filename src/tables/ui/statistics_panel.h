// The statistics views of the second window: the bar chart Chart2 (Series2: column scores, the
// percentage histogram), the three lines of "Вер. опред 10", the probabilities line Edit4, and
// "Button16", which draws the WorkBoard on the window's canvas.
#pragma once

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <vector>

#include "board/go_board.h"
#include "tables/ui/chart_axes.h"
#include "tables/ui/tables_panel.h"
#include "toolkit/canvas.h"

namespace gowb {

// Draws a 19 × 19 board of 20-pixel squares from the top-left corner of `c`: yellow squares, star
// points, grid lines cut at the edges, white discs for 1 and black discs for 2.
void paintWorkBoard(tk::Canvas& c, const Grid& work);

class StatisticsPanel : public TablesPanel {
  Q_OBJECT
 public:
  // `canvas` is the window's canvas; `workBoard` the sampling state's WorkBoard.
  StatisticsPanel(QWidget* client, TablesState& state, tk::Canvas& canvas, const Grid& workBoard,
                  ShowTablesView show);

  tk::Canvas& canvas;
  const Grid& workBoard;

  QChartView* Chart2;
  QBarSeries* Series2;
  QBarSet* Series2Bars;  // the one set of Series2, green
  QValueAxis *axisX, *axisY;
  QPushButton* Button16;
  QLineEdit *Edit3, *Edit10, *Edit11;  // "Вер. опред 10"
  QLabel *Label34, *Label35, *Label36;
  QLineEdit* Edit4;  // "Пок пр вер 13"
  // ---- hidden ----
  QPushButton* Button10;  // "Вер. опред 10"

  void apply(const TablesView& v) override;

  void Button10Click();  // "Вер. опред 10"
  void Button16Click();  // the WorkBoard on the window

 private:
  void setBars(const std::vector<Bar>& bars);
  QString fractionLabels_;  // the y axis' own label format, for values with fractions
};

}  // namespace gowb
