/*
 * Runs the game of the engine against itself or against the user. Handlers pass the shared state
 * in st to the game core, and the GameStep of a timer tick or an engine answer reaches the board
 * surface through applyGameStep. Timer2 drives self-play; starting the user's game switches it
 * off, and computerReply then asks for one answer at a time.
 */
#include "engine/ui/computer_game_panel.h"

#include <iostream>

#include "board/sgf_readers.h"
#include "engine/end_of_game.h"

namespace gowb {

namespace {
const QString kGameButtonOff = "GAME 19x19 with COMPUTER";
}  // namespace

// GameParts holds references, so copying it into st shares the caller's state, which must outlive
// the panel.
ComputerGamePanel::ComputerGamePanel(QWidget* Panel1, GameParts parts, BoardSurface& board)
    : QObject(Panel1), st(parts), board_(board) {
  Timer2 = new tk::Timer(this, 250, [this] { Timer2Timer(); });

  // The hidden research controls inside Panel1: no code shows them.
  GameGroup = new QGroupBox("Game width comp'", Panel1);
  GameGroup->setGeometry(0, 340, 200, 60);
  Button34 = tk::makeButton(GameGroup, kGameButtonOff, 8, 20, 180, 25, [this] { Button34Click(); });
  GameGroup->hide();
  Button17 = tk::makeButton(Panel1, "Button17", 0, 410, 75, 25, [this] { Button17Click(); });
  Button22 = tk::makeButton(Panel1, "Button22", 0, 440, 75, 25, [this] { Button22Click(); });
  Button23 = tk::makeButton(Panel1, "Button23", 0, 470, 75, 25, [this] { Button23Click(); });
  Button25 = tk::makeButton(Panel1, "Begin 25", 0, 500, 75, 25, [this] { Button25Click(); });
  Button35 = tk::makeButton(Panel1, "Button35", 0, 530, 75, 25, [this] { Button35Click(); });
  for (QPushButton* b : {Button17, Button22, Button23, Button25, Button35}) b->hide();
}

// After a pass the board is not redrawn, but the record line is still added and the game can still
// end.
void ComputerGamePanel::applyGameStep(const GameStep& s) {
  if (!s.passed) {
    board_.redraw();
    if (s.showMovePosition) board_.showMovePosition(QString::number(st.wb.movePosition));
  }
  if (!s.record.empty()) board_.addMoveLine(QString::fromLatin1(s.record.view().data()));
  if (s.gameOver) Timer2->setEnabled(false);
}

void ComputerGamePanel::Button25Click() {
  gowb::resetEngine(st.wb.board, st.engine, st.game, st.rng, st.clockSeconds());
  board_.redraw();
}

void ComputerGamePanel::Startgame1Click() {
  // The clock's seconds seed the engine, and the returned step already holds Black's first move.
  const GameStep step =
      gowb::startSelfPlay(st.wb, st.engine, st.game, st.rng, st.clockSeconds(), *st.engineTrace);
  // Cleared before the record is added, or the new game's first line would go with the old list.
  board_.clearMoveList();
  if (!step.record.empty()) board_.addMoveLine(QString::fromLatin1(step.record.view().data()));
  board_.redraw();
  Timer2->setEnabled(true);
}

// Only the timer stops; the game state stays, so Resumegame1Click goes on from the same position.
void ComputerGamePanel::Stopgame1Click() { Timer2->setEnabled(false); }

void ComputerGamePanel::Resumegame1Click() { Timer2->setEnabled(true); }

void ComputerGamePanel::t151Click() { Timer2->setInterval(gowb::slowerInterval(Timer2->interval())); }

void ComputerGamePanel::t21Click() { Timer2->setInterval(gowb::fasterInterval(Timer2->interval())); }

void ComputerGamePanel::Timer2Timer() {
  applyGameStep(gowb::engineTick(st.wb, st.engine, st.game, st.rng, *st.engineTrace));
}

void ComputerGamePanel::Button22Click() {
  board_.addMoveLine(QString::fromLatin1(gowb::recordPass(st.wb).view().data()));
}

void ComputerGamePanel::Button35Click() {
  applyGameStep(gowb::engineAnswer(st.wb, st.engine, st.game, st.rng, *st.engineTrace));
  board_.showTurn();
}

void ComputerGamePanel::Button34Click() {
  st.wb.gameModeOn = st.wb.gameModeOn == 0 ? 1 : 0;
  if (st.wb.gameModeOn != 0) {
    Startgame1Click();
    // Startgame1Click has just enabled Timer2; left on, its ticks would play the user's side too.
    Timer2->setEnabled(false);
    Button34->setText("STOP");
    st.wb.board19Checked = false;
    st.wb.board9Checked = false;
    board_.selectBoard19();
    st.wb.blackToMove = 0;  // the user plays White
  } else {
    // Leaving the mode resets the flag and the caption; the position and Timer2 are not touched.
    Button34->setText(kGameButtonOff);
  }
  board_.showTurn();
}

void ComputerGamePanel::Button17Click() { consoleCount(st.wb.board, std::cin, std::cout); }

void ComputerGamePanel::Button23Click() { consoleCount(st.wb.board, std::cin, std::cout); }

void ComputerGamePanel::computerReply() { Button35Click(); }

// Unlike Button34Click, this does not itself set gameModeOn, the board marks or blackToMove.
void ComputerGamePanel::startGameReset() {
  Startgame1Click();
  Timer2->setEnabled(false);
  Button34->setText("STOP");
}

}  // namespace gowb
