// Standard SGF games into records: the same records as the window's sampling step for plain
// move lists, setup stones and passes against a plain model of the board, and which games are
// skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "board/sgf_readers.h"
#include "sampling/position_passes.h"
#include "sampling/sampling_step.h"
#include "sampling/sgf_sampling.h"

namespace gowb {
namespace {

SgfGame readOne(const std::string& sgf) {
  SgfCollection c = readSgfCollection(sgf);
  EXPECT_TRUE(c.ok) << c.error.text();
  EXPECT_EQ(c.games.size(), 1u);
  return c.games.empty() ? SgfGame{} : c.games[0];
}

std::string point(std::mt19937& rng) {
  // A third of the moves in a small corner, so that stones are overwritten and captured.
  const int span = rng() % 3 == 0 ? 6 : 19;
  return {char('a' + rng() % span), char('a' + rng() % span)};
}

// Whether some move of the main line is a suicide: after the other colour's captures its own
// group has no liberty.
bool hasSuicide(const SgfGame& g) {
  auto b = std::make_unique<GoBoard>();
  for (const SgfEvent& e : g.events) {
    if (!e.isMove() || e.isPass()) continue;
    const bool white = e.kind == SgfEvent::WHITE_MOVE;
    b->cells[e.x][e.y] = white ? WHITE : BLACK;
    removeCaptured(*b, white ? BLACK : WHITE);
    if (removeCaptured(*b, white ? WHITE : BLACK) > 0) return true;
  }
  return false;
}

// The window's sampling step keeps a suicide on the board, a record removes it: the two agree on
// every game without one.
TEST(SgfSampling, SameRecordsAsTheSamplingStep) {
  std::mt19937 rng(31);
  int compared = 0;
  auto wb = std::make_unique<BoardWorkbench>();
  auto s = std::make_unique<SamplingState>();
  auto sampler = std::make_unique<SgfSampler>();
  for (int game = 0; game < 40; ++game) {
    const char winner = game % 2 ? 'W' : 'B';
    std::string sgf = std::string("(;GM[1]SZ[19]RE[") + winner + "+R]";
    LongSgfRead lines;
    const int moves = static_cast<int>(rng() % 250);
    for (int m = 0; m < moves; ++m) {
      // Mostly alternating, sometimes the same colour twice.
      const bool white = rng() % 7 == 0 ? rng() % 2 : m % 2;
      const std::string p = point(rng);
      sgf += std::string(white ? ";W[" : ";B[") + p + "]";
      lines.lines.push_back(std::string(white ? "W[" : "B[") + p + "]");
    }
    const SgfGame g = readOne(sgf + ")");
    if (hasSuicide(g)) continue;
    ++compared;
    GameRecords got;
    sampleSgfGame(g, *sampler, got);

    // The window: the move list loaded, then one "+ 1 (stock) 39" per move.
    prepareGameRead(*wb);
    storeLongSgfRead(*wb, lines);
    wb->gameWinner = winner == 'B' ? 0 : 1;
    s->fastCapture = game % 3 == 0;
    GameRecords want;
    for (int m = 0; m < wb->moves.moveCount; ++m) {
      const SamplingStep step = sampleOneMove(*s, *wb);
      ASSERT_TRUE(step.sampled);
      const PositionSample rec = encodeSample(s->WorkBoard);
      auto& file = step.moverWon ? want.won : want.lost;
      file.insert(file.end(), rec.bytes, rec.bytes + SAMPLE_BYTES);
      (step.moverWon ? want.countWon : want.countLost) += 1;
    }
    EXPECT_EQ(got.countWon, want.countWon) << game;
    EXPECT_EQ(got.countLost, want.countLost) << game;
    EXPECT_TRUE(got.won == want.won) << game;
    EXPECT_TRUE(got.lost == want.lost) << game;
  }
  EXPECT_GE(compared, 10);  // the comparison is not emptied by the games left out
}

// The group of the stone at (x, y), by plain recursion; false when it has a liberty.
bool floodDead(const GoBoard& b, int x, int y, int color, std::vector<Point>& group, bool (&seen)[19][19]) {
  if (!onBoard(x, y)) return true;
  if (b.cells[x][y] == EMPTY) return false;
  if (b.cells[x][y] != color || seen[x][y]) return true;
  seen[x][y] = true;
  group.push_back(Point{x, y});
  return floodDead(b, x + 1, y, color, group, seen) && floodDead(b, x - 1, y, color, group, seen) &&
         floodDead(b, x, y + 1, color, group, seen) && floodDead(b, x, y - 1, color, group, seen);
}

// The plain model: setup stones set cells, a move places its stone and removes the other colour's
// dead groups with removeCaptured, then its own group when that has no liberty (a suicide), a pass
// does nothing; records by the plain passes.
GameRecords plainModel(const SgfGame& g) {
  auto b = std::make_unique<GoBoard>();
  GameRecords r;
  for (const SgfEvent& e : g.events) {
    if (!e.isMove()) {
      for (int x = e.x; x <= e.x2; ++x)
        for (int y = e.y; y <= e.y2; ++y)
          b->cells[x][y] = e.kind == SgfEvent::ADD_BLACK ? BLACK : e.kind == SgfEvent::ADD_WHITE ? WHITE : EMPTY;
      continue;
    }
    if (e.isPass()) continue;
    const bool white = e.kind == SgfEvent::WHITE_MOVE;
    b->cells[e.x][e.y] = white ? WHITE : BLACK;
    removeCaptured(*b, white ? BLACK : WHITE);
    std::vector<Point> group;
    bool seen[19][19]{};
    if (floodDead(*b, e.x, e.y, white ? WHITE : BLACK, group, seen))
      for (const Point& p : group) b->cells[p.x][p.y] = EMPTY;
    Grid work;
    moverViewPlain(b->cells, white, work);
    int counts[WEDGE_COUNT];
    countWedgesPlain(work, counts);
    applyTransformStepByStep(work, wedgeTransform(winningWedge(counts)));
    const PositionSample rec = encodeSamplePlain(work);
    const bool won = (white ? 'W' : 'B') == g.winner;
    auto& file = won ? r.won : r.lost;
    file.insert(file.end(), rec.bytes, rec.bytes + SAMPLE_BYTES);
    (won ? r.countWon : r.countLost) += 1;
  }
  return r;
}

TEST(SgfSampling, SetupStonesAndPassesAgainstThePlainModel) {
  std::mt19937 rng(8);
  auto sampler = std::make_unique<SgfSampler>();
  for (int game = 0; game < 60; ++game) {
    std::string sgf = std::string("(;SZ[19]RE[") + (game % 2 ? "W" : "B") + "+3.5]HA[4]AB[dd][pp][dp][pd]";
    const int nodes = static_cast<int>(rng() % 200);
    for (int n = 0; n < nodes; ++n) {
      switch (rng() % 12) {
        case 0: sgf += ";AB[" + point(rng) + "]AW[" + point(rng) + "]"; break;   // setup inside the game
        case 1: sgf += ";AE[" + point(rng) + ":" + point(rng) + "]"; break;       // a rectangle taken off
        case 2: sgf += n % 2 ? ";W[]" : ";B[tt]"; break;                           // passes
        case 3: sgf += ";AW[" + point(rng) + "]B[" + point(rng) + "]"; break;     // setup and move together
        default: sgf += std::string(n % 2 ? ";W[" : ";B[") + point(rng) + "]"; break;
      }
    }
    const SgfGame g = readOne(sgf + "(;B[aa])(;W[bb]))");
    ASSERT_EQ(sgfSkipReason(g), "");
    GameRecords got;
    sampleSgfGame(g, *sampler, got);
    const GameRecords want = plainModel(g);
    EXPECT_EQ(got.countWon, want.countWon) << game;
    EXPECT_EQ(got.countLost, want.countLost) << game;
    EXPECT_TRUE(got.won == want.won) << game;
    EXPECT_TRUE(got.lost == want.lost) << game;
  }
}

// The board after each game, as a picture of its upper left corner (x across, y down).
std::string corner(const GoBoard& b) {
  std::string out;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) out += b.cells[x][y] == BLACK ? 'X' : b.cells[x][y] == WHITE ? 'O' : '.';
    out += '\n';
  }
  return out;
}

TEST(SgfSampling, ASuicideTakesTheMoversGroupOff) {
  const struct {
    const char* name;
    const char* sgf;
    const char* board;
  } cases[] = {
      {"one stone", "(;RE[W+R]AW[ba][ab];B[aa])",
       ".O..\n"
       "O...\n"
       "....\n"},
      {"a group of two", "(;RE[W+R]AB[aa]AW[ca][bb][ab];B[ba])",
       "..O.\n"
       "OO..\n"
       "....\n"},
      {"a capture first is no suicide", "(;RE[B+R]AW[ba]AB[ca][bb][ab];B[aa])",
       "X.X.\n"
       "XX..\n"
       "....\n"},
  };
  auto sampler = std::make_unique<SgfSampler>();
  for (const auto& c : cases) {
    GameRecords r;
    sampleSgfGame(readOne(c.sgf), *sampler, r);
    EXPECT_EQ(corner(sampler->board), c.board) << c.name;
    EXPECT_EQ(r.countWon + r.countLost, 1) << c.name;  // the suicide is a move and gives its record
  }
}

TEST(SgfSampling, ThreeMovesOfAGameBlackWon) {
  // B, W, B, Black won: two records of the winner, one of the loser; a pass adds none.
  auto sampler = std::make_unique<SgfSampler>();
  GameRecords r;
  sampleSgfGame(readOne("(;RE[B+R];B[dd];W[];B[pp];W[dp];B[tt])"), *sampler, r);
  EXPECT_EQ(r.countWon, 2);
  EXPECT_EQ(r.countLost, 1);
  EXPECT_EQ(r.won.size(), 2u * SAMPLE_BYTES);
  EXPECT_EQ(r.lost.size(), 1u * SAMPLE_BYTES);
}

TEST(SgfSampling, WhichGamesAreSkipped) {
  const struct {
    const char* sgf;
    const char* reason;
  } cases[] = {
      {"(;RE[B+R];B[aa])", ""},
      {"(;GM[1]SZ[19]RE[W+0.5])", ""},
      {"(;SZ[9]RE[B+R];B[aa])", "board 9 x 9, not 19 x 19"},
      {"(;SZ[19:13]RE[B+R])", "board 19 x 13, not 19 x 19"},
      {"(;GM[2]RE[B+R])", "not a game of Go (GM[2])"},
      {"(;GM[4294967297]RE[B+R])", "not a game of Go (GM[4294967297])"},
      {"(;SZ[19:13]RE[B+R];B[pd];W[dp])", "board 19 x 13, not 19 x 19"},  // before its moves off the board
      {"(;GM[3]SZ[9]RE[B+R];B[zz])", "not a game of Go (GM[3])"},
      {"(;RE[B+R];B[aa]);W[bb])", "offset 16: nodes outside any game tree"},
      {"(;RE[Jigo: 持碁持碁持])", "no winner in RE[Jigo: 持碁持碁...]"},  // 21 bytes, cut between characters
      {"(;RE[B\nwins])", "no winner in RE[B\\nwins]"},
      {"(;B[aa])", "no result"},
      {"(;RE[Draw])", "no winner in RE[Draw]"},
      {"(;RE[B+R];B[zz])", "move 0 off the board"},
  };
  for (const auto& c : cases) EXPECT_EQ(sgfSkipReason(readOne(c.sgf)), c.reason) << c.sgf;
  EXPECT_EQ(sampleNumberName(7), "007");
  EXPECT_EQ(sampleNumberName(42), "042");
  EXPECT_EQ(sampleNumberName(999), "999");
  EXPECT_EQ(sampleNumberName(1234), "1234");
}

}  // namespace
}  // namespace gowb
