/*
 * Turns an RTF document into UTF-8 lines and writes such lines back as a small RTF document.
 * RtfReader::run takes the input in one pass: braces save and restore the Group state, a backslash
 * leads through control to controlWord and word, and other bytes go through decodeByte into text_
 * when textAllowed agrees. Malformed input is not reported: unknown words are ignored, and groups
 * left open end with the data. writeRtf puts out nothing but ASCII, with other characters written
 * as escapes that the reader understands.
 */
#include "board/rtf.h"

#include <cstdint>
#include <algorithm>
#include <map>

namespace gowb {

namespace {

// Code points of the bytes 0x80..0xFF in the code pages the reader knows. Bytes that a code
// page leaves undefined keep their own value.
constexpr std::uint16_t CP1252_HIGH[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
constexpr std::uint16_t CP1251_HIGH[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Destinations whose content is not document text.
constexpr std::string_view SKIPPED_DESTINATIONS[] = {
    "fonttbl",   "colortbl",  "stylesheet", "info",        "pict",          "object",     "header",
    "headerl",   "headerr",   "headerf",    "footer",      "footerl",       "footerr",    "footerf",
    "footnote",  "fldinst",   "listtable",  "listoverridetable", "rsidtbl", "revtbl",     "latentstyles",
    "themedata", "colorschememapping", "datastore", "xmlnstbl", "generator", "mmathPr",   "filetbl",
    "pgdsctbl",  "listtext",  "pntext",     "pntxta",      "pntxtb",        "nonshppict", "shppict",
    "xe",        "tc",        "template",   "operator",    "author",        "title",      "subject",
};

// Puts the low six-bit groups of the code point into continuation bytes and the rest into the lead
// byte: 0x20AC becomes E2 82 AC. Surrogates and values above 0x10FFFF are replaced by U+FFFD, so
// what is appended is valid UTF-8.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One reader serves one document, because run uses up the position and the state and nothing
// resets them. The viewed bytes must stay valid until run returns.
class RtfReader {
 public:
  explicit RtfReader(std::string_view d) : d_(d) {}

  std::vector<std::string> run() {
    // finished_ is set when the outermost group closes, so anything behind that brace is ignored.
    while (i_ < d_.size() && !finished_) {
      const char c = d_[i_++];
      if (c == '{') {
        openGroup();
      } else if (c == '}') {
        closeGroup();
      } else if (c == '\\') {
        control();
      } else if (c == '\r' || c == '\n' || c == '\0') {
        // line breaks of the file and NUL bytes are not text
      } else if (depth() > 0) {
        byteChar(static_cast<unsigned char>(c));
      }
    }
    // A high surrogate still waiting for its partner must become U+FFFD before the last line is
    // measured.
    flushSurrogate();
    // Text after the last paragraph mark forms a line of its own; a document that ends with a mark
    // gets no extra empty line.
    if (text_.size() > lineEnds_.back()) lineEnds_.push_back(static_cast<std::uint32_t>(text_.size()));
    // The lines are cut from the one buffer only now, each string made once at its final size.
    std::vector<std::string> lines;
    // Neighbouring offsets bound a line: ends 0, 3, 3, 8 give three lines of 3, 0 and 5 bytes.
    lines.reserve(lineEnds_.size() - 1);
    for (std::size_t k = 1; k < lineEnds_.size(); ++k)
      lines.emplace_back(text_, lineEnds_[k - 1], lineEnds_[k] - lineEnds_[k - 1]);
    return lines;
  }

 private:
  // The state that an opening brace saves and its closing brace brings back. A new group starts
  // with the values of the one around it, so skip and font carry inward. openGroup merges equal
  // states, so a field left out of the comparison would be restored wrongly.
  struct Group {
    bool skip = false;       // inside a destination that is not text
    bool fontTable = false;  // inside the font table
    int ucSkip = 1;          // fallback characters after \uN
    int font = -1;           // current font
    bool operator==(const Group&) const = default;
  };

  std::size_t depth() const { return depth_; }

  // The saved states of the open groups, as runs of equal states: a run of nested groups that
  // change nothing (a file of nothing but "{") takes one entry, not one per brace.
  void openGroup() {
    if (!stack_.empty() && stack_.back().first == cur_)
      ++stack_.back().second;
    else
      stack_.emplace_back(cur_, 1);
    ++depth_;
    pendingSkip_ = 0;
  }

  void closeGroup() {
    pendingSkip_ = 0;
    // A closing brace with no open group changes no saved state and does not end the document.
    if (stack_.empty()) return;
    // Copied before the count drops, because pop_back may destroy the entry.
    cur_ = stack_.back().first;
    if (--stack_.back().second == 0) stack_.pop_back();
    --depth_;
    if (stack_.empty()) finished_ = true;  // the document's own group is closed
  }

  // This has a side effect: while fallback characters are pending, a call in a visible group uses
  // one up. Call it exactly once for each character that would be shown.
  bool textAllowed() {
    if (depth() == 0 || cur_.skip) return false;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return false;
    }
    return true;
  }

  // Any character other than the matching low surrogate proves a waiting high surrogate unpaired,
  // so that one is written first as U+FFFD.
  void emit(std::uint32_t cp) {
    flushSurrogate();
    appendUtf8(text_, cp);
  }

  void byteChar(unsigned char b) {
    if (!textAllowed()) return;
    emit(decodeByte(b));
  }

  // The charset of the current font goes before the document's code page: 204 selects 1251, 0
  // keeps the document's page, and any other charset leaves the byte as its own code point. Byte
  // 0xC0 becomes 0x0410 under charset 204 and 0x00C0 under page 1252.
  std::uint32_t decodeByte(unsigned char b) const {
    if (b < 0x80) return b;
    int cp = ansiCodePage_;
    if (auto it = fontCharset_.find(cur_.font); it != fontCharset_.end()) {
      if (it->second == 204) cp = 1251;
      else if (it->second == 0) cp = ansiCodePage_;
      else cp = 0;
    }
    if (cp == 1252) return CP1252_HIGH[b - 0x80];
    if (cp == 1251) return CP1251_HIGH[b - 0x80];
    return b;
  }

  void newLine() {
    // The replacement for an unpaired surrogate belongs to the line that ends here, so it is
    // written before the offset is taken.
    flushSurrogate();
    if (depth() == 0 || cur_.skip) return;
    if (text_.size() >= UINT32_MAX - 8) {  // beyond 4 GiB of text: the rest is not read
      finished_ = true;
      return;
    }
    lineEnds_.push_back(static_cast<std::uint32_t>(text_.size()));
  }

  void flushSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    // Calls appendUtf8 directly, since emit itself begins with flushSurrogate.
    appendUtf8(text_, 0xFFFD);
  }

  void unicodeChar(long n) {
    std::uint32_t u = static_cast<std::uint32_t>(n < 0 ? n + 65536 : n) & 0xFFFF;
    const bool allowed = depth() > 0 && !cur_.skip;
    pendingSkip_ = cur_.ucSkip;
    if (!allowed) return;
    if (u >= 0xD800 && u <= 0xDBFF) {
      flushSurrogate();
      highSurrogate_ = u;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF && highSurrogate_ != 0) {
      const std::uint32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (u - 0xDC00);
      highSurrogate_ = 0;
      appendUtf8(text_, cp);
      return;
    }
    // A low surrogate without a high one also arrives here, and appendUtf8 turns it into U+FFFD.
    emit(u);
  }

  // On entry i_ is just past the backslash; a backslash that is the last byte is dropped.
  void control() {
    if (i_ >= d_.size()) return;
    const char c = d_[i_];
    if (isLetter(c)) {
      controlWord();
      return;
    }
    ++i_;
    switch (c) {
      case '\'': {
        int hi = i_ < d_.size() ? hexValue(d_[i_]) : -1;
        int lo = i_ + 1 < d_.size() ? hexValue(d_[i_ + 1]) : -1;
        // Without two hex digits only the backslash and the quote are consumed, and what follows
        // is read as ordinary input.
        if (hi < 0 || lo < 0) return;
        i_ += 2;
        if (textAllowed()) emit(decodeByte(static_cast<unsigned char>(hi * 16 + lo)));
        return;
      }
      case '\\': case '{': case '}':
        if (textAllowed()) emit(static_cast<unsigned char>(c));
        return;
      case '~':
        if (textAllowed()) emit(0x00A0);
        return;
      case '_':
        if (textAllowed()) emit('-');
        return;
      case '-':  // optional hyphen: not shown
        // The hyphen shows nothing, yet it still counts as one fallback character.
        if (pendingSkip_ > 0) --pendingSkip_;
        return;
      case '*':
        // The flag lasts until closeGroup restores the outer state, so nested groups are skipped
        // as well.
        cur_.skip = true;  // an ignorable destination: skipped whole
        return;
      // A backslash before a line break acts like \par, unlike a bare line break in the file.
      case '\r': case '\n':
        newLine();
        return;
      default:
        return;  // \: \| and unknown symbols
    }
  }

  void controlWord() {
    std::string name;
    while (i_ < d_.size() && isLetter(d_[i_])) {
      // All letters are consumed but at most 32 are kept, which is longer than any name that word
      // compares with.
      if (name.size() < 32) name += d_[i_];
      ++i_;
    }
    bool hasParam = false;
    bool negative = false;
    long param = 0;
    // A minus sign belongs to the word only when a digit follows; otherwise it stays in the input
    // as text.
    if (i_ < d_.size() && d_[i_] == '-' && i_ + 1 < d_.size() && isDigit(d_[i_ + 1])) {
      negative = true;
      ++i_;
    }
    while (i_ < d_.size() && isDigit(d_[i_])) {
      hasParam = true;
      // The bound keeps param at or below 999999999, which fits a 32-bit long. Further digits are
      // consumed without effect.
      if (param < 100000000) param = param * 10 + (d_[i_] - '0');
      ++i_;
    }
    if (negative) param = -param;
    // One space is the delimiter and belongs to the word; a second space is document text.
    if (i_ < d_.size() && d_[i_] == ' ') ++i_;
    word(name, hasParam, param);
  }

  // Runs inside skipped groups too, which is how the font table fills fontCharset_ although none
  // of its text is shown.
  void word(const std::string& name, bool hasParam, long param) {
    if (name == "bin") {
      const std::size_t n = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
      // Binary data may contain braces and backslashes, so it is jumped over unread. The step is
      // limited to the bytes left, which keeps i_ within the data.
      i_ += std::min(n, d_.size() - i_);
      return;
    }
    if (name == "u") {
      if (hasParam) unicodeChar(param);
      return;
    }
    if (name == "uc") {
      // A missing or negative count gives 1, and a count above 16 is cut to 16.
      cur_.ucSkip = hasParam && param >= 0 ? static_cast<int>(std::min(param, 16L)) : 1;
      return;
    }
    if (name == "ansicpg") {
      if (hasParam) ansiCodePage_ = static_cast<int>(param);
      return;
    }
    if (name == "f") {
      // Inside the font table \f names the entry being defined; elsewhere it selects the font for
      // the text that follows.
      if (cur_.fontTable) fontDef_ = static_cast<int>(param);
      else cur_.font = static_cast<int>(param);
      return;
    }
    if (name == "fcharset") {
      // Relies on the \f before it: \f1\fcharset204 books 204 under font 1, and decodeByte finds
      // it there once the text selects \f1.
      if (cur_.fontTable) fontCharset_[fontDef_] = static_cast<int>(param);
      return;
    }
    if (name == "fonttbl") {
      cur_.skip = true;
      cur_.fontTable = true;
      return;
    }
    for (auto dest : SKIPPED_DESTINATIONS)
      if (name == dest) {
        cur_.skip = true;
        return;
      }
    if (name == "par" || name == "line" || name == "sect" || name == "page" || name == "row") {
      newLine();
      return;
    }
    std::uint32_t text = 0;
    if (name == "tab" || name == "cell" || name == "nestcell") text = '\t';
    else if (name == "emdash") text = 0x2014;
    else if (name == "endash") text = 0x2013;
    else if (name == "emspace" || name == "enspace" || name == "qmspace") text = ' ';
    else if (name == "lquote") text = 0x2018;
    else if (name == "rquote") text = 0x2019;
    else if (name == "ldblquote") text = 0x201C;
    else if (name == "rdblquote") text = 0x201D;
    else if (name == "bullet") text = 0x2022;
    // Zero means that the word stands for no character. It is tested first so that a formatting
    // word does not use up a pending fallback character.
    if (text != 0 && textAllowed()) emit(text);
    // Every other word (\pard, \plain, formatting) changes no text.
  }

  std::string_view d_;
  std::size_t i_ = 0;
  std::vector<std::pair<Group, std::size_t>> stack_;
  // Equals the sum of the run counts in stack_, kept apart so that depth() need not add them up.
  std::size_t depth_ = 0;
  Group cur_;
  bool finished_ = false;
  int pendingSkip_ = 0;
  // Zero means that none is waiting, as zero is not a surrogate.
  std::uint32_t highSurrogate_ = 0;
  int ansiCodePage_ = 1252;
  int fontDef_ = -1;
  // Keyed by font number; a font without an entry is decoded with ansiCodePage_.
  std::map<int, int> fontCharset_;
  // The text of all lines so far, one after the other, and where each line ends: a line costs
  // 4 bytes here instead of a string of its own while the document is read.
  std::string text_;
  // The leading zero is the start of the first line and lets run call back() even when no line was
  // read.
  std::vector<std::uint32_t> lineEnds_{0};
};

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when the bytes there are not
// one (overlong forms and surrogates included).
std::size_t utf8Sequence(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  std::uint32_t min = 0;
  // The bytes 0xC0, 0xC1 and those above 0xF4 cannot begin a valid sequence, and a continuation
  // byte cannot either.
  if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; min = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; min = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; min = 0x10000; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The minimum catches overlong forms: E0 82 AC decodes to 0xAC, below 0x800, and is rejected.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void writeUnicode(std::string& out, std::uint32_t u16) {
  const long signedValue = u16 > 32767 ? static_cast<long>(u16) - 65536 : static_cast<long>(u16);
  out += "\\u" + std::to_string(signedValue) + "?";
}

const char HEX[] = "0123456789abcdef";

}  // namespace

bool isRichText(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

std::vector<std::string> readRtfLines(std::string_view bytes) { return RtfReader(bytes).run(); }

std::string writeRtf(const std::vector<std::string>& lines) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size();) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
        ++i;
      } else if (c == '\t') {
        // The space ends the control word; without it a letter that follows would become part of
        // the name.
        out += "\\tab ";
        ++i;
      } else if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
        ++i;
      } else if (std::uint32_t cp = 0; c >= 0x80 && utf8Sequence(line, i, cp) > 0) {
        i += utf8Sequence(line, i, cp);
        if (cp > 0xFFFF) {
          cp -= 0x10000;
          writeUnicode(out, 0xD800 + (cp >> 10));
          writeUnicode(out, 0xDC00 + (cp & 0x3FF));
        } else {
          writeUnicode(out, cp);
        }
      } else {
        // Control characters, 0x7F and bytes that are not valid UTF-8 are written as hex escapes.
        // The reader decodes high ones through page 1252, so a lone 0xE9 comes back as the two
        // UTF-8 bytes of U+00E9.
        out += "\\'";
        out += HEX[c >> 4];
        out += HEX[c & 15];
        ++i;
      }
    }
    // The last line gets its mark too, so an empty last line survives being read back.
    out += "\\par\r\n";
  }
  out += "}\r\n";
  return out;
}

}  // namespace gowb
