// index.tsv as a test compares it: a conversion records each game's hash and names a source given
// relative to its working folder under that folder, so the lines are compared without the hash
// and with the working folder's prefix taken off again. A line without a well-formed hash starts
// with a marker that no expected text holds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

namespace gowb::test {

inline bool isGameHash(const std::string& field) {
  return field.size() == 16 && field.find_first_not_of("0123456789abcdef") == std::string::npos;
}

inline std::string indexAsGiven(const std::string& text, const std::filesystem::path& workingFolder) {
  std::error_code ec;
  const std::string prefix = std::filesystem::canonical(workingFolder, ec).string() + "/";
  std::string out;
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    const std::size_t path = line.find('\t') + 1;
    if (path != 0 && line.compare(path, prefix.size(), prefix) == 0) line.erase(path, prefix.size());
    // The hash is field 8, after the seventh tab; fields after it stay.
    std::size_t tab = std::string::npos;
    for (int k = 0, from = 0; k < 7; ++k, from = int(tab) + 1)
      if ((tab = line.find('\t', std::size_t(from))) == std::string::npos) break;
    const std::size_t close = tab == std::string::npos ? tab : std::min(line.find('\t', tab + 1), line.size());
    if (tab != std::string::npos && isGameHash(line.substr(tab + 1, close - tab - 1))) line.erase(tab, close - tab);
    else line = "<no hash>\t" + line;
    out += line + (end < text.size() ? "\n" : "");
  }
  return out;
}

}  // namespace gowb::test
