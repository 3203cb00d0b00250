#include "tables/ui/heldout_panel.h"

#include <QtCharts/QChart>
#include <memory>

#include "tables/table_commands.h"

#include "tables/ui/statistics_panel.h"

namespace gowb {

using namespace tables_ui;

HeldOutPanel::HeldOutPanel(QWidget* c, TablesState& s, ShowTablesView showView)
    : TablesPanel(c, s, std::move(showView)) {
  HeldOutBox = groupBox(c, "Held-out games", 16, 592, 1068, 78);
  HeldOutBox->setObjectName("HeldOutBox");
  HeldOutButton = button(HeldOutBox, "HeldOutButton", "Held-out tree", 8, 16, 110, 25, [this] { HeldOutButtonClick(); });
  HeldOutLabel = label(HeldOutBox, "HeldOutLabel", "", 8, 52);
  ConfusionLabel = label(HeldOutBox, "ConfusionLabel", "", 126, 21);

  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->setBackgroundRoundness(0);
  LevelSeries = new QBarSeries(chart);
  LevelSeries->setObjectName("LevelSeries");
  LevelBars = new QBarSet(QString());
  LevelBars->setColor(barColor());
  LevelBars->setBorderColor(barColor());
  LevelSeries->append(LevelBars);
  chart->addSeries(LevelSeries);
  BaselineSeries = new QLineSeries(chart);
  BaselineSeries->setObjectName("BaselineSeries");
  BaselineSeries->setColor(Qt::red);
  chart->addSeries(BaselineSeries);
  axisX = new QBarCategoryAxis(chart);
  axisY = new QValueAxis(chart);
  axisY->setRange(0, 1);
  axisY->setTickCount(2);  // 0 and 1: room for their labels in the low chart
  axisY->setLabelFormat("%.1f");
  QFont small = axisY->labelsFont();
  small.setPixelSize(9);
  axisY->setLabelsFont(small);
  axisX->setLabelsFont(small);
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(LevelSeries), static_cast<QAbstractSeries*>(BaselineSeries)}) {
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  HeldOutChart = new QChartView(chart, HeldOutBox);
  HeldOutChart->setObjectName("HeldOutChart");
  HeldOutChart->setGeometry(420, 8, 640, 66);
  HeldOutChart->setFrameShape(QFrame::NoFrame);
}

void HeldOutPanel::apply(const HeldOutView& v) {
  if (!v.ok && v.lines.empty()) return;  // nothing evaluated: the chart keeps the last figures
  // Bar k (category "k + 1") is level k + 1; the baseline spans the bars.
  const int levels = int(v.levelAccuracy.size());
  LevelBars->remove(0, LevelBars->count());
  QStringList categories;
  for (int l = 0; l < levels; ++l) {
    LevelBars->append(v.levelAccuracy[std::size_t(l)]);
    categories << QString::number(l + 1);
  }
  axisX->clear();
  axisX->append(categories);
  BaselineSeries->clear();
  BaselineSeries->append(-0.5, v.baseline);
  BaselineSeries->append(levels - 0.5, v.baseline);
  if (!v.lines.empty()) {
    HeldOutLabel->setText(QString::fromStdString(v.lines.back()));
    HeldOutLabel->adjustSize();
  }
  if (v.lines.size() >= 2) {
    ConfusionLabel->setText(QString::fromStdString(v.lines[v.lines.size() - 2]));
    ConfusionLabel->adjustSize();
  }
}

void HeldOutPanel::HeldOutButtonClick() {
  // What the work needs of the state, taken here: the work itself does not touch the state.
  const std::filesystem::path folder = state.folder;
  const SampleRowRange range = sampleRowRange(state);
  const bool longWork = rangeRowBound(range) > LONG_WORK_ROWS || savedTableRows(state) > LONG_WORK_ROWS;
  runReadingWork({"Held-out tree", "games"}, longWork, [this, folder, range](WorkProgress* progress) {
    auto v = std::make_shared<HeldOutView>(heldOutTreeView(folder, range, progress));
    return [this, v] { showHeldOut(*v); };
  });
}

void HeldOutPanel::showHeldOut(const HeldOutView& v) {
  apply(v);
  TablesView status;
  status.ok = v.ok;
  status.status = v.status;
  show(status);
}

}  // namespace gowb
