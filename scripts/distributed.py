#!/usr/bin/python3
"""Converts and counts a collection of standard SGF files on Dask workers, shard by shard, and
writes the model of the whole collection.

Usage: distributed.py (--scheduler ADDRESS | --local N) [--shards K] [--renumber] [--cli GOWB_CLI] OUT PATH...

The files under PATH... are listed and sorted as `gowb-cli sample sgf` lists them (every .sgf file
under the folders, every file given, sorted by the bytes of the paths) and cut into K contiguous
shards. Each shard runs on a worker: `gowb-cli sample sgf -j 1` into a fresh folder of its own, then
`gowb-cli count` over its games; only the counts come back to this process, which writes them as
OUT/shards/shard-NNNN.counts and adds them with `gowb-cli model --counts` into OUT/RESUL/DT.dat:
the file that `gowb-cli sample sgf OUT PATH...`, then `table build 0 G` and `model` in OUT give when
the games fit one table. The shards' sample files stay in OUT/shards/shard-NNNN (game k of shard s
is game offset[s] + k of the whole collection, offset[s] the games of the shards before s); with
--renumber they are moved into OUT/go_0 ... OUT/go_1u under their numbers in the whole collection,
with OUT/index.tsv, as one run of `sample sgf` over the collection numbers them.

A shard that fails (a worker that dies, a command that fails) is run again as it is, into a fresh
folder. Each shard's games, positions, skipped games and seconds are printed in shard order; the
last line is `games G positions P skipped S shards K seconds T`. On a terminal a progress line shows
the shards done. --local N starts a cluster of N single-threaded worker processes on this machine
(loopback only); --scheduler ADDRESS joins a running cluster whose workers see the same file system
and run the same gowb-cli (--cli, else the gowb-cli installed beside this driver, else gowb-cli on
PATH, else build/gowb-cli of this checkout).
--kill-worker-once SHARD kills the worker of that shard the first time it runs it (for the tests).
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import uuid

# This file is named like Dask's own `distributed` package: its folder must not shadow that package.
_HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:] = [p for p in sys.path if os.path.abspath(p or os.curdir) != _HERE]

SAMPLE_FOLDERS = ("go_0", "go_0u", "go_1", "go_1u")
SUMMARY = re.compile(r"games (\d+) positions (\d+) skipped (\d+) seconds ")


def list_sgf_files(paths):
    """The files `gowb-cli sample sgf` converts, in its order; and the paths it could not read."""
    files, unreadable = [], []
    for given in paths:
        if os.path.isfile(given):
            files.append(given)
        elif os.path.isdir(given):
            def refuse(_error, given=given):
                unreadable.append(given)
            for folder, _dirs, names in os.walk(given, onerror=refuse):
                for name in names:
                    path = os.path.join(folder, name)
                    if os.path.splitext(name)[1].lower() == ".sgf" and os.path.isfile(path):
                        files.append(path)
        else:
            unreadable.append(given)
    return sorted(set(files), key=os.fsencode), unreadable


def cut(files, shards):
    """`shards` contiguous pieces of `files`, as even as whole files allow (none empty)."""
    shards = max(1, min(shards, len(files)))
    return [files[len(files) * s // shards:len(files) * (s + 1) // shards] for s in range(shards)]


def shard_name(s):
    return "shard-%04d" % s


def run_shard(s, files, cli, cwd, shards_dir, kill_marker=None):
    """On a worker: converts shard `s` into a fresh folder, counts it, renames the folder into place.
    Returns the shard's figures, its messages and the bytes of its counts file."""
    started = time.monotonic()
    # A Dask worker sets MALLOC_TRIM_THRESHOLD_ low for itself; gowb-cli would run at half speed under it.
    env = {k: v for k, v in os.environ.items() if k != "MALLOC_TRIM_THRESHOLD_"}
    attempt = os.path.join(shards_dir, ".%s.%s" % (shard_name(s), uuid.uuid4().hex))
    convert = subprocess.run([cli, "sample", "sgf", "-j", "1", attempt, *files], cwd=cwd, env=env,
                             capture_output=True, text=True)
    if convert.returncode != 0:
        raise RuntimeError("%s: sample sgf failed (status %d): %s" % (shard_name(s), convert.returncode,
                                                                     convert.stderr.strip()))
    summary = SUMMARY.search(convert.stdout)
    if not summary:
        raise RuntimeError("%s: sample sgf printed no summary: %r" % (shard_name(s), convert.stdout))
    games, positions, skipped = (int(x) for x in summary.groups())
    if kill_marker and not os.path.exists(kill_marker):
        open(kill_marker, "w").close()
        os.kill(os.getpid(), signal.SIGKILL)  # the worker dies halfway through the shard
    count = subprocess.run([cli, "count", "0", str(games), "shard.counts"], cwd=attempt, env=env,
                           capture_output=True, text=True)
    if count.returncode != 0:
        raise RuntimeError("%s: count failed (status %d): %s" % (shard_name(s), count.returncode, count.stderr.strip()))
    with open(os.path.join(attempt, "shard.counts"), "rb") as f:
        counts = f.read()
    os.remove(os.path.join(attempt, "shard.counts"))
    final = os.path.join(shards_dir, shard_name(s))
    if os.path.lexists(final):
        shutil.rmtree(final)
    os.rename(attempt, final)
    return {"shard": s, "games": games, "positions": positions, "skipped": skipped,
            "seconds": time.monotonic() - started, "messages": convert.stderr, "counts": counts}


def write_atomic(path, data):
    temporary = "%s.%d.%s.tmp" % (path, os.getpid(), uuid.uuid4().hex[:8])
    try:
        with open(temporary, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def sample_number_name(k):
    return "%03d" % k if k < 100 else str(k)


def renumber(out, shards_dir, results):
    """Moves the shards' sample files into OUT/go_* under their numbers in the whole collection and
    writes OUT/index.tsv; numbered files of an earlier run beyond the last game are removed."""
    for folder in SAMPLE_FOLDERS:
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    offset, index = 0, []
    for r in results:
        source = os.path.join(shards_dir, shard_name(r["shard"]))
        with open(os.path.join(source, "index.tsv"), encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().splitlines()
        for line in lines:
            k, rest = line.split("\t", 1)
            index.append("%d\t%s\n" % (int(k) + offset, rest))
        for k in range(len(lines)):
            for folder in SAMPLE_FOLDERS:
                os.replace(os.path.join(source, folder, sample_number_name(k) + ".dat"),
                           os.path.join(out, folder, sample_number_name(offset + k) + ".dat"))
        shutil.rmtree(source)
        offset += len(lines)
    stale = 0
    for folder in SAMPLE_FOLDERS:
        for name in os.listdir(os.path.join(out, folder)):
            stem, ext = os.path.splitext(name)
            if ext == ".dat" and stem.isdigit() and int(stem) >= offset:
                os.remove(os.path.join(out, folder, name))
                stale += 1
    write_atomic(os.path.join(out, "index.tsv"), "".join(index).encode("utf-8", "surrogateescape"))
    return stale


def default_cli():
    """The gowb-cli installed beside this driver (gowb-distributed), else the one on PATH, else the
    build of this checkout."""
    beside = os.path.join(_HERE, "gowb-cli")
    if os.path.isfile(beside) and os.access(beside, os.X_OK):
        return beside
    return shutil.which("gowb-cli") or os.path.join(os.path.dirname(_HERE), "build", "gowb-cli")


def main(argv):
    parser = argparse.ArgumentParser(prog=os.path.basename(sys.argv[0]), description=__doc__.split("\n\n")[0])
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--scheduler", metavar="ADDRESS", help="address of a running Dask scheduler")
    where.add_argument("--local", metavar="N", type=int, help="start N local worker processes (loopback)")
    parser.add_argument("--shards", metavar="K", type=int, help="shards (default: twice the workers' threads)")
    parser.add_argument("--renumber", action="store_true", help="move the samples into OUT/go_* numbered as one run")
    parser.add_argument("--cli", default=os.environ.get("GOWB_CLI") or default_cli(), help="the gowb-cli to run (default: %(default)s)")
    parser.add_argument("--retries", type=int, default=2, help="runs of a failed shard after the first")
    parser.add_argument("--kill-worker-once", metavar="SHARD", type=int, help=argparse.SUPPRESS)
    parser.add_argument("out", metavar="OUT")
    parser.add_argument("paths", metavar="PATH", nargs="+")
    args = parser.parse_args(argv)
    if args.local is not None and args.local < 1:
        parser.error("--local wants 1 or more workers")
    if args.shards is not None and args.shards < 1:
        parser.error("--shards wants 1 or more shards")

    started = time.monotonic()
    cli = os.path.abspath(args.cli) if os.sep in args.cli else args.cli
    files, unreadable = list_sgf_files(args.paths)
    for path in unreadable:
        print("distributed.py: %s: neither a readable file nor a folder" % path, file=sys.stderr)
    if unreadable:
        return 1
    out = os.path.abspath(args.out)
    shards_dir = os.path.join(out, "shards")
    os.makedirs(shards_dir, exist_ok=True)

    from dask.distributed import Client, LocalCluster, as_completed  # the Debian packages python3-distributed

    cluster = None
    if args.local is not None:
        import dask
        # Worker processes forked from this one are ready in about half the time of fresh interpreters
        # (Dask's default, "spawn", imports Dask again in each); they only start gowb-cli processes.
        dask.config.set({"distributed.worker.multiprocessing-method": "fork"})
        # The workers' scratch space is the run's own, not a shared folder of the temporary directory.
        cluster = LocalCluster(n_workers=args.local, threads_per_worker=1, processes=True, host="127.0.0.1",
                               dashboard_address="127.0.0.1:0", silence_logs=40,  # no fixed port
                               local_directory=os.path.join(shards_dir, ".dask-%s" % uuid.uuid4().hex))
        client = Client(cluster)
    else:
        client = Client(args.scheduler)
    try:
        threads = sum(client.nthreads().values()) or 1
        pieces = cut(files, args.shards or 2 * threads) if files else []
        kill_marker = os.path.join(shards_dir, ".kill-once-%s" % uuid.uuid4().hex) \
            if args.kill_worker_once is not None else None
        futures = [client.submit(run_shard, s, piece, cli, os.getcwd(), shards_dir,
                                 kill_marker if s == args.kill_worker_once else None,
                                 key="%s-%s" % (shard_name(s), uuid.uuid4().hex), retries=args.retries, pure=False)
                   for s, piece in enumerate(pieces)]
        results, failed = [None] * len(pieces), []
        progress = sys.stderr.isatty()
        done = 0
        for future in as_completed(futures):
            s = futures.index(future)
            try:
                results[s] = future.result()
            except Exception as error:  # noqa: BLE001 - reported, and the run fails
                failed.append("%s: %s" % (shard_name(s), error))
            done += 1
            if progress:
                games = sum(r["games"] for r in results if r)
                sys.stderr.write("\rshards %d/%d  games %d" % (done, len(pieces), games))
                sys.stderr.flush()
        if progress:
            sys.stderr.write("\r\033[K")
        if kill_marker and os.path.exists(kill_marker):
            os.remove(kill_marker)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    unfinished = {}
    for name in os.listdir(shards_dir):  # folders of runs that did not finish, the workers' scratch space
        if name.startswith(".dask-"):
            shutil.rmtree(os.path.join(shards_dir, name), ignore_errors=True)
        elif name.startswith(".shard-"):
            shard = name[1:].split(".")[0]
            unfinished[shard] = unfinished.get(shard, 0) + 1
            shutil.rmtree(os.path.join(shards_dir, name), ignore_errors=True)
    for shard in sorted(unfinished):
        print("distributed.py: %s: %d unfinished run(s) (a worker died or a command failed); run again as it is"
              % (shard, unfinished[shard]), file=sys.stderr)
    for message in failed:
        print("distributed.py: %s" % message, file=sys.stderr)
    if failed:
        print("distributed.py: %d of %d shards failed; no model is written" % (len(failed), len(pieces)),
              file=sys.stderr)
        return 1

    counts_files = []
    for r in results:
        for line in r["messages"].splitlines():
            print("%s: %s" % (shard_name(r["shard"]), line), file=sys.stderr)
        print("shard %d games %d positions %d skipped %d seconds %.3f" % (r["shard"], r["games"], r["positions"],
                                                                          r["skipped"], r["seconds"]))
        name = os.path.join(shards_dir, shard_name(r["shard"]) + ".counts")
        write_atomic(name, r["counts"])
        counts_files.append(name)
    sys.stdout.flush()
    if counts_files:
        model = subprocess.run([cli, "model", "--counts", *counts_files], cwd=out)
        if model.returncode != 0:
            print("distributed.py: gowb-cli model failed (status %d); see above" % model.returncode, file=sys.stderr)
            return 1
    else:
        print("distributed.py: no SGF files under the paths given; no model is written", file=sys.stderr)
    if args.renumber:
        stale = renumber(out, shards_dir, results)
        if stale:
            print("distributed.py: removed %d numbered sample files of an earlier run" % stale, file=sys.stderr)
    print("games %d positions %d skipped %d shards %d seconds %.3f" % (
        sum(r["games"] for r in results), sum(r["positions"] for r in results), sum(r["skipped"] for r in results),
        len(results), time.monotonic() - started))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except OSError as error:
        print("distributed.py: %s" % error, file=sys.stderr)
        sys.exit(1)
