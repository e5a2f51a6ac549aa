#!/usr/bin/env python3
"""Checks dashes and stroke outlines against Shapely and Cairo.

usage: stroke_reference.py MODE CASES.json

MODE dash: each case gives a polyline, a dash pattern (even count), an
offset and the pieces our dasher made; Shapely's substring of the dash
intervals must match them within 1e-9.
MODE shapely: each case gives a polyline, pen (width, join, cap, miter
limit) and our outline contours; the area the outline covers under the
non-zero rule must be within 0.1 % of Shapely's buffer.
MODE cairo: as shapely, but Cairo strokes the polyline and fills our
outline (winding rule), and the two coverages are compared.
Exit 0 when all match, 1 on a mismatch, 77 without the module.
"""
import json
import math
import sys

try:
    import numpy as np
except ImportError as error:
    print("numpy unavailable:", error)
    sys.exit(77)


def winding(contours, x, y):
    total = 0
    for c in contours:
        p = np.asarray(c, dtype=float)
        q = np.roll(p, -1, axis=0)
        up = (p[:, 1] <= y) & (q[:, 1] > y)
        down = (p[:, 1] > y) & (q[:, 1] <= y)
        side = (q[:, 0] - p[:, 0]) * (y - p[:, 1]) - (x - p[:, 0]) * (q[:, 1] - p[:, 1])
        total += int(np.sum(up & (side > 0))) - int(np.sum(down & (side < 0)))
    return total


def nonzero_area(contours):
    from shapely.geometry import LineString
    from shapely.ops import polygonize, unary_union

    rings = [c + [c[0]] for c in contours if len(c) >= 3]
    merged = unary_union([LineString(r) for r in rings])
    area = 0.0
    for face in polygonize(merged):
        pt = face.representative_point()
        if winding(rings, pt.x, pt.y) != 0:
            area += face.area
    return area


def dash_intervals(length, dashes, offset):
    total = sum(dashes)
    phase = math.fmod(offset, total)
    if phase < 0:
        phase += total
    out = []
    s = -phase
    i = 0
    while s < length:
        e = s + dashes[i % len(dashes)]
        if i % 2 == 0 and e > 0 and min(e, length) - max(s, 0) > 1e-12:
            out.append((max(s, 0.0), min(e, length)))
        s = e
        i += 1
    return out


def tidy(points):
    out = []
    for p in points:
        if not out or math.dist(p, out[-1]) > 1e-12:
            out.append(tuple(p))
    return out


def check_dash(case):
    from shapely.geometry import LineString
    from shapely.ops import substring

    pts = case["points"] + ([case["points"][0]] if case["closed"] else [])
    line = LineString(pts)
    want = [tidy(substring(line, a, b).coords) for a, b in dash_intervals(line.length, case["dashes"], case["offset"])]
    got = [tidy(p) for p in case["pieces"]]
    if len(want) != len(got):
        return f"{len(got)} pieces, Shapely {len(want)}"
    for i, (w, g) in enumerate(zip(want, got)):
        if len(w) != len(g):
            return f"piece {i}: {len(g)} points, Shapely {len(w)}"
        for a, b in zip(w, g):
            if math.dist(a, b) > 1e-9:
                return f"piece {i}: {b} != {a}"
    return None


def check_shapely(case):
    from shapely.geometry import LineString

    pts = case["points"] + ([case["points"][0]] if case["closed"] else [])
    caps = {0: 2, 1: 3, 2: 1}  # butt -> flat, square, round
    joins = {0: 2, 1: 1, 2: 3}  # miter -> mitre, round, bevel
    ref = LineString(pts).buffer(case["width"] / 2, resolution=64, cap_style=caps[case["cap"]],
                                 join_style=joins[case["join"]], mitre_limit=case["limit"])
    ours = nonzero_area(case["contours"])
    if abs(ours - ref.area) > 1e-3 * ref.area:
        return f"area {ours} != Shapely {ref.area} ({(ours - ref.area) / ref.area:+.4%})"
    return None


def check_cairo(case, cairo):
    scale = 4
    lo = np.min(np.array(case["points"]), axis=0) - case["width"] * 3
    hi = np.max(np.array(case["points"]), axis=0) + case["width"] * 3
    size = np.ceil((hi - lo) * scale).astype(int) + 2

    def render(draw):
        surface = cairo.ImageSurface(cairo.FORMAT_A8, int(size[0]), int(size[1]))
        ctx = cairo.Context(surface)
        ctx.scale(scale, scale)
        ctx.translate(-lo[0], -lo[1])
        draw(ctx)
        surface.flush()
        stride = surface.get_stride()
        data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(int(size[1]), stride)
        return data[:, : int(size[0])].astype(float) / 255.0

    def stroke(ctx):
        ctx.set_line_width(case["width"])
        ctx.set_line_join([cairo.LINE_JOIN_MITER, cairo.LINE_JOIN_ROUND, cairo.LINE_JOIN_BEVEL][case["join"]])
        ctx.set_line_cap([cairo.LINE_CAP_BUTT, cairo.LINE_CAP_SQUARE, cairo.LINE_CAP_ROUND][case["cap"]])
        ctx.set_miter_limit(case["limit"])
        ctx.move_to(*case["points"][0])
        for p in case["points"][1:]:
            ctx.line_to(*p)
        if case["closed"]:
            ctx.close_path()
        ctx.stroke()

    def fill(ctx):
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        for c in case["contours"]:
            ctx.move_to(*c[0])
            for p in c[1:]:
                ctx.line_to(*p)
            ctx.close_path()
        ctx.fill()

    theirs = render(stroke)
    ours = render(fill)
    total = theirs.sum()
    diff = np.abs(theirs - ours).sum()
    if abs(ours.sum() - total) > 2e-3 * total or diff > 5e-3 * total:
        return f"coverage {ours.sum()} vs Cairo {total}, differing by {diff}"
    return None


def main(args):
    if len(args) != 2:
        print(__doc__)
        return 2
    mode, path = args
    try:
        import shapely  # noqa: F401
        if mode == "cairo":
            import cairo
    except ImportError as error:
        print("module unavailable:", error)
        return 77
    cases = json.load(open(path))
    failed = 0
    for i, case in enumerate(cases):
        if mode == "dash":
            problem = check_dash(case)
        elif mode == "shapely":
            problem = check_shapely(case)
        else:
            problem = check_cairo(case, cairo)
        if problem:
            failed += 1
            print(f"case {i}: {problem}")
            print("  ", json.dumps({k: v for k, v in case.items() if k not in ("pieces", "contours")}))
    print(f"{mode}: {len(cases)} cases, {failed} failed")
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
