// The bit-matrix kernels of the tables core: the 64 × 64 transpose and the counting of differing
// bits of every pair of columns, in one version for each instruction set, chosen at run time.
#include "tables/bit_kernels.h"

#include <bit>

#include "tables/data_table.h"

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12 takes the "undefined" pass-through operand of some AVX-512 intrinsics for an uninitialised
// variable; the warning lands in its header, so it is silenced for the header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define GOWB_X86_KERNELS 1
#endif

namespace gowb {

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
// an 8 × 8 block of bits (vpermb), each block transposed by an affine map over GF(2) whose matrix
// is the block and whose input is the unit bytes (gf2p8affineqb), the blocks moved across the
// registers to their mirrored places (vpermt2q), and the bytes regrouped back into rows.
__attribute__((target("avx512f,avx512vbmi,gfni"))) void transposeGfni(std::uint64_t a[64]) {
  const __m512i in = _mm512_load_si512(TRANSPOSE.in);
  const __m512i units = _mm512_set1_epi64(0x8040201008040201LL);
  __m512i r[8];
  for (int k = 0; k < 8; ++k)
    r[k] = _mm512_gf2p8affine_epi64_epi8(units, _mm512_permutexvar_epi8(in, _mm512_loadu_si512(a + 8 * k)), 0);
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
  for (int k = 0; k < 8; ++k) _mm512_storeu_si512(a + 8 * k, _mm512_permutexvar_epi8(out, r[k]));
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
// same target (the compiler's note on passing vectors to a function of another target is moot).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename Ops, int R, int C>
[[gnu::always_inline]] inline void addBlock(const std::uint64_t* const* a, const std::uint64_t* const* b,
                                            std::size_t len, std::int32_t* const* out, int j) {
  using V = typename Ops::V;
  V s[R][C];
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r)
#pragma GCC unroll 16
    for (int c = 0; c < C; ++c) s[r][c] = Ops::zero();
  for (std::size_t w = 0; w < len; w += Ops::W) {
    V x[R];
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) x[r] = Ops::load(a[r] + w);
#pragma GCC unroll 16
    for (int c = 0; c < C; ++c) {
      const V y = Ops::load(b[c] + w);
#pragma GCC unroll 16
      for (int r = 0; r < R; ++r) s[r][c] = Ops::acc(s[r][c], x[r], y);
    }
  }
#pragma GCC unroll 16
  for (int r = 0; r < R; ++r) {
    if constexpr (C % 4 == 0 && requires(V v, std::int32_t* p) { Ops::add4(v, v, v, v, p); }) {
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
#pragma GCC diagnostic pop

// One word at a time with the scalar population count.
struct PopcntOps {
  using V = std::uint64_t;
  static constexpr std::size_t W = 1;
  static V zero() { return 0; }
  static V load(const std::uint64_t* p) { return *p; }
  __attribute__((target("popcnt"))) static V acc(V s, V x, V y) { return s + V(__builtin_popcountll(x ^ y)); }
  static std::int64_t sum(V s) { return std::int64_t(s); }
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
  __attribute__((target("avx512f"))) static V zero() { return _mm512_setzero_si512(); }
  __attribute__((target("avx512f"))) static V load(const std::uint64_t* p) { return _mm512_loadu_si512(p); }
  __attribute__((target("avx512f,avx512vpopcntdq"))) static V acc(V s, V x, V y) {
    return _mm512_add_epi64(s, _mm512_popcnt_epi64(_mm512_xor_si512(x, y)));
  }
  // Adds the lanes of four sums to out[0 .. 3] together: the pairs of lanes of each 128-bit
  // block, then the blocks, so that four sums cost about what one costs on its own.
  __attribute__((target("avx512f"))) static void add4(V s0, V s1, V s2, V s3, std::int32_t* out) {
    const __m512i t01 = _mm512_add_epi64(_mm512_unpacklo_epi64(s0, s1), _mm512_unpackhi_epi64(s0, s1));
    const __m512i t23 = _mm512_add_epi64(_mm512_unpacklo_epi64(s2, s3), _mm512_unpackhi_epi64(s2, s3));
    const __m512i u = _mm512_add_epi64(_mm512_shuffle_i64x2(t01, t23, _MM_SHUFFLE(2, 0, 2, 0)),
                                       _mm512_shuffle_i64x2(t01, t23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m512i v = _mm512_add_epi64(u, _mm512_shuffle_i64x2(u, u, _MM_SHUFFLE(2, 3, 0, 1)));
    alignas(64) std::int64_t lanes[8];  // s0, s1 in lanes 0 and 1; s2, s3 in lanes 4 and 5
    _mm512_store_si512(lanes, v);
    out[0] += std::int32_t(lanes[0]);
    out[1] += std::int32_t(lanes[1]);
    out[2] += std::int32_t(lanes[4]);
    out[3] += std::int32_t(lanes[5]);
  }
  __attribute__((target("avx512f"))) static std::int64_t sum(V s) {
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
  __attribute__((target("avx2"))) static V zero() { return _mm256_setzero_si256(); }
  __attribute__((target("avx2"))) static V load(const std::uint64_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  __attribute__((target("avx2"))) static V acc(V s, V x, V y) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                           0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i v = _mm256_xor_si256(x, y);
    const __m256i lo = _mm256_shuffle_epi8(table, _mm256_and_si256(v, nibble));
    const __m256i hi = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    return _mm256_add_epi64(s, _mm256_sad_epu8(_mm256_add_epi8(lo, hi), _mm256_setzero_si256()));
  }
  __attribute__((target("avx2"))) static std::int64_t sum(V s) {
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
#ifdef GOWB_X86_KERNELS
  // One choice of kernel for the whole run of words (a column of the work copy is a long one).
  if (bits::kernel() != bits::Kernel::Generic) return bits::popcountPopcnt(a, n);
#endif
  std::int64_t s = 0;
  for (std::size_t w = 0; w < n; ++w) s += std::popcount(a[w]);
  return s;
}

}  // namespace gowb
