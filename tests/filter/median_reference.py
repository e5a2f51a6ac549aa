#!/usr/bin/env python3
"""Checks the row graph's median against scipy.ndimage.median_filter.

usage: median_reference.py WINDOW INPUT.pgm OUTPUT.pgm [WINDOW INPUT OUTPUT ...]

OUTPUT is the module's median of INPUT. Only pixels whose window lies wholly
inside the image are compared: the module's border mirror is not one of
SciPy's modes. Exit 0 when all match, 1 on a mismatch, 77 without SciPy.
"""
import re
import sys

try:
    import numpy as np
    from scipy import ndimage
except ImportError as error:
    print("scipy unavailable:", error)
    sys.exit(77)


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m:
        raise ValueError(f"{path}: not a binary PGM")
    w, h = int(m.group(1)), int(m.group(2))
    pixels = np.frombuffer(data, dtype=np.uint8, count=w * h, offset=m.end())
    return pixels.reshape(h, w)


def main(args):
    if len(args) == 0 or len(args) % 3:
        print(__doc__)
        return 2
    failed = False
    for i in range(0, len(args), 3):
        window, source, ours = int(args[i]), read_pgm(args[i + 1]), read_pgm(args[i + 2])
        half = window // 2
        h, w = source.shape
        if h <= 2 * half or w <= 2 * half:
            print(f"window {window}: image {w}x{h} has no inner pixel")
            failed = True
            continue
        theirs = ndimage.median_filter(source, size=window, mode="reflect")
        inner = (slice(half, h - half), slice(half, w - half))
        diff = np.argwhere(ours[inner] != theirs[inner])
        if diff.size:
            y, x = diff[0] + half
            print(f"window {window}, {w}x{h}: {len(diff)} pixels differ, first at "
                  f"({x}, {y}): ours {ours[y, x]}, scipy {theirs[y, x]}")
            failed = True
        else:
            print(f"window {window}, {w}x{h}: {ours[inner].size} inner pixels match")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
