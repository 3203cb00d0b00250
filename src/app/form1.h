// The main window: the board workbench. It owns the design-time controls and menus; its handlers
// keep the names of their controls and events and call the core with the program's state.
#pragma once

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>

#include "app/program_state.h"
#include "board/board_editing.h"
#include "board/replay.h"
#include "sampling/batch_driver.h"
#include "board/ui/board_painter.h"
#include "board/ui/hidden_research_panel.h"
#include "board/ui/replay_panel.h"
#include "engine/ui/computer_game_panel.h"
#include "board/ui/frame_panel.h"
#include "engine/ui/area_panel.h"
#include "tables/ui/suggestion_panel.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/rich_edit.h"

namespace gowb {

class TForm2;
class TForm3;

class TForm1 : public tk::Form, public BoardSurface {
  Q_OBJECT
 public:
  TForm1(ProgramState& state, tk::UiSeam& ui, TForm2* form2, TForm3* form3);

  ProgramState& st;
  TForm2* Form2;
  TForm3* Form3;

  // ---- menu items, in the order of the menus ----
  QMenu *File1, *Edit1, *Advanced1, *Video1, *Tools1, *Compwork1, *KVworks1, *MTWORK1, *MT2ORK1, *DOP1,
      *Xvop1, *NumDir1;
  QAction *New1, *Open1, *Print1, *Exit1;
  QAction *Undo1, *Mousedeleting1, *StonesMarkers1, *Pass1;
  QAction *ReadSGF1, *WriteSGF1;
  QAction* Record1;
  QAction *Showparameters1, *N19x19Board1, *N9x9Board1;
  QAction *Startgame1, *Stopgame1, *Resumegame1, *t151, *t21;
  QAction* IsKVworks1;
  QAction *ShowForm1, *N0New1, *ReadtoRichENtek1, *Writeto10Ntek1, *RW1, *ReadtoRichENtekpp1, *Notpaint1;
  QAction *ReadtoRicppNtek1, *Writeto10pp1, *RWpp1, *ReadtoRicppNtekpp1;
  QAction *ShNtekiSek01, *ShNtekiSek11;
  QAction *POK1231, *Ntek92ZapstockX1, *PokqqPok1921;
  QAction* Num1;

  // ---- visible controls (client pixels) ----
  QPushButton *Button20, *Button2, *Button40, *Button6;
  QLabel *Label13, *Label14, *Label15, *Label16, *Label17;
  QLabel *Label20, *Label21, *Label27, *Label11, *Label8, *Label22, *Label1;
  tk::NumEdit* Edit6;
  tk::RichEdit* RichEdit1;
  QLabel* Image1;
  QGroupBox* GroupBox3;
  QPushButton *Button33, *Button5, *Button45;
  tk::RichEdit* RichEdit2;
  QPushButton* Button39;
  QGroupBox* GroupBox4;
  QPushButton *Button13, *Button42;
  tk::NumEdit *Edit4, *Edit5;
  QGroupBox* GroupBox5;
  tk::NumEdit* Edit11;
  QPushButton *Button14, *Button44, *Button46;
  QPushButton *Button26, *Button24, *Button21, *Button7;
  tk::NumEdit *Edit7, *Edit8, *Edit9, *Edit10;
  QWidget* Panel1;

  // ---- hidden controls (inside Panel1 or invisible) ----
  QGroupBox* RadioGroup1;
  QRadioButton* viewButtons[5];
  QStatusBar* StatusBar1;

  // ---- panels ----
  AreaPanel* areaPanel;              // the hidden "K. V. METHOD " group
  FramePanel* framePanel;            // "Record", "Frames per step", the recording step
  SuggestionPanel* suggestionPanel;  // "Pok 41", "Pok +F2 43" and the marked points' labels

  // ---- mouse editing and the move list (board/ui/form1_movelist.cpp) ----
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

  // ---- the panels ----
  HiddenResearchPanel* hidden = nullptr;  // hidden research buttons of the board
  ComputerGamePanel* game = nullptr;       // the game against the computer
  ReplayPanel* replay = nullptr;           // replay of the move list, Timer1

  // ---- board drawing ----
  void Button2Click();  // the redraw routine
  void Button4Click();  // the turn indicator
  void FormPaint();
  void Notpaint1Click();
  void RadioGroup1Click();
  ui::ViewMode viewMode() const;
  void setViewMode(ui::ViewMode m);

  // ---- start-up and windows ----
  void FormShow();
  void Showparameters1Click();
  void ShowForm1Click();

  // ---- position sampling (bodies in src/sampling/ui/form1_sampling.cpp) ----
  tk::Timer* Timer3 = nullptr;  // 200 ms: one sampling step per tick
  tk::Timer* Timer4 = nullptr;  // 10 ms: the next game of the chain
  // The "Start game" reset that the collection readers run first; set where the computer
  // opponent is wired (empty: the readers leave it out).
  EngineReset samplingEngineReset;
  // The step's labels: move position, colour letter, winner; the orientation's labels: winning
  // wedge, the three flags, and the counts of wedges 0 to 7 standing round a point.
  QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label48 = nullptr;
  QLabel *Label18 = nullptr, *Label19 = nullptr, *Label28 = nullptr;
  QLabel* wedgeLabels[8] = {};  // Label36, Label37, Label38, Label42, Label43, Label44, Label45, Label46
  void buildSampling();  // connects the commands, the timers and Edit4, Edit5, Edit11
  void ReadtoRichENtek1Click();
  void ReadtoRichENtekpp1Click();
  void ReadtoRicppNtek1Click();
  void Num1Click();
  void Writeto10Ntek1Click();
  void RW1Click();
  void Button13Click();
  void Button42Click();
  void Writeto10pp1Click();
  void RWpp1Click();
  void Button14Click();
  void Button44Click();
  void Button46Click();
  void Button39Click();
  void Timer3Timer();
  void Timer4Timer();
  void ShNtekiSek01Click();
  void ShNtekiSek11Click();
  void Ntek92ZapstockX1Click();
  void PokqqPok1921Click();
  void Button40Click();
  void Button26Click();

  // ---- the board surface the panels draw on ----
  void redraw() override { Button2Click(); }
  void showTurn() override { Button4Click(); }
  void clearMoveList() override;
  void addMoveLine(const QString& line) override;
  void showMovePosition(const QString& text) override;
  void selectBoard19() override { N19x19Board1Click(); }
  void highlightMove(const ReplayStep& s) override;
  void refreshRowLetters() override;
  void evaluateArea() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildMenu();
  void buildControls();
  void buildHidden();
  void buildPanels();  // the area method, frame recording and move suggestion panels
  void wireMoveList();                    // connects the handlers of the move-list commands
  void applyEdit(const EditResult& r);    // does what an editing command asks of the window
  void showMenuChecks();                  // the menu items mirror the check marks of the state
  void nudgeImage1();                     // moves Image1 one pixel and back (it repaints)
  void recordFrame();                     // the frame recording step
  // Position sampling: what a reader, a step or a driver command asks the window to show.
  void showCollectionRead(const CollectionRead& r);
  void showSamplingStep(const SamplingStep& step);
  void showBatchStart(const BatchStart& b);
  void syncSamplingTimers();
  void showOrientation();
};

}  // namespace gowb
