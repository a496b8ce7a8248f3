// Flux, forces, torque, energy and inductance against physics known
// independently of the code: parallel conductors (mu0 I1 I2 / (2 pi d) by the
// Laplace force and by the Maxwell stress), the magnetic pressure of a
// conductor's own field, energy = 1/2 A'KA = 1/2 L I^2, reciprocity of
// mutual inductances, uniform fields, the capacitor's dielectric flux, the
// axisymmetric solenoid, a saturable C-core and complex currents.
#include "graphics/gkeux_raster.hpp"
#include "post_fixture.hpp"

#include <cmath>
#include <functional>
#include <iostream>

namespace {

using post_fixture::loaded;
using post_fixture::mu0;
using post_fixture::solved_sample;

namespace {

// Runs a force calculation whose density graph is left at once (its title
// typed, one event): what the console showed after the graph's title.
std::string graph_then_report(const std::function<void()>& calculate)
{
    const auto dir = fixture::scratch("graph_events");
    std::ofstream(dir / "events.txt") << "pick E\n";
    ::setenv("NUMAG_EVENTS", (dir / "events.txt").c_str(), 1);
    gks::gkeux::RasterSurface::reset_run();
    std::string said;
    {
        post_fixture::Console c("Force density\n\n");
        calculate();
        said = c.out.str();
    }
    ::unsetenv("NUMAG_EVENTS");
    const std::string title = " Title for Plot:";
    const auto at = said.find(title);
    return at == std::string::npos ? said : said.substr(at + title.size());
}

} // namespace

bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// Square conductors of 4 x 4 mm in air, centred at (x, y) mm with signed
// source numbers, in a box closed at A = 0 500 mm out; cells of h mm over
// the middle 50 x 50 mm.
struct Conductor {
    float x, y, source;
};
files::ProblemData conductors(float h, std::vector<Conductor> cs, bool triangles = false)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.triangles = triangles;
    const int n = static_cast<int>(50.0f / h + 0.5f);
    g.xs = samples::stretches(
        {{-150.0f, 7}, {-60.0f, 9}, {-25.0f, 14}, {25.0f, n}, {60.0f, 14}, {150.0f, 9}, {500.0f, 7}}, -500.0f);
    g.ys = g.xs;
    g.source = [cs](float x, float y) {
        for (const auto& c : cs)
            if (std::fabs(x - c.x) < 2.0f && std::fabs(y - c.y) < 2.0f) return c.source;
        return 0.0f;
    };
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float, float y) { return near(y, -500.0f); });
    samples::impose(p, 0.0f, [](float x, float) { return near(x, 500.0f); });
    samples::impose(p, 0.0f, [](float, float y) { return near(y, 500.0f); });
    samples::impose(p, 0.0f, [](float x, float) { return near(x, -500.0f); });
    return p;
}

// Solved (order 1 or 2, Gauss elimination) with the current densities
// given, one line per source, and loaded.
post::Run solved(const files::ProblemData& p, int order, const std::string& densities)
{
    const auto s = fixture::solve("forces", p, std::string(order == 2 ? "S\n" : "\n") + "\n\n\nG\n" + densities);
    return loaded(s.file, "\n");
}

// The line through the points (millimetres).
int set_line(std::initializer_list<std::pair<float, float>> pts)
{
    int i = 0;
    for (const auto& [x, y] : pts) {
        ++i;
        post::line.xline(i) = x / 1000.0f;
        post::line.yline(i) = y / 1000.0f;
    }
    return i;
}

// Polar-coordinate points (mm, degrees).
int set_polar_line(float r, std::initializer_list<float> degrees)
{
    int i = 0;
    for (float d : degrees) {
        ++i;
        const double a = d * M_PI / 180.0;
        post::line.xline(i) = static_cast<float>(r * std::cos(a) / 1000.0);
        post::line.yline(i) = static_cast<float>(r * std::sin(a) / 1000.0);
    }
    return i;
}

} // namespace

// Two conductors 20 mm apart carrying 16 A in opposite directions repel
// with mu0 I^2 / (2 pi d) per metre.  Conductor 2 (source -2, at x = +10 mm,
// y = 5 mm) is pushed along +x; the torque about the origin is -y F.
// A closed line counter-clockwise around it (normal to the right of the
// travel: outward) gives the force on what it encloses; a closed line
// around empty air gives nothing.
TEST(PostForces, ParallelConductors)
{
    const double i = 16.0, d = 0.020, f = mu0 * i * i / (2 * M_PI * d);
    const struct {
        float h;
        int order;
        double tol;
    } cases[] = {{1.0f, 1, 0.02}, {0.5f, 1, 0.01}, {1.0f, 2, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE("h " + std::to_string(c.h) + " order " + std::to_string(c.order));
        const post::Run r = solved(conductors(c.h, {{-10.0f, 5.0f, 1.0f}, {10.0f, 5.0f, -2.0f}}), c.order, "1\n1\n");
        int n = set_line({{3.25f, 11.75f}, {3.25f, -1.75f}, {16.75f, -1.75f}, {16.75f, 11.75f}, {3.25f, 11.75f}});
        post::LineForce t;
        ASSERT_TRUE(post::line_forces(r, n, 1, 4, t));
        EXPECT_NEAR(t.fx, f, c.tol * f);
        EXPECT_NEAR(t.fy, 0.0, c.tol * f);
        EXPECT_NEAR(t.fx1, f, 2 * c.tol * f);
        EXPECT_NEAR(t.t, -0.005 * f, 0.005 * c.tol * f * 2);
        // Reversing the travel turns the normal inward and the force over.
        set_line({{3.25f, 11.75f}, {16.75f, 11.75f}, {16.75f, -1.75f}, {3.25f, -1.75f}, {3.25f, 11.75f}});
        post::LineForce back;
        ASSERT_TRUE(post::line_forces(r, n, 1, 2, back));
        EXPECT_NEAR(back.fx, -t.fx, 1e-3 * f);
        // The Laplace force on source 2 (its elements carry -2: the current
        // runs the other way).
        const post::RegionForce l = post::laplace_force(r, 2, 1.0e6f, 0.0f);
        EXPECT_EQ(l.count, static_cast<int>(4 * 16 / (c.h * c.h)));
        EXPECT_NEAR(l.fx, f, c.tol * f);
        EXPECT_NEAR(l.fy, 0.0, c.tol * f);
        EXPECT_NEAR(l.cx, 0.010, 1e-6);
        EXPECT_NEAR(l.cy, 0.005, 1e-6);
        // A polar circle holding both: the forces between them cancel, and
        // so do their torques about the origin.
        n = set_polar_line(20.0f, {0.0f, 90.0f, 180.0f, 270.0f, 359.999f});
        post::LineForce both;
        ASSERT_TRUE(post::line_forces(r, n, 0, 4, both));
        std::cout << "[ figures  ] circle round both: torque " << both.t / (f * d) << " F d\n";
        // Empty air below the conductors.
        n = set_line({{-5.25f, -8.25f}, {5.25f, -8.25f}, {5.25f, -18.75f}, {-5.25f, -18.75f}, {-5.25f, -8.25f}});
        post::LineForce empty;
        ASSERT_TRUE(post::line_forces(r, n, 1, 2, empty));
        EXPECT_LT(std::hypot(empty.fx, empty.fy), 0.01 * f);
        std::cout << "[ figures  ] h " << c.h << " mm, order " << c.order << ": Maxwell " << t.fx / f
                  << " F, Laplace " << l.fx / f << " F, torque " << t.t / (-0.005 * f) << " (-y F), empty contour "
                  << std::hypot(empty.fx, empty.fy) / f << " F (F = " << f << " N/m)\n";
    }
}

// A conductor's own field presses on a circle of radius R around it with
// mu0 I^2 / (4 pi R) in all (the radial stress B^2 / (2 mu0) over the
// circle); the polar line reports it radially, its tangential sum and the
// torque about the centre vanish.
TEST(PostForces, PolarCircleAroundAConductor)
{
    const double i = 16.0, rr = 0.010, p = mu0 * i * i / (4 * M_PI * rr);
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const post::Run r = solved(conductors(1.0f, {{0.0f, 0.0f, 1.0f}}), order, "1\n");
        const int n = set_polar_line(10.0f, {0.0f, 90.0f, 180.0f, 270.0f, 359.999f});
        post::LineForce t;
        ASSERT_TRUE(post::line_forces(r, n, 0, 4, t));
        EXPECT_NEAR(t.fx, p, (order == 1 ? 0.03 : 0.01) * p);
        EXPECT_NEAR(t.fy, 0.0, 0.01 * p);
        EXPECT_NEAR(t.t, 0.0, 0.01 * p * rr);
        // A few pieces per element along the circle, at least the 80 of the
        // line's length alone.
        EXPECT_GE(t.pieces, 80);
        EXPECT_LE(t.k, post::max_samples);
        // The density graph's last sample is the length of the circle.
        EXPECT_NEAR(post::graff.xres(t.k), 2 * M_PI * rr, 0.01 * rr);
    }
}

// The console report of a straight line and of a complex field.
TEST(PostForces, Report)
{
    const post::Run r = solved(conductors(1.0f, {{-10.0f, 5.0f, 1.0f}, {10.0f, 5.0f, -2.0f}}), 1, "1\n1\n");
    const int n = set_line({{3.25f, 11.75f}, {3.25f, -1.75f}, {16.75f, -1.75f}, {16.75f, 11.75f}, {3.25f, 11.75f}});
    // The force-density graph comes first (its title, one event to leave it).
    const std::string s = graph_then_report([&] { post::forces(r, n, 0.0f, 1, 4); });
    EXPECT_EQ(s.substr(0, 20), "\n\n Resulting Force:\n");
    EXPECT_NE(s.find("\n   Force X=0.2"), std::string::npos) << s;
    EXPECT_NE(s.find(" N/m \n   Force Y="), std::string::npos) << s;
    EXPECT_NE(s.find(" Nm/Dept  (by Fields directly from Mesh Elements)\n Torque="), std::string::npos) << s;
    EXPECT_NE(s.find(" Nm/Dept  (by Fields from Element Shape Functions)\n Torque="), std::string::npos) << s;
    EXPECT_NE(s.find("\n Cross-checks (closed line, "), std::string::npos) << s;
    EXPECT_NE(s.find("\n   Weighted Stress   Fx=0.2"), std::string::npos) << s;
    const std::string tail = " Nm/Dept  (by Weighted Stress over the Band)\n Type <Enter>\n";
    EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
}

// A uniform complex field A = 1e-3 (2x + y) + j 1e-3 x: no resultant on a
// closed line, continuous or alternating.
TEST(PostForces, ComplexUniformField)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const post::Run r = loaded(solved_sample(20, order), "\n\n", true);
        const int n = set_line({{5.5f, 25.5f}, {34.5f, 25.5f}, {34.5f, 4.5f}, {5.5f, 4.5f}, {5.5f, 25.5f}});
        post::LineForce t;
        ASSERT_TRUE(post::line_forces(r, n, 1, 4, t));
        // One side alone: B^2 / (2 mu0) times its length.
        const double side = 5e-6 / (2 * mu0) * 0.029;
        for (float v : {t.fxc, t.fyc, t.fxar, t.fxai, t.fyar, t.fyai}) EXPECT_NEAR(v, 0.0, 1e-4 * side);
    }
}

TEST(PostForces, Phase)
{
    EXPECT_EQ(post::phase(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(post::phase(1e-21f, -1e-21f), 0.0f);
    EXPECT_EQ(post::phase(3.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(post::phase(-1.0f, 1e-19f), std::atan2(1e-19f, -1.0f));
    EXPECT_FLOAT_EQ(post::phase(0.0f, 2.0f), static_cast<float>(M_PI / 2));
}

// Energy of a coil in air, first-order triangles, plane: the field energy
// is 1/2 A'KA with K the stiffness of the linear triangles, 1/2 A'F with F
// the source's load, and 1/2 L I^2 with the self inductance of the same
// problem; linear, so the coenergy equals it.  Second order to a percent.
TEST(PostEnergy, CoilInAir)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const post::Run r = solved(conductors(1.0f, {{3.0f, -2.0f, 1.0f}}, true), order, "1\n");
        float w, wc;
        ASSERT_TRUE(post::energy_sums(r, w, wc));
        EXPECT_EQ(w, wc);
        double aka = 0.0, af = 0.0;
        const auto& x = post::cmn4.x;
        const auto& y = post::cmn4.y;
        for (int e = 1; e <= r.nea; ++e) {
            const int nd[3] = {post::cmn22.noa(e, 1), post::cmn22.noa(e, 2), post::cmn22.noa(e, 3)};
            double b[3], c[3];
            for (int k = 0; k < 3; ++k) {
                const int p = nd[(k + 1) % 3], q = nd[(k + 2) % 3];
                b[k] = y(p) - y(q);
                c[k] = x(q) - x(p);
            }
            const double twice = x(nd[1]) * y(nd[2]) - x(nd[2]) * y(nd[1]) - x(nd[0]) * y(nd[2]) +
                                 x(nd[2]) * y(nd[0]) + x(nd[0]) * y(nd[1]) - x(nd[1]) * y(nd[0]);
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    aka += post::cmn4.v(nd[j]) * (b[j] * b[k] + c[j] * c[k]) / (2 * twice * mu0) * post::cmn4.v(nd[k]);
            if (post::cmn1.cotria(e) != 0.0f)
                af += 1e6 * twice / 2 * (post::cmn4.v(nd[0]) + post::cmn4.v(nd[1]) + post::cmn4.v(nd[2])) / 3;
        }
        const post::Inductance l = post::inductance(r, 0.0f, 1, 1, 10.0f, 10.0f, 1.0f);
        const double li2 = 0.5 * l.l * l.current * l.current;
        EXPECT_NEAR(l.current, 16.0 / 10.0, 1e-5);
        const double tol = order == 1 ? 5e-5 : 0.01;
        if (order == 1) {
            EXPECT_NEAR(w, aka / 2, tol * w);
        }
        EXPECT_NEAR(w, af / 2, tol * w);
        EXPECT_NEAR(w, li2, tol * w);
        std::cout << "[ figures  ] order " << order << ": W " << w << " J/m, 1/2 A'KA " << aka / 2 << ", 1/2 A'F "
                  << af / 2 << ", 1/2 L I^2 " << li2 << "\n";
        EXPECT_EQ(post::inductance_text(r, l).substr(21), " (H/m)   Area=0.160E-04    Current=0.1600E+01 (A)");
    }
}

// Mutual inductances of two conductors, each excited alone: M12 = M21.
TEST(PostInductance, Reciprocity)
{
    const auto p = conductors(1.0f, {{-10.0f, 5.0f, 1.0f}, {10.0f, 5.0f, -2.0f}});
    post::Run r = solved(p, 1, "1\n0\n");
    const float m21 = post::inductance(r, 0.0f, 1, 2, 3.0f, 5.0f, 1.0f).l;
    r = solved(p, 1, "0\n1\n");
    const float m12 = post::inductance(r, 0.0f, 2, 1, 5.0f, 3.0f, 1.0f).l;
    EXPECT_NEAR(m12, m21, 1e-4 * std::fabs(m21));
    EXPECT_NE(m21, 0.0f);
    std::cout << "[ figures  ] M21 " << m21 << " H/m, M12 " << m12 << " H/m\n";
}

// The axisymmetric solenoid (winding 20-25 mm, 200 mm long, 1 A/mm2): the
// flux through a disc of radius 10 mm at its centre is B0 pi rho^2 with B0
// on the axis in closed form; its self inductance is in H, below that of
// the same winding infinitely long, and 1/2 L I^2 is its energy.  The mesh
// holds the half x > 0 (and half of the turns) of the 100-turn coil.
TEST(PostFlux, Solenoid)
{
    const double l = 0.1, a1 = 0.020, a2 = 0.025, j = 1e6;
    auto term = [&](double z) { return z * std::log((a2 + std::hypot(a2, z)) / (a1 + std::hypot(a1, z))); };
    const double b0 = mu0 * j / 2 * (term(l) + term(l)), rho = 0.010;
    // Infinitely long: B = mu0 J (a2 - max(r, a1)) inside a2; the linkage per
    // turn is the flux inside r averaged over the winding's radii.
    const int nturns = 100;
    const double lw = 2 * l, ipt = j * (a2 - a1) * lw / nturns;
    auto phi = [&](double r) {
        const double in = M_PI * a1 * a1 * mu0 * j * (a2 - a1);
        if (r <= a1) return M_PI * r * r * mu0 * j * (a2 - a1);
        return in + 2 * M_PI * mu0 * j * (a2 * (r * r - a1 * a1) / 2 - (r * r * r - a1 * a1 * a1) / 3);
    };
    double mean = 0;
    for (int k = 0; k < 1000; ++k) mean += phi(a1 + (a2 - a1) * (k + 0.5) / 1000) / 1000;
    const double linf = nturns * mean / ipt;
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto s = fixture::solve("sol", samples::sample("solenoid"),
                                      std::string(order == 2 ? "S\n" : "\n") + "\nA\n\nG\n1\n");
        const post::Run r = loaded(s.file, "\n");
        const int n = set_line({{1.0f, 0.01f}, {1.0f, 5.0f}, {1.0f, 10.0f}});
        post::Flux f;
        ASSERT_TRUE(post::flux_values(r, n, f));
        EXPECT_NEAR(f.fluxr, b0 * M_PI * rho * rho, 0.02 * f.fluxr);
        EXPECT_EQ(post::flux_text(r, f).substr(14), " (Wb)");
        const post::Inductance ind = post::inductance(r, 0.0f, 1, 1, nturns / 2, nturns / 2, 1.0f);
        EXPECT_NEAR(ind.current, ipt, 1e-4 * ipt);
        EXPECT_GT(2 * ind.l, 0.8 * linf);
        EXPECT_LT(2 * ind.l, linf);
        float w, wc;
        ASSERT_TRUE(post::energy_sums(r, w, wc));
        EXPECT_NEAR(w, 0.5 * ind.l * ind.current * ind.current, 0.01 * w);
        EXPECT_EQ(post::inductance_text(r, ind).substr(22, 5), "(H)  ");
        const post::Linkage k = post::linkage(r, 1, nturns / 2);
        EXPECT_NEAR(k.real, ind.l * ind.current, 1e-4 * k.real);
        // The axial force alone on an axisymmetric straight line.
        set_line({{50.0f, 10.0f}, {50.0f, 30.0f}});
        const std::string said = graph_then_report([&] { post::forces(r, 2, 0.0f, 1, 2); });
        EXPECT_EQ(said.substr(0, 31), "\n\n Resulting Force:\n   Force X=");
        EXPECT_EQ(said.substr(41), " N   \n Type <Enter>\n");
        std::cout << "[ figures  ] order " << order << ": disc flux " << f.fluxr / (b0 * M_PI * rho * rho)
                  << " of B0 pi rho^2, L " << 2 * ind.l << " H = " << 2 * ind.l / linf << " of the infinite winding's "
                  << linf << " H, W " << w << " J\n";
    }
}

// Flux of the uniform field A = 1e-3 (2x + y) / mu0 (no sources): the
// difference of the end potentials whatever the path; complex parts.
TEST(PostFlux, UniformField)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        post::Run r = loaded(solved_sample(15, order), "\n");
        int n = set_line({{5.0f, 5.0f}, {35.0f, 10.0f}, {20.0f, 25.0f}});
        post::Flux f;
        ASSERT_TRUE(post::flux_values(r, n, f));
        const double a = 1e-3 * ((2 * 0.020 + 0.025) - (2 * 0.005 + 0.005)) / mu0;
        EXPECT_NEAR(f.fluxr, a, 1e-4 * a);
        EXPECT_EQ(post::flux_text(r, f), "Flux=.3979E+02 (Wb/m)");
        // Along a flux line (2x + y constant) nothing crosses.
        n = set_line({{10.0f, 5.0f}, {30.0f, 9.0f}, {5.0f, 15.0f}});
        ASSERT_TRUE(post::flux_values(r, n, f));
        EXPECT_NEAR(f.fluxr, 0.0, 1e-4 * a);

        r = loaded(solved_sample(20, order), "\n\n", true);
        n = set_line({{5.0f, 5.0f}, {20.0f, 25.0f}});
        ASSERT_TRUE(post::flux_values(r, n, f));
        EXPECT_NEAR(f.fluxr, 1e-3 * 0.050, 1e-9);
        EXPECT_NEAR(f.fluxi, 1e-3 * 0.015, 1e-9);
        EXPECT_EQ(post::flux_text(r, f), "Real Flux=.5000E-04   Imag. Flux=.1500E-04   Mod Flux=.522E-04 (Wb/m)");
    }
}

// The capacitor (epoxy er 4 below, oil 2.2 above, 100 V over 100 mm):
// across a horizontal line in the epoxy, the integral of er E_y is
// 4 E1 times its width; a slanted line from the epoxy into the oil gives the
// same (D is continuous and vertical); the order of the points does not
// matter.  Electric, so the flux is taken over mu0.
TEST(PostFlux, CapacitorDielectricFlux)
{
    const double e1 = 100.0 / (0.05 * (1.0 + 4.0 / 2.2)), want = 4.0 * e1 * 0.039;
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto s = fixture::solve("cap", samples::sample("capacitor"),
                                      std::string(order == 2 ? "S\n" : "\n") + "\nS\n\n\nG\n");
        const post::Run r = loaded(s.file, "E\n\n");
        for (auto pts : {std::initializer_list<std::pair<float, float>>{{0.5f, 25.0f}, {39.5f, 25.0f}},
                         {{39.5f, 25.0f}, {0.5f, 25.0f}},
                         {{0.5f, 12.0f}, {20.0f, 45.0f}, {39.5f, 85.0f}}}) {
            const int n = set_line(pts);
            post::Flux f;
            ASSERT_TRUE(post::flux_values(r, n, f));
            EXPECT_NEAR(f.fitot, want, 2e-3 * want);
            EXPECT_EQ(post::flux_text(r, f).substr(0, 5), "Flux=");
            EXPECT_EQ(post::flux_text(r, f).size(), 14u);
        }
    }
}

// A line whose piece crosses outside the mesh is refused, not summed.
TEST(PostFlux, LineOutsideTheMesh)
{
    const auto s = fixture::solve("cap", samples::sample("capacitor"), "\n\nS\n\n\nG\n");
    const post::Run r = loaded(s.file, "E\n\n");
    const int n = set_line({{0.5f, 25.0f}, {-10.0f, 25.0f}});
    post::Flux f;
    EXPECT_FALSE(post::flux_values(r, n, f));
}

// A saturable C-core: the energy and coenergy differ, both positive; the
// energy density of one element is the area left of the B-H curve up to
// its point, by trapezoids, also beyond the curve's last point.
TEST(PostEnergy, SaturableCCore)
{
    const auto s = fixture::solve("ccore_nr", samples::sample("ccore"), "\n\n\nN\n30\n\n10\n");
    const post::Run r = loaded(s.file, "\n");
    ASSERT_NE(r.nrtip, 0);
    float w, wc;
    ASSERT_TRUE(post::energy_sums(r, w, wc));
    EXPECT_GT(w, 0.0f);
    EXPECT_GT(wc, w);
    ASSERT_EQ(post::tipoc1.tipo(2), "SAT");
    const int c = post::bmater.num(2), np = post::bmater.npo(2);
    auto h = [&](int k) { return static_cast<double>(post::bmater.hcur(c, k)); };
    auto b = [&](int k) { return static_cast<double>(post::bmater.bcur(c, k)); };
    // Half-way between the curve's points 3 and 4.
    const double hm = (h(3) + h(4)) / 2, bm = (b(3) + b(4)) / 2;
    const double e = (h(1) + h(2)) * (b(2) - b(1)) / 2 + (h(2) + h(3)) * (b(3) - b(2)) / 2 + (h(3) + hm) * (bm - b(3)) / 2;
    EXPECT_NEAR(post::curve_energy(2, static_cast<float>(hm), static_cast<float>(bm)), e, 1e-5 * e);
    // Beyond the last point: the whole curve and one more trapezoid.
    double all = 0;
    for (int k = 2; k <= np; ++k) all += (h(k - 1) + h(k)) * (b(k) - b(k - 1)) / 2;
    const double hx = 2 * h(np), bx = b(np) + mu0 * h(np);
    all += (h(np) + hx) * (bx - b(np)) / 2;
    EXPECT_NEAR(post::curve_energy(2, static_cast<float>(hx), static_cast<float>(bx)), all, 1e-5 * all);
    std::cout << "[ figures  ] C-core at 10 A/mm2: energy " << w << " J/m, coenergy " << wc << " J/m\n";
}

// Complex currents with every source phase 0: the current per turn is
// real, L = Re(linkage) / I and R = w Im(linkage) / I.  The linkage of the
// potentials A = 1e-3 (2x + y) + j 1e-3 x is N times their value at the
// coil's centroid.
TEST(PostInductance, Kind20ZeroPhases)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const post::Run r = loaded(solved_sample(20, order), "\n\n", true);
        // The coil: the elements left of x = 10 mm.
        double s = 0;
        for (int e = 1; e <= r.ne; ++e) {
            const int nc = post::cmn11.no(e, 4) != 0 ? 4 : 3;
            float xc = 0.0f;
            for (int j = 1; j <= nc; ++j) xc += post::cmn4.x(post::cmn11.no(e, j)) / static_cast<float>(nc);
            post::cmn1.cotri(e) = xc < 0.010f ? 1.0f : 0.0f;
            post::cmn1.cotrf(e) = 0.0f;
        }
        s = 0.010 * 0.030;
        const float nt = 20.0f, j = 2.0f;
        const post::Inductance l = post::inductance(r, r.xlect, 1, 1, nt, nt, j);
        const double ir = j * 1e6 * s / nt;
        EXPECT_NEAR(l.ir, ir, 1e-5 * ir);
        EXPECT_EQ(l.ii, 0.0f);
        const double lr = nt * 1e-3 * (2 * 0.005 + 0.015), li = nt * 1e-3 * 0.005;
        EXPECT_NEAR(l.l, lr / ir, 1e-4 * lr / ir);
        EXPECT_NEAR(l.res, 2 * M_PI * 50 * li / ir, 1e-4 * 2 * M_PI * 50 * li / ir);
        EXPECT_EQ(post::inductance_text(r, l).substr(0, 10), "I/turnR,I(");
        EXPECT_EQ(post::inductance_text(r, l).substr(20), "0.000E+00)(A)    L=0.1667E-04(H/m)   Res=0.1047E-02(Ohm/m)");
    }
}

// The point-in-region test: the vertical ray upward from the point.
TEST(PostRegions, Inters)
{
    const struct {
        float xp, yp, x1, y1, x2, y2;
        int want;
    } cases[] = {
        {0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1},   // below a horizontal side
        {0.5f, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0},   // above it
        {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1},   // under its right end: counted
        {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0},   // under its left end: not
        {0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 2.0f, 0},   // vertical side
        {0.5f, 0.6f, 0.0f, 0.0f, 1.0f, 1.0f, 0},   // above a slanted side
        {0.5f, 0.4f, 0.0f, 1.0f, 1.0f, 0.0f, 1},   // below one
    };
    for (const auto& c : cases)
        EXPECT_EQ(post::inters(c.xp, c.yp, c.x1, c.y1, c.x2, c.y2), c.want)
            << c.xp << "," << c.yp << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

// The force on eddy currents J = -j w sigma A in the copper (x 10 to 30 mm)
// of the uniform complex field A = 1e-3 (2x + y) + j 1e-3 x: every integrand
// is linear, so the sums are exact: F = integral of J x B over the copper.
TEST(PostForces, EddyCurrentsInCopper)
{
    const post::Run r = loaded(solved_sample(20, 1), "\n\n", true);
    // The frame's outline becomes the copper's.
    const float xs[5] = {0.010f, 0.030f, 0.030f, 0.010f, 0.010f}, ys[5] = {0.0f, 0.0f, 0.030f, 0.030f, 0.0f};
    post::cmn22.npont(1) = 5;
    for (int j = 1; j <= 5; ++j) post::cmn3.xr(1, j) = xs[j - 1], post::cmn5.yr(1, j) = ys[j - 1];
    post::RegionForce f;
    ASSERT_TRUE(post::eddy_force(r, 1, 50.0f, f));
    const double ws = 2 * M_PI * 50 * 5.8e7, area = 0.020 * 0.030;
    const double jr = ws * 1e-3 * 0.020 * area, ji = -ws * 1e-3 * (2 * 0.020 + 0.015) * area;
    const double bxr = 1e-3, byr = -2e-3, bxi = 0.0, byi = -1e-3;
    const double fxr = -(jr * byr - ji * byi), fxi = -(ji * byr + jr * byi);
    const double fyr = jr * bxr - ji * bxi, fyi = ji * bxr + jr * bxi;
    const double scale = std::hypot(fxr, fyr);
    EXPECT_NEAR(f.fxr, fxr, 1e-4 * scale);
    EXPECT_NEAR(f.fxi, fxi, 1e-4 * scale);
    EXPECT_NEAR(f.fyr, fyr, 1e-4 * scale);
    EXPECT_NEAR(f.fyi, fyi, 1e-4 * scale);
    EXPECT_NEAR(f.cx, 0.020, 1e-6);
    EXPECT_NEAR(f.cy, 0.015, 1e-6);
    EXPECT_EQ(post::region_force_text(r, f, "Forces by Eddy Currents  Fx=").substr(0, 5), " FxR=");
    // Air has no conductivity: no force.
    for (int j = 1; j <= 5; ++j) post::cmn3.xr(1, j) = xs[j - 1] - 0.010f;
    EXPECT_FALSE(post::eddy_force(r, 1, 50.0f, f));
}
