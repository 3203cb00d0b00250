#!/usr/bin/env python3
"""An independent NumPy implementation of the statistical model and the decision tree, checked
against `gowb-cli model --scores` and `gowb-cli tree` on the saved table of a working folder.

    scripts/check_tables.py build/gowb-cli WORKDIR [--levels N] [--corr 0|1] [--half] [--ggg3 G]

WORKDIR holds TR/data/nraRAZz.dat and TR/data/DT.dat (made by `gowb-cli table build` or
`gowb-cli table random`). The script runs gowb-cli in WORKDIR, computes the same model and tree with
matrix products over ±1 rows, and compares: the three best columns and every score (relative
difference at most 1e-9; a different choice is accepted only where two scores tie within that
bound), then every tree node's code and row count. Exit status 0 when all agree, 1 otherwise.
"""
import argparse
import os
import subprocess
import sys

import numpy as np

RAZMA = 800
BIG = 2147483647.0
LEAF1, LEAF0, OPEN = 10000, -10000, 11111


def load_table(workdir):
    nra, ncol = np.fromfile(os.path.join(workdir, "TR/data/nraRAZz.dat"), "<i4", 2)
    rows = np.fromfile(os.path.join(workdir, "TR/data/DT.dat"), np.uint8).reshape(-1, RAZMA)[:nra, :ncol]
    return (rows != 0).astype(np.int8), int(ncol)


def zero_share(x):
    """Share of zeros per column; 1.0 for no rows."""
    n = x.shape[0]
    return np.ones(x.shape[1]) if n == 0 else (n - x.sum(axis=0)) / n


def scores(x, cols, corr, half):
    """Column scores of the model over rows x (column 0 = class, forced to 1 as a bit) restricted to
    the allowed columns `cols` (sorted, 0 first). Returns {column: score} for the allowed columns ≥ 1."""
    cls = x[:, 0] != 0
    bits = x[:, cols].astype(np.float64)
    bits[:, 0] = 1.0
    pm = 2.0 * bits - 1.0
    p1, p0 = pm[cls], pm[~cls]
    rows1, rows0 = p1.shape[0], p0.shape[0]
    agree1 = p1.T @ p1
    agree0 = np.zeros_like(agree1) if half else p0.T @ p0
    zs1, zs0, zsall = zero_share(bits[cls]), zero_share(bits[~cls]), zero_share(bits)
    e1 = np.outer((1 - 2 * zs1) * rows1, 1 - 2 * zs1)
    e0 = np.zeros_like(e1) if half else np.outer((1 - 2 * zs0) * rows0, 1 - 2 * zs0)
    e1[0, :] = e1[:, 0] = (1 - 2 * zsall) * rows1
    e0[0, :] = e0[:, 0] = 0.0 if half else (1 - 2 * zsall) * rows0
    e1[0, 0] = e0[0, 0] = 0.0
    diff = agree1 - agree0
    if corr:
        diff = diff - (e1 - e0)
    absdiff = np.abs(diff)
    np.fill_diagonal(absdiff, 0.0)
    terms = np.abs(absdiff[0][None, 1:] - absdiff[1:, 1:])
    np.fill_diagonal(terms, 0.0)
    return {c: s for c, s in zip(cols[1:], np.cumsum(terms, axis=1)[:, -1] if len(cols) > 1 else [])}


def lowest(score, allowed):
    best, value = 0, BIG
    for c in allowed:
        if score[c] < value:
            best, value = c, score[c]
    return best


def model(x, ncol, corr, half, ggg3):
    score = scores(x, list(range(ncol)), corr, half)
    percent = (x.sum(axis=0) * 100) // max(x.shape[0], 1) if x.shape[0] else np.zeros(ncol, int)
    b1 = lowest(score, range(1, ncol))
    b2 = lowest(score, [c for c in range(1, ncol) if percent[c] > ggg3 and c != b1])
    b3 = lowest(score, [c for c in range(1, ncol) if percent[c] > ggg3 and c not in (b1, b2)])
    return [b1, b2, b3], score


def tree(x, ncol, levels, corr, half):
    nodes = (1 << (levels + 1)) - 1
    code = np.full(nodes, OPEN, np.int64)
    path = np.full((nodes, ncol), 2, np.int8)
    count = np.zeros(nodes, np.int64)
    for level in range(levels):
        last = level == levels - 1
        for n in range((1 << level) - 1, (1 << (level + 1)) - 1):
            left, right = 2 * n + 1, 2 * n + 2
            if code[n] in (0, LEAF1, LEAF0):
                code[left] = code[right] = 0
                continue
            fixed = [c for c in range(1, ncol) if path[n, c] != 2]
            mask = np.all(x[:, fixed] == path[n, fixed], axis=1) if fixed else np.ones(len(x), bool)
            rows = x[mask]
            count[n] = len(rows)
            cls = rows[:, 0] != 0
            if not (~cls).any() or not cls.any():
                code[n] = LEAF0 if not cls.any() else LEAF1
                code[left] = code[right] = 0
                continue
            allowed = [c for c in range(ncol) if c == 0 or path[n, c] == 2]
            pm = 2 * rows[:, allowed].astype(np.int64) - 1
            pm[:, 0] = 1
            s1, s0 = dict(zip(allowed, pm[cls].sum(axis=0))), dict(zip(allowed, pm[~cls].sum(axis=0)))
            r1, r0 = s1[0], s0[0]
            decided = False

            def open_child(child, c, bit, leaf):
                if last:
                    code[child] = leaf
                else:
                    code[child] = OPEN
                path[child] = path[n]
                path[child, c] = bit

            for c in allowed[1:]:
                if s1[c] - s0[c] == r1 + r0:
                    code[n], code[left], code[right] = c, LEAF0, LEAF1
                    count[left], count[right] = r0, r1
                elif s0[c] - s1[c] == r1 + r0:
                    code[n], code[left], code[right] = c, LEAF1, LEAF0
                    count[left], count[right] = r1, r0
                elif s1[c] == r1:
                    code[n], code[left] = c, LEAF0
                    open_child(right, c, 1, LEAF1)
                elif s0[c] == r0:
                    code[n], code[left] = c, LEAF1
                    open_child(right, c, 1, LEAF0)
                elif s1[c] == -r1:
                    code[n], code[right] = c, LEAF0
                    open_child(left, c, 0, LEAF1)
                elif s0[c] == -r0:
                    code[n], code[right] = c, LEAF1
                    open_child(left, c, 0, LEAF0)
                else:
                    continue
                decided = True
            if not decided:
                score = scores(rows, allowed, corr, half)
                best = lowest(score, allowed[1:])
                code[n], code[left], code[right] = best, OPEN, OPEN
                path[left], path[right] = path[n], path[n]
                path[left, best], path[right, best] = 0, 1
    return code, count


def run(cli, workdir, *args):
    out = subprocess.run([os.path.abspath(cli), *args], cwd=workdir, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"gowb-cli {' '.join(args)} failed: {out.stderr.strip()}")
    return out.stdout.split("\n")[:-1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("workdir")
    ap.add_argument("--levels", type=int, default=6)
    ap.add_argument("--corr", type=int, default=1)
    ap.add_argument("--half", action="store_true")
    ap.add_argument("--ggg3", type=int, default=1)
    a = ap.parse_args()
    x, ncol = load_table(a.workdir)
    flags = ["--corr", str(a.corr)] + (["--half"] if a.half else [])
    failures = 0

    lines = run(a.cli, a.workdir, "model", "--scores", "--ggg3", str(a.ggg3), *flags)
    theirs_best = [int(line.split()[1]) for line in lines[:3]]
    theirs = {int(c): float(s) for c, s in (line.split() for line in lines[3:])}
    best, ours = model(x, ncol, a.corr, a.half, a.ggg3)
    for c, s in ours.items():
        if abs(theirs[c] - s) > 1e-9 * max(1.0, abs(s)):
            print(f"score of column {c}: gowb {theirs[c]!r}, numpy {s!r}")
            failures += 1
    for k, (g, n) in enumerate(zip(theirs_best, best), 1):
        if g != n and abs(ours.get(g, BIG) - ours.get(n, BIG)) > 1e-9 * max(1.0, abs(ours.get(n, 1.0))):
            print(f"best{k}: gowb {g}, numpy {n}")
            failures += 1
    print(f"model: {ncol} columns, {len(x)} rows, best {theirs_best}, numpy {best}")

    lines = run(a.cli, a.workdir, "tree", "--levels", str(a.levels), *flags)
    theirs_tree = {int(n): (int(c), int(r)) for n, c, r in (line.split() for line in lines)}
    code, count = tree(x, ncol, a.levels, a.corr, a.half)
    ours_tree = {n: (int(code[n]), int(count[n])) for n in range(len(code)) if code[n] != 0}
    for n in sorted(set(theirs_tree) | set(ours_tree)):
        if theirs_tree.get(n) != ours_tree.get(n):
            print(f"node {n}: gowb {theirs_tree.get(n)}, numpy {ours_tree.get(n)}")
            failures += 1
    print(f"tree: {a.levels} levels, {len(ours_tree)} nodes")
    print("agree" if failures == 0 else f"{failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
