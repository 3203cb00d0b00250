#!/usr/bin/python3
"""Converts and counts a collection of standard SGF files on Dask workers, shard by shard, and
writes the model of the whole collection.

Usage: distributed.py (--scheduler ADDRESS | --local N) [--shards K] [--renumber] [--no-wait] [--cli GOWB_CLI]
                      OUT PATH...

The sources under PATH... (SGF files, compressed ones, archives) are listed by `gowb-cli sample sgf
--list` (what a conversion reads, sorted, each once) and cut into K contiguous shards; a source
larger than one and a half shards' bytes (a one-file collection of several GB) is split into ranges
of its game trees, counted by `sample sgf --trees` and converted by `sample sgf --games FIRST END`.
Each shard runs on a worker: `gowb-cli sample sgf -j 1` over the shard's list (passed in a file, so
that no list meets the system's argument limit) into a fresh folder of its own, then `gowb-cli count` over its games; only the counts come
back to this process, which writes them as OUT/shards/shard-NNNN.counts and adds them with `gowb-cli
model --counts` into OUT/RESUL/DT.dat: the file that `gowb-cli sample sgf OUT PATH...`, then `table
build 0 G` and `model` in OUT give when the games fit one table. The shards' sample files stay in
OUT/shards/shard-NNNN (game k of shard s is game offset[s] + k of the whole collection, offset[s] the
games of the shards before s); with --renumber they are joined into OUT/go_0 ... OUT/go_1u under
their numbers in the whole collection, with OUT/index.tsv, by `gowb-cli sample sgf --join`: one
commit of OUT, as one run of `sample sgf` over the collection makes it.

OUT is held as `sample sgf` holds it: the driver takes its lock (flock) for the whole run, waiting
for another writer (and saying so) or, with --no-wait, refusing at once; with --renumber it first
runs `gowb-cli sample sgf --recover` (finishing a commit a killed run left, and refusing an OUT whose
numbered sample files are not a conversion's). The run works in a private folder OUT/.shards-XXXXXX
and puts OUT/shards in place at the end; leftovers of killed drivers are removed under the lock.

A shard that fails (a worker that dies, a command that fails) is run again as it is, into a fresh
folder. The gowb-cli children run in their own process group and die with their worker. Each shard's
games, positions, skipped games and seconds are printed in shard order; the last line is `games G
positions P skipped S shards K seconds T`. On a terminal a progress line shows the shards done.
Ctrl-C stops the cluster, removes what the run made once no process works in it any more (or says
what is left) and exits with status 130. --local N starts a cluster of N single-threaded worker
processes on this machine (loopback only), which end with the driver however it ends: none of them
holds OUT's lock; --scheduler ADDRESS
joins a running cluster whose workers see the same file system and run the same gowb-cli (--cli,
else the gowb-cli installed beside this driver, else gowb-cli on PATH, else build/gowb-cli of this
checkout). --kill-worker-once SHARD kills the
worker of that shard the first time it runs it, while its gowb-cli runs (for the tests).
"""
import argparse
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

# This file is named like Dask's own `distributed` package: its folder must not shadow that package.
_HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:] = [p for p in sys.path if os.path.abspath(p or os.curdir) != _HERE]

SUMMARY = re.compile(r"games (\d+) positions (\d+) skipped (\d+) seconds ")
DRIVER_PID = os.getpid()


class Refused(Exception):
    """A reason to stop before or after the cluster's work, said on one line; the status to exit with."""

    def __init__(self, message, status=1):
        super().__init__(message)
        self.status = status


def list_sources(cli, paths):
    """The files `gowb-cli sample sgf` converts, in its order (its own listing). Its messages (paths
    it cannot read, files named twice) go to standard error; a path it cannot read refuses the run."""
    r = subprocess.run([cli, "sample", "sgf", "--list", "--null", "--", *paths], capture_output=True)
    sys.stderr.write(r.stderr.decode("utf-8", "surrogateescape"))
    if r.returncode != 0:
        raise Refused("the paths cannot all be read (see above); nothing is done")
    return [os.fsdecode(name) for name in r.stdout.split(b"\0")[:-1]]


def cut(files, shards):
    """`shards` contiguous pieces of `files`, as even as whole files allow (none empty)."""
    shards = max(1, min(shards, len(files)))
    return [files[len(files) * s // shards:len(files) * (s + 1) // shards] for s in range(shards)]


def source_size(name):
    try:
        return os.stat(name).st_size
    except OSError:
        return 0  # read (and said) by the shard


def count_trees(cli, name):
    """The game trees of one source, as `sample sgf --games` counts them."""
    r = subprocess.run([cli, "sample", "sgf", "--trees", "--", name], capture_output=True)
    found = re.match(rb"trees (\d+)\n", r.stdout)
    if not found:
        raise Refused("%s: its game trees cannot be counted: %s" % (name, r.stderr.decode("utf-8", "replace").strip()))
    return int(found.group(1))


def plan(cli, files, shards):
    """The shards: each a list of whole sources, or one source with a range of its game trees (first,
    end). Without a source larger than one and a half shards, the sources are cut by their count, as
    `cut` does; with one, into contiguous pieces by their bytes on disk, and each such source into game
    ranges of about a shard each, so that the shards stay even."""
    if not files:
        return []
    sizes = [source_size(name) for name in files]
    share = max(1, sum(sizes) // max(1, shards))
    if shards <= 1 or all(size * 2 <= 3 * share for size in sizes):
        return [{"files": piece, "games": None} for piece in cut(files, shards)]  # no source to split: by count
    pieces, group, held = [], [], 0
    for name, size in zip(files, sizes):
        parts = round(size / share) if size * 2 > 3 * share else 1
        if parts > 1:
            if group:
                pieces.append({"files": group, "games": None})
                group, held = [], 0
            trees = count_trees(cli, name)
            parts = max(1, min(parts, trees))
            pieces += [{"files": [name], "games": (trees * k // parts, trees * (k + 1) // parts)}
                       for k in range(parts)]
            continue
        group.append(name)
        held += size
        if held >= share:
            pieces.append({"files": group, "games": None})
            group, held = [], 0
    if group:
        pieces.append({"files": group, "games": None})
    return pieces


def shard_name(s):
    return "shard-%04d" % s


def child_command(cli, *args):
    """A gowb-cli command line whose process dies with the worker thread that starts it (setpriv, a
    part of util-linux), so that a killed worker leaves no conversion running into a folder given up."""
    setpriv = shutil.which("setpriv")
    return ([setpriv, "--pdeathsig", "KILL", "--"] if setpriv else []) + [cli, *args]


def run_child(command, cwd, env, kill_once=None):
    """Runs a command in its own process group (a Ctrl-C of the terminal goes to the driver, which ends
    the run); `kill_once` kills this worker while the command runs (for the tests)."""
    child = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, start_new_session=True)
    if kill_once:
        kill_once()
    out, err = child.communicate()
    return child.returncode, out, err


def write_listing(run_dir, s, files):
    """The shard's list of files, NUL-separated, in the run's folder: its path is all a worker gets."""
    listing = os.path.join(run_dir, "%s.list" % shard_name(s))
    with open(listing, "wb") as f:
        f.write(b"".join(os.fsencode(name) + b"\0" for name in files))
    return listing


def run_shard(s, listing, games, cli, cwd, run_dir, kill_marker=None):
    """On a worker: converts shard `s` (the files of `listing`) into a fresh folder, counts it, renames
    the folder into place. Returns the shard's figures, its messages and the bytes of its counts file
    (None without games)."""
    started = time.monotonic()
    # A Dask worker sets MALLOC_TRIM_THRESHOLD_ low for itself; gowb-cli would run at half speed under it.
    env = {k: v for k, v in os.environ.items() if k not in ("MALLOC_TRIM_THRESHOLD_", "GOWB_TEST_PAUSE_AT")}
    attempt = os.path.join(run_dir, ".%s.%s" % (shard_name(s), uuid.uuid4().hex))
    kill_once = None
    if kill_marker and not os.path.exists(kill_marker):
        open(kill_marker, "w").close()
        env["GOWB_TEST_PAUSE_AT"] = "out-locked"  # the child holds still until it is ended

        def kill_once():
            for _ in range(200):  # until the child has made its folder
                if os.path.isdir(attempt):
                    break
                time.sleep(0.05)
            os.kill(os.getpid(), signal.SIGKILL)  # the worker dies halfway through the shard
    game_range = ["--games", str(games[0]), str(games[1])] if games else []
    status, out, err = run_child(child_command(cli, "sample", "sgf", "-j", "1", *game_range, "--files-from", listing,
                                               "--null", attempt), cwd, env, kill_once)
    if status != 0:
        raise RuntimeError("%s: sample sgf failed (status %d): %s" % (shard_name(s), status, err.strip()))
    summary = SUMMARY.search(out)
    if not summary:
        raise RuntimeError("%s: sample sgf printed no summary: %r" % (shard_name(s), out))
    games, positions, skipped = (int(x) for x in summary.groups())
    counts = None
    if games > 0:
        status, _, cerr = run_child(child_command(cli, "count", "0", str(games), "shard.counts"), attempt, env)
        if status != 0:
            raise RuntimeError("%s: count failed (status %d): %s" % (shard_name(s), status, cerr.strip()))
        with open(os.path.join(attempt, "shard.counts"), "rb") as f:
            counts = f.read()
        os.remove(os.path.join(attempt, "shard.counts"))
    final = os.path.join(run_dir, shard_name(s))
    if os.path.lexists(final):
        shutil.rmtree(final)
    os.rename(attempt, final)
    return {"shard": s, "games": games, "positions": positions, "skipped": skipped,
            "seconds": time.monotonic() - started, "messages": err, "counts": counts}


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


def default_cli():
    """The gowb-cli installed beside this driver (gowb-distributed), else the one on PATH, else the
    build of this checkout."""
    beside = os.path.join(_HERE, "gowb-cli")
    if os.path.isfile(beside) and os.access(beside, os.X_OK):
        return beside
    return shutil.which("gowb-cli") or os.path.join(os.path.dirname(_HERE), "build", "gowb-cli")


def lock_out(out, no_wait):
    """The exclusive lock of OUT that `gowb-cli sample sgf` takes, held through the returned descriptor."""
    # Close-on-exec, and no worker process is forked from this one (run_cluster): the lock is held by
    # this process alone and dies with it, whatever kills it.
    fd = os.open(out, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        if no_wait:
            os.close(fd)
            raise Refused("%s: is being written by another process" % out)
        print("distributed.py: another process is writing %s; waiting for it" % out, file=sys.stderr, flush=True)
        fcntl.flock(fd, fcntl.LOCK_EX)
    return fd


def with_lock(cli, lock_fd, *args, cwd=None):
    """A gowb-cli command on OUT that takes the lock this process holds (through --lock-fd)."""
    r = subprocess.run([cli, "sample", "sgf", "--lock-fd", str(lock_fd), *args], cwd=cwd, pass_fds=(lock_fd,),
                       capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    return r


def remove_leftovers(out):
    """Private folders of drivers that were killed (this one holds the lock: no other driver runs)."""
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if name.startswith(".shards-") and os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
            if os.path.lexists(path):
                print("distributed.py: %s: the folder of a killed run cannot be removed; remove it by hand" % path,
                      file=sys.stderr)


def processes_in(folder):
    """The processes (other than this one) that work in `folder`: their working folder, or a word of
    their command line, lies in it. Those of other users whose working folder cannot be read are
    judged by their command line."""
    inside = os.fsencode(os.path.join(folder, ""))
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                words = f.read().split(b"\0")
        except OSError:
            continue  # gone meanwhile
        try:
            words.append(os.fsencode(os.readlink("/proc/%s/cwd" % pid)))
        except OSError:
            pass
        if any(os.path.join(word, b"").startswith(inside) for word in words if word):
            found.append(int(pid))
    return found


def remove_run_dir(run_dir, seconds=30):
    """Removes a folder of this run (its private folder, or a shard's unfinished attempt) once no
    process works in it any more (a gowb-cli of a worker being killed may still make a file there),
    and checks that it is gone: None, or why it is left."""
    deadline = time.monotonic() + seconds
    while processes_in(run_dir) and time.monotonic() < deadline:
        time.sleep(0.05)
    error = None
    for _ in range(3):
        try:
            shutil.rmtree(run_dir)
        except FileNotFoundError:
            pass
        except OSError as e:
            error = e
        if not os.path.lexists(run_dir):
            return None
        time.sleep(0.2)
    still = processes_in(run_dir)
    if still:
        return "%s is left: processes %s still work in it" % (run_dir, " ".join(str(pid) for pid in still))
    return "%s is left: %s" % (run_dir, error or "it cannot be removed")


def on_interrupt(_signum, _frame):
    # The worker processes share the driver's terminal: only the driver stops, once (a second Ctrl-C
    # does not cut its cleaning short).
    if os.getpid() == DRIVER_PID:
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        raise KeyboardInterrupt


def run_cluster(args, files, cli, run_dir):
    """The shards on the cluster: the shards' files, their results in shard order, and the messages of
    those that failed."""
    from dask.distributed import Client, LocalCluster, as_completed  # the Debian packages python3-distributed

    cluster = None
    if args.local is not None:
        import dask
        # The worker processes come from a fork server, a fresh interpreter that imports Dask once
        # (Dask's default, "spawn", imports it again in each worker). None is forked from this
        # process: a fork would hold OUT's lock and the other workers' ends of the pipes by which a
        # worker learns that this process is gone, so a killed driver's workers would hold OUT for
        # about a minute. So each dies when this process does.
        dask.config.set({"distributed.worker.multiprocessing-method": "forkserver"})
        # The workers' scratch space is the run's own, not a shared folder of the temporary directory.
        cluster = LocalCluster(n_workers=args.local, threads_per_worker=1, processes=True, host="127.0.0.1",
                               dashboard_address="127.0.0.1:0", silence_logs=50,  # no fixed port
                               local_directory=os.path.join(run_dir, ".dask"))
        client = Client(cluster)
    else:
        client = Client(args.scheduler)
    try:
        threads = sum(client.nthreads().values()) or 1
        pieces = plan(cli, files, args.shards or 2 * threads)
        kill_marker = os.path.join(run_dir, ".kill-once") if args.kill_worker_once is not None else None
        futures = [client.submit(run_shard, s, write_listing(run_dir, s, piece["files"]), piece["games"], cli,
                                 os.getcwd(), run_dir,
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
        return pieces, results, failed
    except KeyboardInterrupt:
        if cluster is not None:  # its workers die at once, and their gowb-cli children with them
            for worker in list(cluster.workers.values()):
                pid = getattr(worker, "pid", None)  # a Nanny's worker process
                if hasattr(worker, "close_gracefully"):
                    worker.close_gracefully()  # the Nanny starts no new worker when this one dies
                if pid:
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except OSError:
                        pass
        raise
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


def report_unfinished(run_dir):
    """Folders of shard runs that did not finish (a worker died or a command failed), said and removed."""
    unfinished = {}
    for name in os.listdir(run_dir):
        path = os.path.join(run_dir, name)
        if name.startswith(".shard-"):
            shard = name[1:].split(".")[0]
            unfinished[shard] = unfinished.get(shard, 0) + 1
            left = remove_run_dir(path)  # the gowb-cli of a worker that died may still be ending
            if left:
                print("distributed.py: %s" % left, file=sys.stderr)
        elif name.startswith(".dask") or name == ".kill-once" or name.endswith(".list"):
            shutil.rmtree(path, ignore_errors=True) if os.path.isdir(path) else os.remove(path)
    for shard in sorted(unfinished):
        print("distributed.py: %s: %d unfinished run(s) (a worker died or a command failed); run again as it is"
              % (shard, unfinished[shard]), file=sys.stderr)


def publish(args, cli, lock_fd, out, run_dir, results):
    """Puts the run in place: the joined samples (--renumber), OUT/shards, the model."""
    shards = [os.path.join(run_dir, shard_name(r["shard"])) for r in results]
    counts_files = []
    for r in results:
        for line in r["messages"].splitlines():
            print("%s: %s" % (shard_name(r["shard"]), line), file=sys.stderr)
        print("shard %d games %d positions %d skipped %d seconds %.3f" % (r["shard"], r["games"], r["positions"],
                                                                          r["skipped"], r["seconds"]))
        if r["counts"] is not None:
            name = os.path.join(run_dir, shard_name(r["shard"]) + ".counts")
            write_atomic(name, r["counts"])
            counts_files.append(os.path.basename(name))
    sys.stdout.flush()
    if args.renumber:
        if with_lock(cli, lock_fd, "--join", out, *shards).returncode != 0:
            raise Refused("gowb-cli sample sgf --join failed (see above); OUT's samples are as they were")
        for shard in shards:
            shutil.rmtree(shard)
    previous = os.path.join(out, "shards")
    if os.path.lexists(previous):
        aside = tempfile.mkdtemp(prefix=".shards-", dir=out)
        os.rename(previous, os.path.join(aside, "shards"))
    os.rename(run_dir, previous)
    remove_leftovers(out)
    if counts_files:
        model = subprocess.run([cli, "model", "--counts", *[os.path.join("shards", c) for c in counts_files]], cwd=out)
        if model.returncode != 0:
            raise Refused("gowb-cli model failed (status %d); see above" % model.returncode)
    else:
        print("distributed.py: no game to convert under the paths given; no model is written", file=sys.stderr)


def parse(argv):
    parser = argparse.ArgumentParser(prog=os.path.basename(sys.argv[0]), description=__doc__.split("\n\n")[0])
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--scheduler", metavar="ADDRESS", help="address of a running Dask scheduler")
    where.add_argument("--local", metavar="N", type=int, help="start N local worker processes (loopback)")
    parser.add_argument("--shards", metavar="K", type=int, help="shards (default: twice the workers' threads)")
    parser.add_argument("--renumber", action="store_true", help="join the samples into OUT/go_* numbered as one run")
    parser.add_argument("--no-wait", action="store_true", help="refuse at once while another process writes OUT")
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
    if not args.out or not all(args.paths):
        parser.error("an empty path is no file or folder")
    return args


def main(argv):
    args = parse(argv)
    started = time.monotonic()
    cli = os.path.abspath(args.cli) if os.sep in args.cli else args.cli
    files = list_sources(cli, args.paths)
    out = os.path.abspath(args.out)
    made = not os.path.lexists(out)
    os.makedirs(out, exist_ok=True)
    lock_fd, run_dir, done, interrupted, left = None, None, False, False, None
    try:
        lock_fd = lock_out(out, args.no_wait)
        if args.renumber and with_lock(cli, lock_fd, "--recover", out).returncode != 0:
            raise Refused("OUT cannot take the collection's samples (see above); nothing is done")
        remove_leftovers(out)
        run_dir = tempfile.mkdtemp(prefix=".shards-", dir=out)
        pieces, results, failed = run_cluster(args, files, cli, run_dir)
        report_unfinished(run_dir)
        for message in failed:
            print("distributed.py: %s" % message, file=sys.stderr)
        if failed:
            raise Refused("%d of %d shards failed; no model is written" % (len(failed), len(pieces)))
        # The results go in place whole: a Ctrl-C now waits for them (a few seconds at most).
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        publish(args, cli, lock_fd, out, run_dir, results)
        done = True
    except KeyboardInterrupt:
        interrupted = True
    finally:
        if not done and run_dir is not None:
            left = remove_run_dir(run_dir)
            if left and not interrupted:
                print("distributed.py: %s" % left, file=sys.stderr)
        if lock_fd is not None:
            os.close(lock_fd)
        if not done and made and os.path.isdir(out) and not os.listdir(out):
            os.rmdir(out)
    if interrupted and left:
        raise Refused("interrupted: the cluster is stopped, but %s" % left, 130)
    if interrupted:
        raise Refused("interrupted: the cluster is stopped and what this run made is removed", 130)
    print("games %d positions %d skipped %d shards %d seconds %.3f" % (
        sum(r["games"] for r in results), sum(r["positions"] for r in results), sum(r["skipped"] for r in results),
        len(results), time.monotonic() - started))
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, on_interrupt)
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:  # before the run began: nothing was made
        print("distributed.py: interrupted; nothing is done", file=sys.stderr)
        sys.exit(130)
    except Refused as refusal:
        print("distributed.py: %s" % refusal, file=sys.stderr)
        sys.exit(refusal.status)
    except OSError as error:
        print("distributed.py: %s" % error, file=sys.stderr)
        sys.exit(1)
