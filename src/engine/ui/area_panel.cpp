/*
 * Builds the hidden area-method controls and carries results from the area core into them. A
 * handler calls a core routine on the shared wb and area, and showCounts or showBestPoint puts the
 * returned texts into the labels and edits. Playing a point also reaches the window, through the
 * hooks the window supplied.
 */
#include "engine/ui/area_panel.h"

#include "board/influence_kernels.h"
#include "toolkit/ui_seam.h"

namespace gowb {

// Takes over the hooks but holds wb and area by reference, so both must outlive the panel. The
// group is a child of parent, not of this object.
AreaPanel::AreaPanel(QWidget* parent, tk::UiSeam& ui, BoardWorkbench& board, AreaMethodState& areaState,
                     AreaPanelHooks hooks)
    : QObject(parent), wb(board), area(areaState), ui_(ui), hooks_(std::move(hooks)) {
  KVMethodGroup = new QGroupBox("K. V. METHOD ", parent);
  KVMethodGroup->setGeometry(0, 600, 200, 150);
  QWidget* g = KVMethodGroup;
  tk::makeLabel(g, "Black =", 8, 20);
  BlackCountLabel = tk::makeLabel(g, "0", 56, 20);
  tk::makeLabel(g, "White =", 8, 40);
  WhiteCountLabel = tk::makeLabel(g, "0", 56, 40);
  tk::makeLabel(g, "xB=", 104, 20);
  Edit2 = new tk::NumEdit(g, "0", &area.xB);
  Edit2->setGeometry(128, 16, 41, 21);
  tk::makeLabel(g, "yB=", 104, 44);
  Edit3 = new tk::NumEdit(g, "0", &area.yB);
  Edit3->setGeometry(128, 40, 41, 21);
  Button37 = tk::makeButton(g, "def B W 37", 8, 68, 89, 25, [this] { Button37Click(); });
  Button38 = tk::makeButton(g, "def xB yB 38", 104, 68, 89, 25, [this] { Button38Click(); });
  Button27 = tk::makeButton(g, "det KV 27", 8, 94, 89, 25, [this] { Button27Click(); });
  Button28 = tk::makeButton(g, "opr nB 28", 104, 94, 89, 25, [this] { Button28Click(); });
  Button29 = tk::makeButton(g, "Det B/W", 8, 120, 89, 25, [this] { Button29Click(); });
  Button30 = tk::makeButton(g, "DO", 104, 120, 89, 25, [this] { Button30Click(); });
  KVMethodGroup->hide();
}

void AreaPanel::loadKernels() {
  const KernelLoadResult r = loadInfluenceKernels(wb.field);
  for (const std::string& m : r.messages) ui_.message("Kernels", QString::fromStdString(m));
}

void AreaPanel::showCounts(const AreaCounts& c) {
  // A count that did not run leaves the earlier numbers on show.
  if (!c.ran) return;
  BlackCountLabel->setText(QString::fromStdString(c.blackText));
  WhiteCountLabel->setText(QString::fromStdString(c.whiteText));
}

void AreaPanel::showBestPoint(const AreaBestPoint& b) {
  if (!b.ran) return;
  Edit2->setText(QString::fromStdString(b.xBText));
  Edit3->setText(QString::fromStdString(b.yBText));
}

void AreaPanel::Button37Click() { showCounts(computeAreaCounts(wb, area)); }

void AreaPanel::Button38Click() { showBestPoint(findBestAreaPoint(wb, area)); }

void AreaPanel::Button27Click() {
  const AreaPlayResult r = playBestAreaPoint(wb, area);
  showBestPoint(r.best);
  // The best point is already on show here; without a move the list, board, counts and recording
  // are left alone.
  if (!r.played) return;
  if (r.appendLine) hooks_.appendMoveLine(QString::fromStdString(*r.appendLine));
  if (r.redraw) hooks_.redraw();
  showCounts(r.counts);
  // Recorded after the redraw and the new counts, so the frame can take in both.
  if (r.recordFrame) hooks_.recordFrame();
  if (r.hideRowLetters) hooks_.hideRowLetters();
}

void AreaPanel::Button28Click() { findBestContestedPoint(wb, area); }

void AreaPanel::Button29Click() {}

void AreaPanel::Button30Click() {}

void AreaPanel::IsKVworks1Click() { toggleKvWorks(wb); }

}  // namespace gowb
