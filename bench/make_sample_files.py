#!/usr/bin/env python3
"""Sample files for the table benchmarks: GAMES games of RECORDS winner's and RECORDS loser's
records each (722 random bytes 0/1 per record) as go_0/NNN.dat, go_0u/NNN.dat, go_1/NNN.dat and
go_1u/NNN.dat in FOLDER. 1024 games of 512 records give a table of 1 048 576 rows.

    bench/make_sample_files.py FOLDER GAMES RECORDS
"""
import os
import struct
import sys

import numpy as np


def name(n):
    return f"{n:03d}.dat"


def main():
    folder, games, records = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = np.random.default_rng(7)
    for sub in ("go_0", "go_0u", "go_1", "go_1u"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for n in range(games):
        for data, count in (("go_0", "go_0u"), ("go_1", "go_1u")):
            bits = (rng.random((records, 722)) < 0.3).astype(np.uint8)
            bits.tofile(os.path.join(folder, data, name(n)))
            with open(os.path.join(folder, count, name(n)), "wb") as f:
                f.write(struct.pack("<i", records))


if __name__ == "__main__":
    main()
