// The main window's handlers for mouse editing, the board commands, reading and writing the
// move list and replay. Each calls the core with the program's state and then does what the
// core's result asks of the window.
#include <QStatusBar>
#include <stdexcept>

#include "app/form1.h"
#include "common/file_io.h"
#include "board/rtf.h"
#include "board/sgf_readers.h"
#include "toolkit/ui_seam.h"

namespace gowb {

namespace {

const QString kSgfFilter = "sgf files|*.sgf";

// The length is passed along with the bytes, so a zero byte inside a line does not cut it short.
// Bytes that are not valid UTF-8 become replacement characters and do not come back through
// fromQt.
QStringList toQt(const std::vector<std::string>& lines) {
  QStringList out;
  for (const auto& l : lines) out << QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size()));
  return out;
}

std::vector<std::string> fromQt(const QStringList& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.toUtf8().toStdString());
  return out;
}

}  // namespace

// The buttons and the replay panel must exist by now. The replay panel makes its timer in wire(),
// so its handlers must not run earlier.
void TForm1::wireMoveList() {
  client()->onMouseDown = [this](Qt::MouseButton b, int x, int y) { FormMouseDown(b, x, y); };
  client()->onMouseMove = [this](int x, int y) { FormMouseMove(x, y); };
  tk::onClick(Button20, [this] { Button20Click(); });
  tk::onClick(Button7, [this] { Button7Click(); });
  tk::onClick(Button21, [this] { Button21Click(); });
  tk::onClick(Button24, [this] { Button24Click(); });
  tk::onClick(Button33, [this] { Button33Click(); });
  tk::onClick(Button5, [this] { Button5Click(); });
  tk::onClick(Button45, [this] { Button45Click(); });
  tk::onClick(Button6, [this] { Button6Click(); });
  replay->wire();
}

// The flags in the program state are the source and the menu checks only mirror them, so a command
// changes the flag and the check follows here.
void TForm1::showMenuChecks() {
  N19x19Board1->setChecked(st.wb.board19Checked);
  N9x9Board1->setChecked(st.wb.board9Checked);
  Mousedeleting1->setChecked(st.wb.mouseDeletingChecked);
  Record1->setChecked(st.wb.recordChecked);
  Notpaint1->setChecked(st.wb.notPaintChecked);
  IsKVworks1->setChecked(st.wb.kvWorksChecked);
  POK1231->setChecked(st.sampling.pok123Checked);
}

// The two moves cancel out, so the position stays the same; they are there to get the row letters
// repainted.
void TForm1::nudgeImage1() {
  Image1->move(Image1->x() + 1, Image1->y());
  Image1->move(Image1->x() - 1, Image1->y());
}

// The frame recording step that placements and "det KV 27" ask for while "Record" is checked.
void TForm1::recordFrame() { framePanel->Button32Click(); }

// Carries out a core result on the window. The order of the steps matters: the state is already
// changed, clearing comes before adding, the redraw before the markers, and the frame is recorded
// last of the drawing steps.
void TForm1::applyEdit(const EditResult& r) {
  if (r.startGame) {
    // A read's preparation begins with the start-game reset, which the core can only ask for
    // after it has done the rest: run the reset now, then the rest once more on top of it.
    game->startGameReset();
    EditResult rest = prepareGameRead(st.wb);
    // With the request cleared, the nested call takes the normal path, so the recursion ends after
    // one level. The other fields of `r` are dropped in favour of this fresh result.
    rest.startGame = false;
    applyEdit(rest);
    return;
  }
  showMenuChecks();
  tk::Canvas& c = canvas();
  if (r.greenLineY) {  // drawn in the pen mode the canvas has before the command
    c.pen.color = Qt::green;
    c.pen.style = tk::PenStyle::Solid;
    c.pen.width = 1;
    c.MoveTo(0, *r.greenLineY);
    c.LineTo(398, *r.greenLineY);
  }
  if (r.penModeCopy) c.pen.mode = tk::PenMode::Copy;
  if (r.clearBoardArea) {
    c.pen.style = tk::PenStyle::None;
    c.brush.style = tk::BrushStyle::Solid;
    c.brush.color = tk::buttonFace();
    c.FillRect(0, 0, 500, 500);
  }
  // An unset optional leaves its control as it is, while a set one holding false hides it; hence
  // the test of the optional first and the dereference after it.
  if (r.showColumnLetters) Label1->setVisible(*r.showColumnLetters);
  if (r.showRowLetters) Image1->setVisible(*r.showRowLetters);
  // Clearing precedes appending, so a result that asks for both leaves just the new line.
  if (r.clearMoveList) RichEdit1->clearLines();
  if (r.appendLine) RichEdit1->addLine(QString::fromStdString(*r.appendLine));
  if (r.movePositionText) Edit6->setText(QString::fromStdString(*r.movePositionText));
  if (r.moveCountText) Label21->setText(QString::fromStdString(*r.moveCountText));
  if (r.gameInfoText)
    for (QLabel* l : {Label13, Label14, Label15, Label16, Label17}) l->setText(QString::fromStdString(*r.gameInfoText));
  tk::NumEdit* toolEdits[4] = {Edit7, Edit8, Edit9, Edit10};
  for (int i = 0; i < 4; ++i)
    if (r.toolValueTexts[i]) toolEdits[i]->setText(QString::fromStdString(*r.toolValueTexts[i]));
  if (r.redraw) Button2Click();
  // The markers follow the redraw so that they lie on top of the fresh board. NotXor with a black
  // pen inverts the pixels: 0xFF becomes 0x00, and the same ellipse drawn again brings 0xFF back,
  // so a marker can be removed without a repaint.
  if (!r.markers.empty()) {
    c.pen.mode = tk::PenMode::NotXor;
    c.pen.style = tk::PenStyle::Solid;
    c.pen.color = Qt::black;
    c.pen.width = 2;
    c.brush.style = tk::BrushStyle::Clear;
    // A markerH of 21 selects the 9 x 9 geometry, and any other value the 19 x 19 one.
    const int size = r.markerH == 21 ? 9 : 19;
    for (const Point& p : r.markers) {
      const Rect m = markerRect(size, p);
      c.Ellipse(m.left, m.top, m.right, m.bottom);
    }
  }
  if (r.computerReply) game->computerReply();
  // Frames are copied from the canvas, so this must wait until the board, the markers and the call
  // for a computer reply are done.
  if (r.recordFrame) recordFrame();
  if (r.refreshRowLetters) nudgeImage1();
}

void TForm1::highlightMove(const ReplayStep& s) {
  // This acts on whatever is selected at the moment, so it must run before select() moves the
  // selection to the new move; otherwise the earlier move would stay red and bold.
  if (s.unhighlightSelection) {
    RichEdit1->setSelColor(Qt::black);
    RichEdit1->setSelBold(false);
  }
  RichEdit1->select(s.highlightStart, s.highlightLength);
  RichEdit1->setSelColor(Qt::red);
  RichEdit1->setSelBold(true);
}

void TForm1::evaluateArea() {
  areaPanel->Button37Click();
  areaPanel->Button38Click();
}

void TForm1::refreshRowLetters() {
  Image1->show();
  nudgeImage1();
}

// Buttons other than left and right are ignored before any state changes. The view mode is copied
// into the state on each event, because the core gets the state and the mouse position but cannot
// ask the window.
void TForm1::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  st.wb.view3DPlus = viewMode() == ui::ViewMode::ThreeDPlus;
  applyEdit(gowb::pressOnBoard(st.wb, button == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, x, y));
}

void TForm1::FormMouseMove(int x, int y) {
  st.wb.view3DPlus = viewMode() == ui::ViewMode::ThreeDPlus;
  applyEdit(gowb::hoverOverBoard(st.wb, x, y));
}

// In these one-line handlers the core call is evaluated first and changes the state, so applyEdit
// already sees the new flags when it sets the menu checks.
void TForm1::N19x19Board1Click() { applyEdit(gowb::toggleBoard19(st.wb)); }
void TForm1::N9x9Board1Click() { applyEdit(gowb::toggleBoard9(st.wb)); }
void TForm1::New1Click() { applyEdit(gowb::newBoard(st.wb)); }
void TForm1::N0New1Click() { applyEdit(gowb::emptyBoardForReplay(st.wb)); }
void TForm1::Undo1Click() { applyEdit(gowb::undoLast9x9Stone(st.wb)); }
void TForm1::Pass1Click() { applyEdit(gowb::passTurn(st.wb)); }
void TForm1::Button20Click() { applyEdit(gowb::passOrAskComputer(st.wb)); }
void TForm1::Mousedeleting1Click() { applyEdit(gowb::toggleMouseDeleting(st.wb)); }
void TForm1::Button7Click() { applyEdit(gowb::showToolValues(st.wb)); }
void TForm1::Button21Click() { applyEdit(gowb::placeToolStone(st.wb)); }
void TForm1::Button24Click() { applyEdit(gowb::placeOrientedToolStone(st.wb, st.sampling.orientation.flags)); }

void TForm1::Button33Click() {
  const auto path = seam().openFile(this, kSgfFilter);
  // Cancelling the dialog leaves before anything is cleared, so the current game stays.
  if (!path) return;
  st.wb.board.clearCells();
  Button2Click();
  st.wb.movePosition = -1;
  RichEdit1->clearLines();
  st.wb.moves.moveCount = 0;
  const FileRead bytes = readFile(path->toStdString());
  // A file that cannot be read counts as an empty OwnRead, so the move list ends up empty and the
  // same store step still runs.
  const OwnRead read = bytes ? readOwnFormat(bytes.bytes) : OwnRead{};
  RichEdit1->setLines(toQt(read.lines));
  storeOwnRead(st.wb, read);
}

// The preparation runs before the dialog, so the old game is reset even if the user cancels; the
// move count label is then refreshed from the state in either case.
void TForm1::Button5Click() {
  applyEdit(prepareGameRead(st.wb));
  const auto path = seam().openFile(this, kSgfFilter);
  if (path) {
    const FileRead bytes = readFile(path->toStdString());
    const LongSgfRead read = bytes ? readLongSgf(bytes.bytes) : LongSgfRead{};
    if (read.resultComment) Label13->setText(QString::fromStdString(*read.resultComment));
    QLabel* extras[4] = {Label14, Label15, Label16, Label17};
    // A word the reader did not find leaves its label with the text the preparation gave it.
    for (int i = 0; i < 4; ++i)
      if (read.extraWords[i]) extras[i]->setText(QString::fromStdString(*read.extraWords[i]));
    if (read.extraWords[0]) StatusBar1->showMessage(QString::fromStdString(*read.extraWords[0]));
    RichEdit1->setLines(toQt(read.lines));
    storeLongSgfRead(st.wb, read);
  }
  Label21->setText(QString::number(st.wb.moves.moveCount));
}

// The field is cleared after the read, and also when the dialog was cancelled, since Button5Click
// reports nothing back.
void TForm1::ReadSGF1Click() {
  Button5Click();
  st.wb.field.clear();
}

// Takes a fixed file name relative to the working folder and shows no dialog. If the file is not
// readable, an empty read is stored instead.
void TForm1::Button45Click() {
  applyEdit(prepareGameRead(st.wb));
  const FileRead bytes = readFile("79.sgf");
  const CompactSgfRead read = bytes ? readCompactSgf(bytes.bytes) : CompactSgfRead{};
  if (read.showWarning) seam().message("Warning", "You are in MAP mode! Unchek 'Anime->Map Mode'");
  RichEdit1->setLines(toQt(read.lines));
  // The store comes before the labels because they show the move count and winner from the state,
  // not from `read`.
  storeCompactSgfRead(st.wb, read);
  Label21->setText(QString::number(st.wb.moves.moveCount));
  Label8->setText(QString::number(st.wb.gameWinner));
}

// The saved text comes from the lines of RichEdit1, not from the stored moves, so resetting the
// board, position and move count first does not alter the file. The reset also stands if the write
// then fails and throws.
void TForm1::Button6Click() {
  const auto path = seam().saveFile(this, kSgfFilter);
  if (!path) return;
  st.wb.board.clearCells();
  st.wb.movePosition = -1;
  st.wb.moves.moveCount = 0;
  // Written beside the old file and renamed over it: a failed write keeps the old file.
  if (FileStatus s = writeFileAtomic(path->toStdString(), writeRtf(fromQt(RichEdit1->lines()))); !s)
    throw std::runtime_error("Cannot create file \"" + path->toStdString() + "\"\n" + s.error);
}

}  // namespace gowb
