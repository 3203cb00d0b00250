// What a held-out row was: who moved, in what kind of game, at what move; and the figures of a
// held-out run split by these facts, beside the colour baseline.
//
// A record of a conversion is a move of the side whose file holds it: go_0 holds the moves of the
// side that won, go_1 those of the side that lost, so with the index's winner the mover's colour
// follows. Record k of a file is the mover's (k + 1)-th move; the move number is taken as
// 2k + 1 for the side that moves first and 2k + 2 for the other, the first mover being White in a
// game with a handicap of 2 or more and Black otherwise (passes give no record and are not counted).
//
// The colour baseline answers by the mover's colour alone: the saved table's rows record how often
// White won, and the baseline always answers that the favoured colour wins ("the mover wins" when
// the mover is of that colour, "the mover loses" otherwise).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gowb {

struct IndexedGameRow;

struct RowFacts {
  char mover = 'B';   // 'B' or 'W'
  int handicap = -1;  // the index's handicap, -1 when it is no number
  int move = 0;       // from 1
};

// The facts of record `record` of game `game`'s go_0 (classByte 1) or go_1 (classByte 0) file.
RowFacts rowFacts(const IndexedGameRow& game, std::uint8_t classByte, int record);

enum class SplitBy { COLOUR, HANDICAP, MOVES };
constexpr int SPLIT_KINDS = 3;
// "colour", "handicap", "moves"
const char* splitByName(SplitBy by);
std::optional<SplitBy> splitByNamed(const std::string& name);
// The cell a row falls in and its name: "black"/"white"; "even"/"handicap"/"unknown"; "1-50",
// "51-100", ... (50 moves a range).
int splitCell(SplitBy by, const RowFacts& f);
std::string splitCellName(SplitBy by, int cell);

// The rule of the colour baseline, from the saved table's rows.
struct ColourRule {
  bool known = false;
  long long rows = 0, whiteWon = 0;  // the table's rows, and those of games White won
  char favoured() const { return 2 * whiteWon >= rows ? 'W' : 'B'; }
  double whiteRate() const { return rows > 0 ? double(whiteWon) / double(rows) : 0.0; }
  // The answer for a row of a mover of colour `mover`: 1 "the mover wins", 0 "the mover loses".
  int answer(char mover) const { return mover == favoured() ? 1 : 0; }
  // "the mover wins when White, loses when Black (White won 0.626000 of the table's rows)"
  std::string text() const;
};

// The file beside the saved table that holds its colour rule (rows and White's rows), written by
// `table build` in a conversion's folder.
constexpr const char* TABLE_COLOURS_FILE = "TR/data/colours.txt";
std::string colourRuleText(const ColourRule& r);  // the file's bytes
// The rule of `folder`'s saved table of `tableRows` rows: unknown when the file is missing or
// counts another number of rows (a table built elsewhere or since), with why in `why`.
ColourRule readColourRule(const std::filesystem::path& folder, long long tableRows, std::string& why);

struct ConversionIndex;
struct SampleRowRange;

// The colour rule of the first `tableRows` rows of `range` in `folder` (the rows a table build took),
// from the winners of `index` (a row of a game the index does not hold counts as Black's).
ColourRule countTableColours(const std::filesystem::path& folder, const SampleRowRange& range,
                             const ConversionIndex& index, long long tableRows);

struct SplitCellFigures {
  std::int64_t rows = 0, correct = 0, majority = 0, colour = 0;  // rows answered right by each
};

struct HeldOutSplits {
  std::map<int, SplitCellFigures> cells[SPLIT_KINDS];
  SplitCellFigures all;
  void add(const RowFacts& f, bool correct, bool majority, bool colour);
};

// The table of one split: a header "by colour rows accuracy baseline colour-baseline" and a line
// a cell, fractions with 6 decimals.
std::vector<std::string> splitLines(const HeldOutSplits& s, SplitBy by);

}  // namespace gowb
