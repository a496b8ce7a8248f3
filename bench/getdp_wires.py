#!/usr/bin/env python3
"""Writes the graded mesh of `nmsample wires:NC:RATIO` (two opposite 10 x 10 mm
conductors in a +-1000 mm box, triangles) as a Gmsh mesh and a GetDP problem
of the same magnetostatic field (vector potential, A = 0 on the box, 1 A/mm2),
first or second order, so that the two solvers can be timed on one mesh:

    bench/getdp_wires.py 60 100 2 /tmp/cmp       # writes wires.msh, wires.pro
    getdp /tmp/cmp/wires.pro -msh /tmp/cmp/wires.msh -solve MS -v 1

GetDP is not a dependency of the project: install it (Debian package getdp)
to measure, and compare the whole processes (nmstat on the file written by
`nmsample wires:NC:RATIO`, the same answers as the demo's with S for second
order and G for the direct solver)."""
import math
import os
import sys


def graded_lines(nc, ratio):
    h, outer = 80.0 / nc, 960.0
    best, miss = 2, 1e300
    for m in range(2, 2000):
        q = ratio ** (1.0 / (m - 1))
        s = sum(h * q ** k for k in range(m))
        if abs(s - outer) < miss:
            best, miss = m, abs(s - outer)
    q = ratio ** (1.0 / (best - 1))
    steps = [h * q ** k for k in range(best)]
    total = sum(steps)
    right = [40.0]
    for st in steps:
        right.append(right[-1] + st * outer / total)
    right[-1] = 1000.0
    return [-r for r in reversed(right)] + [-40.0 + 80.0 * i / nc for i in range(1, nc)] + right


def main():
    nc, ratio, order, out = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    nc -= nc % 2
    xs = [v / 1000.0 for v in graded_lines(nc, ratio)]
    n = len(xs)
    os.makedirs(out, exist_ok=True)
    node = lambda i, j: j * n + i + 1
    elems = []
    for j in range(n - 1):
        for i in range(n - 1):
            xc, yc = (xs[i] + xs[i + 1]) / 2 * 1000, (xs[j] + xs[j + 1]) / 2 * 1000
            tag = 1
            if abs(yc) < 5.0 and abs(xc + 20.0) < 5.0:
                tag = 2
            elif abs(yc) < 5.0 and abs(xc - 20.0) < 5.0:
                tag = 3
            n1, n2, n3, n4 = node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)
            elems.append((2, tag, (n1, n2, n3)))
            elems.append((2, tag, (n1, n3, n4)))
    for k in range(n - 1):
        for a, b in ((node(k, 0), node(k + 1, 0)), (node(n - 1, k), node(n - 1, k + 1)),
                     (node(k, n - 1), node(k + 1, n - 1)), (node(0, k), node(0, k + 1))):
            elems.append((1, 10, (a, b)))
    with open(os.path.join(out, "wires.msh"), "w") as f:
        f.write("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n%d\n" % (n * n))
        for j in range(n):
            for i in range(n):
                f.write("%d %.9g %.9g 0\n" % (node(i, j), xs[i], xs[j]))
        f.write("$EndNodes\n$Elements\n%d\n" % len(elems))
        for k, (typ, tag, ns) in enumerate(elems, 1):
            f.write("%d %d 2 %d %d %s\n" % (k, typ, tag, tag, " ".join(map(str, ns))))
        f.write("$EndElements\n")
    second = """
      { Name se2; NameOfCoef ae2; Function BF_PerpendicularEdge_2E; Support Dom; Entity EdgesOf[All]; }""" if order == 2 else ""
    second_c = """
      { NameOfCoef ae2; EntityType EdgesOf; NameOfConstraint Dir; }""" if order == 2 else ""
    with open(os.path.join(out, "wires.pro"), "w") as f:
        f.write("""Group {
  Air = Region[1]; WireP = Region[2]; WireM = Region[3]; Bnd = Region[10];
  Dom = Region[{Air, WireP, WireM}]; Src = Region[{WireP, WireM}];
}
Function {
  nu[] = 1 / (4 * Pi * 1e-7);
  js[WireP] = Vector[0, 0, 1e6];
  js[WireM] = Vector[0, 0, -1e6];
}
Constraint { { Name Dir; Case { { Region Bnd; Value 0; } } } }
Jacobian { { Name Vol; Case { { Region All; Jacobian Vol; } } } }
Integration { { Name I1; Case { { Type Gauss; Case { { GeoElement Triangle; NumberOfPoints %d; } } } } } }
FunctionSpace {
  { Name Hcurl_a; Type Form1P;
    BasisFunction {
      { Name se; NameOfCoef ae; Function BF_PerpendicularEdge; Support Dom; Entity NodesOf[All]; }%s
    }
    Constraint {
      { NameOfCoef ae; EntityType NodesOf; NameOfConstraint Dir; }%s
    }
  }
}
Formulation {
  { Name MS; Type FemEquation;
    Quantity { { Name a; Type Local; NameOfSpace Hcurl_a; } }
    Equation {
      Galerkin { [ nu[] * Dof{d a}, {d a} ]; In Dom; Jacobian Vol; Integration I1; }
      Galerkin { [ -js[], {a} ]; In Src; Jacobian Vol; Integration I1; }
    }
  }
}
Resolution {
  { Name MS; System { { Name A; NameOfFormulation MS; } }
    Operation { Generate[A]; Solve[A]; SaveSolution[A]; } }
}
""" % (6 if order == 2 else 3, second, second_c))


main()
