// nmmesh: a Gmsh model (.geo, meshed here) or mesh (.msh) becomes a problem
// file, through the Gmsh library.  The model is first taken out of Gmsh into
// the plain tables below; the problem is then built from those alone, so
// that everything after the reading is independent of Gmsh.
#pragma once

#include "files/problem.hpp"

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace nmmesh {

// A model that cannot become a problem: the message says why (one line).
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A physical surface: its name and its elements, corners as node indexes
// (0-based, in Gmsh's order); corner 4 is -1 for a triangle.
struct Surface {
    std::string name;
    int tag = 0;
    std::vector<std::array<int, 4>> elements;
};

// A physical curve: its name and, per curve of the model it holds, the
// segments of its mesh (node indexes).
struct Curve {
    std::string name;
    int tag = 0;
    std::vector<std::vector<std::array<int, 2>>> pieces;
};

// The model as read: node coordinates (drawing units), physical surfaces
// and curves, the mesh segments of the periodic (slave) curves and, for
// every node of a periodic curve or end point, its master node.
struct Model {
    std::vector<double> x, y;
    std::vector<Surface> surfaces;
    std::vector<Curve> curves;
    std::vector<std::array<int, 2>> periodic_segments;
    std::map<int, int> master;
};

// ---- the naming rule of the physical groups ----
// A surface "M<material>" or "M<material> S<source>": material 1..30,
// signed source -50..50.  False for any other name.
bool surface_name(const std::string& name, int& mat, int& source);
// A curve "V<value>" (an imposed potential), or "ANTI" (the periodic pairs
// are anti-periodic).
enum class CurveKind { potential, anti, unknown };
CurveKind curve_name(const std::string& name, float& value);

// ---- limits of the problem files the solver and the post-processor read ----
constexpr int max_nodes = 100000;
constexpr int max_elements = 100000;
constexpr int max_regions = 2400;
constexpr int max_outline = 1000;      // points of a region outline, closed
constexpr int max_lines = 2000;        // boundary lines
constexpr int max_line_nodes = 1000;   // nodes of one line (a second-order run doubles them)
constexpr int max_pairs = 400;         // periodic pairs

// ---- reading (gmshread.cpp) ----
// Opens the file with Gmsh (gmsh_args: "-setnumber NAME VALUE" and the
// like, given to Gmsh as on its command line), meshes a model that has no
// mesh yet in 2D, first order, and takes the model out.
Model read_gmsh(const std::string& path, const std::vector<std::string>& gmsh_args);

// ---- building the problem (build.cpp) ----
// The problem data as the generator writes them: nodes renumbered for a
// small band, elements counter-clockwise, the region outlines, the lines
// of imposed potential and the periodic pairs; fatul is the scale.
files::ProblemData build_problem(const Model& m, float fatul);

// Reverse Cuthill-McKee order of n nodes joined by the elements' sides:
// order[k] = the node numbered k (0-based).
std::vector<int> band_order(int n, const std::vector<std::array<int, 4>>& elements);
// The half band of a numbering: the largest difference of two node numbers
// of one element.
int half_band(const files::ProblemData& p);

// The region outlines of a mesh: elements grouped by (material, source)
// into pieces without holes whose outlines hold at most max_outline points.
// Coordinates x, y of nodes 1..nno; elements as in the problem data.
std::vector<files::Region> regions(const files::ProblemData& p);

} // namespace nmmesh
