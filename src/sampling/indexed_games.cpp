/*
 * Turns lines of index.tsv into rows, finds each row's game again in its source, checks it against
 * the row and replays it into a workbench. Rows are grouped by source, so that one pass over a
 * source serves every game asked of it; the trees are counted from 0 to match the place a row
 * holds. A bad index line within the requested range ends the index reading with false, whereas
 * trouble with one game is only text in its `problem` and leaves the others usable. Opening works
 * on pointers to rows, so the index must outlive the call.
 */
#include "sampling/indexed_games.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include "board/move_list.h"
#include "board/sgf_readers.h"
#include "board/sgf_tree.h"
#include "common/parallel.h"
#include "common/folder_path.h"
#include "sampling/conversion_out.h"
#include "sampling/sgf_sampling.h"
#include "sampling/sgf_sources.h"
#include "sampling/source_reader.h"

#include <sys/stat.h>

namespace gowb {

namespace {

// Takes digits only: a sign, a blank or an empty text fails. The limit of 18 digits keeps the
// value below 10^18, so the multiplication cannot overflow a long long. On failure `value` may
// hold a part: "12a" leaves 12.
bool wholeNumber(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Wants exactly 16 digits, which at 4 bits each fill the 64 bits; upper-case A to F is refused.
// `value` counts only when the result is true.
bool hashField(const std::string& text, std::uint64_t& value) {
  if (text.size() != 16) return false;
  value = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | std::uint64_t(digit);
  }
  return true;
}

}  // namespace

bool parseIndexLine(const std::string& line, long long n, IndexedGameRow& row) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  // The rest after the last tab is a field even when empty, so a line with 14 tabs always gives 15
  // fields and an empty last fact does not change the count.
  fields.push_back(line.substr(from));
  long long moves = 0;
  // The count is tested first because the later tests index into `fields`. The bound on the moves
  // keeps the cast to int below exact. `row` may already be partly written when this returns
  // false.
  if ((fields.size() != INDEX_FIELDS && fields.size() != INDEX_FIELDS_WITHOUT_FACTS) ||
      !wholeNumber(fields[INDEX_K], row.number) || row.number != n ||
      !wholeNumber(fields[INDEX_GAME], row.gameInSource) || !wholeNumber(fields[INDEX_MOVES], moves) ||
      moves > 1000000 || (fields[INDEX_WINNER] != "B" && fields[INDEX_WINNER] != "W"))
    return false;
  // A line of 7 fields fills only the first 7 texts; the facts stay empty because the caller
  // passes a fresh row.
  for (std::size_t f = 0; f < fields.size(); ++f) row.text[f] = tsvFieldValue(fields[f]);
  row.source = row.field(INDEX_PATH);
  row.moves = int(moves);
  row.winner = fields[INDEX_WINNER][0];
  row.black = row.field(INDEX_BLACK);
  row.white = row.field(INDEX_WHITE);
  // A malformed hash does not refuse the line, it only leaves `hashed` false; the caller decides
  // whether that matters. The count comes first, since a short line has no such field.
  row.hashed = fields.size() == INDEX_FIELDS && hashField(fields[INDEX_HASH], row.hash);
  return true;
}

namespace {

// The setup events of a main line before its first move as stones, and its moves as records;
// false (with the problem) for setup after the first move.
bool movesOf(const SgfGame& game, IndexedGame& g) {
  for (const SgfEvent& e : game.events) {
    if (e.isMove()) {
      const bool black = e.kind == SgfEvent::BLACK_MOVE;
      g.lines.push_back(e.isPass() ? std::string(black ? "B[tt]" : "W[tt]") : moveRecordText(black, e.x, e.y));
      continue;
    }
    // `lines` doubles as the sign that a move was seen; a pass counts too, as it is stored as a
    // record.
    if (!g.lines.empty()) {
      g.problem = "setup stones (AB, AW, AE) after move " + std::to_string(g.lines.size()) +
                  ", which a replayed move list cannot hold";
      return false;
    }
    const std::uint8_t color = e.kind == SgfEvent::ADD_BLACK ? BLACK : e.kind == SgfEvent::ADD_WHITE ? WHITE : EMPTY;
    // An event covers a rectangle with both ends included: x 3 to 4 and y 5 to 6 give four
    // entries.
    for (int x = e.x; x <= e.x2; ++x)
      for (int y = e.y; y <= e.y2; ++y) g.setup.push_back({x, y, color});
  }
  return true;
}

// Whether `game` is the game `row` names: converted as it was, with the same winner, moves, players
// and hash.
bool sameGame(const SgfGame& game, const IndexedGameRow& row) {
  // The hash is compared last, so it is computed only for a game that agrees in all the rest. The
  // row must come from an index read with `gamesHashed` true, since a row without a hash holds 0
  // here.
  return sgfSkipReason(game).empty() && game.winner == row.winner && game.moves == row.moves &&
         game.blackPlayer == row.black && game.whitePlayer == row.white && convertedGameHash(game) == row.hash;
}

}  // namespace

bool readConversionIndex(const std::string& out, long long first, long long last, ConversionIndex& index,
                         std::string& error, bool gamesHashed) {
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
  // The caller's index is untouched by the refusals above, but a failure further down leaves it
  // partly filled.
  index = ConversionIndex{};
  index.out = out;
  index.first = first;
  long long n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    // Lines outside the range are counted but not parsed, so `games` covers the whole index while
    // a damaged line there goes unnoticed.
    if (n < first || n > last) continue;
    IndexedGameRow row;
    const bool parsed = parseIndexLine(line, n, row);
    const bool withoutHashes = std::count(line.begin(), line.end(), '\t') == INDEX_FIELDS_WITHOUT_FACTS - 1;
    // This must precede the general test below, which would also catch a line without a hash but
    // could not advise a new conversion.
    if (parsed && withoutHashes && gamesHashed) {
      error = tsvField(path) + ": line " + std::to_string(n + 1) + " holds no hash of game " + std::to_string(n) +
              " (the index was written before games were hashed), so a game changed since cannot be told; "
              "convert the collection again with 'gowb-cli sample sgf'";
      return false;
    }
    if (!parsed || (gamesHashed && !row.hashed)) {
      error = tsvField(path) + ": line " + std::to_string(n + 1) + " is not the line of game " + std::to_string(n);
      return false;
    }
    index.rows.push_back(std::move(row));
  }
  // getline ends the loop at the end of the file and on a read error alike; only this test keeps a
  // cut reading from passing as a shorter index.
  if (in.bad()) {
    error = tsvField(path) + ": cannot be read to its end";
    return false;
  }
  index.games = n;
  return true;
}

namespace {

std::string gameName(const IndexedGameRow& row) {
  return tsvField(row.source) + " game " + std::to_string(row.gameInSource);
}

// The game `row` names as it was found in its source, checked against the row.
IndexedGame checkedGame(const SgfGame& game, const IndexedGameRow& row) {
  IndexedGame g;
  const std::string name = gameName(row);
  if (!sameGame(game, row)) {
    g.problem = name + ": not the game the index names (winner, players, setup or moves differ); the file "
                       "changed since the conversion";
    return g;
  }
  g.winner = row.winner == 'W' ? 1 : 0;
  // A list that is too long stays in `lines` beside its problem, so users must look at `problem`
  // first. Exactly MOVE_TABLE_ROWS moves are accepted.
  if (!movesOf(game, g)) g.problem = name + ": " + g.problem;
  else if (g.lines.size() > std::size_t(MOVE_TABLE_ROWS))
    g.problem = name + ": " + std::to_string(g.lines.size()) + " moves, more than the move list holds (" +
                std::to_string(MOVE_TABLE_ROWS) + ")";
  return g;
}

// Why the file of source `name` (a path, or the archive of "ARCHIVE//MEMBER") cannot be opened at
// all: it is missing or cannot be looked at, which is no change of its games; "" when it is there.
std::string missingSource(const std::string& name) {
  struct stat st{};
  std::string path = name;
  // The full name is tried first because a plain path may itself contain "//". Only when that
  // fails is it cut at the first one: "a.zip//b.sgf" is looked up as "a.zip".
  if (::stat(path.c_str(), &st) != 0 && name.find("//") != std::string::npos) path = name.substr(0, name.find("//"));
  if (::stat(path.c_str(), &st) == 0) return "";
  // Saved at once, as building the message may change errno.
  const int err = errno;
  return (err == ENOENT ? "the file is missing (" : "the file cannot be looked at (") + tsvField(path) + ": " +
         std::strerror(err) + "); it was read there by the conversion";
}

// The rows asked of one source: rows[i] at its place in the source, for each i.
using WantedGames = std::multimap<long long, std::size_t>;

// Opens the games of one source that `wanted` names into out[i]: every source form a conversion
// reads (a file, a compressed file, a member of an archive), counted tree by tree as the
// conversion counted them, read once up to the last game wanted.
void openGamesOfSource(const std::string& source, const WantedGames& wanted,
                       const std::vector<const IndexedGameRow*>& rows, const std::filesystem::path& folder,
                       std::vector<IndexedGame>& out) {
  if (source == "-") {
    for (const auto& [place, i] : wanted)
      out[i].problem = gameName(*rows[i]) + ": standard input of the conversion, which cannot be read again";
    return;
  }
  // `wanted` must not be empty; its keys are sorted, so the last one is the furthest place needed.
  const long long last = wanted.rbegin()->first;
  long long trees = 0;
  std::string error;
  const bool whole = readSourceGames(under(folder, source).string(), [&](SgfGame&& tree) {
    // A range, because the same game may be asked for by several rows.
    const auto [from, to] = wanted.equal_range(trees);
    for (auto it = from; it != to; ++it) out[it->second] = checkedGame(tree, *rows[it->second]);
    // Compares before counting: with `last` 2 the answers are true, true, false, and `trees` ends
    // at 3, the number of trees seen.
    return trees++ < last;
  }, error);
  const std::string missing = trees == 0 && !whole ? missingSource(under(folder, source).string()) : "";
  // Places from `trees` on were never delivered. With 1 and 5 wanted from a source of three trees,
  // 1 is filled and 5 gets a problem here; when the last wanted game was reached, nothing is left
  // to mark.
  for (auto it = wanted.lower_bound(trees); it != wanted.end(); ++it) {
    std::string& problem = out[it->second].problem;
    if (!missing.empty()) {
      problem = gameName(*rows[it->second]) + ": " + missing;
      continue;
    }
    problem = gameName(*rows[it->second]) + ": not in the file any more; it changed since the conversion";
    if (!whole) problem += " (" + tsvField(error) + ")";
  }
}

}  // namespace

std::vector<IndexedGame> openIndexedGames(const std::vector<const IndexedGameRow*>& rows,
                                          const std::filesystem::path& folder, int threads) {
  std::map<std::string, WantedGames> bySource;
  // The position i travels with each place, so results return to the order of `rows` however the
  // sources are sorted.
  for (std::size_t i = 0; i < rows.size(); ++i) bySource[rows[i]->source].emplace(rows[i]->gameInSource, i);
  // Workers pick a source by number, which a map cannot offer; the pointers hold because the map
  // no longer changes.
  std::vector<const std::pair<const std::string, WantedGames>*> sources;
  for (const auto& s : bySource) sources.push_back(&s);
  std::vector<IndexedGame> out(rows.size());
  // Each source is read by one worker, into places of `out` no other worker writes.
  forEachOnWorkers(sources.size(), threads, [&](std::size_t s) {
    openGamesOfSource(sources[s]->first, sources[s]->second, rows, folder, out);
  });
  return out;
}

IndexedGame openIndexedGame(const IndexedGameRow& row, const std::filesystem::path& folder) {
  return std::move(openIndexedGames({&row}, folder, 1).front());
}

std::vector<IndexedGame> openIndexedRange(const ConversionIndex& index, long long first, long long count,
                                          const std::filesystem::path& folder, int threads) {
  std::vector<const IndexedGameRow*> rows;
  std::vector<std::size_t> places;  // places[j]: the game of rows[j], from 0 at `first`
  for (long long k = first; k < first + count; ++k) {
    // With rows for games 10 to 14, a request for four games from 13 opens 13 and 14 into places 0
    // and 1, and leaves 2 and 3 empty.
    if (k < index.first || k - index.first >= static_cast<long long>(index.rows.size())) continue;
    rows.push_back(&index.rows[std::size_t(k - index.first)]);
    places.push_back(std::size_t(k - first));
  }
  std::vector<IndexedGame> opened = openIndexedGames(rows, folder, threads);
  // A negative count gives an empty result instead of turning into a huge size.
  std::vector<IndexedGame> out(static_cast<std::size_t>(std::max(count, 0LL)));
  for (std::size_t j = 0; j < rows.size(); ++j) out[places[j]] = std::move(opened[j]);
  return out;
}

CollectionRead readIndexedGame(const ConversionIndex& index, long long k, const std::filesystem::path& folder,
                               BoardWorkbench& wb, const IndexedGame* given) {
  CollectionRead r;
  // Runs before any check, so the workbench is prepared afresh even when the game is then refused.
  r.prepared = prepareGameRead(wb);
  r.path = tsvField(index.out) + " game " + std::to_string(k);
  if (k < index.first || k - index.first >= static_cast<long long>(index.rows.size())) {
    r.readError = r.path + ": not in " + tsvField(index.out) + "/index.tsv, which holds " +
                  std::to_string(index.games) + " games";
    return r;
  }
  const IndexedGame g = given ? *given : openIndexedGame(index.rows[std::size_t(k - index.first)], folder);
  if (!g.problem.empty()) {
    r.readError = g.problem;
    return r;
  }
  // In file order, so a later entry for the same point wins and EMPTY can take off an earlier
  // stone.
  for (const SetupStone& s : g.setup) wb.board.cells[s.x][s.y] = s.color;
  for (const std::string& line : g.lines) appendMoveTable(wb.moves, line);
  setMoveText(wb.moves, plainTextOf(g.lines));
  wb.gameWinner = std::uint8_t(g.winner);
  r.shownWinner = wb.gameWinner;
  // Set only once the board, moves and winner are all in place.
  r.opened = true;
  r.lines = g.lines;
  r.moveCount = wb.moves.moveCount;
  return r;
}

}  // namespace gowb
