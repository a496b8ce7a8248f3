// Point values against fields known independently of the code: a uniform
// field, the two-dielectric capacitor, a magnet, the axisymmetric solenoid on
// its axis, complex potentials with their induced currents, temperatures;
// first and second order.
#include "examples/samples/solved.hpp"
#include "graphics/gkn.hpp"
#include "graphics/recording_driver.hpp"
#include "menu/menu.hpp"
#include "post/nmpost.hpp"
#include "post_fixture.hpp"

#include <cmath>

namespace {

using post_fixture::loaded;
using post_fixture::mu0;
using post_fixture::read_file;
using post_fixture::solved_sample;

struct Point {
    std::string line1, line2;
    int i = 1;
};

// The values at (x, y) millimetres as point i in entry mode isearch.
Point at(const post::Run& r, float xmm, float ymm, int isearch = 1, int i = 1)
{
    Point p;
    p.i = i;
    EXPECT_TRUE(post::point_values(r, r.xlect, isearch, xmm / 1000.0f, ymm / 1000.0f, i, p.line1, p.line2))
        << xmm << " " << ymm;
    return p;
}

// The polar components of (fx, fy) at the angle of (x, y).
std::pair<double, double> turned(double fx, double fy, double x, double y)
{
    const double t = std::atan2(y, x);
    return {fx * std::cos(t) + fy * std::sin(t), fy * std::cos(t) - fx * std::sin(t)};
}

const auto& T = post::passp;

} // namespace

// A = 1e-3 (2x + y) without sources: the potentials are taken over mu0, so
// B = 1e-3 (1, -2) / mu0 at every point, in both materials, at nodes, on
// interfaces and inside elements; the polar form turns it to each point.
TEST(PostPoints, UniformField)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const post::Run r = loaded(solved_sample(15, order), "\n");
        const double bx = 1e-3 / mu0, by = -2e-3 / mu0;
        const float pts[][2] = {{5.0f, 5.0f}, {10.0f, 10.0f}, {17.3f, 21.9f}, {40.0f, 30.0f}, {0.0f, 12.0f}};
        for (const auto& q : pts) {
            SCOPED_TRACE(std::to_string(q[0]) + ", " + std::to_string(q[1]));
            at(r, q[0], q[1], 1);
            EXPECT_NEAR(T.rxm(1), bx, 1e-4 * bx);
            EXPECT_NEAR(T.rym(1), by, 1e-4 * -by);
            EXPECT_NEAR(T.bmodm(1), std::hypot(bx, by), 1e-4 * bx);
            EXPECT_NEAR(T.permxm(1), 1.0f, 1e-6f);
            at(r, q[0], q[1], 4);
            // on the y axis the angle is 90 degrees
            const auto [br, bt] = q[0] == 0.0f ? std::pair{by, -bx} : turned(bx, by, q[0], q[1]);
            EXPECT_NEAR(T.rxxm(1), br, 2e-4 * bx);
            EXPECT_NEAR(T.ryym(1), bt, 2e-4 * bx);
        }
        // The dialog lines, exactly.
        EXPECT_EQ(at(r, 5.0f, 5.0f, 1).line1,
                  "P(0.500E-02; 0.500E-02)  Perm=.100E+01   Bx,y(0.796E+03; -.159E+04)  Md=.178E+04");
        EXPECT_EQ(at(r, 5.0f, 5.0f, 2).line1,
                  "P(0.500E-02; 0.500E-02)  Perm=.100E+01   Br,t(-.563E+03; -.169E+04)  Md=.178E+04");
        // Outside the mesh: nothing is stored.
        std::string l1, l2;
        post::passp.xpp(3) = 7.0f;
        EXPECT_FALSE(post::point_values(r, 0.0f, 1, 0.05f, 0.01f, 3, l1, l2));
        EXPECT_FALSE(post::point_values(r, 0.0f, 1, -1e-4f, 0.01f, 3, l1, l2));
        EXPECT_EQ(T.xpp(3), 7.0f);
    }
}

// Parallel plates 100 mm apart at 0 and 100 V, epoxy (er 4) below mid-height
// and oil (er 2.2) above: D is continuous, so E1 = 100 / (d (1 + 4 / 2.2))
// and E2 = E1 4 / 2.2, pointing down; V rises linearly in each.
TEST(PostPoints, CapacitorTwoDielectrics)
{
    const double d = 0.05, e1 = 100.0 / (d * (1.0 + 4.0 / 2.2)), e2 = e1 * 4.0 / 2.2;
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto s = fixture::solve("cap", samples::sample("capacitor"), std::string(order == 2 ? "S\n" : "\n") +
                                                                                "\nS\n\n\nG\n");
        const post::Run r = loaded(s.file, "E\n\n");
        ASSERT_EQ(r.imag, 0);
        const struct {
            float x, y;
            double ex, ey, v, er;
        } cases[] = {
            {20.0f, 25.0f, 0.0, -e1, e1 * 0.025, 4.0},
            {3.0f, 10.0f, 0.0, -e1, e1 * 0.010, 4.0},
            {20.0f, 75.0f, 0.0, -e2, e1 * d + e2 * 0.025, 2.2},
            {37.0f, 95.0f, 0.0, -e2, e1 * d + e2 * 0.045, 2.2},
            // on the interface, at a node: the field of the epoxy element it belongs to
            {20.0f, 50.0f, 0.0, -e1, e1 * d, 4.0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
            at(r, c.x, c.y, 3);
            EXPECT_NEAR(T.rxm(1), c.ex, 1e-3 * e1);
            EXPECT_NEAR(T.rym(1), c.ey, 1e-3 * e1);
            EXPECT_NEAR(T.potpm(1), c.v, 1e-3 * 100.0);
            EXPECT_NEAR(T.permxm(1), c.er, 1e-5);
            EXPECT_NEAR(T.bmodm(1), -c.ey, 1e-3 * e1);
            at(r, c.x, c.y, 4);
            const auto [er, et] = turned(c.ex, c.ey, c.x, c.y);
            EXPECT_NEAR(T.rxxm(1), er, 1e-3 * e1);
            EXPECT_NEAR(T.ryym(1), et, 1e-3 * e1);
        }
        const std::string line = at(r, 20.0f, 25.0f, 1).line1;
        EXPECT_EQ(line.substr(0, 44), "P(0.200E-01; 0.250E-01)  Perm=.400E+01  Exy(");
        EXPECT_EQ(line.substr(53), "; -.710E+03)  Pot=.177E+02");
    }
}

namespace {

// The 20 x 10 mm block (material 5) in air closed at A = 0 200 mm out.
files::ProblemData magnet_in_a_wide_box()
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-30.0f, 10}, {-10.0f, 5}, {10.0f, 10}, {30.0f, 5}, {200.0f, 10}}, -200.0f);
    g.ys = samples::stretches({{-20.0f, 10}, {-5.0f, 5}, {5.0f, 6}, {20.0f, 5}, {200.0f, 10}}, -200.0f);
    g.material = [](float x, float y) { return std::fabs(x) < 10.0f && std::fabs(y) < 5.0f ? 5 : 1; };
    files::ProblemData p = samples::mesh(g);
    auto side = [](float a) { return std::fabs(std::fabs(a) - 200.0f) < 1e-3f; };
    samples::impose(p, 0.0f, [&](float, float y) { return side(y) && y < 0.0f; });
    samples::impose(p, 0.0f, [&](float x, float) { return side(x) && x > 0.0f; });
    samples::impose(p, 0.0f, [&](float, float y) { return side(y) && y > 0.0f; });
    samples::impose(p, 0.0f, [&](float x, float) { return side(x) && x < 0.0f; });
    return p;
}

} // namespace

// A 20 x 10 mm block magnetised along y (Br 1.2 T) is two current sheets
// K = Br / mu0 on its sides x = -10 and x = +10 mm (opposite directions).
// A sheet from y = -b to b at x0 gives
//   Bx = mu0 K / (4 pi) ln(((x - x0)^2 + (y - b)^2) / ((x - x0)^2 + (y + b)^2)),
//   By = mu0 K / (2 pi) (atan((b - y) / (x - x0)) + atan((b + y) / (x - x0))).
// The library's magnet is made non-permeable (mu r 1) for this, in a box
// closed at A = 0 200 mm out.
TEST(PostPoints, MagnetInsideAndOutside)
{
    std::string library = read_file(std::string(NUMAG_EXAMPLES) + "/nmmat.dat");
    const auto at5 = library.find("  5 NdFeB Y");
    ASSERT_NE(at5, std::string::npos);
    const auto data = library.find('\n', at5) + 1;
    ASSERT_EQ(library.substr(data, 13), "IMA0.1050E+01");
    library.replace(data + 3, 10, "0.1000E+01");
    auto sheet = [](double k, double x0, double x, double y) {
        const double b = 0.005, dx = x - x0;
        return std::pair{mu0 * k / (4 * M_PI) * std::log((dx * dx + (y - b) * (y - b)) / (dx * dx + (y + b) * (y + b))),
                         mu0 * k / (2 * M_PI) * (std::atan((b - y) / dx) + std::atan((b + y) / dx))};
    };
    const double k = 1.2 / mu0;
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto s = fixture::solve("mag", magnet_in_a_wide_box(), std::string(order == 2 ? "S\n" : "\n") + "\n\n\nG\n",
                                      false, library);
        const post::Run r = loaded(s.file, "\n", false, library);
        ASSERT_EQ(r.imag, 1);
        // First order: B is constant over each element, good to a few
        // percent inside the block, ten above it; second order to 1 percent.
        const struct {
            float x, y;
            double tol1, tol2;
        } cases[] = {{0.0f, 0.0f, 0.03, 0.01}, {5.0f, 2.5f, 0.04, 0.01}, {0.0f, 10.0f, 0.1, 0.01},
                     {15.0f, 1.25f, 0.0, 0.01}, {6.0f, 8.0f, 0.0, 0.035}};
        for (const auto& c : cases) {
            const double tol = order == 1 ? c.tol1 : c.tol2;
            if (tol == 0.0) continue;
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
            const double x = c.x / 1000.0, y = c.y / 1000.0;
            const auto [ax, ay] = sheet(k, -0.01, x, y);
            const auto [bx, by] = sheet(-k, 0.01, x, y);
            const double wx = ax + bx, wy = ay + by, w = std::hypot(wx, wy);
            at(r, c.x, c.y, 1);
            EXPECT_NEAR(T.rxm(1), wx, tol * w);
            EXPECT_NEAR(T.rym(1), wy, tol * w);
            EXPECT_NEAR(T.permxm(1), 1.0f, 1e-6f);
        }
    }
}

// The axisymmetric solenoid (winding 20-25 mm in radius, 200 mm long, 1
// A/mm2): B on the axis is mu0 J / 2 [(l + x) ln((a2 + sqrt(a2^2 + (l + x)^2))
// / (a1 + ...)) + (l - x) ln(...)], along the axis.
TEST(PostPoints, SolenoidOnItsAxis)
{
    const double l = 0.1, a1 = 0.020, a2 = 0.025, j = 1e6;
    auto b_axis = [&](double x) {
        auto term = [&](double z) { return z * std::log((a2 + std::hypot(a2, z)) / (a1 + std::hypot(a1, z))); };
        return mu0 * j / 2 * (term(l + x) + term(l - x));
    };
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto s = fixture::solve("sol", samples::sample("solenoid"),
                                      std::string(order == 2 ? "S\n" : "\n") + "\nA\n\nG\n1\n");
        const post::Run r = loaded(s.file, "\n");
        ASSERT_EQ(r.iaxe, 1);
        for (float xmm : {0.0f, 50.0f}) {
            SCOPED_TRACE(xmm);
            const double b = b_axis(xmm / 1000.0);
            at(r, xmm, 0.5f, 1);
            EXPECT_NEAR(T.rxm(1), b, 0.03 * b);
            EXPECT_NEAR(T.rym(1), 0.0, 0.03 * b);
        }
    }
}

// Complex potentials A = 1e-3 (2x + y) + j 1e-3 x at 50 Hz: Re B = 1e-3 (1, -2),
// Im B = 1e-3 (0, -1); in the copper (sigma 5.8e7) the induced current is
// J = -j w sigma A: Jr = w sigma Im A, Ji = -w sigma Re A.  Without sources
// the potentials are taken over mu0, both parts alike.
TEST(PostPoints, ComplexFieldsAndCurrents)
{
    for (bool sources : {true, false})
        for (int order : {1, 2}) {
            SCOPED_TRACE(std::to_string(order) + (sources ? " with sources" : " without sources"));
            const post::Run r = loaded(solved_sample(20, order), "\n\n", sources);
            ASSERT_EQ(r.xlect, 50.0f);
            const double f = sources ? 1.0 : 1.0 / mu0;
            const double w = 2 * M_PI * 50.0, sigma = 5.8e7;
            const struct {
                float x, y;
                double s;
            } cases[] = {{20.0f, 15.0f, sigma}, {25.5f, 3.0f, sigma}, {5.0f, 25.0f, 0.0}};
            for (const auto& c : cases) {
                SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
                const double x = c.x / 1000.0, y = c.y / 1000.0;
                const Point p = at(r, c.x, c.y, 1);
                const double tol = 1e-4 * f * 1e-3;
                EXPECT_NEAR(T.rxm(1), f * 1e-3, tol);
                EXPECT_NEAR(T.rym(1), f * -2e-3, tol);
                EXPECT_NEAR(T.rxim(1), 0.0, tol);
                EXPECT_NEAR(T.ryim(1), f * -1e-3, tol);
                EXPECT_NEAR(T.bxmm(1), f * 1e-3, tol);
                EXPECT_NEAR(T.bymm(1), f * std::sqrt(5e-6), tol);
                const double jr = f * w * c.s * 1e-3 * x, ji = -f * w * c.s * 1e-3 * (2 * x + y);
                EXPECT_NEAR(T.coum(1), jr, 1e-5 * std::fabs(jr) + 1e-3);
                EXPECT_NEAR(T.couim(1), ji, 1e-5 * std::fabs(ji) + 1e-3);
                EXPECT_EQ(p.line1.substr(p.line1.size() - 11), "Click Again");
                EXPECT_EQ(p.line2.substr(0, 6), "ImBxy(");
                at(r, c.x, c.y, 2);
                const auto [rr, rt] = turned(f * 1e-3, f * -2e-3, x, y);
                const auto [ir, it] = turned(0.0, f * -1e-3, x, y);
                EXPECT_NEAR(T.rxxm(1), rr, tol);
                EXPECT_NEAR(T.ryym(1), rt, tol);
                EXPECT_NEAR(T.rxxim(1), ir, tol);
                EXPECT_NEAR(T.ryyim(1), it, tol);
                EXPECT_NEAR(T.bxmm(1), std::hypot(rr, ir), tol);
                EXPECT_NEAR(T.bymm(1), std::hypot(rt, it), tol);
            }
            if (sources) {
                const Point p = at(r, 20.0f, 15.0f, 1);
                EXPECT_EQ(p.line1, "P(0.200E-01; 0.150E-01)  Perm=.100E+01  ReBxy(0.100E-02; -.200E-02)  Click Again");
                EXPECT_EQ(p.line2, "ImBxy(0.000E+00; -.100E-02)  ModBxy(.10E-02; .22E-02)  JRI(0.364E+06; -.100E+07)");
            }
        }
}

// Temperatures T = 1e-3 (2x + y): the gradient line (the negative gradient)
// and the conductivity of the thermal library at the temperature.
TEST(PostPoints, Temperatures)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const post::Run r = loaded(solved_sample(11, order), "\n");
        ASSERT_EQ(r.iterm, 1);
        const Point p = at(r, 5.0f, 20.0f, 3);
        EXPECT_NEAR(T.tempm(1), 1e-3 * (0.010 + 0.020), 1e-9);
        EXPECT_NEAR(T.rxm(1), -2e-3, 1e-8);
        EXPECT_NEAR(T.rym(1), -1e-3, 1e-8);
        EXPECT_EQ(T.condtm(1), 0.026f);
        EXPECT_EQ(p.line1, "P(0.500E-02; 0.200E-01) T.Cd=.260E-01 Temp=0.300E-04 GrX,Y(-.200E-02; -.100E-02)");
    }
    // Conductivity k = cdd1 + cdd2 exp(-T / tau), or cdd1 when |tau| < 0.001.
    const struct {
        int m;
        float t;
        double k;
    } cases[] = {{2, 0.0f, 80.0}, {2, 300.0f, 72.0 + 8.0 / M_E}, {5, 500.0f, 390.0 + 10.0 / M_E}, {1, 900.0f, 0.026}};
    for (const auto& c : cases) {
        float k;
        post::termcar(c.m, c.t, k);
        EXPECT_NEAR(k, c.k, 1e-5 * c.k) << c.m << " at " << c.t;
    }
    EXPECT_EQ(post::tipot.tipo(2), "LIN");
}

// An empty slot of the thermal library ends the run naming it.
TEST(PostPointsDeathTest, ThermalMaterialMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    loaded(solved_sample(11, 1), "\n");
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            float k;
            post::termcar(9, 0.0f, k);
        },
        ::testing::ExitedWithCode(1), "\n\n Material Number  9 does not Exist in the File Nmterm.Dat");
}

// The labels of the points.
TEST(PostPoints, Labels)
{
    EXPECT_EQ(post::nume(1), "1 ");
    EXPECT_EQ(post::nume(9), "9 ");
    EXPECT_EQ(post::nume(10), "10");
    EXPECT_EQ(post::nume(30), "30");
}

// The numerical menu offers what makes sense for the problem: forces and
// magnetic energy for a magnetic field, torque in plane problems only, flux
// unless thermal, inductance for a vector potential, the circuit curves for
// kind 50.
TEST(PostNumerical, MenuEntriesFollowTheProblem)
{
    static gks::RecordingDriver rec;
    if (gks::gkopst.opst == 0) gks::gopks(0);
    gks::install_driver(4010, &rec);
    gks::gopwk(1, 0, 4010);
    gks::gacwk(1);
    const struct {
        const char* name;
        int ikind, imag, ncle, iterm, iaxe;
        const char* keys;
    } cases[] = {
        {"vector, plane", 1, 0, 10, 0, 0, "PVSOAFIMXE"},
        {"vector, axisymmetric", 1, 0, 10, 0, 1, "PVSAFIMXE"},
        {"voltage-fed eddy currents", 1, 0, 50, 0, 0, "PVSOAFIMRTXE"},
        {"thermal", 0, 0, 41, 1, 0, "PVAXE"},
        {"electrostatic", 0, 0, 10, 0, 0, "PVAFMXE"},
        {"magnetic scalar, axisymmetric", 0, 1, 10, 0, 1, "PVSAFMXE"},
    };
    for (const auto& c : cases) {
        post::covernum(0.0f, 1.0f, 0.0f, 1.0f, c.ikind, c.imag, c.ncle, c.iterm, c.iaxe);
        std::string keys;
        for (int i = 0; i < menu::menuval.nmenu; ++i) keys += menu::menuval.lettre[i];
        EXPECT_EQ(keys, c.keys) << c.name;
    }
    gks::gdawk(1);
    gks::gclwk(1);
}
