// Test fixtures in other character sets, made from UTF-8 text by the C library's iconv.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

#include <iconv.h>

namespace gowb::test {

// `utf8` in the character set `to` (an iconv name); throws when a character has no form there.
inline std::string encoded(std::string_view utf8, const char* to) {
  const iconv_t cd = ::iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter to ") + to);
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t left = utf8.size();
  char* o = out.data();
  std::size_t room = out.size();
  const std::size_t r = ::iconv(cd, &in, &left, &o, &room);
  ::iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) throw std::runtime_error(std::string("cannot write the text in ") + to);
  out.resize(out.size() - room);
  return out;
}

}  // namespace gowb::test
