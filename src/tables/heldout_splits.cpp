/*
 * Turns a held-out row's game, class and record number into facts (mover, handicap, move) and
 * tallies right answers per cell of three splits of those facts. A row passes through rowFacts,
 * then HeldOutSplits::add, which picks its cells with splitCell; splitLines prints the tallies.
 * The colour baseline is a separate path: countTableColours derives the counts from the sample
 * rows, colourRuleText writes them as text and readColourRule accepts that text again only for a
 * table with the same number of rows.
 */
#include "tables/heldout_splits.h"

#include <cstdio>
#include <cstdlib>

#include "common/file_io.h"
#include "common/folder_path.h"
#include "sampling/indexed_games.h"
#include "tables/sample_rows.h"

namespace gowb {

namespace {

std::string fixed6(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", v);
  return buffer;
}

double share(std::int64_t part, std::int64_t whole) { return whole > 0 ? double(part) / double(whole) : 0.0; }

constexpr int MOVES_A_RANGE = 50;

}  // namespace

RowFacts rowFacts(const IndexedGameRow& game, std::uint8_t classByte, int record) {
  RowFacts f;
  const char loser = game.winner == 'W' ? 'B' : 'W';
  f.mover = classByte != 0 ? game.winner : loser;
  const std::string& h = game.field(INDEX_HANDICAP);
  char* end = nullptr;
  const long v = h.empty() ? -1 : std::strtol(h.c_str(), &end, 10);
  // The whole field must be a number from 0 to 999; an empty field, trailing text or a negative
  // number gives -1, which then counts as Black moving first.
  f.handicap = (!h.empty() && end == h.c_str() + h.size() && v >= 0 && v < 1000) ? int(v) : -1;
  const char first = f.handicap >= 2 ? 'W' : 'B';
  // With handicap 2 White moves first, so record 24 is move 49 for White and move 50 for Black.
  f.move = 2 * record + (f.mover == first ? 1 : 2);
  return f;
}

const char* splitByName(SplitBy by) {
  return by == SplitBy::COLOUR ? "colour" : by == SplitBy::HANDICAP ? "handicap" : "moves";
}

std::optional<SplitBy> splitByNamed(const std::string& name) {
  for (SplitBy by : {SplitBy::COLOUR, SplitBy::HANDICAP, SplitBy::MOVES})
    if (name == splitByName(by)) return by;
  return std::nullopt;
}

int splitCell(SplitBy by, const RowFacts& f) {
  switch (by) {
    case SplitBy::COLOUR: return f.mover == 'W' ? 1 : 0;
    // Handicap 1 falls in the handicap cell although Black still moves first there; unknown is
    // numbered 2 so that it is listed last.
    case SplitBy::HANDICAP: return f.handicap < 0 ? 2 : f.handicap == 0 ? 0 : 1;
    // Moves count from 1, so 50 gives cell 0 ("1-50") and 51 gives cell 1 ("51-100").
    case SplitBy::MOVES: return (f.move - 1) / MOVES_A_RANGE;
  }
  return 0;
}

std::string splitCellName(SplitBy by, int cell) {
  switch (by) {
    case SplitBy::COLOUR: return cell == 1 ? "white" : "black";
    case SplitBy::HANDICAP: return cell == 0 ? "even" : cell == 1 ? "handicap" : "unknown";
    case SplitBy::MOVES:
      return std::to_string(cell * MOVES_A_RANGE + 1) + "-" + std::to_string((cell + 1) * MOVES_A_RANGE);
  }
  return {};
}

std::string ColourRule::text() const {
  const bool white = favoured() == 'W';
  return std::string("the mover wins when ") + (white ? "White" : "Black") + ", loses when " +
         (white ? "Black" : "White") + " (White won " + fixed6(whiteRate()) + " of the table's " +
         std::to_string(rows) + " rows)";
}

// readColourRule parses these exact words, so the two formats must change together.
std::string colourRuleText(const ColourRule& r) {
  return "rows " + std::to_string(r.rows) + " white-won " + std::to_string(r.whiteWon) + "\n";
}

// Every failure returns a rule with known false and zero counts; `why` is written only then.
ColourRule readColourRule(const std::filesystem::path& folder, long long tableRows, std::string& why) {
  ColourRule r;
  const FileRead file = readFile(under(folder, TABLE_COLOURS_FILE).string(), 4096);
  if (!file) {
    why = std::string(TABLE_COLOURS_FILE) + " is missing: build the table with 'table build' in a conversion's "
          "folder to have the colour baseline";
    return r;
  }
  long long rows = -1, white = -1;
  if (std::sscanf(file.bytes.c_str(), "rows %lld white-won %lld", &rows, &white) != 2 || rows < 0 || white < 0 ||
      white > rows) {
    why = std::string(TABLE_COLOURS_FILE) + " is not a colour count ('rows R white-won W')";
    return r;
  }
  if (rows != tableRows) {
    why = std::string(TABLE_COLOURS_FILE) + " counts " + std::to_string(rows) + " rows, the saved table " +
          std::to_string(tableRows) + ": it is another table's";
    return r;
  }
  r.known = true;
  r.rows = rows;
  r.whiteWon = white;
  return r;
}

ColourRule countTableColours(const std::filesystem::path& folder, const SampleRowRange& range,
                             const ConversionIndex& index, long long tableRows) {
  ColourRule r;
  long long seen = 0;
  readPlacedSampleRows(folder, range, [&](const RowPlace& place, std::uint8_t, const std::uint8_t*) {
    // With tableRows 3 the fourth row is refused before it is counted.
    if (seen++ >= tableRows) return false;
    const long long i = place.game - index.first;
    // Counted before the index lookup, so the total still matches the table's row count, which
    // readColourRule compares.
    r.rows += 1;
    if (i < 0 || i >= static_cast<long long>(index.rows.size())) return true;
    r.whiteWon += index.rows[std::size_t(i)].winner == 'W';
    return true;
  });
  r.known = r.rows > 0;
  return r;
}

// Each row enters `all` and one cell of every split, so the cells of a split sum to `all`. The
// enum values index `cells`.
void HeldOutSplits::add(const RowFacts& f, bool correct, bool majority, bool colour) {
  auto addTo = [&](SplitCellFigures& c) {
    c.rows += 1;
    c.correct += correct;
    c.majority += majority;
    c.colour += colour;
  };
  addTo(all);
  for (SplitBy by : {SplitBy::COLOUR, SplitBy::HANDICAP, SplitBy::MOVES})
    addTo(cells[int(by)][splitCell(by, f)]);
}

std::vector<std::string> splitLines(const HeldOutSplits& s, SplitBy by) {
  std::vector<std::string> lines{std::string("by ") + splitByName(by) + " rows accuracy baseline colour-baseline"};
  // A cell exists only once a row fell in it, so empty move ranges get no line; the map gives
  // ascending cell order.
  for (const auto& [cell, c] : s.cells[int(by)])
    lines.push_back(splitCellName(by, cell) + " " + std::to_string(c.rows) + " " + fixed6(share(c.correct, c.rows)) +
                    " " + fixed6(share(c.majority, c.rows)) + " " + fixed6(share(c.colour, c.rows)));
  return lines;
}

}  // namespace gowb
