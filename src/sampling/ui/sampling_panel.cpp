/*
 * Connects the sampling core to the main window: a click or timer tick calls one core function
 * with the shared SamplingState and BoardWorkbench, and a show method puts the returned struct
 * into labels and onto the board. Batch work runs in ticks on the window's thread. The core sets
 * two flags in the state, syncSamplingTimers copies them to the timers, and each tick calls the
 * core again until the flags drop. The SGF collection conversion instead runs on a background task
 * and touches widgets only in the step it returns. The chain and that conversion share one
 * progress strip, and chainShown_ tells whether the strip belongs to the chain.
 */
#include "common/cores.h"
#include "sampling/ui/sampling_panel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <memory>
#include <thread>

#include "sampling/sampling_step.h"

namespace gowb {

namespace {

// Where the wedge count labels stand: round the point (1000, 624) as the wedges lie round the
// board (wedge 0 on the upper side next to the left corner, then clockwise).
struct LabelPlace {
  const char* caption;
  // Client pixels of the label's top left corner: wedge 0 at (960, 584) stands 40 left of and 40
  // above the point (1000, 624).
  int left, top;
};
//                                            caption    left  top
constexpr LabelPlace WEDGE_LABELS[8] = {{"Label36",  960, 584}, {"Label37", 1008, 584},
                                        {"Label38", 1040, 608}, {"Label42", 1040, 632},
                                        {"Label43", 1008, 656}, {"Label44",  960, 656},
                                        {"Label45",  920, 632}, {"Label46",  920, 608}};

// A game of a collection as the board shows it.
GameReadView gameReadView(const CollectionRead& r) {
  // Flattens what a reader returned into the board's own struct, so that the board surface does
  // not depend on the sampling types. The winner shown is shownWinner, the reader's value meant
  // for display.
  GameReadView v;
  v.showColumnLetters = r.prepared.showColumnLetters;
  v.showRowLetters = r.prepared.showRowLetters;
  v.lines = r.lines;
  v.resultComment = r.resultComment;
  for (int k = 0; k < 4; ++k) v.commentWords[k] = r.commentWords[k];
  v.winner = r.shownWinner;
  v.moveCount = r.moveCount;
  return v;
}

}  // namespace

// Keeps references to the state, the workbench, the board and the UI seam, so all four must
// outlive the panel. The client widget is the QObject parent and deletes the panel with itself.
SamplingPanel::SamplingPanel(QWidget* client, SamplingState& samplingState, BoardWorkbench& board,
                             BoardSurface& surface, tk::UiSeam& ui, EngineReset engineReset)
    : QObject(client),
      sampling(samplingState),
      wb(board),
      board_(surface),
      ui_(ui),
      engineReset_(std::move(engineReset)) {
  // The controls come before the timers because the tick handlers write to labels and edits that
  // buildControls creates.
  buildControls(client);
  Timer3 = new tk::Timer(this, 200, [this] { Timer3Timer(); });
  Timer4 = new tk::Timer(this, 10, [this] { Timer4Timer(); });
}

// Creates each widget as a child of the client or of a group box, so Qt's parent chain frees them
// and the panel deletes none. Group box children use coordinates relative to their box.
void SamplingPanel::buildControls(QWidget* c) {
  Button40 = tk::makeButton(c, "Rdr qq 40", 16, 40, 65, 25, [this] { Button40Click(); });

  RichEdit2 = new tk::RichEdit(c);
  RichEdit2->setGeometry(880, 0, 257, 161);
  RichEdit2->setLines({"#define EMPTY 0 #define WHITE ", "1 #define BLACK 2", "", "", "DOP.",
                       "Sh Ntek iSek 0 => Pokazivaet ", "iSek hoc iz partii Ntek 0 iz Stoka",
                       "Sh Ntek iSek 1 => Pokazivaet ", "iSek hoc iz partii Ntek 1 iz Stoka", "", ""});

  Button39 = tk::makeButton(c, "+ 1 (stock) 39", 784, 216, 105, 33, [this] { Button39Click(); });

  GroupBox4 = new QGroupBox("Citaet i zap kelvardo v go_0", c);
  GroupBox4->setGeometry(696, 272, 193, 145);
  Button13 = tk::makeButton(GroupBox4, "R + W", 8, 24, 81, 25, [this] { Button13Click(); });
  Button42 = tk::makeButton(GroupBox4, "+1 R W 42", 96, 24, 89, 25, [this] { Button42Click(); });
  tk::makeLabel(GroupBox4, "Ntek=", 8, 68);
  // The edit is handed the address of the state's field, so the SamplingState must stay where it
  // is while the edit lives. Handlers that change Ntek through the core refresh the text
  // themselves.
  Edit4 = new tk::NumEdit(GroupBox4, "0", &sampling.Ntek);
  Edit4->setGeometry(56, 64, 65, 21);
  tk::makeLabel(GroupBox4, "iStek=", 8, 100);
  Edit5 = new tk::NumEdit(GroupBox4, "0", &sampling.iStek);
  Edit5->setGeometry(56, 96, 65, 21);

  GroupBox5 = new QGroupBox("GroupBox5", c);
  GroupBox5->setGeometry(912, 224, 225, 193);
  tk::makeLabel(GroupBox5, "NumDir =", 8, 28);
  // Unlike Edit4 and Edit5, which start with the text "0", this one starts with the value the
  // state already holds.
  Edit11 = new tk::NumEdit(GroupBox5, QString::number(sampling.NumDir), &sampling.NumDir);
  Edit11->setGeometry(72, 24, 65, 21);
  Button14 = tk::makeButton(GroupBox5, "R + W 14", 8, 64, 97, 25, [this] { Button14Click(); });
  Button44 = tk::makeButton(GroupBox5, "+1 RW 44", 112, 64, 97, 25, [this] { Button44Click(); });
  Button46 = tk::makeButton(GroupBox5, "Go(!) 46", 8, 112, 201, 41, [this] { Button46Click(); });
  Button46->setFont(tk::boldPixelFont(13));

  Button26 = tk::makeButton(c, "op mqq (26)", 80, 448, 97, 25, [this] { Button26Click(); });
  Label22 = tk::makeLabel(c, "0", 224, 456);

  Label2 = tk::makeLabel(c, "Label2", 784, 252);
  Label3 = tk::makeLabel(c, "Label3", 832, 252);
  Label4 = tk::makeLabel(c, "Label4", 872, 252);
  Label18 = tk::makeLabel(c, "Label18", 840, 592);
  Label19 = tk::makeLabel(c, "Label19", 840, 616);
  Label28 = tk::makeLabel(c, "Label28", 840, 640);
  Label48 = tk::makeLabel(c, "Label48", 984, 620);
  // The array index is the wedge number and showOrientation fills the labels by that same index,
  // so reordering WEDGE_LABELS would put counts beside the wrong wedges.
  for (int w = 0; w < 8; ++w)
    wedgeLabels[w] = tk::makeLabel(c, WEDGE_LABELS[w].caption, WEDGE_LABELS[w].left, WEDGE_LABELS[w].top);

  SgfStatus = tk::makeLabel(c, "", 20, 606);
  SgfStatus->setObjectName("SgfStatus");
  // Starts hidden because it occupies the same place as the progress strip created next. Text is
  // put here once the strip is gone or when no work was started.
  SgfStatus->hide();
  Task = new tk::BackgroundTask(c);
  // The strip ends at x = 16 + 810 = 826, which leaves 14 pixels before the labels at 840.
  Task->setGeometry(16, 600, 810, 30);  // up to the labels at 840: room for the figures' line
  Task->onFailed = [this](const QString& caption, const QString& error) {
    showSgfStatus(caption + " failed: " + error);
  };
}

void SamplingPanel::showSgfStatus(const QString& text) {
  SgfStatus->setText(text);
  // No layout manages this label, so it must be resized to its new text or a longer message would
  // be cut off.
  SgfStatus->adjustSize();
  SgfStatus->setVisible(!text.isEmpty());
}

void SamplingPanel::showCollectionRead(const CollectionRead& r) {
  // The board is updated before the warning is raised, so the game is already handed to it when
  // the message appears.
  board_.showGameRead(gameReadView(r));
  if (r.showWarning) ui_.message("Warning", kMapModeWarning);
}

void SamplingPanel::showOrientation() {
  const OrientationState& o = sampling.orientation;
  Label48->setText(QString::number(o.wedge));
  Label18->setText(QString::number(o.flags.flipI));
  Label19->setText(QString::number(o.flags.flipJ));
  Label28->setText(QString::number(o.flags.transposeIJ));
  for (int w = 0; w < 8; ++w) wedgeLabels[w]->setText(QString::number(o.wedgeCount[w]));
}

void SamplingPanel::showSamplingStep(const SamplingStep& step) {
  const ReplayStep& r = step.replay;
  Label2->setText(QString::number(step.positionBefore));
  // A zero letter means there is no colour to show: the label is emptied instead of receiving a
  // null character.
  Label3->setText(step.colourLetter ? QString(QChar(step.colourLetter)) : QString());
  Label4->setText(QString::number(step.winner));
  // A step that took no sample leaves the orientation labels showing the last sampled one.
  if (step.sampled) showOrientation();
  board_.highlightMove(r);
  board_.redraw();
  board_.showMovePosition(QString::fromStdString(r.movePositionText));
}

// Common end of the commands that start or continue a conversion. An ignored command returns
// before anything is touched, so the edit, the status line and the timers stay as they were.
void SamplingPanel::showBatchStart(const BatchStart& b) {
  if (b.ignored) return;
  if (b.gameNumberText) Edit4->setText(QString::fromStdString(*b.gameNumberText));
  if (b.read) showCollectionRead(*b.read);
  // The line under the board names a game that could not be read (and says nothing otherwise).
  showSgfStatus(b.unreadGame ? QString::fromStdString(*b.unreadGame) + "; no sample files written" : QString());
  // Needed last because the core call may have started or ended a conversion, and the timers do
  // not follow the state's flags by themselves.
  syncSamplingTimers();
}

// The state's flags are the only source for whether the timers run. Call this after any core call
// that may change them, otherwise a started conversion would not advance or a finished one would
// keep ticking.
void SamplingPanel::syncSamplingTimers() {
  Timer3->setEnabled(sampling.conversionRunning);
  Timer4->setEnabled(sampling.nextGamePending);
}

void SamplingPanel::ReadtoRichENtek1Click() {
  Edit4->setValueText(sampling.Ntek);
  showCollectionRead(readMasterGame(sampling, wb, engineReset_));
}

void SamplingPanel::ReadtoRichENtekpp1Click() {
  // Read first and refresh Edit4 afterwards, so that the edit shows Ntek as the read leaves it.
  // The result is kept because the board is shown last.
  const CollectionRead r = readNextMasterGame(sampling, wb, engineReset_);
  Edit4->setValueText(sampling.Ntek);
  showCollectionRead(r);
}

void SamplingPanel::ReadtoRicppNtek1Click() { showCollectionRead(readNumberedGame(sampling, wb, engineReset_)); }

void SamplingPanel::Num1Click() { numberFolder003(sampling); }

void SamplingPanel::Writeto10Ntek1Click() { showBatchStart(openSampleSet(sampling)); }
void SamplingPanel::RW1Click() { showBatchStart(gowb::convertMasterGame(sampling, wb, engineReset_)); }
void SamplingPanel::Button13Click() { RW1Click(); }
void SamplingPanel::Button42Click() { showBatchStart(gowb::convertNextMasterGame(sampling, wb, engineReset_)); }
void SamplingPanel::Writeto10pp1Click() { showBatchStart(openNumberedSampleSet(sampling)); }
void SamplingPanel::RWpp1Click() { showBatchStart(gowb::convertNumberedGame(sampling, wb, engineReset_)); }
void SamplingPanel::Button14Click() { RWpp1Click(); }
void SamplingPanel::Button44Click() { showBatchStart(gowb::convertNextNumberedGame(sampling, wb, engineReset_)); }
void SamplingPanel::Button46Click() {
  // The strip shows one piece of work at a time: a chain waits for an SGF conversion to end.
  if (Task->isRunning()) {
    // When the running work is the chain itself, nothing is said, as its figures are already on
    // the strip.
    if (!chainShown_) showSgfStatus("Go(!) 46 waits: Sample SGF collection is running");
    return;
  }
  const BatchStart b = gowb::startConversionChain(sampling, wb, engineReset_);
  // Shown before the strip is begun: this clears an old status line from the place the strip
  // takes, and starts the timers.
  showBatchStart(b);
  // No chain came into being in either case, so the strip is not taken. For an unread game, the
  // reason set by showBatchStart stays visible.
  if (b.ignored || b.unreadGame) return;
  // If the strip is not granted, chainShown_ stays false. The controls are then not disabled and
  // showChainProgress does nothing, while the timers still drive the conversion.
  chainShown_ = Task->begin("Go(!) 46", "games", [this] { cancelChain(); });
  if (chainShown_) setChainBusy(true);
  showChainProgress();
}

// Called after each tick and after a cancel. It is also where the chain's end is noticed: once the
// core reports that nothing runs, the strip is released and the controls are enabled again.
void SamplingPanel::showChainProgress() {
  if (!chainShown_) return;
  const ChainProgress p = gowb::conversionChainProgress(sampling, wb);
  if (!p.running) {
    // Cleared before the strip is finished, so that a nested call returns at once and the end is
    // handled a single time.
    chainShown_ = false;
    Task->finish();
    setChainBusy(false);
    return;
  }
  // With game 12, move 40 and a move count of 210 the note reads "game 12  move 40 of 210".
  Task->update(p.gamesDone, p.gamesTotal, QString("game %1  move %2 of %3").arg(p.game).arg(p.move).arg(p.moveCount));
}

void SamplingPanel::setChainBusy(bool running) {
  // The list's element type is spelled out because buttons and edits are different pointer types.
  // The edits are included since they are tied to Ntek, iStek and NumDir in the state the chain
  // works on.
  for (QWidget* w : std::initializer_list<QWidget*>{Button13, Button42, Button14, Button44, Button46, Button39, Button40,
                                                    Button26, Edit4, Edit5, Edit11})
    w->setEnabled(!running);
  if (onChainBusy) onChainBusy(running);
}

void SamplingPanel::cancelChain() {
  const ChainCancel c = gowb::cancelConversionChain(sampling);
  // Done even when nothing was cancelled, so that the timers match the flags whatever the core
  // did.
  syncSamplingTimers();
  if (!c.cancelled) return;
  Edit4->setText(QString::fromStdString(c.gameNumberText));
  showChainProgress();  // the chain no longer runs: the strip goes
  if (c.errors.empty()) {
    showSgfStatus("Go(!) 46 cancelled: the sample files are as they were");
  } else {
    // Just the first error is written out: with three errors the line ends in " (and 2 more)",
    // with one it has no suffix.
    QString more = c.errors.size() > 1 ? QString(" (and %1 more)").arg(c.errors.size() - 1) : QString();
    showSgfStatus("Go(!) 46 cancelled; " + QString::fromStdString(c.errors.front()) + more);
  }
}

void SamplingPanel::Button39Click() { showSamplingStep(gowb::sampleOneMove(sampling, wb)); }

// One tick converts one move. The timers are matched after the step because it may have been the
// game's last, which can end this timer's work or leave the next game to Timer4.
void SamplingPanel::Timer3Timer() {
  const ConversionStep t = gowb::convertNextMove(sampling, wb);
  showSamplingStep(t.step);
  if (t.refreshRowLetters) board_.refreshRowLetters();
  syncSamplingTimers();
  showChainProgress();
}

void SamplingPanel::Timer4Timer() {
  const ChainStep t = gowb::chainNextGame(sampling, wb, engineReset_);
  if (t.next) showBatchStart(*t.next);
  // Repeated although showBatchStart does it too: that call is skipped when there is no next game
  // and returns early for an ignored start, and Timer4 must follow nextGamePending in those cases
  // as well.
  syncSamplingTimers();
  showChainProgress();
  // Comes last so that it replaces the line showBatchStart wrote for the same unread game. That
  // one says no sample files were written, whereas here the earlier games of the chain were
  // converted.
  if (t.next && t.next->unreadGame)
    showSgfStatus("Go(!) 46 stopped at game " + QString::number(sampling.Ntek) + ": " +
                  QString::fromStdString(*t.next->unreadGame) + "; the games before it are converted");
}

void SamplingPanel::ShNtekiSek01Click() {
  if (showStoredSample(sampling, wb, 0)) board_.redraw();
}

void SamplingPanel::ShNtekiSek11Click() {
  if (showStoredSample(sampling, wb, 1)) board_.redraw();
}

void SamplingPanel::Ntek92ZapstockX1Click() {
  Edit4->setValueText(sampling.Ntek);
  const TwentiethPosition z = loadTwentiethPosition(sampling, wb, engineReset_);
  showCollectionRead(z.read);
  showOrientation();
  // Each step highlights its move and lifts the one before: what stays is the last step's move.
  if (z.lastStep) board_.highlightMove(*z.lastStep);
  // Taken from the workbench and not from the last step, so the position is also shown when there
  // was no step.
  board_.showMovePosition(QString::number(wb.movePosition));
  board_.redraw();
}

// The WorkBoard drawn as the board is (white 1, black 2) but on yellow; the next repaint
// replaces it.
void SamplingPanel::PokqqPok1921Click() { board_.paintPicture(workBoardPicture(sampling), Qt::yellow); }

void SamplingPanel::Button40Click() {
  // Its "Normal" view would draw the WorkBoard and then count the field; no view is ever selected.
  if (gowb::workBoardViewSelected(sampling)) board_.countArea();
}

void SamplingPanel::Button26Click() { Label22->setText(QString::number(gowb::refillCandidatePoints(sampling))); }

namespace {

// The names of the files that "Sample SGF collection…" offers: SGF files, compressed or not, and
// archives; a file of any name may be chosen too, since its bytes tell what it is.
const QString SGF_COLLECTION_FILTER = QStringLiteral(
    "SGF files and archives|*.sgf;*.sgfs;*.sgf.gz;*.sgf.bz2;*.sgf.xz;*.sgf.zst;*.sgfs.gz;*.sgfs.bz2;*.sgfs.xz;"
    "*.sgfs.zst;*.tar;*.zip;*.tgz;*.tbz2;*.txz;*.tzst;*.tar.gz;*.tar.bz2;*.tar.xz;*.tar.zst|All files|*");

}  // namespace

void SamplingPanel::SampleSGFcollection1Click() {
  // Also refuses while the chain holds the strip, since both use the same Task.
  if (Task->isRunning()) return;
  QWidget* window = Task->window();
  const std::optional<QString> from =
      ui_.chooseFileOrFolder(window, "Sample SGF collection: the collection", SGF_COLLECTION_FILTER);
  // Leaving either dialog without a choice ends the command before anything has changed, the
  // status line included.
  if (!from) return;
  const std::optional<QString> out = ui_.chooseFolder(window, "Sample SGF collection: OUT");
  if (!out) return;
  SgfConversionOptions options;
  options.out = out->toStdString();
  options.paths = {from->toStdString()};
  // Zero or a negative setting means one worker for each usable core.
  options.workers = sgfWorkers > 0 ? sgfWorkers : usableCores();
  options.lock.wait = false;  // the window does not wait for another conversion into OUT: it says so
  const QString outText = *out;
  showSgfStatus("");
  // The conversion writes only under OUT and reads nothing of the program's state. Cancel stops it
  // between games; a stopped conversion leaves OUT as it was, one that ended first is shown as done.
  Task->startAnsweringCancel(
      "Sample SGF collection", "files",
      [this, options, outText, check = onSgfStopCheck](WorkProgress& progress) mutable -> tk::BackgroundTask::Commit {
        // The options were captured by value because the click handler returns long before the
        // conversion ends. The callbacks set here refer to `progress`, so they are valid only
        // during the convertSgfCollection call below.
        options.progress = [&progress](const SgfProgress& p) {
          progress.total = p.totalFiles;  // 0 while the files are listed: a busy bar
          progress.done = p.files;
          progress.setNote("games " + std::to_string(p.games) + "  positions " + std::to_string(p.positions) +
                           "  skipped " + std::to_string(p.skipped));
        };
        options.stopRequested = [&progress, check] {
          if (check) check();
          return cancelRequested(&progress);
        };
        // A stopped run removes what it staged: the strip counts the files.
        options.removalProgress = [&progress](long long removed, long long total) {
          // With nothing to remove, the conversion's last figures stay. Storing a total of 0 would
          // turn the strip into a busy bar.
          if (total == 0) return;
          progress.total = total;
          progress.done = removed;
          progress.setNote("removing " + std::to_string(removed) + " of " + std::to_string(total) + " staged files");
        };
        // Held by a shared pointer so that the returned step can be copied without copying the
        // result and its messages.
        auto result = std::make_shared<SgfConversionResult>(convertSgfCollection(options));
        return [this, outText, result] {
          // Three endings are told apart: stopped cleanly, stopped with a failure (the first
          // message is shown), and run to the end. The last shows the summary even if some files
          // failed, and the summary says so.
          if (result->stopped && !result->failed) {
            showSgfStatus("Sample SGF collection cancelled: " + outText + " is as it was");
            return;
          }
          if (result->stopped) {
            showSgfStatus("Sample SGF collection cancelled; " +
                          QString::fromStdString(result->messages.empty() ? "" : result->messages.front()));
            return;
          }
          showSgfStatus(QString("Sample SGF collection: games %1, positions %2, skipped %3")
                            .arg(result->games)
                            .arg(result->positions)
                            .arg(result->skipped));
          // The status line is set first because the summary is modal, so the figures already
          // stand in the window behind it.
          showSgfSummary(outText, *result);
        };
      });
}

void SamplingPanel::showSgfSummary(const QString& out, const SgfConversionResult& r) {
  // The dialog lives on the stack and owns the widgets made below, so showModal must not return
  // before the dialog is closed.
  QDialog box(Task->window());
  box.setObjectName("SgfSummary");
  box.setWindowTitle("Sample SGF collection");
  auto* layout = new QVBoxLayout(&box);
  auto* figures = new QLabel(QString("%1: games %2, positions %3, skipped %4%5")
                                 .arg(out)
                                 .arg(r.games)
                                 .arg(r.positions)
                                 .arg(r.skipped)
                                 .arg(r.failed ? "; some files could not be read or written" : ""),
                             &box);
  figures->setObjectName("SgfSummaryFigures");
  layout->addWidget(figures);
  // The reasons, one line each, in a box the user can select and copy from.
  auto* reasons = new QPlainTextEdit(&box);
  reasons->setObjectName("SgfSummaryReasons");
  reasons->setReadOnly(true);
  QStringList lines;
  for (const std::string& m : r.messages) lines << QString::fromStdString(m);
  // Set as plain text, so that characters such as "<" in a file name or reason are shown literally
  // and not taken for markup.
  reasons->setPlainText(lines.join('\n'));
  layout->addWidget(reasons);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(buttons);
  box.resize(640, 360);
  ui_.showModal(&box);
}

}  // namespace gowb
