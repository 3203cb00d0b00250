#!/usr/bin/env python3
"""Writes a collection of random games in the master's long-property form:
kelvardo/kelvardoNNN.sgf for NNN = 0 .. count-1 under the given folder.

Moves are random legal placements (no suicide; captures removed), so that the positions look
like played games: groups, captures, a filling board. Usage: make_games.py FOLDER COUNT [MOVES]
"""
import os
import random
import sys

N = 19


def neighbours(p):
    x, y = divmod(p, N)
    if x > 0: yield p - N
    if x < N - 1: yield p + N
    if y > 0: yield p - 1
    if y < N - 1: yield p + 1


def group(board, p):
    color = board[p]
    stones, libs, todo = {p}, False, [p]
    while todo:
        q = todo.pop()
        for r in neighbours(q):
            if board[r] == 0:
                libs = True
            elif board[r] == color and r not in stones:
                stones.add(r)
                todo.append(r)
    return stones, libs


def place(board, p, color):
    """Plays `color` at the empty point p: removes the opposing groups left without liberties and
    returns the move as "Black[xy]" / "White[xy]", or None (board unchanged) for a suicide."""
    board[p] = color
    captured = []
    for r in neighbours(p):
        if board[r] == 3 - color:
            stones, libs = group(board, r)
            if not libs:
                captured.extend(stones)
    for q in captured:
        board[q] = 0
    if captured or group(board, p)[1]:
        x, y = divmod(p, N)
        return ("Black" if color == 1 else "White") + "[" + chr(97 + x) + chr(97 + y) + "]"
    board[p] = 0
    return None


def play(board, moves, candidates):
    """Up to `moves` moves on board, Black first, each at the first legal point of
    candidates(board); the game ends early when none is legal. Returns the moves played."""
    out = []
    color = 1
    for _ in range(moves):
        for p in candidates(board):
            move = place(board, p, color)
            if move:
                out.append(move)
                break
        else:
            break
        color = 3 - color
    return out


def game(rng, moves):
    def candidates(board):
        empties = [p for p in range(N * N) if board[p] == 0]
        rng.shuffle(empties)
        return empties[:20]

    return play([0] * (N * N), moves, candidates)


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    moves = int(sys.argv[3]) if len(sys.argv) > 3 else 250
    os.makedirs(os.path.join(folder, "kelvardo"), exist_ok=True)
    rng = random.Random(1)
    for n in range(count):
        name = os.path.join(folder, "kelvardo", "kelvardo%03d.sgf" % n)
        lines = ["(;GM[1]FF[4]SZ[19]", "PlayerBlack[random] PlayerWhite[random]"]
        lines += game(rng, moves - rng.randrange(50))
        lines.append("Comment[%s+R] random game" % rng.choice("BW"))
        lines.append(")")
        with open(name, "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
