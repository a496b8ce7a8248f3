// A Gmsh mesh file (MSH 2.2, ASCII) holding the mesh and the results as
// data views: one view per array, one time step per case, so that opening
// the file in Gmsh shows the field at once.
#include "nmexport.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace nmexport {

namespace {

std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// Gmsh element type of a cell of n nodes (the node order is VTK's too).
int gmsh_type(std::size_t n)
{
    switch (n) {
    case 3: return 2;
    case 4: return 3;
    case 6: return 9;
    default: return 16;
    }
}

void data(std::ostringstream& o, const char* block, const Array& a, const Snapshot& s, int step)
{
    const std::size_t n = a.v.size() / static_cast<std::size_t>(a.comps);
    o << "$" << block << "\n1\n\"" << a.name << "\"\n1\n" << num(s.time) << "\n3\n" << step << "\n" << a.comps << "\n"
      << n << "\n";
    for (std::size_t i = 0; i < n; ++i) {
        o << i + 1;
        for (int c = 0; c < a.comps; ++c) o << " " << num(a.v[i * static_cast<std::size_t>(a.comps) + static_cast<std::size_t>(c)]);
        o << "\n";
    }
    o << "$End" << block << "\n";
}

} // namespace

std::string msh_text(const std::vector<Snapshot>& steps)
{
    const Snapshot& s = steps.front();
    std::ostringstream o;
    o << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n" << s.px.size() << "\n";
    for (std::size_t i = 0; i < s.px.size(); ++i) o << i + 1 << " " << num(s.px[i]) << " " << num(s.py[i]) << " 0\n";
    o << "$EndNodes\n$Elements\n" << s.cells.size() << "\n";
    // tags: the material as the physical group, the region as the entity
    for (std::size_t e = 0; e < s.cells.size(); ++e) {
        o << e + 1 << " " << gmsh_type(s.cells[e].size()) << " 2 " << s.material[e] << " " << std::max(s.region[e], 1);
        for (int n : s.cells[e]) o << " " << n + 1;
        o << "\n";
    }
    o << "$EndElements\n";
    for (std::size_t k = 0; k < steps.size(); ++k) {
        for (const auto& a : steps[k].point) data(o, "NodeData", a, steps[k], static_cast<int>(k));
        for (const auto& a : steps[k].cell)
            if (a.name != "region" && a.name != "material") data(o, "ElementData", a, steps[k], static_cast<int>(k));
    }
    return o.str();
}

} // namespace nmexport
