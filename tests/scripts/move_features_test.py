#!/usr/bin/env python3
"""Checks the move features that `gowb-cli move-features` prints against a second, plain
implementation written from docs/moves.md ("Features"): a board that recounts its strings by
flood fill, moves tried on copies of it, a ladder reader of its own.

Random legal games are generated (seeded; moves next to the previous one are preferred so that
there are fights: ataris, captures, ko and ladders), written as one SGF collection, and every
candidate of every position must carry the same features in both. Every feature value of the
tactical groups must occur at least once, so that none goes unchecked.

Usage: move_features_test.py GOWB_CLI [GAMES] [SEED]
"""
import math
import os
import random
import subprocess
import sys
import tempfile

N = 19
P = N * N
PASS = P
NO_MOVE = -1
EMPTY, WHITE, BLACK = 0, 1, 2
LADDER_MAX_NODES = 200
LADDER_MAX_DEPTH = 80


def other(c):
    return BLACK if c == WHITE else WHITE


def neighbours(p):
    x, y = divmod(p, N)
    out = []
    for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
        if 0 <= nx < N and 0 <= ny < N:
            out.append(nx * N + ny)
    return out


NB = [neighbours(p) for p in range(P)]


class Board:
    """Stones only; strings and liberties are found by flood fill whenever they are asked for."""

    def __init__(self):
        self.cells = [EMPTY] * P
        self.ko = -1
        self.ko_colour = 0
        self.last = [NO_MOVE, NO_MOVE]
        self.last_captured = 0
        self.to_move = BLACK

    def copy(self):
        b = Board.__new__(Board)
        b.cells = self.cells[:]
        b.ko, b.ko_colour = self.ko, self.ko_colour
        b.last = self.last[:]
        b.last_captured = self.last_captured
        b.to_move = self.to_move
        return b

    def string(self, p):
        colour = self.cells[p]
        stones, libs, todo = {p}, set(), [p]
        while todo:
            s = todo.pop()
            for q in NB[s]:
                if self.cells[q] == EMPTY:
                    libs.add(q)
                elif self.cells[q] == colour and q not in stones:
                    stones.add(q)
                    todo.append(q)
        return stones, libs

    def set_to_move(self, c):
        if c != self.to_move:
            self.ko = -1
        self.to_move = c

    def _try(self, p, c):
        """The cells after c plays at p and the stones that it captures (no legality test)."""
        cells = self.cells[:]
        cells[p] = c
        trial = Board.__new__(Board)
        trial.cells = cells
        captured = set()
        for q in NB[p]:
            if cells[q] == other(c) and q not in captured:
                stones, libs = trial.string(q)
                if not libs:
                    captured |= stones
        for s in captured:
            cells[s] = EMPTY
        return trial, captured

    def is_legal(self, p, c):
        if self.cells[p] != EMPTY:
            return False
        trial, captured = self._try(p, c)
        if p == self.ko and c == self.ko_colour and len(captured) == 1:
            return False
        return bool(captured) or bool(trial.string(p)[1])

    def play(self, p, c):
        assert self.is_legal(p, c)
        trial, captured = self._try(p, c)
        self.cells = trial.cells
        stones, libs = self.string(p)
        self.ko = next(iter(captured)) if len(captured) == 1 and len(stones) == 1 and len(libs) == 1 else -1
        self.ko_colour = other(c)
        self.last = [p, self.last[0]]
        self.last_captured = len(captured)
        self.to_move = other(c)

    def pass_move(self, c):
        self.ko = -1
        self.last = [PASS, self.last[0]]
        self.last_captured = 0
        self.to_move = other(c)


# Ladders ---------------------------------------------------------------------------------------

class Budget:
    def __init__(self):
        self.nodes = 0
        self.aborted = False

    def spend(self, depth):
        if self.nodes >= LADDER_MAX_NODES or depth >= LADDER_MAX_DEPTH:
            self.aborted = True
        else:
            self.nodes += 1
        return not self.aborted


def prey_captured(b, s, depth, budget):
    prey = b.cells[s]
    stones, libs = b.string(s)
    for stone in stones:
        for q in NB[stone]:
            if b.cells[q] == other(prey) and len(b.string(q)[1]) == 1:
                return False
    (liberty,) = libs
    if not b.is_legal(liberty, prey):
        return True
    if not budget.spend(depth):
        return False
    b1 = b.copy()
    b1.play(liberty, prey)
    n = len(b1.string(s)[1])
    if n <= 1:
        return True
    if n >= 3:
        return False
    return attacker_captures(b1, s, depth + 1, budget)


def attacker_captures(b, s, depth, budget):
    attacker = other(b.cells[s])
    for liberty in sorted(b.string(s)[1]):
        if not b.is_legal(liberty, attacker):
            continue
        if not budget.spend(depth):
            return False
        b2 = b.copy()
        b2.play(liberty, attacker)
        if len(b2.string(s)[1]) == 1 and prey_captured(b2, s, depth + 1, budget):
            return True
        if budget.aborted:
            return False
    return False


LONG_LADDERS = [0]  # captures that took the attacker three ataris or more (five moves read at least)


def ladder_prey(b, s):
    budget = Budget()
    captured = prey_captured(b, s, 0, budget) and not budget.aborted
    LONG_LADDERS[0] += captured and budget.nodes >= 5
    return captured


def ladder_attack(b, s):
    budget = Budget()
    captured = attacker_captures(b, s, 0, budget) and not budget.aborted
    LONG_LADDERS[0] += captured and budget.nodes >= 5
    return captured


# Shapes ----------------------------------------------------------------------------------------

SYMMETRIES = [lambda dx, dy: (dx, dy), lambda dx, dy: (dy, -dx), lambda dx, dy: (-dx, -dy),
              lambda dx, dy: (-dy, dx), lambda dx, dy: (-dx, dy), lambda dx, dy: (dy, dx),
              lambda dx, dy: (dx, -dy), lambda dx, dy: (-dy, -dx)]
RING3 = [(-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)]
MASK64 = (1 << 64) - 1
LOW60 = (1 << 60) - 1


def splitmix64(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK64
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
    return state, z ^ (z >> 31)


def diamond_keys():
    cells = []
    for r in range(1, 7):
        cells += [(dx, dy) for dx in range(-r, r + 1) for dy in range(-r, r + 1) if abs(dx) + abs(dy) == r]
    keys, state = {}, 0x676F77622D6D6F76
    for cell in cells:
        for st in (1, 2, 3):
            state, keys[cell, st] = splitmix64(state)
    return cells, keys


DIAMOND_CELLS, ZOBRIST = diamond_keys()


def seen_from(b, q, mover):
    """0 empty, 1 own, 2 opponent's, 3 off the board."""
    if q is None:
        return 3
    c = b.cells[q]
    return 0 if c == EMPTY else 1 if c == mover else 2


def point_at(x, y):
    return x * N + y if 0 <= x < N and 0 <= y < N else None


def cell_states(b, p, cells, stone):
    """The state of each cell (dx, dy) of `cells` around p: 1 off the board, 0 empty, stone(q) for
    a stone at q."""
    x, y = divmod(p, N)
    states = {}
    for dx, dy in cells:
        q = point_at(x + dx, y + dy)
        states[dx, dy] = 1 if q is None else 0 if b.cells[q] == EMPTY else stone(q)
    return states


def shape3(b, p, mover):
    states = cell_states(b, p, RING3,
                         lambda q: (1 if b.cells[q] == mover else 4) + min(len(b.string(q)[1]), 3))
    codes = []
    for t in SYMMETRIES:
        code = 0
        for cell, st in states.items():
            code |= st << (3 * RING3.index(t(*cell)))
        codes.append(code)
    return min(codes)


def diamonds(b, p, mover):
    x, y = divmod(p, N)
    pattern = [((dx, dy), seen_from(b, point_at(x + dx, y + dy), mover)) for dx, dy in DIAMOND_CELLS]
    out = []
    for r in range(2, 7):
        inside = [(cell, st) for cell, st in pattern if st and abs(cell[0]) + abs(cell[1]) <= r]
        hashes = []
        for t in SYMMETRIES:
            h = 0
            for cell, st in inside:
                h ^= ZOBRIST[t(*cell), st]
            hashes.append(h & LOW60)
        out.append(min(hashes) | (r << 60))
    return out


LOCAL_CELLS = [(dx, dy) for r in (1, 2, 3) for dx in range(-r, r + 1) for dy in range(-r, r + 1)
               if abs(dx) + abs(dy) == r]
LOCAL_CODE_CELLS = LOCAL_CELLS[:12]
LOCAL_STATES = 20


def local_keys():
    keys, state = {}, 0x676F77622D6C6F63
    for cell in LOCAL_CELLS:
        for st in range(1, LOCAL_STATES):
            state, keys[cell, st] = splitmix64(state)
    return keys


LOCAL_ZOBRIST = local_keys()


def local_states(b, p, mover):
    """The cells within distance 3: 0 empty, 1 off the board, 2 .. 5 the mover's stone by its
    string's liberties 1, 2, 3, 4+, 6 .. 9 the opponent's; the previous move's stone 10 .. 13 (the
    opponent's) or 14 .. 17 (the mover's) by the same liberties; the stone of the move before it
    18 (the mover's) or 19 (the opponent's)."""
    last = b.last[0] if 0 <= b.last[0] < P else None
    last2 = b.last[1] if 0 <= b.last[1] < P and b.cells[b.last[1]] != EMPTY and b.last[1] != last else None

    def stone(q):
        own = b.cells[q] == mover
        if q == last2:
            return 18 if own else 19
        libs = min(len(b.string(q)[1]), 4) - 1
        return ((14 if own else 10) if q == last else (2 if own else 6)) + libs

    return cell_states(b, p, LOCAL_CELLS, stone)


def local(b, p, mover):
    """The radius-2 code, 5 bits a cell, and the radius-3 hash of the local states."""
    states = local_states(b, p, mover)
    codes, hashes = [], []
    for t in SYMMETRIES:
        code = h = 0
        for cell, st in states.items():
            if cell in LOCAL_CODE_CELLS:
                code |= st << (5 * LOCAL_CODE_CELLS.index(t(*cell)))
            if st:
                h ^= LOCAL_ZOBRIST[t(*cell), st]
        codes.append(code)
        hashes.append(h & LOW60)
    return min(codes), min(hashes) | (3 << 60)


# Features --------------------------------------------------------------------------------------

def distance_name(p, q):
    dx, dy = abs(p // N - q // N), abs(p % N - q % N)
    d = dx + dy + max(dx, dy)
    return "17+" if d >= 17 else str(max(d, 2))


def owner_name(field, p, mover):
    v = field[p] if mover == BLACK else -field[p]
    for bound, name in ((-3.0, "opponent-4"), (-1.5, "opponent-3"), (-0.75, "opponent-2"), (-0.25, "opponent-1")):
        if v < bound:
            return name
    for bound, name in ((0.25, "neutral"), (0.75, "own-1"), (1.5, "own-2"), (3.0, "own-3")):
        if v <= bound:
            return name
    return "own-4"


def influence(b):
    field = [0.0] * P
    for s in range(P):
        if b.cells[s] == EMPTY:
            continue
        sign = 1.0 if b.cells[s] == BLACK else -1.0
        a, c = divmod(s, N)
        for t in range(P):
            x, y = divmod(t, N)
            field[t] += sign * math.exp(-math.sqrt(float((a - x) * (a - x) + (c - y) * (c - y))) / 2.0)
    return field


def capture_name(b, mover, captured_strings):
    last = b.last[0]
    if 0 <= last < P and b.cells[last] == other(mover) and any(last in s for s in captured_strings):
        return "recapture" if b.last_captured > 0 else "last-move"
    if 0 <= last < P and b.cells[last] == other(mover):
        last_stones = b.string(last)[0]
        for s in captured_strings:
            for stone in s:
                for q in NB[stone]:
                    if b.cells[q] != mover:
                        continue
                    mine, libs = b.string(q)
                    if len(libs) == 1 and any(n in last_stones for m in mine for n in NB[m]):
                        return "atari-neighbour-of-last"
    return "other"


def tactical(b, p, mover, names):
    opp = other(mover)
    around = [q for q in NB[p] if b.cells[q] != EMPTY]
    strings = {}
    for q in around:
        stones, libs = b.string(q)
        strings[min(stones)] = (b.cells[q], stones, libs)
    captured = [st for c, st, libs in strings.values() if c == opp and len(libs) == 1]
    if captured:
        names.append("capture:" + capture_name(b, mover, captured))
        n = sum(len(s) for s in captured)
        names.append("capture-size:" + ("1" if n == 1 else "2" if n == 2 else "3-6" if n <= 6 else "7+"))
    after = b.copy()
    after.play(p, mover)
    stones, libs = after.string(p)
    in_atari = any(c == mover and len(lb) == 1 for c, st, lb in strings.values())
    if in_atari and len(libs) >= 2:
        names.append("extension:" + ("ladder-captured" if len(libs) == 2 and ladder_attack(after, p) else "escapes"))
    if len(libs) == 1:
        names.append("self-atari:" + ("1" if len(stones) == 1 else "2+"))
    ataried = [min(st) for c, st, lb in strings.values() if c == opp and len(lb) == 2]
    if ataried:
        if any(ladder_prey(after, s) for s in ataried):
            names.append("atari:ladder")
        else:
            names.append("atari:ko" if b.ko >= 0 else "atari:other")


def structure(b, p, mover, names):
    """The groups after owner: the strings the move joins or separates, the ko it takes, its
    distance to a previous move that touched the mover."""
    after = b.copy()
    after.play(p, mover)
    own = {min(b.string(q)[0]) for q in NB[p] if b.cells[q] == mover}
    opp = {min(b.string(q)[0]) for q in NB[p] if b.cells[q] == other(mover)}
    if len(own) >= 2 or len(opp) >= 2:
        names.append("join:" + ("connect-cut" if len(own) >= 2 and len(opp) >= 2 else
                                "connect" if len(own) >= 2 else "cut"))
    if after.ko >= 0:
        names.append("ko:take")
    last = b.last[0]
    if 0 <= last < P and b.cells[last] == other(mover) and any(b.cells[q] == mover for q in NB[last]):
        dx, dy = abs(p // N - last // N), abs(p % N - last % N)
        if dx + dy + max(dx, dy) <= 5:
            names.append("contact-reply:%d" % (dx + dy + max(dx, dy)))


def pressure(b, p, mover, names):
    """A string of the opponent next to the move that has three liberties before it (two after):
    "2+" when one such string has two stones or more, else "1"."""
    sizes = [len(st) for st, libs in (b.string(q) for q in NB[p] if b.cells[q] == other(mover)) if len(libs) == 3]
    if sizes:
        names.append("pressure:" + ("2+" if max(sizes) >= 2 else "1"))


def atari_size(b, p, mover, names):
    """The size of the largest string of the opponent next to the move with two liberties before it."""
    sizes = [len(st) for st, libs in (b.string(q) for q in NB[p] if b.cells[q] == other(mover)) if len(libs) == 2]
    if sizes:
        n = max(sizes)
        names.append("atari-size:" + ("1" if n == 1 else "2" if n == 2 else "3-5" if n <= 5 else "6+"))


def candidate_line(b, p, mover, field):
    names = []
    tactical(b, p, mover, names)
    x, y = divmod(p, N)
    names.append("edge:" + ("5+" if min(x, y, N - 1 - x, N - 1 - y) >= 4 else str(min(x, y, N - 1 - x, N - 1 - y) + 1)))
    if 0 <= b.last[0] < P:
        names.append("distance-last:" + distance_name(p, b.last[0]))
    if 0 <= b.last[1] < P:
        names.append("distance-last2:" + distance_name(p, b.last[1]))
    names.append("owner:" + owner_name(field, p, mover))
    structure(b, p, mover, names)
    pressure(b, p, mover, names)
    atari_size(b, p, mover, names)
    names.append("shape3x3:%06x" % shape3(b, p, mover))
    for r, h in zip(range(2, 7), diamonds(b, p, mover)):
        names.append("shape-diamond-r%d:%016x" % (r, h))
    names.append("shape-local:%015x shape-local-r3:%016x" % local(b, p, mover))
    # The groups in their fixed order: pass, capture, capture-size, extension, self-atari, atari, ...
    return "%s%s %s" % ("abcdefghijklmnopqrs"[x], "abcdefghijklmnopqrs"[y], " ".join(names))


def position_lines(b):
    mover = b.to_move
    field = influence(b)
    lines = [candidate_line(b, p, mover, field) for p in range(P) if b.is_legal(p, mover)]
    lines.append("pass pass:" + ("after-pass" if b.last[0] == PASS else "after-move"))
    return lines


# Games -----------------------------------------------------------------------------------------

def random_game(rng, moves, handicap, greedy):
    """The setup stones and a list of (colour, point): random legal moves, often next to the
    previous move; a greedy game takes stones whenever it can half of the time (ko fights and
    recaptures), the others let strings grow until they die large."""
    b = Board()
    setup = rng.sample(range(P), handicap)
    for p in setup:
        b.cells[p] = BLACK
    played, colour = [], WHITE if handicap else BLACK
    for _ in range(moves):
        legal = [q for q in range(P) if b.is_legal(q, colour)]
        if not legal:
            break
        captures = [q for q in legal if b._try(q, colour)[1]] if greedy and rng.random() < 0.5 else []
        near = []
        if 0 <= b.last[0] < P and rng.random() < 0.6:
            around = {r for q in NB[b.last[0]] for r in [q] + NB[q]}
            near = [q for q in legal if q in around]
        if captures:
            choice = rng.choice(captures)
        elif rng.random() < 0.02:
            choice = PASS
        else:
            choice = rng.choice(near or legal)
        if choice == PASS:
            b.pass_move(colour)
        else:
            b.play(choice, colour)
        played.append((colour, choice))
        colour = other(colour)
    return setup, played


def sgf_point(p):
    return "" if p == PASS else "abcdefghijklmnopqrs"[p // N] + "abcdefghijklmnopqrs"[p % N]


def sgf_text(games):
    out = []
    for setup, played in games:
        root = "(;GM[1]FF[4]SZ[19]" + ("AB" + "".join("[%s]" % sgf_point(p) for p in setup) if setup else "")
        out.append(root + "".join(";%s[%s]" % ("B" if c == BLACK else "W", sgf_point(p)) for c, p in played) + ")\n")
    return "".join(out)


def expected_lines(games):
    lines = []
    for g, (setup, played) in enumerate(games):
        b = Board()
        for p in setup:
            b.cells[p] = BLACK
        for m, (colour, p) in enumerate(played):
            b.set_to_move(colour)
            lines.append("# game %d move %d %s %s" % (g + 1, m + 1, "B" if colour == BLACK else "W",
                                                    sgf_point(p) or "pass"))
            lines += position_lines(b)
            if p == PASS:
                b.pass_move(colour)
            else:
                b.play(p, colour)
    return lines


TACTICAL = ["pass:after-pass", "pass:after-move", "capture:recapture", "capture:last-move",
            "capture:atari-neighbour-of-last", "capture:other", "capture-size:1", "capture-size:2",
            "capture-size:3-6", "capture-size:7+", "extension:ladder-captured", "extension:escapes",
            "self-atari:1", "self-atari:2+", "atari:ladder", "atari:ko", "atari:other",
            "join:connect", "join:cut",
            "join:connect-cut", "ko:take", "contact-reply:2", "contact-reply:3", "contact-reply:4",
            "contact-reply:5", "pressure:1", "pressure:2+", "atari-size:1",
            "atari-size:2", "atari-size:3-5", "atari-size:6+"]


def main():
    cli = sys.argv[1]
    games_count = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 36)
    games = [random_game(rng, rng.randrange(150, 260), 4 if g % 4 == 3 else 0, g % 2 == 0)
             for g in range(games_count)]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "games.sgf")
        with open(path, "w") as f:
            f.write(sgf_text(games))
        run = subprocess.run([cli, "move-features", path], capture_output=True, text=True, timeout=600)
    if run.returncode != 0 or run.stderr:
        print("move-features failed (%d): %s" % (run.returncode, run.stderr))
        return 1
    got, want = run.stdout.splitlines(), expected_lines(games)
    positions = sum(1 for line in want if line.startswith("#"))
    wrong = [(i, g, w) for i, (g, w) in enumerate(zip(got, want)) if g != w]
    for i, g, w in wrong[:10]:
        print("line %d\n  gowb:   %s\n  python: %s" % (i + 1, g, w))
    if len(got) != len(want):
        print("gowb printed %d lines, the check expects %d" % (len(got), len(want)))
    text = "\n".join(want)
    missing = [name for name in TACTICAL if name + " " not in text + " " and name + "\n" not in text + "\n"]
    if missing:
        print("feature values no position had: %s" % " ".join(missing))
    if not LONG_LADDERS[0]:
        print("no ladder took three ataris or more to capture")
    print("%d positions, %d candidates, %d differences, %d long ladders" % (
        positions, len(want) - positions, len(wrong), LONG_LADDERS[0]))
    return 1 if wrong or len(got) != len(want) or missing or not LONG_LADDERS[0] else 0


if __name__ == "__main__":
    sys.exit(main())
