#!/usr/bin/python3
"""Checks that every local link and picture of the Markdown documents under DOC_DIR... points to a
file that is there: `[text](target)`, `![alt](target)` and `[name]: target` references, with a
`#fragment` or a `"title"` after the target left aside. Links with a scheme (https:, mailto:) and
bare fragments are not files and are skipped; code spans and fenced code blocks hold no links.
Prints each broken link as FILE:LINE: TARGET and exits with 1 when there is one.

Usage: check_doc_links.py DOC_DIR [DOC_DIR...]   (make deb runs it on the unpacked package's docs)
"""
import os
import re
import sys

INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def links(text):
    """(line number, target) of every link of a Markdown text, outside code."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            continue
        line = re.sub(r"`[^`]*`", "", line)
        for m in INLINE.finditer(line):
            yield number, m.group(1)
        m = REFERENCE.match(line)
        if m:
            yield number, m.group(1)


def broken_links(path):
    """The links of the document at `path` whose file is missing, as "PATH:LINE: TARGET"."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    folder = os.path.dirname(path)
    out = []
    for number, target in links(text):
        if SCHEME.match(target) or target.startswith("#"):
            continue
        local = target.split("#", 1)[0]
        if not os.path.exists(os.path.join(folder, local)):
            out.append("%s:%d: %s" % (path, number, target))
    return out


def markdown_files(root):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().split("\n")[-1], file=sys.stderr)
        return 2
    broken, checked = [], 0
    for root in argv[1:]:
        if not os.path.isdir(root):
            print("check_doc_links: no such folder: " + root, file=sys.stderr)
            return 2
        for path in markdown_files(root):
            checked += 1
            broken += broken_links(path)
    for b in broken:
        print("check_doc_links: broken link " + b, file=sys.stderr)
    if broken:
        return 1
    print("check_doc_links: every link of %d documents points to a file of the package" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
