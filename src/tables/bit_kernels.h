// Internal: bit-matrix helpers of the tables core.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gowb::bits {

// Transposes a 64 × 64 bit matrix in place: bit j of a[i] becomes bit i of a[j].
void transpose64(std::uint64_t a[64]);

// For every pair i < j of the n columns base + idx[k] · stride with i0 <= i < i1, adds the set bits
// of (column i XOR column j) over words w0 .. w0 + len − 1 to acc[i · n + j]. len is a multiple of 8.
void accumulateXorCounts(const std::uint64_t* base, std::size_t stride, const int* idx, int n, int i0, int i1,
                         std::size_t w0, std::size_t len, std::int32_t* acc);

// The kernels, each needing more of the processor than the one before: the widest the processor
// offers runs unless a test asks for another one.
enum class Kernel { Auto, Generic, Popcnt, Avx2, Avx512 };
// Selects a kernel (tests compare them); false, and nothing changes, when the processor lacks it.
bool selectKernel(Kernel k);

}  // namespace gowb::bits
