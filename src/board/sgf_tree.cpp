#include "board/sgf_tree.h"

#include <algorithm>

#include "common/text.h"

namespace gowb {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// A point letter: "a".."z" are 0..25, "A".."Z" 26..51 (boards up to 52 lines); -1 otherwise.
int letterIndex(char c) {
  if (isLower(c)) return c - 'a';
  if (isUpper(c)) return c - 'A' + 26;
  return -1;
}

// Properties the reader uses; everything else is skipped.
enum class Prop { OTHER, B, W, AB, AW, AE, SZ, RE, HA, KM, GM };

// An identifier made of its upper-case letters, so that the older forms with lower-case letters
// (AddBlack, SiZe) stand for AB and SZ.
Prop propOf(std::string_view letters) {
  char id[3];
  int n = 0;
  for (char c : letters)
    if (isUpper(c)) {
      if (n == 2) return Prop::OTHER;
      id[n++] = c;
    }
  const std::string_view s(id, static_cast<std::size_t>(n));
  if (s == "B") return Prop::B;
  if (s == "W") return Prop::W;
  if (s == "AB") return Prop::AB;
  if (s == "AW") return Prop::AW;
  if (s == "AE") return Prop::AE;
  if (s == "SZ") return Prop::SZ;
  if (s == "RE") return Prop::RE;
  if (s == "HA") return Prop::HA;
  if (s == "KM") return Prop::KM;
  if (s == "GM") return Prop::GM;
  return Prop::OTHER;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A whole decimal number 1..52 (board sides), else -1.
int boardSide(std::string_view s) {
  s = trimmed(s);
  if (s.empty() || s.size() > 2) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = 10 * v + (c - '0');
  }
  return v >= 1 && v <= 52 ? v : -1;
}

// A point value as two letter indices; false when it is not two letters.
bool pointLetters(std::string_view s, int& x, int& y) {
  if (s.size() != 2) return false;
  x = letterIndex(s[0]);
  y = letterIndex(s[1]);
  return x >= 0 && y >= 0;
}

// Shows a value in a message: printable ASCII as it is, at most 12 characters.
std::string shown(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 12)) out += (c >= 32 && c < 127) ? c : '?';
  if (s.size() > 12) out += "...";
  return out;
}

class GameReader {
 public:
  GameReader(std::string_view text, std::size_t pos, SgfGame& game, SgfError& error)
      : t_(text), p_(pos), game_(game), error_(error) {}

  // Reads the tree whose "(" is at p_. False on a fault.
  bool read() {
    game_.offset = p_;
    int depth = 0;
    int mainDepth = 1;       // depth of the deepest tree of the main line opened so far
    bool mainOpen = true;    // that tree is still open: its nodes are on the main line
    for (;;) {
      skipSpace();
      if (p_ >= t_.size()) return fail(game_.offset, "game tree not closed");
      const char c = t_[p_];
      if (c == '(') {
        // The first tree opened inside the open tree of the main line continues it.
        if (depth > 0 && mainOpen && depth == mainDepth) mainDepth = depth + 1;
        ++depth;
        ++p_;
        skipSpace();
        if (p_ >= t_.size() || t_[p_] != ';') return fail(p_, "game tree without a node");
      } else if (c == ')') {
        if (mainOpen && depth == mainDepth) mainOpen = false;
        --depth;
        ++p_;
        if (depth == 0) break;
      } else if (c == ';') {
        ++p_;
        if (!readNode(mainOpen && depth == mainDepth)) return false;
      } else {
        return fail(p_, "unexpected character '" + shown(t_.substr(p_, 1)) + "'");
      }
    }
    finish();
    return true;
  }

  std::size_t position() const { return p_; }

 private:
  void skipSpace() {
    while (p_ < t_.size() && isSpace(t_[p_])) ++p_;
  }

  bool fail(std::size_t at, std::string reason) {
    error_ = SgfError{at, std::move(reason)};
    return false;
  }

  void problem(std::string why) {
    if (game_.problem.empty()) game_.problem = std::move(why);
  }

  // The properties of one node; setup stones are added before the node's moves.
  bool readNode(bool onMain) {
    moves_.clear();
    for (;;) {
      skipSpace();
      if (p_ >= t_.size() || !(isUpper(t_[p_]) || isLower(t_[p_]))) break;
      const std::size_t idStart = p_;
      while (p_ < t_.size() && (isUpper(t_[p_]) || isLower(t_[p_]))) ++p_;
      const Prop prop = propOf(t_.substr(idStart, p_ - idStart));
      int values = 0;
      for (;;) {
        skipSpace();
        if (p_ >= t_.size() || t_[p_] != '[') break;
        const std::size_t open = p_;
        std::size_t q = p_ + 1;
        while (q < t_.size() && t_[q] != ']') q += t_[q] == '\\' ? 2 : 1;
        if (q >= t_.size()) return fail(open, "property value not closed");
        const std::string_view raw = t_.substr(open + 1, q - open - 1);
        p_ = q + 1;
        if (onMain) property(prop, raw, values);
        ++values;
      }
      if (values == 0) return fail(idStart, "property without value");
    }
    game_.events.insert(game_.events.end(), moves_.begin(), moves_.end());
    return true;
  }

  void property(Prop prop, std::string_view raw, int index) {
    switch (prop) {
      case Prop::B:
      case Prop::W: {
        if (index > 0) {
          problem("move " + std::to_string(game_.moves - 1) + " has several values");
          return;
        }
        SgfEvent e;
        e.kind = prop == Prop::B ? SgfEvent::BLACK_MOVE : SgfEvent::WHITE_MOVE;
        int x = -1, y = -1;
        if (!raw.empty() && !pointLetters(raw, x, y))
          problem("move " + std::to_string(game_.moves) + ": bad point '" + shown(raw) + "'");
        e.x = e.x2 = static_cast<std::int8_t>(x);
        e.y = e.y2 = static_cast<std::int8_t>(y);
        moves_.push_back(e);
        game_.moves += 1;
        break;
      }
      case Prop::AB:
      case Prop::AW:
      case Prop::AE: {
        SgfEvent e;
        e.kind = prop == Prop::AB ? SgfEvent::ADD_BLACK : prop == Prop::AW ? SgfEvent::ADD_WHITE : SgfEvent::ADD_EMPTY;
        int x = -1, y = -1, x2 = -1, y2 = -1;
        const bool ok = raw.size() == 5 && raw[2] == ':' ? pointLetters(raw.substr(0, 2), x, y) &&
                                                               pointLetters(raw.substr(3, 2), x2, y2)
                                                         : pointLetters(raw, x, y) && (x2 = x, y2 = y, true);
        if (!ok) {
          problem("setup stone: bad point '" + shown(raw) + "'");
          return;
        }
        e.x = static_cast<std::int8_t>(std::min(x, x2));
        e.x2 = static_cast<std::int8_t>(std::max(x, x2));
        e.y = static_cast<std::int8_t>(std::min(y, y2));
        e.y2 = static_cast<std::int8_t>(std::max(y, y2));
        game_.events.push_back(e);
        break;
      }
      case Prop::SZ:
        if (!sizeSeen_) {
          sizeSeen_ = true;
          const std::string v = sgfValueText(raw);
          const std::size_t colon = v.find(':');
          const int c = boardSide(std::string_view(v).substr(0, colon));
          const int r = colon == std::string::npos ? c : boardSide(std::string_view(v).substr(colon + 1));
          if (c < 0 || r < 0) {
            problem("bad board size '" + shown(v) + "'");
          } else {
            game_.columns = c;
            game_.rows = r;
          }
        }
        break;
      case Prop::RE:
        if (!resultSeen_) {
          resultSeen_ = true;
          game_.result = sgfValueText(raw);
          const std::string_view r = trimmed(game_.result);
          if (!r.empty() && (r[0] == 'B' || r[0] == 'W') && (r.size() == 1 || r[1] == '+')) game_.winner = r[0];
        }
        break;
      case Prop::HA:
        game_.handicap = parseLong(sgfValueText(raw));
        break;
      case Prop::KM:
        game_.komi = sgfValueText(raw);
        break;
      case Prop::GM:
        game_.gameType = parseLong(sgfValueText(raw));
        break;
      case Prop::OTHER:
        break;
    }
  }

  // Passes and points off the board, once the size is known.
  void finish() {
    const bool smallBoard = game_.columns <= 19 && game_.rows <= 19;
    int move = 0;
    for (SgfEvent& e : game_.events) {
      if (e.isMove()) {
        if (e.x == 19 && e.y == 19 && smallBoard) e.x = e.y = e.x2 = e.y2 = -1;  // "tt"
        if (!e.isPass() && (e.x >= game_.columns || e.y >= game_.rows))
          problem("move " + std::to_string(move) + " off the board");
        ++move;
      } else if (e.x2 >= game_.columns || e.y2 >= game_.rows) {
        problem("setup stone off the board");
      }
    }
  }

  std::string_view t_;
  std::size_t p_;
  SgfGame& game_;
  SgfError& error_;
  std::vector<SgfEvent> moves_;
  bool sizeSeen_ = false;
  bool resultSeen_ = false;
};

}  // namespace

std::string SgfError::text() const { return "offset " + std::to_string(offset) + ": " + reason; }

std::string sgfValueText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] != '\\') {
      out += raw[k];
      continue;
    }
    if (++k >= raw.size()) break;
    const char c = raw[k];
    if (c == '\n' || c == '\r') {
      // A soft line break: "\" with "\n", "\r", "\r\n" or "\n\r".
      if (k + 1 < raw.size() && (raw[k + 1] == '\n' || raw[k + 1] == '\r') && raw[k + 1] != c) ++k;
      continue;
    }
    out += c;
  }
  return out;
}

int readNextSgfGame(std::string_view text, std::size_t& pos, SgfGame& game, SgfError& error) {
  // Text outside the game trees (mail headers, a trailing end-of-file mark) is skipped: a game
  // starts at a "(" followed by ";".
  for (;; ++pos) {
    while (pos < text.size() && text[pos] != '(') ++pos;
    if (pos >= text.size()) return 0;
    std::size_t next = pos + 1;
    while (next < text.size() && isSpace(text[next])) ++next;
    if (next < text.size() && text[next] == ';') break;
  }
  GameReader reader(text, pos, game, error);
  if (!reader.read()) return -1;
  pos = reader.position();
  return 1;
}

SgfCollection readSgfCollection(std::string_view text) {
  SgfCollection c;
  c.ok = readSgfGames(text, [&](SgfGame&& g) { c.games.push_back(std::move(g)); }, c.error);
  return c;
}

}  // namespace gowb
