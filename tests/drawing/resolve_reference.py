#!/usr/bin/env python3
"""Checks the antialias resolves exactly against a numpy model of their kernels.

usage: resolve_reference.py CASES

CASES holds int64 fields: case count, then per case: filter kind, factor n,
sub-pixel rectangle (left, top, right, bottom), sub-row count, per sub-row a
span count and spans (start, end), then the output window (left, top,
width, height) and its width * height coverage bytes (0 where nothing was
painted).

Model: box: (m * d + r) >> 8 with m covered samples, d = 65280 / n^2,
r = 65280 - n^2 d. Fixed cone (n = 4): each covered sample adds Q[s][k] and
Q[s][4 - k] to its pixel and right neighbour, Q[4 - s][..] likewise to the
row below; coverage is the high byte; the last row's shares below are not
painted. Cone and Gaussian: kernels in doubles (cone 1 - d / n, Gaussian
sigma 0.33 n, normalised), quantised by truncation to 65535 w with the
shortfall added at index n*n/2 (each must sum to 65535); coverage is the sum
of the covered weights >> 8. Exit 0 when every byte matches, 1 otherwise, 77
without numpy.
"""
import math
import struct
import sys

try:
    import numpy as np
except ImportError as error:
    print("numpy unavailable:", error)
    sys.exit(77)

Q = [[3912, 2934, 1956, 978, 0], [2934, 2529, 1725, 819, 0], [1956, 1725, 1145, 385, 0],
     [978, 819, 385, 0, 0], [0, 0, 0, 0, 0]]


def kernel(kind, n):
    c = (n - 1) / 2.0
    w = []
    for i in range(n):
        for j in range(n):
            if kind == 3:
                d = math.sqrt((i - c) * (i - c) + (j - c) * (j - c))
                v = 1.0 - d / n
                w.append(v if v > 0.0 else 0.0)
            elif kind == 4:
                s = 0.33 * n
                u, v = (i - c) / s, (j - c) / s
                w.append(math.exp(-0.5 * (u * u + v * v)))
            else:
                w.append(1.0 / (n * n))
    if kind in (3, 4):
        total = 0.0
        for v in w:
            total += v
        if total > 0.0:
            w = [v / total for v in w]
    q = [int(65535.0 * v) & 0xFFFF for v in w]
    q[n * n // 2] = (q[n * n // 2] + ((65535 - sum(q)) & 0xFFFF)) & 0xFFFF
    if sum(q) != 65535:
        raise SystemExit(f"kernel {kind}/{n} sums to {sum(q)}")
    return np.array(q, np.int64).reshape(n, n)


def main():
    data = open(sys.argv[1], "rb").read()
    pos = 0

    def nxt():
        nonlocal pos
        v = struct.unpack_from("<q", data, pos)[0]
        pos += 8
        return v

    failures = []
    for case in range(nxt()):
        kind, n = nxt(), nxt()
        left, top, right, bottom = nxt(), nxt(), nxt(), nxt()
        width, rows = right - left, bottom - top
        covered = np.zeros((rows, width), bool)
        for row in range(nxt()):
            for _ in range(nxt()):
                s, e = nxt(), nxt()
                covered[row, max(0, s):min(width, e)] = True
        wl, wt, ww, wh = nxt(), nxt(), nxt(), nxt()
        got = np.frombuffer(data, np.uint8, ww * wh, pos).reshape(wh, ww).astype(np.int64)
        pos += ww * wh
        pw, ph = width // n, rows // n
        want = np.zeros((wh, ww), np.int64)
        x0, y0 = left // n - wl, top // n - wt
        if kind == 1:
            acc = np.zeros((ph + 1, pw + 1), np.int64)
            for y, j in zip(*np.nonzero(covered)):
                py, s, p, k = y // 4, y % 4, j // 4, j % 4
                acc[py, p] += Q[s][k]
                acc[py, p + 1] += Q[s][4 - k]
                acc[py + 1, p] += Q[4 - s][k]
                acc[py + 1, p + 1] += Q[4 - s][4 - k]
            cov = (acc[:ph] & 0xFFFF) >> 8
        else:
            if kind in (3, 4):
                weights = np.tile(kernel(kind, n), (ph, pw))
                sums = (covered * weights).reshape(ph, n, pw, n).sum(axis=(1, 3))
                cov = sums >> 8
            else:
                d = 65280 // (n * n)
                r = 65280 - n * n * d
                m = covered.reshape(ph, n, pw, n).sum(axis=(1, 3))
                cov = (m * d + r) >> 8
        want[y0:y0 + cov.shape[0], x0:x0 + cov.shape[1]] = cov
        if not np.array_equal(got, want):
            y, x = np.argwhere(got != want)[0]
            failures.append(f"case {case} (kind {kind}, n {n}): pixel ({x + wl}, {y + wt}) is {got[y, x]}, "
                            f"model {want[y, x]}")
    for f in failures[:40]:
        print(f)
    print(f"{len(failures)} failures")
    sys.exit(1 if failures else 0)


main()
