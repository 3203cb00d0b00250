#!/usr/bin/env python3
"""Writes a collection of random games as standard SGF (FF[4]): FOLDER/NNNN.sgf for
NNNN = 0 .. count-1, one game per file, with the result in RE. Every fifth game is a handicap
game whose black stones stand in AB of the root, and some games end with two passes.

The moves are random legal placements (no suicide, captures removed), as make_games.py makes
them, found by trying random points. Usage: make_sgf_games.py FOLDER COUNT [MOVES] [--facts]

With --facts the games carry facts of several kinds, and their colour decides who wins: handicaps
given by HA with AB, or by AB alone; komi 6.5, 7.5, 0.5, 0 or none; ranks (BR, WR) in kyu, dan
and pro; a date (DT) and rules (RU), each missing in some games. White wins 85 % of the handicap
games and 60 % of the even ones, whatever the moves, so the mover's colour predicts the winner
and the positions do not.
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


RANKS = ["15k", "3k", "1d", "5d", "2p", ""]
KOMI = ["6.5", "7.5", "0", ""]


def facts_root(frng, handicap):
    """The root of a game with --facts: White's chance of winning by the kind of game."""
    winner = "W" if frng.random() < (0.85 if handicap else 0.6) else "B"
    root = "(;GM[1]FF[4]CA[UTF-8]SZ[19]PB[random]PW[random]RE[%s+R]" % winner
    komi = "0.5" if handicap else frng.choice(KOMI)
    if komi:
        root += "KM[%s]" % komi
    for prop in ("BR", "WR"):
        rank = frng.choice(RANKS)
        if rank:
            root += "%s[%s]" % (prop, rank)
    if frng.random() < 0.8:
        root += "DT[20%02d-%02d-%02d]" % (frng.randrange(0, 10), frng.randrange(1, 13), frng.randrange(1, 29))
    root += frng.choice(["RU[Japanese]", "RU[Chinese]", ""])
    if handicap:
        # Some records give the handicap by its stones only.
        root += ("HA[%d]" % handicap if frng.random() < 0.7 else "") + "AB" + "".join(
            "[%s]" % p for p in HANDICAP[:handicap])
    return root


def main():
    args = [a for a in sys.argv[1:] if a != "--facts"]
    with_facts = len(args) < len(sys.argv) - 1
    folder, count = args[0], int(args[1])
    moves = int(args[2]) if len(args) > 2 else 250
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(2)
    frng = random.Random(7)
    for n in range(count):
        handicap = rng.randrange(2, 10) if n % 5 == 4 else 0
        if with_facts and n % 5 in (1, 3):
            handicap = frng.randrange(2, 10)
        root = "(;GM[1]FF[4]CA[UTF-8]SZ[19]KM[%s]PB[random]PW[random]RE[%s+%s]" % (
            "0.5" if handicap else "6.5", rng.choice("BW"), rng.choice(["R", "3.5", "T"]))
        if with_facts:
            root = facts_root(frng, handicap)
        elif handicap:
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
