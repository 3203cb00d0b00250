// Standard SGF (FF[1] to FF[4]) game collections: the game trees of a file, reduced for each game
// to its main line (the first child at every node): board size, setup stones and moves in the
// order they stand, the result and the game information kept beside it. A file the reader
// refuses gets the reason and the byte offset where it went wrong; a game it cannot use (a point
// off the board, a move with several values) keeps its reason so that a batch can skip it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gowb {

// One step of a main line, in file order. Within a node the setup stones come before the move.
// A setup event covers the rectangle (x, y) .. (x2, y2) (one point when they are equal), so a
// compressed point list costs one event whatever its size.
struct SgfEvent {
  enum Kind : std::uint8_t { ADD_BLACK, ADD_WHITE, ADD_EMPTY, BLACK_MOVE, WHITE_MOVE };
  Kind kind = BLACK_MOVE;
  std::int8_t x = -1;  // column from the left; -1 with y = -1 for a pass (moves only)
  std::int8_t y = -1;  // row from the top
  std::int8_t x2 = -1; // lower right corner of a setup rectangle (x2 >= x, y2 >= y)
  std::int8_t y2 = -1;
  bool isMove() const { return kind == BLACK_MOVE || kind == WHITE_MOVE; }
  bool isPass() const { return x < 0; }
};

struct SgfGame {
  std::size_t offset = 0;      // byte offset of the game's "(" in the file
  int columns = 19;            // SZ (default 19); SZ[c:r] gives a rectangle
  int rows = 19;
  std::vector<SgfEvent> events;
  int moves = 0;               // move events, passes included
  char winner = 0;             // 'B' or 'W' from RE, 0 when RE names none (draw, void, missing)
  std::string result;          // the RE text as written (escapes resolved)
  int handicap = 0;            // HA
  std::string komi;            // KM text
  int gameType = 1;            // GM (1 = Go)
  std::string problem;         // why the game cannot be played through (empty: it can)
};

// Why a file was refused.
struct SgfError {
  std::size_t offset = 0;  // byte offset of the fault
  std::string reason;      // e.g. "property value not closed"
  // "offset 1832: property value not closed"
  std::string text() const;
};

// Reads a game collection and hands each game, in file order, to `onGame` as soon as its tree is
// closed, so memory stays that of one game. Text before the first "(;" and between games is
// skipped. Returns false, with `error` set, for a file with no game tree or a broken one (the
// games before the fault have been handed over). Any byte may stand inside a property value; the
// reader looks at no byte past `text` and takes time linear in its size.
template <typename OnGame>
bool readSgfGames(std::string_view text, OnGame&& onGame, SgfError& error);

struct SgfCollection {
  std::vector<SgfGame> games;  // in file order; those before the fault when not ok
  bool ok = false;
  SgfError error;
};

// The same, keeping every game.
SgfCollection readSgfCollection(std::string_view text);

// The text of a property value with its escapes resolved: "\" followed by a line break (a soft
// line break) is dropped, "\" followed by any other character gives that character.
std::string sgfValueText(std::string_view raw);

// Reads the next game tree at or after `pos` into `game` and moves `pos` past it. Returns 1 for
// a game, 0 at the end of the collection, -1 for a fault (in `error`).
int readNextSgfGame(std::string_view text, std::size_t& pos, SgfGame& game, SgfError& error);

template <typename OnGame>
bool readSgfGames(std::string_view text, OnGame&& onGame, SgfError& error) {
  std::size_t pos = 0;
  bool any = false;
  for (;;) {
    SgfGame game;
    const int r = readNextSgfGame(text, pos, game, error);
    if (r < 0) return false;
    if (r == 0) break;
    any = true;
    onGame(std::move(game));
  }
  if (!any) {
    error = SgfError{0, "no game tree"};
    return false;
  }
  return true;
}

}  // namespace gowb
