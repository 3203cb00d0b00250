/*
 * Shows the learned features in a sortable, read-only table and copies them as text. The
 * constructor fills the table from rows_, which stays in rank order however the table is sorted.
 * Copying goes the other way: the rank in each table row leads back to its entry in rows_, so the
 * text is built from the stored values and not from the cells. The button and the copy shortcut
 * share one handler.
 */
#include "moves/ui/learned_features_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QShortcut>
#include <QVBoxLayout>
#include <set>

namespace gowb {

namespace {

QTableWidgetItem* item(const QVariant& value) {
  auto* it = new QTableWidgetItem;
  // The variant keeps its number type, so numeric columns sort by value: 9 comes before 10, where
  // text would put "10" first.
  it->setData(Qt::DisplayRole, value);
  it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  return it;
}

}  // namespace

LearnedFeaturesDialog::LearnedFeaturesDialog(QWidget* parent, const moves::LearnedFeaturesView& v)
    : QDialog(parent), rows_(v.rows) {
  setWindowTitle("Learned features");
  setObjectName("LearnedFeaturesDialog");
  auto* layout = new QVBoxLayout(this);
  StatusLabel = new QLabel(QString::fromStdString(v.status), this);
  StatusLabel->setObjectName("StatusLabel");
  layout->addWidget(StatusLabel);
  Features = new QTableWidget(int(rows_.size()), 5, this);
  Features->setObjectName("Features");
  Features->setHorizontalHeaderLabels({"Rank", "Feature", "Strength", "Played", "Offered"});
  Features->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int r = 0; r < int(rows_.size()); ++r) {
    const moves::LearnedFeatureRow& f = rows_[std::size_t(r)];
    Features->setItem(r, 0, item(f.rank));
    Features->setItem(r, 1, item(QString::fromStdString(f.name)));
    Features->setItem(r, 2, item(f.strength));
    Features->setItem(r, 3, item(f.played));
    Features->setItem(r, 4, item(f.offered));
  }
  // Turned on only after the fill: with sorting active, setting one cell could move its row, and
  // the remaining cells of r would land in another feature's row.
  Features->setSortingEnabled(true);
  Features->sortByColumn(0, Qt::AscendingOrder);
  Features->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(Features);
  CopyButton = new QPushButton("Copy", this);
  CopyButton->setObjectName("CopyButton");
  connect(CopyButton, &QPushButton::clicked, this, [this] { CopyButtonClick(); });
  layout->addWidget(CopyButton);
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, [this] { CopyButtonClick(); });
  resize(640, 520);
}

std::vector<moves::LearnedFeatureRow> LearnedFeaturesDialog::shownRows(bool selectedOnly) const {
  std::set<int> selected;
  if (selectedOnly)
    for (const QModelIndex& i : Features->selectionModel()->selectedRows()) selected.insert(i.row());
  std::vector<moves::LearnedFeatureRow> out;
  for (int r = 0; r < Features->rowCount(); ++r) {
    // An empty set means no filter, so copying with nothing selected takes the whole table. Rows
    // come out in the order shown, not the order they were selected in.
    if (!selected.empty() && !selected.count(r)) continue;
    // The rank column says which row of the model this table row shows.
    const int rank = Features->item(r, 0)->data(Qt::DisplayRole).toInt();
    // Rank 1 is rows_[0]; a rank outside the list is skipped.
    if (rank >= 1 && rank <= int(rows_.size())) out.push_back(rows_[std::size_t(rank - 1)]);
  }
  return out;
}

void LearnedFeaturesDialog::CopyButtonClick() {
  QApplication::clipboard()->setText(QString::fromStdString(moves::learnedFeaturesText(shownRows(true))));
}

}  // namespace gowb
