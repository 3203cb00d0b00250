#include "tables/data_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "common/parallel.h"
#include "tables/bit_kernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>  // the AVX-512BW turning of rows into bits and back
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GOWB_X86_KERNELS 1
#endif

namespace gowb {

namespace {

constexpr std::uint64_t ZERO_ROW[ROW_WORDS] = {};

std::uint64_t bitMask(int c) { return std::uint64_t{1} << (c & 63); }

// Packs bytes[0 .. count − 1] into bits: bit k of out (ROW_WORDS words, cleared here) is bytes[k] != 0.
// Returns false, leaving out incomplete, when a byte is above 1. Eight bytes at a time: when each of
// them is 0 or 1, multiplying by 0x0102040810204080 gathers byte i into bit 56 + i without carries.
// Loading a saved table packs every row this way, so this loop is most of a load's time.
bool packPlainBytesPortable(const std::uint8_t* bytes, int count, std::uint64_t* out) {
  std::fill(out, out + ROW_WORDS, std::uint64_t{0});
  std::uint64_t seen = 0;
  int k = 0;
  for (; k + 8 <= count; k += 8) {
    std::uint64_t x;
    std::memcpy(&x, bytes + k, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    seen |= x;
    out[k >> 6] |= ((x * 0x0102040810204080ULL) >> 56) << (k & 63);
  }
  if (seen & 0xFEFEFEFEFEFEFEFEULL) return false;
  for (; k < count; ++k) {
    if (bytes[k] > 1) return false;
    if (bytes[k]) out[k >> 6] |= bitMask(k);
  }
  return true;
}

// The eight bits of each byte of the packed row w spread over RAZMA bytes of 0 or 1.
void unpackRowPortable(const std::uint64_t* w, std::uint8_t* out) {
  static_assert(RAZMA % 8 == 0);
  for (int c = 0; c < RAZMA; c += 8) {
    // The byte is repeated in every byte of x, byte i keeps bit i, and adding 0x7F carries any bit
    // to bit 7.
    const std::uint64_t b = (w[c >> 6] >> (c & 63)) & 0xFF;
    std::uint64_t x = (b * 0x0101010101010101ULL) & 0x8040201008040201ULL;
    x = ((x + 0x7F7F7F7F7F7F7F7FULL) >> 7) & 0x0101010101010101ULL;
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    std::memcpy(out + c, &x, 8);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define GOWB_X86_ROW_BYTES 1

// The same 64 bytes at a time with AVX-512BW: one comparison gives a word of bits, one masked move
// gives 64 bytes back.
__attribute__((target("avx512f,avx512bw"))) bool packPlainBytesAvx512(const std::uint8_t* bytes, int count,
                                                                      std::uint64_t* out) {
  std::fill(out, out + ROW_WORDS, std::uint64_t{0});
  const __m512i one = _mm512_set1_epi8(1);
  std::uint64_t above = 0;
  for (int k = 0; k < count; k += 64) {
    const int n = std::min(64, count - k);
    const __mmask64 m = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    const __m512i x = _mm512_maskz_loadu_epi8(m, bytes + k);
    out[k >> 6] = _mm512_test_epi8_mask(x, x);
    above |= _mm512_cmpgt_epu8_mask(x, one);
  }
  return above == 0;
}

__attribute__((target("avx512f,avx512bw"))) void unpackRowAvx512(const std::uint64_t* w, std::uint8_t* out) {
  const __m512i one = _mm512_set1_epi8(1);
  for (int c = 0; c < RAZMA; c += 64) {
    const int n = std::min(64, RAZMA - c);
    const __mmask64 m = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    _mm512_mask_storeu_epi8(out + c, m, _mm512_maskz_mov_epi8(w[c >> 6], one));
  }
}

bool hasAvx512Bw() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
#else
bool hasAvx512Bw() { return false; }
#endif

// Whether rows are turned into bits and back with AVX-512BW (tests switch it off to compare).
bool& vectorRowBytes() {
  static bool on = hasAvx512Bw();
  return on;
}

bool packPlainBytes(const std::uint8_t* bytes, int count, std::uint64_t* out) {
#ifdef GOWB_X86_ROW_BYTES
  if (vectorRowBytes()) return packPlainBytesAvx512(bytes, count, out);
#endif
  return packPlainBytesPortable(bytes, count, out);
}

void unpackRow(const std::uint64_t* w, std::uint8_t* out) {
#ifdef GOWB_X86_ROW_BYTES
  if (vectorRowBytes()) return unpackRowAvx512(w, out);
#endif
  unpackRowPortable(w, out);
}

}  // namespace

// ---- bit kernels ----------------------------------------------------------------------------

namespace bits {

void transpose64(std::uint64_t a[64]) {
  std::uint64_t m = 0x00000000FFFFFFFFULL;
  for (int j = 32; j != 0; j >>= 1, m ^= (m << j)) {
    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
      a[k] ^= t << j;
      a[k | j] ^= t;
    }
  }
}

namespace {

Kernel selected = Kernel::Auto;

// Adds to acc[i * n + j] (j > i) what `sums` counts for rows idx[i] and idx[j] of the bit matrix
// at `base` (`stride` words a row; words w0 .. w0 + len of each): four rows j at a time, then the
// rest one by one. Always inlined, so that `sums` compiles with the instruction set of the kernel
// that calls it.
template <typename Sums>
[[gnu::always_inline]] inline void addPairCounts(const std::uint64_t* base, std::size_t stride, const int* idx, int n,
                                                 int i0, int i1, std::size_t w0, std::size_t len,
                                                 std::int32_t* acc, const Sums& sums) {
  const auto row = [&](int k) { return base + std::size_t(idx[k]) * stride + w0; };
  for (int i = i0; i < i1; ++i) {
    const std::uint64_t* a = row(i);
    std::int32_t* out = acc + std::size_t(i) * n;
    int j = i + 1;
    for (; j + 4 <= n; j += 4) {
      std::int64_t s[4];
      sums.four(a, row(j), row(j + 1), row(j + 2), row(j + 3), len, s);
      for (int k = 0; k < 4; ++k) out[j + k] += std::int32_t(s[k]);
    }
    for (; j < n; ++j) out[j] += std::int32_t(sums.one(a, row(j), len));
  }
}

// Counts of differing bits with a scalar population count `pop`.
template <typename Pop>
struct ScalarSums {
  Pop pop;

  void four(const std::uint64_t* a, const std::uint64_t* b0, const std::uint64_t* b1, const std::uint64_t* b2,
            const std::uint64_t* b3, std::size_t len, std::int64_t s[4]) const {
    std::int64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (std::size_t w = 0; w < len; ++w) {
      const std::uint64_t x = a[w];
      s0 += pop(x ^ b0[w]);
      s1 += pop(x ^ b1[w]);
      s2 += pop(x ^ b2[w]);
      s3 += pop(x ^ b3[w]);
    }
    s[0] = s0;
    s[1] = s1;
    s[2] = s2;
    s[3] = s3;
  }
  std::int64_t one(const std::uint64_t* a, const std::uint64_t* b, std::size_t len) const {
    std::int64_t s = 0;
    for (std::size_t w = 0; w < len; ++w) s += pop(a[w] ^ b[w]);
    return s;
  }
};

template <typename Pop>
ScalarSums<Pop> scalarSums(Pop pop) {
  return {pop};
}

void pairsGeneric(const std::uint64_t* base, std::size_t stride, const int* idx, int n, int i0, int i1,
                  std::size_t w0, std::size_t len, std::int32_t* acc) {
  addPairCounts(base, stride, idx, n, i0, i1, w0, len, acc, scalarSums([](std::uint64_t x) { return std::popcount(x); }));
}

#ifdef GOWB_X86_KERNELS
__attribute__((target("popcnt"))) void pairsPopcnt(const std::uint64_t* base, std::size_t stride, const int* idx,
                                                   int n, int i0, int i1, std::size_t w0, std::size_t len,
                                                   std::int32_t* acc) {
  addPairCounts(base, stride, idx, n, i0, i1, w0, len, acc,
                scalarSums([](std::uint64_t x) { return __builtin_popcountll(x); }));
}

// Counts of differing bits eight words at a time (`len` a multiple of 8).
struct Avx512Sums {
  __attribute__((target("avx512f,avx512vpopcntdq"))) static std::int64_t sum8(__m512i v) {
    alignas(64) std::int64_t lanes[8];
    _mm512_store_si512(lanes, v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + lanes[4] + lanes[5] + lanes[6] + lanes[7];
  }

  __attribute__((target("avx512f,avx512vpopcntdq"))) void four(const std::uint64_t* a, const std::uint64_t* b0,
                                                               const std::uint64_t* b1, const std::uint64_t* b2,
                                                               const std::uint64_t* b3, std::size_t len,
                                                               std::int64_t s[4]) const {
    __m512i s0 = _mm512_setzero_si512(), s1 = s0, s2 = s0, s3 = s0;
    for (std::size_t w = 0; w < len; w += 8) {
      const __m512i x = _mm512_loadu_si512(a + w);
      s0 = _mm512_add_epi64(s0, _mm512_popcnt_epi64(_mm512_xor_si512(x, _mm512_loadu_si512(b0 + w))));
      s1 = _mm512_add_epi64(s1, _mm512_popcnt_epi64(_mm512_xor_si512(x, _mm512_loadu_si512(b1 + w))));
      s2 = _mm512_add_epi64(s2, _mm512_popcnt_epi64(_mm512_xor_si512(x, _mm512_loadu_si512(b2 + w))));
      s3 = _mm512_add_epi64(s3, _mm512_popcnt_epi64(_mm512_xor_si512(x, _mm512_loadu_si512(b3 + w))));
    }
    s[0] = sum8(s0);
    s[1] = sum8(s1);
    s[2] = sum8(s2);
    s[3] = sum8(s3);
  }

  __attribute__((target("avx512f,avx512vpopcntdq"))) std::int64_t one(const std::uint64_t* a, const std::uint64_t* b,
                                                                      std::size_t len) const {
    __m512i s = _mm512_setzero_si512();
    for (std::size_t w = 0; w < len; w += 8)
      s = _mm512_add_epi64(s, _mm512_popcnt_epi64(_mm512_xor_si512(_mm512_loadu_si512(a + w), _mm512_loadu_si512(b + w))));
    return sum8(s);
  }
};

__attribute__((target("avx512f,avx512vpopcntdq"))) void pairsAvx512(const std::uint64_t* base, std::size_t stride,
                                                                    const int* idx, int n, int i0, int i1,
                                                                    std::size_t w0, std::size_t len,
                                                                    std::int32_t* acc) {
  addPairCounts(base, stride, idx, n, i0, i1, w0, len, acc, Avx512Sums{});
}

// Counts of differing bits four words at a time with AVX2, which has no population count: the
// bits of each nibble are looked up in a 16-entry table (vpshufb) and the bytes summed per word.
struct Avx2Sums {
  __attribute__((target("avx2"))) static __m256i pop(__m256i v) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                           0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i lo = _mm256_shuffle_epi8(table, _mm256_and_si256(v, nibble));
    const __m256i hi = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    return _mm256_sad_epu8(_mm256_add_epi8(lo, hi), _mm256_setzero_si256());
  }
  __attribute__((target("avx2"))) static std::int64_t sum4(__m256i v) {
    alignas(32) std::int64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }
  __attribute__((target("avx2"))) static __m256i load(const std::uint64_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }

  __attribute__((target("avx2"))) void four(const std::uint64_t* a, const std::uint64_t* b0, const std::uint64_t* b1,
                                            const std::uint64_t* b2, const std::uint64_t* b3, std::size_t len,
                                            std::int64_t s[4]) const {
    __m256i s0 = _mm256_setzero_si256(), s1 = s0, s2 = s0, s3 = s0;
    for (std::size_t w = 0; w < len; w += 4) {
      const __m256i x = load(a + w);
      s0 = _mm256_add_epi64(s0, pop(_mm256_xor_si256(x, load(b0 + w))));
      s1 = _mm256_add_epi64(s1, pop(_mm256_xor_si256(x, load(b1 + w))));
      s2 = _mm256_add_epi64(s2, pop(_mm256_xor_si256(x, load(b2 + w))));
      s3 = _mm256_add_epi64(s3, pop(_mm256_xor_si256(x, load(b3 + w))));
    }
    s[0] = sum4(s0);
    s[1] = sum4(s1);
    s[2] = sum4(s2);
    s[3] = sum4(s3);
  }

  __attribute__((target("avx2"))) std::int64_t one(const std::uint64_t* a, const std::uint64_t* b,
                                                   std::size_t len) const {
    __m256i s = _mm256_setzero_si256();
    for (std::size_t w = 0; w < len; w += 4) s = _mm256_add_epi64(s, pop(_mm256_xor_si256(load(a + w), load(b + w))));
    return sum4(s);
  }
};

__attribute__((target("avx2"))) void pairsAvx2(const std::uint64_t* base, std::size_t stride, const int* idx, int n,
                                               int i0, int i1, std::size_t w0, std::size_t len, std::int32_t* acc) {
  addPairCounts(base, stride, idx, n, i0, i1, w0, len, acc, Avx2Sums{});
}

__attribute__((target("popcnt"))) std::int64_t xorPopcountPopcnt(const std::uint64_t* a, const std::uint64_t* b,
                                                                 std::size_t n) {
  std::int64_t s = 0;
  for (std::size_t w = 0; w < n; ++w) s += __builtin_popcountll(a[w] ^ b[w]);
  return s;
}
#endif

Kernel detectKernel() {
#ifdef GOWB_X86_KERNELS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq")) return Kernel::Avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return Kernel::Avx2;
  if (__builtin_cpu_supports("popcnt")) return Kernel::Popcnt;
#endif
  return Kernel::Generic;
}

Kernel best() {
  static const Kernel k = detectKernel();
  return k;
}

Kernel kernel() { return selected == Kernel::Auto ? best() : selected; }

}  // namespace

bool selectKernel(Kernel k) {
  // Each kernel needs what the ones before it in the enum need (Avx512 machines have AVX2).
  if (k != Kernel::Auto && k > best()) return false;
  selected = k;
  return true;
}

void accumulateXorCounts(const std::uint64_t* base, std::size_t stride, const int* idx, int n, int i0, int i1,
                         std::size_t w0, std::size_t len, std::int32_t* acc) {
  switch (kernel()) {
#ifdef GOWB_X86_KERNELS
    case Kernel::Avx512:
      pairsAvx512(base, stride, idx, n, i0, i1, w0, len, acc);
      return;
    case Kernel::Avx2:
      pairsAvx2(base, stride, idx, n, i0, i1, w0, len, acc);
      return;
    case Kernel::Popcnt:
      pairsPopcnt(base, stride, idx, n, i0, i1, w0, len, acc);
      return;
#endif
    default:
      pairsGeneric(base, stride, idx, n, i0, i1, w0, len, acc);
  }
}

}  // namespace bits

bool useVectorRowBytes(bool on) {
  if (on && !hasAvx512Bw()) return false;
  vectorRowBytes() = on;
  return true;
}

const char* popcountKernel() {
  switch (bits::kernel()) {
    case bits::Kernel::Avx512: return "avx512";
    case bits::Kernel::Avx2: return "avx2";
    case bits::Kernel::Popcnt: return "popcnt";
    default: return "generic";
  }
}

std::int64_t xorPopcount(const std::uint64_t* a, const std::uint64_t* b, std::size_t n) {
#ifdef GOWB_X86_KERNELS
  if (bits::kernel() != bits::Kernel::Generic) return bits::xorPopcountPopcnt(a, b, n);
#endif
  std::int64_t s = 0;
  for (std::size_t w = 0; w < n; ++w) s += std::popcount(a[w] ^ b[w]);
  return s;
}

std::int64_t popcount(const std::uint64_t* a, std::size_t n) {
  static constexpr std::uint64_t zeros[8] = {};
  std::int64_t s = 0;
  std::size_t w = 0;
  for (; w + 8 <= n; w += 8) s += xorPopcount(a + w, zeros, 8);
  for (; w < n; ++w) s += std::popcount(a[w]);
  return s;
}

// ---- DataTable ------------------------------------------------------------------------------

DataTable::Storage& DataTable::own() {
  // Only the thread that writes this table copies it; the others sharing the storage only read.
  if (s_.use_count() > 1) s_ = std::make_shared<Storage>(*s_);
  return *s_;
}

std::uint64_t* DataTable::row(int r) {
  stamp_ = 0;  // every write passes here
  ensureRows(r + 1);
  return own().bits.data() + std::size_t(r) * ROW_WORDS;
}

const std::uint64_t* DataTable::packedRow(int r) const {
  const Storage& d = *s_;
  if (r < 0 || r >= d.rows) return ZERO_ROW;
  return d.bits.data() + std::size_t(r) * ROW_WORDS;
}

std::uint8_t DataTable::cell(int r, int c) const {
  const Storage& d = *s_;
  if (r < 0 || r >= d.rows || c < 0 || c >= RAZMA) return 0;
  if (d.rawSlot[r] >= 0) return d.raw[std::size_t(d.rawSlot[r]) * RAZMA + c];
  return (d.bits[std::size_t(r) * ROW_WORDS + (c >> 6)] & bitMask(c)) ? 1 : 0;
}

bool DataTable::bit(int r, int c) const {
  const Storage& d = *s_;
  if (r < 0 || r >= d.rows || c < 0 || c >= RAZMA) return false;
  return (d.bits[std::size_t(r) * ROW_WORDS + (c >> 6)] & bitMask(c)) != 0;
}

void DataTable::setCell(int r, int c, std::uint8_t value) {
  if (r < 0 || r >= NRAMAX || c < 0 || c >= RAZMA) return;
  std::uint64_t* w = row(r);
  Storage& d = own();
  if (value > 1 && d.rawSlot[r] < 0) {
    d.rawSlot[r] = std::int32_t(d.raw.size() / RAZMA);
    for (int k = 0; k < RAZMA; ++k) d.raw.push_back((w[k >> 6] & bitMask(k)) ? 1 : 0);
  }
  if (d.rawSlot[r] >= 0) d.raw[std::size_t(d.rawSlot[r]) * RAZMA + c] = value;
  if (value) w[c >> 6] |= bitMask(c);
  else w[c >> 6] &= ~bitMask(c);
}

void DataTable::writeRow(int r, std::uint8_t classByte, const std::uint8_t* bytes, int count) {
  if (r < 0 || r >= NRAMAX) return;
  count = std::clamp(count, 0, RAZMA - 1);
  std::uint64_t fresh[ROW_WORDS];
  const bool plain = classByte <= 1 && packPlainBytes(bytes, count, fresh);
  std::uint64_t* w = row(r);
  if (!plain || s_->rawSlot[r] >= 0) {
    setCell(r, 0, classByte);
    for (int k = 0; k < count; ++k) setCell(r, k + 1, bytes[k]);
    return;
  }
  // bytes[k] is column k + 1: move every bit up by one and put the class in column 0.
  for (int q = ROW_WORDS - 1; q > 0; --q) fresh[q] = (fresh[q] << 1) | (fresh[q - 1] >> 63);
  fresh[0] = (fresh[0] << 1) | (classByte ? 1 : 0);
  const int last = count;  // columns 0 .. last are written
  for (int q = 0; q < ROW_WORDS; ++q) {
    const int lo = q * 64;
    if (lo > last) break;
    const int hi = std::min(last, lo + 63);
    const std::uint64_t mask = hi - lo == 63 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (hi - lo + 1)) - 1);
    w[q] = (w[q] & ~mask) | (fresh[q] & mask);
  }
}

void DataTable::readRowBytes(int r, std::uint8_t* out) const {
  const Storage& d = *s_;
  if (r >= 0 && r < d.rows && d.rawSlot[r] >= 0) {
    std::memcpy(out, d.raw.data() + std::size_t(d.rawSlot[r]) * RAZMA, RAZMA);
    return;
  }
  unpackRow(packedRow(r), out);
}

void DataTable::writeRowBytes(int r, const std::uint8_t* in) { writeRow(r, in[0], in + 1, RAZMA - 1); }

namespace {
constexpr int ROWS_A_RUN = 512;  // rows a thread packs or unpacks at a time
}  // namespace

void DataTable::readRowsBytes(int first, int count, std::uint8_t* out, int workers) const {
  forEachOnWorkers(std::size_t((std::max(count, 0) + ROWS_A_RUN - 1) / ROWS_A_RUN), workers, [&](std::size_t run) {
    for (int k = int(run) * ROWS_A_RUN; k < std::min(count, int(run + 1) * ROWS_A_RUN); ++k)
      readRowBytes(first + k, out + std::size_t(k) * RAZMA);
  });
}

void DataTable::writeRowsBytes(int first, int count, const std::uint8_t* in, int workers) {
  first = std::max(first, 0);
  count = std::clamp(count, 0, NRAMAX - first);
  if (count == 0) return;
  stamp_ = 0;
  ensureRows(first + count);
  Storage& d = own();
  // Rows of 0s and 1s are packed in place by the threads, each into its own row; the others (a
  // byte above 1, or a row that keeps its bytes already) are written afterwards, in order.
  std::vector<std::uint8_t> plain(std::size_t(count), 0);
  forEachOnWorkers(std::size_t((count + ROWS_A_RUN - 1) / ROWS_A_RUN), workers, [&](std::size_t run) {
    for (int k = int(run) * ROWS_A_RUN; k < std::min(count, int(run + 1) * ROWS_A_RUN); ++k)
      if (d.rawSlot[std::size_t(first + k)] < 0)
        plain[std::size_t(k)] = packPlainBytes(in + std::size_t(k) * RAZMA, RAZMA,
                                               d.bits.data() + std::size_t(first + k) * ROW_WORDS);
  });
  for (int k = 0; k < count; ++k)
    if (!plain[std::size_t(k)]) writeRowBytes(first + k, in + std::size_t(k) * RAZMA);
}

void DataTable::copyRows(int to, const DataTable& from, int first, int count, int columns) {
  to = std::max(to, 0);
  count = std::clamp(count, 0, NRAMAX - to);
  columns = std::clamp(columns, 1, RAZMA);
  if (count == 0) return;
  stamp_ = 0;
  ensureRows(to + count);
  Storage& d = own();
  const Storage& f = *from.s_;
  std::vector<std::uint8_t> bytes;
  for (int k = 0; k < count; ++k) {
    const int r = first + k, w = to + k;
    if ((r < 0 || r >= f.rows || f.rawSlot[std::size_t(r)] < 0) && d.rawSlot[std::size_t(w)] < 0) {
      // Plain rows on both sides: the bits of the columns, as writeRow packs them.
      const std::uint64_t* in = from.packedRow(r);
      std::uint64_t* out = d.bits.data() + std::size_t(w) * ROW_WORDS;
      for (int q = 0; q * 64 < columns; ++q) {
        const int top = std::min(columns - q * 64, 64);
        const std::uint64_t mask = top == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << top) - 1;
        out[q] = (out[q] & ~mask) | (in[q] & mask);
      }
      continue;
    }
    bytes.resize(RAZMA);
    from.readRowBytes(r, bytes.data());
    writeRow(w, bytes[0], bytes.data() + 1, columns - 1);
  }
}

void DataTable::allocateRows(int n) {
  n = std::clamp(n, 0, NRAMAX);
  stamp_ = 0;
  s_ = std::make_shared<Storage>();
  s_->bits.resize(std::size_t(n) * ROW_WORDS);  // not cleared: packRows writes every row
  s_->rawSlot.assign(std::size_t(n), -1);
  s_->rows = n;
}

void DataTable::packRows(int first, int count, const std::uint8_t* in, std::vector<std::int32_t>& unpacked) {
  // The storage is this table's own (allocateRows), so it is written without own(): several
  // threads write their own rows of it at once.
  Storage& d = *s_;
  for (int k = 0; k < count; ++k) {
    const int r = first + k;
    if (r < 0 || r >= d.rows) continue;
    std::uint64_t* w = d.bits.data() + std::size_t(r) * ROW_WORDS;
    if (!packPlainBytes(in + std::size_t(k) * RAZMA, RAZMA, w)) {
      std::fill(w, w + ROW_WORDS, std::uint64_t{0});
      unpacked.push_back(r);
    }
  }
}

void DataTable::ensureRows(int n) {
  n = std::min(n, NRAMAX);
  if (n <= s_->rows) return;
  Storage& d = own();
  const std::size_t need = std::size_t(n) * ROW_WORDS;
  if (need > d.bits.capacity())
    d.bits.reserve(std::min(std::max(need, 2 * d.bits.capacity()), std::size_t(NRAMAX) * ROW_WORDS));
  d.bits.resize(need, 0);
  d.rawSlot.resize(std::size_t(n), -1);
  d.rows = n;
}

void DataTable::reserveRows(int n) {
  n = std::clamp(n, 0, NRAMAX);
  if (std::size_t(n) * ROW_WORDS <= s_->bits.capacity()) return;
  Storage& d = own();
  d.bits.reserve(std::size_t(n) * ROW_WORDS);
  d.rawSlot.reserve(std::size_t(n));
}

void DataTable::release() {
  stamp_ = 0;
  s_ = std::make_shared<Storage>();
}

std::uint64_t DataTable::stamp() const {
  static std::atomic<std::uint64_t> last{0};
  if (stamp_ == 0) stamp_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return stamp_;
}

std::size_t DataTable::memoryBytes() const {
  const Storage& d = *s_;
  return d.bits.capacity() * sizeof(std::uint64_t) + d.rawSlot.capacity() * sizeof(std::int32_t) + d.raw.capacity();
}

bool DataTable::operator==(const DataTable& other) const {
  if (s_ == other.s_) return true;
  const int n = std::max(s_->rows, other.s_->rows);
  std::uint8_t a[RAZMA], b[RAZMA];
  for (int r = 0; r < n; ++r) {
    readRowBytes(r, a);
    other.readRowBytes(r, b);
    if (std::memcmp(a, b, RAZMA) != 0) return false;
  }
  return true;
}

// ---- WorkTable ------------------------------------------------------------------------------

std::size_t WorkTable::memoryBytes() const {
  return (cols1.capacity() + cols0.capacity()) * sizeof(std::uint64_t) +
         (rows.capacity() + pairCounts.capacity()) * sizeof(std::int32_t);
}

namespace {

int paddedWords(int rows) { return ((rows + 511) / 512) * 8; }

// Columns 0 .. nCol − 1 of the listed rows, column-major; column 0 all ones. Groups of 64 rows
// are turned over by the workers in runs of GROUPS_A_RUN (a run writes its own words of each column).
void transposeRows(const DataTable& table, std::span<const std::int32_t> list, int nCol, int words,
                   std::vector<std::uint64_t>& cols, int workers) {
  cols.assign(std::size_t(nCol) * words, 0);
  const int blocks = (nCol + 63) / 64;
  const int n = int(list.size());
  constexpr int GROUPS_A_RUN = 64;
  const int groups = (n + 63) / 64;
  const std::size_t runs = std::size_t((groups + GROUPS_A_RUN - 1) / GROUPS_A_RUN);
  forEachOnWorkers(runs, workers, [&](std::size_t run) {
    std::uint64_t a[64];
    for (int g = int(run) * GROUPS_A_RUN; g < std::min(groups, int(run + 1) * GROUPS_A_RUN); ++g) {
      const int count = std::min(64, n - g * 64);
      for (int kb = 0; kb < blocks; ++kb) {
        for (int i = 0; i < count; ++i) a[i] = table.packedRow(list[g * 64 + i])[kb];
        for (int i = count; i < 64; ++i) a[i] = 0;
        if (kb == 0)
          for (int i = 0; i < count; ++i) a[i] |= 1;
        bits::transpose64(a);
        const int top = std::min(64, nCol - kb * 64);
        for (int j = 0; j < top; ++j) cols[std::size_t(kb * 64 + j) * words + g] = a[j];
      }
    }
  });
}

}  // namespace

void fillWorkTable(WorkTable& work, const DataTable& table, std::span<const std::int32_t> rows, int nCol,
                   int workers) {
  std::vector<std::int32_t> list1, list0;
  for (std::int32_t r : rows) (table.bit(r, 0) ? list1 : list0).push_back(r);
  fillWorkTable(work, table, list1, list0, nCol, workers);
  work.rows.assign(rows.begin(), rows.end());
}

void fillWorkTable(WorkTable& work, const DataTable& table, std::span<const std::int32_t> rows1,
                   std::span<const std::int32_t> rows0, int nCol, int workers) {
  nCol = std::clamp(nCol, 1, RAZMA);
  work.rows.assign(rows1.begin(), rows1.end());
  work.rows.insert(work.rows.end(), rows0.begin(), rows0.end());
  work.rows1 = int(rows1.size());
  work.rows0 = int(rows0.size());
  work.columns = nCol;
  work.words1 = paddedWords(work.rows1);
  work.words0 = paddedWords(work.rows0);
  transposeRows(table, rows1, nCol, work.words1, work.cols1, workers);
  transposeRows(table, rows0, nCol, work.words0, work.cols0, workers);
}

std::vector<std::int32_t> allRows(int n) {
  std::vector<std::int32_t> v(std::size_t(std::max(n, 0)));
  for (int r = 0; r < int(v.size()); ++r) v[r] = r;
  return v;
}

std::vector<std::int32_t> countColumnOnes(const DataTable& table, int nra, int nCol) {
  nCol = std::clamp(nCol, 0, RAZMA);
  std::vector<std::int32_t> ones(std::size_t(nCol), 0);
  const int blocks = (nCol + 63) / 64;
  const int stored = std::min(nra, table.storedRows());  // later rows are zero
  std::uint64_t a[64];
  for (int g = 0; g * 64 < stored; ++g) {
    const int count = std::min(64, stored - g * 64);
    for (int kb = 0; kb < blocks; ++kb) {
      for (int i = 0; i < count; ++i) a[i] = table.packedRow(g * 64 + i)[kb];
      for (int i = count; i < 64; ++i) a[i] = 0;
      bits::transpose64(a);
      const int top = std::min(64, nCol - kb * 64);
      for (int j = 0; j < top; ++j) ones[kb * 64 + j] += std::popcount(a[j]);
    }
  }
  return ones;
}

}  // namespace gowb
