// Position sampling on the main window: the collection readers, the sampling step ("+ 1 (stock)
// 39"), the batch driver with Timer3 (one conversion step) and Timer4 (the next game of the
// chain), the sample viewers and the WorkBoard commands. The core (src/sampling) does the work;
// the handlers show what it returns in the panel's labels and, through the BoardSurface, on the
// board and its move list.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <functional>

#include "board/board_workbench.h"
#include "board/ui/board_surface.h"
#include "sampling/batch_driver.h"
#include "sampling/sampling_state.h"
#include "sampling/sgf_sampling.h"
#include "toolkit/background_task.h"
#include "toolkit/controls.h"
#include "toolkit/rich_edit.h"
#include "toolkit/ui_seam.h"

namespace gowb {

class SamplingPanel : public QObject {
  Q_OBJECT
 public:
  // `engineReset`: the computer opponent's "Start game" reset, which every collection reader
  // runs first (empty: the readers leave it out).
  SamplingPanel(QWidget* client, SamplingState& sampling, BoardWorkbench& wb, BoardSurface& board, tk::UiSeam& ui,
                EngineReset engineReset);

  SamplingState& sampling;
  BoardWorkbench& wb;

  // ---- controls (client pixels) ----
  QPushButton* Button40;    // "Rdr qq 40"
  tk::RichEdit* RichEdit2;  // the note on the colours and the "DOP." commands
  QPushButton* Button39;    // "+ 1 (stock) 39"
  QGroupBox* GroupBox4;     // "Citaet i zap kelvardo v go_0"
  QPushButton *Button13, *Button42;
  tk::NumEdit *Edit4, *Edit5;  // "Ntek=", "iStek="
  QGroupBox* GroupBox5;
  tk::NumEdit* Edit11;  // "NumDir ="
  QPushButton *Button14, *Button44, *Button46;
  QPushButton* Button26;  // "op mqq (26)"
  QLabel* Label22;        // its count
  // The step's labels: move position, colour letter, winner; the orientation's labels: winning
  // wedge, the three flags, and the counts of wedges 0 to 7 standing round a point.
  QLabel *Label2, *Label3, *Label4, *Label48;
  QLabel *Label18, *Label19, *Label28;
  QLabel* wedgeLabels[8];  // Label36, Label37, Label38, Label42, Label43, Label44, Label45, Label46

  tk::Timer* Timer3;  // 200 ms: one sampling step per tick
  tk::Timer* Timer4;  // 10 ms: the next game of the chain

  // The progress strip of "Sample SGF collection…" and of the chain of "Go(!) 46", shown while one
  // runs, and the line that says how the last of them ended (or was cancelled), shown in its place
  // afterwards.
  tk::BackgroundTask* Task;
  QLabel* SgfStatus;
  // True while a chain of "Go(!) 46" runs, false when it ends or is cancelled: the window disables
  // the commands that would disturb it (the panel disables its own).
  std::function<void(bool running)> onChainBusy;
  // Runs on a converting worker each time the conversion asks whether to stop (between files and
  // between games), from several workers at once; tests hold a conversion there half-way.
  std::function<void()> onSgfStopCheck;
  // The conversion's workers; 0: one a core this process may use. A test that holds the workers
  // at given questions sets 1, so that the questions come in the order of the files.
  int sgfWorkers = 0;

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
  // "Sample SGF collection…": a collection (a folder, an SGF file, a compressed one or an archive)
  // into sample files under OUT (both chosen in dialogs), off the window's thread; then a summary
  // with every skipped game's reason.
  void SampleSGFcollection1Click();

 private:
  void buildControls(QWidget* c);
  // What a reader, a step or a driver command asks the window to show.
  void showCollectionRead(const CollectionRead& r);
  void showSamplingStep(const SamplingStep& step);
  void showBatchStart(const BatchStart& b);
  void syncSamplingTimers();
  void showOrientation();
  void showSgfSummary(const QString& out, const SgfConversionResult& r);
  void showSgfStatus(const QString& text);  // empty: hidden
  // The chain's strip: shown while a chain runs, with its figures after each tick; hidden at its end.
  void showChainProgress();
  void setChainBusy(bool running);
  void cancelChain();  // the strip's Cancel

  BoardSurface& board_;
  tk::UiSeam& ui_;
  EngineReset engineReset_;
  bool chainShown_ = false;  // the strip shows the chain
};

}  // namespace gowb
