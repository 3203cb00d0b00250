// The ids of the shapes a feature space knows, by code or hash: an open-addressing table probed
// linearly from the key's Fibonacci hash. Every candidate of every position looks up several
// shapes, mostly ones the space does not know, so a lookup is one or two reads of a flat array.
#pragma once

#include <cstdint>
#include <vector>

namespace gowb::moves {

class ShapeIdMap {
 public:
  // The id of `key`, or -1 when it has none.
  std::int32_t find(std::uint64_t key) const {
    if (slots_.empty()) return -1;
    for (std::size_t i = slotOf(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.id < 0) return -1;
      if (s.key == key) return s.id;
    }
  }
  // Gives `key` the id `id` (>= 0), or keeps the id it has; returns the id it then has.
  std::int32_t insert(std::uint64_t key, std::int32_t id) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    for (std::size_t i = slotOf(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.id < 0) {
        s = {key, id};
        ++size_;
        return id;
      }
      if (s.key == key) return s.id;
    }
  }
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::int32_t id = -1;
  };
  std::size_t slotOf(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t n = old.empty() ? 64 : old.size() * 2;
    slots_.assign(n, Slot{});
    mask_ = n - 1;
    shift_ = 64;
    for (std::size_t m = n; m > 1; m >>= 1) --shift_;
    size_ = 0;
    for (const Slot& s : old)
      if (s.id >= 0) insert(s.key, s.id);
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0, size_ = 0;
  int shift_ = 64;
};

}  // namespace gowb::moves
