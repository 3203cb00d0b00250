/*
 * Runs the held-out evaluation and shows its accuracy per tree level, as bars against a baseline
 * line and, when there is one, a colour baseline line. A click copies what the work needs out of
 * the state and hands it to runReadingWork; the closure that the work returns passes the finished
 * view to showHeldOut. That stores and draws the view through apply, reports the status and opens
 * the dialog of levels. last_ links these steps: apply fills it and the dialog is built from it,
 * so apply has to run first. Panel and dialog draw with the same LevelChart class, which takes its
 * vertical range from accuracyRange.
 */
#include "tables/ui/heldout_panel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <algorithm>
#include <memory>

#include "tables/table_commands.h"
#include "tables/ui/chart_axes.h"
#include "toolkit/ui_seam.h"

namespace gowb {

using namespace tables_ui;

std::pair<double, double> accuracyRange(const std::vector<double>& levelAccuracy, double baseline) {
  double low = baseline, high = baseline;
  for (double a : levelAccuracy) {
    low = std::min(low, a);
    high = std::max(high, a);
  }
  // A tenth of the spread (at least 0.005) round the figures, so that no bar is cut at the bottom.
  const double margin = std::max((high - low) / 10, 0.005);
  return {std::max(0.0, low - margin), std::min(1.0, high + margin)};
}

// Builds the bars and both lines once; show() then only replaces their points. The chart owns the
// series and axes, and the view made at the end takes over the chart.
LevelChart::LevelChart(QWidget* parent, int labelPixels, int ticks) : yTicks(ticks) {
  const BarChart made = newBarChart("LevelSeries");
  QChart* chart = made.chart;
  bars = made.bars;
  baseline = new QLineSeries(chart);
  baseline->setObjectName("BaselineSeries");
  baseline->setColor(Qt::red);
  chart->addSeries(baseline);
  colour = new QLineSeries(chart);
  colour->setObjectName("ColourBaselineSeries");
  colour->setColor(Qt::blue);
  chart->addSeries(colour);
  axisX = new QBarCategoryAxis(chart);
  axisY = new QValueAxis(chart);
  axisY->setLabelFormat("%.3f");
  QFont labels = axisY->labelsFont();
  labels.setPixelSize(labelPixels);
  axisY->setLabelsFont(labels);
  axisX->setLabelsFont(labels);
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  // attachAxis works only for a series and an axis that the chart already holds, so this comes
  // after every addSeries and addAxis. Sharing both axes puts the lines on the same scale as the
  // bars.
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(made.series), static_cast<QAbstractSeries*>(baseline),
                             static_cast<QAbstractSeries*>(colour)}) {
    s->attachAxis(axisX);
    s->attachAxis(axisY);
  }
  setEvenScale(axisY, 0, 1, yTicks);
  view = new QChartView(chart, parent);
  view->setFrameShape(QFrame::NoFrame);
}

// A negative colourLine means that there is no colour baseline: its series stays empty and does
// not influence the scale.
void LevelChart::show(const std::vector<double>& levelAccuracy, double line, double colourLine) {
  // Bar k (category "k + 1") is level k + 1; the baseline spans the bars.
  const int levels = int(levelAccuracy.size());
  bars->remove(0, bars->count());
  QStringList categories;
  for (int l = 0; l < levels; ++l) {
    bars->append(levelAccuracy[std::size_t(l)]);
    categories << QString::number(l + 1);
  }
  axisX->clear();
  axisX->append(categories);
  baseline->clear();
  // On a category axis bar k is centred at x = k and reaches half a unit to each side, so six
  // levels need a line from -0.5 to 5.5 to cross the full width.
  baseline->append(-0.5, line);
  baseline->append(levels - 0.5, line);
  colour->clear();
  // A copy, so that the colour baseline can join the figures that set the range without becoming a
  // bar.
  std::vector<double> figures = levelAccuracy;
  if (colourLine >= 0) {
    colour->append(-0.5, colourLine);
    colour->append(levels - 0.5, colourLine);
    figures.push_back(colourLine);
  }
  const auto [low, high] = accuracyRange(figures, line);
  setEvenScale(axisY, low, high, yTicks);
  // applyNiceNumbers may widen the range and change the tick count. With two ticks it is skipped,
  // and the labels stay at the exact ends of the range.
  if (yTicks > 2) axisY->applyNiceNumbers();  // labels at round figures where there is room for them
}

// chart_ takes HeldOutBox as its parent, so the class must declare HeldOutBox before chart_:
// members are initialised in order of declaration, not in the order of this list.
HeldOutPanel::HeldOutPanel(QWidget* c, TablesState& s, ShowTablesView showView)
    : TablesPanel(c, s, std::move(showView)),
      HeldOutBox(groupBox(c, "Held-out games", 16, 592, 1068, 78)),
      chart_(HeldOutBox, 9, 2) {
  HeldOutBox->setObjectName("HeldOutBox");
  HeldOutButton = button(HeldOutBox, "HeldOutButton", "Held-out tree", 8, 16, 110, 25, [this] { HeldOutButtonClick(); });
  LevelsButton = button(HeldOutBox, "LevelsButton", "Levels…", 330, 16, 80, 25, [this] { LevelsButtonClick(); });
  LevelsButton->setEnabled(false);
  HeldOutLabel = label(HeldOutBox, "HeldOutLabel", "", 8, 52);
  ConfusionLabel = label(HeldOutBox, "ConfusionLabel", "", 126, 21);
  HeldOutChart = chart_.view;
  HeldOutChart->setObjectName("HeldOutChart");
  HeldOutChart->setGeometry(420, 8, 640, 66);
  // These members are aliases of objects that chart_ made, not further charts.
  LevelBars = chart_.bars;
  BaselineSeries = chart_.baseline;
  ColourBaselineSeries = chart_.colour;
  axisX = chart_.axisX;
  axisY = chart_.axisY;
}

// A failed view that still carries lines is shown like a successful one. The last line goes to
// HeldOutLabel and the one before it to ConfusionLabel, hence the check for two lines before
// subtracting 2 from an unsigned size.
void HeldOutPanel::apply(const HeldOutView& v) {
  if (!v.ok && v.lines.empty()) return;  // nothing evaluated: the chart keeps the last figures
  last_ = v;
  chart_.show(v.levelAccuracy, v.baseline, v.colourBaseline);
  if (!v.lines.empty()) {
    HeldOutLabel->setText(QString::fromStdString(v.lines.back()));
    HeldOutLabel->adjustSize();
  }
  if (v.lines.size() >= 2) {
    ConfusionLabel->setText(QString::fromStdString(v.lines[v.lines.size() - 2]));
    ConfusionLabel->adjustSize();
  }
  LevelsButton->setEnabled(!v.levelAccuracy.empty());
}

void HeldOutPanel::HeldOutButtonClick() {
  // What the work needs of the state, taken here: the work itself does not touch the state.
  const std::filesystem::path folder = state.folder;
  const SampleRowRange range = sampleRowRange(state);
  const int workers = workersOf(state);
  // Either source can make the work long: the rows that the sample range may hold, or the rows of
  // the saved table.
  const bool longWork = rangeRowBound(range) > LONG_WORK_ROWS || savedTableRows(state) > LONG_WORK_ROWS;
  // The work is done in two stages: the outer closure evaluates with its own copies, and the
  // closure it returns is the one that touches widgets. The shared pointer lets that second
  // closure be copied without copying the whole view.
  runReadingWork({"Held-out tree", "games"}, longWork, [this, folder, range, workers](WorkProgress* progress) {
    auto v = std::make_shared<HeldOutView>(heldOutTreeView(folder, range, progress, workers));
    return [this, v] { showHeldOut(*v); };
  });
}

void HeldOutPanel::showHeldOut(const HeldOutView& v) {
  apply(v);
  // Only ok and the status are set, so the other places of the window keep what they show.
  TablesView status;
  status.ok = v.ok;
  status.status = v.status;
  show(status);
  if (!v.levelAccuracy.empty()) LevelsButtonClick();
}

// Reopens the last stored figures without evaluating again. The dialog lives only for this call,
// and without a seam it is not shown at all.
void HeldOutPanel::LevelsButtonClick() {
  if (last_.levelAccuracy.empty()) return;
  HeldOutDialog dialog(HeldOutBox->window(), last_);
  if (tk::UiSeam* seam = tk::seamOf(HeldOutBox)) seam->showModal(&dialog, HeldOutBox);
}

namespace {

// The table that receives the item through setItem becomes its owner.
QTableWidgetItem* figure(double value) {
  auto* item = new QTableWidgetItem(QString::number(value, 'f', 6));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

// Appends the colour baseline and the split table to the dialog's layout, so its place among the
// constructor's calls decides where they appear. Both widgets are always created, and are hidden
// when there is no rule text or no split row.
void HeldOutDialog::addFacts(QVBoxLayout* layout, const HeldOutView& v) {
  const QString rule = QString::fromStdString(v.colourRule);
  // The number is filled in first and the rule last, so a percent sign followed by a digit inside
  // the rule is not taken for a placeholder.
  ColourLabel = new QLabel(v.colourBaseline >= 0 ? QString("Colour baseline %1: %2").arg(v.colourBaseline, 0, 'f', 6).arg(rule)
                                                 : "Colour baseline: " + rule,
                           this);
  ColourLabel->setObjectName("ColourBaselineLabel");
  ColourLabel->setWordWrap(true);
  ColourLabel->setVisible(!v.colourRule.empty());
  layout->addWidget(ColourLabel);
  Splits = new QTableWidget(int(v.splitRows.size()), 6, this);
  Splits->setObjectName("Splits");
  Splits->setHorizontalHeaderLabels({"Split", "Cell", "Rows", "Accuracy", "Baseline", "Colour baseline"});
  Splits->verticalHeader()->hide();
  Splits->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < int(v.splitRows.size()); ++r) {
    const HeldOutView::SplitRow& row = v.splitRows[std::size_t(r)];
    Splits->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.by)));
    Splits->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.cell)));
    auto* rows = new QTableWidgetItem(QString::number(row.rows));
    rows->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Splits->setItem(r, 2, rows);
    Splits->setItem(r, 3, figure(row.accuracy));
    Splits->setItem(r, 4, figure(row.baseline));
    Splits->setItem(r, 5, row.colour >= 0 ? figure(row.colour) : new QTableWidgetItem("-"));
  }
  Splits->verticalHeader()->setDefaultSectionSize(Splits->fontMetrics().height() + 6);
  Splits->resizeColumnsToContents();
  Splits->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The minimum height has room for at most nine rows: with 4 splits it fits all 4, with 12 it
  // fits 9 and the rest can be scrolled to.
  Splits->setMinimumHeight(Splits->horizontalHeader()->sizeHint().height() +
                           std::min(int(v.splitRows.size()), 9) * Splits->verticalHeader()->defaultSectionSize() +
                           2 * Splits->frameWidth());
  Splits->setVisible(!v.splitRows.empty());
  layout->addWidget(Splits);
}

HeldOutDialog::HeldOutDialog(QWidget* parent, const HeldOutView& v)
    : QDialog(parent), chart(this, 12, 6) {
  setObjectName("HeldOutDialog");
  setWindowTitle("Held-out tree");
  auto* layout = new QVBoxLayout(this);
  QStringList summary;
  // The same two lines as in the panel, joined in their original order.
  if (v.lines.size() >= 2) summary << QString::fromStdString(v.lines[v.lines.size() - 2]);
  if (!v.lines.empty()) summary << QString::fromStdString(v.lines.back());
  auto* figures = new QLabel(summary.join('\n'), this);
  figures->setObjectName("HeldOutSummary");
  figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(figures);

  const int levels = int(v.levelAccuracy.size());
  Levels = new QTableWidget(levels, 4, this);
  Levels->setObjectName("Levels");
  Levels->setHorizontalHeaderLabels({"Level", "Accuracy", "Baseline", "Difference"});
  Levels->verticalHeader()->hide();
  Levels->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int l = 0; l < levels; ++l) {
    const double a = v.levelAccuracy[std::size_t(l)];
    auto* level = new QTableWidgetItem(QString::number(l + 1));
    level->setTextAlignment(Qt::AlignCenter);
    Levels->setItem(l, 0, level);
    Levels->setItem(l, 1, figure(a));
    Levels->setItem(l, 2, figure(v.baseline));
    // The sign is always printed: accuracy 0.58 against baseline 0.50 gives +0.080000, and a level
    // below the baseline starts with a minus.
    auto* difference = new QTableWidgetItem(QString::asprintf("%+.6f", a - v.baseline));
    difference->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Levels->setItem(l, 3, difference);
  }
  // Every level in sight (up to 13; more scroll), columns as wide as their figures.
  Levels->verticalHeader()->setDefaultSectionSize(Levels->fontMetrics().height() + 6);
  Levels->resizeColumnsToContents();
  Levels->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  const int shown = std::min(levels, 13);
  Levels->setMinimumHeight(Levels->horizontalHeader()->sizeHint().height() +
                           shown * Levels->verticalHeader()->defaultSectionSize() + 2 * Levels->frameWidth());
  layout->addWidget(Levels);

  chart.view->setObjectName("LevelsChart");
  chart.view->setMinimumSize(600, 300);
  chart.view->chart()->setMargins(QMargins(8, 8, 8, 8));
  chart.show(v.levelAccuracy, v.baseline, v.colourBaseline);
  // Stretch factor 1 gives the chart the extra height when the dialog is enlarged.
  layout->addWidget(chart.view, 1);
  addFacts(layout, v);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // Comes last because sizeHint covers only what the layout already holds.
  resize(680, sizeHint().height());
}

}  // namespace gowb
