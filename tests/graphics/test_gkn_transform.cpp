/*
 * Tests the normalization transformations and the workstation transformation. Transformation 0 is
 * fixed, and a window or viewport that fails its check leaves the previous values in place. World
 * points reach the driver in NDC, and gkqtrv maps them back. Workstation windows and viewports are
 * checked against the unit square and the 1200 x 800 display. echuni fits a window uniformly onto
 * that display.
 */
#include "kernel_fixture.hpp"

using namespace gks;
using gks_test::Kernel;

namespace {

using TransformTest = Kernel;

TEST_F(TransformTest, TransformationZeroCannotBeChanged)
{
    // Transformation 0 refuses gswn (49) and gsvp (50) with error 50. gselnt(0) is accepted, but
    // gselnt(6) is out of the range 0..5 and reports 50 under 52.
    gswn(0, 0.0f, 10.0f, 0.0f, 10.0f);
    gsvp(0, 0.0f, 0.5f, 0.0f, 0.5f);
    gselnt(0);
    gselnt(6);
    EXPECT_EQ(take(), report(50, 49) + report(50, 50) + report(50, 52));
    EXPECT_EQ(gkstli.ntr[0].wxmax, 1.0f);
    EXPECT_EQ(gkstli.ntr[0].vxmax, 1.0f);
    EXPECT_EQ(gkstli.cntn, 0);
}

TEST_F(TransformTest, ViewportBeyondTheUnitSquareKeepsThePrevious)
{
    gsvp(1, 0.1f, 0.9f, 0.2f, 0.8f);
    // A viewport past 1 reports 52. An empty viewport (0.5 to 0.5) and an inverted window each
    // report 51.
    gsvp(1, 0.0f, 1.0001f, 0.0f, 1.0f);
    gsvp(1, 0.5f, 0.5f, 0.0f, 1.0f);   // empty
    gswn(1, 2.0f, 1.0f, 0.0f, 1.0f);   // inverted
    EXPECT_EQ(take(), report(52, 50) + report(51, 50) + report(51, 49));
    const Ntran& t = gkstli.ntr[1];
    EXPECT_EQ(t.vxmin, 0.1f);
    EXPECT_EQ(t.vxmax, 0.9f);
    EXPECT_EQ(t.vymax, 0.8f);
    EXPECT_EQ(t.wxmax, 1.0f);
}

// World points reach the driver in NDC; gkqtrv goes back.
TEST_F(TransformTest, WorldToNdcAndBack)
{
    screen();
    // x: 5 in 0..10 lies halfway, so it maps to 0.1 + 0.5 * 0.4 = 0.3. y: 10 in -20..20 lies three
    // quarters up, so it maps to 0.2 + 0.75 * 0.4 = 0.5.
    gswn(2, 0.0f, 10.0f, -20.0f, 20.0f);
    gsvp(2, 0.1f, 0.5f, 0.2f, 0.6f);
    gselnt(2);
    const float x[1] = {5.0f}, y[1] = {10.0f};
    gpl(1, x, y);
    const auto pts = scr.only("point");
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_FLOAT_EQ(pts[0].v[0], 0.3f);
    EXPECT_FLOAT_EQ(pts[0].v[1], 0.5f);
    float wx = 0.0f, wy = 0.0f;
    gkqtrv(2, pts[0].v[0], pts[0].v[1], wx, wy);
    EXPECT_FLOAT_EQ(wx, 5.0f);
    EXPECT_FLOAT_EQ(wy, 10.0f);
    int errind = -1, n = -1;
    gqcntn(errind, n);
    EXPECT_EQ(n, 2);
}

TEST_F(TransformTest, WorkstationWindowAndViewportChecks)
{
    gswkwn(1, 0.0f, 1.0f, 0.0f, 1.0f);          // nothing open
    gopwk(1, 0, wtype_screen);
    gswkwn(1, 0.0f, 1.5f, 0.0f, 1.0f);
    gswkwn(1, 0.5f, 0.2f, 0.0f, 1.0f);
    gswkwn(2, 0.0f, 0.5f, 0.0f, 0.5f);
    gswkvp(1, 0.0f, 1201.0f, 0.0f, 800.0f);
    gswkvp(2, 0.0f, 100.0f, 0.0f, 100.0f);
    // The errors are 7 for nothing open, 53 for beyond the unit square, 51 for inverted, 25 for
    // not open, and 54 for a viewport past the 1200-unit display.
    EXPECT_EQ(take(), report(7, 54) + report(53, 54) + report(51, 54) + report(25, 54) + report(54, 55) +
                          report(25, 55));
    scr.calls.clear();
    gswkwn(1, 0.0f, 0.5f, 0.0f, 0.25f);
    gswkvp(1, 100.0f, 700.0f, 0.0f, 300.0f);
    EXPECT_EQ(take(), "");
    ASSERT_EQ(scr.calls.size(), 2u);
    EXPECT_EQ(scr.calls[0].v, std::vector<float>({0.0f, 0.5f, 0.0f, 0.25f}));
    EXPECT_EQ(scr.calls[1].v, std::vector<float>({100.0f, 700.0f, 0.0f, 300.0f}));
}

// The uniform fit on the 1200 x 800 display: a wide window uses the whole
// width and is centred in height, a tall one the whole height, centred in width.
TEST_F(TransformTest, UniformFit)
{
    // Wide: a 4 x 2 window gets viewport 1 x 0.5, which is 1200 x 600 on the display, centred at
    // (800 - 600) / 2 = 100. Tall: a 1 x 2 window gets 400 x 800, starting at x = (1200 - 400) / 2
    // = 400.
    struct Case {
        const char* what;
        float xmax, ymax;
        float vx, vy;               // viewport [0,vx] x [0,vy]
        float kx0, kx1, ky0, ky1;   // workstation viewport
    };
    const Case cases[] = {
        {"wide", 4.0f, 2.0f, 1.0f, 0.5f, 0.0f, 1200.0f, 100.0f, 700.0f},
        {"tall", 1.0f, 2.0f, 0.5f, 1.0f, 400.0f, 800.0f, 0.0f, 800.0f},
        {"square", 3.0f, 3.0f, 1.0f, 1.0f, 200.0f, 1000.0f, 0.0f, 800.0f},
        {"display's own aspect", 3.0f, 2.0f, 1.0f, 2.0f / 3.0f, 0.0f, 1200.0f, 0.0f, 800.0f},
    };
    gopwk(1, 0, wtype_screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        echuni(3, 0.0f, c.xmax, 0.0f, c.ymax);
        EXPECT_EQ(take(), "");
        const Ntran& t = gkstli.ntr[3];
        // echuni also selects the transformation it sets.
        EXPECT_EQ(gkstli.cntn, 3);
        EXPECT_EQ(t.wxmax, c.xmax);
        EXPECT_FLOAT_EQ(t.vxmax, c.vx);
        EXPECT_FLOAT_EQ(t.vymax, c.vy);
        int errind = -1, tus = -1;
        float rw[4], cw[4], rv[4], cv[4];
        gqwkt(1, errind, tus, rw, cw, rv, cv);
        EXPECT_EQ(errind, 0);
        EXPECT_FLOAT_EQ(cw[1], c.vx);
        EXPECT_FLOAT_EQ(cw[3], c.vy);
        EXPECT_NEAR(cv[0], c.kx0, 1e-3f);
        EXPECT_NEAR(cv[1], c.kx1, 1e-3f);
        EXPECT_NEAR(cv[2], c.ky0, 1e-3f);
        EXPECT_NEAR(cv[3], c.ky1, 1e-3f);
        EXPECT_GE(cv[0], 0.0f);
        EXPECT_LE(cv[1], 1200.0f);
    }
}

TEST_F(TransformTest, UniformFitOfAnEmptyWindowChangesNothing)
{
    // An empty window reports 51 and transformation 0 reports 50. Neither call selects a
    // transformation or changes one.
    echuni(2, 0.0f, 0.0f, 0.0f, 1.0f);
    echuni(0, 0.0f, 2.0f, 0.0f, 1.0f);
    EXPECT_EQ(take(), report(51, 49) + report(50, 49));
    EXPECT_EQ(gkstli.cntn, 0);
    EXPECT_EQ(gkstli.ntr[2].vymax, 1.0f);
}

} // namespace
