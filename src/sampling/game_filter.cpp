/*
 * Turns a filter expression into conditions and applies them to the rows of a conversion's index.
 * parseGameFilter splits the text, and parseCondition checks each part and stores its field,
 * comparison and value; holds later compares that value with a row, using the same kindOf as the
 * parsing. selectGames joins both halves: it parses, reads the index and marks the kept games of a
 * range. A game is kept only when every condition holds.
 */
#include "sampling/game_filter.h"

#include <cctype>
#include <algorithm>
#include <cstdlib>

#include "sampling/indexed_games.h"

namespace gowb {

namespace {

enum class Kind { NUMBER, RANK, TEXT };

// A field not listed here is compared as text, where "10" sorts before "9", so a new numeric field
// needs its own case.
Kind kindOf(IndexField f) {
  switch (f) {
    case INDEX_K:
    case INDEX_GAME:
    case INDEX_MOVES:
    case INDEX_HANDICAP:
    case INDEX_KOMI:
      return Kind::NUMBER;
    case INDEX_BLACK_RANK:
    case INDEX_WHITE_RANK:
      return Kind::RANK;
    default:
      return Kind::TEXT;
  }
}

std::string trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::optional<double> numberValue(const std::string& text) {
  const std::string t = trimmed(text);
  // strtod stops at once on an empty text and returns 0, which would pass the test below as a
  // number.
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The number must fill the whole text, so "6.5x" is refused; v != v is true only for NaN.
  if (end != t.c_str() + t.size() || v != v) return std::nullopt;
  return v;
}

// The parts of the expression between "," or the word "and".
std::vector<std::string> conjuncts(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the whole lowercase word separates, so "Fernand" stays in one piece, but a text value
    // can hold neither a comma nor that word on its own. "a>1 and b<2" gives "a>1 " and " b<2".
    const bool word = text.compare(i, 3, "and") == 0 && (i == 0 || std::isspace((unsigned char)text[i - 1])) &&
                      (i + 3 == text.size() || std::isspace((unsigned char)text[i + 3]));
    if (text[i] == ',' || word) {
      parts.push_back(part);
      part.clear();
      if (word) i += 2;
    } else part += text[i];
  }
  // Pushed even when empty, so that an empty text or a trailing comma yields an empty part, which
  // parseGameFilter refuses.
  parts.push_back(part);
  return parts;
}

std::optional<IndexField> fieldNamed(const std::string& name) {
  for (int f = 0; f < INDEX_FIELDS; ++f)
    if (name == INDEX_FIELD_NAMES[f]) return IndexField(f);
  return std::nullopt;
}

std::string fieldList() {
  std::string list;
  for (int f = 0; f < INDEX_FIELDS; ++f) list += std::string(f ? ", " : "") + INDEX_FIELD_NAMES[f];
  return list;
}

// One condition "FIELD OP VALUE"; false with the reason.
bool parseCondition(const std::string& part, GameCondition& c, std::string& error) {
  const std::size_t at = part.find_first_of("=!<>");
  if (at == std::string::npos) {
    error = "'" + trimmed(part) + "' has no comparison (=, !=, <, <=, >, >=)";
    return false;
  }
  const std::string name = trimmed(part.substr(0, at));
  const std::optional<IndexField> f = fieldNamed(name);
  if (!f) {
    error = name.empty() ? "'" + trimmed(part) + "' names no field"
                         : "'" + name + "' is no field of index.tsv (" + fieldList() + ")";
    return false;
  }
  c.field = *f;
  // The operator's length: in "x<=5" it becomes 2 and the value is "5". In "x==5" it stays 1, the
  // value becomes "=5", and the check for a second comparison refuses it.
  std::size_t len = 1;
  const char a = part[at], b = at + 1 < part.size() ? part[at + 1] : '\0';
  if (a == '=') c.op = GameCondition::EQ;
  else if (a == '!' && b == '=') c.op = GameCondition::NE, len = 2;
  else if (a == '<') c.op = b == '=' ? (len = 2, GameCondition::LE) : GameCondition::LT;
  else if (a == '>') c.op = b == '=' ? (len = 2, GameCondition::GE) : GameCondition::GT;
  else {
    error = "'" + trimmed(part) + "': '!' must be followed by '='";
    return false;
  }
  c.value = trimmed(part.substr(at + len));
  if (c.value.find_first_of("=!<>") != std::string::npos) {
    error = "'" + trimmed(part) + "' holds more than one comparison";
    return false;
  }
  const Kind k = kindOf(c.field);
  // A text field gets a dummy 0 only to pass the test below; holds compares c.value for it, which
  // may be empty.
  const std::optional<double> v = k == Kind::NUMBER ? numberValue(c.value) : k == Kind::RANK ? rankValue(c.value)
                                                                                           : std::optional<double>(0);
  if (!v) {
    error = name + " is compared with " + std::string(k == Kind::RANK ? "a rank such as 5d, 3k or 1p" : "a number") +
            ", not '" + c.value + "'";
    return false;
  }
  c.number = *v;
  return true;
}

template <typename T>
bool compared(const T& a, GameCondition::Op op, const T& b) {
  switch (op) {
    case GameCondition::EQ: return a == b;
    case GameCondition::NE: return a != b;
    case GameCondition::LT: return a < b;
    case GameCondition::LE: return a <= b;
    case GameCondition::GT: return a > b;
    case GameCondition::GE: return a >= b;
  }
  return false;
}

// A row whose number or rank cannot be read fails the condition whatever the operator: an empty
// number field satisfies neither "=0" nor "!=0".
bool holds(const GameCondition& c, const IndexedGameRow& row) {
  const std::string& field = row.field(c.field);
  switch (kindOf(c.field)) {
    case Kind::NUMBER: {
      const std::optional<double> v = numberValue(field);
      return v && compared(*v, c.op, c.number);
    }
    case Kind::RANK: {
      const std::optional<double> v = rankValue(field);
      return v && compared(*v, c.op, c.number);
    }
    case Kind::TEXT:
      return compared(field, c.op, c.value);
  }
  return false;
}

}  // namespace

// Puts the ranks on one rising scale, so that "<" means weaker across the units: 30k is -30, 1k is
// -1, 1d is 101, 9d is 109 and 1p is 201.
std::optional<double> rankValue(const std::string& text) {
  const std::string t = trimmed(text);
  std::size_t i = 0;
  int n = 0;
  while (i < t.size() && i < 3 && std::isdigit(static_cast<unsigned char>(t[i]))) n = n * 10 + (t[i++] - '0');
  if (i == 0 || i >= t.size()) return std::nullopt;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i >= t.size()) return std::nullopt;
  const char unit = char(std::tolower(static_cast<unsigned char>(t[i])));
  std::size_t rest = i + 1;
  while (rest < t.size() && std::isalpha(static_cast<unsigned char>(t[rest]))) ++rest;
  const std::string word = t.substr(i, rest - i);
  // What may follow the rank: nothing, or a mark such as "*" or "?" ("3d*", "3d?").
  for (std::size_t j = rest; j < t.size(); ++j)
    if (std::isalnum(static_cast<unsigned char>(t[j]))) return std::nullopt;
  // The unit's letter is tested separately, so a lone letter passes here while a longer word must
  // match in full: "5 dan" gives 105, "5days" gives nothing.
  auto is = [&](const char* a, const char* b) { return word.size() == 1 || word == a || word == b; };
  if (unit == 'k' && is("kyu", "k")) return -double(n);
  if (unit == 'd' && is("dan", "d")) return 100.0 + n;
  if (unit == 'p' && is("pro", "p")) return 200.0 + n;
  return std::nullopt;
}

std::optional<GameFilter> parseGameFilter(const std::string& text, std::string& error) {
  GameFilter filter;
  filter.text = text;
  for (const std::string& part : conjuncts(text)) {
    if (trimmed(part).empty()) {
      error = "--games-where '" + text + "': an empty condition (conditions are joined by ',' or 'and')";
      return std::nullopt;
    }
    GameCondition c;
    std::string why;
    if (!parseCondition(part, c, why)) {
      error = "--games-where '" + text + "': " + why;
      return std::nullopt;
    }
    filter.conditions.push_back(std::move(c));
  }
  return filter;
}

bool gameKept(const GameFilter& filter, const IndexedGameRow& row) {
  for (const GameCondition& c : filter.conditions)
    if (!holds(c, row)) return false;
  return true;
}

}  // namespace gowb

namespace gowb {

// The total is the size of the range asked for, not the number of rows found in the index.
std::string GameSelection::figures() const {
  return "games kept " + std::to_string(kept) + " of " + std::to_string(end - first) + " by '" + text + "'";
}

bool selectGames(const std::string& folder, long long first, long long end, const std::string& expr,
                 GameSelection& selection, std::string& error) {
  // Parsed before the index is read, so a mistake in the expression is reported first. `selection`
  // is changed only after both have succeeded.
  const std::optional<GameFilter> filter = parseGameFilter(expr, error);
  if (!filter) return false;
  ConversionIndex index;
  std::string why;
  if (!readConversionIndex(folder.empty() ? "." : folder, first, end - 1, index, why, false)) {
    error = "--games-where '" + expr + "' chooses games by the facts of a conversion's index.tsv: " + why;
    return false;
  }
  selection = GameSelection{};
  selection.text = expr;
  selection.first = first;
  selection.end = end;
  // One flag for each game from first to end - 1, all 0 at the start, so a game without a row is
  // not kept. With first 10, a row numbered 13 sets keep[3]; an end below first gives no flags.
  selection.keep.assign(std::size_t(std::max(end - first, 0LL)), 0);
  for (const IndexedGameRow& row : index.rows) {
    if (row.number < first || row.number >= end || !gameKept(*filter, row)) continue;
    selection.keep[std::size_t(row.number - first)] = 1;
    selection.kept += 1;
  }
  return true;
}

}  // namespace gowb
