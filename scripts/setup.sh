#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quick when all are present.
# With --deb, also the tools that only `make deb` uses to check the package; with --fuzz, those of
# the fuzzers (make fuzz, make fuzz-smoke); with --bench, the peers the benches of bench/ compare
# with. make run and make test need none of them.
set -euo pipefail

# The one list of what the build needs (checked on a clean Debian 12 root by check-fresh.sh).
# cmake/DebianPackages.cmake names the same packages when configure finds one missing.
packages=(
  build-essential cmake ninja-build                # compiler, make, CMake, the Ninja generator
  qt6-base-dev                                      # Qt 6 Widgets and Test (libGL headers come with it)
  qt6-charts-dev libqt6opengl6-dev                  # Qt Charts; its CMake files need Qt OpenGL, only recommended
  libgtest-dev libgmock-dev                         # GoogleTest and GoogleMock for the core tests
  libbenchmark-dev                                  # Google Benchmark for bench/
  libarchive-dev                                    # reads SGF collections from archives and compressed files
  zlib1g-dev libbz2-dev liblzma-dev libzstd-dev     # decode gzip, bzip2, xz, zstd streams, checking each
  xvfb xauth                                        # xvfb-run: the program on a virtual display
  python3-numpy                                     # the NumPy readers of docs/formats.md, checked by a test
  python3-dask python3-distributed                  # scripts/distributed.py hands shards to Dask workers (tested on loopback)
  fonts-dejavu-core                                 # a sans font with Cyrillic glyphs for the second window's captions
  help2man                                          # the manual pages, made from the programs' own --help
)
# Only for `make deb`: the package's checks (dpkg-shlibdeps comes with build-essential's dpkg-dev).
deb_packages=(
  lintian                                           # the Debian policy checks of the package
  desktop-file-utils                                # desktop-file-validate for the menu entry
)
# The fuzzers' (make fuzz): Clang 14, its libFuzzer and sanitizer runtimes, the symbolizer for the
# reports' source lines.
fuzz_packages=(
  clang-14 libclang-rt-14-dev llvm-14
)
# The benches' peers (bench/model_bench.sh, bench/tree_bench.sh): OpenBLAS behind numpy's matmul,
# threadpoolctl to print which BLAS numpy runs, xgboost's hist tree.
bench_packages=(
  libopenblas0-pthread python3-threadpoolctl python3-xgboost
)
case "${1:-}" in
  "") ;;
  --bench) packages+=("${bench_packages[@]}") ;;
  --deb) packages+=("${deb_packages[@]}") ;;
  --fuzz) packages+=("${fuzz_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [--deb | --fuzz | --bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
