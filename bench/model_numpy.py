#!/usr/bin/env python3
"""The agreement counting of the model in numpy, as the other side of the ratio in model_bench.sh.

For a table of random bits, per class: S = 2·bits − 1 (±1, column 0 all ones), agree = S.T @ S,
the same counts as the popcount counting of gowb. Prints the BLAS library numpy uses, then one line per size:
    blas PATH
    numpy ROWS COLUMNS median_ms
Exits 0 without output lines (and a note on stderr) when numpy is missing.
"""
import os
import statistics
import sys
import time

try:
    import numpy as np
except ImportError:
    print("model_numpy.py: numpy is missing (Debian package python3-numpy); skipped", file=sys.stderr)
    sys.exit(0)


def counting(bits, dtype):
    cls = bits[:, 0] != 0
    out = []
    for rows in (bits[cls], bits[~cls]):
        s = rows.astype(dtype) * 2 - 1
        s[:, 0] = 1
        out.append(s.T @ s)
    return out


def blas_library():
    """The BLAS library numpy loaded (reference BLAS is many times slower than OpenBLAS)."""
    try:
        with open("/proc/self/maps") as maps:
            for line in maps:
                if "blas" in line.lower():
                    return line.split()[-1]
    except OSError:
        pass
    return "unknown"


def main():
    columns = 723
    print(f"blas {blas_library()}")
    repeats = int(os.environ.get("REPEATS", "5"))
    rng = np.random.default_rng(12345)
    for rows in (2048, 100000):
        bits = rng.integers(0, 2, size=(rows, columns), dtype=np.int8)
        counting(bits[:64], np.float32)  # warm the library up
        times = []
        for _ in range(repeats):
            start = time.perf_counter()
            counting(bits, np.float32)
            times.append((time.perf_counter() - start) * 1000)
        print(f"numpy {rows} {columns} {statistics.median(times):.2f}")


if __name__ == "__main__":
    main()
