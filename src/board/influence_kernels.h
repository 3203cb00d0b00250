// Loading the influence kernels from the working folder at start-up. Without kernel files the
// kernels stay zero (the field is zero and every point counts for White).
//
// File layout (see docs/formats.md): data/kernel19.dat holds 19^4 = 130 321 doubles, data/kernel9.dat
// 9^4 = 6 561, each an IEEE 754 binary64 in little-endian byte order, no header, in [a][b][x][y]
// order with y fastest: the value at index ((a * n + b) * n + x) * n + y is the contribution of a
// stone at (a, b) to the field at (x, y) (added for Black, subtracted for White).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "board/influence.h"

namespace gowb {

constexpr const char* KERNEL19_PATH = "data/kernel19.dat";
constexpr const char* KERNEL9_PATH = "data/kernel9.dat";

struct KernelLoadResult {
  bool loaded19 = false;
  bool loaded9 = false;
  std::vector<std::string> messages;  // one per file that is present but refused
};

// Reads both kernel files under `workFolder` into `field`. A missing file leaves its kernel as it
// is, silently; a file of the wrong size, one that cannot be read, or one holding a value that is
// not a finite number is refused with a message and leaves its kernel as it is.
KernelLoadResult loadInfluenceKernels(InfluenceField& field, const std::filesystem::path& workFolder = {});

}  // namespace gowb
