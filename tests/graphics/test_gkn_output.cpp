#include "kernel_fixture.hpp"

#include <cmath>

using namespace gks;
using gks_test::Kernel;

namespace {

using Calls = std::vector<RecordingDriver::Call>;

// The drawing calls as text with 4 decimals: "m x y", "d x y", "p x y".
std::string pen_trace(const Calls& calls)
{
    std::string s;
    char buf[64];
    for (const auto& c : calls) {
        if (c.op != "move" && c.op != "draw" && c.op != "point") continue;
        std::snprintf(buf, sizeof buf, "%c %.4f %.4f\n", c.op[0], static_cast<double>(c.v[0]),
                      static_cast<double>(c.v[1]));
        s += buf;
    }
    return s;
}

class OutputTest : public Kernel {
protected:
    void SetUp() override
    {
        Kernel::SetUp();
        screen();
    }
    void line(std::initializer_list<float> xy)
    {
        std::vector<float> x, y;
        for (auto it = xy.begin(); it != xy.end(); it += 2) {
            x.push_back(*it);
            y.push_back(*(it + 1));
        }
        gpl(static_cast<int>(x.size()), x.data(), y.data());
    }
};

// Type 2 is a dash of 0.008 and a gap of 0.008; the rhythm goes on round the
// corners: the second segment starts in the middle of a gap, and a dash that
// reaches a corner turns it without a new move.
TEST_F(OutputTest, DashesKeepTheirRhythmAcrossVertices)
{
    gsln(2);
    line({0.1f, 0.1f, 0.112f, 0.1f, 0.112f, 0.12f, 0.117f, 0.12f});
    EXPECT_EQ(pen_trace(scr.calls),
              "m 0.1000 0.1000\nd 0.1080 0.1000\n"
              "m 0.1120 0.1040\nd 0.1120 0.1120\n"
              "m 0.1120 0.1200\nd 0.1170 0.1200\n");
    scr.calls.clear();
    line({0.2f, 0.1f, 0.205f, 0.1f, 0.205f, 0.11f});
    EXPECT_EQ(pen_trace(scr.calls), "m 0.2000 0.1000\nd 0.2050 0.1000\nd 0.2050 0.1030\n");
}

// The pattern carries on into the next polyline that starts where the last
// ended, and restarts on a jump or a change of line type.
TEST_F(OutputTest, PatternContinuesOnlyWhereTheLastLineEnded)
{
    gsln(2);
    line({0.0f, 0.5f, 0.004f, 0.5f});
    scr.calls.clear();
    line({0.004f, 0.5f, 0.02f, 0.5f});   // continues: 0.004 of dash left
    EXPECT_EQ(pen_trace(scr.calls), "m 0.0040 0.5000\nd 0.0080 0.5000\nm 0.0160 0.5000\nd 0.0200 0.5000\n");
    scr.calls.clear();
    line({0.5f, 0.5f, 0.51f, 0.5f});     // a jump: a full dash again
    EXPECT_EQ(pen_trace(scr.calls), "m 0.5000 0.5000\nd 0.5080 0.5000\n");
    gsln(3);
    scr.calls.clear();
    line({0.51f, 0.5f, 0.52f, 0.5f});    // type 3 from its start: 0.003 dash, 0.006 gap
    EXPECT_EQ(pen_trace(scr.calls), "m 0.5100 0.5000\nd 0.5130 0.5000\nm 0.5190 0.5000\nd 0.5200 0.5000\n");
}

// A dashed or dotted segment far longer than any picture (a deep zoom), or
// with an infinite end, finishes: the long one drawn solid, the infinite one
// not at all.
TEST_F(OutputTest, PatternedLinesFarTooLongFinish)
{
    for (int clip : {0, 1}) {
        gsclip(clip);
        for (int ltype : {2, 33}) {
            gsln(ltype);
            scr.calls.clear();
            line({0.0f, 0.5f, 3.0e5f, 0.5f});
            // Unclipped, the long piece is drawn solid; clipped, only its
            // part in the viewport is, dashed.
            EXPECT_LE(scr.calls.size(), clip == 0 ? 8u : 260u) << ltype;
            scr.calls.clear();
            line({0.0f, 0.5f, std::numeric_limits<float>::infinity(), 0.5f, 0.1f, 0.1f});
            EXPECT_LE(scr.calls.size(), 8u) << ltype;
        }
    }
    gsclip(1);
}

// With the clipping indicator on, nothing is drawn outside the viewport of
// the current transformation (a zoomed model never runs over the menu bar):
// lines are cut at its edge, fills are cut to it, a device string starting
// outside it is left out.  Transformation 0 still reaches the whole square.
TEST_F(OutputTest, ClippingToTheViewport)
{
    gswn(1, 0.0f, 10.0f, 0.0f, 10.0f);
    gsvp(1, 0.2f, 0.6f, 0.2f, 0.6f);
    gselnt(1);
    line({5.0f, 5.0f, 20.0f, 5.0f});
    EXPECT_EQ(pen_trace(scr.calls), "m 0.4000 0.4000\nd 0.6000 0.4000\n");
    scr.calls.clear();
    const float fx[3] = {5.0f, 20.0f, 5.0f}, fy[3] = {5.0f, 5.0f, 20.0f};
    gfa(3, fx, fy);
    float xmax = 0.0f, ymax = 0.0f;
    int fills = 0;
    for (const auto& c : scr.calls)
        if (c.op == "fill") {
            ++fills;
            for (std::size_t i = 0; i + 1 < c.v.size(); i += 2) {
                xmax = std::max(xmax, c.v[i]);
                ymax = std::max(ymax, c.v[i + 1]);
            }
        }
    EXPECT_EQ(fills, 1);
    EXPECT_NEAR(xmax, 0.6f, 1e-4f);
    EXPECT_NEAR(ymax, 0.6f, 1e-4f);
    scr.calls.clear();
    line({20.0f, 20.0f, 30.0f, 30.0f});
    EXPECT_EQ(pen_trace(scr.calls), "");
    gselnt(0);
    line({0.9f, 0.9f, 0.95f, 0.95f});
    EXPECT_EQ(pen_trace(scr.calls), "m 0.9000 0.9000\nd 0.9500 0.9500\n");
}

TEST_F(OutputTest, PatternElementsAndDots)
{
    struct Case {
        int ltype;
        float len;
        const char* trace;
    };
    const Case cases[] = {
        // 0.025 dash, 0.008 gap, 0.005 dash, 0.008 gap
        {4, 0.05f, "m 0.0000 0.0000\nd 0.0250 0.0000\nm 0.0330 0.0000\nd 0.0380 0.0000\nm 0.0460 0.0000\n"
                   "d 0.0500 0.0000\n"},
        // a 0.0015 dot and a 0.025 gap: the dot is a point
        {33, 0.06f, "p 0.0000 0.0000\np 0.0265 0.0000\np 0.0530 0.0000\n"},
        // types above 33 are solid
        {40, 0.05f, "m 0.0000 0.0000\nd 0.0500 0.0000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ltype);
        gsln(c.ltype);
        scr.calls.clear();
        line({0.0f, 0.0f, c.len, 0.0f});
        EXPECT_EQ(pen_trace(scr.calls), c.trace);
        line({0.9f, 0.9f, 0.9f, 0.9f});   // away, so that the next case restarts
    }
}

TEST_F(OutputTest, PolylineRouting)
{
    gopwk(2, 0, wtype_plotter);
    gacwk(2);
    plt.calls.clear();
    gsplci(5);
    line({0.3f, 0.4f});
    for (RecordingDriver* d : {&scr, &plt}) {
        ASSERT_EQ(d->calls.size(), 3u);
        EXPECT_EQ(d->calls[0].op, "colour");
        EXPECT_EQ(d->calls[0].v[0], 5.0f);
        EXPECT_EQ(d->calls[1].op, "point");   // one point is a dot
        EXPECT_EQ(d->calls[2].op, "send");
    }
    gdawk(2);
    plt.calls.clear();
    line({0.1f, 0.1f, 0.2f, 0.2f});
    EXPECT_TRUE(plt.calls.empty());
}

// A wide line is a band of lines w * 0.001 to each side; a device that draws
// wide lines itself gets the factor instead.
TEST_F(OutputTest, WideLines)
{
    scr.resolution = 1000;
    gslwsc(3.0f);
    line({0.1f, 0.5f, 0.3f, 0.5f});
    const Calls draws = scr.only("draw");
    ASSERT_GE(draws.size(), 6u);   // the centre line and the band lines 0.001 apart
    float ymin = 1.0f, ymax = 0.0f;
    for (const auto& c : draws) {
        EXPECT_NEAR(c.v[0], 0.3f, 1e-5f);
        ymin = std::min(ymin, c.v[1]);
        ymax = std::max(ymax, c.v[1]);
    }
    EXPECT_GE(ymin, 0.497f - 1e-5f);
    EXPECT_LE(ymax, 0.503f + 1e-5f);
    EXPECT_GE(ymax - ymin, 0.005f);
    EXPECT_EQ(scr.count("width"), 0);

    scr.wide = true;
    scr.calls.clear();
    line({0.1f, 0.5f, 0.3f, 0.5f});
    EXPECT_EQ(scr.only("width").at(0).v[0], 3.0f);
    EXPECT_EQ(scr.count("draw"), 1);
}

// A regular polygon of n points around (0.5, 0.5).
void polygon(int n, std::vector<float>& x, std::vector<float>& y)
{
    x.clear();
    y.clear();
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * 3.1415925f * static_cast<float>(i) / static_cast<float>(n);
        x.push_back(0.5f + 0.2f * std::cos(a));
        y.push_back(0.5f + 0.2f * std::sin(a));
    }
}

TEST_F(OutputTest, SolidFillByTheDeviceUpTo30Points)
{
    std::vector<float> x, y;
    polygon(30, x, y);
    gfa(30, x.data(), y.data());
    EXPECT_EQ(scr.count("fill"), 1);
    EXPECT_EQ(scr.only("fill")[0].v.size(), 60u);
    EXPECT_EQ(scr.count("draw"), 0);

    scr.calls.clear();
    polygon(31, x, y);
    gfa(31, x.data(), y.data());
    EXPECT_EQ(scr.count("fill"), 0);
    // Lines 1/200 apart across the polygon's height, each inside it.
    const Calls draws = scr.only("draw");
    EXPECT_NEAR(static_cast<float>(draws.size()), 0.4f * 200.0f, 2.0f);
    for (const auto& c : draws) {
        const float r = std::hypot(c.v[0] - 0.5f, c.v[1] - 0.5f);
        EXPECT_LE(r, 0.2f + 1e-5f);
        EXPECT_NEAR(c.v[1] * 200.0f, std::round(c.v[1] * 200.0f), 1e-3f);
    }
}

TEST_F(OutputTest, SolidFillByLinesWhenTheDeviceCannotFill)
{
    scr.fills = false;
    const float x[4] = {0.1f, 0.3f, 0.3f, 0.1f}, y[4] = {0.1f, 0.1f, 0.2f, 0.2f};
    gfa(4, x, y);
    EXPECT_EQ(scr.count("fill"), 0);
    EXPECT_NEAR(scr.count("draw"), 21, 1);

    // An area far beyond the workstation window is filled only where it can be seen.
    scr.calls.clear();
    const float bx[3] = {-500.0f, 500.0f, 0.0f}, by[3] = {-500.0f, -500.0f, 500.0f};
    gfa(3, bx, by);
    EXPECT_NEAR(scr.count("draw"), 203, 2);
}

TEST_F(OutputTest, HollowFillIsTheClosedOutline)
{
    gsfais(2);
    gsfaci(7);
    const float x[3] = {0.1f, 0.3f, 0.2f}, y[3] = {0.1f, 0.1f, 0.3f};
    gfa(3, x, y);
    EXPECT_EQ(scr.count("fill"), 0);
    EXPECT_EQ(scr.only("colour")[0].v[0], 7.0f);
    EXPECT_EQ(pen_trace(scr.calls), "m 0.1000 0.1000\nd 0.3000 0.1000\nd 0.2000 0.3000\nd 0.1000 0.1000\n");
}

// Hatching: the last digit of the style index gives the direction(s), the
// rest the spacing multiple of 0.01.
TEST_F(OutputTest, Hatching)
{
    gsfais(3);
    const float x[4] = {0.2f, 0.4f, 0.4f, 0.2f}, y[4] = {0.2f, 0.2f, 0.4f, 0.4f};
    gsfasi(2);   // vertical, 0.01 apart
    gfa(4, x, y);
    Calls draws = scr.only("draw");
    EXPECT_NEAR(static_cast<float>(draws.size()), 20.0f, 1.0f);
    const Calls moves = scr.only("move");
    for (std::size_t i = 0; i < draws.size(); ++i) EXPECT_NEAR(moves[i].v[0], draws[i].v[0], 1e-5f);

    scr.calls.clear();
    gsfasi(25);  // horizontal and vertical, 0.02 apart
    gfa(4, x, y);
    EXPECT_NEAR(static_cast<float>(scr.count("draw")), 20.0f, 2.0f);
    EXPECT_EQ(scr.count("fill"), 0);
}

} // namespace
