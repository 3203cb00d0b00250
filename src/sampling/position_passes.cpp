#include "sampling/position_passes.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gowb {

namespace {

constexpr int POINTS = BOARD_SIZE * BOARD_SIZE;  // 361
constexpr int OCCUPANCY_WORDS = (POINTS + 63) / 64;

// The non-zero points of a board as bits: point k = 19 i + j is bit k % 64 of word k / 64.
struct Occupancy {
  std::uint64_t w[OCCUPANCY_WORDS];
};

Occupancy occupancyOf(const std::uint8_t* flat) {
  Occupancy occ{};
  int k = 0;
#if defined(__SSE2__)
  // 16 points per step: compare with zero, one bit per byte.
  const __m128i zero = _mm_setzero_si128();
  for (; k + 16 <= POINTS; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flat + k));
    const auto empty = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    occ.w[k / 64] |= static_cast<std::uint64_t>(~empty & 0xFFFFu) << (k % 64);
  }
#endif
  for (; k < POINTS; ++k)
    if (flat[k] != 0) occ.w[k / 64] |= std::uint64_t{1} << (k % 64);
  return occ;
}

// The tables of the wide passes, built once from the plain definitions.
struct PassTables {
  std::uint64_t wedgeMask[WEDGE_COUNT][OCCUPANCY_WORDS]{};
  // The point of the untransformed board that lands on point k, for each transform index
  // flipI + 2 flipJ + 4 transposeIJ.
  std::uint16_t source[8][POINTS]{};
  // Two record bytes of a cell value seen from the mover: [0] Black moved, [1] White moved.
  std::uint8_t pair[2][256][2]{};
  // The same two bytes as one 16-bit word in memory order.
  std::uint16_t pairWord[2][256]{};

  PassTables() {
    for (int w = 0; w < WEDGE_COUNT; ++w)
      for (int i = 0; i < BOARD_SIZE; ++i)
        for (int j = 0; j < BOARD_SIZE; ++j)
          if (inWedge(w, i, j)) {
            const int k = BOARD_SIZE * i + j;
            wedgeMask[w][k / 64] |= std::uint64_t{1} << (k % 64);
          }
    for (int t = 0; t < 8; ++t) {
      const OrientationFlags flags{t & 1, (t >> 1) & 1, (t >> 2) & 1};
      // Point numbers do not fit a byte: move the i and the j of every point separately.
      Grid is, js;
      for (int i = 0; i < BOARD_SIZE; ++i)
        for (int j = 0; j < BOARD_SIZE; ++j) {
          is[i][j] = static_cast<std::uint8_t>(i);
          js[i][j] = static_cast<std::uint8_t>(j);
        }
      applyTransformStepByStep(is, flags);
      applyTransformStepByStep(js, flags);
      for (int i = 0; i < BOARD_SIZE; ++i)
        for (int j = 0; j < BOARD_SIZE; ++j)
          source[t][BOARD_SIZE * i + j] = static_cast<std::uint16_t>(BOARD_SIZE * is[i][j] + js[i][j]);
    }
    pair[0][WHITE][0] = 1;  // Black moved: white stones are the other side's
    pair[0][BLACK][1] = 1;
    pair[1][BLACK][0] = 1;  // White moved: black stones are the other side's
    pair[1][WHITE][1] = 1;
    for (int c = 0; c < 2; ++c)
      for (int v = 0; v < 256; ++v) std::memcpy(&pairWord[c][v], pair[c][v], 2);
  }
};

const PassTables& tables() {
  static const PassTables t;
  return t;
}

int popcount64(std::uint64_t v) { return std::popcount(v); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same with the processor's population count, chosen at run time.
__attribute__((target("popcnt"))) void countWedgesPopcnt(const Occupancy& occ, int counts[WEDGE_COUNT]) {
  const PassTables& t = tables();
  for (int w = 0; w < WEDGE_COUNT; ++w) {
    int n = 0;
    for (int k = 0; k < OCCUPANCY_WORDS; ++k) n += __builtin_popcountll(occ.w[k] & t.wedgeMask[w][k]);
    counts[w] = n;
  }
}
const bool HAS_POPCNT = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt") != 0;
}();
#endif

void countWedgesOf(const Occupancy& occ, int counts[WEDGE_COUNT]) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  if (HAS_POPCNT) {
    countWedgesPopcnt(occ, counts);
    return;
  }
#endif
  const PassTables& t = tables();
  for (int w = 0; w < WEDGE_COUNT; ++w) {
    int n = 0;
    for (int k = 0; k < OCCUPANCY_WORDS; ++k) n += popcount64(occ.w[k] & t.wedgeMask[w][k]);
    counts[w] = n;
  }
}

int transformIndex(const OrientationFlags& f) { return (f.flipI ? 1 : 0) | (f.flipJ ? 2 : 0) | (f.transposeIJ ? 4 : 0); }

}  // namespace

void moverView(const Grid& cells, bool whiteMoved, Grid& work) {
  const std::uint8_t* from = &cells[0][0];
  std::uint8_t* to = &work[0][0];
  if (!whiteMoved) {
    std::memcpy(to, from, POINTS);
    return;
  }
  int k = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1), two = _mm_set1_epi8(2);
  for (; k + 16 <= POINTS; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    const __m128i isOne = _mm_cmpeq_epi8(v, one), isTwo = _mm_cmpeq_epi8(v, two);
    // 1 -> 2, 2 -> 1, everything else kept.
    const __m128i kept = _mm_andnot_si128(_mm_or_si128(isOne, isTwo), v);
    const __m128i swapped = _mm_or_si128(_mm_and_si128(isOne, two), _mm_and_si128(isTwo, one));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_or_si128(kept, swapped));
  }
#endif
  for (; k < POINTS; ++k) to[k] = from[k] == WHITE ? BLACK : from[k] == BLACK ? WHITE : from[k];
}

void moverViewPlain(const Grid& cells, bool whiteMoved, Grid& work) {
  for (int i = 0; i < BOARD_SIZE; ++i)
    for (int j = 0; j < BOARD_SIZE; ++j) {
      const std::uint8_t c = cells[i][j];
      work[i][j] = whiteMoved && c == WHITE ? 2 : whiteMoved && c == BLACK ? 1 : c;
    }
}

void countWedges(const Grid& work, int counts[WEDGE_COUNT]) { countWedgesOf(occupancyOf(&work[0][0]), counts); }

void countWedgesPlain(const Grid& work, int counts[WEDGE_COUNT]) {
  for (int w = 0; w < WEDGE_COUNT; ++w) {
    counts[w] = 0;
    for (int i = 0; i < BOARD_SIZE; ++i)
      for (int j = 0; j < BOARD_SIZE; ++j)
        if (inWedge(w, i, j) && work[i][j] != 0) counts[w] += 1;
  }
}

int winningWedge(const int counts[WEDGE_COUNT]) {
  int best = 0;
  for (int w = 1; w < WEDGE_COUNT; ++w)
    if (counts[w] > counts[best]) best = w;
  return best;
}

void encodeSampleWide(const Grid& work, PositionSample& out) {
  const std::uint8_t* from = &work[0][0];
  std::uint8_t* to = out.bytes;
  int k = 0;
#if defined(__SSE2__)
  // 16 points per step: (value == 1, value == 2) as 0/1 bytes, interleaved into 32 record bytes.
  const __m128i one = _mm_set1_epi8(1), two = _mm_set1_epi8(2);
  for (; k + 16 <= POINTS; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    const __m128i other = _mm_and_si128(_mm_cmpeq_epi8(v, one), one);
    const __m128i mover = _mm_and_si128(_mm_cmpeq_epi8(v, two), one);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * k), _mm_unpacklo_epi8(other, mover));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * k + 16), _mm_unpackhi_epi8(other, mover));
  }
#endif
  const PassTables& t = tables();
  for (; k < POINTS; ++k) std::memcpy(to + 2 * k, t.pair[0][from[k]], 2);
}

PositionSample encodeSamplePlain(const Grid& work) {
  PositionSample s;
  for (int i = 0; i < BOARD_SIZE; ++i)
    for (int j = 0; j < BOARD_SIZE; ++j) {
      const int k = BOARD_SIZE * i + j;
      s.bytes[2 * k] = work[i][j] == 1 ? 1 : 0;
      s.bytes[2 * k + 1] = work[i][j] == 2 ? 1 : 0;
    }
  return s;
}

void encodePosition(const Grid& cells, bool whiteMoved, std::uint8_t* out, OrientationState& o) {
  const std::uint8_t* from = &cells[0][0];
  // The colour exchange leaves the non-zero points where they are: count on the cells.
  countWedgesOf(occupancyOf(from), o.wedgeCount);
  o.wedge = winningWedge(o.wedgeCount);
  o.flags = wedgeTransform(o.wedge);
  const PassTables& t = tables();
  const std::uint16_t* source = t.source[transformIndex(o.flags)];
  const std::uint8_t(*pair)[2] = t.pair[whiteMoved ? 1 : 0];
  // Transform, colour exchange and coding in one pass over the points of the record, four
  // points (eight bytes) per store.
  int k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint16_t* word = t.pairWord[whiteMoved ? 1 : 0];
    for (; k + 4 <= POINTS; k += 4) {
      const std::uint64_t w = static_cast<std::uint64_t>(word[from[source[k]]]) |
                              static_cast<std::uint64_t>(word[from[source[k + 1]]]) << 16 |
                              static_cast<std::uint64_t>(word[from[source[k + 2]]]) << 32 |
                              static_cast<std::uint64_t>(word[from[source[k + 3]]]) << 48;
      std::memcpy(out + 2 * k, &w, 8);
    }
  }
  for (; k < POINTS; ++k) std::memcpy(out + 2 * k, pair[from[source[k]]], 2);
}

}  // namespace gowb
