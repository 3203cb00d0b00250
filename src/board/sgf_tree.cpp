#include "board/sgf_tree.h"

#include <algorithm>
#include <cstdio>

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
enum class Prop { OTHER, B, W, AB, AW, AE, SZ, RE, HA, KM, GM, PB, PW, CA, BR, WR, DT, RU };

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
  if (s == "PB") return Prop::PB;
  if (s == "PW") return Prop::PW;
  if (s == "CA") return Prop::CA;
  if (s == "BR") return Prop::BR;
  if (s == "WR") return Prop::WR;
  if (s == "DT") return Prop::DT;
  if (s == "RU") return Prop::RU;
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

bool isLetter(char c) { return isUpper(c) || isLower(c); }

// The end of the property value whose "[" is at `open`: the offset of its "]", or text.size() when
// it is not closed. An escape takes the whole character after the "\"; with a multibyte set a
// lead byte takes the bytes after it, which may be "\" or "]" where the set allows them there.
// `broken` gets the offset of the first lead byte that the next byte does not continue (npos when
// none): that byte is taken alone, and the value is damaged.
std::size_t valueEnd(std::string_view t, std::size_t open, const SgfCharset& charset, std::size_t& broken) {
  std::size_t q = open + 1;
  const std::size_t n = t.size();
  broken = std::string_view::npos;
  if (charset.step == nullptr) {
    while (q < n && t[q] != ']') q += t[q] == '\\' ? 2 : 1;
  } else {
    bool bad = false;
    while (q < n && t[q] != ']') {
      if (t[q] == '\\') ++q;
      if (q >= n) break;
      const std::size_t len = charset.characterAt(t, q, bad);
      if (bad && broken == std::string_view::npos) broken = q;
      q += len;
    }
  }
  return std::min(q, n);
}

// "byte 0x9C starts a character of EUC-KR that 0x5D cannot continue".
std::string brokenCharacter(std::string_view t, std::size_t at, const SgfCharset& charset) {
  char text[96];
  const auto lead = static_cast<unsigned char>(t[at]);
  if (at + 1 < t.size())
    std::snprintf(text, sizeof text, "byte 0x%02X starts a character of %s that 0x%02X cannot continue", lead,
                  shown(charset.name).c_str(), static_cast<unsigned char>(t[at + 1]));
  else
    std::snprintf(text, sizeof text, "byte 0x%02X starts a character of %s at the end of the file", lead,
                  shown(charset.name).c_str());
  return text;
}

// Whether a GM value names Go: the number 1, leading zeros and blanks allowed.
bool namesGo(std::string_view v) {
  v = trimmed(v);
  while (v.size() > 1 && v.front() == '0') v.remove_prefix(1);
  return v == "1";
}

class GameReader {
 public:
  GameReader(std::string_view text, std::size_t pos, SgfGame& game, SgfError& error, const SgfCharset& charset)
      : t_(text), p_(pos), game_(game), error_(error), charset_(charset) {}

  // Reads the tree whose "(" is at p_. False on a fault.
  bool read() {
    game_.offset = p_;
    int depth = 0;
    int mainDepth = 1;       // depth of the deepest tree of the main line opened so far
    bool mainOpen = true;    // that tree is still open: its nodes are on the main line
    for (;;) {
      skipSpace();
      if (p_ >= t_.size()) return failAtEnd(game_.offset, "game tree not closed");
      const char c = t_[p_];
      if (c == '(') {
        // The first tree opened inside the open tree of the main line continues it.
        if (depth > 0 && mainOpen && depth == mainDepth) mainDepth = depth + 1;
        ++depth;
        const std::size_t open = p_++;
        skipSpace();
        if (p_ >= t_.size() || t_[p_] != ';') {
          // The game is damaged; properties straight after the "(" are read as the tree's first
          // node so that the rest of the file is read as it stands.
          damage(open, "game tree without a node");
          if (p_ < t_.size() && isLetter(t_[p_]) && !readNode(mainOpen && depth == mainDepth)) return false;
        }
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
  // The fault was the end of the text: more text could have continued the tree.
  bool endedEarly() const { return endedEarly_; }
  // The first damage seen in the tree: its offset and reason (empty: none).
  std::size_t damageAt() const { return damageAt_; }
  const std::string& damageReason() const { return damage_; }

 private:
  void skipSpace() {
    while (p_ < t_.size() && isSpace(t_[p_])) ++p_;
  }

  bool fail(std::size_t at, std::string reason) {
    error_ = SgfError{at, std::move(reason)};
    return false;
  }
  bool failAtEnd(std::size_t at, std::string reason) {
    endedEarly_ = true;
    return fail(at, std::move(reason));
  }

  void problem(std::string why) {
    if (game_.problem.empty()) game_.problem = std::move(why);
  }

  void damage(std::size_t at, std::string why) {
    if (!damage_.empty()) return;
    damageAt_ = at;
    damage_ = std::move(why);
  }

  // A text value in UTF-8.
  std::string text(std::string_view raw) const {
    std::string v = sgfValueText(raw, charset_.step ? &charset_ : nullptr);
    for (char c : v)
      if (static_cast<unsigned char>(c) >= 0x80) return sgfTextToUtf8(v, charset_);
    return v;  // ASCII, the same in every set the reader takes
  }

  // The properties of one node; setup stones are added before the node's moves.
  bool readNode(bool onMain) {
    moves_.clear();
    for (;;) {
      skipSpace();
      if (p_ >= t_.size() || !isLetter(t_[p_])) break;
      const std::size_t idStart = p_;
      while (p_ < t_.size() && isLetter(t_[p_])) ++p_;
      const Prop prop = propOf(t_.substr(idStart, p_ - idStart));
      int values = 0;
      for (;;) {
        skipSpace();
        if (p_ >= t_.size() || t_[p_] != '[') break;
        const std::size_t open = p_;
        std::size_t broken = 0;
        const std::size_t q = valueEnd(t_, open, charset_, broken);
        if (q >= t_.size()) return failAtEnd(open, "property value not closed");
        if (broken != std::string_view::npos) damage(broken, brokenCharacter(t_, broken, charset_));
        const std::string_view raw = t_.substr(open + 1, q - open - 1);
        p_ = q + 1;
        if (onMain) property(prop, raw, values);
        ++values;
      }
      if (values == 0) return p_ >= t_.size() ? failAtEnd(idStart, "property without value")
                                              : fail(idStart, "property without value");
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
          game_.result = text(raw);
          const std::string_view r = trimmed(game_.result);
          if (!r.empty() && (r[0] == 'B' || r[0] == 'W') && (r.size() == 1 || r[1] == '+')) game_.winner = r[0];
        }
        break;
      case Prop::HA:
        game_.handicap = parseLong(sgfValueText(raw));
        game_.handicapText = text(raw);
        break;
      case Prop::KM:
        game_.komi = text(raw);
        break;
      case Prop::GM:
        game_.gameType = text(raw);
        game_.go = namesGo(game_.gameType);
        break;
      case Prop::PB:
        if (game_.blackPlayer.empty()) game_.blackPlayer = text(raw);
        break;
      case Prop::PW:
        if (game_.whitePlayer.empty()) game_.whitePlayer = text(raw);
        break;
      case Prop::CA:
        if (game_.charset.empty()) game_.charset = std::string(trimmed(text(raw)));
        break;
      case Prop::BR:
        if (game_.blackRank.empty()) game_.blackRank = text(raw);
        break;
      case Prop::WR:
        if (game_.whiteRank.empty()) game_.whiteRank = text(raw);
        break;
      case Prop::DT:
        if (game_.date.empty()) game_.date = text(raw);
        break;
      case Prop::RU:
        if (game_.rules.empty()) game_.rules = text(raw);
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
  const SgfCharset& charset_;
  std::size_t damageAt_ = 0;
  std::string damage_;
  bool endedEarly_ = false;
  std::vector<SgfEvent> moves_;
  bool sizeSeen_ = false;
  bool resultSeen_ = false;
};

}  // namespace

std::string SgfError::text() const { return "offset " + std::to_string(offset) + ": " + reason; }

std::string sgfValueText(std::string_view raw, const SgfCharset* charset) {
  std::string out;
  out.reserve(raw.size());
  bool broken = false;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] != '\\') {
      const std::size_t n = charset == nullptr ? 1 : charset->characterAt(raw, k, broken);
      out.append(raw.data() + k, n);
      k += n - 1;
      continue;
    }
    if (++k >= raw.size()) break;
    const char c = raw[k];
    if (c == '\n' || c == '\r') {
      // A soft line break: "\" with "\n", "\r", "\r\n" or "\n\r".
      if (k + 1 < raw.size() && (raw[k + 1] == '\n' || raw[k + 1] == '\r') && raw[k + 1] != c) ++k;
      continue;
    }
    const std::size_t n = charset == nullptr ? 1 : charset->characterAt(raw, k, broken);
    out.append(raw.data() + k, n);
    k += n - 1;
  }
  return out;
}

namespace {

bool isBlankOutside(std::string_view t, std::size_t p, std::size_t& len) {
  const char c = t[p];
  if (isSpace(c) || c == '\x1a') {
    len = 1;
    return true;
  }
  if (t.substr(p, 3) == "\xEF\xBB\xBF") {  // a byte-order mark of a file appended to another
    len = 3;
    return true;
  }
  return false;
}

// The first CA property of the file as raw bytes: its value and the offset of its "[".
bool findCharsetProperty(std::string_view t, std::string_view& value, std::size_t& at) {
  for (std::size_t k = t.find("CA"); k != std::string_view::npos; k = t.find("CA", k + 1)) {
    if (k > 0 && isLetter(t[k - 1])) continue;
    std::size_t q = k + 2;
    while (q < t.size() && isSpace(t[q])) ++q;
    if (q >= t.size() || t[q] != '[') continue;
    const std::size_t end = t.find(']', q + 1);
    if (end == std::string_view::npos) return false;
    value = t.substr(q + 1, end - q - 1);
    at = q;
    return true;
  }
  return false;
}

}  // namespace

SgfFileReader::SgfFileReader(std::string_view bytes) : text_(bytes) {
  const bool le = bytes.substr(0, 2) == "\xFF\xFE", be = bytes.substr(0, 2) == "\xFE\xFF";
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    // The mark decides; a CA naming another set is ignored.
    charset_ = sgfUtf8Charset("UTF-8 (byte-order mark)");
    pos_ = 3;
  } else if (le || be) {
    charset_ = sgfUtf8Charset(le ? "UTF-16LE (byte-order mark)" : "UTF-16BE (byte-order mark)");
    utf16_ = 2;
    std::size_t bad = 0;
    if (!utf16ToUtf8(bytes.substr(2), be, decoded_, bad))
      fault_ = SgfError{2 + bad, std::string("not valid UTF-16") + (le ? "LE" : "BE")};
    text_ = decoded_;
  } else {
    std::string_view ca;
    std::size_t at = 0;
    if (findCharsetProperty(bytes, ca, at)) {
      fromCa_ = true;
      const std::string name(trimmed(ca));
      if (!sgfCharsetNamed(name, charset_))
        fault_ = SgfError{at, "character set CA[" + shown(name) + "] cannot be read"};
    } else {
      charset_ = isValidUtf8(bytes) ? sgfUtf8Charset("UTF-8 (no CA)") : sgfLatin1Charset();
    }
  }
}

SgfFileReader SgfFileReader::forStream(std::string_view prefix, std::size_t& skip) {
  SgfFileReader r;
  r.stream_ = true;
  skip = 0;
  std::string_view ca;
  std::size_t at = 0;
  if (prefix.substr(0, 3) == "\xEF\xBB\xBF") {
    r.charset_ = sgfUtf8Charset("UTF-8 (byte-order mark)");
    r.bomDecides_ = true;
    skip = 3;
  } else if (prefix.substr(0, 2) == "\xFF\xFE" || prefix.substr(0, 2) == "\xFE\xFF") {
    r.fault_ = SgfError{0, "a UTF-16 collection is read whole, and this one is too large for that"};
  } else if (findCharsetProperty(prefix, ca, at)) {
    r.fromCa_ = true;
    const std::string name(trimmed(ca));
    if (!sgfCharsetNamed(name, r.charset_))
      r.fault_ = SgfError{at, "character set CA[" + shown(name) + "] cannot be read"};
  } else {
    r.charset_ = sgfUtf8Charset("UTF-8 (no CA)");
  }
  return r;
}

void SgfFileReader::setWindow(std::string_view text, std::size_t base, bool first) {
  text_ = text;
  base_ = base;
  pos_ = 0;
  first_ = first;
}

std::size_t SgfFileReader::fileOffset(std::size_t at) const {
  if (utf16_ == 0) return base_ + at;
  // Every character of the UTF-8 text is one UTF-16 unit of two bytes, or two units when it takes
  // four bytes in UTF-8. Offsets are asked for in file order, so the count goes on from the last.
  at = std::min(at, text_.size());
  if (at < mappedAt_) mappedAt_ = mappedUnits_ = 0;
  for (; mappedAt_ < at; ++mappedAt_) {
    const auto b = static_cast<unsigned char>(text_[mappedAt_]);
    if ((b & 0xC0) != 0x80) mappedUnits_ += b >= 0xF0 ? 2 : 1;
  }
  return static_cast<std::size_t>(utf16_) + 2 * mappedUnits_;
}

bool SgfFileReader::treeAt(std::size_t at) const {
  if (at >= text_.size() || text_[at] != '(') return false;
  std::size_t q = at + 1;
  while (q < text_.size() && isSpace(text_[q])) ++q;
  if (q < text_.size() && text_[q] == ';') return true;
  // "(B[aa]...": a tree whose node lost its ";".
  const std::size_t letters = q;
  while (q < text_.size() && isLetter(text_[q])) ++q;
  if (q == letters) return false;
  while (q < text_.size() && isSpace(text_[q])) ++q;
  return q < text_.size() && text_[q] == '[';
}

std::size_t SgfFileReader::skipStray(std::size_t at) const {
  while (at < text_.size()) {
    if (text_[at] == '[') {
      std::size_t broken = 0;
      at = valueEnd(text_, at, charset_, broken) + 1;
    } else if (treeAt(at)) {
      return at;
    } else {
      ++at;
    }
  }
  return text_.size();
}

void SgfFileReader::lookAfter(SgfGame& game) {
  std::size_t p = pos_, len = 0;
  while (p < text_.size() && isBlankOutside(text_, p, len)) p += len;
  if (p >= text_.size() || treeAt(p)) {
    pos_ = p;
    return;
  }
  const std::size_t next = skipStray(p);
  const char c = text_[p];
  const char* why = c == ';'   ? "nodes outside any game tree"
                    : c == ')' ? "')' outside any game tree"
                    : next < text_.size() ? "text between game trees"
                                          : "text after the last game tree";
  if (game.damage.empty()) game.damage = "offset " + std::to_string(fileOffset(p)) + ": " + why;
  pos_ = next;
}

bool SgfFileReader::leadingNodes(SgfGame& game) {
  // Text before the first game tree (mail headers, notes) is skipped; but nodes there are a game
  // whose "(" is lost, damaged as nodes after a game are: it is handed over as a game of its own.
  first_ = false;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !treeAt(pos_)) {
    const std::size_t open = text_.find('(', pos_ + 1);
    pos_ = open == std::string_view::npos ? text_.size() : open;
  }
  const std::size_t nodes = firstNode(start, pos_);
  if (nodes == std::string_view::npos) return false;
  game.offset = fileOffset(nodes);
  game.damage = "offset " + std::to_string(game.offset) + ": nodes outside any game tree";
  return true;
}

bool SgfFileReader::readTree(std::size_t start, const SgfCharset& charset, SgfGame& game, SgfError& error) {
  pos_ = start;
  GameReader reader(text_, pos_, game, error, charset);
  if (!reader.read()) {
    endedEarly_ = reader.endedEarly();
    error.offset = fileOffset(error.offset);
    return false;
  }
  pos_ = treeEnd_ = reader.position();
  game.offset = fileOffset(game.offset);
  if (!reader.damageReason().empty())
    game.damage = "offset " + std::to_string(fileOffset(reader.damageAt())) + ": " + reader.damageReason();
  lookAfter(game);
  return true;
}

void SgfFileReader::checkFileSet(SgfGame& game) const {
  if (!fromCa_ || game.charset.empty() || !game.damage.empty()) return;
  // Values are scanned in the file's set: a game naming another one was not read right.
  SgfCharset own;
  if (!sgfCharsetNamed(game.charset, own))
    game.damage = "character set CA[" + shown(game.charset) + "] cannot be read";
  else if (!own.sameAs(charset_))
    game.damage = "CA[" + shown(game.charset) + "] differs from the file's CA[" + shown(charset_.name) + "]";
}

bool SgfFileReader::rereadInOwnSet(std::size_t start, SgfGame& game, SgfError& error) {
  if (bomDecides_) return true;  // a CA naming another set is ignored, as in a file read whole
  SgfCharset own;
  if (game.charset.empty()) {
    if (fromCa_ || isValidUtf8(text_.substr(start, pos_ - start))) return true;
    own = sgfLatin1Charset();
  } else if (!sgfCharsetNamed(game.charset, own)) {
    if (game.damage.empty()) game.damage = "character set CA[" + shown(game.charset) + "] cannot be read";
    return true;
  } else if (own.sameAs(charset_)) {
    return true;
  }
  const std::string named = game.charset;
  game = SgfGame{};
  if (!readTree(start, own, game, error)) return false;
  if (game.damage.empty() && game.charset != named)
    game.damage = "CA[" + shown(game.charset) + "] read in the set of CA[" + shown(named) + "]";
  return true;
}

int SgfFileReader::next(SgfGame& game, SgfError& error) {
  treeStart_ = treeEnd_ = std::string_view::npos;
  endedEarly_ = false;
  if (!fault_.reason.empty()) {
    error = fault_;
    return -1;
  }
  if (first_ && leadingNodes(game)) return 1;
  if (pos_ >= text_.size()) return 0;
  const std::size_t start = treeStart_ = pos_;
  if (!readTree(start, charset_, game, error)) return -1;
  if (stream_) return rereadInOwnSet(start, game, error) ? 1 : -1;
  checkFileSet(game);
  return 1;
}

std::size_t SgfFileReader::firstNode(std::size_t from, std::size_t to) const {
  for (std::size_t k = text_.find(';', from); k < to; k = text_.find(';', k + 1)) {
    std::size_t q = k + 1;
    while (q < to && isSpace(text_[q])) ++q;
    const std::size_t letters = q;
    while (q < to && isUpper(text_[q])) ++q;
    if (q == letters) continue;
    while (q < to && isSpace(text_[q])) ++q;
    if (q < to && text_[q] == '[') return k;
  }
  return std::string_view::npos;
}

SgfError SgfFileReader::noGame() const { return SgfError{0, "no game tree"}; }

SgfCollection readSgfCollection(std::string_view text) {
  SgfCollection c;
  SgfFileReader reader(text);
  c.charset = reader.charset();
  bool any = false;
  for (;;) {
    SgfGame game;
    const int r = reader.next(game, c.error);
    if (r < 0) return c;
    if (r == 0) break;
    any = true;
    c.games.push_back(std::move(game));
  }
  if (!any) c.error = reader.noGame();
  c.ok = any;
  return c;
}

}  // namespace gowb
