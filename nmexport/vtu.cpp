// VTK XML files: an unstructured grid per case (ASCII, 64-bit values) and
// the collection (.pvd) that makes several cases a time series.
#include "nmexport.hpp"

#include <cstdio>
#include <sstream>

namespace nmexport {

// Any node count other than 3, 4 or 6 gives 23, so a cell of any other size is written as a
// quadratic quadrangle.
int vtk_type(std::size_t n)
{
    switch (n) {
    case 3: return 5;
    case 4: return 9;
    case 6: return 22;
    default: return 23;   // 8 nodes
    }
}

namespace {

// Nine significant digits: 0.1 is written 0.1 and 1/3 is written 0.333333333.
std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// Values go six to a line; the line is closed after the sixth value or after the last one, so 8
// values give a line of 6 and a line of 2, and an empty array writes only the two tags.
void data_array(std::ostringstream& o, const Array& a)
{
    o << "        <DataArray type=\"Float64\" Name=\"" << a.name << "\" NumberOfComponents=\"" << a.comps
      << "\" format=\"ascii\">\n";
    for (std::size_t i = 0; i < a.v.size(); ++i) o << (i % 6 == 0 ? "          " : " ") << num(a.v[i]) << (i % 6 == 5 || i + 1 == a.v.size() ? "\n" : "");
    o << "        </DataArray>\n";
}

} // namespace

std::string vtu_text(const Snapshot& s)
{
    std::ostringstream o;
    o << "<?xml version=\"1.0\"?>\n"
      << "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n"
      << "  <UnstructuredGrid>\n"
      << "    <FieldData>\n"
      << "      <DataArray type=\"Float64\" Name=\"TimeValue\" NumberOfTuples=\"1\" format=\"ascii\">" << num(s.time)
      << "</DataArray>\n"
      << "    </FieldData>\n"
      << "    <Piece NumberOfPoints=\"" << s.px.size() << "\" NumberOfCells=\"" << s.cells.size() << "\">\n"
      << "      <Points>\n";
    // VTK points always have three components, so each plane node gets z = 0.
    Array pts{"Points", 3, {}};
    for (std::size_t i = 0; i < s.px.size(); ++i) pts.v.insert(pts.v.end(), {s.px[i], s.py[i], 0.0});
    data_array(o, pts);
    o << "      </Points>\n      <Cells>\n"
      << "        <DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">\n";
    for (const auto& c : s.cells) {
        o << "         ";
        // Connectivity keeps the snapshot's 0-based node indexes unchanged.
        for (int n : c) o << " " << n;
        o << "\n";
    }
    o << "        </DataArray>\n        <DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">\n";
    // Offsets are the running end positions of each cell in the connectivity list: cells of 3, 4
    // and 6 nodes give 3, 7 and 13.
    std::size_t off = 0;
    for (const auto& c : s.cells) o << "          " << (off += c.size()) << "\n";
    o << "        </DataArray>\n        <DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">\n";
    for (const auto& c : s.cells) o << "          " << vtk_type(c.size()) << "\n";
    o << "        </DataArray>\n      </Cells>\n      <PointData>\n";
    for (const auto& a : s.point) data_array(o, a);
    o << "      </PointData>\n      <CellData>\n";
    for (const auto& a : s.cell) data_array(o, a);
    o << "      </CellData>\n    </Piece>\n  </UnstructuredGrid>\n</VTKFile>\n";
    return o.str();
}

// Files and times are paired by index, so `times` needs at least as many entries as `files`; every
// data set is part 0.
std::string pvd_text(const std::vector<std::string>& files, const std::vector<double>& times)
{
    std::ostringstream o;
    o << "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\">\n  <Collection>\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        o << "    <DataSet timestep=\"" << num(times[i]) << "\" part=\"0\" file=\"" << files[i] << "\"/>\n";
    o << "  </Collection>\n</VTKFile>\n";
    return o.str();
}

} // namespace nmexport
