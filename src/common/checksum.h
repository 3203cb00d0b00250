// A 64-bit checksum of a stream of bytes, for files that belong together: the check file of a set
// records the checksum of each member, and a reader that finds another value knows that the member
// is not the one the set was written with. The function is XXH64 with seed 0 (a public,
// well-tested non-cryptographic hash; other tools compute the same value), fed in pieces of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gowb {

class Checksum64 {
 public:
  void add(const void* data, std::size_t size);
  void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
  // The checksum of everything added so far (more may be added after).
  std::uint64_t value() const;

 private:
  std::uint64_t lanes_[4] = {0x9E3779B185EBCA87ULL + 0xC2B2AE3D27D4EB4FULL, 0xC2B2AE3D27D4EB4FULL, 0,
                             0 - 0x9E3779B185EBCA87ULL};
  std::uint64_t total_ = 0;
  unsigned char pending_[32] = {};
  std::size_t pendingSize_ = 0;
};

std::uint64_t checksum64(std::string_view bytes);

}  // namespace gowb
