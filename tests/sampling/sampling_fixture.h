// A fresh folder per test for collection and sample files, with small helpers to write game
// files and read sample files back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gowb::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gowb-sampling-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to the relative `name`, making its folders.
  void write(const std::string& name, const std::string& bytes) const {
    const auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  std::vector<std::uint8_t> read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

// A game of the master's collection with the moves as Black[..]/White[..] words and an optional
// comment (result such as "B+R").
inline std::string masterGame(const std::vector<std::string>& moves, const std::string& result = "") {
  std::string text = "(;GM[1]FF[4]SZ[19]\nPlayerBlack[someone] PlayerWhite[other]\n";
  for (const auto& m : moves) text += (m[0] == 'B' ? "Black" : "White") + m.substr(1) + "\n";
  if (!result.empty()) text += "Comment[" + result + " by resignation ] \n";
  return text + ")\n";
}

// A game of a numbered folder: one compact word.
inline std::string numberedGame(const std::vector<std::string>& moves, const std::string& result) {
  std::string text = "(;GM[1]SZ[19]RE[" + result + "]";
  for (const auto& m : moves) text += ";" + m;
  return text + ")";
}

}  // namespace gowb::test
