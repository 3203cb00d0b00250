// The sampling step, the sample files and their viewers, and the batch driver with its timers.
#include "sampling/batch_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include "board/capture_tracker.h"
#include "board/sgf_readers.h"
#include "sampling/sampling_fixture.h"
#include "support/board_picture.h"

namespace gowb {
namespace {

using test::masterGame;
using test::numberedGame;
using test::TempFolder;

using Bytes = std::vector<std::uint8_t>;

struct Conversion : testing::Test {
  TempFolder folder;
  std::unique_ptr<SamplingState> s = std::make_unique<SamplingState>();
  std::unique_ptr<BoardWorkbench> wb = std::make_unique<BoardWorkbench>();
  void SetUp() override { s->folder = folder.path(); }

  // Ticks Timer3 until it stops; returns the number of ticks.
  int runTimer3() {
    int ticks = 0;
    while (s->conversionRunning && ticks < 100000) {
      convertNextMove(*s, *wb);
      ++ticks;
    }
    return ticks;
  }
};

// Index of the first byte 1 and the number of bytes 1 in a record.
std::pair<int, int> ones(const Bytes& file, int record) {
  int first = -1, n = 0;
  for (int b = 0; b < SAMPLE_BYTES; ++b)
    if (file[static_cast<std::size_t>(record * SAMPLE_BYTES + b)] == 1) {
      if (first < 0) first = b;
      ++n;
    }
  return {first, n};
}

TEST_F(Conversion, ThreeMoveGameFilesAndRecords) {
  s->Ntek = 7;
  folder.write("kelvardo/kelvardo007.sgf", masterGame({"B[dd]", "W[pp]", "B[dp]"}, "B+R"));
  const BatchStart b = convertMasterGame(*s, *wb);
  ASSERT_TRUE(b.setOpened);
  EXPECT_TRUE(s->conversionRunning);
  EXPECT_EQ(runTimer3(), 3);
  EXPECT_FALSE(s->files.open);

  EXPECT_EQ(folder.read("go_0u/007.dat"), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(folder.read("go_1u/007.dat"), (Bytes{1, 0, 0, 0}));
  const Bytes won = folder.read("go_0/007.dat");
  const Bytes lost = folder.read("go_1/007.dat");
  ASSERT_EQ(won.size(), 2u * SAMPLE_BYTES);
  ASSERT_EQ(lost.size(), 1u * SAMPLE_BYTES);

  // Move 0, Black at (3, 3): wedges 0 and 7 tie, no transform; one byte, the mover's, k = 60.
  EXPECT_EQ(ones(won, 0), std::make_pair(2 * 60 + 1, 1));
  // Move 1, White at (15, 15) seen from White: its stone is the mover's (2k + 1), the black one
  // the other side's (2k). Wedges 0 and 3 tie with one stone each: no transform.
  int moverBytes = 0, otherBytes = 0;
  for (int k = 0; k < 361; ++k) {
    moverBytes += lost[2 * k + 1];
    otherBytes += lost[2 * k];
  }
  EXPECT_EQ(moverBytes, 1);
  EXPECT_EQ(otherBytes, 1);
  EXPECT_EQ(lost[2 * 60], 1);
  EXPECT_EQ(lost[2 * (19 * 15 + 15) + 1], 1);
  for (auto v : won) EXPECT_LE(v, 1);
}

TEST(SampleBytes, LittleEndianCounts) {
  const std::pair<std::int32_t, Bytes> cases[] = {
      {10, {0x0A, 0, 0, 0}}, {0, {0, 0, 0, 0}}, {300, {0x2C, 0x01, 0, 0}}, {-1, {0xFF, 0xFF, 0xFF, 0xFF}}};
  for (const auto& [v, bytes] : cases) {
    std::uint8_t out[4];
    littleEndian32(v, out);
    EXPECT_EQ(Bytes(out, out + 4), bytes) << v;
  }
}

TEST_F(Conversion, WhiteWinsFilesByColour) {
  folder.write("kelvardo/kelvardo000.sgf", masterGame({"B[dd]", "W[pp]", "B[dp]", "W[pd]", "W[qq]"}, "W+0.5"));
  convertMasterGame(*s, *wb);
  runTimer3();
  EXPECT_EQ(folder.read("go_0u/000.dat"), (Bytes{3, 0, 0, 0}));  // White's three moves won
  EXPECT_EQ(folder.read("go_1u/000.dat"), (Bytes{2, 0, 0, 0}));
}

TEST_F(Conversion, EmptyGameTakesOneTickAndWritesZeroCounts) {
  folder.write("kelvardo/kelvardo000.sgf", masterGame({}, "B+R"));
  convertMasterGame(*s, *wb);
  EXPECT_EQ(runTimer3(), 1);
  EXPECT_EQ(folder.read("go_0u/000.dat"), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(folder.read("go_1u/000.dat"), (Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(folder.read("go_0/000.dat").empty());
  EXPECT_TRUE(folder.exists("go_1/000.dat"));
}

// A random game on distinct points (no captures needed for the test's counts).
std::vector<std::string> distinctMoves(int n, unsigned seed) {
  std::vector<int> points(361);
  for (int k = 0; k < 361; ++k) points[k] = k;
  std::shuffle(points.begin(), points.end(), std::mt19937(seed));
  std::vector<std::string> moves;
  for (int k = 0; k < n; ++k)
    moves.push_back(std::string(k % 2 ? "W[" : "B[") + char('a' + points[k] / 19) + char('a' + points[k] % 19) + "]");
  return moves;
}

TEST_F(Conversion, LongGameClosesOnItsLastTick) {
  folder.write("kelvardo/kelvardo000.sgf", masterGame(distinctMoves(150, 3), "B+R"));
  convertMasterGame(*s, *wb);
  for (int tick = 1; tick < 150; ++tick) {
    const ConversionStep t = convertNextMove(*s, *wb);
    ASSERT_FALSE(t.closed) << tick;
    EXPECT_TRUE(t.refreshRowLetters);
  }
  EXPECT_TRUE(convertNextMove(*s, *wb).closed);
  EXPECT_FALSE(s->conversionRunning);
  EXPECT_FALSE(s->nextGamePending);
  EXPECT_EQ(s->files.count0 + s->files.count1, 150);
  EXPECT_EQ(folder.read("go_0/000.dat").size() + folder.read("go_1/000.dat").size(), 150u * SAMPLE_BYTES);
}

TEST_F(Conversion, NumberedGameCappedAt130Moves) {
  s->NumDir = 2;
  s->Ntek = 4;
  folder.write("BB/002/pp/04.sgf", numberedGame(distinctMoves(200, 5), "W+R"));
  ASSERT_TRUE(convertNumberedGame(*s, *wb).setOpened);
  EXPECT_EQ(runTimer3(), 130);
  EXPECT_EQ(folder.read("BB/002/go_0u/04.dat"), (Bytes{65, 0, 0, 0}));
  EXPECT_EQ(folder.read("BB/002/go_1u/04.dat"), (Bytes{65, 0, 0, 0}));
  EXPECT_EQ(folder.read("BB/002/go_1/04.dat").size(), 65u * SAMPLE_BYTES);
}

TEST_F(Conversion, ChainFrom78StopsAt80) {
  for (int n : {78, 79, 80})
    folder.write("BB/001/pp/" + std::to_string(n) + ".sgf", numberedGame(distinctMoves(4 + n % 3, n), "B+R"));
  s->Ntek = 78;
  startConversionChain(*s, *wb);
  EXPECT_EQ(s->batchRunning, 1);
  int games = 0;
  for (int round = 0; round < 10 && (s->conversionRunning || s->nextGamePending); ++round) {
    runTimer3();
    ++games;
    EXPECT_TRUE(s->nextGamePending || s->batchRunning == 0);
    if (s->nextGamePending) {
      const ChainStep t = chainNextGame(*s, *wb);
      EXPECT_FALSE(s->nextGamePending);
      if (t.next) {
        EXPECT_EQ(t.next->gameNumberText, std::to_string(s->Ntek));
      }
    }
  }
  EXPECT_EQ(games, 2);
  EXPECT_EQ(s->Ntek, 80);
  EXPECT_EQ(s->batchRunning, 0);
  EXPECT_EQ(folder.read("BB/001/go_0u/78.dat"), (Bytes{2, 0, 0, 0}));  // 4 moves
  EXPECT_EQ(folder.read("BB/001/go_0u/79.dat"), (Bytes{3, 0, 0, 0}));  // 5 moves
  EXPECT_FALSE(folder.exists("BB/001/go_0/80.dat"));
}

// Everything under `root`: each file with its bytes, each folder as "<folder>".
std::map<std::string, std::string> treeUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(e.path(), root).generic_string();
    if (e.is_directory()) {
      tree[name] = "<folder>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return tree;
}

// A chain of games 77 to 79 over a folder where game 78 was converted before (go_0 and go_0u hold
// its earlier files) and go_1, go_1u do not exist yet. Cancelled at every kind of moment, the
// folder is as it was before the chain: what it replaced has its earlier bytes, what it made is gone.
TEST_F(Conversion, CancelledChainLeavesTheSampleFilesAsTheyWere) {
  struct Case {
    const char* when;
    int gamesClosed;  // games converted to the end before the Cancel
    int movesSampled;  // then steps of the next game (-1: between games, its start pending)
  };
  const Case cases[] = {
      {"before the first step", 0, 0},
      {"half-way through the first game", 0, 2},
      {"between the first and the second game", 1, -1},
      {"half-way through the second game, its files not yet in place", 1, 3},
      {"on the third game's last step but one", 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    TempFolder f;
    for (int n : {77, 78, 79}) f.write("BB/001/pp/" + std::to_string(n) + ".sgf", numberedGame(distinctMoves(5 + n % 2, n), "W+R"));
    f.write("BB/001/go_0/78.dat", std::string(SAMPLE_BYTES, '\x05'));
    f.write("BB/001/go_0u/78.dat", std::string("\x01\0\0\0", 4));
    f.write("BB/001/go_0/79.dat", "not a sample file, but the user's");
    const auto before = treeUnder(f.path());
    SamplingState st;
    st.folder = f.path();
    BoardWorkbench board;
    st.Ntek = 77;
    ASSERT_FALSE(startConversionChain(st, board).ignored);
    for (int g = 0; g < c.gamesClosed; ++g) {
      while (st.conversionRunning) convertNextMove(st, board);
      chainNextGame(st, board);
    }
    if (c.movesSampled < 0) {
      while (st.conversionRunning) convertNextMove(st, board);
      ASSERT_TRUE(st.nextGamePending);
    }
    for (int m = 0; m < c.movesSampled; ++m) convertNextMove(st, board);
    ASSERT_TRUE(conversionChainProgress(st, board).running);

    const ChainCancel cancel = cancelConversionChain(st);
    EXPECT_TRUE(cancel.cancelled);
    EXPECT_TRUE(cancel.errors.empty()) << cancel.errors.front();
    EXPECT_EQ(treeUnder(f.path()), before);
    EXPECT_EQ(st.Ntek, 77);
    EXPECT_EQ(cancel.gameNumberText, "77");
    EXPECT_EQ(st.batchRunning, 0);
    EXPECT_FALSE(st.conversionRunning);
    EXPECT_FALSE(st.nextGamePending);
    EXPECT_FALSE(st.files.open);
    EXPECT_FALSE(conversionChainProgress(st, board).running);
    EXPECT_FALSE(cancelConversionChain(st).cancelled);  // nothing left to cancel
  }
}

// A sample target that is a folder is refused by the set and left alone: a Cancel finds nothing
// that failed, and the folder and what it holds stay.
TEST_F(Conversion, CancelLeavesAFolderInPlaceOfASampleFileAlone) {
  folder.write("BB/001/pp/79.sgf", numberedGame({"B[aa]", "W[bb]"}, "B+R"));
  folder.write("BB/001/go_0/79.dat/inside", "the user's");
  const auto before = treeUnder(folder.path());
  s->Ntek = 79;
  startConversionChain(*s, *wb);
  convertNextMove(*s, *wb);
  const ChainCancel cancel = cancelConversionChain(*s);
  EXPECT_TRUE(cancel.cancelled);
  EXPECT_TRUE(cancel.errors.empty()) << cancel.errors.front();
  EXPECT_EQ(treeUnder(folder.path()), before);
}

// The chain's figures as it goes: games converted of the games from the first up to 79, the game
// and the moves sampled of it; at the normal end nothing runs and the converted files stay.
TEST_F(Conversion, ChainProgressCountsGamesAndMoves) {
  for (int n : {77, 78, 79}) folder.write("BB/001/pp/" + std::to_string(n) + ".sgf", numberedGame(distinctMoves(4, n), "B+R"));
  folder.write("BB/001/go_0u/78.dat", "old");
  s->Ntek = 77;
  EXPECT_FALSE(conversionChainProgress(*s, *wb).running);
  startConversionChain(*s, *wb);
  struct Seen {
    long long done, total;
    int game;
    long long move, moveCount;
  };
  auto seen = [&] {
    const ChainProgress p = conversionChainProgress(*s, *wb);
    EXPECT_TRUE(p.running);
    return Seen{p.gamesDone, p.gamesTotal, p.game, p.move, p.moveCount};
  };
  auto same = [](const Seen& a, const Seen& b) {
    return a.done == b.done && a.total == b.total && a.game == b.game && a.move == b.move && a.moveCount == b.moveCount;
  };
  EXPECT_TRUE(same(seen(), {0, 3, 77, 0, 4}));
  convertNextMove(*s, *wb);
  EXPECT_TRUE(same(seen(), {0, 3, 77, 1, 4}));
  runTimer3();
  EXPECT_TRUE(same(seen(), {1, 3, 77, 4, 4}));  // game 77 closed, 78 not yet started
  chainNextGame(*s, *wb);
  EXPECT_TRUE(same(seen(), {1, 3, 78, 0, 4}));
  runTimer3();
  chainNextGame(*s, *wb);
  runTimer3();
  EXPECT_TRUE(same(seen(), {3, 3, 79, 4, 4}));
  EXPECT_TRUE(chainNextGame(*s, *wb).chainEnded);
  EXPECT_FALSE(conversionChainProgress(*s, *wb).running);
  EXPECT_FALSE(cancelConversionChain(*s).cancelled);  // too late: the chain's files stay
  EXPECT_EQ(folder.read("BB/001/go_0u/78.dat"), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(s->Ntek, 80);
}

TEST_F(Conversion, CommandsIgnoredWhileASetIsOpen) {
  folder.write("kelvardo/kelvardo000.sgf", masterGame({"B[dd]", "W[pp]"}, "B+R"));
  folder.write("kelvardo/kelvardo001.sgf", masterGame({"B[aa]"}, "W+R"));
  convertMasterGame(*s, *wb);
  convertNextMove(*s, *wb);
  for (auto* command : {&convertMasterGame, &convertNextMasterGame, &convertNumberedGame, &convertNextNumberedGame, &startConversionChain})
    EXPECT_TRUE(command(*s, *wb, {}).ignored);
  EXPECT_TRUE(openSampleSet(*s).ignored);
  EXPECT_TRUE(openNumberedSampleSet(*s).ignored);
  EXPECT_EQ(s->Ntek, 0);
  EXPECT_EQ(s->batchRunning, 0);
  EXPECT_EQ(wb->moves.moveCount, 2);
  runTimer3();
  EXPECT_EQ(folder.read("go_0u/000.dat"), (Bytes{1, 0, 0, 0}));

  const BatchStart next = convertNextMasterGame(*s, *wb);  // idle again: "+1 R W 42" runs
  EXPECT_FALSE(next.ignored);
  EXPECT_EQ(next.gameNumberText, "1");
  EXPECT_EQ(wb->gameWinner, 1);
}

TEST_F(Conversion, WinnerCarriedToAGameWithoutResult) {
  folder.write("kelvardo/kelvardo000.sgf", masterGame({"B[dd]"}, "W+R"));
  folder.write("kelvardo/kelvardo001.sgf", masterGame({"B[dd]", "W[pp]"}));
  convertMasterGame(*s, *wb);
  runTimer3();
  convertNextMasterGame(*s, *wb);
  runTimer3();
  EXPECT_EQ(folder.read("go_0u/001.dat"), (Bytes{1, 0, 0, 0}));  // White still counted the winner
  EXPECT_EQ(folder.read("go_1u/001.dat"), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(folder.read("go_0/001.dat").size(), 1u * SAMPLE_BYTES);
}

TEST_F(Conversion, MissingSampleFolderIsCreated) {
  // A sample folder the user never made: the samples are kept all the same.
  s->NumDir = 12;
  folder.write("BB/012/pp/03.sgf", numberedGame({"B[aa]", "W[ss]"}, "B+1"));
  s->Ntek = 3;
  convertNumberedGame(*s, *wb);
  runTimer3();
  EXPECT_FALSE(s->files.createFailed);
  EXPECT_EQ(folder.read("BB/012/go_0/03.dat").size(), 1u * SAMPLE_BYTES);
  EXPECT_EQ(folder.read("BB/012/go_1u/03.dat"), (Bytes{1, 0, 0, 0}));
}

TEST_F(Conversion, UnwritableFolderLosesRecordsWithoutCrash) {
  folder.write("go_0", "a file where the folder should be");
  folder.write("kelvardo/kelvardo000.sgf", masterGame({"B[dd]", "W[pp]"}, "B+R"));
  convertMasterGame(*s, *wb);
  EXPECT_EQ(runTimer3(), 2);
  EXPECT_TRUE(s->files.createFailed);
  // The set failed as a whole: none of its files is put in place.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "go_1u/000.dat"));
}

TEST_F(Conversion, ViewersShowTheMoverAsBlack) {
  s->Ntek = 7;
  folder.write("kelvardo/kelvardo007.sgf", masterGame({"B[dd]", "W[pp]", "B[dp]"}, "B+R"));
  convertMasterGame(*s, *wb);
  runTimer3();

  s->iStek = 0;  // White's move, the only record of go_1
  ASSERT_TRUE(showStoredSample(*s, *wb, 1));
  EXPECT_EQ(wb->board.cells[15][15], BLACK);
  EXPECT_EQ(wb->board.cells[3][3], WHITE);

  const struct {
    int iStek;
    int stones;
  } cases[] = {{0, 1}, {1, 3}, {5, 3}, {-1, 0}};  // beyond the end: the last record
  for (const auto& c : cases) {
    s->iStek = c.iStek;
    ASSERT_TRUE(showStoredSample(*s, *wb, 0));
    int stones = 0;
    for (auto& row : wb->board.cells)
      for (auto v : row) stones += v != EMPTY;
    EXPECT_EQ(stones, c.stones) << "iStek " << c.iStek;
  }

  wb->board.cells[0][0] = WHITE;
  s->Ntek = 8;  // no such file: the board stays
  EXPECT_FALSE(showStoredSample(*s, *wb, 0));
  EXPECT_EQ(wb->board.cells[0][0], WHITE);
}

TEST_F(Conversion, ViewersRefuseWhatIsNotARegularFileWithoutBlocking) {
  s->Ntek = 7;
  std::filesystem::create_directories(folder.path() / "go_0");
  ASSERT_EQ(::mkfifo((folder.path() / "go_0/007.dat").c_str(), 0600), 0);  // no writer
  std::filesystem::create_directories(folder.path() / "go_1/007.dat");
  wb->board.cells[0][0] = WHITE;
  for (int cls : {0, 1}) {
    EXPECT_FALSE(showStoredSample(*s, *wb, cls)) << cls;
    EXPECT_EQ(wb->board.cells[0][0], WHITE) << cls;
  }
}

TEST_F(Conversion, ZapReadsTwentyMovesAndNormalises) {
  folder.write("kelvardo/kelvardo000.sgf", masterGame({"B[rd]"}, "B+R"));  // (17, 3): wedge 2
  const TwentiethPosition z = loadTwentiethPosition(*s, *wb);
  EXPECT_EQ(z.steps, 20);
  EXPECT_EQ(s->iStek, 20);
  EXPECT_EQ(wb->movePosition, 19);
  EXPECT_EQ(s->orientation.wedge, 2);
  EXPECT_EQ(s->WorkBoard[3][1], BLACK);  // colours unchanged
  EXPECT_EQ(z.candidates, 288);          // every interior point but the stone's
  s->WorkBoard[3][1] = EMPTY;
  EXPECT_EQ(refillCandidatePoints(*s), 289);     // "op mqq (26)" refills from the WorkBoard as it is
  EXPECT_FALSE(workBoardViewSelected(*s));
}

// ---- The tracked capture step against the plain one ----

// A random move list: mostly free points, some occupied ones (replay overwrites), repeated
// colours, and now and then a line that places nothing.
std::vector<std::string> randomMoveLines(std::mt19937& rng, int n) {
  std::vector<std::string> lines;
  bool black = true;
  for (int k = 0; k < n; ++k) {
    if (rng() % 9 == 0) black = !black;  // the same colour twice
    const unsigned r = rng() % 200;
    std::string line = black ? "B[" : "W[";
    if (r == 0) line += "zz]";                  // off the board: turn only
    else if (r == 1) line = "X[aa]";            // no colour: nothing at all
    else {
      // Clustered in a corner now and then, so that groups and captures form.
      const int span = rng() % 3 == 0 ? 6 : 19;
      line += static_cast<char>('a' + rng() % span);
      line += static_cast<char>('a' + rng() % span);
      line += "]";
    }
    lines.push_back(line);
    black = !black;
  }
  return lines;
}

TEST(TrackedCapture, SameBoardsAsThePlainStepOnRandomGames) {
  std::mt19937 rng(2024);
  int captures = 0;
  for (int game = 0; game < 150; ++game) {
    auto plain = std::make_unique<BoardWorkbench>();
    auto fast = std::make_unique<BoardWorkbench>();
    auto tracker = std::make_unique<CaptureTracker>();
    OwnRead read;
    read.lines = randomMoveLines(rng, 50 + static_cast<int>(rng() % 300));
    storeOwnRead(*plain, read);
    storeOwnRead(*fast, read);
    for (int step = 0; step < plain->moves.moveCount + 1; ++step) {
      if (step == 40 && game % 5 == 0) {  // someone edits the board between two steps
        plain->board.cells[9][9] = fast->board.cells[9][9] = WHITE;
        plain->board.cells[2][2] = fast->board.cells[2][2] = EMPTY;
      }
      const ReplayStep a = replayStep(*plain, nullptr, false);
      const ReplayStep b = replayStep(*fast, tracker.get(), false);
      captures += a.captured;
      ASSERT_EQ(a.captured, b.captured) << "game " << game << " step " << step;
      ASSERT_EQ(std::memcmp(plain->board.cells, fast->board.cells, sizeof plain->board.cells), 0)
          << "game " << game << " step " << step;
      ASSERT_EQ(plain->board.machineKo, fast->board.machineKo);
      ASSERT_EQ(plain->board.playerKo, fast->board.playerKo);
      ASSERT_EQ(plain->board.machineCaptured, fast->board.machineCaptured);
      ASSERT_EQ(plain->board.playerCaptured, fast->board.playerCaptured);
    }
  }
  EXPECT_GT(captures, 300);  // the games did exercise captures
}

TEST(TrackedCapture, SuicideLeftOnTheBoardIsRemovedLater) {
  // Black plays into White's eye; replay keeps the suicide stone. A White move far away must
  // remove it then, as the plain step does.
  auto wb = std::make_unique<BoardWorkbench>();
  CaptureTracker tracker;
  test::setPicture(wb->board, {".O.", "O.O", ".O."});
  wb->moves.moveText = "B[bb]\r\nW[ss]\r\n";
  wb->moves.moveCount = 2;
  replayStep(*wb, &tracker, false);
  EXPECT_EQ(wb->board.cells[1][1], BLACK);
  EXPECT_EQ(replayStep(*wb, &tracker, false).captured, 1);
  EXPECT_EQ(wb->board.cells[1][1], EMPTY);
  EXPECT_EQ(wb->board.playerKo, (Point{1, 1}));
}

TEST(SampleFilesAgree, FastAndPlainCaptureWriteTheSameBytes) {
  TempFolder plainFolder, fastFolder;
  std::mt19937 rng(11);
  for (int n = 0; n < 6; ++n) {
    const auto moves = randomMoveLines(rng, 250);
    std::vector<std::string> bw;
    for (const auto& m : moves)
      if (m[0] == 'B' || m[0] == 'W') bw.push_back(m);
    plainFolder.write("kelvardo/kelvardo00" + std::to_string(n) + ".sgf", masterGame(bw, n % 2 ? "B+R" : "W+R"));
    fastFolder.write("kelvardo/kelvardo00" + std::to_string(n) + ".sgf", masterGame(bw, n % 2 ? "B+R" : "W+R"));
  }
  for (bool fastCapture : {false, true}) {
    auto s = std::make_unique<SamplingState>();
    auto wb = std::make_unique<BoardWorkbench>();
    s->folder = fastCapture ? fastFolder.path() : plainFolder.path();
    s->fastCapture = fastCapture;
    for (int n = 0; n < 6; ++n) {
      s->Ntek = n;
      convertMasterGame(*s, *wb);
      while (s->conversionRunning) convertNextMove(*s, *wb);
    }
  }
  for (int n = 0; n < 6; ++n)
    for (const std::string dir : {"go_0/", "go_0u/", "go_1/", "go_1u/"}) {
      const std::string name = dir + "00" + std::to_string(n) + ".dat";
      EXPECT_EQ(plainFolder.read(name), fastFolder.read(name)) << name;
      EXPECT_TRUE(plainFolder.exists(name));
    }
}

}  // namespace
}  // namespace gowb
