// Standard SGF (FF[1] to FF[4]) game collections: the game trees of a file, reduced for each game
// to its main line (the first child at every node): board size, setup stones and moves in the
// order they stand, the result and the game information kept beside it. A file the reader
// refuses gets the reason and the byte offset where it went wrong; a game it cannot use (a point
// off the board, a move with several values) keeps its reason so that a batch can skip it, and so
// does a game that damaged text around it breaks (nodes after its end, a tree without a node, a
// value with a lead byte of a multibyte set that the next byte does not continue) or damaged text
// before it (the nodes of a game whose "(" is lost).
// The file is read in its character set (see sgf_charset.h); text values come out in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/sgf_charset.h"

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
  std::string result;          // the RE text in UTF-8 (escapes resolved)
  std::string blackPlayer;     // PB in UTF-8
  std::string whitePlayer;     // PW in UTF-8
  int handicap = 0;            // HA
  std::string handicapText;    // HA text as written ("" when the game has none)
  std::string komi;            // KM text
  std::string blackRank;       // BR text
  std::string whiteRank;       // WR text
  std::string date;            // DT text
  std::string rules;           // RU text
  bool go = true;              // GM is absent or 1
  std::string gameType = "1";  // the GM text as written
  std::string charset;         // the CA text of the game, "" when it has none
  std::string damage;          // "offset N: reason" when damaged text breaks the game (empty: whole)
  std::string problem;         // why the game cannot be played through (empty: it can)
  bool oversized = false;      // its tree is larger than a stream reader's bound: not read
};

// Why a file was refused.
struct SgfError {
  std::size_t offset = 0;  // byte offset of the fault
  std::string reason;      // e.g. "property value not closed"
  // "offset 1832: property value not closed"
  std::string text() const;
};

// Reads a game collection and hands each game, in file order, to `onGame` as soon as its tree is
// closed and the text after it is seen, so memory stays that of one game. Text before the first
// game tree is skipped; between game trees and after the last only blanks, byte-order marks and
// the end-of-file mark 0x1A may stand: other text is the damage of the game before it (nodes before
// the first game tree are handed over as a damaged game of their own). Returns
// false, with `error` set, for a file with no game tree, a broken one or a character set it
// cannot read (the games before the fault have been handed over). Offsets are those of the
// file's bytes. Any byte may stand inside a property value; the reader looks at no byte past
// `text` and takes time linear in its size.
template <typename OnGame>
bool readSgfGames(std::string_view text, OnGame&& onGame, SgfError& error);

struct SgfCollection {
  std::vector<SgfGame> games;  // in file order; those before the fault when not ok
  bool ok = false;
  SgfError error;
  SgfCharset charset;          // the set the file was read in
};

// The same, keeping every game.
SgfCollection readSgfCollection(std::string_view text);

// The text of a property value with its escapes resolved: "\" followed by a line break (a soft
// line break) is dropped, "\" followed by any other character gives that character. `charset` is
// the value's character set (sgf_charset.h), so that "\" before a character of two bytes escapes
// both; null for a set of one-byte characters.
std::string sgfValueText(std::string_view raw, const SgfCharset* charset = nullptr);

// The games of one file, one after the other: finds its character set, and for a UTF-16 file
// reads the text converted to UTF-8 while giving offsets in the file's bytes.
// A reader made by forStream() reads a collection too large to hold whole through windows of it
// (sgf_stream.h): each window starts where the last game read ended, and a game is final only when
// the text after it reaches the next game tree or the end of the collection.
class SgfFileReader {
 public:
  explicit SgfFileReader(std::string_view bytes);
  // A reader of a stream whose first bytes are `prefix` (at least the bytes that decide the
  // character set): a byte-order mark of UTF-8 decides for every game (UTF-16 is refused: it is
  // read whole only); else a game is read in the set its own CA names, a game without CA in that
  // of the first CA of `prefix`, or, without one, in UTF-8 when its bytes are valid UTF-8 and in
  // ISO-8859-1 otherwise. `skip` gets the bytes of a byte-order mark, which are no text.
  static SgfFileReader forStream(std::string_view prefix, std::size_t& skip);
  // The window of a stream reader: `text` starts at byte `base` of the stream; `first` when no
  // game tree has been read yet (text before the first tree is passed over).
  void setWindow(std::string_view text, std::size_t base, bool first);
  // Reads the next game. Returns 1 for a game, 0 at the end of the collection, -1 for a fault
  // (in `error`).
  int next(SgfGame& game, SgfError& error);
  // The error of a file in which no game was found.
  SgfError noGame() const;
  const SgfCharset& charset() const { return charset_; }
  // Where the last next() ended in the window: the start of the next game tree, or the window's end.
  std::size_t position() const { return pos_; }
  bool first() const { return first_; }
  // The window offset of the game tree the last next() began, or npos.
  std::size_t treeStart() const { return treeStart_; }
  // The window offset just past the last game tree next() read whole, or npos.
  std::size_t treeEnd() const { return treeEnd_; }
  // The last next() failed at the window's end: more text could have continued the tree.
  bool endedEarly() const { return endedEarly_; }

 private:
  SgfFileReader() = default;
  std::size_t fileOffset(std::size_t at) const;
  bool treeAt(std::size_t at) const;
  std::size_t skipStray(std::size_t at) const;
  // The offset of the first node (";" and a property) in text_[from, to), or npos.
  std::size_t firstNode(std::size_t from, std::size_t to) const;
  bool leadingNodes(SgfGame& game);
  bool readTree(std::size_t start, const SgfCharset& charset, SgfGame& game, SgfError& error);
  bool rereadInOwnSet(std::size_t start, SgfGame& game, SgfError& error);
  void checkFileSet(SgfGame& game) const;
  void lookAfter(SgfGame& game);

  std::string decoded_;  // a UTF-16 file as UTF-8
  std::string_view text_;
  SgfCharset charset_;
  bool fromCa_ = false;   // charset_ was named by CA
  bool stream_ = false;   // read through windows, each game in its own set
  bool bomDecides_ = false;  // a stream's byte-order mark decides every game's set
  int utf16_ = 0;         // 0, or the bytes of its byte-order mark (2)
  std::size_t base_ = 0;  // the stream offset of text_[0]
  std::size_t pos_ = 0;
  std::size_t treeStart_ = std::string_view::npos;
  std::size_t treeEnd_ = std::string_view::npos;
  bool endedEarly_ = false;
  bool first_ = true;
  SgfError fault_;        // a fault found before the first game (character set, UTF-16)
  mutable std::size_t mappedAt_ = 0, mappedUnits_ = 0;  // fileOffset's count so far
};

template <typename OnGame>
bool readSgfGames(std::string_view text, OnGame&& onGame, SgfError& error) {
  SgfFileReader reader(text);
  bool any = false;
  for (;;) {
    SgfGame game;
    const int r = reader.next(game, error);
    if (r < 0) return false;
    if (r == 0) break;
    any = true;
    onGame(std::move(game));
  }
  if (!any) {
    error = reader.noGame();
    return false;
  }
  return true;
}

}  // namespace gowb
