#include "sampling/indexed_games.h"

#include <fstream>

#include "board/move_list.h"
#include "board/sgf_readers.h"
#include "board/sgf_tree.h"
#include "common/folder_path.h"
#include "sampling/conversion_out.h"
#include "sampling/sgf_sampling.h"
#include "sampling/sgf_sources.h"
#include "sampling/source_reader.h"

namespace gowb {

namespace {

bool wholeNumber(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Line n of the index (without its line end) as a row; false when it is not game n's line.
bool parseIndexLine(const std::string& line, long long n, IndexedGameRow& row) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  long long moves = 0;
  if (fields.size() != 7 || !wholeNumber(fields[0], row.number) || row.number != n ||
      !wholeNumber(fields[2], row.gameInSource) || !wholeNumber(fields[3], moves) || moves > 1000000 ||
      (fields[4] != "B" && fields[4] != "W"))
    return false;
  row.source = tsvFieldValue(fields[1]);
  row.moves = int(moves);
  row.winner = fields[4][0];
  row.black = tsvFieldValue(fields[5]);
  row.white = tsvFieldValue(fields[6]);
  return true;
}

// The setup events of a main line before its first move as stones, and its moves as records;
// false (with the problem) for setup after the first move.
bool movesOf(const SgfGame& game, IndexedGame& g) {
  for (const SgfEvent& e : game.events) {
    if (e.isMove()) {
      const bool black = e.kind == SgfEvent::BLACK_MOVE;
      g.lines.push_back(e.isPass() ? std::string(black ? "B[tt]" : "W[tt]") : moveRecordText(black, e.x, e.y));
      continue;
    }
    if (!g.lines.empty()) {
      g.problem = "setup stones (AB, AW, AE) after move " + std::to_string(g.lines.size()) +
                  ", which a replayed move list cannot hold";
      return false;
    }
    const std::uint8_t color = e.kind == SgfEvent::ADD_BLACK ? BLACK : e.kind == SgfEvent::ADD_WHITE ? WHITE : EMPTY;
    for (int x = e.x; x <= e.x2; ++x)
      for (int y = e.y; y <= e.y2; ++y) g.setup.push_back({x, y, color});
  }
  return true;
}

// Whether `game` is the game `row` names: converted as it was, with the same winner, moves and players.
bool sameGame(const SgfGame& game, const IndexedGameRow& row) {
  return sgfSkipReason(game).empty() && game.winner == row.winner && game.moves == row.moves &&
         game.blackPlayer == row.black && game.whitePlayer == row.white;
}

}  // namespace

bool readConversionIndex(const std::string& out, long long first, long long last, ConversionIndex& index,
                         std::string& error) {
  if (std::string unfinished = unfinishedConversion(out); !unfinished.empty()) {
    error = std::move(unfinished);
    return false;
  }
  const std::string path = (std::filesystem::path(out) / CONVERSION_INDEX).string();
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) {
    error = tsvField(path) + ": cannot be read, so '" + tsvField(out) + "' is no conversion of 'gowb-cli sample sgf'";
    return false;
  }
  index = ConversionIndex{};
  index.out = out;
  index.first = first;
  long long n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    if (n < first || n > last) continue;
    IndexedGameRow row;
    if (!parseIndexLine(line, n, row)) {
      error = tsvField(path) + ": line " + std::to_string(n + 1) + " is not the line of game " + std::to_string(n);
      return false;
    }
    index.rows.push_back(std::move(row));
  }
  if (in.bad()) {
    error = tsvField(path) + ": cannot be read to its end";
    return false;
  }
  index.games = n;
  return true;
}

IndexedGame openIndexedGame(const IndexedGameRow& row, const std::filesystem::path& folder) {
  IndexedGame g;
  const std::string name = tsvField(row.source) + " game " + std::to_string(row.gameInSource);
  if (row.source == "-") {
    g.problem = name + ": standard input of the conversion, which cannot be read again";
    return g;
  }
  // Every source form a conversion reads (a file, a compressed file, a member of an archive),
  // counted tree by tree as the conversion counted them, up to the game wanted.
  SgfGame game;
  long long trees = 0;
  std::string error;
  const bool whole = readSourceGames(under(folder, row.source).string(), [&](SgfGame&& tree) {
    if (trees++ < row.gameInSource) return true;
    game = std::move(tree);
    return false;
  }, error);
  if (trees <= row.gameInSource) {
    g.problem = name + ": not in the file any more; it changed since the conversion";
    if (!whole) g.problem += " (" + tsvField(error) + ")";
    return g;
  }
  if (!sameGame(game, row)) {
    g.problem = name + ": not the game the index names (winner, moves or players differ); the file changed "
                       "since the conversion";
    return g;
  }
  g.winner = row.winner == 'W' ? 1 : 0;
  if (!movesOf(game, g)) g.problem = name + ": " + g.problem;
  else if (g.lines.size() > std::size_t(MOVE_TABLE_ROWS))
    g.problem = name + ": " + std::to_string(g.lines.size()) + " moves, more than the move list holds (" +
                std::to_string(MOVE_TABLE_ROWS) + ")";
  return g;
}

CollectionRead readIndexedGame(const ConversionIndex& index, long long k, const std::filesystem::path& folder,
                               BoardWorkbench& wb) {
  CollectionRead r;
  r.prepared = prepareGameRead(wb);
  r.path = tsvField(index.out) + " game " + std::to_string(k);
  if (k < index.first || k - index.first >= static_cast<long long>(index.rows.size())) {
    r.readError = r.path + ": not in " + tsvField(index.out) + "/index.tsv, which holds " +
                  std::to_string(index.games) + " games";
    return r;
  }
  const IndexedGame g = openIndexedGame(index.rows[std::size_t(k - index.first)], folder);
  if (!g.problem.empty()) {
    r.readError = g.problem;
    return r;
  }
  for (const SetupStone& s : g.setup) wb.board.cells[s.x][s.y] = s.color;
  for (const std::string& line : g.lines) appendMoveTable(wb.moves, line);
  setMoveText(wb.moves, plainTextOf(g.lines));
  wb.gameWinner = std::uint8_t(g.winner);
  r.shownWinner = wb.gameWinner;
  r.opened = true;
  r.lines = g.lines;
  r.moveCount = wb.moves.moveCount;
  return r;
}

}  // namespace gowb
