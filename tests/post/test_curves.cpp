// Curves along a line: the pieces of the line, the sampled field against
// a known field, the values file, and the current and voltage curves.
#include "examples/samples/solved.hpp"
#include "graphics/gkeux_raster.hpp"
#include "post/nmpost.hpp"
#include "post_fixture.hpp"

#include <cmath>
#include <cstdlib>

namespace {

post::Run loaded(const std::filesystem::path& dir, const std::string& answers)
{
    return post_fixture::load_case(dir, answers);
}

// Runs curves with console answers; the graph screens leave on the events.
std::string run_curves(const std::filesystem::path& dir, const post::Run& r, int ipon, int icar,
                       const std::string& answers, int graphs)
{
    std::ofstream ev(dir / "events.txt");
    for (int k = 0; k < graphs; ++k) ev << "pick E\n";
    ev.close();
    ::setenv("NUMAG_EVENTS", (dir / "events.txt").c_str(), 1);
    gks::gkeux::RasterSurface::reset_run();   // the new script from its first line
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::string said;
    {
        post_fixture::Console c(answers);
        post::curves(r, ipon, r.xlect, icar);
        said = c.out.str();
    }
    std::filesystem::current_path(here);
    ::unsetenv("NUMAG_EVENTS");
    return said;
}

} // namespace

// One straight segment as long as the length scale gives 5 x 20 pieces;
// a polar arc runs from the smaller to the larger angle.
TEST(PostCurves, LinePieces)
{
    post::line.xline(1) = 0.0f, post::line.yline(1) = 0.0f;
    post::line.xline(2) = 0.03f, post::line.yline(2) = 0.04f;
    const auto straight = post::line_pieces(2, 1, 0.05f);
    ASSERT_EQ(straight.size(), 100u);
    EXPECT_FLOAT_EQ(straight.back().x2, 0.03f);
    EXPECT_FLOAT_EQ(straight.back().y2, 0.04f);
    // Two points at 350 and 10 degrees: the arc goes the long way, through 180.
    const float a = 350.0f * 3.14159265f / 180.0f, b = 10.0f * 3.14159265f / 180.0f;
    post::line.xline(1) = 0.1f * std::cos(a), post::line.yline(1) = 0.1f * std::sin(a);
    post::line.xline(2) = 0.1f * std::cos(b), post::line.yline(2) = 0.1f * std::sin(b);
    const auto arc = post::line_pieces(2, 0, 0.05f);
    ASSERT_GT(arc.size(), 100u);
    bool through_180 = false;
    for (const auto& p : arc) through_180 = through_180 || (p.x1 < -0.099f);
    EXPECT_TRUE(through_180);
    EXPECT_NEAR(std::hypot(arc.front().x1, arc.front().y1), 0.1f, 1e-6f);
    EXPECT_EQ(post::line_pieces(2, 1, 0.0f).size(), 2498u);   // no length scale
}

// A uniform field sampled along a straight and a polar line: every sample
// is the field (turned at the sample's angle on the polar line), the
// distances add up to the line's length, and the values file holds them.
TEST(PostCurves, UniformFieldAlongALine)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto dir = fixture::scratch("curves");
        ASSERT_TRUE(samples::write_solved((dir / "prob.elf").string(), 15, 1, order, 8, 6));
        const post::Run r = loaded(dir, "prob\n\n");
        // A = 1e-3 (2x + y) / mu0 (no sources): B = (dA/dy, -dA/dx).
        const float bx = 1.0e-3f / post::parm1.xm0, by = -2.0e-3f / post::parm1.xm0;
        post::line.xline(1) = 0.005f, post::line.yline(1) = 0.005f;
        post::line.xline(2) = 0.035f, post::line.yline(2) = 0.025f;
        const std::string out = run_curves(dir, r, 2, 1, "Y\nvalues.txt\nBx\nBy\nB\n", 3);
        const int n = static_cast<int>(post::line_pieces(2, 1, r.dpad).size());
        EXPECT_NEAR(post::graff.xres(n), std::hypot(0.03f, 0.02f), 1e-6f);
        // The last graph is the modulus.
        for (int k = 1; k <= n; ++k) ASSERT_NEAR(post::graff.yres(k), std::hypot(bx, by), 1e-5f * std::hypot(bx, by));
        std::ifstream f(dir / "values.txt");
        int lines = 0, k;
        float d, v1, v2, v3;
        while (f >> k >> d >> v1 >> v2 >> v3) {
            ++lines;
            EXPECT_NEAR(v1, bx, 1e-4f * std::fabs(bx));
            EXPECT_NEAR(v2, by, 1e-4f * std::fabs(by));
        }
        EXPECT_EQ(lines, n);
        // On an arc about the origin the components are radial and tangential.
        post::line.xline(1) = 0.02f, post::line.yline(1) = 0.002f;
        post::line.xline(2) = 0.002f, post::line.yline(2) = 0.02f;
        run_curves(dir, r, 2, 0, "\nBr\nBt\nB\n", 3);
        const auto pieces = post::line_pieces(2, 0, r.dpad);
        // yres holds the modulus now; the radial and tangential components
        // follow from the angle of each piece's middle.
        for (int i = 1; i <= static_cast<int>(pieces.size()); i += 37) {
            EXPECT_NEAR(post::graff.yres(i), std::hypot(bx, by), 1e-4f * std::hypot(bx, by));
        }
    }
}

// The currents and voltages of a voltage-fed source against time.
TEST(PostCurves, CurrentAndVoltageCurves)
{
    const auto dir = fixture::scratch("circuit");
    ASSERT_TRUE(samples::write_solved((dir / "prob.elf").string(), 50, 1, 1));
    const post::Run r = loaded(dir, "prob\n\n");
    ASSERT_EQ(r.ifon, 2);
    std::ofstream(dir / "events.txt") << "pick E\n";
    ::setenv("NUMAG_EVENTS", (dir / "events.txt").c_str(), 1);
    gks::gkeux::RasterSurface::reset_run();
    std::string t;
    {
        post_fixture::Console c("0\n2\nVoltage\n");
        post::curvvj(r.ifon, 1, r.npas);
        t = c.out.str();
    }
    ::unsetenv("NUMAG_EVENTS");
    EXPECT_NE(t.find(" The Source Number must be from 1 to  2"), std::string::npos) << t;
    EXPECT_NE(t.find("   POINT        TIME            VOLTAGE\n   -----        ----            ------- \n"), std::string::npos);
    EXPECT_NE(t.find("     3       0.3000E-02       0.2030E+04\n"), std::string::npos) << t;
    EXPECT_FLOAT_EQ(post::graff.yres(20), 10.0f * 220.0f);
    EXPECT_EQ(post::graff.yres(21), 0.0f);   // the closing point
}

// The field of one long conductor along a radial line: |B| = mu0 I / (2 pi r)
// at every sample outside the conductor, within the mesh's accuracy.
TEST(PostCurves, LongConductorOneOverR)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-40.0f, 8}, {40.0f, 40}, {200.0f, 8}}, -200.0f);
    g.ys = g.xs;
    g.source = [](float x, float y) { return std::fabs(x) < 2.0f && std::fabs(y) < 2.0f ? 1.0f : 0.0f; };
    files::ProblemData p = samples::mesh(g);
    samples::box(p, 200.0f);
    const auto s = fixture::solve("one_conductor", p, "S\n\n\n\nG\n1\n\n");   // second order
    const auto dir = fixture::scratch("one_conductor_post");
    std::ofstream(dir / "prob.elf", std::ios::binary) << s.file;
    const post::Run r = loaded(dir, "prob\n\n");
    post::line.xline(1) = 0.006f, post::line.yline(1) = 0.001f;
    post::line.xline(2) = 0.036f, post::line.yline(2) = 0.001f;
    run_curves(dir, r, 2, 1, "\nBx\nBy\nB\n", 3);
    const int n = static_cast<int>(post::line_pieces(2, 1, r.dpad).size());
    const double mu0 = 4e-7 * 3.14159265358979, current = 16.0;   // 1 A/mm2 over 4 x 4 mm
    double worst = 0;
    for (int k = 1; k <= n; ++k) {
        const double x = 0.006 + post::graff.xres(k) - 0.5 * (post::graff.xres(k) - (k > 1 ? post::graff.xres(k - 1) : 0.0f));
        const double b = mu0 * current / (2.0 * 3.14159265358979 * std::hypot(x, 0.001));
        worst = std::max(worst, std::fabs(post::graff.yres(k) - b) / b);
    }
    // Second-order elements of 2 mm against radii from 6 mm, in a finite box.
    EXPECT_LT(worst, 0.03);
}
