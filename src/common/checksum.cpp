/*
 * Computes a checksum that does not depend on how the input is cut into pieces. Checksum64::add
 * runs whole 32-byte stripes through four lanes and keeps the remainder in pending_ for the next
 * call. value folds the lanes, the total length and that remainder into a local result, so the
 * object is unchanged and can take more bytes.
 */
#include "common/checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gowb {

namespace {

constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ULL;

// r must lie in 1..63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// A little-endian word in one load (the byte-by-byte form is not merged into one by the compiler,
// and the checksum runs over every byte of a saved table).
std::uint64_t load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

std::uint32_t load32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t round(std::uint64_t acc, std::uint64_t input) { return rotl(acc + input * P2, 31) * P1; }

std::uint64_t merge(std::uint64_t h, std::uint64_t lane) { return (h ^ round(0, lane)) * P1 + P4; }

// Four lanes over whole stripes of 32 bytes; returns the bytes consumed.
std::size_t stripes(std::uint64_t lanes[4], const unsigned char* p, std::size_t size) {
  std::uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
  std::size_t done = 0;
  for (; done + 32 <= size; done += 32) {
    a = round(a, load64(p + done));
    b = round(b, load64(p + done + 8));
    c = round(c, load64(p + done + 16));
    d = round(d, load64(p + done + 24));
  }
  lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
  return done;
}

}  // namespace

void Checksum64::add(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  total_ += size;
  if (pendingSize_ > 0) {
    // Completes the stripe an earlier call left open. With 20 bytes pending and 50 arriving, n is
    // 12; of the other 38, 32 go straight to the lanes and 6 become pending.
    const std::size_t n = std::min(size, 32 - pendingSize_);
    std::memcpy(pending_ + pendingSize_, p, n);
    pendingSize_ += n;
    p += n;
    size -= n;
    // Going on would let the copy at the end overwrite the bytes still waiting.
    if (pendingSize_ < 32) return;
    stripes(lanes_, pending_, 32);
    pendingSize_ = 0;
  }
  const std::size_t done = stripes(lanes_, p, size);
  pendingSize_ = size - done;
  std::memcpy(pending_, p + done, pendingSize_);
}

std::uint64_t Checksum64::value() const {
  std::uint64_t h;
  // Below 32 bytes no stripe has run, so the lanes hold only their starting values and are left
  // out.
  if (total_ >= 32) {
    h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
    for (std::uint64_t lane : lanes_) h = merge(h, lane);
  } else {
    h = P5;  // seed 0
  }
  h += total_;
  const unsigned char* p = pending_;
  std::size_t left = pendingSize_;
  // The tail goes in ever smaller units: 31 bytes make three 8-byte words, one 4-byte word and
  // three single bytes.
  for (; left >= 8; left -= 8, p += 8) h = rotl(h ^ round(0, load64(p)), 27) * P1 + P4;
  if (left >= 4) {
    h = rotl(h ^ (std::uint64_t(load32(p)) * P1), 23) * P2 + P3;
    left -= 4;
    p += 4;
  }
  for (; left > 0; --left, ++p) h = rotl(h ^ (*p * P5), 11) * P1;
  // Multiplication carries changes only upwards, so the right shifts bring the high bits back down
  // into the low ones.
  h ^= h >> 33;
  h *= P2;
  h ^= h >> 29;
  h *= P3;
  h ^= h >> 32;
  return h;
}

std::uint64_t checksum64(std::string_view bytes) {
  Checksum64 c;
  c.add(bytes);
  return c.value();
}

}  // namespace gowb
