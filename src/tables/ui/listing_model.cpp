#include "tables/ui/listing_model.h"

#include "tables/table_commands.h"

namespace gowb {

ListingModel::ListingModel(const TablesState& state, QObject* parent) : QAbstractListModel(parent), state_(state) {}

int ListingModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lines_; }

QVariant ListingModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines_) return {};
  ++formed_;
  return QString::fromStdString(listedLine(state_, index.row()));
}

void ListingModel::setLines(int lines) {
  // A reset also drops the view's cached texts: a new listing shows the table as it is now.
  beginResetModel();
  lines_ = lines < 0 ? 0 : lines;
  endResetModel();
}

}  // namespace gowb
