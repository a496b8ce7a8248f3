// The grid: dialogue, nodes, elements, the full circle, regions, the
// drawing file, and the description recovered from a written problem.
#include "common/console.hpp"
#include "meshgen/nmgrid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace meshgen;

namespace {

// Runs the grid dialogue and meshing with the given answers.
meshgen::Run grid(const std::string& answers)
{
    std::istringstream in(answers);
    std::ostringstream out;
    const auto saved = common::console();
    common::console() = common::Console{&in, &out};
    meshgen::Run r;
    new_grid(r);
    common::console() = saved;
    return r;
}

TEST(Grid, CartesianWorkedExample)
{
    // x 0, 1, 3 with 2 and 2 divisions; y 0, 1 with 1 division.
    const meshgen::Run r = grid("\n1000\n2\n2\n0\n0\n1\n3\n\n1\n0\n0\n1\n\n");
    EXPECT_EQ(r.icar, 1);
    EXPECT_EQ(r.ixt, 4);
    EXPECT_EQ(r.iyt, 1);
    EXPECT_EQ(r.nno, 10);
    EXPECT_EQ(r.nel, 4);
    const float xs[5] = {0, 0.5f, 1, 2, 3};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(area.xcor(i), xs[i - 1]);
    EXPECT_EQ(area.ycor(6), 1.0f);
    const int c1[4] = {1, 2, 7, 6};
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(reg1.ktri(1, j), c1[j - 1]);
    EXPECT_EQ(r.icx, 5);
    EXPECT_EQ(raux.xaux(3), 1.0f);
    EXPECT_EQ(r.krep, 0);
}

TEST(Grid, PolarAndFullCircle)
{
    // Radii 1, 2 with 1 division; angles 0, 90 with 2 divisions.
    meshgen::Run r = grid("P\n1\n1\n0\n1\n2\n\n2\n0\n0\n90\n\n");
    EXPECT_EQ(r.icar, 0);
    EXPECT_EQ(r.krep, 2);
    EXPECT_EQ(r.nno, 6);
    EXPECT_EQ(area.xcor(3), 0.0f);  // the node at 90 degrees: x exactly 0
    EXPECT_NEAR(area.ycor(3), 1.0f, 1e-6f);
    // Angles 0 and 360 with 4 divisions: each ring keeps 4 nodes, the last
    // element of a ring closes on the first nodes.
    r = grid("P\n1\n1\n0\n1\n2\n\n4\n0\n0\n360\n\n");
    EXPECT_EQ(r.icirc, 1);
    EXPECT_EQ(r.nno, 8);
    EXPECT_EQ(r.nel, 4);
    const int last[4] = {4, 8, 5, 1};
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(reg1.ktri(4, j), last[j - 1]);
}

TEST(Grid, ListEndsAtTheFirstZeroAndCorrections)
{
    // "3, 0": two grid values; a correction re-enters the direction.
    const meshgen::Run r = grid("\n1\n3\n0\n0\n1\nY\n4\n0\n0\n2\n\n1\n0\n0\n1\n\n");
    EXPECT_EQ(r.ix, 2);
    EXPECT_EQ(r.ixt, 4);
    EXPECT_EQ(area.xre(2), 2.0f);
}

// Marks the materials of a grid and divides it into regions.
int regions(meshgen::Run& r, const std::vector<int>& mats)
{
    for (int e = 1; e <= r.nel; ++e) reg1.ktri(e, 5) = mats[static_cast<std::size_t>(e - 1)];
    int nreg;
    defregi(r.ixt, r.iyt, r.icar, nreg);
    return nreg;
}

TEST(Grid, Regions)
{
    meshgen::Run r = grid("\n1\n2\n0\n0\n2\n\n2\n0\n0\n2\n\n");  // 2 x 2 cells
    EXPECT_EQ(regions(r, {1, 1, 1, 1}), 1);
    EXPECT_EQ(reg.npont(1), 5);
    EXPECT_EQ(reg.xr(1, 3), 2.0f);
    EXPECT_EQ(reg.yr(1, 3), 2.0f);
    EXPECT_EQ(regions(r, {1, 2, 2, 1}), 4);  // a checkerboard cuts along both lines
    EXPECT_EQ(regions(r, {1, 1, 2, 2}), 2);  // one row of each: cut along y only
    EXPECT_EQ(reg.mat(2), 2);
    // Polar outline: 2 (lyb - lya + 1) + 3 points.
    meshgen::Run p = grid("P\n1\n1\n0\n1\n2\n\n3\n0\n0\n90\n\n");
    EXPECT_EQ(regions(p, {1, 1, 1}), 1);
    EXPECT_EQ(reg.npont(1), 2 * 3 + 3);
}

TEST(Grid, DrawingFileSharesCommonEdges)
{
    const auto dir = std::filesystem::temp_directory_path() / ("numag_pre_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    meshgen::Run r = grid("\n1\n2\n0\n1\n3\n\n1\n0\n0\n1\n\n");  // two cells side by side
    EXPECT_EQ(regions(r, {1, 2}), 2);
    std::istringstream in("shapes\n");
    std::ostringstream out;
    const auto saved = common::console();
    common::console() = common::Console{&in, &out};
    segs(r.nreg = 2, 1000.0f);
    common::console() = saved;
    std::ifstream f("shapes.pre", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), {});
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
    // 6 distinct points and 7 distinct segments (the common edge once).
    EXPECT_EQ(all.substr(0, 13), "0.10000E+04\r\n");
    int lines = 0;
    for (char ch : all) lines += ch == '\n';
    EXPECT_EQ(lines, 1 + 7 + 1 + 6 + 2);
    EXPECT_NE(all.find("   1     2  0\r\n"), std::string::npos);
}

TEST(Grid, PointsNearZeroMergeOnlyWhenEqual)
{
    int ik;
    igual(0.0f, 1.0f, 1e-9f, 1.0f, ik);
    EXPECT_EQ(ik, 0);
    igual(0.0f, 1.0f, 0.0f, 1.0f, ik);
    EXPECT_EQ(ik, 1);
    igual(1000.0f, 5.0f, 1000.05f, 5.0f, ik);
    EXPECT_EQ(ik, 1);
}

} // namespace

namespace {

TEST(Picking, CellsAndBlocks)
{
    meshgen::Run r = grid("\n1\n2\n0\n0\n2\n\n2\n0\n0\n2\n\n");  // 2 x 2 cells of 1
    int lx, ly;
    procel(1.0f, 0.5f, r.icar, r.icx, r.icy, lx, ly);  // on the interior line x = 1
    EXPECT_EQ(lx, 2);
    EXPECT_EQ(ly, 1);
    std::ostringstream bells;
    const auto saved = common::console();
    common::console().out = &bells;
    procel(2.5f, 0.5f, r.icar, r.icx, r.icy, lx, ly);  // outside
    common::console() = saved;
    EXPECT_EQ(lx, 0);
    EXPECT_EQ(bells.str(), "\a\a");
    EXPECT_EQ(block_cells(r, 2, 1, 2, 1).size(), 1u);  // the same cell twice
    // Eight angular cells: corners in cells 7 and 2.
    meshgen::Run open_ring = grid("P\n1\n1\n0\n1\n2\n\n8\n0\n0\n315\n\n");
    meshgen::Run circle = grid("P\n1\n1\n0\n1\n2\n\n8\n0\n0\n360\n\n");
    std::vector<int> got;
    for (auto [x, y] : block_cells(circle, 1, 7, 1, 2)) got.push_back(y);
    EXPECT_EQ(got, (std::vector<int>{7, 8, 1, 2}));
    got.clear();
    for (auto [x, y] : block_cells(open_ring, 1, 7, 1, 2)) got.push_back(y);
    EXPECT_EQ(got, (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

std::vector<int> line_nodes(int i)
{
    std::vector<int> v;
    for (int j = 1; j <= max_line_nodes && reg1.nfo(i, j) != 0; ++j) v.push_back(reg1.nfo(i, j));
    return v;
}

TEST(Boundary, WholeBoundaryPairsAndDeletion)
{
    meshgen::Run r = grid("\n1\n2\n0\n0\n2\n\n1\n0\n0\n1\n\n");  // ixt 2, iyt 1
    r.nfron = 0;
    condc(r, 1);
    ASSERT_EQ(r.nfron, 4);
    EXPECT_EQ(line_nodes(1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(line_nodes(2), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(line_nodes(3), (std::vector<int>{1, 4}));
    EXPECT_EQ(line_nodes(4), (std::vector<int>{3, 6}));
    condc(r, 4);
    EXPECT_EQ(r.irep, 2);
    EXPECT_EQ(r.nonper, 1);
    EXPECT_EQ(reg1.mrep(1, 1), 1);
    EXPECT_EQ(reg1.mrep(1, 2), 3);
    EXPECT_EQ(reg1.mrep(2, 1), 4);
    EXPECT_EQ(reg1.mrep(2, 2), 6);
    // A row picked right to left is the same row.
    ++r.nfron;
    for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(r.nfron, j) = 0;
    prolin(r, 3, 1);
    EXPECT_EQ(line_nodes(r.nfron), (std::vector<int>{1, 2, 3}));
}

} // namespace
