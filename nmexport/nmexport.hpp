// nmexport: a solved problem file becomes files the field's own viewers
// read: VTK XML unstructured grids (.vtu, with a .pvd time series for
// several cases) and a Gmsh mesh with data views (.msh).  The problem, its
// cases and their fields are loaded and computed by the post-processor's
// own operations; this program only lays the numbers out.
#pragma once

#include <string>
#include <vector>

namespace nmexport {

// One named array of values, `comps` values per node or element.
struct Array {
    std::string name;
    int comps = 1;
    std::vector<double> v;
};

// One case as the viewers get it: the mesh (first or second order), the
// values at its nodes and on its elements.
struct Snapshot {
    std::vector<double> px, py;                // node coordinates in metres ((r, z) when axisymmetric)
    std::vector<std::vector<int>> cells;       // node indexes (0-based), corners first, then mid-sides
    std::vector<Array> point, cell;
    std::vector<int> material, region;         // per element, for the Gmsh element tags
    double time = 0.0;                         // time, frequency or rotor angle (degrees) of the case
    int number = 1;                            // case number
    std::string title;                         // the kind of calculation
};

// ---- the cases (cases.cpp) ----
struct Options {
    char electric_or_magnetic = 'E';   // the answer for a scalar potential without sources
};
// Loads NAME.elf with the post-processor (NAME without extension, in the
// working directory, with nmmat.dat or nmterm.dat), then every stored
// case in turn; `each` receives the snapshot of each case.
void export_cases(const std::string& name, const Options& o, void (*each)(const Snapshot&, void*), void* data);

// ---- writers (vtu.cpp, gmshmsh.cpp): the whole text of a file ----
std::string vtu_text(const Snapshot& s);
std::string pvd_text(const std::vector<std::string>& files, const std::vector<double>& times);
// Gmsh MSH 2.2 text: the mesh of the first snapshot and one view per array
// with a time step per snapshot (all share that mesh).
std::string msh_text(const std::vector<Snapshot>& steps);

// VTK cell type of a cell of n nodes: 5 triangle, 9 quadrangle, 22
// quadratic triangle, 23 quadratic quadrangle.
int vtk_type(std::size_t n);

} // namespace nmexport
