/*
 * Builds the main window out of panels and passes menu clicks on to them. The constructor makes
 * the menus and the hidden parent widgets first, then the panels, which reach one another through
 * callbacks that read this window's pointers when called. The check marks mirror flags in the
 * shared program state: a command changes a flag, and showMenuChecks copies the flags to the menu
 * items. Work in progress holds back conflicting commands, either by disabling menus or by a
 * search of the three windows for running tasks and timers. Closing the window ends the event
 * loop.
 */
#include "app/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QTimer>

#include "app/form2.h"
#include "app/form3.h"
#include "app/session.h"
#include "moves/move_views.h"
#include "toolkit/background_task.h"
#include "toolkit/controls.h"
#include "toolkit/ui_seam.h"

namespace gowb {

// The order of construction matters. buildHidden makes Panel1 and StatusBar1, whose pointers the
// panels take as arguments, so it comes before them, and replay, sampling and game take *board, so
// board precedes those three. The hooks given to board name areaPanel, framePanel and game, which
// are still null at that point. They capture this and read the pointers when called, so a hook
// that fired before the constructor had finished could go through a null pointer.
TForm1::TForm1(ProgramState& state, tk::UiSeam& ui, TForm2* form2, TForm3* form3)
    : tk::Form(ui), st(state), Form2(form2), Form3(form3) {
  setDesign("RA tRR ", 139, 145, 1149, 721, tk::designFont("MS Sans Serif", 8));
  showWorkingFolder();
  buildMenu();
  buildHidden();
  BoardPanelHooks hooks;
  hooks.showMenuChecks = [this] { showMenuChecks(); };
  hooks.countArea = [this] { areaPanel->Button37Click(); };
  hooks.findBestPoint = [this] { areaPanel->Button38Click(); };
  hooks.startGameReset = [this] { game->startGameReset(); };
  hooks.computerReply = [this] { game->computerReply(); };
  hooks.recordFrame = [this] { framePanel->Button32Click(); };
  board = new BoardPanel(client(), Panel1, StatusBar1, st.wb, st.sampling.orientation.flags, seam(), std::move(hooks));
  replay = new ReplayPanel(client(), st.wb, st.replay, *board);
  // Every collection reader first runs the computer opponent's "Start game" reset.
  sampling = new SamplingPanel(client(), st.sampling, st.wb, *board, seam(),
                               [this](BoardWorkbench&) { game->startGameReset(); });
  // The conversion of an SGF collection works only on files: the window's other commands stay
  // available meanwhile, only a second conversion waits.
  sampling->Task->onBusy = [this](bool running) { SampleSGFcollection1->setEnabled(!running); };
  // A chain of "Go(!) 46" reads games into the board and writes sample files tick by tick: while it
  // runs the menus (which read games, move the board or show samples) wait, as do the panel's buttons.
  sampling->onChainBusy = [this](bool running) { menuBar()->setEnabled(!running); };
  hidden = new HiddenResearchPanel(Panel1, st.wb, st.rng, [this] { board->Button2Click(); },
                                   [this] { board->Button4Click(); });
  // Fills in areaPanel and framePanel, which the hooks already handed to board depend on.
  buildPanels();
  replay->wire();
  game = new ComputerGamePanel(Panel1, GameParts{st.wb, st.engine, st.game, st.rng, st.clockSeconds, st.engineTrace}, *board);
  // The show event comes before the window is on the screen: the calculator opens from the event
  // loop right after, modal over the shown main window.
  onShow = [this] { QTimer::singleShot(0, this, [this] { tk::guarded(this, [this] { FormShow(); }); }); };
}

// The lambdas look up board, sampling, game and the other panels at the click, which is why the
// menus can be built before these exist. Items given noAction stay in their menu and do nothing
// when chosen. The trailing true makes an item checkable, and the value after it is its first
// mark, taken from the state.
void TForm1::buildMenu() {
  QMenuBar* bar = menuBar();
  auto noAction = [] {};

  File1 = bar->addMenu("File");
  New1 = tk::addItem(File1, "New", [this] { board->New1Click(); });
  Open1 = tk::addItem(File1, "Open", noAction);
  WorkingFolder1 = tk::addItem(File1, "Working folder…", [this] { WorkingFolder1Click(); });
  File1->addSeparator();
  Print1 = tk::addItem(File1, "Print", noAction);
  File1->addSeparator();
  Exit1 = tk::addItem(File1, "Exit", noAction);

  Edit1 = bar->addMenu("Edit");
  Undo1 = tk::addItem(Edit1, "Undo", [this] { board->Undo1Click(); });
  Edit1->addSeparator();
  Mousedeleting1 = tk::addItem(Edit1, "Mouse deleting", [this] { board->Mousedeleting1Click(); }, true, st.wb.mouseDeletingChecked);
  Edit1->addSeparator();
  StonesMarkers1 = tk::addItem(Edit1, "Stones + Markers", noAction);
  Pass1 = tk::addItem(Edit1, "Pass", [this] { board->Pass1Click(); });

  Advanced1 = bar->addMenu("Advanced");
  ReadSGF1 = tk::addItem(Advanced1, "Read SGF", [this] { board->ReadSGF1Click(); });
  WriteSGF1 = tk::addItem(Advanced1, "Write SGF", noAction);

  Video1 = bar->addMenu("Video");
  // Qt flips the mark of a checkable action by itself when it is clicked. Copying the flags back
  // after the handler keeps mark and flag equal: if Record1Click leaves recordChecked false, the
  // mark Qt has just set is taken away again.
  Record1 = tk::addItem(Video1, "Record", [this] {
    framePanel->Record1Click();
    showMenuChecks();
  }, true, st.wb.recordChecked);

  Tools1 = bar->addMenu("Tools");
  Showparameters1 = tk::addItem(Tools1, "Show parameters", [this] { Showparameters1Click(); });
  Tools1->addSeparator();
  N19x19Board1 = tk::addItem(Tools1, "19 x 19 Board", [this] { board->N19x19Board1Click(); }, true, st.wb.board19Checked);
  N9x9Board1 = tk::addItem(Tools1, "9  x 9 Board", [this] { board->N9x9Board1Click(); }, true, st.wb.board9Checked);
  Tools1->addSeparator();
  MarkLearnedMoves1 = tk::addItem(Tools1, "Mark learned moves", [this] { MarkLearnedMoves1Click(); });

  Compwork1 = bar->addMenu("Comp. work");
  Startgame1 = tk::addItem(Compwork1, "Start game", [this] { game->Startgame1Click(); });
  Compwork1->addSeparator();
  Stopgame1 = tk::addItem(Compwork1, "Stop game", [this] { game->Stopgame1Click(); });
  Resumegame1 = tk::addItem(Compwork1, "Resume game", [this] { game->Resumegame1Click(); });
  t151 = tk::addItem(Compwork1, "t *=1.5", [this] { game->t151Click(); });
  t21 = tk::addItem(Compwork1, "t /=1.5", [this] { game->t21Click(); });

  KVworks1 = bar->addMenu("K.V. works");
  IsKVworks1 = tk::addItem(KVworks1, "Is K.V. works", [this] {
    areaPanel->IsKVworks1Click();
    showMenuChecks();
  }, true, st.wb.kvWorksChecked);
  // Hiding the menu's own action takes the whole menu off the bar. Its item must still be created,
  // because showMenuChecks sets the mark of IsKVworks1 without a test for null.
  KVworks1->menuAction()->setVisible(false);

  MTWORK1 = bar->addMenu("MT WORK");
  ShowForm1 = tk::addItem(MTWORK1, "Show Form", [this] { ShowForm1Click(); });
  N0New1 = tk::addItem(MTWORK1, "=0 New", [this] { board->N0New1Click(); });
  MTWORK1->addSeparator();
  ReadtoRichENtek1 = tk::addItem(MTWORK1, "Read to RichE (Ntek)", [this] { sampling->ReadtoRichENtek1Click(); });
  Writeto10Ntek1 = tk::addItem(MTWORK1, "Write to 1 0 (Ntek)", [this] { sampling->Writeto10Ntek1Click(); });
  RW1 = tk::addItem(MTWORK1, "R+W", [this] { sampling->RW1Click(); });
  MTWORK1->addSeparator();
  ReadtoRichENtekpp1 = tk::addItem(MTWORK1, "Read to RichE (Ntek++)", [this] { sampling->ReadtoRichENtekpp1Click(); });
  MTWORK1->addSeparator();
  Notpaint1 = tk::addItem(MTWORK1, "Not paint", [this] { board->Notpaint1Click(); }, true, st.wb.notPaintChecked);
  MTWORK1->addSeparator();
  SampleSGFcollection1 = tk::addItem(MTWORK1, "Sample SGF collection…", [this] { sampling->SampleSGFcollection1Click(); });

  MT2ORK1 = bar->addMenu("MT2 ORK");
  ReadtoRicppNtek1 = tk::addItem(MT2ORK1, "Read to Ric pp (Ntek", [this] { sampling->ReadtoRicppNtek1Click(); });
  Writeto10pp1 = tk::addItem(MT2ORK1, "Write to 1 0 pp", [this] { sampling->Writeto10pp1Click(); });
  RWpp1 = tk::addItem(MT2ORK1, "R + W pp", [this] { sampling->RWpp1Click(); });
  MT2ORK1->addSeparator();
  ReadtoRicppNtekpp1 = tk::addItem(MT2ORK1, "Read to Ric pp (Ntek++", noAction);

  DOP1 = bar->addMenu("DOP.");
  ShNtekiSek01 = tk::addItem(DOP1, "Sh Ntek iSek 0", [this] { sampling->ShNtekiSek01Click(); });
  ShNtekiSek11 = tk::addItem(DOP1, "Sh Ntek iSek 1", [this] { sampling->ShNtekiSek11Click(); });

  Xvop1 = bar->addMenu("Xvop");
  // This item has no panel handler: the flag is flipped here in the sampling state and then copied
  // to the mark. With pok123Checked false, a click makes it true and the item ends up marked.
  POK1231 = tk::addItem(Xvop1, "POK 1,2,3", [this] {
    st.sampling.pok123Checked = !st.sampling.pok123Checked;
    showMenuChecks();
  }, true, st.sampling.pok123Checked);
  Ntek92ZapstockX1 = tk::addItem(Xvop1, "Ntek = 92 Zap stockX", [this] { sampling->Ntek92ZapstockX1Click(); });
  Xvop1->addSeparator();
  PokqqPok1921 = tk::addItem(Xvop1, "Pok qq (Pok_19_2)", [this] { sampling->PokqqPok1921Click(); });

  NumDir1 = bar->addMenu("Num Dir");
  Num1 = tk::addItem(NumDir1, "Num", [this] { sampling->Num1Click(); });
}

// Makes the widgets the panels need as parents or message targets, so it must run before the first
// panel is built. Qt clips children to their parent, so a control placed beyond Panel1's 25 by 97
// pixels exists and can be driven from code without being seen.
void TForm1::buildHidden() {
  QWidget* c = client();
  Panel1 = new QWidget(c);
  Panel1->setGeometry(32, 488, 25, 97);
  tk::makeLabel(Panel1, "X", 8, 40);

  StatusBar1 = new QStatusBar(this);
  setStatusBar(StatusBar1);
  StatusBar1->hide();
}

// Needs Panel1 and StatusBar1 from buildHidden and Video1 from buildMenu. The hooks go through
// board for redrawing and for the move list, so these panels need no pointer to it.
void TForm1::buildPanels() {
  AreaPanelHooks hooks;
  hooks.redraw = [this] { board->Button2Click(); };
  hooks.appendMoveLine = [this](const QString& line) { board->addMoveLine(line); };
  hooks.recordFrame = [this] { framePanel->Button32Click(); };
  hooks.hideRowLetters = [this] { board->Image1->hide(); };
  areaPanel = new AreaPanel(Panel1, seam(), st.wb, st.area, std::move(hooks));
  areaPanel->loadKernels();
  framePanel = new FramePanel(Panel1, st.wb, canvas(), StatusBar1);
  // The panel adds its own entries to the Video menu, after the Record item that buildMenu put
  // there.
  framePanel->buildMenu(Video1);
  // The second callback crosses into the other window and follows Form2->modelPanel, so Form2 must
  // be fully built by the time it is called; createWindows makes it before this window.
  suggestionPanel = new SuggestionPanel(client(), st.wb, [this] { board->Button2Click(); },
                                        [this] { Form2->modelPanel->Button11Click(); });
}

// Copies flags to marks in one direction, so it can be called at any time after buildMenu. Qt's
// setChecked does not emit triggered, so a handler tied to that signal is not run again. A new
// checkable item with a flag in the state needs its line here, or its mark goes stale when code
// changes the flag.
void TForm1::showMenuChecks() {
  N19x19Board1->setChecked(st.wb.board19Checked);
  N9x9Board1->setChecked(st.wb.board9Checked);
  Mousedeleting1->setChecked(st.wb.mouseDeletingChecked);
  Record1->setChecked(st.wb.recordChecked);
  Notpaint1->setChecked(st.wb.notPaintChecked);
  IsKVworks1->setChecked(st.wb.kvWorksChecked);
  POK1231->setChecked(st.sampling.pok123Checked);
}

void TForm1::FormShow() { Form3->ShowModal(this); }

// The title comes from the process's current folder, not from a field of the state, so this has to
// be called again after that folder has changed.
void TForm1::showWorkingFolder() { setWindowTitle("RA tRR — " + folderForTitle(QDir::currentPath())); }

// The test for running work comes first, so nobody picks a folder that would then be refused. A
// cancelled chooser gives no value and nothing changes. The window does not move the program
// itself: that is left to the callback, which may be unset.
void TForm1::WorkingFolder1Click() {
  if (const QString busy = runningWork(); !busy.isEmpty()) {
    seam().message("Working folder", busy + " runs: the working folder changes when it has ended or been cancelled.");
    return;
  }
  const std::optional<QString> chosen = seam().chooseFolder(this, "Working folder");
  if (chosen && onWorkingFolderChosen) onWorkingFolderChosen(*chosen);
}

// findChildren searches the whole object tree below each window, so tasks and timers inside panels
// are found without being registered. Within one window a running task is reported before an
// enabled timer, and the first hit ends the search. A new tk::Timer in these windows therefore
// blocks the folder change for as long as it is enabled. Form2 and Form3 must not be null.
QString TForm1::runningWork() const {
  for (const QObject* window : std::initializer_list<const QObject*>{this, Form2, Form3}) {
    for (const tk::BackgroundTask* task : window->findChildren<tk::BackgroundTask*>())
      if (task->isRunning()) return "A long command";
    for (const tk::Timer* timer : window->findChildren<tk::Timer*>())
      if (timer->enabled()) return "A replay, a game or a conversion";
  }
  return {};
}

void TForm1::Showparameters1Click() { Form2->ShowModal(this); }

void TForm1::ShowForm1Click() { Form2->ShowModal(this); }

// The application is set not to quit when its last window closes, so without quit() the event loop
// would go on after the main window had gone.
void TForm1::closeEvent(QCloseEvent* e) {
  tk::Form::closeEvent(e);
  QApplication::quit();
}

// The model is looked up in the tables' folder, while the marks go into the board's state st.wb. A
// failure returns before the redraw, and its status text becomes the message.
void TForm1::MarkLearnedMoves1Click() {
  const moves::LearnedMarks r = moves::markLearnedMoves(st.tables.folder, st.wb);
  if (!r.ok) {
    seam().message("Mark learned moves", QString::fromStdString(r.status));
    return;
  }
  suggestionPanel->Button41Click();  // the board with its marks, and the points' labels
  StatusBar1->showMessage(QString::fromStdString(r.status));
}

}  // namespace gowb
