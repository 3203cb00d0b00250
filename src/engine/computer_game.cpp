#include "engine/computer_game.h"

#include <array>
#include <climits>
#include <cstring>

#include "board/move_list.h"
#include "engine/move_generation.h"

namespace gowb {

namespace {

bool sameCells(const Grid& a, const Grid& b) { return std::memcmp(a, b, sizeof(Grid)) == 0; }
void copyCells(Grid& to, const Grid& from) { std::memcpy(to, from, sizeof(Grid)); }

void clearExcludedMarks(GoBoard& b) {
  for (auto& column : b.cells)
    for (auto& cell : column)
      if (cell == EXCLUDED) cell = EMPTY;
}

// A 64-bit key of a position (FNV-1a over the cells).
std::uint64_t positionKey(const Grid& cells) {
  std::uint64_t h = 14695981039346656037ull;
  for (const auto& column : cells)
    for (std::uint8_t cell : column) {
      h ^= cell;
      h *= 1099511628211ull;
    }
  return h;
}

bool seenBefore(const GameState& g, const Grid& cells) {
  const std::uint64_t key = positionKey(cells);
  for (int k = 0; k < g.seenCount; ++k)
    if (g.seenPositions[k] == key) return true;
  return false;
}

// Once the memory is full the guard falls back to the two positions of the history.
void rememberPosition(GameState& g, const Grid& cells) {
  if (g.seenCount < SEEN_CAPACITY) g.seenPositions[g.seenCount++] = positionKey(cells);
}

// An accepted move: the history moves on by one position.
void acceptMove(const GoBoard& b, GameState& g) {
  rememberPosition(g, b.cells);
  copyCells(g.positionHistory[0], g.positionHistory[1]);
  copyCells(g.positionHistory[1], g.positionHistory[2]);
  copyCells(g.positionHistory[2], b.cells);
  g.consecutivePasses = 0;
}

void toggleTurn(BoardWorkbench& wb) { wb.blackToMove = wb.blackToMove == 1 ? 0 : 1; }

// The search with its guard, then the bookkeeping of the accepted move or the pass.
GameStep engineStep(BoardWorkbench& wb, EngineState& e, GameState& g, RandomSource& rng,
                    std::ostream& trace) {
  GameStep step;
  if (generateAndCheck(wb.board, e, g, rng, trace)) {
    acceptMove(wb.board, g);
    step.move = {g.engineMoveX, g.engineMoveY};
    step.showMovePosition = true;
  } else {
    g.consecutivePasses += 1;
    step.passed = true;
    step.record = recordPass(wb);
    step.gameOver = g.consecutivePasses == 2;
  }
  return step;
}

}  // namespace

RecordLine moveRecord(int blackToMove, Point p) {
  RecordLine line;
  const std::array<char, 5> chars = moveRecordChars(blackToMove == 1, p.x, p.y);
  std::memcpy(line.text, chars.data(), chars.size());
  return line;
}

void resetEngine(GoBoard& b, EngineState& e, GameState& g, RandomSource& rng,
                   std::uint32_t seconds) {
  for (int& flag : e.openingFlags) flag = 1;
  e.openingFlags[BOOK_UNDER_WAY] = 0;
  b.clearCells();
  b.machineCaptured = 0;
  b.playerCaptured = 0;
  g.consecutivePasses = 0;
  b.machineKo = NO_POINT;
  b.playerKo = NO_POINT;
  seedRandom(rng, seconds);
  b.machineColor = BLACK;
  b.playerColor = WHITE;
}

RecordLine recordPass(BoardWorkbench& wb) {
  RecordLine line;
  const std::string_view text = passRecordText(wb.blackToMove == 1);
  std::memcpy(line.text, text.data(), text.size());
  // The table is fixed; once it is full the pass still goes to the move list but is not counted.
  MoveList& moves = wb.moves;
  if (moves.moveCount >= 0 && moves.moveCount < MOVE_TABLE_ROWS) appendMoveTable(moves, text);
  return line;
}

bool generateAndCheck(GoBoard& b, EngineState& e, GameState& g, RandomSource& rng,
                      std::ostream& trace) {
  copyCells(g.stepCopy, b.cells);
  g.excludedCount = 0;
  for (;;) {
    for (int k = 0; k < g.excludedCount; ++k) b.cells[g.excludedXs[k]][g.excludedYs[k]] = EXCLUDED;
    const Point move = generateMove(b, e, rng, trace);
    clearExcludedMarks(b);
    g.engineMoveX = move.x;
    g.engineMoveY = move.y;
    if (move.x == -1) return false;

    const Point koBefore = b.playerKo;
    const int capturedBefore = b.playerCaptured;
    b.cells[move.x][move.y] = static_cast<std::uint8_t>(b.machineColor);
    removeCaptured(b, b.playerColor);
    // An excluded point counts as no liberty during the search, so a group next to one can look
    // like it is in atari and the capture that answers it can be a suicide on the real board.
    b.libertyTally = 0;
    countLiberties(b, move.x, move.y, b.machineColor);
    const bool suicide = b.libertyTally == 0;
    if (!suicide && !sameCells(b.cells, g.positionHistory[0]) &&
        !sameCells(b.cells, g.positionHistory[1]) && !seenBefore(g, b.cells))
      return true;

    // The move recreates an earlier position or has no liberty: take it back completely and
    // exclude its point.
    copyCells(b.cells, g.stepCopy);
    b.playerKo = koBefore;
    b.playerCaptured = capturedBefore;
    if (g.excludedCount == EXCLUDED_CAPACITY) {  // no acceptable point found in 20 tries
      g.engineMoveX = -1;
      return false;
    }
    g.excludedXs[g.excludedCount] = move.x;
    g.excludedYs[g.excludedCount] = move.y;
    g.excludedCount += 1;
  }
}

GameStep startSelfPlay(BoardWorkbench& wb, EngineState& e, GameState& g, RandomSource& rng,
                         std::uint32_t seconds, std::ostream& trace) {
  GoBoard& b = wb.board;
  g.consecutivePasses = 0;
  std::memset(g.positionHistory[0], EMPTY, sizeof(Grid));
  std::memset(g.positionHistory[1], EMPTY, sizeof(Grid));
  wb.movePosition = 1;
  resetEngine(b, e, g, rng, seconds);
  wb.blackToMove = 1;
  b.machineColor = BLACK;
  b.playerColor = WHITE;

  GameStep step;
  const Point move = generateMove(b, e, rng, trace);
  if (move.x != -1) {  // on the empty board the book always answers
    b.cells[move.x][move.y] = BLACK;
    wb.currentPoint = move;
    step.move = move;
    step.record = moveRecord(1, move);
  }
  copyCells(g.positionHistory[2], b.cells);
  g.seenCount = 0;
  rememberPosition(g, g.positionHistory[0]);  // the empty board
  rememberPosition(g, b.cells);
  return step;
}

GameStep engineTick(BoardWorkbench& wb, EngineState& e, GameState& g, RandomSource& rng,
                     std::ostream& trace) {
  wb.movePosition += 1;
  toggleTurn(wb);
  setEngineColors(wb);
  return engineStep(wb, e, g, rng, trace);
}

GameStep engineAnswer(BoardWorkbench& wb, EngineState& e, GameState& g, RandomSource& rng,
                       std::ostream& trace) {
  wb.movePosition += 1;
  setEngineColors(wb);
  GameStep step = engineStep(wb, e, g, rng, trace);
  if (!step.passed) {
    wb.currentPoint = step.move;
    step.record = moveRecord(wb.blackToMove, step.move);
  }
  toggleTurn(wb);
  setEngineColors(wb);
  return step;
}

}  // namespace gowb
