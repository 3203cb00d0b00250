// A hand-made decision tree, its saved table and one held-out game whose figures are known, for
// the command-line and window tests of the held-out check.
//
// The tree (NLEV 2): column 5 at the root; bit 0 a leaf of class 0; bit 1 column 7, whose bit 0 is
// open and bit 1 a leaf of class 1. The saved table: 4 rows of class 1 and 8 of class 0, so the
// root's majority is 0, node 2's (column 7) is 1 (4 against 3), the open node 5's is 0 (1 against 3).
//
// Game 0, held out: winner's rows (class 1) a = {5}, d = {7}, g = {5, 7}; loser's rows (class 0)
// b = {5} twice, c = {5, 7}, e = {}. Cut at level 1 node 2 answers 1 and node 1 0, so a, g, e are
// right (3 of 7). The whole tree: a and b end at the open node 5 (answers 0), c and g at the leaf 6
// (1), d and e at the leaf 1 (0): right are b, b, e, g (4 of 7); confusion 1 2 1 3, open 3; the
// baseline (class 0) is right for the 4 rows of class 0.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tables/table_files.h"

namespace gowb::test {

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string int32Bytes(std::int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// Records of 722 bytes with the bits of the given columns set (column c is byte c − 1).
inline std::string sampleRecords(const std::vector<std::vector<int>>& ones) {
  std::string out;
  for (const auto& columns : ones) {
    std::string r(722, '\0');
    for (int c : columns) r[std::size_t(c - 1)] = 1;
    out += r;
  }
  return out;
}

// The saved table and tree 000 (TR/NumTr.dat then says 1). False when a file could not be written.
inline bool writeHandMadeTreeAndTable(const std::filesystem::path& folder) {
  auto s = std::make_unique<TablesState>();
  s->folder = folder;
  std::filesystem::create_directories(folder / "TR/data");
  const std::vector<std::pair<int, std::vector<int>>> rows = {
      {1, {5}}, {0, {5}}, {0, {5}}, {0, {5}}, {1, {5, 7}}, {1, {5, 7}}, {1, {5, 7}},
      {0, {}},  {0, {7}}, {0, {}},  {0, {7}}, {0, {}}};
  std::vector<std::uint8_t> bits(722);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::fill(bits.begin(), bits.end(), 0);
    for (int c : rows[r].second) bits[std::size_t(c - 1)] = 1;
    s->table.writeRow(int(r), std::uint8_t(rows[r].first), bits.data(), 722);
  }
  s->nra = int(rows.size());
  s->nCol = 723;
  if (!saveTable(*s).ok) return false;
  s->tree.levels = 2;
  s->tree.nodeCode[0] = 5;
  s->tree.nodeCode[1] = LEAF_CLASS0;
  s->tree.nodeCode[2] = 7;
  s->tree.nodeCode[5] = OPEN_NODE;
  s->tree.nodeCode[6] = LEAF_CLASS1;
  return writeTreeFiles(*s).ok;
}

// The sample files of held-out game 0.
inline void writeHeldOutGame(const std::filesystem::path& folder) {
  writeBytes(folder / "go_0u/000.dat", int32Bytes(3));
  writeBytes(folder / "go_0/000.dat", sampleRecords({{5}, {7}, {5, 7}}));
  writeBytes(folder / "go_1u/000.dat", int32Bytes(4));
  writeBytes(folder / "go_1/000.dat", sampleRecords({{5}, {5}, {5, 7}, {}}));
}

}  // namespace gowb::test
