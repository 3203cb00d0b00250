// The whole content of a file the test wrote or the program wrote ("" when it cannot be read), and
// of every file under a folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace gowb::test {

inline std::string readWholeFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every regular file under `root` with its bytes, by path relative to `root`.
inline std::map<std::string, std::string> filesUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), root).generic_string()] = readWholeFile(e.path());
  return files;
}

// The lines of an index.tsv cut to their first `fields` fields (k, path, game, moves, winner and the
// players by default), for tests about numbering and names rather than the games' facts.
inline std::string leadingIndexFields(const std::string& index, int fields = 7) {
  std::string out;
  std::size_t at = 0;
  while (at < index.size()) {
    std::size_t end = index.find('\n', at);
    if (end == std::string::npos) end = index.size();
    std::size_t cut = at;
    for (int f = 0; f < fields && cut <= end; ++f) {
      const std::size_t tab = index.find('\t', cut);
      cut = (tab == std::string::npos || tab > end) ? end + 1 : tab + 1;
    }
    out += index.substr(at, std::min(cut, end + 1) - 1 - at) + "\n";
    at = end + 1;
  }
  return out;
}

}  // namespace gowb::test
