#!/usr/bin/env python3
"""Writes a collection of random games as standard SGF (FF[4]): FOLDER/NNNN.sgf for
NNNN = 0 .. count-1, one game per file, with the result in RE. Every fifth game is a handicap
game whose black stones stand in AB of the root, and some games end with two passes.

The moves are random legal placements (no suicide, captures removed), as make_games.py makes
them, found by trying random points. Usage: make_sgf_games.py FOLDER COUNT [MOVES]
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_games import N, play  # noqa: E402


def game(rng, moves, board=None):
    def candidates(board):  # up to 40 random points, the empty ones
        for _ in range(40):
            p = rng.randrange(N * N)
            if not board[p]:
                yield p

    return play(board or [0] * (N * N), moves, candidates)

HANDICAP = ["dd", "pp", "dp", "pd", "jj", "dj", "pj", "jd", "jp"]


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    moves = int(sys.argv[3]) if len(sys.argv) > 3 else 250
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(2)
    for n in range(count):
        handicap = rng.randrange(2, 10) if n % 5 == 4 else 0
        root = "(;GM[1]FF[4]CA[UTF-8]SZ[19]KM[%s]PB[random]PW[random]RE[%s+%s]" % (
            "0.5" if handicap else "6.5", rng.choice("BW"), rng.choice(["R", "3.5", "T"]))
        if handicap:
            root += "HA[%d]AB%s" % (handicap, "".join("[%s]" % p for p in HANDICAP[:handicap]))
        body = []
        for m in game(rng, moves - rng.randrange(50)):
            colour = "B" if m.startswith("Black") else "W"
            body.append(";%s%s" % (colour, m[m.index("["):]))
        if handicap and body:
            # White moves first in a handicap game: swap the colours of the list.
            body = [";" + ("W" if b[1] == "B" else "B") + b[2:] for b in body]
        if n % 3 == 0:
            body += [";B[]", ";W[tt]"] if len(body) % 2 == 0 else [";W[]", ";B[tt]"]
        lines = [root]
        for k in range(0, len(body), 12):
            lines.append("".join(body[k:k + 12]))
        lines.append(")")
        with open(os.path.join(folder, "%04d.sgf" % n), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
