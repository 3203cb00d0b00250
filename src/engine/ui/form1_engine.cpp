// The main window's handlers for the game against the computer: the "Comp. work" menu, Timer2's
// engine step, and the hidden controls of the user-against-engine mode. Each calls the game core
// with the program's state and then shows what the step returned.
#include <iostream>

#include "app/form1.h"
#include "board/sgf_readers.h"
#include "engine/end_of_game.h"

namespace gowb {

namespace {
// Shared by wireEngine and Button34Click, so the button returns to the very caption it was built
// with.
const QString kGameButtonOff = "GAME 19x19 with COMPUTER";
}  // namespace

// Panel1 must exist before this runs, since the group and the loose buttons are created inside it.
// Timer2 belongs to the form itself.
void TForm1::wireEngine() {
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

// Shared end of a timer tick and an engine answer: the board and the move number are refreshed
// only when the step is not a pass, while the move list and the game-over check apply to passes
// too.
void TForm1::applyGameStep(const GameStep& s) {
  if (!s.passed) {
    Button2Click();
    if (s.showMovePosition) Edit6->setText(QString::number(st.wb.movePosition));
  }
  if (!s.record.empty()) RichEdit1->addLine(QString::fromLatin1(s.record.view().data()));
  // Without this, ticks would go on asking the engine for moves after the game has ended.
  if (s.gameOver) Timer2->setEnabled(false);
}

void TForm1::Button25Click() {
  gowb::resetEngine(st.wb.board, st.engine, st.game, st.rng, st.clockSeconds());
  Button2Click();
}

// The engine starts the game first, so the step can carry the opening move; the old lines are then
// cleared before that move's record is added. Timer2 is enabled last, after the board update.
void TForm1::Startgame1Click() {
  const GameStep step =
      gowb::startSelfPlay(st.wb, st.engine, st.game, st.rng, st.clockSeconds(), *st.engineTrace);
  RichEdit1->clearLines();
  if (!step.record.empty()) RichEdit1->addLine(QString::fromLatin1(step.record.view().data()));
  Button2Click();
  Timer2->setEnabled(true);
}

void TForm1::Stopgame1Click() { Timer2->setEnabled(false); }

void TForm1::Resumegame1Click() { Timer2->setEnabled(true); }

// Works from the current interval, so repeated clicks add up.
void TForm1::t151Click() { Timer2->setInterval(gowb::slowerInterval(Timer2->interval())); }

void TForm1::t21Click() { Timer2->setInterval(gowb::fasterInterval(Timer2->interval())); }

void TForm1::Timer2Timer() {
  applyGameStep(gowb::engineTick(st.wb, st.engine, st.game, st.rng, *st.engineTrace));
}

void TForm1::Button22Click() {
  RichEdit1->addLine(QString::fromLatin1(gowb::recordPass(st.wb).view().data()));
}

void TForm1::Button35Click() {
  applyGameStep(gowb::engineAnswer(st.wb, st.engine, st.game, st.rng, *st.engineTrace));
  Button4Click();
}

void TForm1::Button34Click() {
  st.wb.gameModeOn = st.wb.gameModeOn == 0 ? 1 : 0;
  if (st.wb.gameModeOn != 0) {
    Startgame1Click();
    // Switched off again because Startgame1Click enables it, and a tick would move for the user.
    Timer2->setEnabled(false);
    Button34->setText("STOP");
    st.wb.board19Checked = false;
    st.wb.board9Checked = false;
    N19x19Board1Click();
    // Set after the start and the board switch, so whatever those leave in it is overridden.
    st.wb.blackToMove = 0;  // the user plays White
  } else {
    Button34->setText(kGameButtonOff);
  }
  Button4Click();
}

void TForm1::Button17Click() { consoleCount(st.wb.board, std::cin, std::cout); }

void TForm1::Button23Click() { consoleCount(st.wb.board, std::cin, std::cout); }

void TForm1::computerReply() { Button35Click(); }

void TForm1::startGameReset() {
  Startgame1Click();
  Timer2->setEnabled(false);
  Button34->setText("STOP");
}

}  // namespace gowb
