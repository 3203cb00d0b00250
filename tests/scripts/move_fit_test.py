#!/usr/bin/env python3
"""The move model's fit against a second implementation in plain Python loops.

Draws positions whose candidates are teams of features (at most one feature of each group), writes
them in the text form of `gowb-cli moves fit`, fits them there with 1 and with 3 workers, and fits
them here candidate by candidate (no pooling of equal teams): one MM update per feature group and
iteration, the prior one virtual win and one virtual loss against strength 1. The strengths and the
log-likelihood of every iteration must agree to 1e-9 relative, and the objective must never fall.

Usage: move_fit_test.py GOWB_CLI
"""
import math
import os
import random
import subprocess
import sys
import tempfile

GROUPS = [0, 0, 0, 1, 1, 2, 2, 2, 2, 3]  # the group of each feature
ITERATIONS = 25


def draw_positions(seed):
    rng = random.Random(seed)
    positions = []
    for _ in range(300):
        cands = []
        for _ in range(rng.randint(1, 25)):
            team = []
            for g in sorted(set(GROUPS)):
                members = [f for f, gg in enumerate(GROUPS) if gg == g]
                if rng.random() < 0.6:
                    team.append(rng.choice(members))
            cands.append(team)
        # Repeated teams in one position, as far points of a board share theirs.
        cands += [list(cands[0]) for _ in range(rng.randint(0, 3))]
        positions.append((rng.randrange(len(cands)), cands))
    return positions


def write_teams(path, positions):
    with open(path, "w") as out:
        out.write("groups " + " ".join(map(str, GROUPS)) + "\n")
        for played, cands in positions:
            out.write(str(played) + "".join("|" + " ".join(map(str, t)) for t in cands) + "\n")


def strength(team, gamma, without=None):
    s = 1.0
    for f in team:
        if f != without:
            s *= gamma[f]
    return s


def likelihood(positions, gamma):
    ll = 0.0
    for played, cands in positions:
        ll += math.log(strength(cands[played], gamma)) - math.log(sum(strength(t, gamma) for t in cands))
    prior = sum(math.log(g) - 2.0 * math.log(1.0 + g) for g in gamma)
    return ll, ll + prior


def fit(positions):
    gamma = [1.0] * len(GROUPS)
    wins = [0] * len(GROUPS)
    for played, cands in positions:
        for f in cands[played]:
            wins[f] += 1
    steps = [likelihood(positions, gamma)]
    for _ in range(ITERATIONS):
        for g in sorted(set(GROUPS)):
            members = [f for f, gg in enumerate(GROUPS) if gg == g]
            den = {f: 0.0 for f in members}
            for _, cands in positions:
                total = sum(strength(t, gamma) for t in cands)
                for t in cands:
                    for f in t:
                        if f in den:
                            den[f] += strength(t, gamma, without=f) / total
            for f in members:
                gamma[f] = (wins[f] + 1.0) / (den[f] + 2.0 / (gamma[f] + 1.0))
        steps.append(likelihood(positions, gamma))
    return gamma, steps


def run_cli(cli, path, workers):
    out = subprocess.run([cli, "moves", "fit", path, "-j", str(workers), "--iterations", str(ITERATIONS),
                          "--tolerance", "0"], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise SystemExit("moves fit failed: " + out.stderr)
    gamma, steps = {}, []
    for line in out.stdout.splitlines():
        w = line.split()
        if w[0] == "strength":
            gamma[int(w[1])] = float(w[2])
        elif w[0] == "iteration":
            steps.append((float(w[3]), float(w[5])))
    return [gamma[f] for f in range(len(GROUPS))], steps


def close(a, b):
    return abs(a - b) <= 1e-9 * max(abs(a), abs(b), 1e-300)


def main():
    cli = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for seed in (1, 2):
            positions = draw_positions(seed)
            path = os.path.join(folder, "teams%d.txt" % seed)
            write_teams(path, positions)
            want_gamma, want_steps = fit(positions)
            for i in range(1, len(want_steps)):
                if want_steps[i][1] < want_steps[i - 1][1] - 1e-9 * abs(want_steps[i - 1][1]):
                    failures.append("seed %d: the reference objective fell at iteration %d" % (seed, i))
            for workers in (1, 3):
                gamma, steps = run_cli(cli, path, workers)
                for f, (a, b) in enumerate(zip(gamma, want_gamma)):
                    if not close(a, b):
                        failures.append("seed %d, %d workers: feature %d strength %r, reference %r" %
                                        (seed, workers, f, a, b))
                if len(steps) != len(want_steps):
                    failures.append("seed %d: %d iterations printed, %d wanted" % (seed, len(steps), len(want_steps)))
                for i, (a, b) in enumerate(zip(steps, want_steps)):
                    if not (close(a[0], b[0]) and close(a[1], b[1])):
                        failures.append("seed %d, %d workers: iteration %d log-likelihood %r objective %r, "
                                        "reference %r %r" % (seed, workers, i, a[0], a[1], b[0], b[1]))
                    if i > 0 and a[1] < steps[i - 1][1] - 1e-9 * abs(steps[i - 1][1]):
                        failures.append("seed %d: the objective fell at iteration %d" % (seed, i))
    for f in failures:
        print(f)
    if failures:
        sys.exit(1)
    print("moves fit agrees with the reference")


if __name__ == "__main__":
    main()
