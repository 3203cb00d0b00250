#!/usr/bin/python3
"""scripts/distributed.py on a local Dask cluster of 2 workers (loopback only), against the
single-machine path over the same generated collection: `sample sgf`, `table build 0 G`, `model`.

The model file, the renumbered sample files and the index are the same bytes; a shard whose worker
is killed once is run again and the model is still the same; a second run into the same OUT gives
the same files. Usage: distributed_test.py GOWB_CLI
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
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


def sample_files(out):
    """Relative path -> bytes of every numbered sample file and the index under `out`."""
    files = {}
    for folder in ("go_0", "go_0u", "go_1", "go_1u"):
        for name in os.listdir(os.path.join(out, folder)):
            with open(os.path.join(out, folder, name), "rb") as f:
                files[folder + "/" + name] = f.read()
    with open(os.path.join(out, "index.tsv"), "rb") as f:
        files["index.tsv"] = f.read()
    return files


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
            self.assertEqual(sample_files(out), sample_files(self.single))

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

    def test_missing_path_is_refused_before_any_work(self):
        r = subprocess.run([PYTHON, DRIVER, "--local", "1", "--cli", CLI, "none-out", "no-such-folder"],
                           cwd=self.root, capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no-such-folder: neither a readable file nor a folder", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.root, "none-out")))


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    try:
        import distributed  # noqa: F401 - the Debian package python3-distributed
    except ImportError:
        sys.exit("python3-distributed is missing: make setup installs it")
    unittest.main()
