// Second-order solutions against answers known independently of the code.
#include "solver_fixture.hpp"
#include "common/numfmt.hpp"

#include <cmath>
#include <fstream>
#include <iostream>

using namespace solver;

namespace {

constexpr double mu0 = 4e-7 * 3.14159265358979;

bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// The largest nodal error on the concentric cylinders, n intervals in the radius.
double cylinder_error(int n, bool second, bool triangles)
{
    const files::ProblemData p = fixture::cylinder(n, 10.0f, triangles);
    auto s = fixture::solve("cyl2", p, std::string(second ? "S\n" : "\n") + "\nS\nA\n\nG\n");
    double err = 0;
    for (int i = 1; i <= s.run.nno; ++i) {
        const double r = bdados.ycor(i) * 1000.0;
        err = std::max(err, std::fabs(result.vv(i) - 100.0 * std::log(r / 10.0) / std::log(5.0)));
    }
    return err;
}

TEST(SecondOrder, ConvergesFasterThanFirstOrder)
{
    const double e1a = cylinder_error(8, false, false), e1b = cylinder_error(16, false, false);
    const double e2a = cylinder_error(8, true, false), e2b = cylinder_error(16, true, false);
    const double e2t = cylinder_error(16, true, true);
    std::cout << "cylinder max error, 8 / 16 intervals: first order " << e1a << " / " << e1b << " (ratio "
              << e1a / e1b << "), second order " << e2a << " / " << e2b << " (ratio " << e2a / e2b
              << "), second order on triangles " << e2t << "\n";
    EXPECT_LT(e2a, e1a / 5);
    EXPECT_LT(e2b, e1b / 5);
    EXPECT_GT(e1a / e1b, 1.8);   // first order: about h^2 at the nodes
    EXPECT_GT(e2a / e2b, 3.5);   // second order: faster
    EXPECT_LT(e2t, e1b / 3);
}

// The solenoid in second order: the unknown is r A, stored as A.
TEST(SecondOrder, SolenoidAxisymmetric)
{
    const files::ProblemData p = samples::sample("solenoid");
    auto s = fixture::solve("sol2", p, "S\n\nA\n\nG\n1\n");
    EXPECT_NE(s.transcript.find(" (Second Order Mesh)"), std::string::npos);
    const double half = 0.1, a1 = 0.020, a2 = 0.025;
    const double b0 = mu0 * 1e6 * half * std::log((a2 + std::hypot(a2, half)) / (a1 + std::hypot(a1, half)));
    // Unknown r A near the axis: B = 2 (r A) / r^2.
    int node = 0;
    for (int i = 1; i <= s.run.nno; ++i)
        if (bdados.xcor(i) == 0.0f && near(bdados.ycor(i), 0.00125f)) node = i;
    ASSERT_NE(node, 0);
    const double r = bdados.ycor(node);
    const double b = 2.0 * result.vv(node) / (r * r);
    EXPECT_NEAR(b / b0, 1.0, 0.03);
    std::cout << "second-order solenoid centre: B/B0 = " << b / b0 << "\n";
    // The file holds A = (r A) / r.
    const std::string& text = s.file;
    EXPECT_NE(text.find("* 340" + common::fmt_i(s.run.nno, 5) + "    1"), std::string::npos);
    EXPECT_NE(text.find("* 200    4    1"), std::string::npos);
}

// The magnet of the samples with every interval divided by f.
files::ProblemData magnet(int f)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-10.0f, 6 * f}, {10.0f, 8 * f}, {50.0f, 6 * f}}, -50.0f);
    g.ys = samples::stretches({{-5.0f, 6 * f}, {5.0f, 4 * f}, {50.0f, 6 * f}}, -50.0f);
    g.material = [](float x, float y) { return std::fabs(x) < 10.0f && std::fabs(y) < 5.0f ? 5 : 1; };
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float, float y) { return near(y, -50.0f); });
    samples::impose(p, 0.0f, [](float x, float) { return near(x, 50.0f); });
    samples::impose(p, 0.0f, [](float, float y) { return near(y, 50.0f); });
    samples::impose(p, 0.0f, [](float x, float) { return near(x, -50.0f); });
    return p;
}

double potential_at(float x, float y, int nno)
{
    for (int k = 1; k <= nno; ++k)
        if (near(bdados.xcor(k) * 1000.0f, x) && near(bdados.ycor(k) * 1000.0f, y)) return result.vv(k);
    return NAN;
}

// A magnet (NdFeB, recoil permeability 1.05): the second-order solution
// agrees with first order refined twice and extrapolated
// (its nodal error falls as h^2), at the magnet's edge and outside it.  A
// magnet source divided rather than multiplied by the reluctivity would
// differ by 1.05^2, 10%.
TEST(SecondOrder, MagnetAgreesWithRefinedFirstOrder)
{
    auto f2 = fixture::solve("mag1", magnet(2), "\n\n\n\nG\n");
    const double edge_a = potential_at(10.0f, 2.5f, f2.run.nno), out_a = potential_at(20.0f, 0.0f, f2.run.nno);
    auto f4 = fixture::solve("mag1", magnet(4), "\n\n\n\nG\n");
    const double edge_b = potential_at(10.0f, 2.5f, f4.run.nno), out_b = potential_at(20.0f, 0.0f, f4.run.nno);
    const double edge1 = edge_b + (edge_b - edge_a) / 3.0, out1 = out_b + (out_b - out_a) / 3.0;
    auto s2 = fixture::solve("mag2", magnet(2), "S\n\n\n\nG\n");
    const double edge2 = potential_at(10.0f, 2.5f, s2.run.nno), out2 = potential_at(20.0f, 0.0f, s2.run.nno);
    EXPECT_NEAR(edge2 / edge1, 1.0, 0.01);
    EXPECT_NEAR(out2 / out1, 1.0, 0.01);
    std::cout << "magnet: second order / first order (extrapolated): " << edge2 / edge1 << " at the edge, "
              << out2 / out1 << " outside\n";
}

// Boundary lines come back with their mid-side nodes, in order.
TEST(SecondOrder, BoundaryLinesRebuilt)
{
    files::ProblemData p = samples::sample("capacitor");  // lines of 5 nodes at y = 0 and y = 100
    auto s = fixture::solve("cap2", p, "S\n\nS\n\n\nG\n");
    for (int line = 1; line <= 2; ++line) {
        int n = 0;
        while (n < bcont.fo.cols() && bcont.fo(line, n + 1) != 0) ++n;
        EXPECT_EQ(n, 9);
        for (int j = 1; j <= n; ++j) {
            EXPECT_EQ(bdados.ycor(bcont.fo(line, j)), line == 1 ? 0.0f : 0.1f);
            EXPECT_NEAR(bdados.xcor(bcont.fo(line, j)), 0.005f * (j - 1), 1e-7f);
        }
    }
    EXPECT_EQ(s.transcript.find("Not founded"), std::string::npos);
}

// A line whose consecutive nodes are not the ends of an element side (the
// four sides of a box given as one line, in node order) has no mid-side
// node between them: their midpoints lie inside the domain and used to be
// imposed there, which pinned a line through the conductor to A = 0 (the
// potential came out 12.5 times too small).  The solution now equals the
// one with a line a side but for the box's own mid-side nodes.
TEST(SecondOrder, LineNodesNotOnOneSide)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-40.0f, 4}, {40.0f, 8}, {200.0f, 4}}, -200.0f);
    g.ys = g.xs;
    g.source = [](float x, float y) { return std::fabs(x) < 10.0f && std::fabs(y) < 10.0f ? 1.0f : 0.0f; };
    files::ProblemData one = samples::mesh(g), four = one;
    samples::impose(one, 0.0f, [](float x, float y) {
        return std::fabs(std::fabs(x) - 200.0f) < 1e-3f || std::fabs(std::fabs(y) - 200.0f) < 1e-3f;
    });
    samples::box(four, 200.0f);
    auto maxpot = [](const fixture::Solve& s) {
        float m = 0.0f;
        for (int i = 1; i <= s.run.nno; ++i) m = std::max(m, result.vv(i));
        return m;
    };
    const auto s4 = fixture::solve("box4", four, "S\n\n\n\nG\n1\n\n");
    const float m4 = maxpot(s4);
    EXPECT_EQ(s4.transcript.find("are not the Ends of an Element Side"), std::string::npos);
    const auto s1 = fixture::solve("box1", one, "S\n\n\n\nG\n1\n\n");
    const float m1 = maxpot(s1);
    EXPECT_NE(s1.transcript.find("    Boundary Line   1: Nodes"), std::string::npos) << s1.transcript;
    EXPECT_NEAR(m1, m4, 0.03f * m4);
}

} // namespace
