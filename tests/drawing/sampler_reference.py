#!/usr/bin/env python3
"""Checks the samplers against an integer numpy model of their pixel rules,
and plain bilinear against scipy.ndimage.map_coordinates.

usage: sampler_reference.py CASES

Each case: eight little-endian int64 (sampler kind, wrap mode, pixel format,
source width, height, position count, span length, scipy flag), the 8-byte
background pixel, the source pixels (rows top first), the positions (int32
x, y pairs in 24.8 fixed point) and the sampled pixels. With a span length
above 0 the positions are raw and are wrapped here span by span first.
Exit 0 when all match, 1 on a mismatch, 77 without numpy or scipy.
"""
import sys

try:
    import numpy as np
    from scipy import ndimage
except ImportError as error:
    print("numpy or scipy unavailable:", error)
    sys.exit(77)

# format code: (channels, bytes per channel, straight alpha)
LAYOUTS = {
    5: (1, 1, False), 6: (2, 1, True), 7: (3, 1, False), 8: (4, 1, True), 9: (4, 1, False),
    10: (1, 2, False), 11: (2, 2, True), 12: (3, 2, False), 13: (4, 2, True), 14: (4, 2, False),
}
# Formats read only by the nearest sampler, as raw bytes per pixel.
RAW_BYTES = {3: 1, 4: 2, 17: 12}

NEIGHBOURHOOD = {0: (1, 0), 1: (2, 0), 2: (4, -1)}

T = np.arange(256, dtype=np.float64) / 256.0
CUBIC = np.stack([np.trunc(c * 256.0) for c in (
    -T + 2 * T**2 - T**3, 1 - 2 * T**2 + T**3, T + T**2 - T**3, -T**2 + T**3)], axis=1).astype(np.int64)


def tdiv(a, b):
    """Integer division truncating toward zero, as C++ divides."""
    q = np.abs(a) // b
    return np.where(a < 0, -q, q)


def wrap_span(x, y, mode, width, height):
    w, h = 256 * width, 256 * height
    inside = lambda i: 0 <= x[i] < w and 0 <= y[i] < h
    if len(x) > 1 and inside(0) and inside(-1):
        return x, y
    if mode == 0:
        return x % w, y % h
    if mode == 1:
        return np.clip(x, 0, w - 1), np.clip(y, 0, h - 1)
    if mode == 3:
        mx, my = x % (2 * w), y % (2 * h)
        return np.where(mx < w, mx, 2 * w - 1 - mx), np.where(my < h, my, 2 * h - 1 - my)
    return x, y


def fetch(src, cols, rows, mode, background):
    height, width = src.shape[:2]
    if mode == 0:
        return src[rows % height, cols % width]
    if mode == 1:
        return src[np.clip(rows, 0, height - 1), np.clip(cols, 0, width - 1)]
    if mode == 3:
        mc, mr = cols % (2 * width), rows % (2 * height)
        return src[np.where(mr < height, mr, 2 * height - 1 - mr), np.where(mc < width, mc, 2 * width - 1 - mc)]
    inside = (cols >= 0) & (cols < width) & (rows >= 0) & (rows < height)
    values = src[np.clip(rows, 0, height - 1), np.clip(cols, 0, width - 1)]
    return np.where(inside[..., None], values, background)


def bilinear(nb, fx, fy, top):
    fx, fy = fx[:, None], fy[:, None]
    p0, p1, p2, p3 = nb[:, 0, 0], nb[:, 0, 1], nb[:, 1, 0], nb[:, 1, 1]
    a = p0 * 256 + fx * (p1 - p0)
    b = p2 * 256 + fx * (p3 - p2)
    plain = (a * 256 + fy * (b - a)) >> 16
    if top is None:
        return plain
    wide = top == 65535
    alpha = plain[:, -1:]
    q = nb[..., :-1] * nb[..., -1:]
    if wide:
        q = q // 65535
    q0, q1, q2, q3 = q[:, 0, 0], q[:, 0, 1], q[:, 1, 0], q[:, 1, 1]
    if wide:
        a = q0 * 256 + fx * (q1 - q0)
        b = q2 * 256 + fx * (q3 - q2)
        colour = ((a * 256 + fy * (b - a) + 32768) >> 16) * 65535 // np.maximum(alpha, 1)
    else:
        a = (q0 * 256 + fx * (q1 - q0)) >> 8
        b = (q2 * 256 + fx * (q3 - q2)) >> 8
        colour = ((a * 256 + fy * (b - a)) >> 8) // np.maximum(alpha, 1)
    colour = np.minimum(colour, top)
    colour = np.where(alpha == top, plain[:, :-1], colour)
    colour = np.where(alpha == 0, 0, colour)
    return np.concatenate([colour, alpha], axis=1)


def cubic_clamp(s, top):
    limit = 65536 if top == 255 else 1 << 24
    return np.where(s < 0, 0, np.where(s < limit, s >> 8, top))


def bicubic(nb, fx, fy, top, straight):
    wx = CUBIC[fx][:, None, :, None]   # (K, 1, i, 1)
    wy = CUBIC[fy][:, :, None]         # (K, j, 1)
    v = (wx * nb).sum(axis=2) >> 8     # (K, j, C)
    s = (wy * v).sum(axis=1)           # (K, C)
    plain = cubic_clamp(s, top)
    if not straight:
        return plain
    s_alpha = s[:, -1:]
    stored = plain[:, -1:]
    a8 = np.maximum(s_alpha >> 8, 1)
    q = nb[..., :-1] * nb[..., -1:]
    if top == 255:
        v = tdiv(((wx * q).sum(axis=2) >> 8) + 127, 255)
        s = (wy * v).sum(axis=1) >> 8
        colour = np.where(s < 0, 0, np.minimum(s * 255 // a8, 255))
    else:
        v = ((wx * (q // 65535)) >> 8).sum(axis=2)
        s = (wy * v).sum(axis=1)
        colour = np.where(s < 0, 0, np.minimum((s >> 8) * 65535 // a8, 65535))
    colour = np.where((s_alpha >> 8) == top, plain[:, :-1], colour)
    colour = np.where(stored == 0, 0, colour)
    return np.concatenate([colour, stored], axis=1)


def model(kind, mode, src, x, y, background, layout):
    height, width = src.shape[:2]
    n, off = NEIGHBOURHOOD[kind]
    cols = ((x >> 8) + off)[:, None] + np.arange(n)
    rows = ((y >> 8) + off)[:, None] + np.arange(n)
    nb = fetch(src, cols[:, None, :], rows[:, :, None], mode, background)  # (K, j, i, C)
    fx, fy = x & 255, y & 255
    if kind == 0:
        out = nb[:, 0, 0]
    else:
        channels, size, straight = layout
        top = 255 if size == 1 else 65535
        out = bilinear(nb, fx, fy, top if straight else None) if kind == 1 else bicubic(nb, fx, fy, top, straight)
    if mode == 2:
        near = ((x >= -256 * (off + n)) & (x < 256 * (width - off))
                & (y >= -256 * (off + n)) & (y < 256 * (height - off)))
        out = np.where(near[:, None], out, background)
    return out


def scipy_check(src, x, y, mode, background, ours):
    """Plain bilinear within one level of map_coordinates."""
    coords = [y / 256.0, x / 256.0]
    scipy_mode = "nearest" if mode == 1 else "grid-constant"
    worst = 0.0
    for c in range(src.shape[2]):
        theirs = ndimage.map_coordinates(src[:, :, c].astype(np.float64), coords, order=1, mode=scipy_mode,
                                         cval=float(background[c]), prefilter=False)
        worst = max(worst, float(np.max(np.abs(ours[:, c] - theirs))))
    return worst


def main(path):
    data = open(path, "rb").read()
    offset = 0
    total = failed = 0
    scipy_cases = 0
    while offset < len(data):
        header = [int(v) for v in np.frombuffer(data, dtype="<i8", count=8, offset=offset)]
        kind, mode, fmt, width, height, count, span, use_scipy = header
        offset += 64
        if fmt not in LAYOUTS:
            kind = 0  # formats without interpolation are read by the nearest sampler
        raw = kind == 0
        if fmt in LAYOUTS:
            channels, size, straight = LAYOUTS[fmt]
        else:
            channels, size, straight = RAW_BYTES[fmt], 1, False
        if kind == 0 and fmt in LAYOUTS:
            channels, size = channels * size, 1
        dtype = "<u1" if size == 1 else "<u2"
        bpp = channels * size
        background = np.frombuffer(data, dtype=dtype, count=channels, offset=offset).astype(np.int64)
        offset += 8
        src = np.frombuffer(data, dtype=dtype, count=width * height * channels, offset=offset)
        src = src.reshape(height, width, channels).astype(np.int64)
        offset += width * height * bpp
        points = np.frombuffer(data, dtype="<i4", count=2 * count, offset=offset).astype(np.int64).reshape(count, 2)
        offset += 8 * count
        ours = np.frombuffer(data, dtype=dtype, count=count * channels, offset=offset).astype(np.int64)
        ours = ours.reshape(count, channels)
        offset += count * bpp
        x, y = points[:, 0].copy(), points[:, 1].copy()
        if span > 0:
            for s in range(0, count, span):
                x[s:s + span], y[s:s + span] = wrap_span(x[s:s + span], y[s:s + span], mode, width, height)
        theirs = model(kind, mode, src, x, y, background, None if raw else (channels, size, straight))
        total += 1
        name = f"kind {kind}, wrap {mode}, format {fmt}, source {width}x{height}, {'reader' if span else 'sampler'}"
        if not np.array_equal(ours, theirs):
            bad = np.argwhere(np.any(ours != theirs, axis=1)).ravel()
            i = bad[0]
            print(f"{name}: {len(bad)} of {count} pixels differ, first #{i} at ({x[i]}, {y[i]}): "
                  f"ours {ours[i]}, model {theirs[i]}")
            failed += 1
            continue
        if use_scipy:
            scipy_cases += 1
            worst = scipy_check(src, x, y, mode, background, ours)
            if worst > 1.0:
                print(f"{name}: {worst} levels from map_coordinates")
                failed += 1
    print(f"{total - failed} of {total} cases match the model; {scipy_cases} checked with scipy")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
