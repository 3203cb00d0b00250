// The sampling commands on the main window: "R + W" with Timer3 driven by the test writes the
// same files as gowb-cli sample; the chain of "Go(!) 46" on Timer4; the reader's warning box; the
// orientation labels, the work board drawn on yellow and the count labels that fit their values.
// The chain shows its progress strip while it runs, with the other commands disabled, and its
// Cancel leaves the sample files as they were.
#include <QMenuBar>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <map>

#include "app/application.h"
#include "support/app_under_test.h"
#include "sampling/sampling_fixture.h"
#include "support/read_file.h"
#include "toolkit/ui_seam.h"

using namespace gowb;

class Form1SamplingTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    folder = std::make_unique<test::TempFolder>();
    start([this](ProgramState& s) { s.sampling.folder = folder->path(); });
  }
  void cleanup() {
    stop();
    folder.reset();
  }

  void readAndWriteMatchesTheCommandLine();
  void chainStopsAtGame80();
  void missingGamesWriteNothingAndAreNamed();
  void chainShowsItsProgressAndCancelPutsTheFilesBack();
  void chainLeftToItsEndWritesAsTheCoreAndHidesTheStrip();
  void numberedReaderWarns();
  void zapShowsTheOrientation();
  void zapHighlightsTheTwentiethMove();
  void toolStoneUsesTheLastNormalisation();
  void pokDrawsTheWorkBoardOnYellow();
  void countLabelsFitTheirValues();

 private:
  // Ticks Timer3 (and Timer4) as the event loop would, until both are off.
  int runTimers() {
    TForm1& f = *windows.form1;
    int ticks = 0;
    while ((f.sampling->Timer3->enabled() || f.sampling->Timer4->enabled()) && ticks < 10000) {
      if (f.sampling->Timer3->enabled()) f.sampling->Timer3->fire();
      else f.sampling->Timer4->fire();
      ++ticks;
    }
    return ticks;
  }

  // Games 77 to 79 of folder 1, three moves each; game 78 was converted before (its go_0 and
  // go_0u files hold earlier bytes) and go_1, go_1u do not exist yet.
  static void writeChainGames(const test::TempFolder& into) {
    for (int n : {77, 78, 79})
      into.write("BB/001/pp/" + std::to_string(n) + ".sgf", test::numberedGame({"B[aa]", "W[bb]", "B[cc]"}, "W+R"));
    into.write("BB/001/go_0/78.dat", std::string(SAMPLE_BYTES, '\x01'));
    into.write("BB/001/go_0u/78.dat", std::string("\x07\0\0\0", 4));
  }

  // The commands that must wait while a chain runs, and whether each is enabled now.
  QStringList enabledCommands() {
    TForm1& f = *windows.form1;
    QStringList on;
    const std::pair<const char*, QWidget*> commands[] = {
        {"Button13", f.sampling->Button13}, {"Button42", f.sampling->Button42}, {"Button14", f.sampling->Button14},
        {"Button44", f.sampling->Button44}, {"Button46", f.sampling->Button46}, {"Button39", f.sampling->Button39},
        {"Button40", f.sampling->Button40}, {"Button26", f.sampling->Button26}, {"Edit4", f.sampling->Edit4},
        {"Edit11", f.sampling->Edit11},     {"menus", f.menuBar()}};
    for (const auto& [name, w] : commands)
      if (w->isEnabled()) on << name;
    return on;
  }
  const QStringList allCommands{"Button13", "Button42", "Button14", "Button44", "Button46", "Button39",
                                "Button40", "Button26", "Edit4",    "Edit11",   "menus"};

  std::unique_ptr<test::TempFolder> folder;
};

void Form1SamplingTest::readAndWriteMatchesTheCommandLine() {
  TForm1& f = *windows.form1;
  const std::string game = test::masterGame(
      {"B[dd]", "W[pp]", "B[dp]", "W[pd]", "B[cc]", "W[dc]", "B[cd]", "W[ed]", "B[de]", "W[ce]"}, "W+R");
  folder->write("kelvardo/kelvardo012.sgf", game);
  test::TempFolder cliFolder;
  cliFolder.write("kelvardo/kelvardo012.sgf", game);

  f.sampling->Edit4->setText("12");
  QCOMPARE(state->sampling.Ntek, 12);
  QTest::mouseClick(f.sampling->Button13, Qt::LeftButton);
  QVERIFY(f.sampling->Timer3->enabled());
  QCOMPARE(f.sampling->Timer3->interval(), 200);
  QCOMPARE(f.board->RichEdit1->lineCount(), 10);
  QCOMPARE(f.board->Label21->text(), QString("10"));
  QCOMPARE(f.board->Label8->text(), QString("1"));

  f.sampling->Timer3->fire();
  QCOMPARE(f.board->Edit6->text(), QString("0"));
  QCOMPARE(f.board->RichEdit1->colorAt(0), QColor(Qt::red));
  QVERIFY(f.board->RichEdit1->boldAt(0));
  QCOMPARE(runTimers(), 9);
  QVERIFY(!f.sampling->Timer3->enabled());
  QVERIFY(!f.sampling->Timer4->enabled());
  QCOMPARE(f.board->Edit6->text(), QString("9"));
  QCOMPARE(f.sampling->Label2->text(), QString("8"));  // movePosition before the last step
  QCOMPARE(f.sampling->Label3->text(), QString("W"));
  QCOMPARE(f.sampling->Label4->text(), QString("1"));

  QProcess cli;
  cli.setWorkingDirectory(QString::fromStdString(cliFolder.path().string()));
  cli.start(GOWB_CLI, {"sample", "master", "12"});
  QVERIFY(cli.waitForFinished(20000));
  QCOMPARE(cli.exitCode(), 0);
  QVERIFY(cli.readAllStandardOutput().startsWith("games 1 positions 10 seconds "));
  for (const char* dir : {"go_0/", "go_0u/", "go_1/", "go_1u/"}) {
    const std::string name = std::string(dir) + "012.dat";
    QVERIFY2(folder->exists(name), name.c_str());
    QVERIFY2(folder->read(name) == cliFolder.read(name), name.c_str());
  }
  QCOMPARE(folder->read("go_0u/012.dat"), (std::vector<std::uint8_t>{5, 0, 0, 0}));

  // The viewer shows White's first move, from White's side: the mover's stones as BLACK.
  f.sampling->Edit5->setText("0");
  f.ShNtekiSek01->trigger();
  int black = 0, white = 0;
  for (auto& row : state->wb.board.cells)
    for (auto v : row) {
      black += v == BLACK;
      white += v == WHITE;
    }
  QCOMPARE(black, 1);
  QCOMPARE(white, 1);
}

void Form1SamplingTest::chainStopsAtGame80() {
  TForm1& f = *windows.form1;
  for (int n : {78, 79})
    folder->write("BB/001/pp/" + std::to_string(n) + ".sgf", test::numberedGame({"B[aa]", "W[bb]", "B[cc]"}, "B+R"));
  f.sampling->Edit4->setText("78");
  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{1});
  // A second start while the set is open is ignored.
  QTest::mouseClick(f.sampling->Button13, Qt::LeftButton);
  QCOMPARE(f.board->RichEdit1->lineCount(), 3);
  runTimers();
  QCOMPARE(state->sampling.Ntek, 80);
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{0});
  QCOMPARE(f.sampling->Edit4->text(), QString("79"));  // 80 is not shown
  QCOMPARE(folder->read("BB/001/go_0u/79.dat"), (std::vector<std::uint8_t>{2, 0, 0, 0}));
}

// A game that is not there writes no sample files: "Go(!) 46" over a folder without games starts no
// chain, a chain stops at the first game missing after the ones it converted, and "R + W" of a
// missing game writes nothing; the line under the board names the file each time. The NumDir
// field shows the folder the chain reads.
void Form1SamplingTest::missingGamesWriteNothingAndAreNamed() {
  TForm1& f = *windows.form1;
  QCOMPARE(f.sampling->Edit11->text(), QString::number(state->sampling.NumDir));
  const auto sampleFiles = [&] {
    std::map<std::string, std::string> files = test::filesUnder(folder->path());
    for (auto it = files.begin(); it != files.end();)
      it = it->first.find("/pp/") == std::string::npos ? std::next(it) : files.erase(it);
    return files;
  };
  const QString missing76 = QString::fromStdString((folder->path() / "BB/001/pp/76.sgf").string());

  f.sampling->Edit4->setText("76");
  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{0});
  QVERIFY(!f.sampling->Timer3->enabled() && !f.sampling->Task->isRunning());
  QVERIFY(sampleFiles().empty());
  QVERIFY2(f.sampling->SgfStatus->text().startsWith(missing76), qPrintable(f.sampling->SgfStatus->text()));
  QVERIFY(f.sampling->SgfStatus->isVisibleTo(&f));
  QCOMPARE(state->sampling.Ntek, 76);

  QTest::mouseClick(f.sampling->Button13, Qt::LeftButton);  // "R + W" of kelvardo/kelvardo076.sgf
  QVERIFY(sampleFiles().empty());
  QVERIFY(f.sampling->SgfStatus->text().contains("kelvardo076.sgf"));

  // Games 76 and 77 are there, 78 is not: the chain converts two and stops, naming 78.
  for (int n : {76, 77})
    folder->write("BB/001/pp/" + std::to_string(n) + ".sgf", test::numberedGame({"B[aa]", "W[bb]"}, "B+R"));
  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{1});
  QCOMPARE(f.sampling->SgfStatus->text(), QString());
  runTimers();
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{0});
  QVERIFY(!f.sampling->Task->isRunning());
  QVERIFY(folder->exists("BB/001/go_0u/77.dat"));
  QVERIFY(!folder->exists("BB/001/go_0u/78.dat"));
  QCOMPARE(sampleFiles().size(), std::size_t(8));
  QVERIFY2(f.sampling->SgfStatus->text().startsWith("Go(!) 46 stopped at game 78: "),
           qPrintable(f.sampling->SgfStatus->text()));
  QVERIFY(f.sampling->SgfStatus->text().contains("BB/001/pp/78.sgf"));
}

void Form1SamplingTest::chainShowsItsProgressAndCancelPutsTheFilesBack() {
  TForm1& f = *windows.form1;
  tk::BackgroundTask& task = *f.sampling->Task;
  writeChainGames(*folder);
  const auto before = test::filesUnder(folder->path());
  f.sampling->Edit4->setText("77");
  QVERIFY(!task.isVisibleTo(&f));
  QCOMPARE(enabledCommands(), allCommands);

  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);
  QVERIFY(task.isVisibleTo(&f));
  QCOMPARE(task.ProgressBar->text(), QString("0 of 3 games"));
  QCOMPARE(task.Label->text(), QString("Go(!) 46  game 77  move 0 of 3"));
  QVERIFY(task.CancelButton->isEnabled());
  QCOMPARE(enabledCommands(), QStringList{});
  f.RWpp1->trigger();  // a menu command called anyway does not open a set over the chain's
  QCOMPARE(state->sampling.Ntek, 77);

  // Game 77 to its end, game 78 to its end (replacing the earlier files), one move of game 79.
  for (int tick = 0; tick < 3; ++tick) f.sampling->Timer3->fire();
  QCOMPARE(task.ProgressBar->text(), QString("1 of 3 games"));
  f.sampling->Timer4->fire();
  for (int tick = 0; tick < 3; ++tick) f.sampling->Timer3->fire();
  QCOMPARE(folder->read("BB/001/go_0u/78.dat"), (std::vector<std::uint8_t>{1, 0, 0, 0}));  // White's one move
  f.sampling->Timer4->fire();
  f.sampling->Timer3->fire();
  QCOMPARE(task.ProgressBar->text(), QString("2 of 3 games"));
  QCOMPARE(task.Label->text(), QString("Go(!) 46  game 79  move 1 of 3"));

  task.CancelButton->click();
  QCOMPARE(test::filesUnder(folder->path()), before);
  QVERIFY(!folder->exists("BB/001/go_1"));  // the folders the chain made are gone too
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{0});
  QVERIFY(!f.sampling->Timer3->enabled());
  QVERIFY(!f.sampling->Timer4->enabled());
  QVERIFY(!task.isVisibleTo(&f));
  QVERIFY(f.sampling->SgfStatus->isVisibleTo(&f));
  QCOMPARE(f.sampling->SgfStatus->text(), QString("Go(!) 46 cancelled: the sample files are as they were"));
  QCOMPARE(f.sampling->Edit4->text(), QString("77"));
  QCOMPARE(state->sampling.Ntek, 77);
  QCOMPARE(enabledCommands(), allCommands);

  // The chain can run again, and to its end this time.
  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);
  QVERIFY(!f.sampling->SgfStatus->isVisibleTo(&f));
  runTimers();
  QCOMPARE(state->sampling.Ntek, 80);
  QCOMPARE(folder->read("BB/001/go_1u/78.dat"), (std::vector<std::uint8_t>{2, 0, 0, 0}));
}

void Form1SamplingTest::chainLeftToItsEndWritesAsTheCoreAndHidesTheStrip() {
  TForm1& f = *windows.form1;
  tk::BackgroundTask& task = *f.sampling->Task;
  writeChainGames(*folder);
  test::TempFolder coreFolder;
  writeChainGames(coreFolder);
  {
    SamplingState s;
    s.folder = coreFolder.path();
    s.Ntek = 78;
    BoardWorkbench board;
    startConversionChain(s, board);
    while (s.batchRunning == 1) {
      while (s.conversionRunning) convertNextMove(s, board);
      if (s.nextGamePending) chainNextGame(s, board);
    }
  }

  f.sampling->Edit4->setText("78");
  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);
  QCOMPARE(task.ProgressBar->text(), QString("0 of 2 games"));
  int ticks = 0;
  while (f.sampling->Timer3->enabled() || f.sampling->Timer4->enabled()) {
    QVERIFY(task.isVisibleTo(&f));
    QCOMPARE(enabledCommands(), QStringList{});
    if (f.sampling->Timer3->enabled()) f.sampling->Timer3->fire();
    else f.sampling->Timer4->fire();
    QVERIFY(++ticks < 100);
  }
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{0});
  QVERIFY(!task.isVisibleTo(&f));
  QVERIFY(!task.isRunning());
  QVERIFY(!f.sampling->SgfStatus->isVisibleTo(&f));
  QCOMPARE(enabledCommands(), allCommands);
  QCOMPARE(test::filesUnder(folder->path()), test::filesUnder(coreFolder.path()));
  task.CancelButton->click();  // too late: nothing changes
  QCOMPARE(test::filesUnder(folder->path()), test::filesUnder(coreFolder.path()));
}

void Form1SamplingTest::numberedReaderWarns() {
  TForm1& f = *windows.form1;
  folder->write("BB/001/pp/00.sgf", "(;GM[1]RE[0];B[pd])");
  f.ReadtoRicppNtek1->trigger();
  QCOMPARE(seam->log, QStringList{"message Warning: You are in MAP mode! Unchek 'Anime->Map Mode'"});
  QCOMPARE(f.board->RichEdit1->lineCount(), 1);
}

void Form1SamplingTest::zapShowsTheOrientation() {
  TForm1& f = *windows.form1;
  folder->write("kelvardo/kelvardo000.sgf", test::masterGame({"B[rd]"}, "B+R"));  // (17, 3): wedge 2
  f.Ntek92ZapstockX1->trigger();
  QCOMPARE(f.sampling->Label48->text(), QString("2"));
  QCOMPARE(f.sampling->Label18->text() + f.sampling->Label19->text() + f.sampling->Label28->text(), QString("101"));
  QStringList counts;
  for (QLabel* l : f.sampling->wedgeLabels) counts << l->text();
  QCOMPARE(counts, (QStringList{"0", "0", "1", "0", "0", "0", "0", "0"}));
  QCOMPARE(f.board->Edit6->text(), QString("19"));
  QTest::mouseClick(f.sampling->Button26, Qt::LeftButton);
  QCOMPARE(f.sampling->Label22->text(), QString("288"));
}

// "Ntek = 92 Zap stockX" makes twenty "+1" steps: the move list shows the twentieth move (line 19)
// red and bold, as the last step left it, and no other.
void Form1SamplingTest::zapHighlightsTheTwentiethMove() {
  TForm1& f = *windows.form1;
  std::vector<std::string> moves;
  for (int k = 0; k < 24; ++k)
    moves.push_back(std::string(k % 2 ? "W[" : "B[") + char('a' + k % 19) + char('a' + k / 19 + 2) + "]");
  folder->write("kelvardo/kelvardo000.sgf", test::masterGame(moves, "B+R"));
  f.Ntek92ZapstockX1->trigger();
  const tk::RichEdit& list = *f.board->RichEdit1;
  QCOMPARE(list.lineCount(), 24);
  for (int line = 0; line < 24; ++line) {
    const bool highlighted = line == 19;
    for (int i = 7 * line; i < 7 * line + 5; ++i) {
      QVERIFY2(list.colorAt(i) == QColor(highlighted ? Qt::red : Qt::black), qPrintable(QString::number(line)));
      QVERIFY2(list.boldAt(i) == highlighted, qPrintable(QString::number(line)));
    }
  }
}

// "-1 24" maps the tool point through the flags that the last normalisation wrote: after the
// zap turned wedge 2 to wedge 0 (flipI and transposeIJ), (1, 3) becomes (15, 1), not itself.
void Form1SamplingTest::toolStoneUsesTheLastNormalisation() {
  TForm1& f = *windows.form1;
  folder->write("kelvardo/kelvardo000.sgf", test::masterGame({"B[rd]"}, "B+R"));
  f.Ntek92ZapstockX1->trigger();
  QCOMPARE(f.sampling->Label18->text() + f.sampling->Label19->text() + f.sampling->Label28->text(), QString("101"));
  f.board->Edit7->setText("1");
  f.board->Edit8->setText("3");
  QTest::mouseClick(f.board->Button24, Qt::LeftButton);
  QCOMPARE(f.board->Edit7->text(), QString("15"));
  QCOMPARE(f.board->Edit8->text(), QString("1"));
  QCOMPARE(state->wb.board.cells[15][1], BLACK);
  int stones = 0;
  for (const auto& column : state->wb.board.cells)
    for (const auto cell : column) stones += cell != EMPTY;
  QCOMPARE(stones, 1);
}

// "Pok qq (Pok_19_2)" draws the turned board on yellow squares; a redraw brings back the wood.
void Form1SamplingTest::pokDrawsTheWorkBoardOnYellow() {
  TForm1& f = *windows.form1;
  folder->write("kelvardo/kelvardo000.sgf", test::masterGame({"B[rd]"}, "B+R"));
  f.Ntek92ZapstockX1->trigger();  // the stone of (17, 3) lies at (3, 1) on the turned board
  const QRgb yellow = QColor(Qt::yellow).rgb() & 0xFFFFFF;
  const QRgb wood = ui::kWoodColor.rgb() & 0xFFFFFF;
  const int pitch = 2 * ui::kHalfPitch19;
  auto centre = [&](int x, int y) { return f.canvas().Pixel(pitch * x + ui::kHalfPitch19, pitch * y + ui::kHalfPitch19); };
  auto square = [&](int x, int y) { return f.canvas().Pixel(pitch * x + 1, pitch * y + 1); };

  f.PokqqPok1921->trigger();
  QCOMPARE(square(0, 0), yellow);
  QCOMPARE(square(18, 18), yellow);
  QCOMPARE(square(3, 1), yellow);  // the square's corner beside the stone
  QCOMPARE(centre(3, 1), 0x000000u);
  QCOMPARE(centre(17, 3), 0x000000u);  // the empty point's grid crossing

  f.Notpaint1->trigger();  // checked at start: the redraw would paint nothing
  f.board->Button2Click();
  QCOMPARE(square(0, 0), wood);
}

// The count labels grow with their values once the shown window has run its events.
void Form1SamplingTest::countLabelsFitTheirValues() {
  TForm1& f = *windows.form1;
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  const int narrow = f.sampling->Label22->width();
  QTest::mouseClick(f.sampling->Button26, Qt::LeftButton);  // 289 candidate points of an empty board
  QCOMPARE(f.sampling->Label22->text(), QString("289"));
  QTRY_VERIFY(f.sampling->Label22->width() > narrow);
  QCOMPARE(f.sampling->Label22->size(), f.sampling->Label22->sizeHint());
}

QTEST_MAIN(Form1SamplingTest)
#include "sampling_panel_test.moc"
