#!/usr/bin/env python3
"""The machine's torque and energy by nmstat/nmpost and by GetDP on one mesh.

usage: compare.py BUILD_DIR [GAP_MM]   (needs getdp, gmsh, python3 with vtk)
Meshes ../machine.geo with Gmsh once; nmmesh reads that mesh in millimetres,
GetDP the same nodes in metres.  The torque is the Maxwell stress on the
circle in the middle of the outer half of the gap: nmpost's own "tOrque",
and the same integral over 72,000 points of the circle of GetDP's b and,
at first order, of nmstat's element flux densities (nmexport's .vtu)."""
import math
import os
import re
import shutil
import subprocess
import sys

import vtk
from vtk.util.numpy_support import vtk_to_numpy

build = os.path.abspath(sys.argv[1])
gap = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
here = os.path.dirname(os.path.abspath(__file__))
work = os.path.join(build, "getdp_compare")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
os.chdir(work)
shutil.copy(os.path.join(here, "../../nmmat.dat"), ".")
shutil.copy(os.path.join(here, "machine.pro"), ".")   # GetDP writes beside its .pro
R = (20 + 0.75 * gap) / 1000
N = 72000
mu0 = 4e-7 * math.pi


def sh(cmd, answers=""):
    return subprocess.run(cmd, input=answers, capture_output=True, text=True, check=False).stdout


sh(["gmsh", "-2", os.path.join(here, "../machine.geo"), "-setnumber", "gap", str(gap), "-format", "msh22",
    "-o", "machine.msh"])
lines, out, nodes = open("machine.msh").read().split("\n"), [], None
for l in lines:
    if l == "$Nodes":
        nodes = -1
    elif l == "$EndNodes":
        nodes = None
    elif nodes == -1:
        nodes = int(l)
    elif nodes is not None:
        t = l.split()
        l = " ".join([t[0]] + ["%.17g" % (float(v) * 1e-3) for v in t[1:]])
    out.append(l)
open("machine_m.msh", "w").write("\n".join(out))


def stress_torque(points_b):
    s = 0.0
    for th, bx, by in points_b:
        s += (bx * math.cos(th) + by * math.sin(th)) * (-bx * math.sin(th) + by * math.cos(th))
    return R * R / mu0 * s * 2 * math.pi / len(points_b)


sh([os.path.join(build, "nmmesh/nmmesh"), "machine.msh", "machine", "--scale", "1000"])
deg = 0.75 * gap + 20
events = f"pick X\npick O\npick B\ntext {deg},0\npick B\ntext {deg},180\npick B\ntext {deg},359.999\npick L\npick E\npick E\n"
open("t.events", "w").write(events)
open("e.events", "w").write("pick X\npick M\npick E\n")
for order, o in ((1, ""), (2, "S")):
    sh([os.path.join(build, "solver/nmstat")], f"machine\n{o}\n\n\n\nG\n3\n")
    env = dict(os.environ, NUMAG_EVENTS="t.events")
    t = re.findall(r"Torque=\s*([-0-9.E+]+)", subprocess.run([os.path.join(build, "post/nmpost")], input="machine\n\n\n\n\n\n",
                   capture_output=True, text=True, env=env).stdout)
    env = dict(os.environ, NUMAG_EVENTS="e.events", NUMAG_PRIMLOG="e.log")
    subprocess.run([os.path.join(build, "post/nmpost")], input="machine\n\n", capture_output=True, text=True, env=env)
    w = re.search(r"Magnetic Energy=\s*([-0-9.E+]+)", open("e.log").read()).group(1)
    sh([os.path.join(build, "nmexport/nmexport"), "machine", "--no-msh"])
    r = vtk.vtkXMLUnstructuredGridReader()
    r.SetFileName("machine.vtu")
    r.Update()
    g = r.GetOutput()
    b = vtk_to_numpy(g.GetCellData().GetArray("B"))
    loc = vtk.vtkCellLocator()
    loc.SetDataSet(g)
    loc.BuildLocator()
    pts = []
    for k in range(N):
        th = 2 * math.pi * (k + 0.5) / N
        c = loc.FindCell([R * math.cos(th), R * math.sin(th), 0])
        pts.append((th, b[c][0], b[c][1]))
    mine = stress_torque(pts)
    sh(["getdp", "machine.pro", "-msh", "machine_m.msh", "-setnumber", "ORDER", str(order),
        "-setnumber", "R", str(R), "-solve", "MS", "-pos", "MS"])
    rows = [list(map(float, l.split())) for l in open("bcircle.txt") if l.strip()]
    theirs = stress_torque([(math.atan2(q[3], q[2]), q[8], q[9]) for q in rows])
    wg = float(open("energy.txt").read().split()[1])
    print(f"order {order}: energy nmpost {w} J/m, GetDP {wg:.5e}")
    print(f"  torque (N m/m): GetDP's b on the circle {theirs:.6e}; nmpost tOrque {', '.join(t)} ("
          + ", ".join(f"{float(x) / theirs - 1:+.2%}" for x in t) + ")")
    if order == 1:   # the element fields are the whole first-order field
        print(f"  the element B of nmstat (nmexport) on the circle {mine:.6e} ({mine / theirs - 1:+.4%})")
