// The games of a standard-SGF conversion read back from their sources: OUT/index.tsv of
// `sample sgf OUT ...` names, for each numbered game k, its source and its place there, so that
// `suggest` and `suggest-test` replay real games the way they replay the own collection's.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_workbench.h"
#include "sampling/collection.h"
#include "sampling/index_fields.h"

namespace gowb {

// One line of OUT/index.tsv (escapes resolved).
struct IndexedGameRow {
  long long number = 0;        // k, the game's number in OUT
  std::string source;          // the source as the conversion named it
  long long gameInSource = 0;  // the game's place in its source, from 0
  int moves = 0;               // moves of the main line, passes included
  char winner = 0;             // 'B' or 'W'
  std::string black, white;    // the players, UTF-8
  std::uint64_t hash = 0;      // convertedGameHash of the game as it was converted
  bool hashed = false;         // the line holds a hash (an index written before games were hashed has none)
  // Every field as text with its escapes resolved, by IndexField (the facts of an index written
  // before they were kept are empty).
  std::array<std::string, INDEX_FIELDS> text;
  const std::string& field(IndexField f) const { return text[std::size_t(f)]; }
};

// The rows of games first .. last of a conversion (those that exist): rows[k - first] is game k.
struct ConversionIndex {
  std::string out;
  long long first = 0;
  long long games = 0;  // lines of the whole index
  std::vector<IndexedGameRow> rows;
};

// Line n of an index (without its line end) as a row; false when it is not game n's line. A line
// has the fields of this version, or only k .. white (an index written before the games' hashes
// and facts); `hashed` says whether its hash field holds a hash.
bool parseIndexLine(const std::string& line, long long n, IndexedGameRow& row);

// Reads the rows of games first .. last of `out`/index.tsv, line by line (an index of millions of
// games is not held whole). False, with the reason in `error`, when OUT holds no index, a commit
// into it was cut short, or a line is not the index's line of its game (naming the line); an index
// written before games were hashed is refused with the advice to convert again, since a game that
// changed since could not be told.
// Readers of the games' facts only (`gamesHashed` false) take an index without hashes too.
bool readConversionIndex(const std::string& out, long long first, long long last, ConversionIndex& index,
                         std::string& error, bool gamesHashed = true);

// A stone put on the board before the first move (a handicap stone), or taken off (EMPTY).
struct SetupStone {
  int x = 0, y = 0;
  std::uint8_t color = EMPTY;
};

// A numbered game as the move list takes it.
struct IndexedGame {
  std::vector<std::string> lines;  // one MoveRecord a move: "B[pd]", a pass "B[tt]"
  std::vector<SetupStone> setup;   // the setup before the first move, in file order
  int winner = 0;                  // 0 Black, 1 White
  std::string problem;             // why the game cannot be given ("": it can)
};

// A numbered game read from its source. Reads game row.gameInSource of row.source (a relative name
// is taken under `folder`, the working folder when empty, as the conversion took it from its own)
// with the SGF reader, in any character set, and checks that it is still the game the index names:
// 19 x 19 with the index's winner, moves, players and hash (its setup and every move). Gives its moves, setup and winner, or the
// problem, naming the source: a source that is gone or cannot be read, a game that is not there or
// changed, setup stones after the first move (a move list holds moves only), more moves than the
// move list holds. A source may be any form the conversion reads (a file, a compressed file,
// "ARCHIVE//MEMBER"); "-" (standard input) cannot be read again and is refused by name. The source
// is read tree by tree up to the game, with memory bounded by its largest game.
IndexedGame openIndexedGame(const IndexedGameRow& row, const std::filesystem::path& folder);

// The games `rows` name, each as openIndexedGame gives it (result[i] for rows[i]), but each source
// read once, up to the last game asked of it, by one of `threads` workers: many games of one large
// source cost one reading of it, not one a game.
std::vector<IndexedGame> openIndexedGames(const std::vector<const IndexedGameRow*>& rows,
                                          const std::filesystem::path& folder, int threads);

// Games first .. first + count - 1 of `index` opened together (openIndexedGames): result[j] is game
// first + j; a game that is not in the index gets an empty IndexedGame (readIndexedGame refuses it
// before looking at it).
std::vector<IndexedGame> openIndexedRange(const ConversionIndex& index, long long first, long long count,
                                          const std::filesystem::path& folder, int threads);

// Game k of `index` loaded as reader A loads a game of the own collection: the board cleared to
// 19 x 19 with the setup stones on it, the move list filled, gameWinner set; `opened` false with
// the reason in readError (game k not in the index, or openIndexedGame's problem). `given`, when
// not null, is game k already opened (openIndexedRange); otherwise its source is opened here.
CollectionRead readIndexedGame(const ConversionIndex& index, long long k, const std::filesystem::path& folder,
                               BoardWorkbench& wb, const IndexedGame* given = nullptr);

}  // namespace gowb
