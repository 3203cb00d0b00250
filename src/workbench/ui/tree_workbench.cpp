/*
 * Creates the hidden workbench controls and ties each one to a command of the workbench core. A
 * button, radio or edit handler runs the command on the shared WorkbenchState and TablesState, and
 * mirror() then copies the fields set in the returned WorkbenchView to the labels, edits and
 * picture. The list works differently: its model keeps a pointer to a table and formats a line
 * when the view asks. The constructor resets the shared Placer before buildControls, whose
 * creation order decides the positions and the numbering of repeated captions in button().
 */
#include "workbench/ui/tree_workbench.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QRadioButton>
#include <QSignalBlocker>

#include "tables/random_tables.h"
#include "tables/table_commands.h"
#include "toolkit/ui_seam.h"
#include "workbench/workbench_files.h"

namespace gowb {

namespace {

// The count labels of picture nodes 0 .. 30, in node order.
QStringList countLabelNames() {
  // The list comes to 7 + 8 + 2 + 14 = 31 names. buildControls indexes it with k < COUNT_LABELS,
  // so a shorter list would be read past its end.
  QStringList names = {"Label1", "Label5", "Label4", "Label6", "Label7", "Label9", "Label8"};
  for (int i = 10; i <= 17; ++i) names << QString("Label%1").arg(i);
  names << "Label170" << "Label171";
  for (int i = 194; i <= 207; ++i) names << QString("Label%1").arg(i);
  return names;
}

// Places the hidden controls in rows inside their group box; the design's places do not matter
// because nothing is ever shown.
struct Placer {
  int x = 8, y = 16;
  QRect next(int width, int height = 21) {
    // A control that would cross x = 1000 starts a new row, 24 lower. At x = 960 a width of 48
    // would end at 1008, so it moves to x = 8.
    if (x + width > 1000) {
      x = 8;
      y += 24;
    }
    const QRect r(x, y, width, height);
    x += width + 4;
    return r;
  }
};

// One placer serves the whole process, so the add functions continue the same rows without passing
// a position around. The constructor sets it back; otherwise a second workbench would begin where
// the first one ended.
Placer& placer() {
  static Placer p;
  return p;
}

}  // namespace

// Builds the line at the moment the view asks, so no text is stored and a later paint reads the
// current cells. Other roles, a missing table and rows outside 0 .. rows_ - 1 give an empty
// QVariant.
QVariant WorkbenchListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !table_ || index.row() < 0 || index.row() >= rows_) return {};
  return QString::fromStdString(workbenchListingLine(*table_, index.row(), cols_));
}

// Keeps the pointer without owning the table, so the table must outlive its use here. The reset
// bracket makes the view drop its old indexes and ask again, which is also needed when the same
// table comes back with changed cells.
void WorkbenchListModel::show(const DataTable* table, int cols, int rows) {
  beginResetModel();
  table_ = table;
  cols_ = cols;
  rows_ = rows;
  endResetModel();
}

// The client becomes the QObject parent and deletes this object with itself. The states, the
// random source, the seam and the log are only referred to, so they must outlive the workbench.
TreeWorkbench::TreeWorkbench(QWidget* client, tk::UiSeam& ui, WorkbenchState& w, TablesState& t, RandomSource& r,
                             tk::RichEdit* log)
    : QObject(client), ws(w), ts(t), rng(r), ui_(ui), log_(log), window_(client) {
  placer() = Placer{};
  buildControls(client);
}

// Keeps the buttons in creation order, which button() counts through when a caption repeats. The
// command is copied into the click handler because the parameter is gone by the time of a click.
// The width is 8 per character but at least 32: "9" gets 32 and "0=0^1 26" gets 64.
QPushButton* TreeWorkbench::addButton(QWidget* c, const QString& caption, std::function<WorkbenchView()> command) {
  auto* b = new QPushButton(caption, c);
  b->setObjectName(caption);
  b->setGeometry(placer().next(std::max(32, 8 * int(caption.size()))));
  b->setVisible(false);
  tk::onClick(b, [this, command] { mirror(command()); });
  buttons.push_back(b);
  return b;
}

// The edit works on the int behind `variable`, which must live as long as the edit. onChange is
// set after construction, so the design text cannot start a command while the controls are still
// being built. mirror() later finds the edit by its object name.
tk::NumEdit* TreeWorkbench::addEdit(QWidget* c, int number, const QString& designText, int* variable,
                                    std::function<void()> onChange) {
  auto* e = new tk::NumEdit(c, designText, variable);
  e->setObjectName(QString("Edit%1").arg(number));
  e->setGeometry(placer().next(48));
  e->setVisible(false);
  e->onChange = std::move(onChange);
  numberEdits.push_back(e);
  return e;
}

// Captions and results both go into resultLabels, so controls() reports fixed texts such as "D0="
// as well. A result label starts empty and gets the minimum width of 32.
QLabel* TreeWorkbench::addLabel(QWidget* c, const QString& name, const QString& caption) {
  auto* l = new QLabel(caption, c);
  l->setObjectName(name);
  l->setGeometry(placer().next(std::max(32, 8 * int(caption.size()))));
  l->setVisible(false);
  resultLabels.push_back(l);
  return l;
}

void TreeWorkbench::buildControls(QWidget* client) {
  // One group box created hidden holds the whole workbench; its controls are hidden as well.
  auto* box = new QGroupBox(client);
  box->setObjectName("TreeWorkbenchBox");
  box->setGeometry(0, 0, 1010, 660);
  box->setVisible(false);
  QWidget* c = box;

  // ---- the tree picture ----
  for (int k = 0; k < 63; ++k) {
    nodeEdits[k] = new QLineEdit(c);
    nodeEdits[k]->setObjectName(QString("Edit%1").arg(k + 1));
    nodeEdits[k]->setGeometry(placer().next(40));
    nodeEdits[k]->setVisible(false);
  }
  for (int k = 63; k < PICTURE_NODES; ++k) {
    // Picture node 64 has no label; its slot holds nullptr, which controls() and mirror() test
    // for. The names run on around the gap: node 63 is Label18, node 65 is Label20 (65 - 45) and
    // node 126 is Label81.
    if (k == 64) {
      nodeLabels[1] = nullptr;
      continue;
    }
    auto* l = new QLabel(c);
    l->setObjectName(k == 63 ? QString("Label18") : QString("Label%1").arg(k - 45));
    l->setGeometry(placer().next(32));
    l->setVisible(false);
    nodeLabels[k - 63] = l;
  }
  const QStringList counts = countLabelNames();
  for (int k = 0; k < COUNT_LABELS; ++k) {
    countLabels[k] = new QLabel(c);
    countLabels[k]->setObjectName(counts[k]);
    countLabels[k]->setGeometry(placer().next(32));
    countLabels[k]->setVisible(false);
  }

  // ---- results ----
  comparison = addLabel(c, "comparison", "");
  checkResult = addLabel(c, "checkResult", "");
  innerNodes = addLabel(c, "innerNodes", "");
  deepestLevel = addLabel(c, "deepestLevel", "");
  sameChildren = addLabel(c, "sameChildren", "");
  pathLength = addLabel(c, "pathLength", "");
  for (int i = 0; i < 5; ++i) pathLiterals[i] = addLabel(c, QString("pathLiteral%1").arg(i), "");
  pathRows = addLabel(c, "pathRows", "");
  recordFields = addLabel(c, "recordFields", "");
  addLabel(c, "captionT", "t");
  countT = addLabel(c, "countT", "");
  addLabel(c, "caption0", "0");
  count0 = addLabel(c, "count0", "");
  addLabel(c, "caption1", "1");
  count1 = addLabel(c, "count1", "");
  addLabel(c, "captionD0", "D0=");
  d0 = addLabel(c, "d0", "");
  addLabel(c, "captionD1", "D1=");
  d1 = addLabel(c, "d1", "");
  addLabel(c, "captionNumTr", "NumTr= ");
  numTr = addLabel(c, "numTr", "");
  columnSum = addLabel(c, "columnSum", "");
  status = addLabel(c, "status", "");

  // ---- column operations, listings, tables ----
  addButton(c, "0=0^1 26", [this] { return xorI1IntoI0(ws, ts); });
  addButton(c, "1=1^0 11", [this] { return xorI0IntoI1(ws, ts); });
  addButton(c, "0=!0 59", [this] { return negateI0(ws, ts); });
  addButton(c, "1=!1 60", [this] { return negateI1(ws, ts); });
  addButton(c, "R+ 0*1", [this] { return appendAndColumn(ws, ts); });
  addButton(c, "R+ !0*1", [this] { return appendNotAndColumn(ws, ts); });
  addButton(c, "+ 0 57", [this] { return insertOnesColumn(ws, ts); });
  addButton(c, "- 0 29", [this] { return removeColumn(ws, ts); });
  addButton(c, "R-- 28", [this] { return dropLastColumn(ws, ts); });
  addButton(c, "R+ 45", [this] { return appendTreeAnswerColumn(ws, ts); });
  addButton(c, "0 = 0^ttes", [this] { return appendTreeXorSavedColumn(ws, ts); });
  addButton(c, "ADD", [this] { return appendCheckColumn(ws, ts); });
  addButton(c, "Pok dt", [this] { return listDataTable(ws, ts); });
  addButton(c, "Pok 2", [this] { return listSecondTable(ws, ts); });
  // The start-node loop below adds a second "9", so button("9") finds this one and button("9", 1)
  // finds the node button.
  addButton(c, "9", [this] { return percentLine(ws, ts); });
  addButton(c, "2=0", [this] { return copyToSecondTable(ws, ts); });
  addButton(c, "SR", [this] { return compareWithSavedSecond(ws, ts); });
  addButton(c, "ch M 22", [this] { return checkMatrixConversion(ws, ts); });
  addButton(c, "conv MA 85", [this] { return convertByMatrix(ws, ts); });
  addButton(c, "0 82", [this] { return setIdentityMatrix(ws, ts); });
  addButton(c, "Check", [this] { return checkWithRecords(ws, ts, rng); });
  addButton(c, "ch s zap 21", [this] { return checkSavedRow(ws, ts); });

  // ---- files ----
  addButton(c, "W 13", [this] { return saveTableCopy(ws, ts); });
  addButton(c, "R 14", [this] { return loadTableCopy(ws, ts); });
  addButton(c, "54 w2", [this] { return saveSecondTable(ws, ts); });
  addButton(c, "55 r2", [this] { return loadSecondTable(ws, ts); });
  addButton(c, "n 90", [this] { return saveTableAsSecond(ws, ts); });
  addButton(c, "n 91", [this] { return loadTableFromSecond(ws, ts); });
  addButton(c, "78 w3", [this] { return saveTableThree(ws, ts); });
  addButton(c, "65 r3", [this] { return loadTableThree(ws, ts); });
  addButton(c, "w m 80", [this] { return writeMatrix(ws, ts, false); });
  addButton(c, "r m 81", [this] { return readMatrix(ws, ts, false); });
  addButton(c, "wp 86", [this] { return writeMatrix(ws, ts, true); });
  addButton(c, "rp 87", [this] { return readMatrix(ws, ts, true); });
  addButton(c, "w83", [this] { return writeMatrixText(ws, ts, false); });
  addButton(c, "w 88", [this] { return writeMatrixText(ws, ts, true); });

  // ---- tRR, paths, classification ----
  addButton(c, "trin -> tRR 52", [this] { return treeinToRecords(ws, ts); });
  addButton(c, "r tR 77", [this] { return readRecords(ws); });
  addButton(c, "w tR 24", [this] { return writeRecords(ws); });
  addButton(c, "N=0", [this] {
    emptyRecords(ws);
    return WorkbenchView{};
  });
  addButton(c, "RES  69", [this] { return recordPathRows(ws, ts); });
  addButton(c, "x53", [this] { return heapNodePathRows(ws, ts); });
  addButton(c, "Button61", [this] {
    heapNodePathRowsQuietly(ws, ts);
    return WorkbenchView{};
  });
  addButton(c, "nah ttes 18", [this] { return testTreein(ws, ts); });
  addButton(c, "test tr 20", [this] { return testStoredTrees(ws, ts); });
  addButton(c, "Show 19", [this] { return showStoredTree(ws, ts); });

  // ---- pictures and the start node ----
  addButton(c, "treein 1", [this] { return drawTreein(ws); });
  addButton(c, "tree 2", [this] { return drawDecisionTree(ws, ts); });
  addButton(c, "tRR -> trin 63", [this] { return drawFromRecords(ws); });
  addButton(c, "tRR -> trin 67", [this] { return drawFromRecords(ws); });
  // Numbers 14 buttons over three levels: 1 and 2 go down one level, 3 .. 6 two, 7 .. 14 three.
  // Node 4 means levels = 2 and offset = 1, which leads from start node 1 to 1 * 4 + 1 = 5.
  int node = 1;
  for (int levels = 1; levels <= 3; ++levels)
    for (int offset = 0; offset < (1 << levels); ++offset, ++node)
      addButton(c, node == 11 ? QString("11-") : QString::number(node),
                [this, levels, offset] { return startNodeDown(ws, levels, offset); });
  addButton(c, "-", [this] { return startNodeUp(ws); });
  // Two buttons share the caption "+": occurrence 0 doubles the start node, occurrence 1 doubles
  // it and adds one.
  addButton(c, "+", [this] { return startNodeDouble(ws, false); });
  addButton(c, "+", [this] { return startNodeDouble(ws, true); });
  addButton(c, "=0", [this] { return resetStartNode(ws); });
  addButton(c, "treein=tree+TT0", [this] { return treeinFromDecisionTree(ws, ts); });

  // ---- fixed trees and the second window ----
  const std::pair<const char*, WorkbenchTree> trees[] = {
      {"1", WorkbenchTree::One},  {"4", WorkbenchTree::Four}, {"SR 22", WorkbenchTree::SR22},
      {"R15", WorkbenchTree::R15}, {"t 72", WorkbenchTree::T72}, {"Button73", WorkbenchTree::B73},
      {"Button74", WorkbenchTree::B74}};
  // t = tree copies the enum value into the lambda, because the array ends with this function
  // while the button lives on. The captions "1" and "4" already belong to start-node buttons, so
  // these two are occurrence 1.
  for (const auto& [caption, tree] : trees) addButton(c, caption, [this, t = tree] { return loadWorkbenchTree(ws, ts, t); });
  addButton(c, "R31", [this] { return loadTreeA(ws, ts); });
  addButton(c, "ZANESTI", [this] { return enterRandomValues(ws, ts, rng); });
  addButton(c, "RASHIFR DER. 7", [this] { return decodeTree(ts); });
  addButton(c, "1 st PR 75", [this] { return pairSearchPass(ws, ts); });
  addButton(c, "3 v od 62", [this] { return prepareLevels(ws, ts); });
  for (const char* idle : {"RASH 10", "RASH (NGLEV) 15", "pos DEREV 66", "RA (P) 68"})
    addButton(c, idle, [] { return WorkbenchView{}; });

  // ---- radio groups ----
  randomGroup = new QGroupBox(QString::fromUtf8("Занесение случайных"), c);
  randomGroup->setGeometry(placer().next(200, 100));
  randomGroup->setVisible(false);
  randomItems = new QButtonGroup(randomGroup);
  const char* randomCaptions[] = {"Вер. = 0.5", "Вер р - 1-р", "Вер р - p+0.1", "Вер 1-p-0.1 - 1-р"};
  for (int i = 0; i < 4; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(randomCaptions[i]), randomGroup);
    item->move(8, 16 + 20 * i);
    // The id is the loop index, and the click handler casts it to ProbabilityMode. The captions
    // must therefore stay in the order of that enum.
    randomItems->addButton(item, i);
  }
  connect(randomItems, &QButtonGroup::idClicked, this,
          [this](int id) { tk::guarded(this, [&] { setProbabilityMode(ts, static_cast<ProbabilityMode>(id)); }); });

  viTree = new QGroupBox("Vi tree", c);
  viTree->setGeometry(placer().next(100, 60));
  viTree->setVisible(false);
  viTreeItems = new QButtonGroup(viTree);
  const char* viCaptions[] = {"treein", "tree"};
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(viCaptions[i], viTree);
    item->move(8, 16 + 20 * i);
    viTreeItems->addButton(item, i);
  }
  viTreeItems->button(0)->setChecked(true);
  // idClicked follows a click and not setChecked, so mirror() can check the button that fits the
  // picture without drawing it again.
  connect(viTreeItems, &QButtonGroup::idClicked, this, [this](int id) {
    tk::guarded(this, [&] { mirror(id == 0 ? drawTreein(ws) : drawDecisionTree(ws, ts)); });
  });

  // ---- edits ----
  addEdit(c, 64, "16", &bitsEdit_, [this] { setColumnCount(ts, bitsEdit_ + 1); });
  addEdit(c, 65, "2048", &rowsEdit_, [this] { setRowCount(ts, rowsEdit_); });
  Edit66 = new QLineEdit(c);
  Edit66->setObjectName("Edit66");
  Edit66->setGeometry(placer().next(300));
  Edit66->setVisible(false);
  addEdit(c, 67, "0", &ws.ownNumbers[0]);
  addEdit(c, 68, "1", &ws.factor);
  addEdit(c, 69, "0", &ws.ownNumbers[1]);
  addEdit(c, 70, "6", &ts.NLEV);
  addEdit(c, 71, "0", &ws.ownNumbers[2]);
  addEdit(c, 72, "0", &ws.treeNumber);
  addEdit(c, 73, "0", &ws.i0);
  addEdit(c, 74, "0", &ws.i1);
  addEdit(c, 75, "0", &ws.ownNumbers[3]);
  // Typing a start node redraws treein from there. When a command changes the start node, mirror()
  // blocks this edit's signals, so the picture is not drawn twice.
  addEdit(c, 76, "1", &ws.startNode, [this] { mirror(drawTreein(ws)); });
  addEdit(c, 77, "0", &ws.heapNode);
  addEdit(c, 78, "0", &ws.ownNumbers[4]);
  addEdit(c, 79, "0", &ws.ownNumbers[5]);
  addEdit(c, 80, "0", &ws.recordIndex, [this] { mirror(recordPathRows(ws, ts)); });
  addEdit(c, 81, "0", &ws.ownNumbers[6]);
  addEdit(c, 82, "300", &ws.checkColumn);
  addEdit(c, 83, "0", &ws.rowOrColumn);

  // The outer lambda may capture by reference because it is called only inside this function; the
  // inner one copies onChange, since it runs later. The range is set before connecting, so the
  // setup itself starts no command.
  auto upDown = [&](const char* name, int max, std::function<void(int)> onChange) {
    auto* s = new QSpinBox(c);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setGeometry(placer().next(48));
    s->setVisible(false);
    connect(s, &QSpinBox::valueChanged, this, [this, onChange](int v) { tk::guarded(this, [&] { onChange(v); }); });
    return s;
  };
  // Writes the same variable as Edit72. The assignment has to come first, because the call passes
  // the number only through ws.
  UpDown1 = upDown("UpDown1", 1000, [this](int v) {
    ws.treeNumber = v;
    mirror(showStoredTree(ws, ts));
  });
  UpDown2 = upDown("UpDown2", 25, [this](int v) { ts.NLEV = v; });
  UpDown3 = upDown("UpDown3", 1000, [this](int v) {
    ws.recordIndex = v;
    mirror(recordPathRows(ws, ts));
  });

  // ---- list and chart ----
  ListBox1 = new QListView(c);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(placer().next(300, 200));
  // Equal item sizes let the view measure one line instead of having the model format every row of
  // a large table.
  ListBox1->setUniformItemSizes(true);
  listModel = new WorkbenchListModel;
  // setModel does not take ownership of a model, so the parent is what gets it deleted with the
  // list.
  listModel->setParent(ListBox1);
  ListBox1->setModel(listModel);
  ListBox1->setVisible(false);

  // The chart owns its series and the chart view owns the chart, so only the view has to be kept.
  auto* plot = new QChart;
  for (int i = 0; i < 3; ++i) plot->addSeries(new QLineSeries);
  auto* view = new QChartView(plot, c);
  view->setObjectName("Chart1");
  view->setGeometry(placer().next(300, 200));
  view->setVisible(false);
  chart = view;
}

// Leaves out the empty slot of picture node 64, so callers can use the pointers without a null
// check. The enclosing group box and the single radio buttons are not part of the list.
std::vector<QWidget*> TreeWorkbench::controls() const {
  std::vector<QWidget*> all;
  for (QWidget* w : nodeEdits) all.push_back(w);
  for (QWidget* w : nodeLabels)
    if (w) all.push_back(w);
  for (QWidget* w : countLabels) all.push_back(w);
  for (QWidget* w : buttons) all.push_back(w);
  for (QWidget* w : numberEdits) all.push_back(w);
  for (QWidget* w : resultLabels) all.push_back(w);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit66, randomGroup, viTree, ListBox1, chart, UpDown1, UpDown2,
                                                    UpDown3})
    all.push_back(w);
  return all;
}

// The count goes down only on a matching caption, because && stops before it otherwise.
// button("+", 1) skips the first "+" and returns the second; too few matches give nullptr.
QPushButton* TreeWorkbench::button(const QString& caption, int occurrence) const {
  for (QPushButton* b : buttons)
    if (b->text() == caption && occurrence-- == 0) return b;
  return nullptr;
}

// An unset field means that its control stays as it is, so a command reports just what it found
// and other results remain readable. Log lines and the warning go out last, when the controls
// already agree with the view.
void TreeWorkbench::mirror(const WorkbenchView& v) {
  auto setText = [](QLabel* l, const std::optional<std::string>& text) {
    if (text) l->setText(QString::fromStdString(*text));
  };
  if (v.listing) {
    const bool second = *v.listing == ListedTable::Second;
    // The column count must belong to the table chosen: ws.secondCols for the second, ts.nCol for
    // the first. A view that names a table without a row count empties the list.
    listModel->show(second ? &ws.second : &ts.table, second ? ws.secondCols : ts.nCol, v.listedRows.value_or(0));
  }
  if (v.percentLine) Edit66->setText(QString::fromStdString(*v.percentLine));
  setText(comparison, v.comparison);
  setText(checkResult, v.checkResult);
  setText(innerNodes, v.innerNodes);
  setText(deepestLevel, v.deepestLevel);
  setText(sameChildren, v.sameChildren);
  setText(pathLength, v.pathLength);
  for (int i = 0; i < 5; ++i) setText(pathLiterals[i], v.pathLiterals[i]);
  setText(pathRows, v.pathRows);
  setText(recordFields, v.recordFields);
  if (v.heapPathCounts) {
    countT->setText(QString::number(v.heapPathCounts->total));
    count0->setText(QString::number(v.heapPathCounts->class0));
    count1->setText(QString::number(v.heapPathCounts->class1));
  }
  setText(d0, v.d0);
  setText(d1, v.d1);
  setText(numTr, v.numTr);
  setText(columnSum, v.columnSum);
  // The status answers the last command: a success without a line of its own clears an earlier one.
  if (v.status)
    setText(status, v.status);
  else if (v.ok)
    status->clear();
  // Searches by object name because positions do not follow the numbers: Edit66 is not in
  // numberEdits, so Edit67 sits at index 2.
  auto setEdit = [this](int number, const std::optional<std::string>& text) {
    if (!text) return;
    for (tk::NumEdit* e : numberEdits)
      if (e->objectName() == QString("Edit%1").arg(number)) {
        const QSignalBlocker quiet(e);  // the value is in the state already
        e->setText(QString::fromStdString(*text));
      }
  };
  setEdit(64, v.bits);
  setEdit(65, v.rows);
  setEdit(76, v.startNode);
  // The enum value serves as button id, so PictureSource has to number its values as viTreeItems
  // does: treein 0, tree 1.
  if (v.pictureSource) viTreeItems->button(static_cast<int>(*v.pictureSource))->setChecked(true);
  if (v.picture) {
    for (int k = 0; k < PICTURE_NODES; ++k) {
      // Stays null for picture node 64, which has no label, so the visibility step below skips it.
      QWidget* w = nullptr;
      if (k < 63) {
        nodeEdits[k]->setText(QString::fromStdString(v.picture->text[k]));
        w = nodeEdits[k];
      } else if (QLabel* l = nodeLabels[k - 63]) {
        l->setText(QString::fromStdString(v.picture->text[k]));
        w = l;
      }
      // Inside the hidden group box: the node's own flag changes, nothing shows.
      if (w) w->setVisible(v.picture->visible[k]);
    }
    // A decision-tree picture sets counts 0 .. 6 only; the labels from 7 on then keep their
    // earlier text.
    for (int k = 0; k < COUNT_LABELS; ++k) setText(countLabels[k], v.picture->counts[k]);
  }
  for (const std::string& line : v.log) log_->addLine(QString::fromStdString(line));
  if (v.warning) ui_.message(WARNING_CAPTION, QString::fromStdString(*v.warning));
}

// ---- handlers bound to no control ----

void TreeWorkbench::N11Click() { mirror(drawTreein(ws)); }
void TreeWorkbench::Viewtreein1Click() { mirror(drawTreein(ws)); }
void TreeWorkbench::Viewtree1Click() { mirror(drawDecisionTree(ws, ts)); }
// The last argument is k, for 2^k rows and 2k + 1 columns: 4 gives 16 rows and 9 columns, and the
// 7 in N2Click gives 128 rows and 15 columns.
void TreeWorkbench::Nsqrt1Click() { mirror(makeSquareTable(ws, ts, 4)); }
void TreeWorkbench::Nsqrt321Click() { mirror(makeSquareTable(ws, ts, 5)); }
void TreeWorkbench::Nsqrt641Click() { mirror(makeSquareTable(ws, ts, 6)); }
void TreeWorkbench::N2Click() { mirror(makeSquareTable(ws, ts, 7)); }
void TreeWorkbench::Nsqrt2561Click() { mirror(makeSquareTable(ws, ts, 8)); }
void TreeWorkbench::r1Click() { mirror(swapFirstCells(ws, ts)); }
void TreeWorkbench::i0colNOT1Click() { mirror(negateColumnI0(ws, ts)); }
void TreeWorkbench::ALLrand1Click() { mirror(randomColumnsFromI0(ws, ts, rng)); }
// Only arms the search and sets its counter to 0; the trials run in Timer1Timer, one full pass per
// call.
void TreeWorkbench::Timer1en1Click() { preparePairSearch(ws, 1); }
void TreeWorkbench::Timer1Timer() { mirror(pairSearchPass(ws, ts)); }
void TreeWorkbench::N0111Click() { toggleFlag(ws); }
void TreeWorkbench::mkrand1Click() { mirror(randomAnswerColumn(ws, ts, rng)); }
void TreeWorkbench::Timer2en1Click() { preparePairSearch(ws, 2); }
void TreeWorkbench::Timer2Timer() {}
void TreeWorkbench::cteporst1Click() { mirror(makeCountingTable(ws, ts, rng)); }
// The gowb:: is needed: inside the class the plain name columnSum means the QLabel member, which
// cannot be called.
void TreeWorkbench::chekcol1Click() { mirror(gowb::columnSum(ws, ts)); }
void TreeWorkbench::delrawnra1Click() { mirror(saveAndRemoveRow(ws, ts)); }
void TreeWorkbench::delcolRAZz1Click() { mirror(removeLastColumn(ws, ts)); }
void TreeWorkbench::addd111Click() { mirror(addLastColumn(ws, ts)); }
// Shows the top-level window around the client. The group box was hidden explicitly, and Qt keeps
// such a child hidden when its window is shown.
void TreeWorkbench::Button105Click() { window_->window()->show(); }

}  // namespace gowb
