/*
 * Tests the kernel's attribute setters and inquiries against the fixture's kernel. Each test sets
 * values and reads them back through the matching inquiry. Error text is collected by take() and
 * compared with report(errnr, fctid). The last test checks which recording drivers are sent font
 * and height calls.
 */
#include "kernel_fixture.hpp"

#include <functional>

using namespace gks;
using gks_test::Kernel;

namespace {

using AttributeTest = Kernel;

// The first half restores a vector read by the inquiry and expects the exact value back, so the
// stored vector survives a round trip.
TEST_F(AttributeTest, UpVectorRoundTrip)
{
    gschup(-1.0f, 0.0f);
    int errind = -1;
    float ux = 0.0f, uy = 0.0f;
    gqchup(errind, ux, uy);
    gschup(0.0f, 1.0f);
    gschup(ux, uy);
    float rx = 0.0f, ry = 0.0f;
    gqchup(errind, rx, ry);
    EXPECT_EQ(errind, 0);
    EXPECT_EQ(rx, -1.0f);
    EXPECT_EQ(ry, 0.0f);

    gschup(3.0f, 4.0f);   // kept at length 1
    gqchup(errind, ux, uy);
    EXPECT_FLOAT_EQ(ux, 0.6f);
    EXPECT_FLOAT_EQ(uy, 0.8f);
    // A zero vector is reported as error 74 in function 32, and the unit vector (0.6, 0.8) stays
    // in place.
    gschup(0.0f, 0.0f);
    EXPECT_EQ(take(), report(74, 32));
    gqchup(errind, ux, uy);
    EXPECT_FLOAT_EQ(ux, 0.6f);
}

TEST_F(AttributeTest, InteriorStyles)
{
    struct Case {
        int set, kept;
    };
    int errind, ints;
    // Styles 3 and 1 are kept, while 2, 4 and -1 read back as 0; none of them reports an error.
    for (const Case& c : {Case{3, 3}, Case{2, 0}, Case{1, 1}, Case{4, 0}, Case{1, 1}, Case{-1, 0}}) {
        gsfais(c.set);
        gqfais(errind, ints);
        EXPECT_EQ(ints, c.kept) << c.set;
    }
    EXPECT_EQ(take(), "");
}

// Rejected values are reported and leave the state list alone.
TEST_F(AttributeTest, RejectedValues)
{
    struct Case {
        const char* what;
        std::function<void()> op;
        int errnr, fctid;
    };
    // Each entry pairs one rejected setter call with the error number and function id its report
    // should carry.
    const Case cases[] = {
        {"line type 0", [] { gsln(0); }, 62, 19},
        {"negative width", [] { gslwsc(-1.0f); }, 65, 20},
        {"polyline colour", [] { gsplci(-1); }, 85, 21},
        {"text font 0", [] { gstxfp(0, 2); }, 70, 27},
        {"expansion 0", [] { gschxp(0.0f); }, 72, 28},
        {"text colour", [] { gstxci(-2); }, 85, 30},
        {"height 0", [] { gschh(0.0f); }, 73, 31},
        {"fill style index 0", [] { gsfasi(0); }, 78, 37},
        {"fill colour", [] { gsfaci(-1); }, 85, 38},
    };
    // This copies the whole state list so that every field touched by the cases can be compared
    // afterwards.
    const gkstli_block before = gkstli;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.op();
        EXPECT_EQ(take(), report(c.errnr, c.fctid));
    }
    EXPECT_EQ(gkstli.ltype, before.ltype);
    EXPECT_EQ(gkstli.lwidth, before.lwidth);
    EXPECT_EQ(gkstli.plcoli, before.plcoli);
    EXPECT_EQ(gkstli.txfont, before.txfont);
    EXPECT_EQ(gkstli.txprec, before.txprec);
    EXPECT_EQ(gkstli.chxp, before.chxp);
    EXPECT_EQ(gkstli.txcoli, before.txcoli);
    EXPECT_EQ(gkstli.chh, before.chh);
    EXPECT_EQ(gkstli.fasi, before.fasi);
    EXPECT_EQ(gkstli.facoli, before.facoli);
}

TEST_F(AttributeTest, IgnoredValuesAreSilent)
{
    int errind, a, b;
    gstxp(2);
    gstxp(4);
    gqtxp(errind, a);
    EXPECT_EQ(a, 2);
    gstxal(2, 3);
    gstxal(4, 6);     // both out of range
    gstxal(3, 9);     // only the horizontal one taken
    gqtxal(errind, a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    gstxfp(5, 2);
    gstxfp(6, 3);     // the font is taken, the precision kept
    gqtxfp(errind, a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(take(), "");
}

// Font and character height go to the active drivers at once, the height in NDC.
TEST_F(AttributeTest, FontAndHeightReachTheActiveDrivers)
{
    // The plotter is opened but never activated, so it must get no attribute calls.
    gopwk(2, 0, wtype_plotter);   // open, not active
    screen();
    plt.calls.clear();
    gswn(1, 0.0f, 10.0f, 0.0f, 10.0f);
    gsvp(1, 0.0f, 0.5f, 0.0f, 0.5f);
    gselnt(1);
    // A height of 0.4 in a window 10 wide, mapped to a viewport 0.5 wide, reaches the screen as
    // 0.4 * 0.5 / 10 = 0.02.
    gschh(0.4f);
    gstxfp(104, 2);
    ASSERT_EQ(scr.calls.size(), 2u);
    EXPECT_EQ(scr.calls[0].op, "height");
    EXPECT_FLOAT_EQ(scr.calls[0].v[0], 0.02f);
    EXPECT_EQ(scr.calls[1].op, "font");
    EXPECT_EQ(scr.calls[1].v[0], 104.0f);
    EXPECT_TRUE(plt.calls.empty());
    int errind;
    float h;
    // The inquiry returns the height in world coordinates, 0.4, not its NDC value.
    gqchh(errind, h);
    EXPECT_EQ(h, 0.4f);
}

} // namespace
