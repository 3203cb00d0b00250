// The main window: the board workbench. It holds the menus, assembles the panels that own the
// controls (the board and its move list, replay, sampling, the computer game, the area method,
// frame recording, move suggestion, the hidden research buttons) and routes the menu items to
// their handlers.
#pragma once

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "app/program_state.h"
#include "board/ui/board_panel.h"
#include "board/ui/frame_panel.h"
#include "board/ui/hidden_research_panel.h"
#include "board/ui/replay_panel.h"
#include "engine/ui/area_panel.h"
#include "engine/ui/computer_game_panel.h"
#include "sampling/ui/sampling_panel.h"
#include "tables/ui/suggestion_panel.h"
#include "toolkit/form.h"

namespace gowb {

class TForm2;
class TForm3;

class TForm1 : public tk::Form {
  Q_OBJECT
 public:
  TForm1(ProgramState& state, tk::UiSeam& ui, TForm2* form2, TForm3* form3);

  ProgramState& st;
  TForm2* Form2;
  TForm3* Form3;

  // ---- menu items, in the order of the menus ----
  QMenu *File1, *Edit1, *Advanced1, *Video1, *Tools1, *Compwork1, *KVworks1, *MTWORK1, *MT2ORK1, *DOP1,
      *Xvop1, *NumDir1;
  QAction *New1, *Open1, *WorkingFolder1, *Print1, *Exit1;
  QAction *Undo1, *Mousedeleting1, *StonesMarkers1, *Pass1;
  QAction *ReadSGF1, *WriteSGF1;
  QAction* Record1;
  QAction *Showparameters1, *N19x19Board1, *N9x9Board1;
  QAction* MarkLearnedMoves1;  // "Mark learned moves"
  QAction *Startgame1, *Stopgame1, *Resumegame1, *t151, *t21;
  QAction* IsKVworks1;
  QAction *ShowForm1, *N0New1, *ReadtoRichENtek1, *Writeto10Ntek1, *RW1, *ReadtoRichENtekpp1, *Notpaint1;
  QAction* SampleSGFcollection1;  // "Sample SGF collection…"
  QAction *ReadtoRicppNtek1, *Writeto10pp1, *RWpp1, *ReadtoRicppNtekpp1;
  QAction *ShNtekiSek01, *ShNtekiSek11;
  QAction *POK1231, *Ntek92ZapstockX1, *PokqqPok1921;
  QAction* Num1;

  // ---- shared by the panels ----
  QWidget* Panel1;  // the hidden research controls lie in it, outside its bounds
  QStatusBar* StatusBar1;  // hidden

  // ---- panels ----
  BoardPanel* board = nullptr;             // the board, its move list and drawing
  ReplayPanel* replay = nullptr;           // replay of the move list, Timer1
  SamplingPanel* sampling = nullptr;       // position sampling and the batch driver, Timer3, Timer4
  HiddenResearchPanel* hidden = nullptr;   // hidden research buttons of the board
  AreaPanel* areaPanel = nullptr;          // the hidden "K. V. METHOD " group
  FramePanel* framePanel = nullptr;        // "Record", "Frames per step", the recording step
  SuggestionPanel* suggestionPanel = nullptr;  // "Pok 41", "Pok +F2 43" and the marked points' labels
  ComputerGamePanel* game = nullptr;       // the game against the computer

  // ---- start-up and windows ----
  void FormShow();
  // "Working folder…": asks for a folder and hands it to onWorkingFolderChosen, unless work runs.
  void WorkingFolder1Click();
  std::function<void(const QString&)> onWorkingFolderChosen;  // the session moves the program there
  // The caption names the working folder: "RA tRR — ~/folder".
  void showWorkingFolder();
  void Showparameters1Click();
  void ShowForm1Click();
  // "Mark learned moves": the learned move model's three best moves on the board, red, green, blue
  // (RESUL/moves.dat of the working folder); a missing or refused model is said in a message.
  void MarkLearnedMoves1Click();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildMenu();
  void buildHidden();
  void buildPanels();
  void showMenuChecks();  // the menu items mirror the check marks of the state
  QString runningWork() const;  // what runs in any of the three windows; empty when nothing does
};

}  // namespace gowb
