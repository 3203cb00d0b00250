/*
 * Builds the controls around the board, passes clicks and mouse events to the board core, and
 * shows the outcome. Most editing handlers follow one path: a core function changes the shared
 * workbench and returns an EditResult, and applyEdit carries out its requests on the canvas, the
 * labels, the move list and the window's hooks. Button2Click is the common redraw, reached from
 * paint events, view changes and edits alike. The file handlers differ: they fill the move list
 * themselves and then store what was read in the workbench, and writing takes its text from the
 * move list.
 */
#include "board/ui/board_panel.h"

#include <QPainter>
#include <QPixmap>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "board/rtf.h"
#include "board/sgf_readers.h"
#include "common/file_io.h"

namespace gowb {

namespace {

const QString kSgfFilter = "sgf files|*.sgf";
constexpr int kMoveListLeft = 592;  // RichEdit1's left edge
constexpr int kBoardExtent = 418;   // the 19 x 19 board's right edge

// The row letters "A" to "S" one under another, as the picture beside the board shows them.
QPixmap rowLetters() {
  QPixmap pm(25, 265);
  pm.fill(tk::buttonFace());
  QPainter p(&pm);
  p.setFont(tk::designFont("MS Sans Serif", 8, true));
  // Multiplying before dividing spreads the rounding: the last row starts at 18 * 265 / 19 = 251
  // and ends at 264, inside the picture. Steps of a whole 13 pixels would start it at 234 and
  // leave a gap below.
  for (int i = 0; i < 19; ++i)
    p.drawText(QRect(0, i * 265 / 19, 25, 265 / 19), Qt::AlignCenter, QString(QChar('A' + i)));
  return pm;
}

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

// The workbench and the orientation flags are held by reference, so both must outlive the panel,
// which the client area owns as its QObject parent. wire() comes last because its handlers use
// controls that the two builders create.
BoardPanel::BoardPanel(tk::ClientArea* client, QWidget* hiddenPanel, QStatusBar* status, BoardWorkbench& board,
                       const OrientationFlags& orientation, tk::UiSeam& ui, BoardPanelHooks hooks)
    : QObject(client),
      wb(board),
      client_(client),
      status_(status),
      orientation_(orientation),
      ui_(ui),
      hooks_(std::move(hooks)) {
  buildControls(client);
  buildViewGroup(hiddenPanel);
  wire();
}

void BoardPanel::buildControls(QWidget* c) {
  Button20 = tk::makeButton(c, "Pass", 24, 8, 49, 25);
  Button2 = tk::makeButton(c, "Redraw", 72, 8, 73, 25);
  Button6 = tk::makeButton(c, "Write SGF", 80, 40, 97, 25);

  // The array holds the addresses of the label members, so the loop can fill them. The labels form
  // a staircase from (520, 104) to (552, 152).
  QLabel** plusLabels[5] = {&Label13, &Label14, &Label15, &Label16, &Label17};
  for (int i = 0; i < 5; ++i) {
    *plusLabels[i] = tk::makeLabel(c, "+", 520 + 8 * i, 104 + 12 * i);
    (*plusLabels[i])->setFont(tk::boldPixelFont(11));
    // Comment words are longer than the room before the move list: they grow to the left, over the
    // free space right of the board, and stay whole.
    tk::keepLabelLeftOf(*plusLabels[i], kMoveListLeft - 2, kBoardExtent + 4);
  }
  Label20 = tk::makeLabel(c, "N(tot)=", 512, 176);
  Label21 = tk::makeLabel(c, "0", 560, 176);
  Label27 = tk::makeLabel(c, "N=", 512, 200);
  Edit6 = new tk::NumEdit(c, "-1", &wb.movePosition);
  Edit6->setGeometry(536, 200, 49, 21);
  Label11 = tk::makeLabel(c, "BWwrite=", 520, 232);
  Label8 = tk::makeLabel(c, "X", 552, 248);
  Label8->setFont(tk::boldPixelFont(19));
  Label8->adjustSize();

  Image1 = new QLabel(c);
  Image1->setGeometry(kMoveListLeft, 0, 25, 265);
  Image1->setScaledContents(true);
  Image1->setPixmap(rowLetters());
  RichEdit1 = new tk::RichEdit(c);
  RichEdit1->setGeometry(kMoveListLeft, 0, 73, 273);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  GroupBox3 = new QGroupBox("Read to RichEdit", c);
  GroupBox3->setGeometry(680, 24, 193, 113);
  Button33 = tk::makeButton(GroupBox3, "Read SGF", 8, 16, 89, 25);
  tk::makeLabel(GroupBox3, "moi format", 104, 22);
  Button5 = tk::makeButton(GroupBox3, "Read SGF (M)", 8, 48, 89, 25);
  tk::makeLabel(GroupBox3, "form kelvardo", 104, 54);
  Button45 = tk::makeButton(GroupBox3, "Read go4go", 8, 80, 89, 25);
  tk::makeLabel(GroupBox3, "from go4go", 104, 86);

  Button24 = tk::makeButton(c, "-1 24", 528, 504, 75, 25);
  Button21 = tk::makeButton(c, "RIS st 21", 648, 504, 75, 25);
  Button7 = tk::makeButton(c, "pok7", 696, 472, 75, 25);
  int* toolVars[4] = {&wb.toolX, &wb.toolY, &wb.toolX2, &wb.toolY2};
  tk::NumEdit** toolEdits[4] = {&Edit7, &Edit8, &Edit9, &Edit10};
  const int toolLefts[4] = {760, 824, 928, 992};
  for (int i = 0; i < 4; ++i) {
    *toolEdits[i] = new tk::NumEdit(c, "0", toolVars[i]);
    (*toolEdits[i])->setGeometry(toolLefts[i], 512, 57, 21);
  }

  // The column letters, each under its line of the board (spaces in a caption cannot place them).
  Label1 = new QLabel(c);
  // The 8 given here must equal the x in the move below: the letters are placed relative to it,
  // and a different value would shift them all off their lines.
  Label1->setPixmap(ui::columnLetters(8, tk::designFont("MS Sans Serif", 10, true)));
  Label1->move(8, 432);
  Label1->adjustSize();
  Label1->hide();

  Image1->lower();  // it lies under RichEdit1
}

// The view modes lie in the hidden panel, out of its bounds: only code selects one.
void BoardPanel::buildViewGroup(QWidget* hiddenPanel) {
  RadioGroup1 = new QGroupBox("View", hiddenPanel);
  RadioGroup1->setGeometry(0, 200, 120, 130);
  const char* views[5] = {"Normal", "G pole", "G pole +", "3D", "3D (+)"};
  // The button order must match the ViewMode values, because viewMode() casts the index to the
  // enum and setViewMode() casts back. Index 2, "G pole +", is GPolePlus. Sharing one parent makes
  // the buttons exclude each other.
  for (int i = 0; i < 5; ++i) {
    viewButtons[i] = new QRadioButton(views[i], RadioGroup1);
    viewButtons[i]->setGeometry(8, 16 + 22 * i, 100, 20);
    tk::onClick(viewButtons[i], [this] { RadioGroup1Click(); });
  }
  viewButtons[0]->setChecked(true);
  RadioGroup1->hide();
}

void BoardPanel::wire() {
  client_->onPaint = [this] { FormPaint(); };
  client_->onMouseDown = [this](Qt::MouseButton b, int x, int y) { FormMouseDown(b, x, y); };
  client_->onMouseMove = [this](int x, int y) { FormMouseMove(x, y); };
  tk::onClick(Button2, [this] { Button2Click(); });
  tk::onClick(Button20, [this] { Button20Click(); });
  tk::onClick(Button7, [this] { Button7Click(); });
  tk::onClick(Button21, [this] { Button21Click(); });
  tk::onClick(Button24, [this] { Button24Click(); });
  tk::onClick(Button33, [this] { Button33Click(); });
  tk::onClick(Button5, [this] { Button5Click(); });
  tk::onClick(Button45, [this] { Button45Click(); });
  tk::onClick(Button6, [this] { Button6Click(); });
}

void BoardPanel::nudgeImage1() {
  Image1->move(Image1->x() + 1, Image1->y());
  Image1->move(Image1->x() - 1, Image1->y());
}

// Carries out a command's requests in a fixed order; an unset optional leaves its control as it
// is. When startGame is set, the other requests in r are dropped and replaced by those of a second
// prepareGameRead, so only a result of that function may carry the flag.
void BoardPanel::applyEdit(const EditResult& r) {
  if (r.startGame) {
    // A read's preparation begins with the start-game reset, which the core can only ask for
    // after it has done the rest: run the reset now, then the rest once more on top of it.
    hooks_.startGameReset();
    EditResult rest = prepareGameRead(wb);
    // Without this the second result could ask for the reset again and the recursion would not
    // end.
    rest.startGame = false;
    applyEdit(rest);
    return;
  }
  hooks_.showMenuChecks();
  tk::Canvas& c = client_->canvas;
  if (r.greenLineY) {  // drawn in the pen mode the canvas has before the command
    c.pen.color = Qt::green;
    c.pen.style = tk::PenStyle::Solid;
    c.pen.width = 1;
    c.MoveTo(0, *r.greenLineY);
    c.LineTo(398, *r.greenLineY);
  }
  if (r.penModeCopy) c.pen.mode = tk::PenMode::Copy;
  // The cleared 500 by 500 area includes the turn indicator, which reaches x = 487. It must come
  // before the redraw below, or it would wipe the fresh board.
  if (r.clearBoardArea) {
    c.pen.style = tk::PenStyle::None;
    c.brush.style = tk::BrushStyle::Solid;
    c.brush.color = tk::buttonFace();
    c.FillRect(0, 0, 500, 500);
  }
  if (r.showColumnLetters) Label1->setVisible(*r.showColumnLetters);
  if (r.showRowLetters) Image1->setVisible(*r.showRowLetters);
  // Clearing goes before appending, so a result that asks for both leaves just the new line.
  if (r.clearMoveList) RichEdit1->clearLines();
  if (r.appendLine) RichEdit1->addLine(QString::fromStdString(*r.appendLine));
  if (r.movePositionText) Edit6->setText(QString::fromStdString(*r.movePositionText));
  if (r.moveCountText) Label21->setText(QString::fromStdString(*r.moveCountText));
  if (r.gameInfoText)
    for (QLabel* l : {Label13, Label14, Label15, Label16, Label17}) l->setText(QString::fromStdString(*r.gameInfoText));
  tk::NumEdit* toolEdits[4] = {Edit7, Edit8, Edit9, Edit10};
  for (int i = 0; i < 4; ++i)
    if (r.toolValueTexts[i]) toolEdits[i]->setText(QString::fromStdString(*r.toolValueTexts[i]));
  // The redraw paints over the whole board, so the markers have to follow it.
  if (r.redraw) Button2Click();
  if (!r.markers.empty()) {
    // A black pen in NotXor mode inverts the pixels under it, so drawing the same ring a second
    // time restores them. The mode stays on the canvas afterwards: a green line in the next result
    // is drawn with it, while the board painters switch back to Copy.
    c.pen.mode = tk::PenMode::NotXor;
    c.pen.style = tk::PenStyle::Solid;
    c.pen.color = Qt::black;
    c.pen.width = 2;
    c.brush.style = tk::BrushStyle::Clear;
    const int size = r.markerH == 21 ? 9 : 19;
    for (const Point& p : r.markers) {
      const Rect m = markerRect(size, p);
      c.Ellipse(m.left, m.top, m.right, m.bottom);
    }
  }
  // The computer replies before the recording step, so the frame comes after both moves.
  if (r.computerReply) hooks_.computerReply();
  if (r.recordFrame) hooks_.recordFrame();
  if (r.refreshRowLetters) nudgeImage1();
}

// ---- the board surface ----

void BoardPanel::clearMoveList() { RichEdit1->clearLines(); }

void BoardPanel::addMoveLine(const QString& line) { RichEdit1->addLine(line); }

void BoardPanel::showMovePosition(const QString& text) { Edit6->setText(text); }

void BoardPanel::highlightMove(const ReplayStep& s) {
  // The old highlight is removed through the current selection, so this must run before select()
  // moves it to the new move. If the flag is unset, the earlier text keeps its red and bold.
  if (s.unhighlightSelection) {
    RichEdit1->setSelColor(Qt::black);
    RichEdit1->setSelBold(false);
  }
  RichEdit1->select(s.highlightStart, s.highlightLength);
  RichEdit1->setSelColor(Qt::red);
  RichEdit1->setSelBold(true);
}

void BoardPanel::refreshRowLetters() {
  Image1->show();
  nudgeImage1();
}

void BoardPanel::countArea() { hooks_.countArea(); }

// The count goes first, so that the best point is sought after the area field has been renewed.
void BoardPanel::evaluateArea() {
  hooks_.countArea();
  hooks_.findBestPoint();
}

// Shows a game that has already been read. The moves are not stored here, so the caller must have
// the workbench ready before the closing redraw paints it. Comment labels without a new word keep
// their old text.
void BoardPanel::showGameRead(const GameReadView& r) {
  hooks_.showMenuChecks();
  if (r.showColumnLetters) Label1->setVisible(*r.showColumnLetters);
  if (r.showRowLetters) Image1->setVisible(*r.showRowLetters);
  RichEdit1->clearLines();
  for (const auto& line : r.lines) RichEdit1->addLine(QString::fromStdString(line));
  if (r.resultComment) Label13->setText(QString::fromStdString(*r.resultComment));
  QLabel* extra[4] = {Label14, Label15, Label16, Label17};
  for (int k = 0; k < 4; ++k)
    if (r.commentWords[k]) extra[k]->setText(QString::fromStdString(*r.commentWords[k]));
  if (r.commentWords[0]) status_->showMessage(QString::fromStdString(*r.commentWords[0]));
  if (r.winner) Label8->setText(QString::number(*r.winner));
  Label21->setText(QString::number(r.moveCount));
  Button2Click();
}

void BoardPanel::paintPicture(const Grid& cells, QColor squares) {
  // The painter takes a whole workbench, so a copy gets the other cells and the real board stays
  // unchanged. Grid must have the same size and layout as board.cells for the memcpy. The picture
  // lasts until the next redraw.
  auto picture = std::make_unique<BoardWorkbench>(wb);
  std::memcpy(picture->board.cells, cells, sizeof picture->board.cells);
  ui::paintBoard(client_->canvas, *picture, ui::ViewMode::Normal, false, squares);
}

// ---- board drawing ----

ui::ViewMode BoardPanel::viewMode() const {
  for (int i = 0; i < 5; ++i)
    if (viewButtons[i]->isChecked()) return static_cast<ui::ViewMode>(i);
  return ui::ViewMode::Normal;
}

// Qt emits no clicked signal for setChecked, so the redraw is called directly.
void BoardPanel::setViewMode(ui::ViewMode m) {
  viewButtons[static_cast<int>(m)]->setChecked(true);
  RadioGroup1Click();
}

// Paints the board only when the 19 × 19 board is chosen and painting is not switched off; the
// turn indicator is drawn in either case. The area count runs only in the normal view, while the
// field views paint the influence values already in the workbench. Paint events come here too, so
// the hook must stand being called often.
void BoardPanel::Button2Click() {
  if (wb.board19Checked && !wb.notPaintChecked) {
    ui::paintBoard(client_->canvas, wb, viewMode(), wb.kvWorksChecked);
    if (viewMode() == ui::ViewMode::Normal) hooks_.countArea();
  }
  Button4Click();
}

void BoardPanel::Button4Click() { ui::paintTurnIndicator(client_->canvas, wb.blackToMove); }

void BoardPanel::FormPaint() { Button2Click(); }

// Nothing is redrawn here: after painting is switched on again, the board appears with the next
// redraw.
void BoardPanel::Notpaint1Click() {
  wb.notPaintChecked = !wb.notPaintChecked;
  hooks_.showMenuChecks();
}

void BoardPanel::RadioGroup1Click() { Button2Click(); }

// ---- mouse editing and the move list ----

void BoardPanel::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  // The core receives only the workbench and the pixel position, so the view state has to be
  // copied in before the call.
  wb.view3DPlus = viewMode() == ui::ViewMode::ThreeDPlus;
  applyEdit(gowb::pressOnBoard(wb, button == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, x, y));
}

void BoardPanel::FormMouseMove(int x, int y) {
  wb.view3DPlus = viewMode() == ui::ViewMode::ThreeDPlus;
  applyEdit(gowb::hoverOverBoard(wb, x, y));
}

void BoardPanel::N19x19Board1Click() { applyEdit(gowb::toggleBoard19(wb)); }
void BoardPanel::N9x9Board1Click() { applyEdit(gowb::toggleBoard9(wb)); }
void BoardPanel::New1Click() { applyEdit(gowb::newBoard(wb)); }
void BoardPanel::N0New1Click() { applyEdit(gowb::emptyBoardForReplay(wb)); }
void BoardPanel::Undo1Click() { applyEdit(gowb::undoLast9x9Stone(wb)); }
void BoardPanel::Pass1Click() { applyEdit(gowb::passTurn(wb)); }
void BoardPanel::Button20Click() { applyEdit(gowb::passOrAskComputer(wb)); }
void BoardPanel::Mousedeleting1Click() { applyEdit(gowb::toggleMouseDeleting(wb)); }
void BoardPanel::Button7Click() { applyEdit(gowb::showToolValues(wb)); }
void BoardPanel::Button21Click() { applyEdit(gowb::placeToolStone(wb)); }
// The flags are read through the reference at each click, so the stone follows the latest
// normalisation.
void BoardPanel::Button24Click() { applyEdit(gowb::placeOrientedToolStone(wb, orientation_)); }

void BoardPanel::Button33Click() {
  // The dialog comes before any change, so cancelling keeps the game. Once a path is chosen the
  // board and moves are cleared, and a file that cannot be read is then stored as an empty read.
  const auto path = ui_.openFile(dialogParent(), kSgfFilter);
  if (!path) return;
  wb.board.clearCells();
  Button2Click();
  wb.movePosition = -1;
  RichEdit1->clearLines();
  wb.moves.moveCount = 0;
  const FileRead bytes = readFile(path->toStdString());
  const OwnRead read = bytes ? readOwnFormat(bytes.bytes) : OwnRead{};
  RichEdit1->setLines(toQt(read.lines));
  storeOwnRead(wb, read);
}

void BoardPanel::Button5Click() {
  // The preparation runs before the dialog, unlike in Button33Click, so cancelling leaves the
  // prepared state and the last line shows its move count.
  applyEdit(prepareGameRead(wb));
  const auto path = ui_.openFile(dialogParent(), kSgfFilter);
  if (path) {
    const FileRead bytes = readFile(path->toStdString());
    const LongSgfRead read = bytes ? readLongSgf(bytes.bytes) : LongSgfRead{};
    if (read.resultComment) Label13->setText(QString::fromStdString(*read.resultComment));
    QLabel* extras[4] = {Label14, Label15, Label16, Label17};
    for (int i = 0; i < 4; ++i)
      if (read.extraWords[i]) extras[i]->setText(QString::fromStdString(*read.extraWords[i]));
    if (read.extraWords[0]) status_->showMessage(QString::fromStdString(*read.extraWords[0]));
    RichEdit1->setLines(toQt(read.lines));
    storeLongSgfRead(wb, read);
  }
  Label21->setText(QString::number(wb.moves.moveCount));
}

void BoardPanel::ReadSGF1Click() {
  Button5Click();
  // The field is cleared even when the dialog was cancelled.
  wb.field.clear();
}

void BoardPanel::Button45Click() {
  applyEdit(prepareGameRead(wb));
  // There is no dialog: the name is relative to the working directory. If the file cannot be read,
  // an empty read empties the list and is stored like any other.
  const FileRead bytes = readFile("79.sgf");
  const CompactSgfRead read = bytes ? readCompactSgf(bytes.bytes) : CompactSgfRead{};
  if (read.showWarning) ui_.message("Warning", kMapModeWarning);
  RichEdit1->setLines(toQt(read.lines));
  // Storing must come before the two labels, which take the move count and the winner from the
  // workbench.
  storeCompactSgfRead(wb, read);
  Label21->setText(QString::number(wb.moves.moveCount));
  Label8->setText(QString::number(wb.gameWinner));
}

void BoardPanel::Button6Click() {
  const auto chosen = ui_.saveFile(dialogParent(), kSgfFilter);
  if (!chosen) return;
  // A name without an extension gets ".sgf", so that the open dialog's filter shows the file.
  const std::optional<QString> path = tk::withDefaultSuffix(*chosen, kSgfFilter);
  // The file's text comes from the move list control and not from wb.moves, so this reset does not
  // affect what is written. It happens before the write, so if the write throws, the board is
  // already cleared but the list still holds its text.
  wb.board.clearCells();
  wb.movePosition = -1;
  wb.moves.moveCount = 0;
  // Written beside the old file and renamed over it: a failed write keeps the old file.
  if (FileStatus s = writeFileAtomic(path->toStdString(), writeRtf(fromQt(RichEdit1->lines()))); !s)
    throw std::runtime_error("Cannot create file \"" + path->toStdString() + "\"\n" + s.error);
}

}  // namespace gowb
