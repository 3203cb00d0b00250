// Helpers of the tables tests: a fresh state on the heap, tables drawn as rows of digits, sample
// files written into a temporary folder.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sampling/sampling_fixture.h"
#include "tables/tables_state.h"

namespace gowb::test {

inline std::unique_ptr<TablesState> freshTables() { return std::make_unique<TablesState>(); }

// Rows as digit strings: the first digit is the class, the others columns 1, 2, ...; nra and nCol follow.
inline void setRows(TablesState& s, const std::vector<std::string>& rows) {
  for (int r = 0; r < int(rows.size()); ++r) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 1; k < rows[r].size(); ++k) bytes.push_back(std::uint8_t(rows[r][k] - '0'));
    s.table.writeRow(r, std::uint8_t(rows[r][0] - '0'), bytes.data(), int(bytes.size()));
  }
  s.nra = int(rows.size());
  s.nCol = rows.empty() ? s.nCol : int(rows[0].size());
}

// A random table of n rows and k columns (class in column 0), ones with chance `p`.
inline void randomRows(TablesState& s, int n, int k, std::uint32_t seed, double p = 0.5) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution one(p);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(k), 0);
  for (int r = 0; r < n; ++r) {
    for (auto& b : bytes) b = one(rng) ? 1 : 0;
    s.table.writeRow(r, bytes[0], bytes.data() + 1, k - 1);
  }
  s.nra = n;
  s.nCol = k;
}

inline std::string le32(std::int32_t v) {
  std::string out;
  for (int b = 0; b < 4; ++b) out.push_back(char(std::uint32_t(v) >> (8 * b)));
  return out;
}

// `count` records of `bytes` bytes; record k holds the byte (k + 1) % 2 at offset k % bytes (so each
// record can be told from its neighbours), zeros elsewhere.
inline std::string records(int count, int bytes) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    std::string rec(std::size_t(bytes), '\0');
    if (bytes > 0) rec[std::size_t(k % bytes)] = char(1);
    out += rec;
  }
  return out;
}

}  // namespace gowb::test
