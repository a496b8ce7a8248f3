// The grid: dialogue, nodes, elements, the full circle, regions, the
// drawing file, and the description recovered from a written problem.
#include "common/console.hpp"
#include "common/textfile.hpp"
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

namespace {

// The dialogue's console output for answers that end in an accepted grid.
std::string grid_transcript(const std::string& answers, meshgen::Run& r)
{
    std::istringstream in(answers);
    std::ostringstream out;
    const auto saved = common::console();
    common::console() = common::Console{&in, &out};
    r = meshgen::Run{};
    new_grid(r);
    common::console() = saved;
    return out.str();
}

TEST(Grid, ValuesThatCannotBeMeshedAreAskedAgain)
{
    // Each refused direction is followed by a good one: 2 x 1 cells of 1.
    const std::string good_x = "1\n0\n0\n1\n\n", good_y = "1\n0\n0\n1\n\n";
    const std::string good_r = "1\n0\n1\n2\n\n", good_t = "1\n0\n0\n90\n\n";
    const struct {
        std::string answers, message;
    } cases[] = {
        {"\n1000\n1\n0\n3\n1\n" + good_x + good_y, " The Values must Increase: Value  2 is not above Value  1"},
        {"\n1000\n1\n1\n0\n0\n1\n1\n" + good_x + good_y, " The Values must Increase: Value  3 is not above Value  2"},
        {"\n1000\n" + good_x + "1\n0\n2\n-1\n" + good_y, " The Values must Increase: Value  2 is not above Value  1"},
        {"\n0\n-5\n1000\n" + good_x + good_y, " The Scale Factor must be above 0"},
        {"\n1\n1000\n0\n" + good_x + good_y, " Too Many Divisions:  1000 (at most 999)"},
        {"P\n1\n1\n0\n0\n2\n" + good_r + good_t, " The First Radius must be above 0 (nodes at the centre would coincide)"},
        {"P\n1\n" + good_r + "4\n0\n0\n400\n" + good_t, " The Angles span more than 360 Degrees"},
        {"P\n1\n" + good_r + "1\n0\n90\n0\n" + good_t, " The Values must Increase: Value  2 is not above Value  1"},
        // Values whose differences overflow the floats, and division counts
        // whose total overflows an int.
        {"\n1000\n1\n0\n0\n3.4e38\n" + good_x + good_y, " The Values must lie within +/- 0.10E+10: Value  2 does not"},
        {"P\n1\n" + good_r + "1\n0\n-2e9\n0\n" + good_t, " The Values must lie within +/- 0.10E+10: Value  1 does not"},
        {"\n1000\n2147483647\n2147483647\n0\n" + good_x + good_y, " Too Many Divisions:****** (at most 999)"},
        // An angle beyond a float is unreadable and asked again.
        {"P\n1\n" + good_r + "1\n0\n0\n1e39\n2000\n" + good_t, " The Angles span more than 360 Degrees"},
        {"P\n1\n" + good_r + "720\n0\n" + good_t,
         " Too Many Divisions:   720 (at most 498 Angular: a Region Outline holds 1000 Points)"},
    };
    for (const auto& c : cases) {
        meshgen::Run r;
        const std::string out = grid_transcript(c.answers, r);
        EXPECT_NE(out.find(c.message + "\n"), std::string::npos) << c.answers << "\n" << out;
        EXPECT_EQ(r.nel, 1) << c.answers;  // the corrected grid
        EXPECT_GT(r.fatul, 0.0f);
    }
    // A grid from -45 to 45 degrees is counter-clockwise and kept.
    meshgen::Run r;
    grid_transcript("P\n1\n" + good_r + "2\n0\n-45\n45\n\n", r);
    EXPECT_EQ(r.iyt, 2);
    EXPECT_NEAR(raux.yaux(1), -bpi.pi / 4.0f, 1e-6f);
}

TEST(Picking, CellsBelowAngleZero)
{
    // Radii 1000 to 3000, angles -45 to 45: 2 x 2 cells.
    const meshgen::Run r = grid("P\n1\n2\n0\n1000\n3000\n\n2\n0\n-45\n45\n\n");
    const float d = bpi.pi / 180.0f;
    const struct {
        float radius, degrees;
        int lx, ly;
    } cases[] = {{1500, -30, 1, 1}, {2500, -1, 2, 1}, {1500, 30, 1, 2}, {2500, 44, 2, 2}, {1500, 350, 1, 1}};
    for (const auto& c : cases) {
        int lx, ly;
        procel(c.radius * std::cos(c.degrees * d), c.radius * std::sin(c.degrees * d), r.icar, r.icx, r.icy, lx, ly);
        EXPECT_EQ(lx, c.lx) << c.degrees;
        EXPECT_EQ(ly, c.ly) << c.degrees;
    }
}

TEST(Picking, MaterialAndSourceNumbersAreChecked)
{
    // The sample library: materials 1 to 19, 20 to 30 empty.
    const auto dir = std::filesystem::temp_directory_path() / ("numag_values_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(NUMAG_EXAMPLES "/nmmat.dat", dir / "nmmat.dat");
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const struct {
        int itip;
        const char* typed;
        const char* refused;
        float value;
    } cases[] = {
        {1, "2", "", 2},
        {1, "   7", "", 7},
        {1, "1234", "Materials are 1 to 30.", 0},
        {1, "0", "Materials are 1 to 30.", 0},
        {1, "-3", "Materials are 1 to 30.", 0},
        {1, "2.5", "Whole Numbers Only.", 0},
        {1, "1 2", "Whole Numbers Only.", 0},
        {1, "x", "Whole Numbers Only.", 0},
        {1, "25", "Material 25 is Empty in nmmat.dat.", 0},
        {2, "-3", "", -3},
        {2, "50", "", 50},
        {2, "0", "", 0},
        {2, "51", "At most 50.", 0},
        {2, "2.5", "Whole Numbers Only.", 0},
    };
    for (const auto& c : cases) {
        int lmeio = 0;
        float xcorr = 0.0f;
        EXPECT_EQ(value_fault(c.itip, c.typed, lmeio, xcorr), c.refused) << c.typed;
        if (*c.refused == '\0') {
            EXPECT_EQ(c.itip == 1 ? static_cast<float>(lmeio) : xcorr, c.value) << c.typed;
        }
    }
    // Without a readable library the range alone counts (the fault is reported).
    std::filesystem::resize_file("nmmat.dat", 500);
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    int lmeio = 0;
    float xcorr = 0.0f;
    EXPECT_EQ(value_fault(1, "25", lmeio, xcorr), "");
    common::console() = saved;
    EXPECT_EQ(lmeio, 25);
    EXPECT_NE(out.str().find(" Error: file nmmat.dat: ends inside record"), std::string::npos);
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
}

TEST(Boundary, PickedLinesFollowTheGrid)
{
    // Cartesian 4 x 2 (rows of 5 nodes); polar 2 x 2 from -45 degrees (rings
    // of 3); a full circle of 2 x 4 (rings of 4).
    const meshgen::Run cart = grid("\n1\n4\n0\n0\n4\n\n2\n0\n0\n2\n\n");
    struct Case {
        int np1, np2;
        std::vector<int> nodes;  // empty: refused
    };
    auto check = [](const meshgen::Run& g, const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            meshgen::Run r = g;
            r.nfron = 1;
            for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(1, j) = 0;
            EXPECT_EQ(prolin(r, c.np1, c.np2), !c.nodes.empty()) << c.np1 << "-" << c.np2;
            EXPECT_EQ(line_nodes(1), c.nodes) << c.np1 << "-" << c.np2;
        }
    };
    check(cart, {{5, 1, {1, 2, 3, 4, 5}}, {2, 12, {2, 7, 12}}, {1, 14, {}}, {7, 7, {7}}});
    const meshgen::Run polar = grid("P\n1\n2\n0\n1000\n3000\n\n2\n0\n-45\n45\n\n");
    check(polar, {{1, 3, {1, 2, 3}}, {7, 1, {1, 4, 7}}, {9, 7, {}}, {1, 9, {}}});
    const meshgen::Run circle = grid("P\n1\n2\n0\n1\n2\n\n4\n0\n0\n360\n\n");
    check(circle, {{7, 6, {7, 8, 5, 6}}, {2, 10, {2, 6, 10}}});
    // A row of 1000 nodes is whole.
    const meshgen::Run wide = grid("\n1\n999\n0\n0\n999\n\n1\n0\n0\n1\n\n");
    std::vector<int> row(1000);
    for (int i = 0; i < 1000; ++i) row[static_cast<std::size_t>(i)] = i + 1;
    check(wide, {{1, 1000, row}});
}

TEST(Boundary, PairsForEveryRowOrNone)
{
    meshgen::Run r = grid("\n1\n10\n0\n0\n10\n\n400\n0\n0\n400\n\n");  // 401 rows
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    condc(r, 3);
    common::console() = saved;
    EXPECT_EQ(r.irep, 0);
    EXPECT_EQ(out.str(), " More than 300 Periodic Pairs ( 401): none are set\n\a\a");
    r = grid("\n1\n10\n0\n0\n10\n\n299\n0\n0\n299\n\n");
    condc(r, 3);
    EXPECT_EQ(r.irep, 300);
    EXPECT_EQ(reg1.mrep(300, 2), 300 * 11);
}

TEST(Grid, TooManyRegionsAreReportedNotEnded)
{
    meshgen::Run r = grid("\n1\n50\n0\n0\n50\n\n50\n0\n0\n50\n\n");
    std::vector<int> mats;
    for (int e = 0; e < r.nel; ++e) mats.push_back(1 + (e % 50 + e / 50) % 2);  // a checkerboard
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    for (int e = 1; e <= r.nel; ++e) reg1.ktri(e, 5) = mats[static_cast<std::size_t>(e - 1)];
    int nreg;
    EXPECT_FALSE(defregi(r.ixt, r.iyt, r.icar, nreg));
    common::console() = saved;
    EXPECT_NE(out.str().find(" More than 2400 Regions"), std::string::npos);
    // 40 x 40 regions fit, their drawing (3280 segments) does not: it is
    // reported, and neither a name is asked nor a file written.
    r = grid("\n1\n40\n0\n0\n40\n\n40\n0\n0\n40\n\n");
    for (int e = 1; e <= r.nel; ++e) reg1.ktri(e, 5) = 1 + ((e - 1) % 40 + (e - 1) / 40) % 2;
    ASSERT_TRUE(defregi(r.ixt, r.iyt, r.icar, nreg));
    EXPECT_EQ(nreg, 1600);
    std::istringstream none;
    std::ostringstream said;
    common::console() = common::Console{&none, &said};
    EXPECT_FALSE(segs(nreg, 1000.0f));
    common::console() = saved;
    EXPECT_EQ(said.str(), " The Drawing has more than 1000 Segments: no Drawing File is written\n");
}

// Writes the grid with grava, loads it again and recovers its description.
meshgen::Run reopen(const meshgen::Run& made)
{
    std::istringstream in("again\n" "again\n\n\n\n");
    std::ostringstream out;
    const auto saved = common::console();
    common::console() = common::Console{&in, &out};
    int nreg;
    meshgen::Run r = made;
    EXPECT_TRUE(defregi(r.ixt, r.iyt, r.icar, nreg));
    r.nreg = nreg;
    grava(r);
    meshgen::Run back;
    learq(back);
    descr(back.nel, back.krep, back.icar, back.icirc, back.icx, back.icy, back.ixt, back.iyt);
    common::console() = saved;
    return back;
}

TEST(Files, GridsAreRecognisedWhenReopened)
{
    const auto dir = std::filesystem::temp_directory_path() / ("numag_reopen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // One column of Cartesian cells: its third node is on the second row.
    meshgen::Run r = reopen(grid("\n1\n1\n0\n0\n1\n\n3\n0\n0\n3\n\n"));
    EXPECT_EQ(r.icar, 1);
    EXPECT_EQ(r.ixt, 1);
    EXPECT_EQ(r.iyt, 3);
    EXPECT_EQ(raux.yaux(4), 3.0f);
    // A polar grid from -45 degrees: its angles still increase past 0.
    r = reopen(grid("P\n1\n2\n0\n1000\n3000\n\n2\n0\n-45\n45\n\n"));
    EXPECT_EQ(r.icar, 0);
    EXPECT_EQ(r.icirc, 0);
    EXPECT_NEAR(raux.yaux(1), 1.75f * bpi.pi, 1e-5f);
    EXPECT_NEAR(raux.yaux(3), 2.25f * bpi.pi, 1e-5f);
    EXPECT_NEAR(raux.xaux(3), 3000.0f, 1e-2f);
    int lx, ly;
    procel(2000.0f * std::cos(-0.1f), 2000.0f * std::sin(-0.1f), r.icar, r.icx, r.icy, lx, ly);
    EXPECT_EQ(ly, 1);
    // A full circle closes at a turn from its first angle.
    r = reopen(grid("P\n1\n1\n0\n1\n2\n\n4\n0\n0\n360\n\n"));
    EXPECT_EQ(r.icirc, 1);
    EXPECT_NEAR(raux.yaux(5), 2.0f * bpi.pi, 1e-5f);
    // A name whose file cannot be made leaves memo.dat as it was.
    {
        std::ofstream("memo.dat") << "before\r\n";
        std::istringstream in("nodir/x\n");
        std::ostringstream out;
        const auto saved = common::console();
        common::console() = common::Console{&in, &out};
        common::FileFaultRecovery recover;
        EXPECT_THROW(grava(r), common::FileFault);
        common::console() = saved;
        std::ifstream memo("memo.dat");
        std::string line;
        std::getline(memo, line);
        EXPECT_EQ(line, "before\r");
    }
    std::filesystem::current_path(here);
    std::filesystem::remove_all(dir);
}

} // namespace
