#!/usr/bin/env python3
"""Checks the output of `gowb-cli sample sgf` against a separate, plain reimplementation: the
games of the bench collection (bench/make_sgf_games.py: one game per file, root setup stones,
passes as B[] / W[tt]) are played again here, captures by flooding, wedges, transform and
record bytes from their definitions, and compared with OUT/go_0, go_0u, go_1, go_1u.

Usage: check_sgf_samples.py OUT [GAMES]   (run in the folder the paths of OUT/index.tsv are relative to)
"""
import os
import re
import sys

N = 19
def wedges():
    W = []
    for w in range(8):
        pts = []
        for i in range(N):
            for j in range(N):
                ii, jj = 18 - i, 18 - j
                a, b = {0: (j, i), 1: (j, ii), 2: (ii, j), 3: (ii, jj), 4: (jj, ii), 5: (jj, i), 6: (i, jj), 7: (i, j)}[w]
                if 0 <= a <= 7 and a <= b <= 9:
                    pts.append((i, j))
        W.append(pts)
    return W
WEDGES = wedges()
FLAGS = [(0,0,0),(1,0,0),(1,0,1),(1,1,1),(1,1,0),(0,1,0),(0,1,1),(0,0,1)]
def nb(x, y):
    for dx, dy in ((-1,0),(1,0),(0,-1),(0,1)):
        if 0 <= x+dx < N and 0 <= y+dy < N: yield x+dx, y+dy
def remove_dead(b, color):
    seen = set()
    for x in range(N):
        for y in range(N):
            if b[x][y] != color or (x, y) in seen: continue
            group, todo, libs = {(x, y)}, [(x, y)], False
            while todo:
                p = todo.pop()
                for q in nb(*p):
                    if b[q[0]][q[1]] == 0: libs = True
                    elif b[q[0]][q[1]] == color and q not in group: group.add(q); todo.append(q)
            seen |= group
            if not libs:
                for (gx, gy) in group: b[gx][gy] = 0
def record(b, white):
    w = [[(3 - v if white and v in (1, 2) else v) for v in row] for row in b]   # 1 = WHITE, 2 = BLACK; mover -> 2
    counts = [sum(1 for (i, j) in WEDGES[k] if w[i][j]) for k in range(8)]
    best = 0
    for k in range(1, 8):
        if counts[k] > counts[best]: best = k
    fi, fj, tr = FLAGS[best]
    if fi: w = [w[18 - i] for i in range(N)]
    if fj: w = [[w[i][18 - j] for j in range(N)] for i in range(N)]
    if tr: w = [[w[j][i] for j in range(N)] for i in range(N)]
    out = bytearray()
    for i in range(N):
        for j in range(N):
            out += bytes((1 if w[i][j] == 1 else 0, 1 if w[i][j] == 2 else 0))
    return bytes(out)
out = sys.argv[1]
limit = int(sys.argv[2]) if len(sys.argv) > 2 else 10 ** 9
index = [l.split("\t") for l in open(os.path.join(out, "index.tsv")).read().splitlines()]
bad = 0
for k, path, g, moves, winner in index[:limit]:
    text = open(path).read()
    b = [[0] * N for _ in range(N)]
    won, lost = b"", b""
    for prop, vals in re.findall(r"(?<![A-Z])(AB|AW|AE|B|W)((?:\[[a-z]*\])+)", text):
        for v in re.findall(r"\[([a-z]*)\]", vals):
            if prop in ("AB", "AW", "AE"):
                b[ord(v[0]) - 97][ord(v[1]) - 97] = {"AB": 2, "AW": 1, "AE": 0}[prop]
                continue
            if v in ("", "tt"): continue
            x, y = ord(v[0]) - 97, ord(v[1]) - 97
            white = prop == "W"
            b[x][y] = 1 if white else 2
            remove_dead(b, 2 if white else 1)
            r = record(b, white)
            if prop == winner: won += r
            else: lost += r
    name = "%03d.dat" % int(k)
    got = [open(os.path.join(out, d, name), "rb").read() for d in ("go_0", "go_0u", "go_1", "go_1u")]
    want = [won, (len(won) // 722).to_bytes(4, "little"), lost, (len(lost) // 722).to_bytes(4, "little")]
    if got != want:
        bad += 1
        print("DIFFERENT", k, path)
print("checked", min(len(index), limit), "games,", bad, "different")
