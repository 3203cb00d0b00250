// The board and its move list on the main window: mouse editing, the board size, New / Undo /
// Pass, the tool stones, reading and writing the move list, and the board's drawing in its view
// mode. Each handler calls the board core with the workbench and shows the EditResult it returns.
// The panel is the BoardSurface the window hands to its other panels.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <functional>

#include "board/board_editing.h"
#include "board/board_workbench.h"
#include "board/ui/board_painter.h"
#include "board/ui/board_surface.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/rich_edit.h"
#include "toolkit/ui_seam.h"

namespace gowb {

// What the panel asks of the rest of the window.
struct BoardPanelHooks {
  std::function<void()> showMenuChecks;  // the menu items mirror the check marks of the state
  std::function<void()> countArea;       // the area method's field and counts ("def B W 37")
  std::function<void()> findBestPoint;   // its best point ("def xB yB 38")
  std::function<void()> startGameReset;  // the computer opponent's "Start game" reset
  std::function<void()> computerReply;   // the computer's reply to a move
  std::function<void()> recordFrame;     // the frame recording step
};

class BoardPanel : public QObject, public BoardSurface {
  Q_OBJECT
 public:
  // The board is painted on `client`'s canvas, which also gives the mouse; the view group goes
  // into `hiddenPanel` (the window's Panel1); `status` is the window's hidden status bar.
  // `orientation`: the last normalisation of the sampled positions, for "-1 24".
  BoardPanel(tk::ClientArea* client, QWidget* hiddenPanel, QStatusBar* status, BoardWorkbench& wb,
             const OrientationFlags& orientation, tk::UiSeam& ui, BoardPanelHooks hooks);

  BoardWorkbench& wb;

  // ---- controls (client pixels) ----
  QPushButton *Button20, *Button2, *Button6;
  QLabel *Label13, *Label14, *Label15, *Label16, *Label17;  // the comment labels, "+" at start
  QLabel *Label20, *Label21, *Label27, *Label11, *Label8, *Label1;
  tk::NumEdit* Edit6;      // "N=": the move position
  tk::RichEdit* RichEdit1;  // the move list
  QLabel* Image1;           // the row letters, under RichEdit1
  QGroupBox* GroupBox3;     // "Read to RichEdit"
  QPushButton *Button33, *Button5, *Button45;
  QPushButton *Button24, *Button21, *Button7;
  tk::NumEdit *Edit7, *Edit8, *Edit9, *Edit10;
  QGroupBox* RadioGroup1;  // "View", hidden in Panel1
  QRadioButton* viewButtons[5];

  // ---- mouse editing and the move list ----
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void N19x19Board1Click();
  void N9x9Board1Click();
  void New1Click();
  void N0New1Click();
  void Undo1Click();
  void Pass1Click();
  void Button20Click();
  void Mousedeleting1Click();
  void Button7Click();
  void Button21Click();
  void Button24Click();
  void Button33Click();
  void Button5Click();
  void ReadSGF1Click();
  void Button45Click();
  void Button6Click();

  // ---- board drawing ----
  void Button2Click();  // the redraw routine
  void Button4Click();  // the turn indicator
  void FormPaint();
  void Notpaint1Click();
  void RadioGroup1Click();
  ui::ViewMode viewMode() const;
  void setViewMode(ui::ViewMode m);

  // ---- the board surface the other panels draw on ----
  void redraw() override { Button2Click(); }
  void showTurn() override { Button4Click(); }
  void clearMoveList() override;
  void addMoveLine(const QString& line) override;
  void showMovePosition(const QString& text) override;
  void selectBoard19() override { N19x19Board1Click(); }
  void highlightMove(const ReplayStep& s) override;
  void refreshRowLetters() override;
  void countArea() override;
  void evaluateArea() override;
  void showGameRead(const GameReadView& r) override;
  void paintPicture(const Grid& cells, QColor squares) override;

 private:
  void buildControls(QWidget* c);
  void buildViewGroup(QWidget* hiddenPanel);
  void wire();
  void applyEdit(const EditResult& r);  // does what an editing command asks of the window
  void nudgeImage1();                   // moves Image1 one pixel and back (it repaints)
  QWidget* dialogParent() const { return client_->window(); }

  tk::ClientArea* client_;
  QStatusBar* status_;
  const OrientationFlags& orientation_;
  tk::UiSeam& ui_;
  BoardPanelHooks hooks_;
};

}  // namespace gowb
