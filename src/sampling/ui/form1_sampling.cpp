// The position sampling commands of the main window: the collection readers, the sampling step,
// the batch driver with Timer3 and Timer4, the sample viewers and the WorkBoard commands. The
// work is done by the core (src/sampling); these handlers show what it returns.
#include <QColor>
#include <cstring>
#include <memory>

#include "app/form1.h"
#include "toolkit/ui_seam.h"

namespace gowb {

namespace {
// The text showCollectionRead puts in the message box when a read reports showWarning.
constexpr const char* WARNING_TEXT = "You are in MAP mode! Unchek 'Anime->Map Mode'";

// Where the wedge count labels stand: round the point (1000, 624) as the wedges lie round the
// board (wedge 0 on the upper side next to the left corner, then clockwise).
struct LabelPlace {
  // The text a label carries until showOrientation first replaces it with that wedge's count.
  const char* caption;
  int left, top;
};
//                                            caption    left  top
constexpr LabelPlace WEDGE_LABELS[8] = {{"Label36",  960, 584}, {"Label37", 1008, 584},
                                        {"Label38", 1040, 608}, {"Label42", 1040, 632},
                                        {"Label43", 1008, 656}, {"Label44",  960, 656},
                                        {"Label45",  920, 632}, {"Label46",  920, 608}};
}  // namespace

// Attaches the sampling commands to the form. The eight buttons are connected here but not created
// here, so they must exist before this runs, as must the client widget that parents the labels.
void TForm1::buildSampling() {
  QWidget* c = client();
  Label2 = tk::makeLabel(c, "Label2", 784, 252);
  Label3 = tk::makeLabel(c, "Label3", 832, 252);
  Label4 = tk::makeLabel(c, "Label4", 872, 252);
  Label18 = tk::makeLabel(c, "Label18", 840, 592);
  Label19 = tk::makeLabel(c, "Label19", 840, 616);
  Label28 = tk::makeLabel(c, "Label28", 840, 640);
  Label48 = tk::makeLabel(c, "Label48", 984, 620);
  // The array index is the wedge number: showOrientation writes wedgeCount[w] into wedgeLabels[w],
  // so the order of the table matters. Wedge 3, for example, is Label42 at (1040, 632), on the
  // lower right side.
  for (int w = 0; w < 8; ++w)
    wedgeLabels[w] = tk::makeLabel(c, WEDGE_LABELS[w].caption, WEDGE_LABELS[w].left, WEDGE_LABELS[w].top);

  // At 200 ms a tick and one move a tick, a game of 200 moves takes about 40 seconds. Both
  // handlers end in syncSamplingTimers, which decides whether the timers go on ticking.
  Timer3 = new tk::Timer(this, 200, [this] { Timer3Timer(); });
  Timer4 = new tk::Timer(this, 10, [this] { Timer4Timer(); });

  // Every collection reader first runs the computer opponent's "Start game" reset.
  samplingEngineReset = [this](BoardWorkbench&) { game->startGameReset(); };

  tk::onClick(Button13, [this] { Button13Click(); });
  tk::onClick(Button42, [this] { Button42Click(); });
  tk::onClick(Button14, [this] { Button14Click(); });
  tk::onClick(Button44, [this] { Button44Click(); });
  tk::onClick(Button46, [this] { Button46Click(); });
  tk::onClick(Button39, [this] { Button39Click(); });
  tk::onClick(Button40, [this] { Button40Click(); });
  tk::onClick(Button26, [this] { Button26Click(); });
}

// Shows a game that a reader has just loaded. An optional field that is empty leaves its control
// as it was, so text of an earlier game can stay, while the move list and the move count are
// replaced on every call.
void TForm1::showCollectionRead(const CollectionRead& r) {
  const EditResult& p = r.prepared;
  showMenuChecks();
  // Presence and value are separate here: an absent value keeps the present visibility, and a
  // present false hides the letters.
  if (p.showColumnLetters) Label1->setVisible(*p.showColumnLetters);
  if (p.showRowLetters) Image1->setVisible(*p.showRowLetters);
  RichEdit1->clearLines();
  for (const auto& line : r.lines) RichEdit1->addLine(QString::fromStdString(line));
  if (r.resultComment) Label13->setText(QString::fromStdString(*r.resultComment));
  QLabel* extra[4] = {Label14, Label15, Label16, Label17};
  for (int k = 0; k < 4; ++k)
    if (r.commentWords[k]) extra[k]->setText(QString::fromStdString(*r.commentWords[k]));
  // The first comment word is shown twice, in Label14 and in the status bar.
  if (r.commentWords[0]) StatusBar1->showMessage(QString::fromStdString(*r.commentWords[0]));
  if (r.shownWinner) Label8->setText(QString::number(*r.shownWinner));
  Label21->setText(QString::number(r.moveCount));
  Button2Click();
  // The message comes last, when the controls already show the new game.
  if (r.showWarning) seam().message("Warning", WARNING_TEXT);
}

// Reads the shared orientation state, not a step's result, so it must be called after the core
// call that changed that state.
void TForm1::showOrientation() {
  const OrientationState& o = st.sampling.orientation;
  Label48->setText(QString::number(o.wedge));
  Label18->setText(QString::number(o.flags.flipI));
  Label19->setText(QString::number(o.flags.flipJ));
  Label28->setText(QString::number(o.flags.transposeIJ));
  for (int w = 0; w < 8; ++w) wedgeLabels[w]->setText(QString::number(o.wedgeCount[w]));
}

void TForm1::showSamplingStep(const SamplingStep& step) {
  const ReplayStep& r = step.replay;
  Label2->setText(QString::number(step.positionBefore));
  // A zero letter means there is no colour to show; the empty string clears the label and keeps a
  // null character out of it.
  Label3->setText(step.colourLetter ? QString(QChar(step.colourLetter)) : QString());
  Label4->setText(QString::number(step.winner));
  // A step that took no sample leaves the orientation labels at their earlier values.
  if (step.sampled) showOrientation();
  highlightMove(r);
  Button2Click();
  Edit6->setText(QString::fromStdString(r.movePositionText));
}

// Common end of the batch commands. An ignored start changes nothing on the form, not even the
// timers; otherwise the game number and the game read are shown where present, and then the timers
// follow the new flags.
void TForm1::showBatchStart(const BatchStart& b) {
  if (b.ignored) return;
  if (b.gameNumberText) Edit4->setText(QString::fromStdString(*b.gameNumberText));
  if (b.read) showCollectionRead(*b.read);
  syncSamplingTimers();
}

// The two flags in the sampling state are the one source for the timers. Code that changes a flag
// must come through here afterwards, or a timer keeps running or never starts.
void TForm1::syncSamplingTimers() {
  Timer3->setEnabled(st.sampling.conversionRunning);
  Timer4->setEnabled(st.sampling.nextGamePending);
}

void TForm1::ReadtoRichENtek1Click() {
  Edit4->setValueText(st.sampling.Ntek);
  showCollectionRead(readMasterGame(st.sampling, st.wb, samplingEngineReset));
}

void TForm1::ReadtoRichENtekpp1Click() {
  // The reader runs before Edit4 is filled, so the field shows Ntek as the call leaves it;
  // ReadtoRichENtek1Click fills the field first.
  const CollectionRead r = readNextMasterGame(st.sampling, st.wb, samplingEngineReset);
  Edit4->setValueText(st.sampling.Ntek);
  showCollectionRead(r);
}

void TForm1::ReadtoRicppNtek1Click() { showCollectionRead(readNumberedGame(st.sampling, st.wb, samplingEngineReset)); }

void TForm1::Num1Click() { numberFolder003(st.sampling); }

void TForm1::Writeto10Ntek1Click() { showBatchStart(openSampleSet(st.sampling)); }
void TForm1::RW1Click() { showBatchStart(gowb::convertMasterGame(st.sampling, st.wb, samplingEngineReset)); }
void TForm1::Button13Click() { RW1Click(); }
void TForm1::Button42Click() { showBatchStart(gowb::convertNextMasterGame(st.sampling, st.wb, samplingEngineReset)); }
void TForm1::Writeto10pp1Click() { showBatchStart(openNumberedSampleSet(st.sampling)); }
void TForm1::RWpp1Click() { showBatchStart(gowb::convertNumberedGame(st.sampling, st.wb, samplingEngineReset)); }
void TForm1::Button14Click() { RWpp1Click(); }
void TForm1::Button44Click() { showBatchStart(gowb::convertNextNumberedGame(st.sampling, st.wb, samplingEngineReset)); }
void TForm1::Button46Click() { showBatchStart(gowb::startConversionChain(st.sampling, st.wb, samplingEngineReset)); }

void TForm1::Button39Click() { showSamplingStep(gowb::sampleOneMove(st.sampling, st.wb)); }

// Converts one move per tick. The timers are set last, so the tick that clears conversionRunning
// also stops Timer3, and one that sets nextGamePending starts Timer4.
void TForm1::Timer3Timer() {
  const ConversionStep t = gowb::convertNextMove(st.sampling, st.wb);
  showSamplingStep(t.step);
  if (t.refreshRowLetters) {
    Image1->show();
    // One pixel right and back makes Qt process the move of the widget while its position stays
    // the same: x 20 becomes 21, then 20 again.
    Image1->move(Image1->x() + 1, Image1->y());
    Image1->move(Image1->x() - 1, Image1->y());
  }
  syncSamplingTimers();
}

void TForm1::Timer4Timer() {
  const ChainStep t = gowb::chainNextGame(st.sampling, st.wb, samplingEngineReset);
  if (t.next) showBatchStart(*t.next);
  // Needed besides the call in showBatchStart, which is not reached when there is no next game and
  // is skipped when the start is ignored.
  syncSamplingTimers();
}

void TForm1::ShNtekiSek01Click() {
  // The board is drawn again only when the call reports success.
  if (showStoredSample(st.sampling, st.wb, 0)) Button2Click();
}

void TForm1::ShNtekiSek11Click() {
  if (showStoredSample(st.sampling, st.wb, 1)) Button2Click();
}

void TForm1::Ntek92ZapstockX1Click() {
  Edit4->setValueText(st.sampling.Ntek);
  const TwentiethPosition z = loadTwentiethPosition(st.sampling, st.wb, samplingEngineReset);
  // The game is shown first; the orientation and the move position reached after loading are then
  // written from the shared state.
  showCollectionRead(z.read);
  showOrientation();
  Edit6->setText(QString::number(st.wb.movePosition));
  Button2Click();
}

void TForm1::PokqqPok1921Click() {
  // The WorkBoard drawn as the board is (white 1, black 2) but on yellow; the next repaint
  // replaces it.
  auto picture = std::make_unique<BoardWorkbench>(st.wb);
  // The cells are overwritten in a copy, so the real board keeps its stones. The copy takes as
  // many bytes as the board's cell array holds, so the picture must have at least that size and
  // the same layout.
  std::memcpy(picture->board.cells, workBoardPicture(st.sampling), sizeof picture->board.cells);
  ui::paintBoard(canvas(), *picture, ui::ViewMode::Normal, false, Qt::yellow);
}

void TForm1::Button40Click() {
  // Its "Normal" view would draw the WorkBoard and then count the field; no view is ever selected.
  if (gowb::workBoardViewSelected(st.sampling)) areaPanel->Button37Click();
}

void TForm1::Button26Click() { Label22->setText(QString::number(gowb::refillCandidatePoints(st.sampling))); }

}  // namespace gowb
