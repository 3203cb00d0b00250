/*
 * Lays out the calculator's widgets at fixed pixel positions and keeps them in step with a
 * plain-data view. A click or an edit calls a handler that runs one function of the core on state
 * and view, after copying RichEdit3's text into the view where the core needs it, and ends in
 * mirror(). mirror() is the way back: it compares write counters to find which rich edits to
 * refill, then sets marker, button and backdrop states outright. The controls must exist before
 * the mirror list is filled, since the list keeps their pointers.
 */
#include "zhegalkin/ui/zhegalkin_calculator.h"

#include <QFrame>
#include <QPalette>
#include <QPixmap>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/ui_seam.h"

// The backdrop lives in a resource of this static library; it must be registered by hand.
static void initZhegalkinResources() { Q_INIT_RESOURCE(zhegalkin); }

namespace gowb {

namespace {

// ---- design data, rows and columns 0 to 15 ----

constexpr std::array<int, ZHEGALKIN_ROWS> LEFT_MARKER_TOPS = {
    264, 288, 304, 328, 344, 368, 384, 400, 424, 448, 464, 488, 504, 528, 544, 568};
// Entry k names the label placed at entry k of the tops above, so both arrays must keep the same
// order. The numbers have gaps, so they cannot be computed from k as the triangle columns' names
// are.
constexpr std::array<const char*, ZHEGALKIN_ROWS> LEFT_MARKER_NAMES = {
    "Label127", "Label128", "Label129", "Label131", "Label132", "Label133", "Label134", "Label135",
    "Label136", "Label140", "Label172", "Label173", "Label174", "Label181", "Label182", "Label185"};
constexpr int LEFT_MARKER_LEFT = 168;

constexpr std::array<int, ZHEGALKIN_ROWS> RIGHT_MARKER_TOPS = {
    40, 56, 80, 96, 120, 144, 160, 184, 200, 216, 240, 256, 280, 296, 320, 336};
constexpr std::array<const char*, ZHEGALKIN_ROWS> RIGHT_MARKER_NAMES = {
    "Label125", "Label187", "Label188", "Label191", "Label213", "Label220", "Label221", "Label223",
    "Label274", "Label275", "Label276", "Label277", "Label279", "Label345", "Label346", "Label347"};
constexpr int RIGHT_MARKER_LEFT = 776;

constexpr std::array<int, ZHEGALKIN_ROWS> COLUMN_NUMBER_LEFTS = {
    248, 280, 312, 344, 384, 408, 448, 472, 504, 536, 560, 592, 624, 656, 688, 720};
constexpr std::array<const char*, ZHEGALKIN_ROWS> COLUMN_NUMBER_NAMES = {
    "Label19",  "Label108", "Label109", "Label110", "Label96",  "Label97",  "Label98",  "Label99",
    "Label100", "Label101", "Label102", "Label103", "Label104", "Label105", "Label106", "Label107"};
constexpr int COLUMN_NUMBER_TOP = 240;

// Triangle column c: left 240 + 32c, width 25, top 264 (c <= 10) or 267, height below.
constexpr std::array<int, ZHEGALKIN_ROWS> TRIANGLE_HEIGHTS = {
    353, 345, 329, 313, 281, 257, 233, 209, 185, 169, 153, 126, 102, 78, 46, 30};

constexpr int ROW_PITCH = 20;  // pixels from one row of a column to the next

const QColor RED(255, 0, 0);
const QColor BLUE(0, 0, 255);
const QColor GREEN(0, 128, 0);
const QColor FUCHSIA(255, 0, 255);
const QColor WINDOW_TEXT(0, 0, 0);

// Default leaves the switch and falls through to the text colour. With no default label, a
// compiler that checks enum switches can point out a colour added later.
QColor colourOf(TextColour c) {
  switch (c) {
    case TextColour::Red: return RED;
    case TextColour::Blue: return BLUE;
    case TextColour::Green: return GREEN;
    case TextColour::Default: break;
  }
  return WINDOW_TEXT;
}

// The font is set before adjustSize, because the label's size is worked out from the caption in
// its final font.
QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int pixelSize,
              const QColor& colour = WINDOW_TEXT) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  l->setFont(tk::boldPixelFont(pixelSize));
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, colour);
  l->setPalette(pal);
  l->move(left, top);
  l->adjustSize();
  return l;
}

// Scroll bars are off so that text overflowing a column cannot take width from it; the triangle
// columns are just 25 pixels wide.
tk::RichEdit* richEdit(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  auto* e = new tk::RichEdit(parent);
  e->setObjectName(name);
  e->setGeometry(left, top, width, height);
  e->setFont(tk::boldPixelFont(16));
  e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  e->document()->setDocumentMargin(2);
  return e;
}

}  // namespace

// `client` owns this object and is also the parent of the controls. The change handler ignores
// events raised while mirror() writes, because the core has already run functionColumnChanged for
// its own rewrite of the f column.
ZhegalkinCalculator::ZhegalkinCalculator(QWidget* client, ZhegalkinState& s) : QObject(client), state(s) {
  buildControls(client);
  RichEdit3->onChange = [this] {
    if (!mirroring_) RichEdit3Change();
  };
  // The text pointers lead into the member `view`, so they hold as long as this object does. A
  // count of 0 equals that of a RichText not yet written, so a control is first filled once the
  // core has written its text.
  mirrored_ = {{RichEdit2, &view.leftTable, 0}, {RichEdit1, &view.rightTable, 0},
               {RichEdit3, &view.fColumn, 0},   {RichEdit4, &view.gColumn, 0}};
  for (int c = 0; c < ZHEGALKIN_ROWS; ++c) mirrored_.push_back({triangleColumns[c], &view.triangle[c], 0});
}

void ZhegalkinCalculator::buildControls(QWidget* c) {
  // The resource has to be registered before the pixmap is loaded from its ":/" path below;
  // otherwise the picture would be null.
  initZhegalkinResources();
  Image1 = new QLabel(c);  // first built, so beneath all the others
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 8, 1009, 649);
  Image1->setScaledContents(true);
  Image1->setPixmap(QPixmap(":/zhegalkin/backdrop.bmp"));

  Label124 = label(c, "Label124", "You can chage!!!", 144, 200, 19, FUCHSIA);

  Button99 = new QPushButton("Make  Zhegalkin polynomial", c);
  Button99->setObjectName("Button99");
  Button99->setGeometry(128, 64, 385, 97);
  Button99->setFont(tk::boldPixelFont(24));
  connect(Button99, &QPushButton::clicked, this, [this] { tk::guarded(this, [this] { Button99Click(); }); });

  Button100 = new QPushButton("Make f=G(f)", c);
  Button100->setObjectName("Button100");
  Button100->setGeometry(544, 144, 89, 33);
  Button100->setFont(tk::boldPixelFont(13));
  connect(Button100, &QPushButton::clicked, this, [this] { tk::guarded(this, [this] { Button100Click(); }); });

  Label111 = label(c, "Label111", "X1 X2 X3 X4", 72, 248, 11);
  RichEdit2 = richEdit(c, "RichEdit2", 24, 264, 137, 353);
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k)
    leftMarkers[k] = label(c, LEFT_MARKER_NAMES[k], "<", LEFT_MARKER_LEFT, LEFT_MARKER_TOPS[k], 19);

  Label122 = label(c, "Label122", "f", 200, 224, 24, BLUE);

  // Panel1 lies under RichEdit3; its 24-pixel strip to the right shows "=".
  auto* panel = new QFrame(c);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(184, 264, 57, 353);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, FUCHSIA);
  panel->setPalette(pal);
  // Without this a child widget does not paint its Window colour, and the fuchsia strip would not
  // show.
  panel->setAutoFillBackground(true);
  Panel1 = panel;
  // The position is relative to the panel: 184 + 36 = 220 in the client area, just right of
  // RichEdit3, which ends at 184 + 33 = 217.
  Label186 = label(panel, "Label186", "=", 36, 161, 19);

  RichEdit3 = richEdit(c, "RichEdit3", 184, 264, 33, 353);

  for (int col = 0; col < ZHEGALKIN_ROWS; ++col) {
    columnNumbers[col] = label(c, COLUMN_NUMBER_NAMES[col], QString::number(col), COLUMN_NUMBER_LEFTS[col],
                               COLUMN_NUMBER_TOP, 16, RED);
    // Column 0 becomes RichEdit5 at left 240, column 15 RichEdit20 at left 240 + 480 = 720.
    // Heights shrink to the right because column col holds 16 - col lines.
    triangleColumns[col] = richEdit(c, QString("RichEdit%1").arg(5 + col), 240 + 32 * col, col <= 10 ? 264 : 267,
                                    25, TRIANGLE_HEIGHTS[col]);
  }

  for (int k = 0; k < ZHEGALKIN_ROWS; ++k)
    rightMarkers[k] = label(c, RIGHT_MARKER_NAMES[k], "<", RIGHT_MARKER_LEFT, RIGHT_MARKER_TOPS[k], 19);
  Label123 = label(c, "Label123", "G(f)", 792, 8, 24, GREEN);
  RichEdit4 = richEdit(c, "RichEdit4", 800, 40, 33, 353);
  Label126 = label(c, "Label126", "=", 840, 200, 19);
  Label120 = label(c, "Label120", "X1 X2 X3 X4", 904, 24, 11);
  RichEdit1 = richEdit(c, "RichEdit1", 856, 40, 137, 353);

  StatusBar1 = new QStatusBar(c);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setGeometry(0, 668, 1010, 22);
}

// The f column is rebuilt from state.f, so text typed there but not yet taken over by Button99 is
// replaced.
void ZhegalkinCalculator::FormShow() {
  zhegalkin::rebuildFromStoredFunction(state, view);
  mirror();
}

// The core parses view.fColumn.text, so the widget's text is copied there first. The core then
// rewrites that column from f, and mirror() shows the user the rows as they were understood.
void ZhegalkinCalculator::Button99Click() {
  view.fColumn.text = RichEdit3->textCrLf().toStdString();
  zhegalkin::makePolynomial(state, view);
  mirror();
}

// The column's text is not read here: the new f is state.g, the result of the last triangle run,
// which stays in the state even after an edit has emptied the G column.
void ZhegalkinCalculator::Button100Click() {
  zhegalkin::takeCoefficientsAsFunction(state, view);
  mirror();
}

// Assigning the text does not raise `writes`, so mirror() leaves RichEdit3 alone and the user's
// caret and typing survive. The core empties the triangle and G columns, which no longer match the
// text.
void ZhegalkinCalculator::RichEdit3Change() {
  view.fColumn.text = RichEdit3->textCrLf().toStdString();
  zhegalkin::functionColumnChanged(state, view);
  mirror();
}

void ZhegalkinCalculator::mirror() {
  // Set before the first widget is touched: refilling RichEdit3 raises its change event, which
  // would otherwise run RichEdit3Change in the middle of the loop.
  mirroring_ = true;
  for (Mirrored& m : mirrored_) {
    // Counters are compared, not texts. After a user's edit 17 entries differ, the 16 triangle
    // columns and the G column, while the f column and both truth tables are skipped.
    if (m.text->writes == m.writes) continue;
    mirrorText(m.edit, *m.text);
    m.writes = m.text->writes;
  }
  for (int k = 0; k < ZHEGALKIN_ROWS; ++k) {
    leftMarkers[k]->setVisible(view.leftMarkers[k]);
    rightMarkers[k]->setVisible(view.rightMarkers[k]);
  }
  Button99->setEnabled(view.makeEnabled);
  Image1->setVisible(view.pictureVisible);
  mirroring_ = false;
}

void ZhegalkinCalculator::mirrorText(tk::RichEdit* edit, const RichText& text) {
  // "0\r\n1\r\n" splits into "0", "1" and an empty piece, which is dropped. An empty text gives
  // one empty piece, so the list ends up empty and the edit is cleared.
  QStringList lines = QString::fromStdString(text.text).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // every line ends in CR LF
  if (lines.isEmpty())
    edit->clearLines();
  else
    edit->setLines(lines);
  edit->select(0, edit->textLength());  // the rich edits' design font is bold
  edit->setSelBold(true);
  // A cursor of its own on the document formats all rows without moving the widget's selection.
  QTextCursor all(edit->document());  // rows 20 pixels apart, as the markers beside them
  all.select(QTextCursor::Document);
  QTextBlockFormat rows;
  rows.setLineHeight(ROW_PITCH, QTextBlockFormat::FixedHeight);
  all.mergeBlockFormat(rows);
  // Colours come after the whole text is in place, since the steps address it by offset. A line
  // end counts as two characters, so row k of a bit column starts at 3k.
  for (const TextFormat& f : text.formats) {
    edit->select(f.start, f.length);
    edit->setSelColor(colourOf(f.colour));
    if (f.addItalic) edit->setSelItalic(true);
  }
  // Collapses the selection to the start, so that the last coloured stretch is not left
  // highlighted.
  edit->select(0, 0);
}

}  // namespace gowb
