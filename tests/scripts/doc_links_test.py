#!/usr/bin/python3
"""The checker of the installed documents' links (scripts/check_doc_links.py): a folder of small
documents whose links all hold passes; a document with a missing picture or page fails and names
the file, the line and the link. Usage: doc_links_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_doc_links.py")


def check(files):
    """Writes `files` (relative path: text) into a fresh folder and runs the checker on it."""
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, timeout=60)
        return r.returncode, r.stderr.replace(root + os.sep, "")


class DocLinks(unittest.TestCase):
    def test_links_that_hold(self):
        files = {
            "guide.md": "![a picture](guide/01.png)\nSee [the formats](formats.md#files \"Files\").\n"
                        "[web](https://example.org/x.png) [mail](mailto:a@b) [here](#top)\n"
                        "`![code](missing.png)`\n```\n![fenced](missing.png)\n```\n"
                        "[ref]: guide/01.png\n",
            "guide/01.png": "png",
            "formats.md": "# Files\n",
        }
        self.assertEqual(check(files), (0, ""))

    def test_missing_targets_fail(self):
        cases = [
            ("a picture", {"heldout.md": "text\n![The view](heldout-view.png)\n"}, "heldout.md:2: heldout-view.png"),
            ("a page", {"guide.md": "See [formats](formats.md#files).\n"}, "guide.md:1: formats.md#files"),
            ("a reference", {"a.md": "[x][r]\n\n[r]: pictures/r.png\n"}, "a.md:3: pictures/r.png"),
            ("in a subfolder", {"sub/a.md": "![p](p.png)\n", "p.png": ""}, "sub/a.md:1: p.png"),
        ]
        for name, files, where in cases:
            with self.subTest(name):
                code, err = check(files)
                self.assertEqual(code, 1)
                self.assertIn("broken link " + where, err)

    def test_no_folder_is_a_usage_error(self):
        r = subprocess.run([sys.executable, CHECKER, "/nonexistent-folder"], capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 2)


if __name__ == "__main__":
    unittest.main()
