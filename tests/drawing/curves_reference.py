#!/usr/bin/env python3
"""Checks curve flattening and curve fitting with numpy.

usage: curves_reference.py CASES.json

Cases of kind "flatten" give a quadratic or cubic, a flatness t (squared
distance) and our polyline: its vertices must be curve points at increasing
parameters j / 1024, and the curve between two vertices must stay within
the distance the squared-distance test implies (sqrt(t) / 2 for a
quadratic, 3 sqrt(t) / 4 for a cubic) of the line through them. Cases of
kind "fit" give samples, a tolerance and our chain of cubics: every sample
must lie within sqrt(tolerance) of the chain, which must start and end at
the run's ends and join with shared tangents.
Exit 0 when all match, 1 on a mismatch, 77 without numpy.
"""
import json
import math
import sys

try:
    import numpy as np
except ImportError as error:
    print("numpy unavailable:", error)
    sys.exit(77)


def bernstein(controls, t):
    c = np.asarray(controls, dtype=float)
    n = len(c) - 1
    t = np.atleast_1d(np.asarray(t, dtype=float))[:, None]
    out = np.zeros((t.shape[0], 2))
    for i in range(n + 1):
        out += math.comb(n, i) * t ** i * (1 - t) ** (n - i) * c[i]
    return out


def line_distance(points, a, b):
    d = np.asarray(b) - np.asarray(a)
    length = np.hypot(*d)
    v = points - np.asarray(a)
    if length == 0:
        return np.hypot(v[:, 0], v[:, 1])
    return np.abs(d[0] * v[:, 1] - d[1] * v[:, 0]) / length


def check_flatten(case):
    controls = case["controls"]
    bound = (0.5 if len(controls) == 3 else 0.75) * math.sqrt(case["t"])
    grid = bernstein(controls, np.arange(1025) / 1024.0)
    fine = bernstein(controls, np.arange(8193) / 8192.0)
    poly = np.asarray(case["polyline"], dtype=float)
    if np.hypot(*(poly[0] - grid[0])) > 1e-9:
        return "polyline does not start at the curve's start"
    previous = 0
    for k in range(1, len(poly)):
        gaps = np.hypot(*(grid[previous + 1:] - poly[k]).T)
        hits = np.nonzero(gaps < 1e-9)[0]
        if hits.size == 0:
            return f"vertex {k} {poly[k]} is no curve point after parameter {previous}/1024"
        j = previous + 1 + int(hits[0])
        worst = line_distance(fine[previous * 8: j * 8 + 1], poly[k - 1], poly[k]).max()
        if worst > bound + 1e-9:
            return f"between vertices {k - 1} and {k} the curve strays {worst} > {bound}"
        previous = j
    if previous != 1024:
        return "polyline ends before the curve's end"
    return None


def check_fit(case):
    samples = np.asarray(case["samples"], dtype=float)
    chain = [np.asarray(s, dtype=float) for s in case["chain"]]
    if not chain:
        return "no segments"
    dense = np.vstack([bernstein(s, np.linspace(0, 1, 4001)) for s in chain])
    worst = max(np.hypot(*(dense - p).T).min() for p in samples)
    if worst > math.sqrt(case["tolerance"]) + 1e-9:
        return f"a sample lies {worst} from the chain"
    if np.hypot(*(chain[0][0] - samples[0])) > 1e-12 or np.hypot(*(chain[-1][3] - samples[-1])) > 1e-12:
        return "the chain does not span the run"
    for a, b in zip(chain, chain[1:]):
        if np.hypot(*(a[3] - b[0])) > 1e-12:
            return "segments do not meet"
        t_in, t_out = a[3] - a[2], b[1] - b[0]
        cross = t_in[0] * t_out[1] - t_in[1] * t_out[0]
        if abs(cross) > 1e-9 * (1 + np.hypot(*t_in) * np.hypot(*t_out)) or t_in @ t_out < 0:
            return "segments meet at a corner"
    return None


def main(args):
    if len(args) != 1:
        print(__doc__)
        return 2
    cases = json.load(open(args[0]))
    failed = 0
    for i, case in enumerate(cases):
        problem = check_flatten(case) if case["kind"] == "flatten" else check_fit(case)
        if problem:
            failed += 1
            print(f"case {i} ({case['kind']}): {problem}")
    print(f"{len(cases)} cases, {failed} failed")
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
