#!/usr/bin/python3
"""Writes the COMMANDS section of gowb-cli(1) as a help2man include file, from the program itself:
the commands that `gowb-cli --help` lists, each with what `gowb-cli COMMAND --help` prints.

usage: command_pages.py GOWB_CLI OUT.h2m

In a command's text, a line "  TERM  description" (two blanks, a term, two or more blanks) becomes
a tagged paragraph; a line indented further continues the one before; "Options:" is a heading;
other lines are running text.
"""
import os
import re
import subprocess
import sys

ITEM = re.compile(r"^  (\S+(?: \S+)*)  +(\S.*)$")


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def help_of(cli, *args):
    return subprocess.run([cli, *args], check=True, capture_output=True, text=True).stdout


def command_names(main_help):
    lines = main_help.splitlines()
    at = lines.index("Commands:") + 1
    names = []
    while at < len(lines) and lines[at].startswith("  "):
        names.append(lines[at].split()[0])
        at += 1
    return names


def command_section(text):
    lines = text.splitlines()
    usage = lines[0][len("Usage: gowb-cli "):]
    out = [".SS \"%s\"" % roff(usage).replace('"', '\\(dq')]
    for line in lines[2:]:
        item = ITEM.match(line)
        if not line.strip():
            out.append(".PP")
        elif line == "Options:":
            out += [".I Options:", ".br"]
        elif item:
            out += [".TP", ".B %s" % roff(item.group(1)), roff(item.group(2))]
        else:
            out.append(roff(line.strip()))
    return out


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    cli, target = argv[1], argv[2]
    out = ["[COMMANDS]"]
    for name in command_names(help_of(cli, "--help")):
        out += command_section(help_of(cli, name, "--help"))
    with open(target + ".tmp", "w") as f:
        f.write("\n".join(out) + "\n")
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main(sys.argv)
