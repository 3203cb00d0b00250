#include "tables/data_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "common/parallel.h"
#include "tables/bit_kernels.h"

// The counting kernels and the AVX-512BW turning of rows into bits and back.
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

namespace {

void transposeGeneric(std::uint64_t a[64]) {
  std::uint64_t m = 0x00000000FFFFFFFFULL;
  for (int j = 32; j != 0; j >>= 1, m ^= (m << j)) {
    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
      a[k] ^= t << j;
      a[k | j] ^= t;
    }
  }
}

#ifdef GOWB_X86_KERNELS
// Index vectors of the AVX-512 transpose: `in` regroups the 64 bytes of eight rows so that word B
// holds the bytes B of the eight rows, last row first; `out` regroups the bytes of eight words
// the other way (byte I of word J from byte J of word I); lo and hi are the three rounds of a
// transpose of 8 × 8 words across eight registers (round r swaps blocks of 4 >> r words).
struct TransposeIndices {
  alignas(64) std::int8_t in[64] = {};
  alignas(64) std::int8_t out[64] = {};
  alignas(64) std::int64_t lo[3][8] = {};
  alignas(64) std::int64_t hi[3][8] = {};
};

constexpr TransposeIndices transposeIndices() {
  TransposeIndices t;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      t.in[8 * x + y] = std::int8_t(8 * (7 - y) + x);
      t.out[8 * x + y] = std::int8_t(8 * y + x);
    }
  for (int r = 0; r < 3; ++r)
    for (int q = 0; q < 8; ++q) {
      const int s = 4 >> r;
      t.lo[r][q] = (q & s) ? q - s + 8 : q;
      t.hi[r][q] = (q & s) ? q + 8 : q + s;
    }
  return t;
}

constexpr TransposeIndices TRANSPOSE = transposeIndices();

// The 64 × 64 transpose in eight registers of eight rows: the bytes regrouped so that each word is
// an 8 × 8 block of bits (vpermt2b), each block transposed by an affine map over GF(2) whose matrix
// is the block and whose input is the unit bytes (gf2p8affineqb), the blocks moved across the
// registers to their mirrored places (vpermt2q), and the bytes regrouped back into rows.
__attribute__((target("avx512f,avx512vbmi,gfni"))) void transposeGfni(std::uint64_t a[64]) {
  const __m512i in = _mm512_load_si512(TRANSPOSE.in);
  const __m512i units = _mm512_set1_epi64(0x8040201008040201LL);
  __m512i r[8];
  for (int k = 0; k < 8; ++k) {
    const __m512i rows = _mm512_loadu_si512(a + 8 * k);
    r[k] = _mm512_gf2p8affine_epi64_epi8(units, _mm512_permutex2var_epi8(rows, in, rows), 0);
  }
  for (int round = 0; round < 3; ++round) {
    const int s = 4 >> round;
    const __m512i lo = _mm512_load_si512(TRANSPOSE.lo[round]), hi = _mm512_load_si512(TRANSPOSE.hi[round]);
    for (int p = 0; p < 8; ++p)
      if ((p & s) == 0) {
        const __m512i low = _mm512_permutex2var_epi64(r[p], lo, r[p + s]);
        r[p + s] = _mm512_permutex2var_epi64(r[p], hi, r[p + s]);
        r[p] = low;
      }
  }
  const __m512i out = _mm512_load_si512(TRANSPOSE.out);
  for (int k = 0; k < 8; ++k) _mm512_storeu_si512(a + 8 * k, _mm512_permutex2var_epi8(r[k], out, r[k]));
}

bool hasGfniTranspose() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("gfni");
}
#endif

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
// The blocked kernels: a block of R rows i against C rows j of the pair matrix is counted in one
// sweep over the words, its R · C sums in registers, so that each loaded vector of a row serves C
// or R pairs instead of one. `Ops` is the instruction set: V holds W words, acc(s, x, y) adds the
// set bits of x ^ y to the lanes of s, sum(s) adds up the lanes. The members carry the target of
// their instruction set and are inlined once the always-inlined blocks land in a kernel of the
// same target. They take and give vectors by reference: a vector passed by value between
// functions of different targets would change the calling convention.
template <typename Ops, int R, int C>
[[gnu::always_inline]] inline void addBlock(const std::uint64_t* const* a, const std::uint64_t* const* b,
                                            std::size_t len, std::int32_t* const* out, int j) {
  using V = typename Ops::V;
  V s[R][C];
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r)
#pragma GCC unroll 16
    for (int c = 0; c < C; ++c) Ops::zero(s[r][c]);
  for (std::size_t w = 0; w < len; w += Ops::W) {
    V x[R];
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) Ops::load(x[r], a[r] + w);
#pragma GCC unroll 16
    for (int c = 0; c < C; ++c) {
      V y;
      Ops::load(y, b[c] + w);
#pragma GCC unroll 16
      for (int r = 0; r < R; ++r) Ops::acc(s[r][c], x[r], y);
    }
  }
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r) {
    if constexpr (C % 4 == 0 && requires(const V& v, std::int32_t* p) { Ops::add4(v, v, v, v, p); }) {
#pragma GCC unroll 16
      for (int c = 0; c < C; c += 4) Ops::add4(s[r][c], s[r][c + 1], s[r][c + 2], s[r][c + 3], out[r] + j + c);
    } else {
#pragma GCC unroll 16
      for (int c = 0; c < C; ++c) out[r][j + c] += std::int32_t(Ops::sum(s[r][c]));
    }
  }
}

// Rows i .. i + R − 1 (all below i1 ≤ n) against every row j > i, for words w0 .. w0 + len: the
// triangle inside the block first, then blocks of C rows j, then the last rows j one at a time.
template <typename Ops, int R, int C>
[[gnu::always_inline]] inline void addRowBlock(const std::uint64_t* base, std::size_t stride, const int* idx, int n,
                                               int i, std::size_t w0, std::size_t len, std::int32_t* acc) {
  const auto row = [&](int k) { return base + std::size_t(idx[k]) * stride + w0; };
  const std::uint64_t* a[R];
  std::int32_t* out[R];
  for (int r = 0; r < R; ++r) {
    a[r] = row(i + r);
    out[r] = acc + std::size_t(i + r) * n;
  }
  for (int r = 0; r + 1 < R; ++r)
    for (int j = i + r + 1; j < i + R; ++j) {
      const std::uint64_t* b[1] = {row(j)};
      addBlock<Ops, 1, 1>(a + r, b, len, out + r, j);
    }
  int j = i + R;
  for (; j + C <= n; j += C) {
    const std::uint64_t* b[C];
    for (int c = 0; c < C; ++c) b[c] = row(j + c);
    addBlock<Ops, R, C>(a, b, len, out, j);
  }
  for (; j < n; ++j) {
    const std::uint64_t* b[1] = {row(j)};
    addBlock<Ops, R, 1>(a, b, len, out, j);
  }
}

// Rows i0 .. i1 − 1 in blocks of R, the last few in blocks of two and one.
template <typename Ops, int R, int C>
[[gnu::always_inline]] inline void addPairBlocks(const std::uint64_t* base, std::size_t stride, const int* idx, int n,
                                                 int i0, int i1, std::size_t w0, std::size_t len,
                                                 std::int32_t* acc) {
  int i = i0;
  for (; i + R <= i1; i += R) addRowBlock<Ops, R, C>(base, stride, idx, n, i, w0, len, acc);
  if constexpr (R > 2)
    for (; i + 2 <= i1; i += 2) addRowBlock<Ops, 2, C>(base, stride, idx, n, i, w0, len, acc);
  for (; i < i1; ++i) addRowBlock<Ops, 1, C>(base, stride, idx, n, i, w0, len, acc);
}

// One word at a time with the scalar population count.
struct PopcntOps {
  using V = std::uint64_t;
  static constexpr std::size_t W = 1;
  static void zero(V& s) { s = 0; }
  static void load(V& v, const std::uint64_t* p) { v = *p; }
  __attribute__((target("popcnt"))) static void acc(V& s, const V& x, const V& y) { s += V(__builtin_popcountll(x ^ y)); }
  static std::int64_t sum(const V& s) { return std::int64_t(s); }
};

__attribute__((target("popcnt"))) void pairsPopcnt(const std::uint64_t* base, std::size_t stride, const int* idx,
                                                   int n, int i0, int i1, std::size_t w0, std::size_t len,
                                                   std::int32_t* acc) {
  addPairBlocks<PopcntOps, 3, 3>(base, stride, idx, n, i0, i1, w0, len, acc);
}

// Eight words at a time, one VPOPCNTQ for each.
struct Avx512Ops {
  using V = __m512i;
  static constexpr std::size_t W = 8;
  __attribute__((target("avx512f"))) static void zero(V& s) { s = _mm512_setzero_si512(); }
  __attribute__((target("avx512f"))) static void load(V& v, const std::uint64_t* p) { v = _mm512_loadu_si512(p); }
  __attribute__((target("avx512f,avx512vpopcntdq"))) static void acc(V& s, const V& x, const V& y) {
    s = _mm512_add_epi64(s, _mm512_popcnt_epi64(_mm512_xor_si512(x, y)));
  }
  // Adds the lanes of four sums to out[0 .. 3] together: neighbouring lanes, then pairs of 128-bit
  // blocks, then blocks, so that four sums cost about what one costs on its own. Two-source
  // permutes (vpermt2q) throughout: each lane of a result picks any lane of two registers.
  __attribute__((target("avx512f"))) static V pick(V a, V b, std::int64_t i0, std::int64_t i1, std::int64_t i2,
                                                   std::int64_t i3, std::int64_t i4, std::int64_t i5,
                                                   std::int64_t i6, std::int64_t i7) {
    return _mm512_permutex2var_epi64(a, _mm512_setr_epi64(i0, i1, i2, i3, i4, i5, i6, i7), b);
  }
  __attribute__((target("avx512f"))) static V pairs(V a, V b) {  // lane 2k + h: lanes 2k + 2k + 1 of a (h = 0) or b
    return _mm512_add_epi64(pick(a, b, 0, 8, 2, 10, 4, 12, 6, 14), pick(a, b, 1, 9, 3, 11, 5, 13, 7, 15));
  }
  __attribute__((target("avx512f"))) static void add4(const V& s0, const V& s1, const V& s2, const V& s3,
                                                      std::int32_t* out) {
    const V t01 = pairs(s0, s1), t23 = pairs(s2, s3);  // 128-bit block k: (s0, s1) or (s2, s3) of block k
    const V u = _mm512_add_epi64(pick(t01, t23, 0, 1, 4, 5, 8, 9, 12, 13), pick(t01, t23, 2, 3, 6, 7, 10, 11, 14, 15));
    const V v = _mm512_add_epi64(u, pick(u, u, 2, 3, 0, 1, 6, 7, 4, 5));
    alignas(64) std::int64_t lanes[8];  // s0, s1 in lanes 0 and 1; s2, s3 in lanes 4 and 5
    _mm512_store_si512(lanes, v);
    out[0] += std::int32_t(lanes[0]);
    out[1] += std::int32_t(lanes[1]);
    out[2] += std::int32_t(lanes[4]);
    out[3] += std::int32_t(lanes[5]);
  }
  __attribute__((target("avx512f"))) static std::int64_t sum(const V& s) {
    alignas(64) std::int64_t lanes[8];
    _mm512_store_si512(lanes, s);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + lanes[4] + lanes[5] + lanes[6] + lanes[7];
  }
};

__attribute__((target("avx512f,avx512vpopcntdq"))) void pairsAvx512(const std::uint64_t* base, std::size_t stride,
                                                                    const int* idx, int n, int i0, int i1,
                                                                    std::size_t w0, std::size_t len,
                                                                    std::int32_t* acc) {
  addPairBlocks<Avx512Ops, 6, 4>(base, stride, idx, n, i0, i1, w0, len, acc);
}

// Four words at a time with AVX2, which has no population count: the bits of each nibble are
// looked up in a 16-entry table (vpshufb) and the bytes summed per word (vpsadbw).
struct Avx2Ops {
  using V = __m256i;
  static constexpr std::size_t W = 4;
  __attribute__((target("avx2"))) static void zero(V& s) { s = _mm256_setzero_si256(); }
  __attribute__((target("avx2"))) static void load(V& v, const std::uint64_t* p) {
    v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  __attribute__((target("avx2"))) static void acc(V& s, const V& x, const V& y) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                           0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i v = _mm256_xor_si256(x, y);
    const __m256i lo = _mm256_shuffle_epi8(table, _mm256_and_si256(v, nibble));
    const __m256i hi = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    s = _mm256_add_epi64(s, _mm256_sad_epu8(_mm256_add_epi8(lo, hi), _mm256_setzero_si256()));
  }
  __attribute__((target("avx2"))) static std::int64_t sum(const V& s) {
    const __m128i h = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    return _mm_cvtsi128_si64(h) + _mm_extract_epi64(h, 1);
  }
};

__attribute__((target("avx2"))) void pairsAvx2(const std::uint64_t* base, std::size_t stride, const int* idx, int n,
                                               int i0, int i1, std::size_t w0, std::size_t len, std::int32_t* acc) {
  addPairBlocks<Avx2Ops, 2, 2>(base, stride, idx, n, i0, i1, w0, len, acc);
}

__attribute__((target("popcnt"))) std::int64_t xorPopcountPopcnt(const std::uint64_t* a, const std::uint64_t* b,
                                                                 std::size_t n) {
  std::int64_t s = 0;
  for (std::size_t w = 0; w < n; ++w) s += __builtin_popcountll(a[w] ^ b[w]);
  return s;
}

__attribute__((target("popcnt"))) std::int64_t popcountPopcnt(const std::uint64_t* a, std::size_t n) {
  std::int64_t s = 0;
  for (std::size_t w = 0; w < n; ++w) s += __builtin_popcountll(a[w]);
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

void transpose64(std::uint64_t a[64]) {
#ifdef GOWB_X86_KERNELS
  // With the AVX-512 kernel (the one the processor offers, or the one a test asks for).
  static const bool gfni = hasGfniTranspose();
  if (gfni && kernel() == Kernel::Avx512) return transposeGfni(a);
#endif
  transposeGeneric(a);
}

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
  // Avx512 takes the scalar popcnt loop here too, which puts no condition on n.
  if (bits::kernel() != bits::Kernel::Generic) return bits::xorPopcountPopcnt(a, b, n);
#endif
  std::int64_t s = 0;
  for (std::size_t w = 0; w < n; ++w) s += std::popcount(a[w] ^ b[w]);
  return s;
}

std::int64_t popcount(const std::uint64_t* a, std::size_t n) {
#ifdef GOWB_X86_KERNELS
  // One choice of kernel for the whole run of words (a column of the work copy is a long one).
  if (bits::kernel() != bits::Kernel::Generic) return bits::popcountPopcnt(a, n);
#endif
  std::int64_t s = 0;
  for (std::size_t w = 0; w < n; ++w) s += std::popcount(a[w]);
  return s;
}

// ---- DataTable ------------------------------------------------------------------------------

DataTable::Storage& DataTable::own() {
  // Only the thread that writes this table copies it; the others sharing the storage only read.
  if (s_.use_count() > 1) s_ = std::make_shared<Storage>(*s_);
  // After a copy the bits live at a new address, so a pointer taken from this table earlier still
  // shows the old storage.
  return *s_;
}

std::uint64_t* DataTable::row(int r) {
  stamp_ = 0;  // every write passes here
  // Growing may move the bits, so this comes before the pointer is taken. own() is still needed
  // afterwards because ensureRows returns early when the row exists. Callers must have checked
  // that r is in 0 .. NRAMAX − 1.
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

// Answers from the packed bits even when the row has raw bytes, so a class byte of 7 is simply
// true.
bool DataTable::bit(int r, int c) const {
  const Storage& d = *s_;
  if (r < 0 || r >= d.rows || c < 0 || c >= RAZMA) return false;
  return (d.bits[std::size_t(r) * ROW_WORDS + (c >> 6)] & bitMask(c)) != 0;
}

void DataTable::setCell(int r, int c, std::uint8_t value) {
  if (r < 0 || r >= NRAMAX || c < 0 || c >= RAZMA) return;
  std::uint64_t* w = row(r);
  // row() has already made the storage this table's own, so nothing is copied here and w stays
  // valid; raw can grow below without moving bits.
  Storage& d = own();
  // The first byte above 1 gives the row a slot at the end of raw: after two slots, 1600 bytes,
  // comes slot 2. It starts from the present bits so that the other cells keep their values.
  if (value > 1 && d.rawSlot[r] < 0) {
    d.rawSlot[r] = std::int32_t(d.raw.size() / RAZMA);
    for (int k = 0; k < RAZMA; ++k) d.raw.push_back((w[k >> 6] & bitMask(k)) ? 1 : 0);
  }
  // Once a row has a slot, plain values must go there too, because cell() and readRowBytes()
  // prefer it to the bits.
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
  // row() has given r its storage, so rawSlot[r] exists. A row with a slot is written cell by cell
  // even for plain bytes, to keep raw and bits in step.
  if (!plain || s_->rawSlot[r] >= 0) {
    setCell(r, 0, classByte);
    for (int k = 0; k < count; ++k) setCell(r, k + 1, bytes[k]);
    return;
  }
  // bytes[k] is column k + 1: move every bit up by one and put the class in column 0.
  for (int q = ROW_WORDS - 1; q > 0; --q) fresh[q] = (fresh[q] << 1) | (fresh[q - 1] >> 63);
  // Comes after the loop, which still needed the old top bit of fresh[0]: bytes[63] moves from bit
  // 63 of word 0 to bit 0 of word 1, which is column 64.
  fresh[0] = (fresh[0] << 1) | (classByte ? 1 : 0);
  const int last = count;  // columns 0 .. last are written
  for (int q = 0; q < ROW_WORDS; ++q) {
    const int lo = q * 64;
    if (lo > last) break;
    const int hi = std::min(last, lo + 63);
    // Spares the columns after last. For count = 100, word 0 is replaced whole, word 1 gets 37
    // bits for columns 64 .. 100, and word 2 ends the loop. A full word is its own case because
    // shifting a 64-bit value by 64 is undefined.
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
  // Leaving before own() means that asking for rows already stored never copies shared storage.
  if (n <= s_->rows) return;
  Storage& d = own();
  const std::size_t need = std::size_t(n) * ROW_WORDS;
  // Doubling keeps row-by-row growth cheap: room for 1000 rows becomes room for 2000 when row 1001
  // is needed. The cap stops the last doubling at NRAMAX rows.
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
  // A new object instead of a cleared one, since other tables may still share the old storage.
  s_ = std::make_shared<Storage>();
}

std::uint64_t DataTable::stamp() const {
  static std::atomic<std::uint64_t> last{0};
  // One counter serves all tables and its first number is 1, so 0 keeps its meaning. Relaxed order
  // is enough because only uniqueness matters. ensureRows alone keeps the stamp, as new rows read
  // as the zeros they read before.
  if (stamp_ == 0) stamp_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return stamp_;
}

std::size_t DataTable::memoryBytes() const {
  const Storage& d = *s_;
  return d.bits.capacity() * sizeof(std::uint64_t) + d.rawSlot.capacity() * sizeof(std::int32_t) + d.raw.capacity();
}

bool DataTable::operator==(const DataTable& other) const {
  if (s_ == other.s_) return true;
  // Rows missing from the shorter table read as zero, so 10 rows can equal 12 whose last two are
  // zero. Comparing bytes instead of bits keeps a 7 and a 1 apart.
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

// 0 rows give 0 words, 1 .. 512 give 8 and 513 gives 16.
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
  // The block scheme of transposeRows, except that column 0 keeps the class bit, so ones[0] is the
  // number of class 1 rows.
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
