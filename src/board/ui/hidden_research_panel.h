// The hidden research buttons and up-down controls of the board. They lie in the main window's
// Panel1 outside its bounds, so no user reaches them; other code and tests call their handlers.
// The panel mirrors the board's skew and spare values; the window wires the redraw and the turn
// indicator.
#pragma once

#include <QObject>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "board/board_workbench.h"
#include "common/random.h"

namespace gowb {

class HiddenResearchPanel : public QObject {
  Q_OBJECT
 public:
  HiddenResearchPanel(QWidget* parent, BoardWorkbench& wb, RandomSource& rng, std::function<void()> redraw,
                      std::function<void()> showTurn);

  BoardWorkbench& wb;
  RandomSource& rng;

  QPushButton *Button1 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button15 = nullptr,
              *Button16 = nullptr, *Button18 = nullptr, *Button19 = nullptr,
              *Button36 = nullptr;
  QSpinBox *UpDown1 = nullptr, *UpDown2 = nullptr;

  void Button1Click();   // "(main) 1": nothing
  void Button3Click();   // "Rand p[][] 3": random cells, redraw
  void Button4Click();   // the turn indicator
  void Button15Click();  // captures of White, redraw
  void Button16Click();  // captures of Black, redraw
  void Button18Click();  // two probe values in the influence field
  void Button19Click();  // the 9 × 9 kernel of B2 into the field
  void Button36Click();  // setEngineColors
  void UpDown1Click();   // skew := position, redraw
  void UpDown2Click();   // spare := position, redraw

 private:
  std::function<void()> redraw_;
  std::function<void()> showTurn_;
};

}  // namespace gowb
