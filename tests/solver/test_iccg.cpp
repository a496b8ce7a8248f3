// The conjugate-gradient solver against Gauss elimination, and its limits.
#include "solver_fixture.hpp"
#include "solver/iccg.hpp"

#include <cmath>
#include <vector>

using namespace solver;

namespace {


// Every problem: the same potentials from both solvers, within the
// solver's tolerance.  The answers end with the solver choice (G or Enter)
// and the source densities.
TEST(Iccg, SamePotentialsAsGaussElimination)
{
    struct Case { const char* tag; files::ProblemData p; const char* before; const char* after; } cases[] = {
        {"plane scalar", samples::sample("capacitor"), "\n\nS\n\n\n", "\n"},
        {"axisymmetric scalar", fixture::cylinder(40), "\n\nS\nA\n\n", "\n"},
        {"axisymmetric vector", samples::sample("solenoid"), "\n\nA\n\n", "\n1\n"},
        {"plane vector, sources", samples::sample("ccore"), "\n\n\n\n", "\n2\n"},
        {"plane vector, magnet", samples::sample("magnet"), "\n\n\n\n", "\n"},
        // Second order: the corner correction of the preconditioner.
        {"second order, plane scalar", samples::sample("capacitor"), "S\n\nS\n\n\n", "\n"},
        {"second order, axisymmetric vector", samples::sample("solenoid"), "S\n\nA\n\n", "\n1\n"},
        {"second order, sources", samples::sample("ccore"), "S\n\n\n\n", "\n2\n"},
        {"second order, magnet", samples::sample("magnet"), "S\n\n\n\n", "\n"},
        {"second order, Newton-Raphson", samples::sample("ccore"), "S\n\n\nN\n30\n", "\n2\n"},
    };
    for (auto& c : cases) {
        fixture::solve("gauss", c.p, std::string(c.before) + "G" + c.after);
        const std::vector<float> gauss(result.vv.data(), result.vv.data() + c.p.nno);
        auto s = fixture::solve("iccg", c.p, std::string(c.before) + c.after);
        EXPECT_NE(s.transcript.find(" Iterations    Final Precision="), std::string::npos) << c.tag;
        EXPECT_EQ(s.transcript.find("Insufficient"), std::string::npos) << c.tag;
        EXPECT_EQ(s.transcript.find("Second Order Mesh") != std::string::npos, c.before[0] == 'S') << c.tag;
        float big = 0, diff = 0;
        for (int i = 1; i <= c.p.nno; ++i) {
            big = std::fmax(big, std::fabs(gauss[static_cast<std::size_t>(i - 1)]));
            diff = std::fmax(diff, std::fabs(result.vv(i) - gauss[static_cast<std::size_t>(i - 1)]));
        }
        EXPECT_LT(diff, 2e-5f * big) << c.tag << ": max difference " << diff << " of " << big;
    }
}

TEST(Iccg, ZeroRightHandSideAndNoEquations)
{
    // Both plates at 0 V: zero right-hand side, zero after 0 iterations.
    files::ProblemData p = samples::sample("capacitor");
    p.lines[1].vi = 0.0f;
    auto s = fixture::solve("iccg0", p, "\n\nS\n\n\n\n");
    EXPECT_NE(s.transcript.find("   0 Iterations    Final Precision=.00000E+00"), std::string::npos);
    for (int i = 1; i <= p.nno; ++i) EXPECT_EQ(result.vv(i), 0.0f);

    // Every node imposed: no equation is left, every node keeps its value.
    files::ProblemData q = samples::sample("capacitor");
    samples::impose(q, 7.0f, [](float, float y) { return y > 0.0f && y < 100.0f; });
    s = fixture::solve("iccgall", q, "\n\nS\n\n\n\n");
    EXPECT_NE(s.transcript.find(" Number of Matricial Terms=     1"), std::string::npos);
    for (int i = 1; i <= q.nno; ++i) {
        const float y = q.y(i);
        EXPECT_EQ(result.vv(i), y == 0.0f ? 0.0f : (y == 100.0f ? 100.0f : 7.0f));
    }
}

// A fan of triangles around one centre node numbered last: its row holds
// every rim node.
files::ProblemData fan(int rim)
{
    files::ProblemData p;
    p.nno = rim + 1;
    p.x.resize(p.nno);
    p.y.resize(p.nno);
    for (int i = 1; i <= rim; ++i) {
        const double t = 2 * 3.14159265358979 * (i - 1) / rim;
        p.x(i) = static_cast<float>(std::cos(t));
        p.y(i) = static_cast<float>(std::sin(t));
    }
    p.nel = rim;
    p.ktri.resize(rim, 5);
    p.cotri.resize(rim);
    p.cotrf.resize(rim);
    for (int e = 1; e <= rim; ++e) {
        p.ktri(e, 1) = e;
        p.ktri(e, 2) = e % rim + 1;
        p.ktri(e, 3) = p.nno;
        p.ktri(e, 5) = 1;
    }
    files::BoundaryLine l;
    l.nodes = {1};
    p.lines.push_back(l);
    return p;
}

// The term store is as large as the problem: a 150 x 150 polar grid (skewed
// quadrilaterals couple across their diagonals, five terms a row) holds more
// than the 99,999 terms of the store of old, and a fan whose centre row holds
// 85 terms more than its 80 a row; both solve, to the field they hold.
TEST(Iccg, StoreSizedByTheProblem)
{
    samples::Grid g;
    g.polar = true;
    g.xs = samples::spaced(1.0f, 2.0f, 149);
    g.ys = samples::spaced(0.0f, 90.0f, 149);
    files::ProblemData big = samples::mesh(g);
    samples::impose(big, 0.0f, [](float x, float y) { return std::hypot(x, y) < 1.0001f; });
    samples::impose(big, 100.0f, [](float x, float y) { return std::hypot(x, y) > 1.9999f; });
    auto s = fixture::solve("big", big, "\n\nS\n\n\n\n");
    const auto at = s.transcript.find(" Number of Matricial Terms=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stol(s.transcript.substr(at + 27, 8)), 100000);
    // Concentric arcs at 0 and 100: V = 100 ln r / ln 2.
    double err = 0;
    for (int i = 1; i <= big.nno; ++i)
        err = std::fmax(err, std::fabs(result.vv(i) - 100.0 * std::log(std::hypot(big.x(i), big.y(i))) / std::log(2.0)));
    EXPECT_LT(err, 0.05);

    files::ProblemData f = fan(85);
    f.lines[0].vi = 3.0f;  // no source: every node at the rim node's 3
    s = fixture::solve("fan", f, "\n\nS\n\n\n\n");
    // 84 rim rows of at most two terms, the centre's 85 (the rim node imposed
    // leaves out three), and one.
    EXPECT_NE(s.transcript.find(" Number of Matricial Terms=   253"), std::string::npos) << s.transcript;
    for (int i = 1; i <= f.nno; ++i) EXPECT_NEAR(result.vv(i), 3.0f, 6e-5f) << i;
}

} // namespace
