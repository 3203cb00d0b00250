// The influence kernels read at start: data/kernel19.dat and data/kernel9.dat (the input's parts
// 0 and 1, shaped by the rule of fuzz_files.h over the kernels scripts/make_kernel.py writes with
// its defaults: exp(−d / 2)). Values taken must be the file's doubles; then the area method runs
// with them on both boards as the redraw, "+1" and "det KV 27" run it.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "board/influence_kernels.h"
#include "engine/area_method.h"
#include "fuzz_files.h"

namespace {

using namespace gowb;

std::string decayKernel(int n) {
  std::string bytes;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
          const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::exp(-std::hypot(a - x, b - y) / 2.0));
          for (int k = 0; k < 8; ++k) bytes += static_cast<char>(bits >> (8 * k));
        }
  return bytes;
}

void checkTaken(const std::vector<double>& kernel, const std::optional<std::string>& file) {
  fuzz::require(file && file->size() == 8 * kernel.size() &&
                    std::memcmp(file->data(), kernel.data(), file->size()) == 0,
                "a kernel taken differs from the file's doubles");
  for (double v : kernel) fuzz::require(std::isfinite(v), "a kernel value taken is not finite");
}

void runAreaMethod(BoardWorkbench& wb) {
  const Point stones[] = {{3, 3}, {15, 15}, {4, 5}, {2, 6}, {16, 3}, {8, 8}};
  for (int k = 0; k < 6; ++k) wb.board.cells[stones[k].x][stones[k].y] = std::uint8_t(k % 2 ? WHITE : BLACK);
  AreaMethodState area;
  for (bool nine : {false, true}) {
    wb.board19Checked = !nine;
    wb.board9Checked = nine;
    computeAreaCounts(wb, area);
    findBestAreaPoint(wb, area);
    if (nine) {
      findBestContestedPoint(wb, area);
      playBestAreaPoint(wb, area);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> examples = {decayKernel(19), decayKernel(9)};
  static const fuzz::FuzzFolder folder("influence_kernels");
  folder.placeParts(fuzz::inputText(data, size), {KERNEL19_PATH, KERNEL9_PATH}, examples);

  auto wb = std::make_unique<BoardWorkbench>();
  const KernelLoadResult r = loadInfluenceKernels(wb->field, folder.path());
  if (r.loaded19) checkTaken(wb->field.kernel19, folder.read(KERNEL19_PATH));
  if (r.loaded9) checkTaken(wb->field.kernel9, folder.read(KERNEL9_PATH));
  runAreaMethod(*wb);
  return 0;
}
