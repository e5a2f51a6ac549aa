#!/usr/bin/env python3
"""Checks elliptical arcs (endpoint form to centre form, cubic pieces) with numpy.

usage: arc_reference.py CASES

Each line of CASES: x0 y0 x1 y1 rx ry rotation large sweep | cx cy rx ry
start sweep | pieces, then 4 * pieces points (x y). The centre form is
computed from the endpoint parameters by the standard conversion and
compared within 1e-9; the pieces are rebuilt from the reference centre form
and compared by evaluation within 1e-6. Exit 0 when all match, 1 on a
mismatch, 77 without numpy.
"""
import math
import sys

try:
    import numpy as np
except ImportError as error:
    print("numpy unavailable:", error)
    sys.exit(77)


def centre_form(x0, y0, x1, y1, rx, ry, rot, large, sweep):
    phi = math.radians(rot)
    c, s = math.cos(phi), math.sin(phi)
    rot_m = np.array([[c, -s], [s, c]])
    d = (np.array([x0, y0]) - np.array([x1, y1])) / 2.0
    p = rot_m.T @ d
    rx, ry = abs(rx), abs(ry)
    lam = (p[0] / rx) ** 2 + (p[1] / ry) ** 2
    if lam > 1.0:
        rx *= math.sqrt(lam)
        ry *= math.sqrt(lam)
    if lam >= 1.0:
        k = 0.0  # the chord is a diameter
    else:
        num = max(0.0, rx * rx * ry * ry - rx * rx * p[1] ** 2 - ry * ry * p[0] ** 2)
        den = rx * rx * p[1] ** 2 + ry * ry * p[0] ** 2
        k = math.sqrt(num / den)
    if large == sweep:
        k = -k
    cp = k * np.array([rx * p[1] / ry, -ry * p[0] / rx])
    centre = rot_m @ cp + (np.array([x0, y0]) + np.array([x1, y1])) / 2.0
    u = np.array([(p[0] - cp[0]) / rx, (p[1] - cp[1]) / ry])
    v = np.array([(-p[0] - cp[0]) / rx, (-p[1] - cp[1]) / ry])
    theta1 = math.atan2(u[1], u[0])
    dtheta = math.atan2(u[0] * v[1] - u[1] * v[0], u @ v)
    if not sweep and dtheta > 0:
        dtheta -= 2 * math.pi
    elif sweep and dtheta < 0:
        dtheta += 2 * math.pi
    return centre, rx, ry, phi, theta1, dtheta


def bezier(points, t):
    p = np.array(points)
    b = np.array([(1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3])
    return b @ p


def reference_pieces(centre, rx, ry, phi, theta1, dtheta):
    n = min(4, math.ceil(abs(dtheta) / (math.pi / 2) - 1e-8))
    step = dtheta / n
    c, s = math.cos(phi), math.sin(phi)
    rot_m = np.array([[c, -s], [s, c]])

    def point(a):
        return centre + rot_m @ np.array([rx * math.cos(a), ry * math.sin(a)])

    def tangent(a):
        return rot_m @ np.array([-rx * math.sin(a), ry * math.cos(a)])

    k = 4.0 / 3.0 * math.tan(step / 4.0)
    out = []
    for i in range(n):
        a, b = theta1 + i * step, theta1 + (i + 1) * step
        out.append([point(a), point(a) + k * tangent(a), point(b) - k * tangent(b), point(b)])
    return out


def angle_diff(a, b):
    return abs((a - b + math.pi) % (2 * math.pi) - math.pi)


def main(args):
    if len(args) != 1:
        print(__doc__)
        return 2
    failed = 0
    cases = 0
    for line in open(args[0]):
        if not line.strip():
            continue
        cases += 1
        given, ours, pieces = line.split("|")
        x0, y0, x1, y1, rx, ry, rot, large, sweep = [float(v) for v in given.split()]
        ocx, ocy, orx, ory, ostart, osweep = [float(v) for v in ours.split()]
        centre, rrx, rry, phi, theta1, dtheta = centre_form(x0, y0, x1, y1, rx, ry, rot, int(large), int(sweep))
        errors = []
        if abs(ocx - centre[0]) > 1e-9 or abs(ocy - centre[1]) > 1e-9:
            errors.append(f"centre {ocx, ocy} != {tuple(centre)}")
        if abs(orx - rrx) > 1e-9 or abs(ory - rry) > 1e-9:
            errors.append(f"radii {orx, ory} != {rrx, rry}")
        if abs(osweep - dtheta) > 1e-9:
            errors.append(f"sweep {osweep} != {dtheta}")
        if angle_diff(ostart, theta1) > 1e-9:
            errors.append(f"start {ostart} != {theta1}")
        values = [float(v) for v in pieces.split()]
        n = int(values[0])
        ref = reference_pieces(centre, rrx, rry, phi, theta1, dtheta)
        if n != len(ref):
            errors.append(f"{n} pieces, reference {len(ref)}")
        else:
            pts = np.array(values[1:]).reshape(n, 4, 2)
            for i in range(n):
                for t in np.linspace(0.0, 1.0, 9):
                    gap = np.linalg.norm(bezier(pts[i], t) - bezier(ref[i], t))
                    if gap > 1e-6:
                        errors.append(f"piece {i} at t={t}: off by {gap}")
                        break
        if errors:
            failed += 1
            print(line.strip())
            for e in errors:
                print("  ", e)
    print(f"{cases} arcs, {failed} failed")
    return 1 if failed or cases == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
