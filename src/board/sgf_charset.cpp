#include "board/sgf_charset.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include <iconv.h>

namespace gowb {

namespace {

// Bytes taken by a character by its first byte, and the bytes that may follow a lead byte, for each
// family of multibyte sets. Each range is [first, last] of byte values.
struct Range {
  int first, last;
};
struct StepTable {
  std::array<std::uint8_t, 256> step{};
  std::array<std::uint8_t, 256> trail{};
  StepTable(std::initializer_list<Range> leads, std::initializer_list<Range> trails) {
    step.fill(1);
    for (const Range& r : leads)
      for (int b = r.first; b <= r.last; ++b) step[static_cast<std::size_t>(b)] = 2;
    for (const Range& r : trails)
      for (int b = r.first; b <= r.last; ++b) trail[static_cast<std::size_t>(b)] = 1;
  }
};

// Shift_JIS (CP932): leads 0x81-0x9F and 0xE0-0xFC (0xA1-0xDF are one-byte katakana); the second
// byte 0x40-0x7E or 0x80-0xFC, "\" and "]" included.
const StepTable SHIFT_JIS_STEPS({{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x40, 0x7E}, {0x80, 0xFC}});
// Big5 (CP950, HKSCS): leads 0x81-0xFE; second bytes 0x40-0x7E and 0xA1-0xFE.
const StepTable BIG5_STEPS({{0x81, 0xFE}}, {{0x40, 0x7E}, {0xA1, 0xFE}});
// GBK: leads 0x81-0xFE; second bytes 0x40-0x7E and 0x80-0xFE.
const StepTable GBK_STEPS({{0x81, 0xFE}}, {{0x40, 0x7E}, {0x80, 0xFE}});
// GB18030: as GBK, and a four-byte character (lead, digit, lead, digit) is two steps of 2.
const StepTable GB18030_STEPS({{0x81, 0xFE}}, {{0x30, 0x39}, {0x40, 0x7E}, {0x80, 0xFE}});
// EUC-KR, read as its superset CP949: leads 0x81-0xFE; second bytes 0x41-0x5A, 0x61-0x7A and
// 0x81-0xFE, so never "\" or "]".
const StepTable EUC_KR_STEPS({{0x81, 0xFE}}, {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}});
// EUC-JP: 0x8E (two bytes), 0x8F (three bytes) and 0xA1-0xFE (two bytes); every byte after the
// lead is 0xA1-0xFE.
struct EucJpSteps : StepTable {
  EucJpSteps() : StepTable({{0x8E, 0x8E}, {0xA1, 0xFE}}, {{0xA1, 0xFE}}) { step[0x8F] = 3; }
};
const EucJpSteps EUC_JP_STEPS;

struct KnownSet {
  const char* names;  // the names files use, "|" between them, upper case, "-" for "_"
  const char* converter;
  const StepTable* steps;
};

// The two-byte sets of Go records are decoded with the supersets their editors actually write:
// Shift_JIS as CP932, GB2312 as GBK, EUC-KR as CP949.
const KnownSet KNOWN_SETS[] = {
    {"|UTF-8|UTF8|", "", nullptr},
    {"|ISO-8859-1|ISO8859-1|ISO-IR-100|LATIN1|LATIN-1|L1|CP819|", "ISO-8859-1", nullptr},
    {"|SHIFT-JIS|SHIFTJIS|SJIS|X-SJIS|MS-KANJI|CP932|MS932|WINDOWS-31J|", "CP932", &SHIFT_JIS_STEPS},
    {"|BIG5|BIG-5|X-X-BIG5|CN-BIG5|CP950|", "CP950", &BIG5_STEPS},
    {"|BIG5-HKSCS|BIG5HKSCS|", "BIG5-HKSCS", &BIG5_STEPS},
    {"|GB2312|GB-2312|CSGB2312|EUC-CN|EUCCN|GBK|X-GBK|CP936|MS936|WINDOWS-936|", "GBK", &GBK_STEPS},
    {"|GB18030|GB-18030|", "GB18030", &GB18030_STEPS},
    {"|EUC-KR|EUCKR|KS-C-5601-1987|KS-C-5601|KSC5601|CP949|UHC|WINDOWS-949|", "CP949", &EUC_KR_STEPS},
    {"|EUC-JP|EUCJP|X-EUC-JP|", "EUC-JP", &EUC_JP_STEPS},
};

std::string normalised(std::string_view name) {
  std::string n;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '_') c = '-';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    n += c;
  }
  return n;
}

// An iconv descriptor that closes itself.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much of [in, in + left) as it can; returns iconv's result with errno.
  std::size_t run(const char*& in, std::size_t& left, char*& out, std::size_t& room) {
    return ::iconv(cd_, const_cast<char**>(&in), &left, &out, &room);
  }
  void reset() { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
  // Writes what the converter still holds (a set such as CP1258 keeps a letter back until it
  // knows whether a combining mark follows).
  std::size_t flush(char*& out, std::size_t& room) { return ::iconv(cd_, nullptr, nullptr, &out, &room); }

 private:
  iconv_t cd_;
};

// A single byte of the set as UTF-8: 1 when it converts to itself, 0 when it converts to
// something else or is refused, -1 when it is incomplete (the lead of a longer character).
int probeByte(Converter& c, unsigned char b, std::string& got) {
  c.reset();
  const char byte = static_cast<char>(b);
  const char* in = &byte;
  std::size_t left = 1;
  char buffer[16];
  char* out = buffer;
  std::size_t room = sizeof buffer;
  const std::size_t r = c.run(in, left, out, room);
  if (r == static_cast<std::size_t>(-1)) return errno == EINVAL ? -1 : 0;
  if (c.flush(out, room) == static_cast<std::size_t>(-1)) return 0;
  got.assign(buffer, static_cast<std::size_t>(out - buffer));
  return 1;
}

const char REPLACEMENT[] = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at s[k], or 0.
std::size_t utf8Sequence(std::string_view s, std::size_t k) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = at(k);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (k + n > s.size()) return 0;
  if (at(k + 1) < lo || at(k + 1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (at(k + i) < 0x80 || at(k + i) > 0xBF) return 0;
  return n;
}

bool allAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

SgfCharset sgfUtf8Charset(std::string name) { return SgfCharset{std::move(name), "", nullptr, nullptr}; }

SgfCharset sgfLatin1Charset() { return SgfCharset{"ISO-8859-1", "ISO-8859-1", nullptr, nullptr}; }

std::size_t SgfCharset::characterAt(std::string_view t, std::size_t k, bool& broken) const {
  broken = false;
  if (step == nullptr) return 1;
  const std::size_t n = step[static_cast<unsigned char>(t[k])];
  for (std::size_t i = 1; i < n; ++i)
    if (k + i >= t.size() || trail[static_cast<unsigned char>(t[k + i])] == 0) {
      broken = true;
      return 1;
    }
  return n;
}

bool sgfCharsetNamed(std::string_view ca, SgfCharset& out) {
  const std::string name = normalised(ca);
  if (name.empty()) return false;
  const std::string key = "|" + name + "|";
  for (const KnownSet& k : KNOWN_SETS)
    if (std::strstr(k.names, key.c_str()) != nullptr) {
      out = SgfCharset{std::string(ca), k.converter, k.steps ? k.steps->step.data() : nullptr,
                       k.steps ? k.steps->trail.data() : nullptr};
      return true;
    }
  // Any other set iconv knows, when every character is one byte and the bytes 0 to 127 are
  // ASCII (ISO-8859-x, Windows-125x, KOI8-R ...): the reader can scan it as it scans ASCII.
  Converter c("UTF-8", name.c_str());
  if (!c.ok()) return false;
  std::string got;
  for (int b = 0; b < 256; ++b) {
    const int r = probeByte(c, static_cast<unsigned char>(b), got);
    if (r < 0) return false;
    if (b < 0x80 && (r == 0 || got != std::string(1, static_cast<char>(b)))) return false;
  }
  out = SgfCharset{std::string(ca), name, nullptr, nullptr};
  return true;
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t k = 0;
  const std::size_t n = bytes.size();
  while (k < n) {
    // Eight ASCII bytes at a time: the common case of a plain file.
    if (k + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + k, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        k += 8;
        continue;
      }
    }
    const std::size_t len = utf8Sequence(bytes, k);
    if (len == 0) return false;
    k += len;
  }
  return true;
}

namespace {

// Appends all of `bytes`, converted, to `out`. At a byte that is no character of the set (EILSEQ)
// or a character cut by the end (EINVAL), atBad(its offset) says whether to go on past that byte
// (true) or to stop there (false, and so does the return).
template <typename AtBad>
bool convertAll(Converter& c, std::string_view bytes, std::string& out, AtBad&& atBad) {
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  char buffer[16384];
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t r = c.run(in, left, to, room);
    if (r != static_cast<std::size_t>(-1)) c.flush(to, room);  // all read: what is held back comes out too
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (!atBad(static_cast<std::size_t>(in - bytes.data()))) return false;
    ++in;
    --left;
    c.reset();
  }
  return true;
}

}  // namespace

std::string sgfTextToUtf8(std::string_view bytes, const SgfCharset& charset) {
  if (allAscii(bytes)) return std::string(bytes);  // every set the reader takes is ASCII below 128
  std::string out;
  if (charset.utf8()) {
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size();) {
      const std::size_t len = utf8Sequence(bytes, k);
      if (len == 0) {
        out += REPLACEMENT;
        ++k;
      } else {
        out.append(bytes.data() + k, len);
        k += len;
      }
    }
    return out;
  }
  Converter c("UTF-8", charset.converter.c_str());
  if (!c.ok()) {
    for (char ch : bytes) out += static_cast<unsigned char>(ch) < 0x80 ? std::string(1, ch) : std::string(REPLACEMENT);
    return out;
  }
  convertAll(c, bytes, out, [&](std::size_t) {
    out += REPLACEMENT;
    return true;
  });
  return out;
}

bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& badAt) {
  out.clear();
  out.reserve(bytes.size());
  Converter c("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE");
  if (!c.ok()) {
    badAt = 0;
    return false;
  }
  return convertAll(c, bytes, out, [&](std::size_t at) {
    badAt = at;
    return false;
  });
}

}  // namespace gowb
