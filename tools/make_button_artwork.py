#!/usr/bin/env python3
"""Draws the button pictures and the maker's logo as PNG files with alpha.

Shapes come from the control-artwork generator's helpers and are sampled
the same way. PNG rows run from the top, so the loader shows them upright.

    python3 tools/make_button_artwork.py            # rewrites resources/artwork/
    python3 tools/make_button_artwork.py --check    # fails when a file is stale
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_control_artwork import OUT_DIR, band, disc, polyline, render, rounded_rect, solid, vertical  # noqa: E402


def png(width, height, bgra):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            b, g, r, a = bgra[(y * width + x) * 4:(y * width + x) * 4 + 4]
            rows += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def ring(cx, cy, r0, r1, start, end):
    """An arc band between radii r0 and r1 from angle start to end (degrees)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r0 <= d <= r1:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        return start <= a <= end
    return inside


def delete_preset():
    # A red cross on a pale disc.
    return render(16, 16, [
        (disc(8, 8, 7.2), vertical((250, 236, 234), (232, 200, 196), 1, 15), 1.0),
        (polyline([(4.5, 4.5), (11.5, 11.5)], 2.4), solid((190, 38, 32)), 1.0),
        (polyline([(11.5, 4.5), (4.5, 11.5)], 2.4), solid((190, 38, 32)), 1.0),
    ])


def save_preset():
    # A disk: a blue body, a light label and a dark shutter.
    return render(16, 16, [
        (rounded_rect(1.5, 1.5, 14.5, 14.5, 1.5), vertical((70, 110, 180), (38, 70, 130), 1, 15), 1.0),
        (band(4.0, 1.5, 12.0, 6.0), solid((226, 232, 240)), 1.0),
        (band(9.5, 2.5, 11.0, 5.0), solid((60, 70, 90)), 1.0),
        (rounded_rect(3.5, 8.5, 12.5, 14.5, 0.8), solid((250, 250, 250)), 1.0),
        (band(5.0, 10.5, 11.0, 11.3), solid((150, 160, 176)), 1.0),
        (band(5.0, 12.3, 11.0, 13.1), solid((150, 160, 176)), 1.0),
    ])


def maker_logo():
    # Three nested open rings turning toward a dot, the maker's name drawn
    # as a bar beneath.
    cx, cy = 42.5, 36.0
    return render(85, 80, [
        (ring(cx, cy, 28.0, 33.0, 40.0, 320.0), vertical((40, 96, 150), (20, 56, 104), 2, 70), 1.0),
        (ring(cx, cy, 19.0, 23.5, 55.0, 305.0), vertical((70, 140, 196), (36, 92, 150), 10, 60), 1.0),
        (ring(cx, cy, 10.5, 14.5, 70.0, 290.0), vertical((120, 184, 226), (64, 130, 184), 20, 52), 1.0),
        (disc(cx + 26.0, cy, 4.5), solid((224, 120, 40)), 1.0),
        (rounded_rect(14.0, 73.0, 71.0, 78.0, 2.5), solid((40, 56, 80)), 0.85),
    ])


def noise_sample():
    # A pipette over a grain of noise dots.
    dots = [(3.0, 14.5), (5.5, 12.0), (2.5, 10.5), (6.5, 15.5), (8.5, 13.5)]
    layers = [(disc(x, y, 1.0), solid((90, 90, 90)), 0.9) for x, y in dots]
    layers += [
        (polyline([(9.0, 11.0), (15.0, 5.0)], 3.0), solid((210, 220, 232)), 1.0),
        (polyline([(9.0, 11.0), (15.0, 5.0)], 1.2), solid((120, 150, 190)), 1.0),
        (polyline([(14.0, 6.0), (17.5, 2.5)], 4.0), solid((52, 60, 72)), 1.0),
        (polyline([(7.5, 12.5), (9.0, 11.0)], 1.4), solid((52, 60, 72)), 1.0),
    ]
    return render(20, 18, layers)


PICTURES = [
    (103, "delete-preset", 16, 16, delete_preset),
    (104, "save-preset", 16, 16, save_preset),
    (105, "maker-logo", 85, 80, maker_logo),
    (150, "noise-sample", 20, 18, noise_sample),
]


def main(argv):
    check = "--check" in argv
    os.makedirs(OUT_DIR, exist_ok=True)
    stale = []
    for rid, name, width, height, draw in PICTURES:
        path = os.path.join(OUT_DIR, "%d-%s.png" % (rid, name))
        data = png(width, height, draw())
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    stale.append(path)
        else:
            with open(path, "wb") as f:
                f.write(data)
    for path in stale:
        print("stale: " + path, file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
