#!/usr/bin/python3
"""Every test that ctest runs in a build folder has a time limit of its own (its TIMEOUT property),
so that a test that hangs fails instead of holding the run until CI's job is killed.
Usage: ctest_limits_test.py CTEST BUILD
"""
import json
import subprocess
import sys
import unittest

CTEST, BUILD = None, None


class CtestLimits(unittest.TestCase):
    def test_every_test_has_a_time_limit(self):
        r = subprocess.run([CTEST, "--show-only=json-v1"], cwd=BUILD, capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        tests = json.loads(r.stdout)["tests"]
        self.assertTrue(tests, "ctest lists no test in %s" % BUILD)

        def limit(test):
            for p in test.get("properties", []):
                if p["name"] == "TIMEOUT":
                    return float(p["value"])
            return 0.0

        unlimited = [t["name"] for t in tests if limit(t) <= 0]
        self.assertEqual(unlimited, [], "tests without a time limit: %s" % ", ".join(unlimited[:20]))


if __name__ == "__main__":
    CTEST, BUILD = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
