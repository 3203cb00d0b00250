// The replay of the move list: "+1" shows the next move, "b" starts the automatic replay on
// Timer1, "||" pauses it, "+" and "-" change its speed. The timer and the pause button mirror
// the ReplayTimer of the program state; each step's ReplayStep is shown on the board surface.
#pragma once

#include <QFont>
#include <QObject>
#include <QPushButton>

#include "board/board_workbench.h"
#include "board/replay.h"
#include "board/ui/board_surface.h"
#include "toolkit/controls.h"

namespace gowb {

class ReplayPanel : public QObject {
  Q_OBJECT
 public:
  ReplayPanel(QWidget* client, BoardWorkbench& wb, ReplayTimer& replay, BoardSurface& board);

  BoardWorkbench& wb;
  ReplayTimer& replay;

  QPushButton *Button9, *Button8, *Button11, *Button12, *Button10;
  tk::Timer* Timer1 = nullptr;  // replay, 200 ms, disabled at start

  void Button9Click();
  void Button8Click();
  void Button10Click();
  void Button11Click();
  void Button12Click();
  void Timer1Timer();

  // Creates Timer1 and connects the buttons; the window calls it where its handlers are wired.
  void wire();

 private:
  void syncTimer1();                          // Timer1 and the pause button from `replay`
  void applyReplayStep(const ReplayStep& s);  // highlight, redraws, move position of one step
  BoardSurface& board_;
};

}  // namespace gowb
