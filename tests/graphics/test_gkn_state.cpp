/*
 * Tests the kernel's operating states, the error report it writes, the calls it sends to the
 * workstation drivers, locator input and the inquiries. They run against the Kernel fixture, which
 * records each driver call in scr and plt. In that fixture, take() returns and clears the error
 * text written so far, and report(errnr, fctid) builds the text expected for one error. Each test
 * starts with the kernel open and no workstation, which is opst 1.
 */
#include "kernel_fixture.hpp"

#include <functional>

using namespace gks;
using gks_test::Kernel;

namespace {

using StateTest = Kernel;

TEST_F(StateTest, ReportIsTheFrenchLineBetweenBlankLines)
{
    // Opening the kernel again fails with error 1, reported under function 0.
    gopks(unit);
    EXPECT_EQ(take(), "\n  erreur :    1 dans subroutine :    0\n\n");
}

TEST_F(StateTest, InitialStateList)
{
    // opst counts up: 0 kernel closed, 1 open, 2 a workstation open, 3 one active.
    EXPECT_EQ(gkopst.opst, 1);
    EXPECT_EQ(gkstli.cntn, 0);
    // Transformations 0 to 5 all start with the unit window and viewport and a scale of 1.
    for (int t = 0; t <= 5; ++t) {
        const Ntran& n = gkstli.ntr[t];
        EXPECT_EQ(n.wxmax, 1.0f);
        EXPECT_EQ(n.vymax, 1.0f);
        EXPECT_EQ(n.sx, 1.0f);
        EXPECT_EQ(n.sy, 1.0f);
    }
    EXPECT_EQ(gkstli.ltype, 1);
    EXPECT_EQ(gkstli.lwidth, 1.0f);
    EXPECT_EQ(gkstli.txfont, 1);
    EXPECT_EQ(gkstli.txprec, 0);
    EXPECT_EQ(gkstli.chh, 0.01f);
    EXPECT_EQ(gkstli.chupx, 0.0f);
    EXPECT_EQ(gkstli.chupy, 1.0f);
    EXPECT_EQ(gkstli.mtype, 3);
    EXPECT_EQ(gkstli.fais, 1);
    EXPECT_EQ(gkstli.clip, 1);
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(gkstli.asf(i), 1);
}

// Open, activate, deactivate, close: the operating states and the driver calls.
TEST_F(StateTest, LifecycleStatesAndDriverCalls)
{
    // A screen open sends three driver calls: open with the connection id 3, the unit window, and
    // the whole 1200 x 800 display as viewport.
    gopwk(7, 3, wtype_screen);
    EXPECT_EQ(gkopst.opst, 2);
    ASSERT_EQ(scr.calls.size(), 3u);
    EXPECT_EQ(scr.calls[0].op, "open");
    EXPECT_EQ(scr.calls[0].v, std::vector<float>({3.0f}));
    EXPECT_EQ(scr.calls[1].v, std::vector<float>({0.0f, 1.0f, 0.0f, 1.0f}));      // window
    EXPECT_EQ(scr.calls[2].v, std::vector<float>({0.0f, 1200.0f, 0.0f, 800.0f}));  // whole display

    gopwk(8, 0, wtype_plotter);
    gacwk(7);
    gacwk(8);
    // opst is 3 while at least one workstation is active, so it drops to 2 only after the last
    // gdawk.
    EXPECT_EQ(gkopst.opst, 3);
    gdawk(7);
    EXPECT_EQ(gkopst.opst, 3);   // 8 is still active
    gdawk(8);
    EXPECT_EQ(gkopst.opst, 2);
    EXPECT_EQ(plt.count("deactivate"), 1);
    gclwk(7);
    // opst stays 2 while workstation 8 is still open.
    EXPECT_EQ(gkopst.opst, 2);
    gclwk(8);
    EXPECT_EQ(gkopst.opst, 1);
    EXPECT_EQ(scr.count("close"), 1);
    gclks();
    EXPECT_EQ(gkopst.opst, 0);
    EXPECT_EQ(take(), "");
}

// Every failed check reports its number and abandons the operation.
TEST_F(StateTest, ChecksReportTheirErrors)
{
    const float x[2] = {0.0f, 1.0f}, y[2] = {0.0f, 1.0f};
    struct Case {
        const char* what;
        int level;   // 1 kernel open, 2 screen 1 open, 3 screen 1 active
        std::function<void()> op;
        int errnr, fctid;
    };
    // level builds the starting state; errnr is the expected error and fctid is the number each
    // function reports under, for example gopwk 2, gclwk 3 and gpl 12.
    const Case cases[] = {
        {"gclks with a workstation open", 2, [] { gclks(); }, 2, 1},
        {"gopwk unknown type", 1, [] { gopwk(2, 0, 1234); }, 23, 2},
        {"gopwk identifier already open", 2, [] { gopwk(1, 0, wtype_plotter); }, 24, 2},
        {"gopwk second screen", 2, [] { gopwk(2, 0, wtype_screen); }, 26, 2},
        {"gclwk with none open", 1, [] { gclwk(1); }, 7, 3},
        {"gclwk not open", 2, [] { gclwk(2); }, 25, 3},
        {"gclwk still active", 3, [] { gclwk(1); }, 29, 3},
        {"gacwk not open", 2, [] { gacwk(2); }, 25, 4},
        {"gacwk already active", 3, [] { gacwk(1); }, 29, 4},
        {"gdawk none active", 2, [] { gdawk(1); }, 3, 5},
        {"gclrwk with none open", 1, [] { gclrwk(1, 1); }, 6, 6},
        {"guwk not active", 2, [] { guwk(1, 0); }, 7, 8},
        {"gpl not active", 2, [&] { gpl(2, x, y); }, 5, 12},
        {"gtx not active", 2, [] { gtx(0.0f, 0.0f, "A"); }, 5, 14},
        {"gfa no points", 3, [&] { gfa(0, x, y); }, 100, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.level >= 2) gopwk(1, 0, wtype_screen);
        if (c.level >= 3) gacwk(1);
        const int before = gkopst.opst;
        // Output from the setup is discarded, so only the failing call's report is compared.
        take();
        c.op();
        EXPECT_EQ(take(), report(c.errnr, c.fctid));
        // A failed check must leave the operating state as it was.
        EXPECT_EQ(gkopst.opst, before);
        // Resetting the fixture gives each case a fresh kernel at opst 1.
        TearDown();
        SetUp();
    }
}

TEST_F(StateTest, ClosedKernelReportsEight)
{
    // Once the kernel is closed, each call reports error 8 under its own function number, and no
    // driver is opened.
    gclks();
    const float x[1] = {0.0f};
    gopwk(1, 0, wtype_screen);
    gpl(1, x, x);
    gswn(1, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(take(), report(8, 2) + report(8, 12) + report(8, 49));
    EXPECT_EQ(scr.count("open"), 0);
}

TEST_F(StateTest, DriverThatCannotOpen)
{
    // A driver that refuses to open makes gopwk report 26, and the state stays at kernel open.
    scr.opens = false;
    gopwk(1, 0, wtype_screen);
    EXPECT_EQ(take(), report(26, 2));
    EXPECT_EQ(gkopst.opst, 1);
}

TEST_F(StateTest, ClearUpdateAndSendReachTheDriver)
{
    screen();
    gclrwk(1, 1);
    guwk(1, 0);
    gksndc();
    gksend(0);
    // gksndc reaches the driver as send, and gksend(0) reaches it as hold.
    ASSERT_EQ(scr.calls.size(), 4u);
    EXPECT_EQ(scr.calls[0].op, "clear");
    EXPECT_EQ(scr.calls[1].op, "update");
    EXPECT_EQ(scr.calls[2].op, "send");
    EXPECT_EQ(scr.calls[3].op, "hold");
}

// ---- input and inquiries -------------------------------------------------------

TEST_F(StateTest, LocatorGivesUpperCaseKeyAndWorldPoint)
{
    screen();
    // The window is 0..10 and the viewport 0..0.5, so the event at NDC (0.25, 0.1) maps to world x
    // = 0.25 / 0.5 * 10 = 5 and y = 0.1 / 0.5 * 10 = 2.
    gswn(1, 0.0f, 10.0f, 0.0f, 10.0f);
    gsvp(1, 0.0f, 0.5f, 0.0f, 0.5f);
    scr.events = {{'q', 0.25f, 0.1f}, {202, 0.5f, 0.5f}};
    int key = 0;
    float x = 0.0f, y = 0.0f;
    locat(1, 1, key, 1, x, y);
    EXPECT_EQ(key, 'Q');
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    // With the fourth argument 0, the point comes back in NDC, untransformed. The key 202 is not a
    // letter and passes through unchanged.
    locat(1, 1, key, 0, x, y);
    EXPECT_EQ(key, 202);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(take(), "");
}

TEST_F(StateTest, LocatorChecks)
{
    int key = -1;
    float x = -1.0f, y = -1.0f;
    locat(1, 1, key, 0, x, y);   // nothing open
    gopwk(1, 0, wtype_screen);
    gopwk(2, 0, wtype_plotter);
    locat(3, 1, key, 0, x, y);   // not open
    locat(1, 0, key, 0, x, y);   // echo type 0
    locat(1, 2, key, 0, x, y);   // beyond the screen's echo types
    locat(2, 1, key, 0, x, y);   // the plotter: returns at once, silently
    scr.echo = 0;
    locat(1, 1, key, 0, x, y);   // no input
    // The errors are 7 for nothing open, 25 for not open, 140 for each bad echo type and 38 for no
    // input. The plotter call adds nothing.
    EXPECT_EQ(take(), report(7, 81) + report(25, 81) + report(140, 81) + report(140, 81) + report(38, 81));
    // The outputs and the driver are untouched on every failure.
    EXPECT_EQ(key, -1);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(scr.count("locator"), 0);
}

TEST_F(StateTest, WorkstationInquiries)
{
    gopwk(5, 9, wtype_plotter);
    int errind = -1, conid = 0, wtype = 0;
    gqwkc(5, errind, conid, wtype);
    EXPECT_EQ(errind, 0);
    EXPECT_EQ(conid, 9);
    EXPECT_EQ(wtype, wtype_plotter);
    gqwkc(6, errind, conid, wtype);
    EXPECT_EQ(errind, 25);

    int dcunit = 0, lx = 0, ly = 0;
    float dx = 0.0f, dy = 0.0f;
    // gqmds answers for an installed type even when no workstation of that type is open, and gives
    // 23 for an unknown type.
    gqmds(wtype_screen, errind, dcunit, dx, dy, lx, ly);   // installed, not open
    EXPECT_EQ(errind, 0);
    EXPECT_EQ(lx, 1200);
    EXPECT_EQ(ly, 800);
    gqmds(99, errind, dcunit, dx, dy, lx, ly);
    EXPECT_EQ(errind, 23);

    int ix = 0, iy = 0;
    gkqcur(ix, iy);
    EXPECT_EQ(ix, 17);
    EXPECT_EQ(iy, 23);
    gkid();
    EXPECT_EQ(gkwkst.wk(2).ident, "recorder");
}

// lenu never returns less than 1, even for an empty or all-blank text.
TEST(Lenu, LengthWithoutTrailingBlanks)
{
    struct Case {
        const char* text;
        int n;
    };
    for (const Case& c : {Case{"Flux   ", 4}, Case{"   ", 1}, Case{"", 1}, Case{" a b", 4}})
        EXPECT_EQ(lenu(c.text), c.n) << '"' << c.text << '"';
}

} // namespace
