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
        std::string header;
        std::getline(f, header);
        EXPECT_EQ(header, "#  k  Distance(m)  Bx(T)  By(T)  |B|(T)\r");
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

namespace {

// A C-core with a grid line at x = 41 mm through its 5 mm air gap (40 to
// 60 mm), solved in second order: samples of a line along that grid line
// fall on the sides shared by two elements.
post::Run gap_line_core(const std::filesystem::path& dir)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-60.0f, 3}, {-40.0f, 4}, {-20.0f, 4}, {20.0f, 8}, {40.0f, 4}, {41.0f, 1}, {60.0f, 4},
                               {120.0f, 3}},
                              -120.0f);
    g.ys = samples::stretches({{-60.0f, 3}, {-40.0f, 4}, {-2.5f, 8}, {2.5f, 2}, {40.0f, 8}, {60.0f, 4}, {120.0f, 3}},
                              -120.0f);
    g.material = [](float x, float y) {
        const bool frame = x > -60.0f && x < 60.0f && y > -60.0f && y < 60.0f;
        const bool window = x > -40.0f && x < 40.0f && y > -40.0f && y < 40.0f;
        const bool gap = x > 40.0f && x < 60.0f && y > -2.5f && y < 2.5f;
        return frame && !window && !gap ? 2 : 1;
    };
    g.source = [](float x, float y) {
        if (y <= -20.0f || y >= 20.0f) return 0.0f;
        if (x > -40.0f && x < -20.0f) return 1.0f;
        if (x > -80.0f && x < -60.0f) return -1.0f;
        return 0.0f;
    };
    files::ProblemData p = samples::mesh(g);
    samples::box(p, 120.0f);
    const auto s = fixture::solve("gap_line_core", p, "S\n\n\n\nG\n3\n\n");   // second order
    std::ofstream(dir / "prob.elf", std::ios::binary) << s.file;
    return loaded(dir, "prob\n\n");
}

} // namespace

// A 30 mm line along the grid line x = 41 mm: every sample is found (none
// lies outside the mesh), the distance runs to 30 mm, and the values file
// names its columns first.
TEST(PostCurves, LineAlongAGridLine)
{
    const auto dir = fixture::scratch("gap_line");
    const post::Run r = gap_line_core(dir);
    post::line.xline(1) = 0.041f, post::line.yline(1) = -0.015f;
    post::line.xline(2) = 0.041f, post::line.yline(2) = 0.015f;
    const std::string said = run_curves(dir, r, 2, 1, "Y\nvalues.txt\nBx\nBy\nB\n", 3);
    const int n = static_cast<int>(post::line_pieces(2, 1, r.dpad).size());
    std::ifstream f(dir / "values.txt");
    std::string header;
    std::getline(f, header);
    EXPECT_EQ(header, "#  k  Distance(m)  Bx(T)  By(T)  |B|(T)\r");
    int lines = 0, k;
    float d, v1, v2, v3;
    while (f >> k >> d >> v1 >> v2 >> v3) ++lines;
    EXPECT_EQ(lines, n);
    EXPECT_NEAR(d, 0.03f, 1e-6f);
    EXPECT_NEAR(post::graff.xres(n), 0.03f, 1e-6f);
    EXPECT_EQ(said.find("outside"), std::string::npos) << said;
    // A line running out of the mesh (its box ends at y = 120 mm): the
    // samples beyond are counted, on the console and at the file's end.
    post::line.yline(1) = 0.105f, post::line.yline(2) = 0.135f;
    const std::string out = run_curves(dir, r, 2, 1, "Y\nvalues.txt\nBx\nBy\nB\n", 3);
    const std::string count = std::to_string(n / 2) + " of " + std::to_string(n);
    EXPECT_NE(out.find(" " + count + " Samples lie outside the Mesh"), std::string::npos) << out;
    const std::string text = post_fixture::read_file(dir / "values.txt");
    EXPECT_NE(text.find("\r\n#  " + count + " samples lie outside the mesh"), std::string::npos);
    EXPECT_NEAR(post::graff.xres(n / 2), 0.015f, 1e-6f);
}

// The force on lines along the same grid line, at x = 41 mm and the next
// floats beside it: the pieces' middles exactly on the sides shared by two
// second-order elements, or a rounding beyond them, are taken without a word
// on the console and without waiting for Enter.
TEST(PostCurves, ForceAlongAGridLine)
{
    const auto dir = fixture::scratch("gap_force");
    const post::Run r = gap_line_core(dir);
    std::ofstream(dir / "events.txt") << "pick E\n";
    ::setenv("NUMAG_EVENTS", (dir / "events.txt").c_str(), 1);
    float x = 0.041f;
    for (int k = 0; k < 4; ++k, x = std::nextafter(x, 1.0f)) {
        SCOPED_TRACE(k);
        gks::gkeux::RasterSurface::reset_run();
        post::line.xline(1) = x, post::line.yline(1) = -0.015f;
        post::line.xline(2) = x, post::line.yline(2) = 0.015f;
        std::string said;
        {
            post_fixture::Console c("Force density\n" + std::string(400, '\n'));
            post::forces(r, 2, 0.0f, 1, 2);
            said = c.out.str();
        }
        EXPECT_EQ(said.find("Problem with Point"), std::string::npos) << said.substr(0, 600);
        EXPECT_EQ(said.find(" Type <Enter>"), said.rfind(" Type <Enter>"));   // the report's own only
    }
    ::unsetenv("NUMAG_EVENTS");
}
