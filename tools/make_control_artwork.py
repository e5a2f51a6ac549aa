#!/usr/bin/env python3
"""Draws the skinned controls' pictures from simple shapes.

Each picture is written as a headerless "RAW" file: 4 bytes per pixel in
the order blue, green, red, alpha (straight alpha), rows from the top. The
module's resource script names them by id. Shapes are sampled 4 x 4 per
pixel and composed front to back with "over" on premultiplied values.

    python3 tools/make_control_artwork.py            # rewrites resources/artwork/
    python3 tools/make_control_artwork.py --check    # fails when a file is stale
"""

import math
import os
import sys

from artwork_common import OUT_DIR, disc, rounded_rect, stadium, write_or_check

SAMPLES = 4

# Looks: (border, top fill, bottom fill, mark) as (r, g, b).
NORMAL = ((128, 134, 142), (252, 252, 253), (226, 229, 233), (48, 52, 58))
HOT = ((52, 116, 196), (250, 252, 255), (208, 226, 246), (28, 78, 150))
PRESSED = ((30, 78, 146), (196, 216, 240), (160, 190, 228), (16, 46, 102))


def band(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polyline(points, width):
    pieces = [stadium(ax, ay, bx, by, width / 2.0) for (ax, ay), (bx, by) in zip(points, points[1:])]
    return lambda x, y: any(inside(x, y) for inside in pieces)


def vertical(top, bottom, y0, y1):
    """A colour running from top at y0 to bottom at y1."""
    def colour(x, y):
        t = min(max((y - y0) / float(y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


def solid(rgb):
    return lambda x, y: rgb


def render(width, height, layers):
    """layers: (shape, colour, opacity) from the bottom up; returns BGRA bytes."""
    out = bytearray()
    for py in range(height):
        for px in range(width):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    sr = sg = sb = sa = 0.0
                    for shape, colour, opacity in layers:
                        if shape(x, y):
                            cr, cg, cb = colour(x, y)
                            sr = cr * opacity + sr * (1 - opacity)
                            sg = cg * opacity + sg * (1 - opacity)
                            sb = cb * opacity + sb * (1 - opacity)
                            sa = opacity + sa * (1 - opacity)
                    # Premultiplied sums of the samples.
                    r += sr
                    g += sg
                    b += sb
                    a += sa
            n = SAMPLES * SAMPLES
            alpha = a / n
            if alpha <= 0.0:
                out += bytes(4)
                continue
            # Back to straight alpha.
            out += bytes(
                int(round(min(255.0, v / (alpha * n)))) for v in (b, g, r)
            ) + bytes([int(round(alpha * 255))])
    return bytes(out)


# Slider track: a groove 5 pixels high through the middle of a 15 x 15
# piece, with rounded ends on the end pieces.
def track(look, part):
    border, top, bottom, _ = look
    y0, y1 = 4.5, 10.5
    if part == "left":
        outer = rounded_rect(2.0, y0, 15.0 + 4, y1, 3.0)
        inner = rounded_rect(3.0, y0 + 1, 15.0 + 4, y1 - 1, 2.0)
    elif part == "right":
        outer = rounded_rect(-4.0, y0, 13.0, y1, 3.0)
        inner = rounded_rect(-4.0, y0 + 1, 12.0, y1 - 1, 2.0)
    else:
        outer = band(-1.0, y0, 16.0, y1)
        inner = band(-1.0, y0 + 1, 16.0, y1 - 1)
    # The groove is shaded darker at the top, as if sunk.
    groove = vertical(tuple(c - 40 for c in bottom), top, y0 + 1, y1 - 1)
    return render(15, 15, [(outer, solid(border), 1.0), (inner, groove, 1.0)])


def thumb(look):
    border, top, bottom, _ = look
    return render(13, 13, [
        (disc(6.5, 7.0, 6.2), solid((0, 0, 0)), 0.18),  # soft shadow below
        (disc(6.5, 6.5, 6.0), solid(border), 1.0),
        (disc(6.5, 6.5, 5.0), vertical(top, bottom, 1.5, 11.5), 1.0),
    ])


def graph_frame():
    border, top, bottom, _ = NORMAL
    return render(48, 48, [
        (rounded_rect(0.0, 0.0, 48.0, 48.0, 4.0), solid(border), 1.0),
        (rounded_rect(1.0, 1.0, 47.0, 47.0, 3.0), vertical(top, bottom, 1.0, 47.0), 1.0),
    ])


def graph_background():
    # Opaque and seamless when tiled: a grid line every 12 pixels.
    def grid(x, y):
        return int(x) % 12 == 11 or int(y) % 12 == 11
    return render(48, 48, [
        (band(-1.0, -1.0, 49.0, 49.0), solid((250, 251, 252)), 1.0),
        (grid, solid((222, 226, 232)), 1.0),
    ])


def check_box(look):
    border, top, bottom, _ = look
    return render(16, 16, [
        (rounded_rect(0.5, 0.5, 15.5, 15.5, 3.0), solid(border), 1.0),
        (rounded_rect(1.5, 1.5, 14.5, 14.5, 2.0), vertical(top, bottom, 1.5, 14.5), 1.0),
    ])


def check_mark(look):
    mark = look[3]
    return render(11, 11, [(polyline([(1.6, 5.6), (4.3, 8.4), (9.4, 2.2)], 2.2), solid(mark), 1.0)])


PICTURES = [
    (129, "slider-track-left", lambda: track(NORMAL, "left")),
    (130, "slider-track-middle", lambda: track(NORMAL, "middle")),
    (131, "slider-track-right", lambda: track(NORMAL, "right")),
    (132, "slider-track-left-hot", lambda: track(HOT, "left")),
    (133, "slider-track-middle-hot", lambda: track(HOT, "middle")),
    (134, "slider-track-right-hot", lambda: track(HOT, "right")),
    (135, "slider-thumb", lambda: thumb(NORMAL)),
    (136, "slider-thumb-hot", lambda: thumb(HOT)),
    (137, "graph-frame", graph_frame),
    (138, "graph-background", graph_background),
    (139, "check-box", lambda: check_box(NORMAL)),
    (140, "check-box-hot", lambda: check_box(HOT)),
    (141, "check-box-pressed", lambda: check_box(PRESSED)),
    (142, "check-mark", lambda: check_mark(NORMAL)),
    (143, "check-mark-hot", lambda: check_mark(HOT)),
    (144, "check-mark-pressed", lambda: check_mark(PRESSED)),
]


def main(argv):
    check = "--check" in argv
    stale = []
    for rid, name, draw in PICTURES:
        path = os.path.join(OUT_DIR, "%d-%s.raw" % (rid, name))
        if write_or_check(path, draw(), check):
            stale.append(path)
    for path in stale:
        print("stale: " + path, file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
