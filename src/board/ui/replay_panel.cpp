/*
 * Steps through the move list by hand or on a timer and shows each step on the board surface. The
 * core functions change the ReplayTimer or return a ReplayStep; syncTimer1 copies the former to
 * the widgets and applyReplayStep shows the latter. wire() must run before the handlers, because
 * it creates the timer they use.
 */
#include "board/ui/replay_panel.h"

#include "toolkit/form.h"

namespace gowb {

ReplayPanel::ReplayPanel(QWidget* c, BoardWorkbench& board, ReplayTimer& timer, BoardSurface& surface)
    : QObject(c), wb(board), replay(timer), board_(surface) {
  Button9 = tk::makeButton(c, "+1", 552, 8, 33, 25);
  Button8 = tk::makeButton(c, "b", 536, 40, 49, 33);
  {
    QFont f("Symbol", 10);
    f.setBold(true);
    f.setItalic(true);
    Button8->setFont(f);
  }
  Button11 = tk::makeButton(c, "+", 536, 72, 25, 25);
  Button12 = tk::makeButton(c, "-", 560, 72, 25, 25);
  Button10 = tk::makeButton(c, "||", 504, 56, 33, 25);
  Button10->setFont(tk::boldPixelFont(11));
  Button10->setEnabled(false);
}

void ReplayPanel::wire() {
  tk::onClick(Button9, [this] { Button9Click(); });
  tk::onClick(Button8, [this] { Button8Click(); });
  tk::onClick(Button10, [this] { Button10Click(); });
  tk::onClick(Button11, [this] { Button11Click(); });
  tk::onClick(Button12, [this] { Button12Click(); });
  Timer1 = new tk::Timer(this, replay.interval, [this] { Timer1Timer(); });
  syncTimer1();
}

// The copy goes one way, from `replay` to the widgets, so each handler that changes `replay` must
// call this afterwards.
void ReplayPanel::syncTimer1() {
  Timer1->setInterval(replay.interval);
  Timer1->setEnabled(replay.enabled);
  Button10->setEnabled(replay.pauseEnabled);
}

void ReplayPanel::Button9Click() { applyReplayStep(gowb::replayNextMove(wb)); }

void ReplayPanel::applyReplayStep(const ReplayStep& s) {
  board_.highlightMove(s);
  board_.redraw();
  board_.showMovePosition(QString::fromStdString(s.movePositionText));
  // The area evaluation runs once the new position is shown, and the second redraw then paints the
  // board again with its results in place.
  if (s.runAreaMethod) board_.evaluateArea();
  board_.redraw();
}

void ReplayPanel::Button8Click() {
  gowb::startReplay(replay);
  syncTimer1();
}

void ReplayPanel::Button10Click() {
  gowb::toggleReplayPause(replay);
  syncTimer1();
}

void ReplayPanel::Button11Click() {
  gowb::slowDownReplay(replay);
  syncTimer1();
}

void ReplayPanel::Button12Click() {
  gowb::speedUpReplay(replay);
  syncTimer1();
}

void ReplayPanel::Timer1Timer() {
  const ReplayTick t = gowb::replayTick(wb, replay);
  // The tick may have changed the timer's state, so the timer is updated before the step is drawn.
  syncTimer1();
  applyReplayStep(t.step);
  if (t.refreshRowLetters) board_.refreshRowLetters();
}

}  // namespace gowb
