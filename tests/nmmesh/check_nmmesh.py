#!/usr/bin/env python3
"""nmmesh on Gmsh files: models beyond what a problem can be refused with
one message and nothing written; the example machine through nmstat in
both orders; the C-core .geo against the structured C-core; periodic and
anti-periodic pairs from Gmsh's periodic curves, seen in the solution.

usage: check_nmmesh.py BUILD_DIR EXAMPLES_DIR FIXTURES_DIR SCRATCH_DIR"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pycheck import check, finish, programs, run, scratch  # noqa: E402

build, examples, fixtures, work = (os.path.abspath(a) for a in sys.argv[1:5])
scratch(work, examples)
nmmesh, nmstat, nmpost, nmsample, nmexport = programs(build, "nmmesh", "nmstat", "nmpost", "nmsample", "nmexport")


# ---- refusals: one message, status 1, the old file untouched, no .new ----
refusals = [
    ("unnamed.geo", "surface 2 is in no physical surface"),
    ("unknown.geo", 'physical surface "Iron": unknown name'),
    ("badcurve.geo", 'physical curve "Outer": unknown name'),
    ("nogroups.geo", "no physical surface"),
    ("big.geo", "102,400 elements: more than the limit of 100,000 elements"),
    ("notmesh.msh", "is not a model or mesh Gmsh can read"),
    ("missing.geo", "missing.geo cannot be opened"),
]
for model, words in refusals:
    with open("prob.elf", "w") as f:
        f.write("old\n")
    p = run([nmmesh, os.path.join(fixtures, model), "prob", "--scale", "1000"], status=1)
    check(words in p.stderr and p.stderr.count("\n") == 1, f"{model}: refused: {p.stderr.strip()}")
    check(open("prob.elf").read() == "old\n" and not os.path.exists("prob.elf.new"), f"{model}: nothing written")


# ---- the machine: nmmesh, then nmstat in both orders ----
def elf_blocks(name):
    return [int(l[1:5]) for l in open(name) if l.startswith("*")]


p = run([nmmesh, os.path.join(examples, "gmsh/machine.geo"), "machine", "--scale", "1000", "-setnumber", "gap", "1"])
print(p.stdout)
counts = dict(re.findall(r"^ *([A-Za-z .()-]+)=\s*(\d+)", p.stdout, re.M))
check(int(counts["Number of Nodes"]) > 1000 and int(counts["Number of Regions"]) >= 5, "machine: meshed and regions built")
check(int(counts["Half Band"]) < int(counts["Number of Nodes"]) // 10, f"machine: half band {counts['Half Band']} of {counts['Number of Nodes']} nodes")
check(open("memo.dat").read().startswith("machine"), "memo.dat names the problem")
for order in ("", "S"):
    q = run([nmstat], f"machine\n{order}\n\n\n\nG\n3\n")
    check("Storing Results" in q.stdout, f"machine: nmstat order {order or 1} solves it")
    check(elf_blocks("machine.elf")[-5:] == [260, 280, 300, 340, 999], "machine: results stored")


# ---- the C-core: from the .geo and from the structured grid ----
def energy(name, answers):
    run([nmstat], answers)
    with open("e.events", "w") as f:
        f.write("pick X\npick M\npick E\n")
    env = dict(os.environ, NUMAG_EVENTS="e.events", NUMAG_PRIMLOG="e.log")
    run([nmpost], f"{name}\n\n", status=None, env=env)
    return float(re.search(r"Magnetic Energy=\s*([-0-9.E+]+)", open("e.log").read()).group(1))


run([nmsample, "ccore", "ccore.elf"])
w_grid = energy("ccore", "ccore\n\n\n\n\nG\n3\n")
w_grid2 = energy("ccore", "ccore\nS\n\n\n\nG\n3\n")
run([nmmesh, os.path.join(examples, "gmsh/ccore.geo"), "ccoreg", "--scale", "1000"])
w_geo = energy("ccoreg", "ccoreg\n\n\n\n\nG\n3\n")
w_geo2 = energy("ccoreg", "ccoreg\nS\n\n\n\nG\n3\n")
print(f"C-core energy (J/m): grid {w_grid:.4e} / {w_grid2:.4e}, geo {w_geo:.4e} / {w_geo2:.4e} (first / second order)")
# With current sources the finite-element energy is a lower bound that
# rises as the mesh is refined: the coarse grid lies below the fine
# unstructured mesh, whose two orders agree.
check(w_geo < w_geo2 < 1.03 * w_geo, f"C-core .geo: second order a little above first ({w_geo2 / w_geo - 1:+.2%})")
check(w_grid < w_grid2 < w_geo2 < 1.10 * w_grid2,
      f"C-core: the grid's energy rises with its order towards the .geo's ({w_grid2 / w_geo2 - 1:+.2%} below)")


# ---- the scale asked on the console: 0 is refused and asked again ----
p = run([nmmesh, os.path.join(fixtures, "periodic.geo"), "asked"], "0\n1000\n")
check(p.stdout.count("Scale Factor (Meter/Unit Used)=") == 2 and "must be above 0" in p.stdout, "the scale asked again after 0")
q = run([nmstat], "asked\n\n\n\n\nG\n3\n")
check("Scale (Meter/unity)=.100E+04" in q.stdout, "the scale typed is the problem's")
p = run([nmmesh, os.path.join(fixtures, "periodic.geo"), "noscale"], "", status=2)
check(not os.path.exists("noscale.elf"), "end of input at the scale: status 2, nothing written")


# ---- periodic and anti-periodic pairs, seen in the potentials ----
def potentials(vtu):
    import vtk
    from vtk.util.numpy_support import vtk_to_numpy
    r = vtk.vtkXMLUnstructuredGridReader()
    r.SetFileName(vtu)
    r.Update()
    g = r.GetOutput()
    return vtk_to_numpy(g.GetPoints().GetData()), vtk_to_numpy(g.GetPointData().GetArray("potential"))


for anti in (0, 1):
    p = run([nmmesh, os.path.join(fixtures, "periodic.geo"), "strip", "--scale", "1000", "-setnumber", "anti", str(anti)])
    pairs = int(re.search(r"Period Pairs=\s*(\d+)", p.stdout).group(1))
    check(pairs >= 10 and ("anti-periodic" in p.stdout) == bool(anti), f"strip anti={anti}: {pairs} pairs")
    run([nmstat], "strip\n\n\n\n\nG\n3\n")
    run([nmexport, "strip"])
    pts, a = potentials("strip.vtu")
    left = {round(y, 7): v for (x, y, _), v in zip(pts, a) if abs(x) < 1e-9}
    right = {round(y, 7): v for (x, y, _), v in zip(pts, a) if abs(x - 0.1) < 1e-9}
    sign = -1 if anti else 1
    top = max(abs(v) for v in a)
    err = max(abs(left[y] - sign * right[y]) for y in left)
    check(set(left) == set(right) and err < 1e-6 * top and top > 0,
          f"strip anti={anti}: A(0, y) = {'-' if anti else ''}A(100 mm, y) at {len(left)} nodes")

finish()
