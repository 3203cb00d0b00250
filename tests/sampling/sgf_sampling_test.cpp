// Standard SGF games into records: the same records as the window's sampling step for plain
// move lists, setup stones and passes against a plain model of the board, and which games are
// skipped. A conversion that may be stopped: stopped at any point it leaves OUT as it was, run to
// its end it writes what a plain run writes, and its progress counts the skipped games. A file
// changed while a run converts it gives an index that agrees with the samples.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "board/sgf_readers.h"
#include "common/checksum.h"
#include "sampling/position_passes.h"
#include "sampling/sampling_step.h"
#include "sampling/sgf_sampling.h"
#include "sampling/sampling_fixture.h"
#include "support/read_file.h"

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

// The hash index.tsv records is that of the main line written as the documented text: other tools
// can compute it, and a game written again in another way keeps it while any change of what its
// samples are made of gives another one.
TEST(SgfSampling, TheHashOfAGameIsThatOfItsMainLineAsText) {
  const std::string game = "(;GM[1]FF[4]SZ[19]RE[W+R]AB[dd][ab:bc]AW[pp];B[pd];W[];AE[pd]B[tt];W[qq])";
  const std::string text = "SZ[19]RE[W];AB[dd];AB[ab];AB[ac];AB[bb];AB[bc];AW[pp];B[pd];W[];AE[pd];B[];W[qq]";
  EXPECT_EQ(convertedGameHash(readOne(game)), checksum64(text));
  EXPECT_EQ(gameHashText(0x0123456789abcdefULL), "0123456789abcdef");
  EXPECT_EQ(gameHashText(0xf00), "0000000000000f00");
  // Written again: other players, comments, layout, character set and escapes.
  const std::string same[] = {
      "(;FF[3]CA[ISO-8859-1]PB[Someone]C[notes]RE[W+3.5]AB[dd][ab][ac][bb][bc]AW[pp]\n;B[pd]C[x]\n;W[];"
      "AE[pd]B[tt];W[qq])",
      "(;SZ[19]RE[W+Time]AB[dd][ab:bc]AW[pp];B[pd];W[];AE[pd]B[](;W[qq])(;W[aa]))",
  };
  for (const std::string& other : same) {
    SCOPED_TRACE(other);
    EXPECT_EQ(convertedGameHash(readOne(other)), convertedGameHash(readOne(game)));
  }
  const std::string changed[] = {
      "(;GM[1]FF[4]SZ[19]RE[B+R]AB[dd][ab:bc]AW[pp];B[pd];W[];AE[pd]B[tt];W[qq])",  // the winner
      "(;GM[1]FF[4]SZ[19]RE[W+R]AB[dd][ab:bc]AW[pp];B[pd];W[];AE[pd]B[tt];W[qp])",  // the last move
      "(;GM[1]FF[4]SZ[19]RE[W+R]AB[dd][ab:bc]AW[pq];B[pd];W[];AE[pd]B[tt];W[qq])",  // a setup stone
      "(;GM[1]FF[4]SZ[19]RE[W+R]AB[dd][ab:bc]AW[pp];B[pd];W[];B[tt];W[qq])",        // a removal less
      "(;GM[1]FF[4]SZ[19]RE[W+R]AB[dd][ab:bc]AW[pp];B[pd];W[];AE[pd]B[tt];W[qq];B[])",  // a pass more
  };
  for (const std::string& other : changed) {
    SCOPED_TRACE(other);
    EXPECT_NE(convertedGameHash(readOne(other)), convertedGameHash(readOne(game)));
  }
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
  // A game's records are held in memory: beyond MAX_GAME_MOVES moves it is refused by name.
  for (const int moves : {MAX_GAME_MOVES, MAX_GAME_MOVES + 1}) {
    std::string sgf = "(;RE[B+R]";
    for (int m = 0; m < moves; ++m) sgf += m % 2 ? ";W[]" : ";B[]";
    EXPECT_EQ(sgfSkipReason(readOne(sgf + ")")),
              moves > MAX_GAME_MOVES ? std::to_string(moves) + " moves, more than the 10000 of a game that is converted"
                                     : "");
  }
  EXPECT_EQ(sampleNumberName(7), "007");
  EXPECT_EQ(sampleNumberName(42), "042");
  EXPECT_EQ(sampleNumberName(999), "999");
  EXPECT_EQ(sampleNumberName(1234), "1234");
}

// Every file and folder under `root`: its bytes, or "<folder>".
std::map<std::string, std::string> entriesUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(e.path(), root).generic_string();
    entries[name] = e.is_directory() ? "<folder>" : test::readWholeFile(e.path());
  }
  return entries;
}

// A collection of 12 files: 30 games to convert, a damaged file and two games that are skipped.
void writeCollection(const test::TempFolder& f, const std::string& folder) {
  std::mt19937 rng(7);
  for (int n = 0; n < 10; ++n) {
    std::string text;
    for (int g = 0; g < 3; ++g) {
      text += std::string("(;SZ[19]PB[b") + std::to_string(n) + "]RE[" + (rng() % 2 ? "B" : "W") + "+R]";
      for (int m = 0; m < 5 + int(rng() % 40); ++m) text += std::string(m % 2 ? ";W[" : ";B[") + point(rng) + "]";
      text += ")\n";
    }
    f.write(folder + "/" + std::to_string(n) + ".sgf", text);
  }
  f.write(folder + "/damaged.sgf", "(;RE[B+R];B[aa];C[never closed");
  f.write(folder + "/skips.sgf", "(;SZ[9]RE[B+R];B[aa])(;RE[Void];B[aa])");
}

SgfConversionOptions optionsFor(const test::TempFolder& f, const std::string& out, int workers) {
  SgfConversionOptions o;
  o.out = (f.path() / out).string();
  o.paths = {(f.path() / "games").string()};
  o.workers = workers;
  return o;
}

// Stopped after any number of its questions, with one worker or three, a run leaves OUT as it was:
// an earlier run's files and index, no file or folder of its own; a new OUT is not left behind.
TEST(SgfConversionStop, AStoppedRunLeavesOutAsItWas) {
  test::TempFolder f;
  writeCollection(f, "games");
  f.write("earlier/a.sgf", "(;RE[B+R];B[aa];W[bb])(;RE[W+R];B[cc];W[dd])");
  for (const char* out : {"out", "new/deeper/out"}) {
    for (int workers : {1, 3}) {
      // How many times a run that is never stopped asks.
      std::atomic<int> asked{0};
      SgfConversionOptions counting = optionsFor(f, "counted", workers);
      counting.stopRequested = [&] { return ++asked < 0; };
      ASSERT_FALSE(convertSgfCollection(counting).stopped);
      ASSERT_GT(asked.load(), 40);  // files and games
      for (int stopAt : {0, 1, 12, asked.load() / 2, asked.load() - 1}) {
        SCOPED_TRACE(std::string(out) + " workers " + std::to_string(workers) + " stop at " + std::to_string(stopAt));
        std::filesystem::remove_all(f.path() / "new");
        if (std::string(out) == "out") {
          std::filesystem::remove_all(f.path() / "out");
          SgfConversionOptions earlier = optionsFor(f, "out", 1);
          earlier.paths = {(f.path() / "earlier").string()};
          ASSERT_FALSE(convertSgfCollection(earlier).failed);
          f.write("out/notes.txt", "mine");
        }
        const auto before = entriesUnder(f.path() / out);
        std::atomic<int> n{0};
        SgfConversionOptions o = optionsFor(f, out, workers);
        o.stopRequested = [&] { return n++ >= stopAt; };
        const SgfConversionResult r = convertSgfCollection(o);
        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.games, 0);
        EXPECT_TRUE(r.messages.empty()) << r.messages.front();
        EXPECT_TRUE(entriesUnder(f.path() / out) == before);
        EXPECT_FALSE(std::filesystem::exists(f.path() / "new"));
      }
    }
  }
}

// Stopped when every game is converted, a run removes the four files of each game it staged and
// says how far it has come: the files removed of all, up to all of them, never going back.
TEST(SgfConversionStop, AStoppedRunCountsTheStagedFilesItRemoves) {
  test::TempFolder f;
  writeCollection(f, "games");
  std::atomic<int> asked{0};
  SgfConversionOptions counting = optionsFor(f, "counted", 3);
  counting.stopRequested = [&] { return ++asked < 0; };
  ASSERT_FALSE(convertSgfCollection(counting).stopped);

  std::atomic<int> n{0};
  SgfConversionOptions o = optionsFor(f, "out", 3);
  o.stopRequested = [&, last = asked.load()] { return ++n >= last; };  // the question after the last game
  std::vector<std::pair<long long, long long>> reports;  // from the calling thread only
  o.removalProgress = [&](long long removed, long long total) { reports.emplace_back(removed, total); };
  const SgfConversionResult r = convertSgfCollection(o);
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.failed);
  EXPECT_FALSE(std::filesystem::exists(f.path() / "out"));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), (std::pair<long long, long long>{0, 4 * 30}));
  EXPECT_EQ(reports.back(), (std::pair<long long, long long>{4 * 30, 4 * 30}));
  for (std::size_t k = 1; k < reports.size(); ++k) {
    EXPECT_GE(reports[k].first, reports[k - 1].first);
    EXPECT_EQ(reports[k].second, 4 * 30);
  }
}

// Run to its end, a run that could have been stopped writes the same files and says the same as a
// plain run, over an earlier, larger run; its progress names the skipped games and files while the
// files are still counted and afterwards.
TEST(SgfConversionStop, ARunNotStoppedWritesWhatAPlainRunWrites) {
  test::TempFolder f;
  writeCollection(f, "games");
  std::string many;
  for (int g = 0; g < 40; ++g) many += "(;RE[B+R];B[aa];W[bb])\n";
  f.write("many.sgf", many);
  for (const char* out : {"plain", "staged"}) {
    SgfConversionOptions earlier = optionsFor(f, out, 1);
    earlier.paths = {(f.path() / "many.sgf").string()};
    ASSERT_FALSE(convertSgfCollection(earlier).failed);
  }
  const SgfConversionResult plain = convertSgfCollection(optionsFor(f, "plain", 3));
  SgfConversionOptions o = optionsFor(f, "staged", 3);
  o.stopRequested = [] { return false; };
  std::mutex m;
  std::vector<SgfProgress> reports;
  o.progress = [&](const SgfProgress& p) {
    std::lock_guard lock(m);
    reports.push_back(p);
  };
  const SgfConversionResult staged = convertSgfCollection(o);
  EXPECT_FALSE(staged.stopped);
  EXPECT_TRUE(staged.failed);  // damaged.sgf ends inside its game tree, in both runs
  EXPECT_EQ(staged.failed, plain.failed);
  EXPECT_EQ(staged.games, 30);
  EXPECT_EQ(staged.skipped, 3);
  EXPECT_EQ(staged.games, plain.games);
  EXPECT_EQ(staged.positions, plain.positions);
  // The same lines, but for the folder named.
  ASSERT_EQ(staged.messages.size(), plain.messages.size());
  const std::string plainOut = (f.path() / "plain").string(), stagedOut = (f.path() / "staged").string();
  for (std::size_t k = 0; k < plain.messages.size(); ++k) {
    std::string line = plain.messages[k];
    if (const auto at = line.find(plainOut); at != std::string::npos) line.replace(at, plainOut.size(), stagedOut);
    EXPECT_EQ(staged.messages[k], line);
  }
  EXPECT_NE(plain.messages.back().find("removed"), std::string::npos);  // the earlier run's files
  EXPECT_TRUE(entriesUnder(f.path() / "staged") == entriesUnder(f.path() / "plain"));  // no private folder left
  ASSERT_FALSE(reports.empty());
  const SgfProgress& last = reports.back();
  EXPECT_EQ(std::vector<long long>({last.files, last.totalFiles, last.games, last.positions, last.skipped}),
            std::vector<long long>({12, 12, 30, staged.positions, 3}));
  for (const SgfProgress& r : reports) {
    EXPECT_LE(r.skipped, 3);
    if (r.files == r.totalFiles) {
      EXPECT_EQ(r.skipped, 3);  // all counted once every file is read
    }
  }
}

// A file edited while the run converts it (the result turned from White's win to Black's once the
// run has begun) gives an index and samples of one and the same reading: the winner in index.tsv is
// the side whose moves fill go_0. Asked before and after the file is read, the edit lands between
// two readings of a run that reads a file twice.
TEST(SgfConversionChange, AFileEditedDuringTheRunGivesAnIndexThatAgreesWithItsSamples) {
  test::TempFolder f;
  // Black makes 3 moves and White 2: go_0 holds 3 records when Black won, 2 when White did.
  const std::string white = "(;RE[W+R];B[aa];W[bb];B[cc];W[dd];B[ee])", black = "(;RE[B+R];B[aa];W[bb];B[cc];W[dd];B[ee])";
  for (int editAt : {1, 2, 3}) {
    SCOPED_TRACE("edited at question " + std::to_string(editAt));
    f.write("games/a.sgf", white);
    SgfConversionOptions o = optionsFor(f, "out" + std::to_string(editAt), 1);
    int asked = 0;
    o.stopRequested = [&] {
      if (++asked == editAt) f.write("games/a.sgf", black);
      return false;
    };
    const SgfConversionResult r = convertSgfCollection(o);
    ASSERT_FALSE(r.failed) << (r.messages.empty() ? "" : r.messages.front());
    const std::string out = "out" + std::to_string(editAt);
    const std::string index = test::readWholeFile(f.path() / out / "index.tsv");
    std::size_t at = 0;  // the winner is field 4 (from 0) of the one line
    for (int tab = 0; tab < 4 && at != std::string::npos; ++tab) at = index.find('\t', at + 1);
    ASSERT_NE(at, std::string::npos) << index;
    const char winner = index[at + 1];
    const std::string won = test::readWholeFile(f.path() / out / "go_0u/000.dat");
    EXPECT_EQ(won, std::string(winner == 'B' ? "\x03" : "\x02") + std::string(3, '\0')) << index;
  }
}

}  // namespace
}  // namespace gowb
