#!/usr/bin/env python3
"""Draws the preview's tool cursors as 32 x 32 monochrome .cur files.

3007 is the zoom tool (a magnifier, hot spot at the lens centre), 3008 the
pan tool (an open hand, hot spot in the palm). Each cursor is a union of
simple shapes in groups: the edge pixels of a shape are black unless a
shape of another group covers them, the inside is white, everything else
transparent.

    python3 tools/make_view_cursors.py            # rewrites resources/artwork/
    python3 tools/make_view_cursors.py --check    # fails when a file is stale
    python3 tools/make_view_cursors.py --show     # prints the pictures
"""

import os
import struct
import sys

from artwork_common import OUT_DIR, disc, rounded_rect, stadium, write_or_check

SIZE = 32


def render(shapes):
    """Rows of 'B' (black), 'W' (white) and '.' (transparent), top row first.
    shapes: (group, inside) pairs, or bare insides each in a group of its own."""
    shapes = [s if isinstance(s, tuple) else (i, s) for i, s in enumerate(shapes)]
    def covered(shape, px, py):
        return shape(px + 0.5, py + 0.5)

    def edge(shape, px, py):
        if not covered(shape, px, py):
            return False
        return any(not covered(shape, px + dx, py + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    rows = []
    for py in range(SIZE):
        row = ""
        for px in range(SIZE):
            inside = [(g, s) for g, s in shapes if covered(s, px, py)]
            if not inside:
                row += "."
                continue
            black = False
            for g, s in inside:
                if edge(s, px, py) and not any(h != g and not edge(t, px, py) for h, t in inside):
                    black = True
            row += "B" if black else "W"
        rows.append(row)
    return rows


def lens_ring():
    outer = disc(12, 12, 9)
    inner = disc(12, 12, 6.6)
    return lambda x, y: outer(x, y) and not inner(x, y)


def zoom_cursor():
    # A black ring (drawn as a shape whose inside is the ring), a white lens,
    # a plus in it and a handle.
    ring = lens_ring()
    rows = render([disc(12, 12, 9), stadium(19.5, 19.5, 27, 27, 2.2)])
    lens = render([ring])
    out = []
    for py in range(SIZE):
        row = list(rows[py])
        for px in range(SIZE):
            if lens[py][px] != ".":
                row[px] = "B"
            if (py == 12 and 8 <= px <= 16) or (px == 12 and 8 <= py <= 16):
                row[px] = "B"
        out.append("".join(row))
    return out, (12, 12)


def pan_cursor():
    shapes = [
        ("palm", rounded_rect(9.5, 14, 23.5, 28, 3.5)),
        ("fingers", rounded_rect(9.5, 6, 13.4, 17, 2)),   # index
        ("fingers", rounded_rect(12.5, 3, 16.4, 17, 2)),  # middle
        ("fingers", rounded_rect(15.5, 4, 19.4, 17, 2)),  # ring
        ("fingers", rounded_rect(18.5, 7, 22.4, 18, 2)),  # little
        ("thumb", stadium(6.5, 15.5, 11, 21.5, 2.1)),
    ]
    return render(shapes), (16, 18)


def cursor_file(rows, hotspot):
    """A .cur file: one 32 x 32 image of 1 bit per pixel with its AND mask."""
    xor_rows = []
    and_rows = []
    for row in reversed(rows):  # bottom-up
        xor_bits = 0
        and_bits = 0
        for px, c in enumerate(row):
            bit = 1 << (31 - px)
            if c == "W":
                xor_bits |= bit
            elif c == ".":
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    palette = struct.pack("<II", 0x00000000, 0x00FFFFFF)
    bits = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, len(bits), 0, 0, 2, 0)
    image = header + palette + bits
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


CURSORS = [
    ("3007-zoom.cur", zoom_cursor),
    ("3008-pan.cur", pan_cursor),
]


def main():
    check = "--check" in sys.argv
    stale = []
    for name, make in CURSORS:
        rows, hotspot = make()
        if "--show" in sys.argv:
            print(name)
            print("\n".join(rows))
        data = cursor_file(rows, hotspot)
        if write_or_check(os.path.join(OUT_DIR, name), data, check):
            stale.append(name)
    if stale:
        print("stale: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
