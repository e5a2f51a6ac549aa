#!/usr/bin/env python3
"""Checks the outside fill against numpy.pad.

usage: outside_fill_reference.py CASES

Each case: eight little-endian int64 (mode, source width, height, bytes per
pixel, x, y, width, height of the filled rectangle), the background pixel,
the source pixels (rows top first) and the filled rectangle. Modes: 0 repeat
('wrap'), 1 clamp ('edge'), 2 background ('constant'), 3 mirror
('symmetric'). Exit 0 when all match, 1 on a mismatch, 77 without numpy.
"""
import sys

try:
    import numpy as np
except ImportError as error:
    print("numpy unavailable:", error)
    sys.exit(77)

PAD_MODES = {0: "wrap", 1: "edge", 3: "symmetric"}


def near_source(s, n, length, period):
    """An equivalent start closer to the source, so pads stay small for far
    rectangles: a whole number of periods away for the periodic modes, or just
    beside the source when the rectangle lies wholly on one side of it."""
    if period:
        return s % period if abs(s) > 10**6 else s
    if s + length <= 0:
        return -length
    return n if s >= n else s


def expected(src, mode, x, y, w, h, background):
    height, width, bpp = src.shape
    periodic = mode in (0, 3)
    x = near_source(x, width, w, (width if mode == 0 else 2 * width) if periodic else 0)
    y = near_source(y, height, h, (height if mode == 0 else 2 * height) if periodic else 0)
    left, right = max(0, -x), max(0, x + w - width)
    top, bottom = max(0, -y), max(0, y + h - height)
    pads = ((top, bottom), (left, right))
    if mode == 2:
        planes = [np.pad(src[:, :, c], pads, mode="constant", constant_values=background[c]) for c in range(bpp)]
        padded = np.stack(planes, axis=2)
    else:
        padded = np.pad(src, pads + ((0, 0),), mode=PAD_MODES[mode])
    return padded[y + top:y + top + h, x + left:x + left + w]


def main(path):
    data = open(path, "rb").read()
    offset = 0
    failed = 0
    total = 0
    while offset < len(data):
        mode, width, height, bpp, x, y, w, h = np.frombuffer(data, dtype="<i8", count=8, offset=offset)
        mode, width, height, bpp, x, y, w, h = map(int, (mode, width, height, bpp, x, y, w, h))
        offset += 64
        background = np.frombuffer(data, dtype=np.uint8, count=bpp, offset=offset)
        offset += bpp
        src = np.frombuffer(data, dtype=np.uint8, count=width * height * bpp, offset=offset).reshape(height, width, bpp)
        offset += width * height * bpp
        ours = np.frombuffer(data, dtype=np.uint8, count=w * h * bpp, offset=offset).reshape(h, w, bpp)
        offset += w * h * bpp
        theirs = expected(src, mode, x, y, w, h, background)
        total += 1
        if not np.array_equal(ours, theirs):
            bad = np.argwhere(np.any(ours != theirs, axis=2))
            j, i = bad[0]
            print(f"mode {mode}, source {width}x{height}, rect ({x}, {y}) {w}x{h}: {len(bad)} pixels differ, "
                  f"first at ({i}, {j}): ours {ours[j, i]}, numpy {theirs[j, i]}")
            failed += 1
    print(f"{total - failed} of {total} cases match numpy.pad")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
