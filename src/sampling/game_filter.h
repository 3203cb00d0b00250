// Games chosen by their facts: the expressions of --games-where over the fields of OUT/index.tsv.
//
//   EXPR  := COND { ("," | "and") COND }
//   COND  := FIELD OP VALUE          (blanks allowed around each part)
//   FIELD := any name of INDEX_FIELD_NAMES (k, game, moves, winner, black, white, hash, handicap,
//            komi, black-rank, white-rank, result, date, rules; path too)
//   OP    := "=" | "!=" | "<" | "<=" | ">" | ">="
//
// A game is kept when every condition holds. How a field compares:
//   - k, game, moves, handicap, komi: as numbers (komi 6.5, -0.5); a game whose field is no number
//     (empty, "?") fails every condition on it, even "!=";
//   - black-rank, white-rank: as ranks, kyu below dan below pro ("15k" < "1k" < "1d" < "9d" < "1p");
//     the value of the condition must be a rank; a field that is no rank fails every condition;
//   - the others: as text, byte by byte (a date "2001-03-04" compares in calendar order); an empty
//     field is a text like any other, so "rules=" keeps the games without RU.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sampling/index_fields.h"

namespace gowb {

struct IndexedGameRow;

struct GameCondition {
  IndexField field = INDEX_K;
  enum Op { EQ, NE, LT, LE, GT, GE } op = EQ;
  std::string value;  // as written, blanks around it removed
  double number = 0;  // the value as a number or a rank, for the fields compared so
};

struct GameFilter {
  std::string text;  // the expression as given
  std::vector<GameCondition> conditions;
  bool empty() const { return conditions.empty(); }
};

// The expression as a filter, or nullopt with why it does not parse in `error` (naming the part).
std::optional<GameFilter> parseGameFilter(const std::string& text, std::string& error);

// A rank as a number: kyu k is -k, dan d is 100 + d, pro p is 200 + p; "5d", "5 dan", "30k",
// "1p", "3d*" (a mark after the rank is allowed). Nullopt for anything else ("", "?", "-").
std::optional<double> rankValue(const std::string& text);

// Whether `row` holds every condition of `filter` (an empty filter keeps every game).
bool gameKept(const GameFilter& filter, const IndexedGameRow& row);

}  // namespace gowb

namespace gowb {

// The games of first .. end − 1 a filter keeps, from the conversion's index in `folder`.
struct GameSelection {
  std::string text;  // the expression
  long long first = 0, end = 0, kept = 0;
  std::vector<unsigned char> keep;  // keep[n − first]: game n is kept
  bool keeps(long long game) const {
    return game >= first && game < end && keep[std::size_t(game - first)] != 0;
  }
  // "games kept K of N by 'EXPR'"
  std::string figures() const;
};

// Parses `expr` and selects games first .. end − 1 of the conversion in `folder` ("" the working
// folder) by its index.tsv; a game the index does not hold is not kept. False with the reason in
// `error`: the expression does not parse, or the folder holds no index a conversion wrote (sample
// files of numbered games alone carry no facts).
bool selectGames(const std::string& folder, long long first, long long end, const std::string& expr,
                 GameSelection& selection, std::string& error);

}  // namespace gowb
