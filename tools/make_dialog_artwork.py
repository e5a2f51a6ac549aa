#!/usr/bin/env python3
"""Draws the preview dialog's toolbar bitmap and icon.

128-toolbar.bmp: two 16 x 15 buttons side by side (32 x 15, 24-bit), the
zoom tool (a magnifier) and the pan tool (a four-way arrow), on the grey
that the toolbar maps to the button face. 128-dialog.ico: the dialog icon
at 16 x 16 and 32 x 32 (32-bit with alpha): a lens over a sharp edge.

    python3 tools/make_dialog_artwork.py            # rewrites resources/artwork/
    python3 tools/make_dialog_artwork.py --check    # fails when a file is stale
"""

import os
import struct
import sys

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "artwork")
FACE = (192, 192, 192)  # mapped to the 3D face colour when loaded
DARK = (32, 32, 32)
GLASS = (230, 200, 120)


def magnifier(x, y):
    d = (x - 6) ** 2 + (y - 6) ** 2
    if 14 <= d <= 26:
        return DARK
    if d < 14:
        return GLASS
    if x >= 9 and y >= 9 and abs((x - 9) - (y - 9)) <= 1 and x <= 14:
        return DARK
    return FACE


def arrows(x, y):
    cx, cy = 7, 7
    ax, ay = abs(x - cx), abs(y - cy)
    if (ax == 0 and ay <= 6) or (ay == 0 and ax <= 6):
        return DARK
    # Arrow heads: a triangle at each end.
    for dist, across in ((ay, ax), (ax, ay)):
        if 4 <= dist <= 6 and across <= 6 - dist and across <= 2:
            return DARK
    return FACE


def bmp(width, height, pixel):
    stride = (width * 3 + 3) & ~3
    rows = b""
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (stride - width * 3)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 54) + header + rows


def toolbar(x, y):
    return magnifier(x, y) if x < 16 else arrows(x - 16, y)


def icon_pixel(size, x, y):
    """(r, g, b, a) of the icon at size: a dark and a light half split by a
    sharp edge, a lens ring over it."""
    s = size / 32.0
    fx, fy = x / s, y / s
    d = (fx - 13) ** 2 + (fy - 13) ** 2
    if 64 <= d <= 110:
        return (40, 40, 48, 255)
    if fx >= 19 and fy >= 19 and abs(fx - fy) <= 2.2 and fx <= 30:
        return (40, 40, 48, 255)
    if d < 64:
        return (250, 250, 250, 255) if fx < fy else (70, 110, 170, 255)
    return (0, 0, 0, 0)


def icon_image(size):
    rows = b""
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = icon_pixel(size, x, y)
            rows += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(size):
            if icon_pixel(size, x, y)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    return header + rows + mask


def ico():
    images = [icon_image(16), icon_image(32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    files = {
        "128-toolbar.bmp": bmp(32, 15, toolbar),
        "128-dialog.ico": ico(),
    }
    check = "--check" in sys.argv
    stale = []
    for name, data in files.items():
        path = os.path.join(OUT_DIR, name)
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("stale: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
