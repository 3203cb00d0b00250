#!/usr/bin/env python3
"""An independent NumPy count of the decision tree's accuracy on held-out games, checked against
`gowb-cli tree-test` in a working folder.

    scripts/check_heldout.py build/gowb-cli WORKDIR FIRST END [--window N0 N1] [--half]
                             [--by colour,handicap,moves] [--train TFIRST TEND [--train-window N0 N1]]

WORKDIR holds the saved table TR/data/, the tree files TR/lNNN.dat, TR/NNN.dat, TR/NumTr.dat and
the sample files go_0/ go_0u/ go_1/ go_1u/ of games FIRST .. END - 1. The script reads them with
NumPy (layouts of docs/formats.md), walks every row of the saved table and of the held-out records
through the latest tree level by level, all rows at once, and compares every line that gowb-cli
prints. Exit status 0 when all agree, 1 otherwise.

When WORKDIR is a conversion's folder (with index.tsv), each held-out row's facts come from the
index as well: the mover is the game's winner for go_0 records and the loser for go_1 records, the
handicap is the index's field, record k is move 2k + 1 of the side that moves first (White with a
handicap of 2 or more) and 2k + 2 of the other. The colour baseline answers by the White rate of
the saved table's rows, counted here from the rows of the training games TFIRST .. TEND - 1 (the
table build's range and window, 10 60 unless given) when --train is given, else read from
TR/data/colours.txt.
"""
import argparse
import os
import subprocess
import sys

import numpy as np

RAZMA = 800
# The fields of index.tsv this script reads, by their place on a line.
INDEX_WINNER, INDEX_HANDICAP = 4, 8
NBRANC = 16383
LEAF1, LEAF0, OPEN = 10000, -10000, 11111


def saved_table(workdir):
    nra, ncol = np.fromfile(os.path.join(workdir, "TR/data/nraRAZz.dat"), "<i4", 2)
    rows = np.fromfile(os.path.join(workdir, "TR/data/DT.dat"), np.uint8).reshape(-1, RAZMA)[:nra]
    return (rows != 0).astype(np.uint8), int(ncol)


def latest_tree(workdir):
    num = int(np.fromfile(os.path.join(workdir, "TR/NumTr.dat"), "<i4")[0]) - 1
    levels = int(np.fromfile(os.path.join(workdir, "TR/l%03d.dat" % num), "<i4")[0])
    codes = np.fromfile(os.path.join(workdir, "TR/%03d.dat" % num), "<i2", NBRANC).astype(np.int64)
    return codes, levels


def held_out_rows(workdir, first, end, n0, n1, half, places=None):
    """Class 1 for the records of go_0, class 0 for go_1; records n0 .. n1 - 1 of each file.
    `places`, when a list, gets (game, record) of every row."""
    parts = []
    for n in range(first, end):
        for folder, cls in (("go_0", 1), ("go_1", 0)):
            if half and cls == 0:
                continue
            count_file = os.path.join(workdir, folder + "u", "%03d.dat" % n)
            count = int(np.fromfile(count_file, "<i4", 1)[0]) if os.path.exists(count_file) else 0
            data = os.path.join(workdir, folder, "%03d.dat" % n)
            if count <= 0 or not os.path.exists(data):
                continue
            records = np.fromfile(data, np.uint8)
            records = records[: records.size // 722 * 722].reshape(-1, 722)[max(n0, 0): min(n1, count)]
            row = np.zeros((records.shape[0], 723), np.uint8)
            row[:, 0] = cls
            row[:, 1:] = records != 0
            parts.append(row)
            if places is not None:
                places.extend((n, max(n0, 0) + k) for k in range(records.shape[0]))
    return np.concatenate(parts) if parts else np.zeros((0, 723), np.uint8)


def walk(codes, levels, ncol, x):
    """The node of every row of x after 0, 1, .., levels tests: an array [levels + 1, rows]."""
    node = np.zeros(x.shape[0], np.int64)
    out = [node.copy()]
    for _ in range(levels):
        code = codes[node]
        tests = (code >= 1) & (code < ncol)
        bit = x[np.arange(x.shape[0]), np.where(tests, code, 0)]
        node = np.where(tests, 2 * node + 1 + bit, node)
        out.append(node.copy())
    return np.array(out)


def index_rows(workdir):
    """Game number -> (winner, handicap or -1) from index.tsv, or None without an index."""
    path = os.path.join(workdir, "index.tsv")
    if not os.path.exists(path):
        return None
    games = {}
    with open(path, "rb") as f:
        for line in f.read().decode("utf-8").split("\n"):
            if not line:
                continue
            fields = line.split("\t")
            h = fields[INDEX_HANDICAP] if len(fields) > INDEX_HANDICAP else ""
            games[int(fields[0])] = (fields[INDEX_WINNER], int(h) if h.isdigit() and int(h) < 1000 else -1)
    return games


def row_facts(games, places, cls):
    """Per row: mover 'B'/'W', handicap, move number."""
    facts = []
    for (game, record), c in zip(places, cls):
        winner, handicap = games[game]
        mover = winner if c == 1 else ("B" if winner == "W" else "W")
        first = "W" if handicap >= 2 else "B"
        facts.append((mover, handicap, 2 * record + (1 if mover == first else 2)))
    return facts


def cell(by, fact):
    mover, handicap, move = fact
    if by == "colour":
        return (1, "white") if mover == "W" else (0, "black")
    if by == "handicap":
        return (2, "unknown") if handicap < 0 else (0, "even") if handicap == 0 else (1, "handicap")
    k = (move - 1) // 50
    return (k, "%d-%d" % (50 * k + 1, 50 * k + 50))


def colour_rule(a, games, rows):
    """(favoured colour, white-won rows, table rows) of the saved table."""
    if a.train:
        places = []
        train = held_out_rows(a.workdir, a.train[0], a.train[1], a.train_window[0], a.train_window[1], a.half,
                              places)
        places = places[:rows]
        white = sum(1 for game, _ in places if game in games and games[game][0] == "W")
        assert train.shape[0] >= rows
    else:
        words = open(os.path.join(a.workdir, "TR/data/colours.txt")).read().split()
        white = int(words[3])
    return ("W" if 2 * white >= rows else "B"), white, rows


def fact_lines(a, games, table_rows, places, cls, final, baseline):
    """The colour baseline's line and the tables of the splits, as gowb-cli prints them."""
    facts = row_facts(games, places, cls)
    favoured, white, rows = colour_rule(a, games, table_rows)
    colour = [1 if f[0] == favoured else 0 for f in facts]
    n = len(facts)
    right = lambda k, m: "%.6f" % (k / m if m else 0.0)
    win = "White" if favoured == "W" else "Black"
    lose = "Black" if favoured == "W" else "White"
    lines = ["colour-baseline %s rule the mover wins when %s, loses when %s (White won %s of the table's %d rows)" % (
        right(sum(c == k for c, k in zip(colour, cls)), n), win, lose, right(white, rows), rows)]
    for by in a.by:
        cells = {}
        for f, c, fin, col in zip(facts, cls, final, colour):
            key = cell(by, f)
            t = cells.setdefault(key, [0, 0, 0, 0])
            t[0] += 1
            t[1] += fin == c
            t[2] += c == baseline
            t[3] += col == c
        lines.append("by %s rows accuracy baseline colour-baseline" % by)
        for key in sorted(cells):
            t = cells[key]
            lines.append("%s %d %s %s %s" % (key[1], t[0], right(t[1], t[0]), right(t[2], t[0]), right(t[3], t[0])))
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("workdir")
    ap.add_argument("first", type=int)
    ap.add_argument("end", type=int)
    ap.add_argument("--window", type=int, nargs=2, default=(10, 60))
    ap.add_argument("--half", action="store_true")
    ap.add_argument("--by", type=lambda v: v.split(","), default=[])
    ap.add_argument("--train", type=int, nargs=2)
    ap.add_argument("--train-window", type=int, nargs=2, default=(10, 60))
    a = ap.parse_args()

    table, ncol = saved_table(a.workdir)
    codes, levels = latest_tree(a.workdir)
    # Majority of the saved rows that reach each node (a tie or no row: class 0).
    reach = walk(codes, levels, ncol, table)
    ones = np.zeros(NBRANC, np.int64)
    zeros = np.zeros(NBRANC, np.int64)
    for depth in range(levels + 1):
        # A row that stopped early stays on its node: count it once per node.
        fresh = np.ones(table.shape[0], bool) if depth == 0 else reach[depth] != reach[depth - 1]
        np.add.at(ones, reach[depth][fresh], table[fresh, 0] == 1)
        np.add.at(zeros, reach[depth][fresh], table[fresh, 0] == 0)
    answer = (ones > zeros).astype(np.int64)
    answer[codes == LEAF1] = 1
    answer[codes == LEAF0] = 0
    baseline = 1 if table[:, 0].sum() > table.shape[0] - table[:, 0].sum() else 0

    places = []
    x = held_out_rows(a.workdir, a.first, a.end, a.window[0], a.window[1], a.half, places)
    cls = x[:, 0].astype(np.int64)
    nodes = walk(codes, levels, ncol, x)
    rows = x.shape[0]
    share = lambda k: "%.6f" % (k / rows if rows else 0.0)
    want = []
    for level in range(1, levels + 1):
        want.append("level %d rows %d accuracy %s" % (level, rows, share(int((answer[nodes[level]] == cls).sum()))))
    final = answer[nodes[levels]]
    tp = int(((cls == 1) & (final == 1)).sum())
    fn = int(((cls == 1) & (final == 0)).sum())
    fp = int(((cls == 0) & (final == 1)).sum())
    tn = int(((cls == 0) & (final == 0)).sum())
    want.append("confusion %d %d %d %d" % (tp, fn, fp, tn))
    want.append("rows %d accuracy %s baseline %s open %d" % (
        rows, share(tp + tn), share(int((cls == baseline).sum())), int((codes[nodes[levels]] == OPEN).sum())))
    games = index_rows(a.workdir)
    if games is not None:
        want += fact_lines(a, games, table.shape[0], places, cls.tolist(), final.tolist(), baseline)

    args = ["tree-test", str(a.first), str(a.end), "--window", str(a.window[0]), str(a.window[1])]
    if a.half:
        args.append("--half")
    if a.by:
        args += ["--by", ",".join(a.by)]
    run = subprocess.run([os.path.abspath(a.cli), *args], cwd=a.workdir, capture_output=True, text=True)
    got = run.stdout.splitlines()
    if run.returncode != 0 or got != want:
        print("gowb-cli %s (status %d):\n%s\nNumPy:\n%s" % (" ".join(args), run.returncode, run.stdout + run.stderr,
                                                            "\n".join(want)))
        return 1
    print("%d held-out rows, %d levels: gowb-cli and NumPy agree" % (rows, levels))
    return 0


if __name__ == "__main__":
    sys.exit(main())
