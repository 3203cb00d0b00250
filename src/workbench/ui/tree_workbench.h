// The hidden tree workbench on the third window: its buttons, edits, radio groups, list, chart and
// the tree picture's node controls, all created hidden and never shown. Each handler calls the
// core (workbench/workbench.h, workbench_files.h) on the program's state and mirrors the
// WorkbenchView it returns; warnings go through the UI seam.
#pragma once

#include <QAbstractListModel>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QObject>
#include <QPushButton>
#include <QSpinBox>
#include <array>
#include <functional>
#include <vector>

#include "common/random.h"
#include "tables/tables_state.h"
#include "toolkit/controls.h"
#include "toolkit/rich_edit.h"
#include "toolkit/ui_seam.h"
#include "workbench/workbench.h"

namespace gowb {

// ListBox1: asks for the lines it shows only.
class WorkbenchListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  QVariant data(const QModelIndex& index, int role) const override;
  void show(const DataTable* table, int cols, int rows);

 private:
  const DataTable* table_ = nullptr;
  int cols_ = 0, rows_ = 0;
};

class TreeWorkbench : public QObject {
  Q_OBJECT
 public:
  // Builds the controls on `client`, all hidden. `log` is the window's RichEdit2, where
  // "1 st PR 75" logs its improvements.
  TreeWorkbench(QWidget* client, tk::UiSeam& ui, WorkbenchState& ws, TablesState& ts, RandomSource& rng, tk::RichEdit* log);

  WorkbenchState& ws;
  TablesState& ts;
  RandomSource& rng;

  // ---- controls (design names where the design gives them) ----
  std::array<QLineEdit*, 63> nodeEdits;   // Edit1 .. Edit63: picture nodes 0 .. 62
  std::array<QLabel*, 64> nodeLabels;     // Label18 (node 63), nullptr (node 64), Label20 .. Label81
  std::array<QLabel*, COUNT_LABELS> countLabels;  // Label1, Label5, Label4, Label6, ...
  std::vector<QPushButton*> buttons;      // every command button, in design order
  std::vector<tk::NumEdit*> numberEdits;  // Edit64 .. Edit83 except Edit66
  QLineEdit* Edit66;                      // "9": the percentages
  QGroupBox* randomGroup;                 // "Занесение случайных"
  QButtonGroup* randomItems;
  QGroupBox* viTree;                      // "Vi tree"
  QButtonGroup* viTreeItems;
  QListView* ListBox1;
  WorkbenchListModel* listModel;
  QWidget* chart;                         // three line series that nothing fills
  QSpinBox *UpDown1, *UpDown2, *UpDown3;
  std::vector<QLabel*> resultLabels;      // captions and results ("Sovp", "D0=", "NumTr= ", ...)
  QLabel *comparison, *checkResult, *innerNodes, *deepestLevel, *sameChildren, *pathLength, *pathRows,
      *recordFields, *countT, *count0, *count1, *d0, *d1, *numTr, *columnSum, *status;
  std::array<QLabel*, 5> pathLiterals;

  // Every control of the workbench (for the check that all stay hidden).
  std::vector<QWidget*> controls() const;
  QPushButton* button(const QString& caption, int occurrence = 0) const;

  // ---- handlers bound to no control ----
  void N11Click();
  void Viewtreein1Click();
  void Viewtree1Click();
  void Nsqrt1Click();
  void Nsqrt2561Click();
  void r1Click();
  void i0colNOT1Click();
  void ALLrand1Click();
  void Nsqrt321Click();
  void Nsqrt641Click();
  void N2Click();
  void Timer1en1Click();
  void Timer1Timer();
  void N0111Click();
  void mkrand1Click();
  void Timer2en1Click();
  void Timer2Timer();
  void cteporst1Click();
  void chekcol1Click();
  void delrawnra1Click();
  void delcolRAZz1Click();
  void addd111Click();
  void Button105Click();

  // Shows what a command returned.
  void mirror(const WorkbenchView& v);

 private:
  void buildControls(QWidget* c);
  QPushButton* addButton(QWidget* c, const QString& caption, std::function<WorkbenchView()> command);
  tk::NumEdit* addEdit(QWidget* c, int number, const QString& designText, int* variable,
                       std::function<void()> onChange = {});
  QLabel* addLabel(QWidget* c, const QString& name, const QString& caption);
  tk::UiSeam& ui_;
  tk::RichEdit* log_;
  int bitsEdit_ = 16, rowsEdit_ = 2048;  // Edit64 (RAZz − 1) and Edit65 (nra) before they reach the tables
  QWidget* window_;
};

}  // namespace gowb
