#!/usr/bin/env python3
"""Writes influence kernels that decay with distance, so the area method can be seen working.

A stone at (a, b) contributes exp(-d / decay) to the point (x, y), d being the Euclidean distance
between the points; values below --cutoff are stored as 0. The files are what gowb reads at
start-up from its working folder (see docs/formats.md):

  data/kernel19.dat  19^4 little-endian doubles, [a][b][x][y] order (y fastest)
  data/kernel9.dat    9^4 little-endian doubles, the same order

Usage: scripts/make_kernel.py [--folder DIR] [--decay 2.0] [--cutoff 0.0] [--size 19|9|both]
"""
import argparse
import math
import os
import struct
import sys


def kernel_bytes(n, decay, cutoff):
    values = []
    for a in range(n):
        for b in range(n):
            for x in range(n):
                for y in range(n):
                    v = math.exp(-math.hypot(a - x, b - y) / decay)
                    values.append(v if v >= cutoff else 0.0)
    return struct.pack("<%dd" % len(values), *values)


def write_atomically(path, data):
    temp = path + ".part"
    with open(temp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temp, path)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--folder", default=".", help="the working folder of gowb (default: .)")
    p.add_argument("--decay", type=float, default=2.0, help="distance at which a stone's weight falls to 1/e")
    p.add_argument("--cutoff", type=float, default=0.0, help="weights below this are written as 0")
    p.add_argument("--size", choices=["19", "9", "both"], default="both")
    args = p.parse_args()
    if args.decay <= 0:
        p.error("--decay must be positive")
    data = os.path.join(args.folder, "data")
    os.makedirs(data, exist_ok=True)
    sizes = [19, 9] if args.size == "both" else [int(args.size)]
    for n in sizes:
        path = os.path.join(data, "kernel%d.dat" % n)
        write_atomically(path, kernel_bytes(n, args.decay, args.cutoff))
        print("%s: %d values" % (path, n ** 4))
    return 0


if __name__ == "__main__":
    sys.exit(main())
