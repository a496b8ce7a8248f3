// Energy, inductance, forces and their error estimates against answers
// known independently of the code: W = 1/2 L I^2, the force between two
// wires mu0 I^2 / (2 pi d), the zero net force on a lone symmetric magnet,
// the coaxial capacitor's 2 pi eps0 er / ln(b/a), and the true error of the
// energy against a fine second-order reference.
#include "post/integrals.hpp"
#include "post_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

using post_fixture::loaded;
using post_fixture::mu0;


// Solved with Gauss elimination (order 1 or 2), the densities one a line.
post::Run solved(const files::ProblemData& p, int order, const std::string& densities)
{
    const auto s = fixture::solve("integrals", p, std::string(order == 2 ? "S\n" : "\n") + "\n\n\nG\n" + densities);
    return loaded(s.file, "\n");
}

// A conductor of 4 x 4 mm at (x, y) mm with a signed source, in air.
struct Conductor {
    float x, y, source;
};

// Conductors in a box of half-width `half` mm closed at A = 0; cells of h mm
// over the middle 50 x 50 mm; axisymmetric: x is the axis, y the radius
// (the grid then starts at the axis).
files::ProblemData air_box(float h, std::vector<Conductor> cs, bool triangles, float half = 500.0f)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.triangles = triangles;
    const int n = static_cast<int>(50.0f / h + 0.5f);
    g.xs = samples::stretches({{-150.0f, 7}, {-60.0f, 9}, {-25.0f, 14}, {25.0f, n}, {60.0f, 14}, {150.0f, 9},
                               {half, 7}},
                              -half);
    g.ys = g.xs;
    g.source = [cs](float x, float y) {
        for (const auto& c : cs)
            if (std::fabs(x - c.x) < 2.0f && std::fabs(y - c.y) < 2.0f) return c.source;
        return 0.0f;
    };
    files::ProblemData p = samples::mesh(g);
    samples::box(p, half);
    return p;
}

// Grid lines of evenly spaced stretches (end, intervals) from start, each
// interval cut into k.
std::vector<float> refined(std::initializer_list<std::pair<float, int>> pts, float start, int k)
{
    std::vector<float> v{start};
    float a = start;
    for (const auto& [b, n] : pts) {
        for (int i = 1; i <= n * k; ++i) v.push_back(a + (b - a) * static_cast<float>(i) / static_cast<float>(n * k));
        a = b;
    }
    return v;
}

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

// A closed rectangle counter-clockwise (mm).
int rectangle(float x0, float y0, float x1, float y1)
{
    return set_line({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

} // namespace

// W = 1/2 L I^2 for a coil in air, first and second order, quadrilaterals
// and triangles: the energy integrated with each element's shape functions
// and the linkage of the same potentials agree to 1e-4 (the second-order
// energy of the element centres alone was 0.15-0.36 % low).
TEST(PostIntegrals, EnergyIsHalfLI2)
{
    for (bool tri : {false, true})
        for (int order : {1, 2}) {
            SCOPED_TRACE(std::string(tri ? "triangles" : "quadrilaterals") + " order " + std::to_string(order));
            const post::Run r = solved(air_box(2.0f, {{3.0f, -2.0f, 1.0f}}, tri), order, "1\n");
            float w, wc;
            ASSERT_TRUE(post::energy_sums(r, w, wc));
            EXPECT_EQ(w, wc);
            const post::Inductance l = post::inductance(r, 0.0f, 1, 1, 10.0f, 10.0f, 1.0f);
            const double li2 = 0.5 * l.l * l.current * l.current;
            // Both figures are the exact integrals of the stored potentials
            // (W = a'Ka / 2, the linkage a'F with the solver's own load
            // rule); they agree as far as the potentials solve the exact
            // equations.  With the system's terms summed in 32 bits they
            // parted by 1.3e-4 on the second-order triangles.
            EXPECT_NEAR(w, li2, 1e-4 * w);
            std::cout << "[ figures  ] " << (tri ? "triangles" : "quadrilaterals") << " order " << order << ": W " << w
                      << " J/m, 1/2 L I^2 " << li2 << " (" << (w - li2) / w << ")\n";
        }
}

// The same in an axisymmetric solenoid (stored potential 2 pi r A).
TEST(PostIntegrals, SolenoidEnergyIsHalfLI2)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto s = fixture::solve("sol", samples::sample("solenoid"),
                                      std::string(order == 2 ? "S\n" : "\n") + "\nA\n\nG\n1\n");
        const post::Run r = loaded(s.file, "\n");
        const post::Inductance l = post::inductance(r, 0.0f, 1, 1, 50.0f, 50.0f, 1.0f);
        float w, wc;
        ASSERT_TRUE(post::energy_sums(r, w, wc));
        EXPECT_NEAR(w, 0.5 * l.l * l.current * l.current, 1e-4 * w);
    }
}

// Two wires 30 mm apart in a 2 m box, 16 A each way: the force on one,
// mu0 I^2 / (2 pi d), by three closed lines around it (2 to 5 mm off),
// line integral and weighted stress, within 0.5 %; the Laplace force on the
// conductor clicked equals it while the go-and-return source's net force
// vanishes.
TEST(PostIntegrals, WirePairInABigBox)
{
    const double i = 16.0, d = 0.030, f = mu0 * i * i / (2 * M_PI * d);
    const post::Run r = solved(samples::sample("bigpair"), 1, "1\n");
    const struct {
        float x0, y0, x1, y1;
    } lines[] = {{11.1f, -3.9f, 18.9f, 3.9f}, {8.1f, -6.9f, 21.9f, 6.9f}, {10.1f, -4.1f, 19.9f, 7.1f}};
    for (const auto& c : lines) {
        const int n = rectangle(c.x0, c.y0, c.x1, c.y1);
        post::LineForce t;
        ASSERT_TRUE(post::line_forces(r, n, 1, 2, t));
        ASSERT_TRUE(t.closed);
        // The line integral of the element-constant field a few elements off
        // the wire is good to a few percent; the weighted stress to 0.5 %.
        EXPECT_NEAR(t.fx, f, 0.03 * f);
        EXPECT_NEAR(t.fy, 0.0, 0.03 * f);
        EXPECT_NEAR(t.wfx, f, 0.005 * f);
        EXPECT_NEAR(t.wfy, 0.0, 0.005 * f);
        EXPECT_FALSE(t.magnetic_band);
        // The line holds the conductor alone: the Laplace force beside.
        ASSERT_TRUE(t.laplace);
        EXPECT_NEAR(t.lfx, f, 0.005 * f);
        std::cout << "[ figures  ] contour " << c.x0 << ".." << c.x1 << ": line " << t.fx / f << " F, weighted "
                  << t.wfx / f << " F, recovered " << t.wfxs / f << " F, Laplace " << t.lfx / f << " F (" << t.pieces << " pieces, " << t.band
                  << " band elements)\n";
    }
    // The current density the solution carries, from its equations.
    EXPECT_NEAR(post::source_density(post::solution_of(r), 1), 1.0e6, 1e-3 * 1.0e6);
    // The conductor at x = +15 mm (source -1) clicked: pushed along +x.
    const post::ConductorForce c = post::conductor_force(r, 1, 0.015f, 0.0f, 1, 1.0e6f);
    EXPECT_EQ(c.count, 64);
    EXPECT_EQ(c.scount, 128);
    EXPECT_NEAR(c.fx, f, 0.005 * f);
    EXPECT_NEAR(c.fy, 0.0, 0.005 * f);
    EXPECT_NEAR(c.cx, 0.015, 1e-6);
    EXPECT_NEAR(c.sfx, 0.0, 0.001 * f);
    EXPECT_NEAR(c.sfy, 0.0, 0.001 * f);
    // The other side, clicked: the opposite force.
    const post::ConductorForce o = post::conductor_force(r, 1, -0.015f, 0.0f, 1, 1.0e6f);
    EXPECT_NEAR(o.fx, -f, 0.005 * f);
    EXPECT_NEAR(o.cx, -0.015, 1e-6);
    EXPECT_EQ(post::conductor_force_text(r, c).substr(0, 13), "Conductor Fx=");
    std::cout << "[ figures  ] conductor " << c.fx / f << " F, net " << c.sfx / f << " F\n";
}

// The force pieces follow the mesh, not the size of the box: a short side
// gets a few pieces per element it crosses.
TEST(PostIntegrals, PiecesPerElement)
{
    const post::Run r = solved(samples::sample("bigpair:2"), 1, "1\n");
    const int n = set_line({{11.1f, -3.9f}, {11.1f, 3.9f}});
    std::vector<post::LinePiece> pieces;
    ASSERT_TRUE(post::force_pieces(r, n, 1, pieces));
    // 7.8 mm over cells of 2 mm cut into triangles: at least 4 elements.
    EXPECT_GE(pieces.size(), 16u);
    double len = 0;
    for (const auto& p : pieces) len += std::hypot(p.x2 - p.x1, p.y2 - p.y1);
    EXPECT_NEAR(len, 0.0078, 1e-7);
    EXPECT_NEAR(pieces.back().y2, 0.0039, 1e-7);
}

// A 20 mm square magnet (NdFeB, Br 1.2 T along y) alone in the middle of an
// air box (cells of 1 mm): no net force.  On closed lines 2 to 10 mm off it,
// symmetric or not, the weighted stress stays under 1 N/m (its band widens
// into the free air around the line; one layer of elements gave 4 to 9 N/m
// on these lines), the line integral of the element fields under 15 N/m on
// the first three (the stress scale B^2 / 2 mu0 times the side is about
// 3 kN/m).
TEST(PostIntegrals, LoneMagnetFeelsNoForce)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-60.0f, 12}, {-10.0f, 50}, {10.0f, 20}, {60.0f, 50}, {200.0f, 12}}, -200.0f);
    g.ys = g.xs;
    g.material = [](float x, float y) { return std::fabs(x) < 10.0f && std::fabs(y) < 10.0f ? 5 : 1; };
    files::ProblemData p = samples::mesh(g);
    samples::box(p, 200.0f);
    const auto s = fixture::solve("magnet", p, "\n\n\n\nG\n");
    const post::Run r = loaded(s.file, "\n");
    const struct {
        float x0, y0, x1, y1;
    } lines[] = {{-12.1f, -12.1f, 12.1f, 12.1f}, {-20.1f, -12.3f, 14.3f, 17.7f}, {-13.3f, -19.9f, 19.9f, 15.1f},
                 {-12.5f, -13.7f, 15.3f, 12.2f}, {-14.0f, -13.0f, 12.0f, 20.1f}, {-15.0f, -12.0f, 20.0f, 20.0f},
                 {-20.0f, -20.0f, 20.0f, 19.0f}};
    int i = 0;
    for (const auto& c : lines) {
        const int n = rectangle(c.x0, c.y0, c.x1, c.y1);
        post::LineForce t;
        ASSERT_TRUE(post::line_forces(r, n, 1, 2, t));
        EXPECT_LT(std::hypot(t.wfx, t.wfy), 1.0f);
        if (i++ < 3) {
            EXPECT_LT(std::hypot(t.fx, t.fy), 15.0f);
        }
        std::cout << "[ figures  ] lone magnet, contour " << c.x0 << "," << c.y0 << ".." << c.x1 << "," << c.y1
                  << ": line integral (" << t.fx << ", " << t.fy << ") N/m, weighted (" << t.wfx << ", " << t.wfy
                  << ") N/m, recovered (" << t.wfxs << ", " << t.wfys << "), " << t.band << " band elements\n";
    }
}

// A magnet (20 x 10 mm, NdFeB along y) 7 mm above a block of linear iron
// (30 x 10 mm, mur 1000), cells of 1 mm: the force on the block by three
// closed lines 1.5 to 3.5 mm off it agrees within 0.1 % by the weighted
// stress (its band widened inwards to the block, away from the magnet whose
// field the elements near it carry worst: 0.03 %; one layer of elements on
// the line gave 0.30 %, the line integral 0.33 %), is attractive and equals
// the opposite force on the magnet within 0.5 % (the same problem on cells
// of 0.25 mm gives 382.75 N/m; these lines 383.9).
TEST(PostIntegrals, MagnetAttractsIron)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-60.0f, 6}, {-25.0f, 10}, {25.0f, 50}, {60.0f, 10}, {200.0f, 6}}, -200.0f);
    g.ys = samples::stretches({{-60.0f, 6}, {-25.0f, 10}, {25.0f, 50}, {60.0f, 10}, {200.0f, 6}}, -200.0f);
    g.material = [](float x, float y) {
        if (std::fabs(x) < 10.0f && y > 5.0f && y < 15.0f) return 5;
        if (std::fabs(x) < 15.0f && y > -12.0f && y < -2.0f) return 13;
        return 1;
    };
    files::ProblemData p = samples::mesh(g);
    samples::box(p, 200.0f);
    const auto s = fixture::solve("attract", p, "\n\n\n\nG\n");
    const post::Run r = loaded(s.file, "\n");
    std::vector<float> f;
    for (float off : {1.5f, 2.5f, 3.5f}) {
        const int n = rectangle(-15.0f - off, -12.0f - off, 15.0f + off, -2.0f + off);
        post::LineForce t;
        ASSERT_TRUE(post::line_forces(r, n, 1, 2, t));
        EXPECT_FALSE(t.magnetic_band);
        EXPECT_FALSE(t.laplace);
        f.push_back(t.wfy);
        std::cout << "[ figures  ] iron block, contour " << off << " mm off: weighted (" << t.wfx << ", " << t.wfy
                  << ") N/m, line (" << t.fx << ", " << t.fy << ")\n";
    }
    EXPECT_GT(f[0], 0.0f);
    const float lo = *std::min_element(f.begin(), f.end()), hi = *std::max_element(f.begin(), f.end());
    EXPECT_LT(hi - lo, 0.001f * f[0]);
    const int n = rectangle(-11.1f, 3.9f, 11.1f, 16.1f);
    post::LineForce m;
    ASSERT_TRUE(post::line_forces(r, n, 1, 2, m));
    EXPECT_NEAR(m.wfy, -f[0], 0.005 * f[0]);
    std::cout << "[ figures  ] magnet: weighted (" << m.wfx << ", " << m.wfy << ") N/m, spread on the block "
              << (hi - lo) / f[0] << "\n";
}

// The coaxial capacitor (radii 10 and 30 mm, er 4, 100 V): the charge inside
// a closed circle and C = Q / V against 2 pi eps0 er / ln 3 within 0.2 % at
// first order; the electric energy 1/2 C V^2.
TEST(PostIntegrals, CoaxialCapacitor)
{
    const double c = 2 * M_PI * post::eps0 * 4.0 / std::log(3.0), v = 100.0;
    const auto s = fixture::solve("coax", samples::sample("coax"), "\n\nS\n\n\nG\n");
    const post::Run r = loaded(s.file, "E\n\n");
    const int n = [] {
        int i = 0;
        for (float d : {0.0f, 90.0f, 180.0f, 270.0f, 359.999f}) {
            ++i;
            post::line.xline(i) = 0.0201f * std::cos(d * static_cast<float>(M_PI) / 180.0f);
            post::line.yline(i) = 0.0201f * std::sin(d * static_cast<float>(M_PI) / 180.0f);
        }
        return i;
    }();
    post::Charge q;
    ASSERT_TRUE(post::enclosed_charge(r, n, 0, q));
    EXPECT_NEAR(q.q / v, c, 0.002 * c);
    EXPECT_NEAR(post::electric_energy(r), 0.5 * c * v * v, 0.002 * 0.5 * c * v * v);
    std::cout << "[ figures  ] coax: C " << q.q / v << " F/m against " << c << " (" << (q.q / v - c) / c
              << "), energy " << post::electric_energy(r) / (0.5 * c * v * v) << " of 1/2 C V^2, estimate "
              << post::energy_error(r) << "\n";
}

// The energy's error estimate brackets the true error of first- and
// second-order solutions within a factor of 2: the true error against the
// closed form's geometry refined (the coaxial capacitor on its own polygons,
// every cell cut into 6 x 6) or a fine second-order reference of the same
// problem (every cell cut into 3 x 3), converged to a tenth of the error
// measured.  A current-driven solution's energy is taken as int(A J) - W,
// the energy functional at the solution: exact to the square of the
// potentials' error, where W alone carries the 32-bit round-off of the
// solver's assembled matrix (1e-4 of W on fine second-order meshes, more
// than a second-order solution's error).
TEST(PostIntegrals, ErrorEstimateBracketsTheTrueError)
{
    struct Figures {
        double w, est;
    };
    // Magnetic: the elements of source 1 at 1 A/mm2 (axi: axisymmetric).
    auto magnetic = [](const files::ProblemData& p, int order, bool axi) {
        const auto s = fixture::solve("est", p, std::string(order == 2 ? "S\n" : "\n") + "\n" + (axi ? "A\n" : "\n") +
                                                    "\nG\n1\n");
        const post::Run r = loaded(s.file, "\n");
        const post::Solution so = post::solution_of(r);
        double w, wc;
        EXPECT_TRUE(post::magnetic_energy(so, w, wc));
        return Figures{1.0e6 * post::coil_sums(so, 1).phr - w, post::energy_error(so).relative()};
    };
    auto electric = [](const files::ProblemData& p, int order) {
        const auto s = fixture::solve("est", p, std::string(order == 2 ? "S\n" : "\n") + "\nS\n\n\nG\n");
        const post::Run r = loaded(s.file, "E\n\n");
        return Figures{post::electric_energy(r), post::energy_error(r)};
    };
    auto check = [](const std::string& what, const Figures& f, double ref, double ref_error) {
        const double truth = std::fabs(ref - f.w) / std::fabs(ref);
        EXPECT_LT(ref_error, truth / 10) << what;
        EXPECT_GT(f.est, truth / 2) << what;
        EXPECT_LT(f.est, truth * 2) << what;
        std::cout << "[ figures  ] " << what << ": true error " << truth << ", estimate " << f.est << " (ratio "
                  << f.est / truth << ")\n";
    };
    // The coaxial capacitor, 4 x 48 cells.
    {
        const Figures fine = electric(samples::sample("coax:4:48:6"), 2);
        const double drift = std::fabs(electric(samples::sample("coax:4:48:4"), 2).w - fine.w) / fine.w;
        for (int order : {1, 2})
            check("coax 4 x 48, order " + std::to_string(order), electric(samples::sample("coax:4:48"), order), fine.w,
                  drift);
    }
    // A 4 x 4 mm conductor in a 300 mm air box, cells of 2 mm around it.
    {
        const auto conductor = [](int k) {
            samples::Grid g;
            g.fatul = 1000.0f;
            g.xs = refined({{-60.0f, 5}, {-25.0f, 9}, {25.0f, 25}, {60.0f, 9}, {150.0f, 5}}, -150.0f, k);
            g.ys = g.xs;
            g.source = [](float x, float y) { return std::fabs(x + 1.0f) < 2.0f && std::fabs(y + 1.0f) < 2.0f; };
            files::ProblemData p = samples::mesh(g);
            samples::box(p, 150.0f);
            return p;
        };
        const double fine = magnetic(conductor(3), 2, false).w;
        const double drift = std::fabs(magnetic(conductor(2), 2, false).w - fine) / fine;
        for (int order : {1, 2})
            check("conductor, order " + std::to_string(order), magnetic(conductor(1), order, false), fine, drift);
    }
    // The axisymmetric solenoid.
    {
        const auto solenoid = [](int k) {
            samples::Grid g;
            g.fatul = 1000.0f;
            g.xs = refined({{100.0f, 20}, {250.0f, 15}}, 0.0f, k);
            g.ys = refined({{20.0f, 8}, {25.0f, 2}, {60.0f, 7}, {150.0f, 6}}, 0.0f, k);
            g.source = [](float x, float y) { return x < 100.0f && y > 20.0f && y < 25.0f ? 1.0f : 0.0f; };
            files::ProblemData p = samples::mesh(g);
            samples::impose(p, 0.0f, [](float, float y) { return std::fabs(y) < 1e-4f; });
            samples::impose(p, 0.0f, [](float x, float) { return std::fabs(x - 250.0f) < 1e-4f; });
            samples::impose(p, 0.0f, [](float, float y) { return std::fabs(y - 150.0f) < 1e-4f; });
            return p;
        };
        const double fine = magnetic(solenoid(3), 2, true).w;
        const double drift = std::fabs(magnetic(solenoid(2), 2, true).w - fine) / fine;
        for (int order : {1, 2})
            check("solenoid, order " + std::to_string(order), magnetic(solenoid(1), order, true), fine, drift);
    }
}

// A polar line is cut where its chords cross the sides of the elements: its
// force and torque are the exact integrals of the element fields along the
// circle, as a dense sampling of the circle gives them (a chord taken whole
// at its midpoint's element was some percent off on a torque).
TEST(PostIntegrals, PolarArcIntegratesTheElementFields)
{
    const post::Run r = solved(samples::sample("bigpair:1"), 1, "1\n");
    const float rad = 0.0143f;
    int n = 0;
    for (float d : {0.0f, 180.0f, 359.999f}) {
        ++n;
        post::line.xline(n) = rad * std::cos(d * 3.141592f / 180.0f);
        post::line.yline(n) = rad * std::sin(d * 3.141592f / 180.0f);
    }
    post::LineForce t;
    ASSERT_TRUE(post::line_forces(r, n, 0, 4, t));
    // The same integrals over 400,000 points of the circle: radial and
    // tangential force sums and the torque about the origin, from the stress
    // of the element holding each point (normal outwards).
    const int m = 400000;
    double fr = 0, ft = 0, tq = 0;
    for (int k = 0; k < m; ++k) {
        const double th = 2 * M_PI * (k + 0.5) / m, c = std::cos(th), s = std::sin(th);
        const int e = post::locate_expanded(static_cast<float>(rad * c), static_cast<float>(rad * s), r.nea);
        ASSERT_NE(e, 0);
        const double bx = -post::cmn5.hy(e), by = post::cmn5.hx(e), bn = bx * c + by * s, bt = -bx * s + by * c;
        const double dl = rad * 2 * M_PI / m;
        // The stress on the outward normal: (bn^2 - bt^2) / 2 mu0 along it, bn bt / mu0 along the tangent.
        const double pn = (bn * bn - bt * bt) / (2 * mu0) * dl, pt = bn * bt / mu0 * dl;
        fr += pn, ft += pt, tq += rad * pt;
    }
    const double scale = std::fabs(fr) + std::fabs(ft);
    ASSERT_GT(scale, 0.0);
    // The polar line's components are those of the force on what lies
    // outside its normal: negated.
    EXPECT_NEAR(t.fx, -fr, 2e-4 * scale);
    EXPECT_NEAR(t.fy, -ft, 2e-4 * scale);
    EXPECT_NEAR(t.t, tq, 2e-4 * scale * rad);
    std::cout << "[ figures  ] circle of " << rad * 1000 << " mm: radial " << t.fx << " against " << -fr << ", tangential "
              << t.fy << " against " << -ft << ", torque " << t.t << " against " << tq << "\n";
}
