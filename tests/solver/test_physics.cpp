// The solver against answers known independently of the code.
#include "solver_fixture.hpp"

#include <cmath>
#include <iostream>

using namespace solver;
using samples::Grid;

namespace {

constexpr double mu0 = 4e-7 * 3.14159265358979;

bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// Parallel plates with two dielectrics in series: the field is uniform in
// each, and linear elements reproduce the potential exactly at the nodes.
TEST(Physics, CapacitorWithTwoDielectrics)
{
    const files::ProblemData p = samples::sample("capacitor");
    auto s = fixture::solve("cap", p, "\n\nS\n\n\nG\n");
    EXPECT_NE(s.transcript.find("    Scalar or Vector Potential (S/V) ?"), std::string::npos);
    // epoxy (er 4) below 50 mm, oil (er 2.2) above; plates at 0 and 100 V
    const double vi = 100.0 * (50.0 / 4.0) / (50.0 / 4.0 + 50.0 / 2.2);
    for (int i = 1; i <= p.nno; ++i) {
        const double y = p.y(i);
        const double exact = y <= 50.0 ? vi * y / 50.0 : vi + (100.0 - vi) * (y - 50.0) / 50.0;
        EXPECT_NEAR(result.vv(i), exact, 1e-3) << "node " << i << " y=" << y;
    }
}

// Concentric cylinders, axisymmetric scalar potential: V = V0 ln(r/a)/ln(b/a).
TEST(Physics, CylindricalCapacitorAxisymmetric)
{
    const files::ProblemData p = fixture::cylinder(40);
    fixture::solve("cyl", p, "\n\nS\nA\n\nG\n");
    for (int i = 1; i <= p.nno; ++i) {
        const double exact = 100.0 * std::log(p.y(i) / 10.0) / std::log(5.0);
        EXPECT_NEAR(result.vv(i), exact, 0.05) << "r=" << p.y(i);
    }
}

// A tubular conductor (radii 2-5 mm) in a quarter model closed at A = 0 at
// R = 40 mm: outside the conductor A(r) = mu0 I / (2 pi) ln(R / r).
TEST(Physics, CoaxialConductorPlane)
{
    Grid g;
    g.fatul = 1000.0f;
    g.polar = true;
    g.xs = samples::stretches({{5.0f, 6}, {10.0f, 5}, {40.0f, 15}}, 2.0f);
    g.ys = samples::spaced(0.0f, 90.0f, 18);
    g.source = [](float r, float) { return r < 5.0f ? 1.0f : 0.0f; };
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float x, float y) { return std::fabs(std::hypot(x, y) - 40.0f) < 1e-3f; });
    auto s = fixture::solve("coax", p, "\n\n\n\nG\n10\n");
    EXPECT_NE(s.transcript.find("   Vector Potential"), std::string::npos);
    EXPECT_EQ(s.transcript.find("(S/V)"), std::string::npos);
    // The conductor's polygonal cross-section, a quarter of the tube.
    double area = 0;
    const double dt = 3.14159265358979 / 2.0 / 18.0;
    area = 18 * 0.5 * (25.0 - 4.0) * std::sin(dt) * 1e-6;  // m2
    const double current = 10.0e6 * area * 4.0;               // whole tube, A
    for (int i = 1; i <= p.nno; ++i) {
        const double r = std::hypot(p.x(i), p.y(i));
        if (r < 9.9) continue;
        const double exact = mu0 * current / (2 * 3.14159265358979) * std::log(40.0 / r);
        EXPECT_NEAR(result.vv(i), exact, 0.01 * mu0 * current) << "r=" << r;
    }
    // B = mu0 I / (2 pi r) from the potential difference between two radii.
    const int n10 = samples::node_at(g, 11, 9), n20 = samples::node_at(g, 16, 9);
    const double b15 = (result.vv(n10) - result.vv(n20)) / 0.010;  // mean B over 10-20 mm
    const double exact15 = mu0 * current / (2 * 3.14159265358979) * std::log(2.0) / 0.010;
    EXPECT_NEAR(b15 / exact15, 1.0, 0.01);
    std::cout << "coax mean B over 10-20 mm: B/B0 = " << b15 / exact15 << "\n";
}

// A thick solenoid, axisymmetric: the field at its centre is
// mu0 J (L/2) ln[(a2 + sqrt(a2^2 + (L/2)^2)) / (a1 + sqrt(a1^2 + (L/2)^2))].
TEST(Physics, SolenoidAxisymmetric)
{
    const files::ProblemData p = samples::sample("solenoid");
    fixture::solve("sol", p, "\n\nA\n\nG\n1\n");
    const double half = 0.1, a1 = 0.020, a2 = 0.025;
    const double b0 = mu0 * 1e6 * half *
                      std::log((a2 + std::hypot(a2, half)) / (a1 + std::hypot(a1, half)));
    // Near the axis A = B r / 2: take the first row of nodes off the axis at x = 0.
    int node = 0;
    for (int i = 1; i <= p.nno; ++i)
        if (p.x(i) == 0.0f && near(p.y(i), 2.5f)) node = i;
    ASSERT_NE(node, 0);
    const double b = 2.0 * result.vv(node) / 0.0025;
    EXPECT_NEAR(b / b0, 1.0, 0.03) << "B=" << b << " expected " << b0;
    std::cout << "solenoid centre: B/B0 = " << b / b0 << "\n";
    // The axis is imposed: A is exactly 0 there.
    for (int i = 1; i <= p.nno; ++i) {
        if (p.y(i) == 0.0f) {
            EXPECT_EQ(result.vv(i), 0.0f);
        }
    }
}

// A magnet magnetised along y in a symmetric box: A is odd in x and even in y.
TEST(Physics, MagnetSymmetry)
{
    const files::ProblemData p = samples::sample("magnet");
    auto s = fixture::solve("mag", p, "\n\n\n\nG\n");
    EXPECT_NE(s.transcript.find("    Permanent Magnet(s) in the Domain"), std::string::npos);
    float amax = 0;
    for (int i = 1; i <= p.nno; ++i) amax = std::fmax(amax, std::fabs(result.vv(i)));
    ASSERT_GT(amax, 1e-6f);
    for (int i = 1; i <= p.nno; ++i)
        for (int j = 1; j <= p.nno; ++j) {
            if (near(p.x(j), -p.x(i)) && near(p.y(j), p.y(i))) {
                EXPECT_NEAR(result.vv(j), -result.vv(i), 1e-4f * amax);
            }
            if (near(p.x(j), p.x(i)) && near(p.y(j), -p.y(i))) {
                EXPECT_NEAR(result.vv(j), result.vv(i), 1e-4f * amax);
            }
        }
    // Flux through the magnet's mid-plane: A(0) - A(edge) has the sign of By
    // (field along +y inside): A falls from x = -10 to 0.
    int left = 0, centre = 0;
    for (int i = 1; i <= p.nno; ++i) {
        if (near(p.y(i), 0.0f) && near(p.x(i), -10.0f)) left = i;
        if (near(p.y(i), 0.0f) && near(p.x(i), 0.0f)) centre = i;
    }
    // By = dA/dx... with B = curl(A z): Bx = dA/dy, By = -dA/dx: By > 0 means A falls with x.
    EXPECT_GT(result.vv(left), result.vv(centre));
}

} // namespace
