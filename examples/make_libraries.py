#!/usr/bin/env python3
"""Writes the sample material libraries nmmat.dat and nmterm.dat.

Every real is written in the libraries' own 10-column form 0.dddd E+xx; lines
end in CR LF.  The B-H curves follow B = mu0 H + Js (2/pi) atan(H / H0), which
starts at the origin, rises monotonically and saturates at Js.
"""
import math

MU0 = 4e-7 * math.pi


def e10_4(v):
    """Exponent form, 10 columns, 4 mantissa digits (0.dddd E+xx)."""
    if v == 0:
        return "0.0000E+00"
    s = "%.3e" % abs(v)          # d.ddde+xx, correctly rounded
    mant, ex = s.split("e")
    digits = mant.replace(".", "")
    ex = int(ex) + 1
    body = ".%sE%s%02d" % (digits, "-" if ex < 0 else "+", abs(ex))
    text = ("-" if v < 0 else "0") + body
    assert len(text) == 10, text
    return text


def curve(js, mur0, hs):
    h0 = js * 2 / math.pi / (mur0 * MU0)
    pts = [(0.0, 0.0)]
    for h in hs:
        pts.append((MU0 * h + js * 2 / math.pi * math.atan(h / h0), float(h)))
    # The curve must still rise after rounding to four digits.
    rounded = [(float(e10_4(b)), float(e10_4(h))) for b, h in pts]
    for (b1, h1), (b2, h2) in zip(rounded, rounded[1:]):
        assert b2 > b1 and h2 > h1, (b1, b2, h1, h2)
    return pts


H_POINTS = [10, 20, 35, 50, 75, 100, 150, 200, 300, 400, 500, 700, 1000, 1500, 2000, 3000, 4000,
            5000, 7000, 10000, 15000, 20000, 30000, 50000, 75000, 100000, 150000, 200000, 300000]

# (title, type, [xmui, bcx, bcy, bcr, bct, cond, velx, vely], curve or None)
MATERIALS = [
    ("Air", "LIN", [1.0, 0, 0, 0, 0, 0, 0, 0], None),
    ("Soft Iron", "SAT", [4000.0, 0, 0, 0, 0, 1.0e7, 0, 0], curve(2.0, 4000.0, H_POINTS)),
    ("Electrical Steel", "SAT", [7000.0, 0, 0, 0, 0, 2.0e6, 0, 0], curve(1.85, 7000.0, H_POINTS)),
    ("NdFeB X", "IMA", [1.05, 1.2, 0, 0, 0, 6.7e5, 0, 0], None),
    ("NdFeB Y", "IMA", [1.05, 0, 1.2, 0, 0, 6.7e5, 0, 0], None),
    ("NdFeB Radial", "IMA", [1.05, 0, 0, 1.2, 0, 6.7e5, 0, 0], None),
    ("Ferrite X", "IMA", [1.1, 0.4, 0, 0, 0, 0, 0, 0], None),
    ("Ferrite Y", "IMA", [1.1, 0, 0.4, 0, 0, 0, 0, 0], None),
    ("Ferrite Radial", "IMA", [1.1, 0, 0, 0.4, 0, 0, 0, 0], None),
    ("SmCo Y", "IMA", [1.03, 0, 1.05, 0, 0, 1.2e6, 0, 0], None),
    ("Copper", "LIN", [1.0, 0, 0, 0, 0, 5.8e7, 0, 0], None),
    ("Aluminium", "LIN", [1.0, 0, 0, 0, 0, 3.77e7, 0, 0], None),
    ("Linear Iron 1000", "LIN", [1000.0, 0, 0, 0, 0, 1.0e7, 0, 0], None),
    ("Stainless Steel", "LIN", [1.02, 0, 0, 0, 0, 1.4e6, 0, 0], None),
    ("Epoxy (er 4)", "LIN", [4.0, 0, 0, 0, 0, 0, 0, 0], None),
    ("Transformer Oil", "LIN", [2.2, 0, 0, 0, 0, 0, 0, 0], None),
    ("Porcelain (er 6)", "LIN", [6.0, 0, 0, 0, 0, 0, 0, 0], None),
    ("Ferrite Core", "LIN", [2000.0, 0, 0, 0, 0, 0.1, 0, 0], None),
    ("Moving Copper", "LIN", [1.0, 0, 0, 0, 0, 5.8e7, 10.0, 0], None),
]

THERMAL = [
    # title, type, cdd1, cdd2, capp, tau, emiss, condd, betaa
    ("Air", "LIN", 0.026, 0, 1.2e3, 0, 0, 0, 0),
    ("Soft Iron", "LIN", 72.0, 8.0, 3.5e6, 300.0, 0.7, 0, 0),
    ("Electrical Steel", "LIN", 28.0, 0, 3.6e6, 0, 0.7, 0, 0),
    ("NdFeB", "LIN", 9.0, 0, 3.4e6, 0, 0.5, 0, 0),
    ("Copper", "LIN", 390.0, 10.0, 3.4e6, 500.0, 0.05, 0, 0),
    ("Aluminium", "LIN", 237.0, 0, 2.4e6, 0, 0.1, 0, 0),
    ("Epoxy", "LIN", 0.25, 0, 1.9e6, 0, 0.9, 0, 0),
    ("Transformer Oil", "LIN", 0.13, 0, 1.7e6, 0, 0.9, 0, 0),
]


def crlf(lines):
    return "".join(l + "\r\n" for l in lines)


def nmmat():
    out = []
    for m in range(1, 31):
        if m <= len(MATERIALS):
            title, tipo, vals, pts = MATERIALS[m - 1]
        else:
            title, tipo, vals, pts = "Empty", "NAO", [0] * 8, None
        out.append("%3d %-20s" % (m, title))
        out.append(tipo + "".join(e10_4(v) for v in vals))
        b = [0.0] * 50
        h = [0.0] * 50
        for k, (bb, hh) in enumerate(pts or []):
            b[k], h[k] = bb, hh
        vals100 = b + h
        for row in range(10):
            out.append("".join(e10_4(v) for v in vals100[10 * row:10 * row + 10]))
    return crlf(out)


def nmterm():
    out = []
    for m in range(1, 31):
        if m <= len(THERMAL):
            title, tipo, *vals = THERMAL[m - 1]
        else:
            title, tipo, vals = "Empty", "NAO", [0] * 7
        out.append("%3d %-20s" % (m, title))
        out.append(tipo + "".join(e10_4(v) for v in vals))
    return crlf(out)


if __name__ == "__main__":
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "nmmat.dat"), "w", newline="") as f:
        f.write(nmmat())
    with open(os.path.join(here, "nmterm.dat"), "w", newline="") as f:
        f.write(nmterm())
