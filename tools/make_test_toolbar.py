#!/usr/bin/env python3
"""Writes the framework tests' toolbar bitmap: two 16 x 15 images side by
side (a red square, a blue cross) as a 24-bit .bmp.

    python3 tools/make_test_toolbar.py   # rewrites tests/platform/win32/TestToolbar.bmp
"""

import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "platform", "win32",
                   "TestToolbar.bmp")
W, H = 32, 15
GREY = (192, 192, 192)


def pixel(x, y):
    if x < 16:
        return (220, 40, 40) if 3 <= x <= 12 and 3 <= y <= 11 else GREY
    u = x - 16
    return (40, 60, 220) if abs(u - y) <= 1 or abs(u - (14 - y)) <= 1 else GREY


def main():
    row_bytes = (W * 3 + 3) // 4 * 4
    rows = []
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(W):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(OUT, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main()
