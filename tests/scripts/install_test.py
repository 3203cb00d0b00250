#!/usr/bin/python3
"""What `cmake --install` puts in place, installed from a build folder into a fresh prefix: the
programs, the Dask driver that finds the gowb-cli installed beside it, the manual pages with every
command, the menu entry and icons, bash completion that offers the installed program's commands and
options, the docs. Usage: install_test.py BUILD_DIR
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = None


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kw)


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="gowb-install-")
        r = run(["cmake", "--install", BUILD, "--prefix", cls.prefix])
        if r.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + r.stdout + r.stderr)
        cls.cli = os.path.join(cls.prefix, "bin", "gowb-cli")
        cls.commands = re.findall(r"^  ([a-z][a-z-]*) ", run([cls.cli, "--help"]).stdout.split("Commands:")[1]
                                  .split("\n\n")[0], re.M)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def man(self, name):
        with gzip.open(self.path("share/man/man1/%s.1.gz" % name), "rt") as f:
            return f.read()

    def test_files_in_place(self):
        for relative in ["bin/gowb", "bin/gowb-cli", "bin/gowb-distributed",
                         "share/gowb/scripts/make_kernel.py", "share/gowb/data/kernel19.dat",
                         "share/gowb/data/kernel9.dat", "share/applications/gowb.desktop",
                         "share/icons/hicolor/scalable/apps/gowb.svg", "share/icons/hicolor/48x48/apps/gowb.png",
                         "share/bash-completion/completions/gowb-cli", "share/doc/gowb/guide.md",
                         "share/doc/gowb/formats.md", "share/doc/gowb/copyright", "share/doc/gowb/changelog.gz"]:
            self.assertTrue(os.path.isfile(self.path(relative)), relative)
        for program in ["bin/gowb", "bin/gowb-cli", "bin/gowb-distributed", "share/gowb/scripts/make_kernel.py"]:
            self.assertTrue(os.access(self.path(program), os.X_OK), program)
        self.assertEqual(os.path.getsize(self.path("share/gowb/data/kernel19.dat")), 19 ** 4 * 8)
        # Every picture the guide shows is installed beside it.
        with open(self.path("share/doc/gowb/guide.md")) as f:
            pictures = re.findall(r"!\[[^\]]*\]\(([^)]+)\)", f.read())
        self.assertTrue(pictures)
        for picture in pictures:
            self.assertTrue(os.path.isfile(self.path("share/doc/gowb/" + picture)), picture)
        # And every link of every installed document (heldout.md's pictures too).
        checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_doc_links.py")
        r = run(["/usr/bin/python3", checker, self.path("share/doc")])
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_manual_pages(self):
        page = self.man("gowb-cli")
        self.assertGreater(len(self.commands), 10)
        for command in self.commands:
            self.assertRegex(page, r'\n\.SS "%s[ "]' % command.replace("-", r"\\-"), command)
        for section in ["SYNOPSIS", "COMMANDS", "FILES", "SEE ALSO"]:
            self.assertRegex(page, r'\n\.SH "?%s' % section, section)
        self.assertIn('.SS "Exit status:"', page)
        self.assertIn(r"\-\-levels", page)  # a command's options are there too
        gowb = self.man("gowb")
        self.assertIn(r"\-\-last\-folder", gowb)
        self.assertIn("gowb \\- the desktop workbench", gowb)
        self.assertIn(r"\-\-local", self.man("gowb-distributed"))

    def test_programs_answer_help_and_version(self):
        version = run([self.cli, "--version"]).stdout.split()[-1]
        cases = [
            (["bin/gowb", "--version"], 0, "gowb " + version + "\n"),
            (["bin/gowb", "--help"], 0, "Usage: gowb [FOLDER]"),
            (["bin/gowb", "--bogus"], 2, ""),
            (["bin/gowb", os.path.join(self.prefix, "no-such-folder")], 1, ""),
            (["bin/gowb-distributed", "--help"], 0, "usage: gowb-distributed"),
        ]
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for args, status, start in cases:
            r = run([self.path(args[0])] + args[1:], env=env)
            self.assertEqual(r.returncode, status, (args, r.stderr))
            self.assertTrue(r.stdout.startswith(start), (args, r.stdout))

    def test_driver_finds_the_gowb_cli_beside_it(self):
        env = dict(os.environ, PATH="/usr/bin:/bin")
        env.pop("GOWB_CLI", None)
        r = run([self.path("bin/gowb-distributed"), "--help"], env=env, cwd=self.prefix)
        self.assertIn("default:%s)" % self.cli, "".join(r.stdout.split()))  # the help may wrap the path

    def test_completion_offers_the_programs_words(self):
        completion = self.path("share/bash-completion/completions/gowb-cli")
        cases = [
            (["gowb-cli", "sa"], ["sample"]),
            (["gowb-cli", "t"], ["table", "tree", "tree-test"]),
            (["gowb-cli", "--v"], ["--version"]),
            (["gowb-cli", "play", "--s"], ["--size"]),
            (["gowb-cli", "sample", ""], ["master", "numbered", "sgf"]),
            (["gowb-cli", "table", "r"], ["random"]),
            (["gowb-cli", "tree", "--"], ["--corr", "--half", "--help", "--levels"]),
            (["gowb-cli", "suggest-test", "-"], ["--by", "--games-where", "--help", "--method", "--moves", "--sgf", "--tsv", "-j"]),
            (["gowb-cli", "moves", ""], ["fit", "learn", "show", "suggest"]),
            (["gowb-cli", "read", "game.sgf", "--c"], ["--compact"]),
            (["gowb-cli", "zhegalkin", "0101"], []),
        ]
        for words, expected in cases:
            script = ('source "%s"; COMP_WORDS=(%s); COMP_CWORD=%d; _gowb_cli; printf "%%s\\n" "${COMPREPLY[@]}"'
                      % (completion, " ".join("'%s'" % w for w in words), len(words) - 1))
            env = dict(os.environ, PATH=os.path.join(self.prefix, "bin") + ":/usr/bin:/bin")
            r = run(["bash", "-c", script], env=env)
            self.assertEqual(sorted(w for w in r.stdout.split("\n") if w), expected, words)


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
