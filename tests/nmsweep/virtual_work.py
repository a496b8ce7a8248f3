#!/usr/bin/env python3
"""The force of a force-against-gap sweep against virtual work.

results.csv holds, for each gap g (first column) and order, the coenergy W'
and the force on the moving part along the gap, F.  At constant current
F = dW'/dg, so over each interval between neighbouring points the coenergy
difference W'(g2) - W'(g1) equals the integral of F.  The integral is taken
from the computed forces: log|F| interpolated by a cubic through the four
nearest points (the force goes nearly as a power of the gap) and integrated
by five-point Gauss-Legendre.  Prints one line per interval and exits 1 when
an interval differs by more than the limit (percent, default 1).

usage: virtual_work.py RESULTS.CSV COENERGY_COLUMN FORCE_COLUMN [LIMIT]
"""
import csv
import math
import sys


def lagrange(xs, ys, x):
    s = 0.0
    for i, (xi, yi) in enumerate(zip(xs, ys)):
        w = 1.0
        for j, xj in enumerate(xs):
            if j != i:
                w *= (x - xj) / (xi - xj)
        s += w * yi
    return s


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    path, wcol, fcol = sys.argv[1:4]
    limit = float(sys.argv[4]) if len(sys.argv) > 4 else 1.0
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        sys.exit("no rows in " + path)
    head = list(rows[0].keys())
    gap = head[0]
    wname = next(h for h in head if h.startswith(wcol))
    fname = next(h for h in head if h.startswith(fcol))
    # the parameters come first; the results are named LABEL.NAME (UNIT)
    others = [h for h in head[1:] if "." not in h]
    groups = {}
    for r in rows:
        key = tuple((k, r[k]) for k in others)
        groups.setdefault(key, []).append((float(r[gap]), float(r[wname]), float(r[fname])))
    gl = [(-0.9061798459386640, 0.2369268850561891), (-0.5384693101056831, 0.4786286704993665),
          (0.0, 0.5688888888888889), (0.5384693101056831, 0.4786286704993665),
          (0.9061798459386640, 0.2369268850561891)]
    worst = 0.0
    for key, pts in groups.items():
        pts.sort()
        name = ", ".join("%s=%s" % kv for kv in key) or "all"
        if len(pts) < 4:
            sys.exit("%s: fewer than 4 points" % name)
        sign = 1.0 if pts[0][2] > 0 else -1.0
        for i in range(len(pts) - 1):
            g1, w1, _ = pts[i]
            g2, w2, _ = pts[i + 1]
            lo = min(max(i - 1, 0), len(pts) - 4)
            near = pts[lo:lo + 4]
            xs = [math.log(p[0]) for p in near]
            ys = [math.log(abs(p[2])) for p in near]
            integral = 0.0
            for t, w in gl:
                g = (g1 + g2) / 2 + t * (g2 - g1) / 2
                integral += w * sign * math.exp(lagrange(xs, ys, math.log(g))) * (g2 - g1) / 2
            # the gap is in millimetres: the force's work over it in J/m
            work = integral * 1e-3
            dw = w2 - w1
            dev = 100.0 * (dw - work) / abs(work)
            worst = max(worst, abs(dev))
            print("%s  %g..%g mm: coenergy difference %.6g, force integral %.6g, %+.3f %%" %
                  (name, g1, g2, dw, work, dev))
    print("largest difference %.3f %% (limit %g %%)" % (worst, limit))
    sys.exit(0 if worst <= limit else 1)


main()
