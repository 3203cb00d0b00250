#include "moves/shape_id_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

namespace gowb::moves {
namespace {

// Keys of the kinds shapes give: small codes, codes that differ only in their top bits (the
// radius of a hash), and spread hashes; the map grows through several sizes and must agree with
// a plain map on every key it holds and on keys it does not.
TEST(ShapeIdMap, FindsWhatWasInsertedThroughEveryGrowth) {
  ShapeIdMap map;
  std::unordered_map<std::uint64_t, std::int32_t> plain;
  EXPECT_EQ(map.find(0), -1);  // empty
  std::uint64_t spread = 0x676F77622D6D6F76ull;
  for (std::int32_t i = 0; i < 5000; ++i) {
    const std::uint64_t keys[] = {std::uint64_t(i), std::uint64_t(i) << 58, spread *= 0x9E3779B97F4A7C15ull};
    for (std::uint64_t k : keys) {
      const std::int32_t id = std::int32_t(plain.size());
      const auto [it, added] = plain.emplace(k, id);
      EXPECT_EQ(map.insert(k, id), it->second);  // a key already there keeps its first id
      (void)added;
    }
  }
  EXPECT_EQ(map.size(), plain.size());
  for (const auto& [k, id] : plain) ASSERT_EQ(map.find(k), id) << k;
  for (std::uint64_t k : {std::uint64_t{5000}, std::uint64_t{5001} << 40, ~std::uint64_t{0}})
    EXPECT_EQ(map.find(k), plain.count(k) ? plain[k] : -1) << k;
}

}  // namespace
}  // namespace gowb::moves
