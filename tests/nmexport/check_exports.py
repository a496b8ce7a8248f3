#!/usr/bin/env python3
"""nmexport's files read by the field's own readers: VTK's XML reader loads
the .vtu files and Gmsh loads the .msh; their values are checked against
answers known independently of the code (the parallel-plate capacitor's
linear potential and uniform D) and against nmpost's own figures (the
magnetic energy it shows for the C-core).

usage: check_exports.py BUILD_DIR EXAMPLES_DIR SCRATCH_DIR"""
import os
import re
import subprocess
import sys

import vtk
from vtk.util.numpy_support import vtk_to_numpy

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pycheck import check, finish, programs, run, scratch  # noqa: E402

build, examples, work = (os.path.abspath(a) for a in sys.argv[1:4])
scratch(work, examples)
nmsample, nmstat, nmpost, nmexport = programs(build, "nmsample", "nmstat", "nmpost", "nmexport")


def read_vtu(path):
    r = vtk.vtkXMLUnstructuredGridReader()
    r.SetFileName(path)
    r.Update()
    return r.GetOutput()


def arrays(grid, kind):
    data = grid.GetPointData() if kind == "point" else grid.GetCellData()
    return {data.GetArrayName(i): vtk_to_numpy(data.GetArray(i)) for i in range(data.GetNumberOfArrays())}


def cell_sizes(grid):
    f = vtk.vtkCellSizeFilter()
    f.SetInputData(grid)
    f.ComputeAreaOn()
    f.Update()
    return vtk_to_numpy(f.GetOutput().GetCellData().GetArray("Area"))


# ---- the capacitor: V linear in each dielectric, D uniform ----
answers = {1: "capacitor\n\n\nS\n\n\nG\n", 2: "capacitor\nS\n\nS\n\n\nG\n"}
for order in (1, 2):
    run([nmsample, "capacitor", "capacitor.elf"])
    run([nmstat], answers[order])
    out = run([nmexport, "capacitor", "--electric"]).stdout
    check("capacitor.vtu" in out and "capacitor.msh" in out, f"order {order}: capacitor.vtu and .msh written")
    g = read_vtu("capacitor.vtu")
    pts = vtk_to_numpy(g.GetPoints().GetData())
    pd, cd = arrays(g, "point"), arrays(g, "cell")
    # relative permittivities 4 below y = 50 mm, 2.2 above; 0 V at y = 0, 100 V at 100 mm
    d1, d2, e1, e2 = 0.05, 0.05, 4.0, 2.2
    k = 100.0 / (d1 / e1 + d2 / e2)
    y = pts[:, 1]
    expect = [k * yy / e1 if yy <= d1 else k * (d1 / e1 + (yy - d1) / e2) for yy in y]
    err = max(abs(a - b) for a, b in zip(pd["potential"], expect))
    check(err < 1e-3, f"order {order}: potential at all {len(y)} nodes = the layers' linear law (max error {err:.2e} V)")
    types = {g.GetCellType(i) for i in range(g.GetNumberOfCells())}
    check(types == ({9} if order == 1 else {23}), f"order {order}: cells are VTK types {sorted(types)}")
    dy = cd["D"][:, 1]
    d_exact = 8.8541878e-12 * k
    check(max(abs(abs(dy) / d_exact - 1)) < 1e-4, f"order {order}: D uniform = {d_exact:.5e} C/m2 in every cell")
    check(set(cd["material"]) == {15.0, 16.0}, "materials 15 and 16 per cell")

    # Gmsh's own reader: the views of the .msh hold the same node values
    import gmsh
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.open("capacitor.msh")
    names = {gmsh.option.getString(f"View[{i}].Name"): t for i, t in enumerate(gmsh.view.getTags())}
    check({"potential", "E", "D"} <= set(names), f"order {order}: Gmsh reads the views {sorted(names)}")
    _, tags, data, _, comps = gmsh.view.getModelData(names["potential"], 0)
    gv = {int(t): d[0] for t, d in zip(tags, data)}
    err = max(abs(gv[i + 1] - v) for i, v in enumerate(pd["potential"]))
    check(comps == 1 and len(gv) == len(y) and err < 1e-6, f"order {order}: Gmsh's potential view = the .vtu's")
    ntags, coord, _ = gmsh.model.mesh.getNodes()
    check(len(ntags) == len(y), f"order {order}: Gmsh reads the {len(ntags)} nodes")
    gmsh.finalize()


# ---- the C-core: the integral of |B|^2 / (2 mu) = nmpost's magnetic energy ----
def nmpost_energy(name):
    with open("energy.events", "w") as f:
        f.write("pick X\npick M\npick E\n")
    env = dict(os.environ, NUMAG_EVENTS="energy.events", NUMAG_PRIMLOG="energy.log")
    subprocess.run([nmpost], input=f"{name}\n\n", capture_output=True, text=True, env=env)
    m = re.search(r"Magnetic Energy=\s*([-0-9.E+]+)", open("energy.log").read())
    return float(m.group(1))


mu0 = 4e-7 * 3.1415925
for order, ans in ((1, "ccore\n\n\n\n\nG\n3\n"), (2, "ccore\nS\n\n\n\nG\n3\n")):
    run([nmsample, "ccore", "ccore.elf"])
    run([nmstat], ans)
    run([nmexport, "ccore"])
    g = read_vtu("ccore.vtu")
    cd = arrays(g, "cell")
    b2 = (cd["B"] ** 2).sum(axis=1)
    w = float((b2 * cell_sizes(g) / (2 * mu0 * cd["mu_r"])).sum())
    wpost = nmpost_energy("ccore")
    # The .vtu holds one B per cell (the element's mean field); nmpost
    # integrates each element with its own shape functions, as the solver
    # assembles it: the mean field's energy lies a little below.
    check(0.90 * wpost < w <= wpost * (1 + 2e-4),
          f"order {order}: integral of |B|^2/2mu over the .vtu {w:.5e} J/m just below nmpost's {wpost:.4e}")
    check(abs(cd["B_magnitude"] - b2 ** 0.5).max() < 1e-6 * max(b2 ** 0.5), f"order {order}: B_magnitude = |B|")

# ---- axisymmetric: written in (r, z); the solenoid's field is axial ----
run([nmsample, "solenoid", "solenoid.elf"])
run([nmstat], "solenoid\n\n\nA\n\nG\n2\n")
run([nmexport, "solenoid"])
g = read_vtu("solenoid.vtu")
pts = vtk_to_numpy(g.GetPoints().GetData())
loc = vtk.vtkCellLocator()
loc.SetDataSet(g)
loc.BuildLocator()
b = arrays(g, "cell")["B"][loc.FindCell([0.005, 0.0, 0.0])]
# 2 A/mm2 in a winding 5 mm thick, 200 mm long, of mean diameter 45 mm
b_axis = 4e-7 * 3.1415925 * 2e6 * 0.005 * 0.2 / (0.2 ** 2 + 0.045 ** 2) ** 0.5
check(pts[:, 0].min() >= 0.0 and abs(pts[:, 0].max() - 0.15) < 1e-6 and abs(pts[:, 1].max() - 0.25) < 1e-6,
      "solenoid: points in (r, z), the radius first")
check(abs(b[1] / b_axis - 1) < 0.02 and abs(b[0]) < 1e-3 * abs(b[1]),
      f"solenoid: B at the centre ({b[0]:.2e}, {b[1]:.5f}) T is axial, {b_axis:.5f} T within 2 %")

# ---- several cases: a .pvd series of one .vtu per case ----
run([nmsample, "solved:15:3", "several.elf"])
run([nmexport, "several"])
series = open("several.pvd").read()
files = re.findall(r'file="([^"]+)"', series)
check(files == ["several_001.vtu", "several_002.vtu", "several_003.vtu"], f"several cases: the series {files}")
r = vtk.vtkPVDReader() if hasattr(vtk, "vtkPVDReader") else None
for f in files:
    check(read_vtu(f).GetNumberOfCells() > 0, f"{f} loads")

# ---- complex results, second order: real and imaginary parts, quadratic cells ----
run([nmsample, "solved:20:2:2", "cx.elf"])
run([nmexport, "cx"])
g = read_vtu("cx_002.vtu")
cd, pd = arrays(g, "cell"), arrays(g, "point")
types = {g.GetCellType(i) for i in range(g.GetNumberOfCells())}
check({"B_re", "B_im", "H_re", "H_im", "B_magnitude"} <= set(cd) and {"potential", "potential_im"} <= set(pd)
      and types <= {22, 23}, f"complex, second order: parts and quadratic cells {sorted(types)}")
mag = ((cd["B_re"] ** 2).sum(axis=1) + (cd["B_im"] ** 2).sum(axis=1)) ** 0.5
check(abs(mag - cd["B_magnitude"]).max() <= 1e-6 * mag.max(), "complex: B_magnitude from both parts")

# ---- bad input: one message, status 1, nothing written ----
run([nmsample, "ccore", "fresh.elf"])
with open("junk.elf", "w") as f:
    f.write("this is not a problem file\n")
for name, words in (("fresh", "holds no results"), ("missing", "cannot be opened"), ("junk", "junk.elf: ends before")):
    p = run([nmexport, name], status=1)
    check(words in p.stderr and len(p.stderr.split()) > 0 and p.stderr.strip().count("\n") == 0,
          f"{name}: one message ({p.stderr.strip()})")
    check(not any(os.path.exists(name + e) for e in (".vtu", ".msh", ".vtu.new", ".msh.new")), f"{name}: no file written")

finish()
