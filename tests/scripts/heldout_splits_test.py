#!/usr/bin/env python3
"""The held-out figures split by the rows' facts, checked by an independent reading of index.tsv
and the sample files (scripts/check_heldout.py) on a conversion of generated games with handicaps
given in several ways and komi of several kinds; and the games --games-where keeps, counted from
the index by this script.

    heldout_splits_test.py build/gowb-cli
"""
import os
import subprocess
import sys
import tempfile
import unittest

CLI = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "gowb-cli"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PYTHON = "/usr/bin/python3"
TIMEOUT = 300


def run(args, cwd):
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=TIMEOUT)
    if r.returncode != 0:
        raise AssertionError("%s: status %d\n%s%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r.stdout


class HeldOutSplits(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = cls.tmp.name
        run([PYTHON, os.path.join(SOURCE, "bench", "make_sgf_games.py"), "games", "60", "120", "--facts"], cls.root)
        run([CLI, "sample", "sgf", "conv", "games"], cls.root)
        cls.conv = os.path.join(cls.root, "conv")
        run([CLI, "table", "build", "0", "40"], cls.conv)
        run([CLI, "tree", "--levels", "5"], cls.conv)
        with open(os.path.join(cls.conv, "index.tsv"), encoding="utf-8") as f:
            cls.index = [line.rstrip("\n").split("\t") for line in f]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_fixture_holds_games_of_every_kind(self):
        handicaps = {row[8] for row in self.index}
        komi = {row[9] for row in self.index}
        self.assertIn("0", handicaps)
        self.assertTrue(any(h not in ("0", "") for h in handicaps), handicaps)
        self.assertTrue({"0.5", "6.5", "7.5", ""} <= komi, komi)

    def test_every_split_agrees_with_an_independent_reading(self):
        check = os.path.join(SOURCE, "scripts", "check_heldout.py")
        for window in (["--window", "10", "60"], ["--window", "0", "80"]):
            out = run([PYTHON, check, CLI, self.conv, "40", "60", *window, "--by", "colour,handicap,moves",
                       "--train", "0", "40"], self.root)
            self.assertIn("agree", out)

    def test_games_where_keeps_the_games_whose_facts_hold(self):
        cases = [
            ("handicap=0", lambda r: r[8] == "0"),
            ("handicap>=2", lambda r: r[8] not in ("", "0") and int(r[8]) >= 2),
            ("komi>=6", lambda r: r[9] != "" and float(r[9]) >= 6),
            ("komi=0, handicap=0", lambda r: r[9] != "" and float(r[9]) == 0 and r[8] == "0"),
            ("winner=W and rules=", lambda r: r[4] == "W" and r[14] == ""),
        ]
        for expr, keep in cases:
            want = sum(1 for r in self.index[40:60] if keep(r))
            out = run([CLI, "tree-test", "40", "60", "--games-where", expr], self.conv)
            self.assertIn("games kept %d of 20 by '%s'" % (want, expr), out.splitlines(), expr)
            built = run([CLI, "count", "40", "60", os.path.join(self.root, "c.counts"), "--games-where", expr],
                        self.conv)
            self.assertIn("games kept %d of 20 by '%s'" % (want, expr), built.splitlines(), expr)


if __name__ == "__main__":
    unittest.main()
