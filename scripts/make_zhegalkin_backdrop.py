#!/usr/bin/env python3
"""Writes the calculator window's backdrop: a 1000 x 655 bitmap, 8 bits per pixel, 236-colour
palette, RLE8-compressed. It shows Pascal's triangle modulo 2 (the XOR triangle of a single 1)
over a pale vertical gradient.

usage: scripts/make_zhegalkin_backdrop.py [OUTPUT]   (default src/zhegalkin/ui/backdrop.bmp)
"""
import struct
import sys

WIDTH, HEIGHT = 1000, 655
COLOURS = 236
GRADIENT = 200          # palette entries 0..199: background, top to bottom
TRIANGLE = GRADIENT     # entries 200..235: the triangle, shaded by depth
TRIANGLE_ROWS = 512
TRIANGLE_TOP = 80


def palette():
    entries = []
    for i in range(GRADIENT):  # pale blue-grey at the top to pale sand at the bottom
        t = i / (GRADIENT - 1)
        entries.append((round(226 + 14 * t), round(232 + 2 * t), round(240 - 22 * t)))
    shades = COLOURS - GRADIENT
    for i in range(shades):    # soft green, darker further down
        t = i / (shades - 1)
        entries.append((round(196 - 60 * t), round(224 - 40 * t), round(200 - 70 * t)))
    return entries


def pixel(x, y):
    r = y - TRIANGLE_TOP
    if 0 <= r < TRIANGLE_ROWS:
        c = x - (WIDTH // 2 - r // 2)
        if 0 <= c <= r and (c & r) == c:
            return TRIANGLE + r * (COLOURS - GRADIENT) // TRIANGLE_ROWS
    return y * GRADIENT // HEIGHT


def rle8_row(row):
    """Encoded runs of one row; an absolute run is used for stretches of varied pixels."""
    out = bytearray()
    i, n = 0, len(row)
    while i < n:
        run = 1
        while i + run < n and run < 255 and row[i + run] == row[i]:
            run += 1
        if run >= 3 or n - i < 3:
            out += bytes((run, row[i]))
            i += run
            continue
        j = i  # gather an absolute run until a repeat of three starts
        while j < n and j - i < 255:
            if j + 2 < n and row[j] == row[j + 1] == row[j + 2]:
                break
            j += 1
        count = j - i
        if count < 3:
            for k in range(i, j):
                out += bytes((1, row[k]))
        else:
            out += bytes((0, count)) + bytes(row[i:j])
            if count % 2:
                out += b"\0"
        i = j
    return out + b"\0\0"  # end of line


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "src/zhegalkin/ui/backdrop.bmp"
    data = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows
        data += rle8_row([pixel(x, y) for x in range(WIDTH)])
    data += b"\0\1"  # end of bitmap
    colour_table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette())
    offset = 14 + 40 + len(colour_table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, len(data), 3780, 3780,
                       COLOURS, COLOURS)
    with open(path, "wb") as f:
        f.write(header + info + colour_table + data)


if __name__ == "__main__":
    main()
