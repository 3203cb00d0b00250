// The area method's controls on the main window: the hidden group "K. V. METHOD " with the two
// counts ("Black =", "White ="), the best point ("xB=", "yB=") and its command buttons. The group
// lies in the main window's hidden panel, so only other handlers run its routines: the redraw's
// "Normal" view and the replay step (field and counts, best point).
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <functional>

#include "board/board_workbench.h"
#include "engine/area_method.h"
#include "toolkit/controls.h"
#include "toolkit/ui_seam.h"

namespace gowb {

// What the panel asks of the window it sits on.
struct AreaPanelHooks {
  std::function<void()> redraw;                        // the redraw routine (board and turn indicator)
  std::function<void(const QString&)> appendMoveLine;  // a new last line of the move list
  std::function<void()> recordFrame;                   // the frame recording step
  std::function<void()> hideRowLetters;                // hide the row letters beside the board
};

class AreaPanel : public QObject {
  Q_OBJECT
 public:
  AreaPanel(QWidget* parent, tk::UiSeam& ui, BoardWorkbench& wb, AreaMethodState& area, AreaPanelHooks hooks);

  BoardWorkbench& wb;
  AreaMethodState& area;

  QGroupBox* KVMethodGroup;              // "K. V. METHOD ", hidden
  QLabel *BlackCountLabel, *WhiteCountLabel;  // beside "Black =" and "White ="
  tk::NumEdit *Edit2, *Edit3;            // "xB=", "yB="
  QPushButton *Button37, *Button38, *Button27, *Button28, *Button29, *Button30;

  // Reads the kernel files of the working folder (once, at start-up); a refused file is reported
  // in a message box and leaves its kernel zero.
  void loadKernels();

  void Button37Click();  // "def B W 37": field and counts
  void Button38Click();  // "def xB yB 38": best point
  void Button27Click();  // "det KV 27": play the best point on 9 x 9
  void Button28Click();  // "opr nB 28": best point by the second score (shows nothing)
  void Button29Click();  // "Det B/W": nothing
  void Button30Click();  // "DO": nothing
  void IsKVworks1Click();  // toggles "Is K.V. works" (the window's menu mirrors the mark)

 private:
  void showCounts(const AreaCounts& c);
  void showBestPoint(const AreaBestPoint& b);
  tk::UiSeam& ui_;
  AreaPanelHooks hooks_;
};

}  // namespace gowb
