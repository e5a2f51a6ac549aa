#!/usr/bin/env python3
"""Checks rasterized coverage against a brute-force winding count, Shapely and Cairo.

usage: raster_reference.py CASES

CASES holds int64 fields: case count, then per case: factor n, even-odd flag,
simple flag, window left, top, width, height, polygon count, per polygon its
point count and points (x, y as float64), then width * height coverage bytes.

Per case: pixels 1.5 or more from every edge must be exactly 0 or 255 as the
winding number at their centre says (by the fill rule); the other pixels lie
within 2 * 255 / n of the fraction of 32 x 32 samples inside; for simple
shapes of 20 pixels and more the total lies within 0.5 % of Shapely's area
(the non-zero rule, which also fills the traced outline, up to 0.5 % over
the shape grown by one sub-pixel); Cairo's rendering of the same shape
meets the same per-pixel bounds against ours. Exit 0 when all hold, 1 otherwise, 77 without numpy, Shapely or Cairo.
"""
import struct
import sys

try:
    import numpy as np
    import shapely.geometry
    import cairo
except ImportError as error:
    print("reference modules unavailable:", error)
    sys.exit(77)


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def int(self):
        v = struct.unpack_from("<q", self.data, self.pos)[0]
        self.pos += 8
        return v

    def double(self):
        v = struct.unpack_from("<d", self.data, self.pos)[0]
        self.pos += 8
        return v

    def bytes(self, n):
        v = np.frombuffer(self.data, np.uint8, n, self.pos)
        self.pos += n
        return v


def edges_of(polys):
    e = []
    for p in polys:
        for i in range(len(p)):
            e.append((p[i], p[(i + 1) % len(p)]))
    return np.array(e, dtype=np.float64).reshape(-1, 4)


def winding(px, py, e):
    w = np.zeros(px.shape, np.int64)
    for x0, y0, x1, y1 in e:
        left = (x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)
        w += ((y0 <= py) & (py < y1) & (left > 0)).astype(np.int64)
        w -= ((y1 <= py) & (py < y0) & (left < 0)).astype(np.int64)
    return w


def inside(w, even_odd):
    return (w % 2 != 0) if even_odd else (w != 0)


def distance_to_edges(px, py, e):
    d = np.full(px.shape, np.inf)
    for x0, y0, x1, y1 in e:
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy
        t = np.zeros(px.shape) if ll == 0 else np.clip(((px - x0) * dx + (py - y0) * dy) / ll, 0, 1)
        d = np.minimum(d, np.hypot(px - (x0 + t * dx), py - (y0 + t * dy)))
    return d


def cairo_coverage(polys, even_odd, left, top, w, h):
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_A8, w)
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    ctx = cairo.Context(surface)
    ctx.translate(-left, -top)
    for p in polys:
        ctx.move_to(*p[0])
        for q in p[1:]:
            ctx.line_to(*q)
        ctx.close_path()
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if even_odd else cairo.FILL_RULE_WINDING)
    ctx.fill()
    surface.flush()
    data = np.frombuffer(surface.get_data(), np.uint8).reshape(h, stride)
    return data[:, :w].astype(np.int64)


def check(name, got, centre_inside, near, fine, n, area, failures):
    tol = 2 * 255 / n
    far = ~near
    want = np.where(centre_inside, 255, 0)
    bad = far & (got != want)
    if bad.any():
        y, x = np.argwhere(bad)[0]
        failures.append(f"{name}: interior pixel ({x}, {y}) is {got[y, x]}, not {want[y, x]}")
    diff = np.abs(got - fine) * near
    if diff.max() > tol:
        y, x = np.unravel_index(np.argmax(diff), diff.shape)
        failures.append(f"{name}: edge pixel ({x}, {y}) is {got[y, x]}, reference {fine[y, x]:.1f}, "
                        f"tolerance {tol:.1f}")
    if area is not None:
        total = got.sum() / 255.0
        if total < 0.995 * area[0] or total > 1.005 * area[1]:
            failures.append(f"{name}: area {total:.2f} outside {area[0]:.2f} .. {area[1]:.2f}")


def main():
    r = Reader(open(sys.argv[1], "rb").read())
    failures = []
    for case in range(r.int()):
        n, even_odd, simple = r.int(), r.int(), r.int()
        left, top, w, h = r.int(), r.int(), r.int(), r.int()
        polys = []
        for _ in range(r.int()):
            polys.append([(r.double(), r.double()) for _ in range(r.int())])
        got = r.bytes(w * h).reshape(h, w).astype(np.int64)
        e = edges_of(polys)
        ys, xs = np.mgrid[0:h, 0:w]
        cx, cy = xs + left + 0.5, ys + top + 0.5
        centre_inside = inside(winding(cx, cy, e), even_odd)
        near = distance_to_edges(cx, cy, e) < 1.5
        fine = np.zeros((h, w))
        k = 32
        offs = (np.arange(k) + 0.5) / k
        ny, nx = np.nonzero(near)
        for sy in offs:
            sx = offs[None, :]
            px = (nx[:, None] + left + sx)
            py = (ny[:, None] + top + sy) + 0 * sx
            fine[ny, nx] += inside(winding(px, py, e), even_odd).sum(axis=1)
        fine = fine * 255.0 / (k * k)
        fine[~near] = np.where(centre_inside[~near], 255.0, 0.0)
        area = None
        if simple:
            shape = shapely.geometry.Polygon(polys[0])
            b = shape.bounds
            if b[2] - b[0] >= 20 and b[3] - b[1] >= 20:
                # The non-zero rule also fills the traced outline cells, all
                # within one sub-pixel of the edges.
                grown = shape.area if even_odd else shape.buffer(1.0 / n, join_style=2).area
                area = (shape.area, grown)
        name = f"case {case} (n {n}, even-odd {even_odd})"
        check(name, got, centre_inside, near, fine, n, area, failures)
        ref = cairo_coverage(polys, even_odd, left, top, w, h)
        check(name + " against cairo", got, centre_inside, near, ref.astype(np.float64), n, None, failures)
    for f in failures[:40]:
        print(f)
    print(f"{len(failures)} failures")
    sys.exit(1 if failures else 0)


main()
