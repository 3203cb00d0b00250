#!/usr/bin/env python3
"""Writes the seed corpora fuzz/corpus/NAME/ and the dictionaries fuzz/dict/NAME.dict.

Seeds are small inputs in each target's input layout (see the target's first comment and
fuzz/fuzz_files.h): SGF texts in several character sets, move-list files, and for the file
readers parts shaped over the target's valid example file. Run it again after changing a layout;
it replaces only the files whose names start with "seed-" (faults kept as regression cases are
named "fault-..." and stay).

Usage: fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MARK = b"\n--8<--\n"


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def example():
    """A part that is the target's example file as it stands."""
    return b"\x01" + u32(0)


def patch(offset, data):
    """The example with `data` written over it from `offset`."""
    return b"\x01" + u32(offset) + data


def cut(length):
    return b"\x02" + u32(length)


def raw(data):
    return b"\x00" + data


FOLDER = b"\x03"
MISSING = b""


def parts(*ps):
    return MARK.join(ps)


def examples_but(n, k, p):
    """n parts, each the example file, but part k, which is p."""
    ps = [example()] * n
    ps[k] = p
    return parts(*ps)


GAMES = [
    b"(;GM[1]FF[4]SZ[19]RE[B+R]PB[Black one]PW[White two];B[pd];W[dp];B[pq];W[dd])",
    b"(;GM[1]FF[4]CA[UTF-8]SZ[19]HA[3]KM[0.5]RE[W+R]PB[b]PW[w]AB[dd][pd][jj]\n;W[pp];B[dp];W[qf]C[a \\] comment\\\n"
    b" more];B[];W[tt])",
    b"(;FF[4]SZ[19]RE[W+2.5]AB[aa:cc]AW[pp:ss]AE[bb];B[dd](;W[ee];B[ff])(;W[gg]))",
    b"(;FF[4]SZ[9]RE[B+3];B[ee];W[cc])(;FF[4]SZ[19]RE[W+T];B[aa];W[ss])",
    b"(;FF[3]SZ[13:9]RE[B+1];B[ab])",
    b"(;GM[2]RE[B+R];B[aa])",
    b"mail header\n(;GM[1]RE[0];B[aa])\x1a",
    b"(;GM[1]RE[B+R];B[aa];B[ab];B[ba];W[bb];W[ac];W[ca];W[bd];W[db];W[aa])",
    b"(;GM[1]RE[W+R]PB[tab\there]PW[line\nbreak\\\\];B[aa])",
    b"(;RE[B+R];B[aa])junk;B[bb])(;RE[W+R];W[cc])",
    b"(B[aa];W[bb])",
    b"(;SZ[52]RE[B+R];B[zZ])",
    b"(;RE[B+R];B[aa][bb])",
    b"(;RE[B+R];B[aa]",
    b"(;C[unclosed",
    b"",
]

# (prefix index of sgf_collection_fuzz.cpp, rest of the file)
CHARSET_SEEDS = [
    (1, b"(;RE[B+R]PB[\xe6\x9c\xac];B[aa])"),
    (2, "(;RE[B+R]PB[本];B[aa])".encode("utf-16-le")),
    (3, "(;RE[W+R]PW[本];W[aa])".encode("utf-16-be")),
    (4, b"(;RE[B+R]PB[x];B[aa])"),
    (5, b"(;RE[W+R]PW[y];W[bb])"),
    (6, b"RE[B+R]PB[\xe6\x9c\xac\xff];B[aa])"),
    (7, b"RE[B+R]PB[caf\xe9];B[aa])"),
    (8, b"RE[B+R]PB[\x95\x5c]PW[\x83\x5d];B[aa])"),
    (9, b"RE[B+R]PB[\xa5\x5c\xa5\x5d];B[aa])"),
    (10, b"RE[W+R]PW[\x88\x40];W[aa])"),
    (11, b"RE[B+R]PB[\xb1\xbe];B[aa])"),
    (12, b"RE[B+R]PB[\x81\x30\x81\x30\x95\x5c];B[aa])"),
    (13, b"RE[B+R]PB[\xb1\xe8\x81\x5c];B[aa])"),
    (14, b"RE[B+R]PB[\x8f\xb0\xa1\x8e\xb1\xa4\xa2];B[aa])"),
    (15, b"RE[B+R]PB[\xc8\xe2\xe0\xed];B[aa])"),
    (16, b"RE[B+R]PB[\xe9\xd7\xc1\xce];B[aa])"),
    (17, b"RE[B+R];B[aa])"),
    (18, b";B[aa];W[bb])"),
    (19, b";B[aa]PB[\xff];W[bb])"),
]

LONG = [
    b"(;GM[1]FF[4]SZ[19]PlayerBlack[Kim]\nBlack[pd] White[dp] Black[pq]\nComment[B+Resign a b c d]\n)",
    b"(;GM[1]\nBlack[pd] White[dp]\r\n\tBlack[pq])\n",
    b"Comment[W+3.5] a",
    b"Comme",
    b"Black[pd]White[dp] Black[] White[] Black[p White[",
    b"PlayerBlack[Kim] BlackRank[3d] Black[aa] black[pd] Blackpd",
    b"Comment[B+Resign played Black[pd] in Tokyo White[dd]",
    b"Black[pd]" + b"z" * 1200 + b" White[dp]",
    b" ".join(b"Black[%c%c]" % (97 + i % 19, 97 + i // 19 % 19) for i in range(60)),
]

COMPACT = [
    b"(;GM[1] SZ[19]RE[W+2.5];B[pd];W[dd])",
    b"RE[0];B[pd])",
    b"SZ[19]RE[B+R];B[pd];W[dp];B[pq])",
    b"RE[B+R];B[pd];W[dp]C[x];B[aa])",
    b"RE[B+R];B[pd];W[];B[aa])",
    b"RE[B+R];B[pd];W[d",
    b";B[pd];W[dp]",
    b"xxRE",
    b"RE[W];B[aa] RE[B];B[bb]) RE[W];B[cc])",
    b"(;GM[1]SZ[19]RE[B+R]" + b"".join(b";%s[%c%c]" % (b"BW"[i % 2:i % 2 + 1], 97 + i % 19, 97 + i // 19 % 19)
                                        for i in range(150)) + b")",
]

OWN = [
    b"B[pd]\r\nW[dp]\r\nB[]\r\n",
    b"B[pd]\nW[dp]\rB[pq]",
    b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\\f0 B[pd]\\par\nW[dp]\\par\n}",
    b"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
    b"{\\*\\generator x}\\uc1\\pard\\plain\\f0 B[pd]\\par {\\b W[dp]}\\line \\'c8\\u1075?\\~\\-\\_"
    b"{\\field{\\*\\fldinst x}{\\fldrslt y}}\\bin4 abcd\\par}",
    b"{\\rtf1 \\u-3913?\\uc2\\u8364??x\\tab y\\par}",
    b"{\\rtf1{\\pict\\pngblip 89504e47}{\\*\\unknown z}B[aa]\\sect W[bb]\\page B[cc]\\row}",
    b"{\\rtf1\\ansi\\ansicpg1252 \\'80\\'ff\\'zz\\par \\{\\}\\\\\\par",
    b"{\\rtf1" + b"{" * 300 + b"B[aa]" + b"}" * 300 + b"}",
    b"{\\rtf1\\ucN\\u99999999999?\\par}",
    b"",
]

ZHEGALKIN = [
    b"".join(b"%d\r\n" % (i % 2) for i in range(16)),
    b"".join(b"%d\r\n" % ((i >> 2) % 2) for i in range(16)),
    b"1\r\n" * 16,
    b"0\n1\n0\n1\n",
    "1\r\n\u00e9\r\n1\r\n\U0001F600\r\n0\r\n1".encode("utf-8"),
    b"1\r\n\xff\r\n0\xc3\r\n1",
    b"",
]


def table_seeds():
    return [
        parts(example(), example(), example()),
        parts(example(), example(), MISSING),
        parts(patch(0, u32(7)), example(), MISSING),
        parts(patch(0, u32(0xFFFFFFFF)), example(), example()),
        parts(patch(4, u32(801)), example(), MISSING),
        parts(example(), cut(800 * 5 + 3), MISSING),
        parts(example(), patch(800 * 2, b"\x07\x02\xff"), MISSING),
        parts(example(), patch(10, b"\x01"), example()),
        parts(example(), example(), cut(20)),
        parts(FOLDER, example(), example()),
        parts(raw(u32(1) + u32(3)), raw(b"\x01\x00\x01" + b"\x00" * 797), MISSING),
        parts(MISSING, example(), example()),
    ]


def model_seeds():
    m = 8 + 28 * 800
    return [
        example(),
        cut(5142407),
        patch(0, u32(0x80000000)),
        patch(8, struct.pack("<d", float("nan"))),
        patch(8 + 8 * 799, struct.pack("<d", 1.5)),
        patch(m, u32(1 << 30)),
        patch(0, u32(0x7FFFFFFF) + u32(0x7FFFFFFF)),
        patch(m - 4 * 800, u32(0xFFFFFFFF)),
        patch(5142408, b"extra"),
        FOLDER,
        raw(b"short"),
    ]


def tree_seeds():
    return [
        parts(example(), example(), example(), example()),
        parts(example(), example(), MISSING, example()),
        parts(patch(0, u32(14)), example(), MISSING, example()),
        parts(patch(0, u32(0xFFFFFFFF)), example(), MISSING, example()),
        parts(example(), patch(0, struct.pack("<h", 799)), MISSING, example()),
        parts(example(), patch(0, struct.pack("<hhh", 5, -10000, 10000)), example(), example()),
        parts(example(), cut(32767), MISSING, example()),
        parts(example(), example(), cut(10), example()),
        parts(example(), example(), example(), raw(u32(0))),
        parts(example(), example(), example(), raw(u32(0x7FFFFFFF))),
        parts(FOLDER, example(), example(), FOLDER),
    ]


def counts_seeds():
    return [
        parts(example(), example()),
        parts(example(), MISSING),
        example(),
        patch(8, u32(1)),
        patch(8, u32(3)),
        patch(12, u32(801)),
        patch(12, u32(1)),
        patch(48, struct.pack("<q", -1)),
        patch(48, struct.pack("<q", 1 << 62)),
        parts(patch(48, struct.pack("<q", (1 << 63) - 1)), patch(48, struct.pack("<q", (1 << 63) - 1))),
        parts(example(), patch(20, u32(3))),
        parts(example(), patch(12, u32(4))),
        cut(63),
        FOLDER,
        raw(b"gowbcnt"),
    ]


def move_model_seeds():
    return [
        example(),
        patch(0, b"gowb moves 2"),
        patch(60, b"\t-1\t"),
        patch(200, b"1e400"),
        cut(120),
        FOLDER,
        raw(b"gowb moves 1\nfeature-set 1\n"),
    ]


def workbench_seeds():
    n = 14
    seeds = [parts(*[example()] * n)]

    def one(k, p):
        return examples_but(n, k, p)

    seeds += [
        one(0, patch(0, u32(65537))),
        one(0, patch(0, u32(0xFFFFFFFF))),
        one(0, patch(0, u32(40))),
        one(1, patch(4, u32(0x7FFFFFFF))),
        one(1, patch(10, u32(0x80000000))),
        one(1, cut(17)),
        one(2, patch(0, u32(1 << 20 + 1))),
        one(3, cut(799)),
        one(3, patch(0, b"\x05\x07")),
        one(4, patch(4, u32(0))),
        one(8, raw(b"")),
        one(9, patch(0, u32(801))),
        one(10, patch(4, u32(0))),
        one(11, patch(0, u32(26))),
        one(11, patch(0, u32(25))),
        one(12, patch(0, struct.pack("<hh", 16, 10000))),
        one(13, raw(u32(3))),
        one(13, raw(u32(0x7FFFFFFF))),
        parts(*([MISSING] * n)),
        parts(*([FOLDER] * n)),
    ]
    return seeds


def kernel_seeds():
    return [
        parts(example(), example()),
        parts(example(), MISSING),
        parts(MISSING, example()),
        parts(patch(8 * 1000, struct.pack("<d", float("inf"))), example()),
        parts(patch(0, struct.pack("<d", 1e308) * 4), patch(0, struct.pack("<d", -1e308) * 4)),
        parts(cut(1042567), cut(0)),
        parts(patch(1042568, b"x"), example()),
        parts(example(), patch(0, struct.pack("<d", float("nan")))),
        parts(FOLDER, FOLDER),
        parts(raw(b""), raw(b"\x00" * 8)),
    ]


def sample_seeds():
    n = 8
    seeds = [parts(*[example()] * n)]

    def one(k, p):
        return examples_but(n, k, p)

    seeds += [
        one(1, raw(u32(0xFFFFFFFF))),
        one(1, raw(u32(0x7FFFFFFF))),
        one(1, raw(b"\x01\x00")),
        one(0, cut(722 * 2 + 5)),
        one(0, patch(722 * 3 + 1, b"\x07")),
        one(0, FOLDER),
        one(0, MISSING),
        one(3, raw(u32(1000))),
        one(5, raw(u32(0x7FFFFFFF))),
        one(4, cut(20)),
        one(6, patch(3, b"\x09\x09")),
        parts(*([MISSING] * n)),
        parts(*([FOLDER] * n)),
    ]
    return seeds


def frame_seeds():
    return [
        example(),
        patch(18, u32(401)),
        patch(28, b"\x20\x00"),
        patch(10, u32(300)),
        patch(10, u32(200) + u32(100)) + b"\x00" * 200,
        patch(14, u32(39)),
        patch(0, b"MB"),
        cut(53),
        patch(54, b"\x00" * 100),
        FOLDER,
        raw(b"BM"),
    ]


def write_corpus(name, seeds):
    folder = os.path.join(HERE, "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for f in os.listdir(folder):
        if f.startswith("seed-"):
            os.remove(os.path.join(folder, f))
    for k, s in enumerate(seeds):
        with open(os.path.join(folder, "seed-%02d" % k), "wb") as out:
            out.write(s)


def write_dict(name, words):
    with open(os.path.join(HERE, "dict", name + ".dict"), "w", encoding="ascii") as out:
        out.write("# libFuzzer dictionary of fuzz-%s (written by fuzz/make_seeds.py)\n" % name)
        for w in words:
            out.write('"%s"\n' % "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else "\\x%02X" % ord(c) for c in w))


SGF_WORDS = ["(", ")", ";", "[", "]", "\\", "\\]", "(;", "GM[1]", "FF[4]", "SZ[19]", "SZ[9]", "SZ[13:9]", "CA[",
             "RE[B+R]", "RE[W+2.5]", "RE[0]", "RE[", "PB[", "PW[", "HA[", "KM[", "B[", "W[", "AB[", "AW[", "AE[",
             "B[]", "B[tt]", ":", "C[", "\x1a", "\xef\xbb\xbf", "\xff\xfe", "\xfe\xff"]
PART_WORDS = [MARK.decode(), "\x01\x00\x00\x00\x00", "\x02", "\x03"]


def game_stream_seeds():
    """The games as a tar, a zip, a gzip and a bzip2 file (read as a source), and in pieces."""
    import bz2
    import gzip
    import io
    import tarfile
    import zipfile
    collection = b"\n".join(GAMES)
    tar = io.BytesIO()
    with tarfile.open(fileobj=tar, mode="w", format=tarfile.USTAR_FORMAT) as t:
        for k, g in enumerate(GAMES):
            info = tarfile.TarInfo("games/%02d.sgf" % k)
            info.size, info.mtime = len(g), 1000000000
            t.addfile(info, io.BytesIO(g))
    packed = io.BytesIO()
    with zipfile.ZipFile(packed, "w", zipfile.ZIP_DEFLATED) as z:
        for k, g in enumerate(GAMES):
            z.writestr(zipfile.ZipInfo("games/%02d.sgf" % k, (2001, 1, 1, 0, 0, 0)), g)
            z.writestr(zipfile.ZipInfo("notes-%02d.txt" % k, (2001, 1, 1, 0, 0, 0)), b"not a game")
    return [b"\x00" + tar.getvalue(), b"\x00" + packed.getvalue(), b"\x00" + gzip.compress(collection, mtime=0),
            b"\x00" + bz2.compress(collection), b"\x00" + collection, b"\x07" + collection, b"\x01" + collection]


def main():
    write_corpus("sgf_collection", [b"\x00" + g for g in GAMES] + [bytes([k]) + s for k, s in CHARSET_SEEDS])
    write_corpus("sgf_conversion", GAMES + [b"\xef\xbb\xbf" + GAMES[0], "(;RE[B+R]PB[本];B[aa])".encode("utf-16")])
    write_corpus("long_sgf", LONG)
    write_corpus("compact_sgf", COMPACT)
    write_corpus("own_format", OWN)
    write_corpus("zhegalkin_input", ZHEGALKIN)
    write_corpus("table_pair", table_seeds())
    write_corpus("model_file", model_seeds())
    write_corpus("tree_files", tree_seeds())
    write_corpus("counts_file", counts_seeds())
    write_corpus("workbench_files", workbench_seeds())
    write_corpus("influence_kernels", kernel_seeds())
    write_corpus("sample_files", sample_seeds())
    write_corpus("frame_template", frame_seeds())
    write_corpus("game_stream", game_stream_seeds())
    write_corpus("move_model", move_model_seeds())

    for name in ("sgf_collection", "sgf_conversion", "game_stream"):
        write_dict(name, SGF_WORDS)
    write_dict("long_sgf", ["Black[", "White[", "Comment[", "Comme", "PlayerBlack[", "[B+", "[W+", " ", "\n", "]"])
    write_dict("compact_sgf", ["RE[B", "RE[W", "RE[", ";B[", ";W[", ")", "]", " ", "(;GM[1]SZ[19]"])
    write_dict("own_format", ["{\\rtf1", "{", "}", "\\par", "\\line", "\\sect", "\\page", "\\row", "\\tab", "\\'",
                              "\\u", "\\uc", "\\bin", "\\*", "{\\fonttbl", "{\\colortbl", "\\fcharset204",
                              "\\ansicpg1251", "\\ansicpg1252", "{\\pict", "{\\field", "\\fldrslt", "\\~", "\\-",
                              "\\_", "\\\\", "\\{", "\\}", "\r\n", "B[pd]"])
    write_dict("move_model", ["gowb moves 1\n", "feature-set ", "source ", "games ", " end ", " moves ", " to ",
                              "positions ", " candidates ", " iterations ", " converged ", " loglikelihood ",
                              "features ", "checksum ", "\t", "\n", "shape3x3:", "shape-diamond-r4:",
                              "shape-local:", "e+308", "-0"])
    write_dict("zhegalkin_input", ["0\r\n", "1\r\n", "\r\n", "\xc3\xa9", "\xf0\x9f\x98\x80"])
    for name in ("table_pair", "model_file", "tree_files", "counts_file", "workbench_files", "influence_kernels",
                 "sample_files", "frame_template"):
        write_dict(name, PART_WORDS + (["gowbcnts", "GOWBSET1"] if name in ("counts_file", "table_pair", "tree_files")
                                       else []))


if __name__ == "__main__":
    main()
