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

TEST(SgfSampling, SameRecordsAsTheSamplingStep) {
  std::mt19937 rng(31);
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
}

// The plain model: setup stones set cells, a move places its stone and removes the other colour's
// dead groups with removeCaptured, a pass does nothing; records by the plain passes.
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
