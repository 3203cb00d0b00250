#!/usr/bin/python3
"""scripts/distributed.py on a local Dask cluster of 2 workers (loopback only), against the
single-machine path over the same generated collection: `sample sgf`, `table build 0 G`, `model`.

The model file, the renumbered sample files and the index are the same bytes; a shard whose worker
is killed once, while its gowb-cli runs, is run again, the model is still the same and no gowb-cli
is left running; a second run into the same OUT gives the same files. The driver keeps the rules of
`sample sgf`: it reads what `sample sgf --list` lists (links to folders followed), refuses to
renumber into samples that are not a conversion's, waits for (or refuses) another writer of OUT,
passes each shard's list in a file (a million names in a shard), and on Ctrl-C stops the cluster,
removes what it made and exits 130 with one line. Usage: distributed_test.py GOWB_CLI
"""
import fcntl
import filecmp
import hashlib
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRIVER = os.path.join(SOURCE, "scripts", "distributed.py")
PYTHON = "/usr/bin/python3"
CLI = None
LAST_LINE = re.compile(r"^games (\d+) positions (\d+) skipped (\d+) shards (\d+) seconds \d+\.\d{3}$")


def run(args, cwd):
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s\n%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r


def digest(path):
    """The SHA-256 of a file's bytes: what the comparisons hold instead of the bytes, so that a failed
    one says which files differ at once instead of printing every byte of them."""
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def sample_files(out):
    """Relative path -> digest of every numbered sample file and the index under `out`."""
    files = {}
    for folder in ("go_0", "go_0u", "go_1", "go_1u"):
        for name in os.listdir(os.path.join(out, folder)):
            files[folder + "/" + name] = digest(os.path.join(out, folder, name))
    files["index.tsv"] = digest(os.path.join(out, "index.tsv"))
    return files


def everything_under(root):
    """Relative path -> digest (or "<folder>") of every entry under `root`."""
    entries = {}
    for folder, dirs, names in os.walk(root):
        for name in dirs + names:
            path = os.path.join(folder, name)
            entries[os.path.relpath(path, root)] = "<folder>" if os.path.isdir(path) else digest(path)
    return entries


def differences(got, expected):
    """The files of two listings (path -> digest) that differ, named: "" when they are the same."""
    lines = []
    for title, names in (("missing", sorted(set(expected) - set(got))), ("not expected", sorted(set(got) - set(expected))),
                         ("different", sorted(n for n in set(got) & set(expected) if got[n] != expected[n]))):
        if names:
            lines.append("%d %s: %s%s" % (len(names), title, " ".join(names[:10]), " ..." if len(names) > 10 else ""))
    return "; ".join(lines)


def stderr_line_within(process, seconds):
    """The next line `process` writes to its standard error, or None when none comes in `seconds`."""
    line = []
    reader = threading.Thread(target=lambda: line.append(process.stderr.readline()), daemon=True)
    reader.start()
    reader.join(seconds)
    return line[0] if line else None


def processes_naming(text):
    """The processes whose command line holds `text`: a gowb-cli left running into a folder given up."""
    found = []
    for pid in os.listdir("/proc"):
        if pid.isdigit() and int(pid) != os.getpid():
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    if os.fsencode(text) in f.read():
                        found.append(pid)
            except OSError:
                pass
    return found


def descendants(pid):
    """The processes under `pid` (its children, theirs, and so on) that still run."""
    children = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != "Z":
            children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def still_running(pids):
    """Those of `pids` that have not ended (a zombie has)."""
    alive = []
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                    alive.append(pid)
        except (OSError, IndexError):
            pass
    return alive


def shard_running(out):
    """Whether a shard is being converted into the driver's private folder in `out`."""
    try:
        return any(name.startswith(".shard-") for folder in os.listdir(out) if folder.startswith(".shards-")
                   for name in os.listdir(os.path.join(out, folder)))
    except OSError:  # a folder went meanwhile
        return False


# A stand-in for gowb-cli that lists a million long names and counts the names each shard is given
# (in the order given) into a log, as the driver's `sample sgf`, `count` and `model` calls see it.
STUB = r'''#!/usr/bin/python3
import os, sys
NAMES = 1000000
args = sys.argv[1:]
log = os.environ["STUB_LOG"]
if args[:3] == ["sample", "sgf", "--list"]:
    folder = "g" * 120
    sys.stdout.buffer.write(b"".join(b"%s/%07d.sgf\0" % (folder.encode(), k) for k in range(NAMES)))
elif args[:2] == ["sample", "sgf"]:
    listing, out = args[args.index("--files-from") + 1], args[-1]
    with open(listing, "rb") as f:
        names = f.read().split(b"\0")[:-1]
    first, last = int(names[0][-11:-4]), int(names[-1][-11:-4])
    with open(log, "a") as f:
        f.write("%d %d %d\n" % (len(names), first, last))
    os.makedirs(out)
    print("games %d positions 0 skipped 0 seconds 0.000" % len(names))
elif args[0] == "count":
    open(args[3], "wb").write(b"counts")
print(end="")
'''


# A stand-in for gowb-cli whose `sample sgf` leaves behind a writer of the shard's folder that makes a
# folder there a second after it is started, as a child of a worker being killed may, then waits.
LATE_WRITER = "sleep 1; mkdir -p"
LATE_WRITER_STUB = r'''#!/usr/bin/python3
import os, subprocess, sys, time
args = sys.argv[1:]
if args[:3] == ["sample", "sgf", "--list"]:
    sys.stdout.buffer.write(b"".join(b"games/%04d.sgf\0" % k for k in range(4)))
elif args[:2] == ["sample", "sgf"]:
    attempt = args[-1]
    os.makedirs(attempt)
    subprocess.Popen(["/bin/sh", "-c", "%s \"$0/late\"" % LATE_WRITER, attempt], start_new_session=True)
    time.sleep(600)
'''.replace("LATE_WRITER", repr(LATE_WRITER))


def many_games(root):
    """1 500 games of 200 moves in ROOT/many (made once): a run long enough to be cut short."""
    if not os.path.isdir(os.path.join(root, "many")):
        run([PYTHON, os.path.join(SOURCE, "bench", "make_sgf_games.py"), "many", "1500", "200"], root)


class DistributedDriver(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="gowb-distributed-")
        # 300 games, a few of them again under a nested folder with an upper-case suffix, and a file
        # that is not SGF: the driver must list and sort them as sample sgf does.
        run([PYTHON, os.path.join(SOURCE, "bench", "make_sgf_games.py"), "games", "300", "120"], cls.root)
        os.makedirs(os.path.join(cls.root, "games", "b-nested"))
        for k in range(5):
            shutil.copy(os.path.join(cls.root, "games", "%04d.sgf" % k),
                        os.path.join(cls.root, "games", "b-nested", "Game%d.SGF" % k))
        with open(os.path.join(cls.root, "games", "b-nested", "notes.txt"), "w") as f:
            f.write("(;RE[B+R];B[aa])")
        single = run([CLI, "sample", "sgf", "-j", "2", "single", "games"], cls.root)
        cls.games, cls.positions, cls.skipped = (
            int(x) for x in re.search(r"games (\d+) positions (\d+) skipped (\d+)", single.stdout).groups())
        cls.single = os.path.join(cls.root, "single")
        run([CLI, "table", "build", "0", str(cls.games)], cls.single)
        run([CLI, "model"], cls.single)


    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def assertSameFiles(self, got, expected):
        self.assertFalse(differences(got, expected), differences(got, expected))

    def started(self, *args, **kw):
        """A process the test starts: killed at the end of the test if it still runs (a failed check)."""
        process = subprocess.Popen(*args, **kw)

        def end():
            if process.poll() is None:
                process.kill()
                process.wait(timeout=60)
        self.addCleanup(end)
        return process

    def drive(self, out, *options):
        r = run([PYTHON, DRIVER, "--local", "2", "--cli", CLI, *options, out, "games"], self.root)
        last = LAST_LINE.match(r.stdout.splitlines()[-1])
        self.assertIsNotNone(last, r.stdout)
        return r, [int(x) for x in last.groups()]

    def test_renumbered_run_gives_the_single_machine_files(self):
        out = os.path.join(self.root, "renumbered")
        for attempt in range(2):  # the second run goes into the OUT of the first
            r, figures = self.drive(out, "--shards", "5", "--renumber")
            self.assertEqual(figures, [self.games, self.positions, self.skipped, 5])
            shard_lines = [line for line in r.stdout.splitlines() if line.startswith("shard ")]
            self.assertEqual(len(shard_lines), 5, r.stdout)
            self.assertEqual(sum(int(line.split()[3]) for line in shard_lines), self.games)
            self.assertTrue(filecmp.cmp(os.path.join(out, "RESUL", "DT.dat"),
                                        os.path.join(self.single, "RESUL", "DT.dat"), shallow=False))
            self.assertSameFiles(sample_files(out), sample_files(self.single))

    def test_archive_and_one_file_sources_split_into_game_ranges_give_the_single_machine_files(self):
        import tarfile
        sources = os.path.join(self.root, "published")
        os.makedirs(sources)
        with tarfile.open(os.path.join(sources, "games.tar.gz"), "w:gz") as tar:
            for name in sorted(os.listdir(os.path.join(self.root, "games"))):
                if name.endswith(".sgf"):
                    tar.add(os.path.join(self.root, "games", name), arcname="2001/" + name)
        with open(os.path.join(sources, "all.sgf"), "wb") as whole:
            for name in sorted(os.listdir(os.path.join(self.root, "games"))):
                if name.endswith(".sgf"):
                    with open(os.path.join(self.root, "games", name), "rb") as f:
                        whole.write(f.read())
        for source in ("published/games.tar.gz", "published/all.sgf"):
            single = os.path.join(self.root, "single-" + os.path.basename(source))
            converted = run([CLI, "sample", "sgf", single, source], self.root)
            games = re.search(r"games (\d+)", converted.stdout).group(1)
            run([CLI, "table", "build", "0", games], single)
            run([CLI, "model"], single)
            out = os.path.join(self.root, "driven-" + os.path.basename(source))
            r = run([PYTHON, DRIVER, "--local", "2", "--cli", CLI, "--shards", "3", "--renumber", out, source],
                    self.root)
            self.assertEqual(LAST_LINE.match(r.stdout.splitlines()[-1]).group(1), games, r.stdout)
            self.assertEqual(LAST_LINE.match(r.stdout.splitlines()[-1]).group(4), "3", r.stdout)
            self.assertTrue(filecmp.cmp(os.path.join(out, "RESUL", "DT.dat"), os.path.join(single, "RESUL", "DT.dat"),
                                        shallow=False))
            self.assertSameFiles(sample_files(out), sample_files(single))

    def test_shard_whose_worker_is_killed_is_run_again(self):
        out = os.path.join(self.root, "killed")
        r, figures = self.drive(out, "--shards", "3", "--kill-worker-once", "1")
        self.assertEqual(figures, [self.games, self.positions, self.skipped, 3])
        self.assertIn("shard-0001: 1 unfinished run(s)", r.stderr)
        self.assertTrue(filecmp.cmp(os.path.join(out, "RESUL", "DT.dat"),
                                    os.path.join(self.single, "RESUL", "DT.dat"), shallow=False))
        # Without --renumber the shards keep their own numbering from 0; nothing half-done is left.
        self.assertEqual(sorted(os.listdir(os.path.join(out, "shards"))),
                         ["shard-000%d%s" % (s, ext) for s in range(3) for ext in ("", ".counts")])
        self.assertEqual(sorted(os.listdir(out)), ["RESUL", "shards"])
        # The killed worker's gowb-cli (held still by the hook) died with it.
        self.assertEqual(processes_naming(out), [])

    def test_missing_path_is_refused_before_any_work(self):
        r = subprocess.run([PYTHON, DRIVER, "--local", "1", "--cli", CLI, "none-out", "no-such-folder"],
                           cwd=self.root, capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, "gowb-cli: sample sgf: no-such-folder: cannot read: No such file or directory; "
                                   "skipped\ndistributed.py: the paths cannot all be read (see above); nothing is done\n")
        self.assertFalse(os.path.exists(os.path.join(self.root, "none-out")))

    def test_an_empty_path_is_a_usage_error(self):
        for args in (["", "games"], ["empty-out", ""]):
            r = subprocess.run([PYTHON, DRIVER, "--local", "1", "--cli", CLI, *args], cwd=self.root,
                               capture_output=True, text=True, timeout=120)
            self.assertEqual(r.returncode, 2, r.stderr)
            self.assertIn("an empty path is no file or folder", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.root, "empty-out")))

    def test_renumber_refuses_samples_that_are_not_a_conversions(self):
        work = os.path.join(self.root, "work")
        shutil.copytree(self.single, work)
        os.remove(os.path.join(work, "index.tsv"))  # samples made another way, as sample sgf sees them
        before = everything_under(work)
        r = subprocess.run([PYTHON, DRIVER, "--local", "2", "--cli", CLI, "--renumber", work, "games"],
                           cwd=self.root, capture_output=True, text=True, timeout=600)
        self.assertEqual(r.returncode, 1)
        self.assertIn("OUT holds numbered sample files but no index.tsv", r.stderr)
        self.assertTrue(r.stderr.endswith("distributed.py: OUT cannot take the collection's samples (see above); "
                                          "nothing is done\n"), r.stderr)
        self.assertSameFiles(everything_under(work), before)

    def test_links_to_folders_are_followed_as_sample_sgf_follows_them(self):
        linked = os.path.join(self.root, "linked")
        os.makedirs(os.path.join(linked, "own"))
        shutil.copy(os.path.join(self.root, "games", "0007.sgf"), os.path.join(linked, "own", "a.sgf"))
        os.symlink(os.path.join(self.root, "games", "b-nested"), os.path.join(linked, "elsewhere"))
        run([CLI, "sample", "sgf", "single-linked", "linked"], self.root)
        out = os.path.join(self.root, "driven-linked")
        r = run([PYTHON, DRIVER, "--local", "2", "--cli", CLI, "--renumber", out, "linked"], self.root)
        self.assertTrue(LAST_LINE.match(r.stdout.splitlines()[-1]).group(1) == "6", r.stdout)
        self.assertSameFiles(sample_files(out), sample_files(os.path.join(self.root, "single-linked")))

    def test_another_writer_of_out_is_waited_for_or_refused(self):
        out = os.path.join(self.root, "locked")
        os.makedirs(out)
        fd = os.open(out, os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(fd, fcntl.LOCK_EX)  # another run into OUT
        try:
            r = subprocess.run([PYTHON, DRIVER, "--local", "1", "--cli", CLI, "--no-wait", out, "games"],
                               cwd=self.root, capture_output=True, text=True, timeout=120)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr, "distributed.py: %s: is being written by another process\n" % out)
            waiting = self.started([PYTHON, DRIVER, "--local", "1", "--cli", CLI, out, "games"], cwd=self.root,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            line = stderr_line_within(waiting, 120)
            self.assertEqual(line, "distributed.py: another process is writing %s; waiting for it\n" % out)
            self.assertEqual(os.listdir(out), [])
        finally:
            os.close(fd)
        _, err = waiting.communicate(timeout=600)
        self.assertEqual(waiting.returncode, 0, err)
        self.assertEqual(sorted(os.listdir(out)), ["RESUL", "shards"])

    def test_ctrl_c_stops_the_cluster_and_removes_what_the_run_made(self):
        many_games(self.root)
        out = os.path.join(self.root, "interrupted")
        shutil.copytree(self.single, out)
        before = everything_under(out)
        # In its own session, as a terminal's Ctrl-C reaches the whole foreground group.
        driver = self.started([PYTHON, DRIVER, "--local", "2", "--cli", CLI, "--renumber", "--shards", "6", out,
                               "many"], cwd=self.root, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              start_new_session=True)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and not shard_running(out):
            time.sleep(0.05)
        os.killpg(driver.pid, signal.SIGINT)
        stdout, stderr = driver.communicate(timeout=300)
        self.assertEqual(driver.returncode, 130, stderr)
        self.assertEqual(stderr, "distributed.py: interrupted: the cluster is stopped and what this run made is "
                                 "removed\n")
        self.assertSameFiles(everything_under(out), before)
        time.sleep(0.5)
        self.assertEqual(processes_naming(out), [])

    def test_a_late_writer_of_the_run_folder_is_waited_for_after_ctrl_c(self):
        stub = os.path.join(self.root, "late-writer-cli")
        with open(stub, "w") as f:
            f.write(LATE_WRITER_STUB)
        os.chmod(stub, os.stat(stub).st_mode | stat.S_IXUSR)
        out = os.path.join(self.root, "late")
        driver = self.started([PYTHON, DRIVER, "--local", "2", "--cli", stub, "--shards", "2", out, "games"],
                              cwd=self.root, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              start_new_session=True)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and not processes_naming(LATE_WRITER):
            time.sleep(0.05)
        self.assertTrue(processes_naming(LATE_WRITER), "the stand-in's late writer never started")
        os.killpg(driver.pid, signal.SIGINT)
        _, stderr = driver.communicate(timeout=300)
        self.assertEqual(driver.returncode, 130, stderr)
        self.assertEqual(stderr, "distributed.py: interrupted: the cluster is stopped and what this run made is "
                                 "removed\n")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and processes_naming(LATE_WRITER):
            time.sleep(0.05)
        self.assertFalse(os.path.lexists(out), everything_under(out) if os.path.isdir(out) else out)

    def test_a_killed_driver_leaves_out_to_the_next_writer_at_once(self):
        many_games(self.root)
        out = os.path.join(self.root, "driver-killed")
        driver = self.started([PYTHON, DRIVER, "--local", "2", "--cli", CLI, "--shards", "6", out, "many"],
                              cwd=self.root, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and not shard_running(out):
            time.sleep(0.05)
        self.assertTrue(shard_running(out), "no shard started")
        started = descendants(driver.pid)  # the fork server, the workers and their gowb-cli processes
        os.kill(driver.pid, signal.SIGKILL)
        driver.wait(timeout=60)
        killed = time.monotonic()
        # No process the driver started holds OUT's lock: the next writer is refused for a moment at most
        # (a worker ends within a second of its driver; the lock of one that held it would stay a minute).
        while True:
            r = subprocess.run([CLI, "sample", "sgf", "--no-wait", out, "games/0000.sgf"], cwd=self.root,
                               capture_output=True, text=True, timeout=120)
            if r.returncode == 0 or "is being written by another process" not in r.stderr:
                break
            if time.monotonic() > killed + 15:
                break
            time.sleep(0.1)
        self.assertEqual(r.returncode, 0, "%.1f s after the driver was killed: %s" % (time.monotonic() - killed,
                                                                                      r.stderr))
        deadline = time.monotonic() + 15  # and every process the driver started ends with it
        while time.monotonic() < deadline and still_running(started):
            time.sleep(0.1)
        self.assertEqual(still_running(started), [], "%.1f s after the driver was killed" % (time.monotonic() - killed))
        self.assertEqual(processes_naming(out), [])

    def test_a_shard_list_of_a_million_names(self):
        stub = os.path.join(self.root, "stub-cli")
        with open(stub, "w") as f:
            f.write(STUB)
        os.chmod(stub, os.stat(stub).st_mode | stat.S_IXUSR)
        log = os.path.join(self.root, "stub.log")
        r = subprocess.run([PYTHON, DRIVER, "--local", "2", "--cli", stub, "--shards", "2",
                            os.path.join(self.root, "million"), "games"], cwd=self.root, capture_output=True,
                           text=True, timeout=600, env=dict(os.environ, STUB_LOG=log))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout.splitlines()[-1], r"^games 1000000 positions 0 skipped 0 shards 2 seconds ")
        with open(log) as f:
            shards = sorted(tuple(int(x) for x in line.split()) for line in f)
        self.assertEqual(shards, [(500000, 0, 499999), (500000, 500000, 999999)])


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    try:
        import distributed  # noqa: F401 - the Debian package python3-distributed
    except ImportError:
        sys.exit("python3-distributed is missing: make setup installs it")
    unittest.main()
