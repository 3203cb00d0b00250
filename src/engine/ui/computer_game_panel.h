// The game against the computer: the "Comp. work" menu's commands, Timer2's engine step, and the
// hidden controls of the user-against-engine mode. Each handler calls the game core and shows the
// GameStep it returns on the board surface that the window hands over.
#pragma once

#include <QGroupBox>
#include <QObject>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <iosfwd>

#include "board/board_workbench.h"
#include "board/ui/board_surface.h"
#include "common/random.h"
#include "engine/computer_game.h"
#include "engine/engine_state.h"
#include "toolkit/controls.h"

namespace gowb {

// The parts of the program's state the game works on. The clock and the trace are held by
// reference, so a test that replaces them after the window is built is heard.
struct GameParts {
  BoardWorkbench& wb;
  EngineState& engine;
  GameState& game;
  RandomSource& rng;
  std::function<std::uint32_t()>& clockSeconds;
  std::ostream*& engineTrace;
};

class ComputerGamePanel : public QObject {
  Q_OBJECT
 public:
  // The hidden controls go into `hiddenPanel` (the window's Panel1).
  ComputerGamePanel(QWidget* hiddenPanel, GameParts parts, BoardSurface& board);

  GameParts st;

  tk::Timer* Timer2 = nullptr;  // engine self-play, 250 ms, disabled at start
  QGroupBox* GameGroup = nullptr;  // "Game width comp'", hidden in Panel1
  QPushButton *Button34 = nullptr, *Button17 = nullptr, *Button22 = nullptr, *Button23 = nullptr,
              *Button25 = nullptr, *Button35 = nullptr;

  void Startgame1Click();
  void Stopgame1Click();
  void Resumegame1Click();
  void t151Click();
  void t21Click();
  void Timer2Timer();
  void Button25Click();  // engine reset
  void Button22Click();  // pass record
  void Button34Click();  // the user-against-engine switch
  void Button35Click();  // the engine's answer to the user's move
  void Button17Click();  // end-of-game count on the console
  void Button23Click();

  void computerReply();   // the computer's reply to a move (Button35Click)
  void startGameReset();  // "Start game", then Timer2 off and Button34 "STOP"

 private:
  void applyGameStep(const GameStep& s);  // redraw, move position, move list line, Timer2 after a step
  BoardSurface& board_;
};

}  // namespace gowb
