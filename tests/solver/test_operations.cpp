// The solver's operations on small cases worked by hand.
#include "solver_fixture.hpp"

#include <cmath>

using namespace solver;

namespace {

struct Blocks : ::testing::Test {
    void SetUp() override { reset_blocks(); }
    // n nodes at the given coordinates
    void nodes(std::initializer_list<std::pair<float, float>> xy)
    {
        bdados.xcor.resize(static_cast<int>(xy.size()));
        bdados.ycor.resize(static_cast<int>(xy.size()));
        int i = 0;
        for (auto [x, y] : xy) {
            ++i;
            bdados.xcor(i) = x;
            bdados.ycor(i) = y;
        }
    }
};

TEST_F(Blocks, UnitRightTriangle)
{
    nodes({{0, 0}, {1, 0}, {0, 1}});
    float ee[3][3];
    contrb(1, 2, 3, ee, 1.0f, 0, 0);
    const float expect[3][3] = {{1, -0.5f, -0.5f}, {-0.5f, 0.5f, 0}, {-0.5f, 0, 0.5f}};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(ee[j][k], expect[j][k]);
}

TEST_F(Blocks, CurrentSourceOnATriangle)
{
    // Area 1e-4 m2, 1 A/mm2: mu0 * 100 / 3 on each node.
    nodes({{0, 0}, {0.02f, 0}, {0, 0.01f}});
    bdados.ktri.resize(1, 9);
    bdados.ktri(1, 1) = 1, bdados.ktri(1, 2) = 2, bdados.ktri(1, 3) = 3, bdados.ktri(1, 5) = 1;
    bcont.cotri.resize(1);
    bcont.cotri(1) = 1.0f;
    result.vdr.resize(3);
    densj(1, 1, 0, 0, 4, 0, 0, 0);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(result.vdr(i), bmater.xm0 * 100.0f / 3.0f);
}

TEST_F(Blocks, ZeroAreaStops)
{
    nodes({{0, 0}, {1, 1}, {2, 2}});
    float ee[3][3];
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            contrb(1, 2, 3, ee, 1.0f, 0, 0);
        },
        testing::ExitedWithCode(common::stop_status), "Area of Triangle  1 2 3 is Zero");
}

// A chain of nodes 1-2-3-...: node 1 imposed twice (0, then 1), the later
// value stays in vv while the neighbours were adjusted with the first.
TEST_F(Blocks, NodeOnTwoLinesKeepsTheLaterValue)
{
    const int n = 4;
    store_band(n, 1);
    result.vv.resize(n);
    result.vdr.resize(n);
    result.vvac.resize(n);
    for (int i = 1; i < n; ++i) {  // 1-D Laplace: springs between i and i+1
        const float ee[3][3] = {{1, -1, 0}, {-1, 1, 0}, {0, 0, 0}};
        ssform(i, i + 1, i + 1, ee, 0, 0);
    }
    nodes({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    bcont.fo.resize(3, 2);
    bcont.icdterm.resize(3);
    bcont.vi.resize(3);
    bcont.fo(1, 1) = 1, bcont.vi(1) = 0.0f;
    bcont.fo(2, 1) = 4, bcont.vi(2) = 3.0f;
    bcont.fo(3, 1) = 1, bcont.vi(3) = 1.0f;
    cofron(3, n, 0, 0, 0, 1);
    resol(n, 1, 0, 3, 0);
    EXPECT_FLOAT_EQ(result.vv(1), 1.0f);
    EXPECT_NEAR(result.vv(2), 1.0f, 1e-5);  // linear between 0 (first value) and 3
    EXPECT_NEAR(result.vv(3), 2.0f, 1e-5);
    EXPECT_FLOAT_EQ(result.vv(4), 3.0f);
}

TEST_F(Blocks, EliminationProgressMarks)
{
    const int n = 100;
    store_band(n, 0);
    result.vv.resize(n);
    result.vdr.resize(n);
    for (int i = 1; i <= n; ++i) {
        sse(i, i) = 2.0f;
        result.vdr(i) = 4.0f;
    }
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    resol(n, 0, 0, 0, 0);
    common::console() = saved;
    EXPECT_EQ(out.str(), " Matrix Solution ....   20%   40%   60%   80%  100%\n");
    EXPECT_FLOAT_EQ(result.vv(n), 2.0f);
}

TEST_F(Blocks, HalfBandWidthThroughPeriodicPairs)
{
    nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
    bdados.ktri.resize(2, 9);
    const int k[2][4] = {{1, 2, 3, 4}, {2, 5, 6, 3}};
    for (int e = 1; e <= 2; ++e)
        for (int j = 1; j <= 4; ++j) bdados.ktri(e, j) = k[e - 1][j - 1];
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    EXPECT_EQ(band(2, 0, 6), 4);  // element 2 spans nodes 2..6
    bdados.mrep.resize(1, 2);
    bdados.mrep(1, 1) = 2, bdados.mrep(1, 2) = 6;  // node 6 takes node 2's equation
    EXPECT_EQ(band(2, 1, 6), 3);
    common::console() = saved;
    EXPECT_NE(out.str().find("         Bandwidth=      4"), std::string::npos);  // printed as mb + 1
}

TEST(Sources, OnePromptPerSourceInOrderOfAppearance)
{
    reset_blocks();
    bcont.cotri.resize(4);
    bcont.cotri(1) = 3.0f, bcont.cotri(2) = -3.0f, bcont.cotri(3) = 7.0f, bcont.cotri(4) = 0.0f;
    std::istringstream in("2.5\nx\n-1\n");
    std::ostringstream out;
    const auto saved = common::console();
    common::console() = common::Console{&in, &out};
    datafon(4, 0, 10);
    common::console() = saved;
    EXPECT_EQ(out.str(), "\n\n\n Source - 3    Enter J(A/mm2)=\n\n\n Source - 7    Enter J(A/mm2)= Source - 7    Enter J(A/mm2)=");
    EXPECT_FLOAT_EQ(bcont.cotri(1), 2.5f);
    EXPECT_FLOAT_EQ(bcont.cotri(2), -2.5f);
    EXPECT_FLOAT_EQ(bcont.cotri(3), -1.0f);
    EXPECT_FLOAT_EQ(bcont.cotri(4), 0.0f);
}

// A coordinate the scale makes infinite is refused when the problem is
// loaded (it once reached the second-order conversion to integers).
TEST(LoadingDeathTest, CoordinatesInfiniteAtTheScaleAreRefused)
{
    files::ProblemData p = samples::sample("capacitor");
    p.fatul = 1e-5f;
    p.x(3) = 3e38f;
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            std::istringstream none;
            common::console().in = &none;
            solver::fichsd.namfu = "wide.elf";
            solver::Run r;
            solver::load_tables(p, r);
        },
        testing::ExitedWithCode(1), "wide.elf: node 3 lies beyond the range of numbers at this scale");
}

// Source values beyond 50, also those too large for an int (once converted
// with undefined behaviour and solved), give the stop; 50.4 rounds to 50.
TEST(SourcesDeathTest, SourceNumbersBeyondFiftyStop)
{
    for (const float v : {50.5f, 51.0f, -51.0f, 2147483648.0f, 1e30f, -3.4e38f}) {
        EXPECT_EXIT(
            {
                reset_blocks();
                bcont.cotri.resize(1);
                bcont.cotri(1) = v;
                common::console().out = &std::cerr;
                datafon(1, 0, 10);
            },
            testing::ExitedWithCode(1), "Source Number can not exceed  50")
            << v;
    }
    reset_blocks();
    bcont.cotri.resize(1);
    bcont.cotri(1) = -50.4f;
    std::istringstream in("2\n");
    std::ostringstream out;
    const auto saved = common::console();
    common::console() = common::Console{&in, &out};
    datafon(1, 0, 10);
    common::console() = saved;
    EXPECT_NE(out.str().find("Source -50"), std::string::npos);
    EXPECT_FLOAT_EQ(bcont.cotri(1), -2.0f);
}

} // namespace

namespace {

// A unit square as four triangles covering it twice, halved: the five-point
// stencil (1 on the diagonal, -1/2 along the sides, 0 across the diagonals).
TEST_F(Blocks, QuadrilateralIsHalfItsFourTriangles)
{
    nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    bdados.ktri.resize(1, 9);
    for (int j = 1; j <= 4; ++j) bdados.ktri(1, j) = j;
    bdados.ktri(1, 5) = 1;
    store_band(4, 3);
    result.vdr.resize(4);
    bmater.matct(1) = 1;  // air, already loaded
    bmater.xmui(1) = 1.0f;
    tipoc.tipo(1) = "LIN";
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    form(1, 0, 0, 1, 0, 0, 4, 0);
    common::console() = saved;
    const float k[4][4] = {{1, -0.5f, 0, -0.5f}, {-0.5f, 1, -0.5f, 0}, {0, -0.5f, 1, -0.5f}, {-0.5f, 0, -0.5f, 1}};
    for (int i = 1; i <= 4; ++i)
        for (int j = i; j <= 4; ++j) EXPECT_FLOAT_EQ(sse(i, j), k[i - 1][j - 1]) << i << "," << j;
}

// Axisymmetric vector potential: a line's value is a flux, imposed as
// A = flux / (2 pi r); a node on the axis keeps the value of the node before it.
TEST_F(Blocks, AxisymmetricImposedFlux)
{
    nodes({{0, 0.1f}, {0, 0.0f}, {0, 0.2f}});
    store_band(3, 0);
    result.vv.resize(3);
    result.vdr.resize(3);
    bcont.fo.resize(1, 4);
    bcont.icdterm.resize(1);
    bcont.vi.resize(1);
    bcont.fo(1, 1) = 1, bcont.fo(1, 2) = 2, bcont.fo(1, 3) = 3;
    bcont.vi(1) = 2.0f;
    cofron(1, 3, 1, 1, 0, 0);
    const float a1 = 2.0f * bmater.xm0 / (2.0f * bmater.pi * 0.1f);
    EXPECT_FLOAT_EQ(result.vv(1), a1);
    EXPECT_FLOAT_EQ(result.vv(2), a1);
    EXPECT_FLOAT_EQ(result.vv(3), 2.0f * bmater.xm0 / (2.0f * bmater.pi * 0.2f));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(sse(i, i), -1.0f);
}

} // namespace

namespace {

TEST(LoadingDeathTest, ProblemWithoutElements)
{
    files::ProblemData p;
    p.nno = 3;
    p.x.resize(3);
    p.y.resize(3);
    EXPECT_EXIT(
        {
            fixture::solve("empty", p, "\n\nS\n\n\nG\n", true);
        },
        testing::ExitedWithCode(common::stop_status), "The Problem has no Elements");
}

} // namespace
