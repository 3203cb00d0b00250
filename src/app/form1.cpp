#include "app/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include "app/form2.h"
#include "app/form3.h"

namespace gowb {

namespace {

// The row letters "A" to "S" one under another, as the picture beside the board shows them.
QPixmap rowLetters() {
  QPixmap pm(25, 265);
  pm.fill(tk::buttonFace());
  QPainter p(&pm);
  p.setFont(tk::designFont("MS Sans Serif", 8, true));
  for (int i = 0; i < 19; ++i)
    p.drawText(QRect(0, i * 265 / 19, 25, 265 / 19), Qt::AlignCenter, QString(QChar('A' + i)));
  return pm;
}

QFont boldFont(int pixelSize) {
  QFont f = tk::designFont("MS Sans Serif", 8, true);
  f.setPixelSize(pixelSize);
  return f;
}

}  // namespace

TForm1::TForm1(ProgramState& state, tk::UiSeam& ui, TForm2* form2, TForm3* form3)
    : tk::Form(ui), st(state), Form2(form2), Form3(form3) {
  setDesign("RA tRR ", 139, 145, 1149, 721, tk::designFont("MS Sans Serif", 8));
  buildMenu();
  buildControls();
  buildHidden();
  hidden = new HiddenResearchPanel(Panel1, st.wb, st.rng, [this] { Button2Click(); }, [this] { Button4Click(); });
  buildPanels();
  buildSampling();
  client()->onPaint = [this] { FormPaint(); };
  wireMoveList();
  game = new ComputerGamePanel(Panel1, GameParts{st.wb, st.engine, st.game, st.rng, st.clockSeconds, st.engineTrace}, *this);
  onShow = [this] { FormShow(); };
}

void TForm1::buildMenu() {
  QMenuBar* bar = menuBar();
  auto noAction = [] {};

  File1 = bar->addMenu("File");
  New1 = tk::addItem(File1, "New", [this] { New1Click(); });
  Open1 = tk::addItem(File1, "Open", noAction);
  File1->addSeparator();
  Print1 = tk::addItem(File1, "Print", noAction);
  File1->addSeparator();
  Exit1 = tk::addItem(File1, "Exit", noAction);

  Edit1 = bar->addMenu("Edit");
  Undo1 = tk::addItem(Edit1, "Undo", [this] { Undo1Click(); });
  Edit1->addSeparator();
  Mousedeleting1 = tk::addItem(Edit1, "Mouse deleting", [this] { Mousedeleting1Click(); }, true, st.wb.mouseDeletingChecked);
  Edit1->addSeparator();
  StonesMarkers1 = tk::addItem(Edit1, "Stones + Markers", noAction);
  Pass1 = tk::addItem(Edit1, "Pass", [this] { Pass1Click(); });

  Advanced1 = bar->addMenu("Advanced");
  ReadSGF1 = tk::addItem(Advanced1, "Read SGF", [this] { ReadSGF1Click(); });
  WriteSGF1 = tk::addItem(Advanced1, "Write SGF", noAction);

  Video1 = bar->addMenu("Video");
  Record1 = tk::addItem(Video1, "Record", [this] {
    framePanel->Record1Click();
    showMenuChecks();
  }, true, st.wb.recordChecked);

  Tools1 = bar->addMenu("Tools");
  Showparameters1 = tk::addItem(Tools1, "Show parameters", [this] { Showparameters1Click(); });
  Tools1->addSeparator();
  N19x19Board1 = tk::addItem(Tools1, "19 x 19 Board", [this] { N19x19Board1Click(); }, true, st.wb.board19Checked);
  N9x9Board1 = tk::addItem(Tools1, "9  x 9 Board", [this] { N9x9Board1Click(); }, true, st.wb.board9Checked);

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
  KVworks1->menuAction()->setVisible(false);

  MTWORK1 = bar->addMenu("MT WORK");
  ShowForm1 = tk::addItem(MTWORK1, "Show Form", [this] { ShowForm1Click(); });
  N0New1 = tk::addItem(MTWORK1, "=0 New", [this] { N0New1Click(); });
  MTWORK1->addSeparator();
  ReadtoRichENtek1 = tk::addItem(MTWORK1, "Read to RichE (Ntek)", [this] { ReadtoRichENtek1Click(); });
  Writeto10Ntek1 = tk::addItem(MTWORK1, "Write to 1 0 (Ntek)", [this] { Writeto10Ntek1Click(); });
  RW1 = tk::addItem(MTWORK1, "R+W", [this] { RW1Click(); });
  MTWORK1->addSeparator();
  ReadtoRichENtekpp1 = tk::addItem(MTWORK1, "Read to RichE (Ntek++)", [this] { ReadtoRichENtekpp1Click(); });
  MTWORK1->addSeparator();
  Notpaint1 = tk::addItem(MTWORK1, "Not paint", [this] { Notpaint1Click(); }, true, st.wb.notPaintChecked);

  MT2ORK1 = bar->addMenu("MT2 ORK");
  ReadtoRicppNtek1 = tk::addItem(MT2ORK1, "Read to Ric pp (Ntek", [this] { ReadtoRicppNtek1Click(); });
  Writeto10pp1 = tk::addItem(MT2ORK1, "Write to 1 0 pp", [this] { Writeto10pp1Click(); });
  RWpp1 = tk::addItem(MT2ORK1, "R + W pp", [this] { RWpp1Click(); });
  MT2ORK1->addSeparator();
  ReadtoRicppNtekpp1 = tk::addItem(MT2ORK1, "Read to Ric pp (Ntek++", noAction);

  DOP1 = bar->addMenu("DOP.");
  ShNtekiSek01 = tk::addItem(DOP1, "Sh Ntek iSek 0", [this] { ShNtekiSek01Click(); });
  ShNtekiSek11 = tk::addItem(DOP1, "Sh Ntek iSek 1", [this] { ShNtekiSek11Click(); });

  Xvop1 = bar->addMenu("Xvop");
  POK1231 = tk::addItem(Xvop1, "POK 1,2,3", [this] {
    st.sampling.pok123Checked = !st.sampling.pok123Checked;
    showMenuChecks();
  }, true, st.sampling.pok123Checked);
  Ntek92ZapstockX1 = tk::addItem(Xvop1, "Ntek = 92 Zap stockX", [this] { Ntek92ZapstockX1Click(); });
  Xvop1->addSeparator();
  PokqqPok1921 = tk::addItem(Xvop1, "Pok qq (Pok_19_2)", [this] { PokqqPok1921Click(); });

  NumDir1 = bar->addMenu("Num Dir");
  Num1 = tk::addItem(NumDir1, "Num", [this] { Num1Click(); });
}

void TForm1::buildControls() {
  QWidget* c = client();
  Button20 = tk::makeButton(c, "Pass", 24, 8, 49, 25);
  Button2 = tk::makeButton(c, "Redraw", 72, 8, 73, 25, [this] { Button2Click(); });
  Button40 = tk::makeButton(c, "Rdr qq 40", 16, 40, 65, 25);
  Button6 = tk::makeButton(c, "Write SGF", 80, 40, 97, 25);
  replay = new ReplayPanel(c, st.wb, st.replay, *this);

  QLabel** plusLabels[5] = {&Label13, &Label14, &Label15, &Label16, &Label17};
  for (int i = 0; i < 5; ++i) {
    *plusLabels[i] = tk::makeLabel(c, "+", 520 + 8 * i, 104 + 12 * i);
    (*plusLabels[i])->setFont(boldFont(11));
  }
  Label20 = tk::makeLabel(c, "N(tot)=", 512, 176);
  Label21 = tk::makeLabel(c, "0", 560, 176);
  Label27 = tk::makeLabel(c, "N=", 512, 200);
  Edit6 = new tk::NumEdit(c, "-1", &st.wb.movePosition);
  Edit6->setGeometry(536, 200, 49, 21);
  Label11 = tk::makeLabel(c, "BWwrite=", 520, 232);
  Label8 = tk::makeLabel(c, "X", 552, 248);
  Label8->setFont(boldFont(19));
  Label8->adjustSize();

  Image1 = new QLabel(c);
  Image1->setGeometry(592, 0, 25, 265);
  Image1->setScaledContents(true);
  Image1->setPixmap(rowLetters());
  RichEdit1 = new tk::RichEdit(c);
  RichEdit1->setGeometry(592, 0, 73, 273);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  GroupBox3 = new QGroupBox("Read to RichEdit", c);
  GroupBox3->setGeometry(680, 24, 193, 113);
  Button33 = tk::makeButton(GroupBox3, "Read SGF", 8, 16, 89, 25);
  tk::makeLabel(GroupBox3, "moi format", 104, 22);
  Button5 = tk::makeButton(GroupBox3, "Read SGF (M)", 8, 48, 89, 25);
  tk::makeLabel(GroupBox3, "form kelvardo", 104, 54);
  Button45 = tk::makeButton(GroupBox3, "Read go4go", 8, 80, 89, 25);
  tk::makeLabel(GroupBox3, "from go4go", 104, 86);

  RichEdit2 = new tk::RichEdit(c);
  RichEdit2->setGeometry(880, 0, 257, 161);
  RichEdit2->setLines({"#define EMPTY 0 #define WHITE ", "1 #define BLACK 2", "", "", "DOP.",
                       "Sh Ntek iSek 0 => Pokazivaet ", "iSek hoc iz partii Ntek 0 iz Stoka",
                       "Sh Ntek iSek 1 => Pokazivaet ", "iSek hoc iz partii Ntek 1 iz Stoka", "", ""});

  Button39 = tk::makeButton(c, "+ 1 (stock) 39", 784, 216, 105, 33);

  GroupBox4 = new QGroupBox("Citaet i zap kelvardo v go_0", c);
  GroupBox4->setGeometry(696, 272, 193, 145);
  Button13 = tk::makeButton(GroupBox4, "R + W", 8, 24, 81, 25);
  Button42 = tk::makeButton(GroupBox4, "+1 R W 42", 96, 24, 89, 25);
  tk::makeLabel(GroupBox4, "Ntek=", 8, 68);
  Edit4 = new tk::NumEdit(GroupBox4, "0", &st.sampling.Ntek);
  Edit4->setGeometry(56, 64, 65, 21);
  tk::makeLabel(GroupBox4, "iStek=", 8, 100);
  Edit5 = new tk::NumEdit(GroupBox4, "0", &st.sampling.iStek);
  Edit5->setGeometry(56, 96, 65, 21);

  GroupBox5 = new QGroupBox("GroupBox5", c);
  GroupBox5->setGeometry(912, 224, 225, 193);
  tk::makeLabel(GroupBox5, "NumDir =", 8, 28);
  Edit11 = new tk::NumEdit(GroupBox5, "0", &st.sampling.NumDir);
  Edit11->setGeometry(72, 24, 65, 21);
  Button14 = tk::makeButton(GroupBox5, "R + W 14", 8, 64, 97, 25);
  Button44 = tk::makeButton(GroupBox5, "+1 RW 44", 112, 64, 97, 25);
  Button46 = tk::makeButton(GroupBox5, "Go(!) 46", 8, 112, 201, 41);
  Button46->setFont(boldFont(13));

  Button26 = tk::makeButton(c, "op mqq (26)", 80, 448, 97, 25);
  Label22 = tk::makeLabel(c, "0", 224, 456);
  Button24 = tk::makeButton(c, "-1 24", 528, 504, 75, 25);
  Button21 = tk::makeButton(c, "RIS st 21", 648, 504, 75, 25);
  Button7 = tk::makeButton(c, "pok7", 696, 472, 75, 25);
  int* toolVars[4] = {&st.wb.toolX, &st.wb.toolY, &st.wb.toolX2, &st.wb.toolY2};
  tk::NumEdit** toolEdits[4] = {&Edit7, &Edit8, &Edit9, &Edit10};
  const int toolLefts[4] = {760, 824, 928, 992};
  for (int i = 0; i < 4; ++i) {
    *toolEdits[i] = new tk::NumEdit(c, "0", toolVars[i]);
    (*toolEdits[i])->setGeometry(toolLefts[i], 512, 57, 21);
  }

  // The column letters, each under its line of the board (spaces in a caption cannot place them).
  Label1 = new QLabel(c);
  Label1->setPixmap(ui::columnLetters(8, tk::designFont("MS Sans Serif", 10, true)));
  Label1->move(8, 432);
  Label1->adjustSize();
  Label1->hide();

  Image1->lower();  // it lies under RichEdit1
}

void TForm1::buildHidden() {
  QWidget* c = client();
  Panel1 = new QWidget(c);
  Panel1->setGeometry(32, 488, 25, 97);
  tk::makeLabel(Panel1, "X", 8, 40);

  // The research controls inside the panel lie outside its bounds and are never seen.
  RadioGroup1 = new QGroupBox("View", Panel1);
  RadioGroup1->setGeometry(0, 200, 120, 130);
  const char* views[5] = {"Normal", "G pole", "G pole +", "3D", "3D (+)"};
  for (int i = 0; i < 5; ++i) {
    viewButtons[i] = new QRadioButton(views[i], RadioGroup1);
    viewButtons[i]->setGeometry(8, 16 + 22 * i, 100, 20);
    tk::onClick(viewButtons[i], [this] { RadioGroup1Click(); });
  }
  viewButtons[0]->setChecked(true);
  RadioGroup1->hide();

  StatusBar1 = new QStatusBar(this);
  setStatusBar(StatusBar1);
  StatusBar1->hide();
}

void TForm1::buildPanels() {
  AreaPanelHooks hooks;
  hooks.redraw = [this] { Button2Click(); };
  hooks.appendMoveLine = [this](const QString& line) { RichEdit1->addLine(line); };
  hooks.recordFrame = [this] { recordFrame(); };
  hooks.hideImage1 = [this] { Image1->hide(); };
  areaPanel = new AreaPanel(Panel1, seam(), st.wb, st.area, std::move(hooks));
  areaPanel->loadKernels();
  framePanel = new FramePanel(Panel1, st.wb, canvas(), StatusBar1);
  framePanel->buildMenu(Video1);
  suggestionPanel = new SuggestionPanel(client(), st.wb, [this] { Button2Click(); },
                                        [this] { Form2->modelPanel->Button11Click(); });
}

ui::ViewMode TForm1::viewMode() const {
  for (int i = 0; i < 5; ++i)
    if (viewButtons[i]->isChecked()) return static_cast<ui::ViewMode>(i);
  return ui::ViewMode::Normal;
}

void TForm1::setViewMode(ui::ViewMode m) {
  viewButtons[static_cast<int>(m)]->setChecked(true);
  RadioGroup1Click();
}

void TForm1::Button2Click() {
  if (st.wb.board19Checked && !st.wb.notPaintChecked) {
    ui::paintBoard(canvas(), st.wb, viewMode(), st.wb.kvWorksChecked);
    if (viewMode() == ui::ViewMode::Normal) areaPanel->Button37Click();
  }
  Button4Click();
}

void TForm1::Button4Click() { ui::paintTurnIndicator(canvas(), st.wb.blackToMove); }

void TForm1::FormPaint() { Button2Click(); }

void TForm1::Notpaint1Click() {
  st.wb.notPaintChecked = !st.wb.notPaintChecked;
  showMenuChecks();
}

void TForm1::RadioGroup1Click() { Button2Click(); }

void TForm1::clearMoveList() { RichEdit1->clearLines(); }

void TForm1::addMoveLine(const QString& line) { RichEdit1->addLine(line); }

void TForm1::showMovePosition(const QString& text) { Edit6->setText(text); }

void TForm1::FormShow() { Form3->ShowModal(); }

void TForm1::Showparameters1Click() { Form2->ShowModal(); }

void TForm1::ShowForm1Click() { Form2->ShowModal(); }

void TForm1::closeEvent(QCloseEvent* e) {
  tk::Form::closeEvent(e);
  QApplication::quit();
}

}  // namespace gowb
