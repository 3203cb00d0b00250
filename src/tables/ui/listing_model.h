// The rows of ListBox1 as a list model: it knows only how many lines are listed and forms a line
// of the last listing (listedLine) when the view asks for it, which it does for the rows on screen
// only. A table of a million rows therefore lists at once.
#pragma once

#include <QAbstractListModel>

#include "tables/tables_state.h"

namespace gowb {

class ListingModel : public QAbstractListModel {
  Q_OBJECT
 public:
  ListingModel(const TablesState& state, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The list now holds `lines` lines (0 clears it); their texts are formed anew when shown.
  void setLines(int lines);

  // How many line texts data() has formed so far.
  long long linesFormed() const { return formed_; }

 private:
  const TablesState& state_;
  int lines_ = 0;
  mutable long long formed_ = 0;
};

}  // namespace gowb
