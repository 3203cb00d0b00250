// The window "Learned features" of the second window: every feature of the learned move model
// RESUL/moves.dat with its strength and how often it was played and offered, strongest first.
// A click on a column header sorts by that column; "Copy" (or Ctrl+C) puts the selected rows, or
// all of them when none is selected, on the clipboard as tab-separated text in the order shown.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "moves/move_views.h"

namespace gowb {

class LearnedFeaturesDialog : public QDialog {
  Q_OBJECT
 public:
  LearnedFeaturesDialog(QWidget* parent, const moves::LearnedFeaturesView& v);

  QLabel* StatusLabel;
  QTableWidget* Features;  // rank, name, strength, played, offered
  QPushButton* CopyButton;

  // The rows shown, in the order shown: the selected ones, or all when none is selected.
  std::vector<moves::LearnedFeatureRow> shownRows(bool selectedOnly) const;
  void CopyButtonClick();

 private:
  std::vector<moves::LearnedFeatureRow> rows_;
};

}  // namespace gowb
