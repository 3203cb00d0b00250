// A model as a model file may hold it, drawn at random rather than counted from a table, so that
// every column's score moves with the candidates a move suggestion rates.
#pragma once

#include <cstdint>
#include <random>

#include "tables/tables_state.h"

namespace gowb::test {

// Counts, zero shares and column percentages of `t` drawn from `seed`. With fullShareOneIn > 0
// about one zero share in that many is exactly 1.0 (a column that is zero in every row).
inline void drawModel(TablesState& t, std::uint32_t seed, unsigned fullShareOneIn = 0) {
  std::mt19937 rng(seed);
  ModelState& m = t.model;
  m.rows1 = std::uniform_int_distribution<int>(1, 400)(rng);
  m.rows0 = std::uniform_int_distribution<int>(1, 400)(rng);
  // An agreement count is a sum of ±1 over the rows of its class: never beyond them.
  std::uniform_int_distribution<int> count1(-m.rows1, m.rows1), count0(-m.rows0, m.rows0);
  for (auto& a : m.agree1) a = count1(rng);
  for (auto& a : m.agree0) a = count0(rng);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  for (auto* v : {&m.zeroShare0, &m.zeroShare1, &m.zeroShareAll})
    for (double& x : *v) x = fullShareOneIn != 0 && rng() % fullShareOneIn == 0 ? 1.0 : share(rng);
  for (auto& p : t.stats.colPercent) p = std::uniform_int_distribution<int>(0, 100)(rng);
}

}  // namespace gowb::test
