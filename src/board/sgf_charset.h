// The character sets of standard SGF files. A file names its set in CA; without CA it is read as
// UTF-8 when its bytes are valid UTF-8 and as ISO-8859-1 otherwise; a byte-order mark decides
// UTF-8 or UTF-16. The reader scans the bytes of the file itself, so for the sets whose
// characters take two bytes (Shift_JIS, Big5, GBK, GB18030, EUC-KR, EUC-JP) it must know which
// bytes open such a character: the byte after them is part of the character even when it is
// "\" or "]". Text values the program shows are converted to UTF-8 by the C library's iconv.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gowb {

struct SgfCharset {
  std::string name;       // as the file names it ("Shift_JIS"), or how it was chosen ("UTF-8 (BOM)")
  std::string converter;  // iconv's name for it; empty for UTF-8, which is kept as it is
  // step[b]: the bytes taken by a character starting with byte b (2 or 3 for a lead byte of a
  // multibyte set, else 1; a four-byte character of GB18030 is two steps of 2). Null for the sets
  // whose every character is one byte or UTF-8, where no byte of a character can be "\" or "]".
  const std::uint8_t* step = nullptr;
  // trail[b]: 1 when b may stand after a lead byte of the set (every byte of a character after
  // its lead is one of these), else 0. Set with step.
  const std::uint8_t* trail = nullptr;
  bool utf8() const { return converter.empty(); }
  // Two names of the same set read alike ("SJIS", "Shift_JIS").
  bool sameAs(const SgfCharset& other) const { return converter == other.converter && step == other.step; }
  // The bytes of the character at t[k]: its lead's step when every byte after the lead may follow
  // it, else 1, with `broken` set (a lead byte without the rest of its character: damaged text).
  std::size_t characterAt(std::string_view t, std::size_t k, bool& broken) const;
};

// The set a CA value names (any letter case, "_" and "-" alike); false when the program cannot
// read it: the name is unknown to iconv, or it is not a set whose bytes 0 to 127 are ASCII.
bool sgfCharsetNamed(std::string_view ca, SgfCharset& out);

// The sets chosen without CA.
SgfCharset sgfUtf8Charset(std::string name = "UTF-8");
SgfCharset sgfLatin1Charset();

// Whether `bytes` are valid UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// `bytes` written in `charset` as UTF-8; a byte that cannot be converted becomes U+FFFD.
std::string sgfTextToUtf8(std::string_view bytes, const SgfCharset& charset);

// A UTF-16 text (without its byte-order mark) as UTF-8. False, with `badAt` the byte offset in
// `bytes`, when it holds a broken surrogate pair or ends inside a unit.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& badAt);

}  // namespace gowb
