#!/usr/bin/env python3
"""Every step of the tables on 1, 2 and all the cores this process may use, beside its peers.

    bench/cores_bench.py GOWB_CLI [OLD_GOWB_CLI] [--rounds N] [--steps model,tree,count,build,treetest]

Works on the sample files of bench/make_sample_files.py (1024 games of 2 x 512 records: a table of
1 048 576 rows x 723 columns) in $GOWB_BENCH_DATA (default /tmp/gowb-bench-samples), made when
missing. Run it under `taskset -c 0-1` for the figures of two cores. Each pair is run in turn,
ROUNDS times (default 3), and the medians of the wall times are printed with their ratio:

  model   the counting alone (BM_CountAgreements of gowb-bench beside GOWB_CLI, 1 048 576 random rows)
          and `gowb-cli model -j T` (load the table, count, score, write RESUL/DT.dat) against numpy's
          S.T @ S of the same rows as +-1 float32, per class, the matmul alone (OpenBLAS on T
          threads through OPENBLAS_NUM_THREADS; threadpoolctl says which BLAS numpy runs)
  tree    `gowb-cli tree --levels 8 -j T` (load included) against xgboost's one hist tree of depth 8
          on T threads, its DMatrix and training alone (the data already in memory)
  count / build / treetest
          `gowb-cli count`, `table build`, `tree-test` at -j T against -j 1 of the same binary
  and, with OLD_GOWB_CLI, every step at -j 1 against the old binary at -j 1 (an old binary whose
  help names no -j runs on one core anyway).

The BLAS settings OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE of the environment are dropped for the
numpy runs alone, so that OpenBLAS picks its kernels for this processor as it does by default.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PY = "/usr/bin/python3"

PEER_MODEL = r"""
import os, sys, time, numpy as np
from threadpoolctl import threadpool_info
rows = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(-1, 800)[:, :723]
cls = rows[:, 0] != 0
halves = []
for part in (rows[cls], rows[~cls]):
    s = part.astype(np.float32) * 2 - 1
    s[:, 0] = 1
    halves.append(s)
del rows
(halves[0][:64].T @ halves[0][:64])
t = time.perf_counter()
for s in halves:
    s.T @ s
print(time.perf_counter() - t)
info = [(i.get("internal_api"), i.get("num_threads"), i.get("filepath")) for i in threadpool_info()]
print("blas", info, file=sys.stderr)
"""

PEER_TREE = r"""
import sys, time, numpy as np, xgboost as xgb
rows = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(-1, 800)[:, :723]
y = (rows[:, 0] != 0).astype(np.float32)
x = rows[:, 1:]
threads = int(sys.argv[2])
t = time.perf_counter()
d = xgb.DMatrix(x, label=y, nthread=threads)
xgb.train({"tree_method": "hist", "max_depth": 8, "nthread": threads, "objective": "binary:logistic",
           "max_bin": 2}, d, num_boost_round=1)
print(time.perf_counter() - t)
"""


def wall(cmd, cwd, env=None):
    t = time.perf_counter()
    r = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    took = time.perf_counter() - t
    if r.returncode != 0:
        sys.exit(f"cores_bench: {' '.join(cmd)} failed: {r.stderr.strip()}")
    return took, r.stdout


def inner(cmd, cwd, env=None):
    """The time the command prints itself (its first line)."""
    _, out = wall(cmd, cwd, env)
    return float(out.split()[0])


def pair(name, a, b, rounds):
    ta, tb = [], []
    for _ in range(rounds):
        ta.append(a())
        tb.append(b())
    ma, mb = statistics.median(ta), statistics.median(tb)
    print(f"{name:44s} {ma:8.3f} s  vs {mb:8.3f} s   ratio {mb / ma:6.2f}x", flush=True)


def counting_alone(bench, threads):
    """BM_CountAgreements of gowb-bench on 1 048 576 random rows x 723 columns: seconds of one run."""
    _, out = wall([bench, f"--benchmark_filter=BM_CountAgreements/1048576/{threads}/",
                   "--benchmark_repetitions=1", "--benchmark_format=csv"], None)
    for line in out.splitlines():
        if line.startswith('"BM_CountAgreements/1048576/'):
            f = line.split(",")
            return float(f[2]) / {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}[f[4]]
    sys.exit("cores_bench: no BM_CountAgreements line from " + bench)


def peer_env(threads):
    env = dict(os.environ)
    env.pop("OPENBLAS_CORETYPE", None)
    env.pop("OPENBLAS_L2_SIZE", None)
    for v in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS"):
        env[v] = str(threads)
    return env


def prepare(data, cli):
    if not os.path.exists(os.path.join(data, "go_1u", "1023.dat")):
        print(f"generating the sample files in {data} ...", file=sys.stderr)
        subprocess.run([PY, os.path.join(HERE, "make_sample_files.py"), data, "1024", "512"], check=True)
    for k in ("new", "old"):
        os.makedirs(os.path.join(data, k), exist_ok=True)
        for sub in ("go_0", "go_0u", "go_1", "go_1u"):
            link = os.path.join(data, k, sub)
            if not os.path.islink(link):
                os.symlink(os.path.join(data, sub), link)
    wall([cli, "table", "build", "0", "1024", "--window", "0", "512"], os.path.join(data, "new"))
    wall([cli, "table", "build", "0", "1024", "--window", "0", "512"], os.path.join(data, "old"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("cli")
    p.add_argument("old", nargs="?")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--steps", default="model,tree,count,build,treetest")
    a = p.parse_args()
    cli = os.path.abspath(a.cli)
    bench = os.path.join(os.path.dirname(cli), "gowb-bench")
    old = os.path.abspath(a.old) if a.old else None
    data = os.environ.get("GOWB_BENCH_DATA", "/tmp/gowb-bench-samples")
    prepare(data, cli)
    new, olddir = os.path.join(data, "new"), os.path.join(data, "old")
    table = os.path.join(new, "TR", "data", "DT.dat")
    cores = len(os.sched_getaffinity(0))
    print(f"cores {cores}, load {os.getloadavg()[0]:.1f}, medians of {a.rounds} alternated pairs (A vs B, ratio B/A)")
    steps = a.steps.split(",")
    window = ["--window", "0", "512"]
    commands = {
        "model": lambda j: ["model"] + j,
        "tree": lambda j: ["tree", "--levels", "8"] + j,
        "count": lambda j: ["count", "0", "1024", "bench.cnt"] + window + j,
        "build": lambda j: ["table", "build", "0", "1024"] + window + j,
        "treetest": lambda j: ["tree-test", "0", "1024"] + window + j,
    }
    if "treetest" in steps and not os.path.exists(os.path.join(new, "TR", "NumTr.dat")):
        wall([cli] + commands["tree"]([]), new)
    threads = sorted({1, 2, cores}) if cores > 1 else [1]
    for t in threads:
        j = ["-j", str(t)]
        if "model" in steps and os.path.exists(bench):
            pair(f"counting alone -j {t} / numpy matmul {t} thr", lambda: counting_alone(bench, t),
                 lambda: inner([PY, "-c", PEER_MODEL, table], new, peer_env(t)), a.rounds)
        if "model" in steps:
            pair(f"model -j {t} / numpy matmul {t} threads", lambda: wall([cli] + commands["model"](j), new)[0],
                 lambda: inner([PY, "-c", PEER_MODEL, table], new, peer_env(t)), a.rounds)
        if "tree" in steps:
            pair(f"tree 8 levels -j {t} / xgboost 1 tree {t} thr", lambda: wall([cli] + commands["tree"](j), new)[0],
                 lambda: inner([PY, "-c", PEER_TREE, table, str(t)], new, peer_env(t)), a.rounds)
        for step in ("count", "build", "treetest"):
            if step in steps and t > 1:
                pair(f"{step} -j {t} / -j 1", lambda: wall([cli] + commands[step](j), new)[0],
                     lambda: wall([cli] + commands[step](["-j", "1"]), new)[0], a.rounds)
    if old:
        helped = subprocess.run([old, "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
        old_j = ["-j", "1"] if "-j N" in helped else []
        for step in steps:
            pair(f"{step} -j 1 / old binary -j 1", lambda: wall([cli] + commands[step](["-j", "1"]), new)[0],
                 lambda: wall([old] + commands[step](old_j), olddir)[0], a.rounds)


if __name__ == "__main__":
    main()
