#!/usr/bin/env python3
"""Writes a collection of games whose moves follow a known rule, as standard SGF (FF[4]):
FOLDER/NNNN.sgf for NNNN = 0 .. count-1, one game per file, Black the winner in RE.

The rule: capture when a capture is possible (a point that takes an opposing string in atari),
else play next to the last move, else anywhere; each time a random one of those points. A move
the board refuses (a suicide, the retaking of a simple ko) is not chosen. The move model learned from
such games should find the capture features and "distance-last:2" the strongest (docs/moves.md).
Usage: make_rule_games.py FOLDER COUNT [MOVES] [SEED]
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_games import N, group, neighbours, place  # noqa: E402


def liberties(board, p):
    stones, _ = group(board, p)
    return {r for q in stones for r in neighbours(q) if board[r] == 0}


def capturing_points(board, color):
    points, seen = set(), set()
    for p in range(N * N):
        if board[p] == 3 - color and p not in seen:
            stones, _ = group(board, p)
            seen |= stones
            libs = liberties(board, p)
            if len(libs) == 1:
                points |= libs
    return sorted(points)


def choose(rng, board, color, last, ko):
    near = [q for q in neighbours(last) if board[q] == 0] if last is not None else []
    anywhere = [p for p in range(N * N) if board[p] == 0]
    rng.shuffle(anywhere)
    for points in (capturing_points(board, color), near, anywhere):
        points = list(points)
        rng.shuffle(points)
        for p in points:
            if p == ko:
                continue
            before = sum(1 for q in board if q)
            move = place(board, p, color)
            if move:
                taken = before + 1 - sum(1 for q in board if q)
                return p, move, ko_after(board, p, taken)
    return None, None, None


def ko_after(board, p, taken):
    """The point the opponent may not retake at once: where the one stone taken stood, when the
    move took exactly one stone and stands alone with that one liberty."""
    if taken != 1:
        return None
    stones, _ = group(board, p)
    libs = liberties(board, p)
    return next(iter(libs)) if len(stones) == 1 and len(libs) == 1 else None


def game(rng, moves):
    board, out, color, last, ko = [0] * (N * N), [], 1, None, None
    for _ in range(moves):
        p, move, ko = choose(rng, board, color, last, ko)
        if move is None:
            break
        out.append(move)
        color, last = 3 - color, p
    return out


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    moves = int(sys.argv[3]) if len(sys.argv) > 3 else 120
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    os.makedirs(folder, exist_ok=True)
    for k in range(count):
        text = "(;GM[1]FF[4]SZ[19]PB[rule]PW[rule]RE[B+R]"
        for m in game(rng, moves):
            text += ";" + m[0] + m[m.index("["):]
        with open(os.path.join(folder, "%04d.sgf" % k), "w") as out:
            out.write(text + ")\n")


if __name__ == "__main__":
    main()
