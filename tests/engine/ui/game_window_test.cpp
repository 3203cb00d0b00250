// The game against the computer on the main window: "Comp. work" commands, Timer2 driven by
// fire(), the hidden user-against-engine mode and the readers' start-game reset. The engine
// reset's clock is fixed so every game here is the same game as the core plays with that seed.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>
#include <sstream>

#include "app/application.h"
#include "support/app_under_test.h"
#include "support/working_folder.h"
#include "common/file_io.h"
#include "engine/self_play.h"
#include "support/board_picture.h"
#include "toolkit/ui_seam.h"

using namespace gowb;

namespace {
constexpr std::uint32_t kSeed = 9;  // a game that ends with two passes after a few hundred nodes
constexpr int kTickLimit = 2000;
int stones(const GoBoard& b, int colour) {
  int n = 0;
  for (const auto& column : b.cells)
    for (auto cell : column) n += cell == colour;
  return n;
}
bool sameCells(const GoBoard& a, const GoBoard& b) { return std::memcmp(a.cells, b.cells, sizeof(Grid)) == 0; }
QPoint centre19(int x, int y) { return QPoint(22 * x + 11, 22 * y + 11); }
}  // namespace

class GameWindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    start([this](ProgramState& s) {
      s.clockSeconds = [] { return kSeed; };
      s.engineTrace = &trace;
    });
    form().Notpaint1->trigger();  // paint the board
    form().board->Button2Click();
  }
  void cleanup() {
    stop();
    trace.str({});
  }

  void startGamePutsTheFirstStoneAndTicksPlayTheCoreGame();
  void gameEndsAfterTwoPassesAndTheTimerStops();
  void intervalScalesDownToZeroWhereTheTimerStops();
  void stopAndResumeSwitchTheTimer();
  void userAgainstEngineModeAnswersAcceptedMovesOnly();
  void readersLeaveTheGameResetButIdle();

 private:
  TForm1& form() { return *windows.form1; }
  void click(QPoint p) { QTest::mouseClick(form().client(), Qt::LeftButton, {}, p); }

  std::ostringstream trace;
};

void GameWindowTest::startGamePutsTheFirstStoneAndTicksPlayTheCoreGame() {
  TForm1& f = form();
  state->wb.board.cells[10][10] = WHITE;  // any board is cleared
  f.board->RichEdit1->setLines({"W[aa]", "B PASS"});
  QVERIFY(!f.game->Timer2->enabled());
  QCOMPARE(f.game->Timer2->interval(), 250);

  f.Startgame1->trigger();
  auto core = std::make_unique<ComputerGame>();
  std::ostringstream coreTrace;
  const GameStep first = startSelfPlay(core->wb, core->engine, core->game, core->rng, kSeed, coreTrace);
  const Point p = first.move;
  QVERIFY(p.x >= 2 && p.x <= 4 && p.y >= 2 && p.y <= 4);
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({QString("B[%1%2]").arg(QChar('a' + p.x)).arg(QChar('a' + p.y))}));
  QCOMPARE(stones(state->wb.board, BLACK), 1);
  QCOMPARE(stones(state->wb.board, WHITE), 0);
  QCOMPARE(state->wb.board.cells[p.x][p.y], BLACK);
  QCOMPARE(f.canvas().Pixel(22 * p.x + 11 + 5, 22 * p.y + 11 + 5), 0x000000u);
  QCOMPARE(state->wb.movePosition, 1);
  QCOMPARE(f.board->Edit6->text(), QString("-1"));  // not shown until the first tick
  QVERIFY(f.game->Timer2->enabled() && f.game->Timer2->running());

  // Each tick is one step of the core game with the same seed; the timer's accepted moves add
  // nothing to the move list.
  for (int tick = 1; tick <= 6; ++tick) {
    f.game->Timer2->fire();
    const GameStep step = engineTick(core->wb, core->engine, core->game, core->rng, coreTrace);
    QVERIFY(!step.passed);
    QVERIFY(sameCells(state->wb.board, core->wb.board));
    QCOMPARE(f.board->Edit6->text(), QString::number(1 + tick));
    QCOMPARE(state->wb.board.cells[step.move.x][step.move.y], tick % 2 ? WHITE : BLACK);
    const QRgb stone = tick % 2 ? 0xFFFFFFu : 0x000000u;
    QCOMPARE(f.canvas().Pixel(22 * step.move.x + 11 + 5, 22 * step.move.y + 11 + 5), stone);
  }
  QCOMPARE(f.board->RichEdit1->lines().size(), 1);
  QCOMPARE(state->wb.blackToMove, 1);  // names the colour that moved last
}

void GameWindowTest::gameEndsAfterTwoPassesAndTheTimerStops() {
  TForm1& f = form();
  f.Startgame1->trigger();
  int ticks = 0;
  while (f.game->Timer2->enabled() && ticks < kTickLimit) {
    f.game->Timer2->fire();
    ++ticks;
  }
  QVERIFY2(ticks < kTickLimit, "the game did not end");
  QVERIFY(!f.game->Timer2->running());
  const QStringList lines = f.board->RichEdit1->lines();
  QVERIFY(lines.size() >= 3);
  const QStringList lastTwo = lines.mid(lines.size() - 2);
  QVERIFY(lastTwo == QStringList({"W PASS", "B PASS"}) || lastTwo == QStringList({"B PASS", "W PASS"}));
  // The move table holds exactly the pass records that the list shows after the first move.
  QCOMPARE(state->wb.moves.moveCount, lines.size() - 1);
  for (int i = 1; i < lines.size(); ++i)
    QCOMPARE(QString::fromStdString(moveTableEntry(state->wb.moves, i - 1)), lines[i]);
  QCOMPARE(f.board->Edit6->text().toInt(), state->wb.movePosition - 2);  // passes do not show it

  // "Resume game" after the end steps again; neither a third pass nor a move stops the timer.
  f.Resumegame1->trigger();
  f.game->Timer2->fire();
  QVERIFY(f.game->Timer2->enabled() && f.game->Timer2->running());
}

void GameWindowTest::intervalScalesDownToZeroWhereTheTimerStops() {
  TForm1& f = form();
  f.Startgame1->trigger();
  QList<int> down;
  while (f.game->Timer2->interval() > 0 && down.size() < 40) {
    f.t21->trigger();
    down << f.game->Timer2->interval();
  }
  QCOMPARE(down, QList<int>({166, 110, 73, 48, 32, 21, 14, 9, 6, 4, 2, 1, 0}));
  QVERIFY(f.game->Timer2->enabled());
  QVERIFY(!f.game->Timer2->running());  // interval 0: no more ticks
  f.t151->trigger();
  QCOMPARE(f.game->Timer2->interval(), 0);  // floor(0 * 3 / 2)
  QVERIFY(!f.game->Timer2->running());

  struct Case { int from; int up; };
  for (const Case c : {Case{1, 1}, Case{2, 3}, Case{250, 375}, Case{375, 562}}) {
    f.game->Timer2->setInterval(c.from);
    f.t151->trigger();
    QCOMPARE(f.game->Timer2->interval(), c.up);
    QVERIFY(f.game->Timer2->running());
  }
}

void GameWindowTest::stopAndResumeSwitchTheTimer() {
  TForm1& f = form();
  // Before any "Start game": the engine plays from the board it finds for the colour that
  // blackToMove gives after the toggle.
  click(centre19(9, 9));  // Black; White is to move
  f.Resumegame1->trigger();
  QVERIFY(f.game->Timer2->running());
  f.game->Timer2->fire();
  QCOMPARE(stones(state->wb.board, BLACK), 2);
  QCOMPARE(stones(state->wb.board, WHITE), 0);
  QCOMPARE(state->wb.board.cells[9][9], BLACK);

  f.Startgame1->trigger();
  f.Stopgame1->trigger();
  QVERIFY(!f.game->Timer2->enabled() && !f.game->Timer2->running());
  f.Stopgame1->trigger();
  QVERIFY(!f.game->Timer2->enabled());
  f.Resumegame1->trigger();
  QVERIFY(f.game->Timer2->enabled() && f.game->Timer2->running());
  QCOMPARE(f.game->Timer2->interval(), 250);
}

void GameWindowTest::userAgainstEngineModeAnswersAcceptedMovesOnly() {
  TForm1& f = form();
  QVERIFY(f.game->GameGroup->isHidden());
  QCOMPARE(f.game->Button34->text(), QString("GAME 19x19 with COMPUTER"));
  f.N9x9Board1->trigger();  // the switch selects the 19 x 19 board again
  f.game->Button34Click();
  QCOMPARE(f.game->Button34->text(), QString("STOP"));
  QCOMPARE(state->wb.gameModeOn, std::uint8_t{1});
  QVERIFY(!f.game->Timer2->enabled());
  QVERIFY(f.N19x19Board1->isChecked() && !f.N9x9Board1->isChecked());
  QCOMPARE(state->wb.blackToMove, 0);  // the user plays White
  QCOMPARE(f.board->RichEdit1->lines().size(), 1);

  // A White stone at (0, 0) between two Black stones is suicide: refused, and the engine does
  // not move.
  state->wb.board.cells[1][0] = BLACK;
  state->wb.board.cells[0][1] = BLACK;
  const auto before = test::picture(state->wb.board, 19);
  click(centre19(0, 0));
  QCOMPARE(test::picture(state->wb.board, 19), before);
  QCOMPARE(f.board->RichEdit1->lines().size(), 1);
  QCOMPARE(state->wb.blackToMove, 0);
  QCOMPARE(state->wb.movePosition, 1);

  // An accepted stone is answered at once by Black; the turn comes back to White.
  click(centre19(15, 15));
  QCOMPARE(state->wb.board.cells[15][15], WHITE);
  QStringList lines = f.board->RichEdit1->lines();
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[1], QString("W[pp]"));
  QVERIFY(lines[2].startsWith("B["));
  const Point reply{lines[2][2].toLatin1() - 'a', lines[2][3].toLatin1() - 'a'};
  QCOMPARE(state->wb.board.cells[reply.x][reply.y], BLACK);
  QCOMPARE(state->wb.currentPoint, reply);
  QCOMPARE(stones(state->wb.board, BLACK), 4);
  QCOMPARE(state->wb.blackToMove, 0);
  QCOMPARE(state->wb.board.machineColor, WHITE);
  QCOMPARE(state->wb.movePosition, 3);
  QCOMPARE(f.board->Edit6->text(), QString("3"));
  QCOMPARE(f.canvas().Pixel(473, 19), 0xFFFFFFu);  // White to move
  QCOMPARE(state->wb.moves.moveCount, 0);          // answers go to the list, not the table

  // "Pass" in the mode: the user passes and Black answers with a move.
  f.board->Button20->click();
  lines = f.board->RichEdit1->lines();
  QCOMPARE(lines.size(), 4);
  QVERIFY(lines[3].startsWith("B["));
  QCOMPARE(stones(state->wb.board, BLACK), 5);
  QCOMPARE(state->wb.blackToMove, 0);
  QCOMPARE(state->wb.moves.moveCount, 0);

  f.game->Button34Click();
  QCOMPARE(f.game->Button34->text(), QString("GAME 19x19 with COMPUTER"));
  QCOMPARE(state->wb.gameModeOn, std::uint8_t{0});
  click(centre19(16, 16));  // no answer any more
  QCOMPARE(f.board->RichEdit1->lines().size(), 5);
  QCOMPARE(stones(state->wb.board, BLACK), 5);
}

void GameWindowTest::readersLeaveTheGameResetButIdle() {
  TForm1& f = form();
  test::WorkingFolder folder;
  QVERIFY(folder.entered());
  QVERIFY(writeFileAtomic("79.sgf", "SZ[19]RE[W+2.5];B[pd];W[dd])").ok());
  f.Startgame1->trigger();
  f.game->Timer2->fire();
  f.game->Timer2->fire();
  state->game.consecutivePasses = 5;

  f.board->Button45->click();
  QVERIFY(!f.game->Timer2->enabled() && !f.game->Timer2->running());
  QCOMPARE(f.game->Button34->text(), QString("STOP"));
  // The reset's first stone and record are gone again: the read's preparation runs after it.
  QCOMPARE(f.board->RichEdit1->lines(), QStringList({"B[pd]", "W[dd]"}));
  QCOMPARE(stones(state->wb.board, BLACK) + stones(state->wb.board, WHITE), 0);
  QCOMPARE(state->wb.blackToMove, 0);
  QCOMPARE(state->wb.movePosition, -1);
  QCOMPARE(state->wb.moves.moveCount, 2);
  QCOMPARE(state->game.consecutivePasses, 0);  // the game was reset
  // The random source is where the reset with the fixed clock and the first move leave it.
  auto core = std::make_unique<ComputerGame>();
  std::ostringstream coreTrace;
  startSelfPlay(core->wb, core->engine, core->game, core->rng, kSeed, coreTrace);
  QCOMPARE(state->rng.next, core->rng.next);
  QVERIFY(f.N19x19Board1->isChecked());
}

QTEST_MAIN(GameWindowTest)
#include "game_window_test.moc"
