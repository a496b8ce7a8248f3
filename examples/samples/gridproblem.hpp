// Builds problem files on a rectangular grid of quadrilaterals: the sample
// problems of the demo and the fixtures of the tests.
#pragma once

#include "files/problem.hpp"

#include <functional>
#include <string>
#include <vector>

namespace samples {

// Grid lines in drawing units; element (i, j) lies between xs[i], xs[i+1]
// and ys[j], ys[j+1].  Nodes are numbered row by row, x fastest.
struct Grid {
    std::vector<float> xs, ys;
    float fatul = 1.0f;
    // material and signed source number of the element whose centre is (x, y)
    std::function<int(float x, float y)> material = [](float, float) { return 1; };
    std::function<float(float x, float y)> source = [](float, float) { return 0.0f; };
    // split every quadrilateral into two triangles
    bool triangles = false;
    // xs are radii and ys angles in degrees: node (r, t) lies at
    // (r cos t, r sin t); material and source still receive (r, t)
    bool polar = false;
};

// Evenly spaced lines from a to b in n intervals.
std::vector<float> spaced(float a, float b, int n);
// Lines of several evenly spaced stretches: (a0, a1, n1), (a1, a2, n2), ...
std::vector<float> stretches(std::initializer_list<std::pair<float, int>> pts, float start);

files::ProblemData mesh(const Grid& g);

// Node number at grid line i (x) and j (y), both from 0.
int node_at(const Grid& g, int i, int j);

// Adds a boundary line of imposed potential through the nodes that `on`
// accepts, in node order: one straight side of the grid (a row or a
// column), so that consecutive nodes are the ends of an element side.
void impose(files::ProblemData& p, float value, const std::function<bool(float x, float y)>& on, int icdterm = 0);

// A = 0 on the four sides of the square |x|, |y| <= h: one line a side, its
// nodes in order along it (consecutive nodes are the ends of a side, as a
// second-order line needs).
void box(files::ProblemData& p, float h);

// Writes the problem file; false if it cannot be written.
bool write(const files::ProblemData& p, const std::string& path);

// The bundled samples by name: "capacitor", "solenoid", "ccore", "magnet",
// "pair" (two parallel conductors), "coax" (a coaxial capacitor; coax:NR:NT
// with NR x NT cells, coax:NR:NT:K each cut into K x K on the same
// polygons), "bigpair" (a go-and-return pair of wires 30 mm apart
// in a 2 m box; bigpair:H with cells of H mm near the wires);
// and for limit tests "nodes:N" (a grid of exactly N nodes) and "band:MB:N"
// (N nodes, half band width MB, every node imposed); "blocks:NX:NY" a large
// mesh of 2 NX NY triangles in blocks of air, iron and a current source;
// "wires:NC:RATIO" two opposite conductors and "gmagnet:NC:RATIO" a magnet in
// a +-1000 mm box, NC even intervals over the central 80 mm and intervals
// growing to RATIO times theirs towards the box (graded meshes).
// Empty data (nno 0) for an unknown name.
files::ProblemData sample(const std::string& name);

} // namespace samples
