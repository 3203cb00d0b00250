/*
 * Fills the influence kernels from two optional binary files. loadInfluenceKernels walks a table
 * that ties each path to its value count, target vector and loaded flag, and readKernel answers
 * with an empty text on success. The files are independent: refusing one adds a message and the
 * loop goes on to the other.
 */
#include "board/influence_kernels.h"

#include "common/file_io.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace gowb {

namespace fs = std::filesystem;

namespace {

// Decodes `count` little-endian doubles of the file at `path` into `out`. Returns an empty text
// on success, otherwise why the file is refused.
std::string readKernel(const fs::path& path, const char* name, std::size_t count,
                       std::vector<double>& out) {
  const std::uintmax_t expected = count * 8;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return std::string(name) + ": cannot be read; the kernel stays zero";
  if (size != expected)
    return std::string(name) + ": " + std::to_string(size) + " bytes, expected " +
           std::to_string(expected) + " (" + std::to_string(count) +
           " little-endian doubles); the kernel stays zero";
  const FileRead in = readFile(path.string(), static_cast<std::size_t>(expected));
  // The length is tested again because the file can change between the size query and the read.
  if (!in || in.bytes.size() != expected) return std::string(name) + ": cannot be read; the kernel stays zero";
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.bytes.data());
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t bits = 0;
    // Starting at byte 7, the most significant, gives the same value on hosts of either byte
    // order.
    for (int k = 7; k >= 0; --k) bits = (bits << 8) | bytes[i * 8 + k];
    values[i] = std::bit_cast<double>(bits);
    if (!std::isfinite(values[i]))
      return std::string(name) + ": value " + std::to_string(i) +
             " is not a finite number; the kernel stays zero";
  }
  // The swap comes after every value has passed, so a refused file leaves no half-filled kernel.
  out.swap(values);
  return {};
}

}  // namespace

KernelLoadResult loadInfluenceKernels(InfluenceField& field, const fs::path& workFolder) {
  KernelLoadResult r;
  struct Source {
    const char* name;
    std::size_t count;
    std::vector<double>& kernel;
    bool& loaded;
  };
  Source sources[] = {{KERNEL19_PATH, 19u * 19 * 19 * 19, field.kernel19, r.loaded19},
                      {KERNEL9_PATH, 9u * 9 * 9 * 9, field.kernel9, r.loaded9}};
  for (Source& s : sources) {
    const fs::path path = workFolder / s.name;
    std::error_code ec;
    // With the error_code overload a failed lookup does not throw; it counts as a missing file.
    if (!fs::exists(path, ec)) continue;
    std::string problem = readKernel(path, s.name, s.count, s.kernel);
    if (problem.empty())
      s.loaded = true;
    else
      r.messages.push_back(std::move(problem));
  }
  return r;
}

}  // namespace gowb
