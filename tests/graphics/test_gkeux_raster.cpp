// The screen workstation on its headless raster: sizes from the
// configuration and the desktop, colour folding, clipping, fills, window
// text, the primitive log, input from the event script and snapshots.
#include "gkeux_fixture.hpp"

#include "graphics/gkeux.hpp"
#include "graphics/gkeux_png.hpp"
#include "graphics/gkeux_raster.hpp"
#include "graphics/gkn.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

using namespace gks;
using gkeux::RasterSurface;

namespace {

class Headless : public ::testing::Test {
protected:
    gks_test::ScratchDir dir{"headless"};
    gks_test::Env env{{{"NUMAG_EVENTS", std::nullopt},
                       {"NUMAG_SNAPSHOTS", std::nullopt},
                       {"NUMAG_PRIMLOG", std::nullopt},
                       {"SULIB", std::nullopt}}};
    std::unique_ptr<Gkeux> drv;
    std::ostringstream err;

    void SetUp() override { RasterSurface::reset_run(); }
    // Opens the kernel and the screen as workstation 1, active.
    void open(const std::string& gksini = {})
    {
        if (!gksini.empty()) dir.write("gks.ini", gksini);
        drv = std::make_unique<Gkeux>(Gkeux::Backend::raster);
        install_driver(wtype_screen, drv.get());
        attach_unit(97, &err);
        gopks(97);
        gopwk(1, 0, wtype_screen);
        gacwk(1);
    }
    void TearDown() override
    {
        if (gkopst.opst == 3) gdawk(1);
        if (gkopst.opst == 2) gclwk(1);
        if (gkopst.opst == 1) gclks();
        install_driver(wtype_screen, nullptr);
        attach_unit(97, nullptr);
        RasterSurface::reset_run();
        EXPECT_EQ(err.str(), "");
    }
    RasterSurface& ras() { return *dynamic_cast<RasterSurface*>(drv->surface()); }
    static void line(float x0, float y0, float x1, float y1)
    {
        const float x[2] = {x0, x1}, y[2] = {y0, y1};
        gpl(2, x, y);
    }
    // Pixels of colour ci (any ink for -1) in a device rectangle.
    int count(int ci, int x0 = 0, int y0 = 0, int x1 = 1 << 20, int y1 = 1 << 20)
    {
        int n = 0;
        for (int y = y0; y <= std::min(y1, ras().rows() - 1); ++y)
            for (int x = x0; x <= std::min(x1, ras().columns() - 1); ++x) {
                const int v = ras().at(x, y);
                if (ci < 0 ? v > 0 : v == ci) ++n;
            }
        return n;
    }
    void script(const std::string& text)
    {
        dir.write("events.txt", text);
        ::setenv("NUMAG_EVENTS", (dir.path() / "events.txt").c_str(), 1);
    }
};

TEST_F(Headless, DesktopSizeWithoutConfiguration)
{
    open();
    int e, u, lx, ly;
    float dx, dy;
    gqmds(wtype_screen, e, u, dx, dy, lx, ly);
    EXPECT_EQ(lx, 1280 - 200);
    EXPECT_EQ(ly, 1024 - 200);
    EXPECT_EQ(ras().columns(), 1081);
    EXPECT_EQ(ras().rows(), 825);
}

TEST_F(Headless, ConfiguredSizeAndColourFold)
{
    open("* screen\n30 DIM=800,600 NCOL=16\n");
    int e, u, lx, ly;
    float dx, dy;
    gqmds(wtype_screen, e, u, dx, dy, lx, ly);
    EXPECT_EQ(lx, 800);
    EXPECT_EQ(ly, 600);
    // NDC (x, y) is pixel (x, y) x 800 on the workstation's default transformation.
    const struct {
        int ci, drawn;
    } cases[] = {{16, 16}, {17, 1}, {40, 1}, {2, 2}};
    float y = 0.1f;
    for (const auto& c : cases) {
        gsplci(c.ci);
        line(0.1f, y, 0.5f, y);
        const int py = static_cast<int>(y * 800.0f + 0.5f);
        EXPECT_EQ(ras().at(200, py), c.drawn) << c.ci;
        y += 0.1f;
    }
    // The device's coordinates run 0..800 and 0..600: both corners are pixels.
    gsplci(5);
    const float px[1] = {0.0f}, py[1] = {0.0f};
    gpl(1, px, py);
    EXPECT_EQ(ras().at(0, 0), 5);
    gswkwn(1, 0.0f, 1.0f, 0.0f, 0.75f);
    const float qx[1] = {1.0f}, qy[1] = {0.75f};
    gpl(1, qx, qy);
    EXPECT_EQ(ras().at(800, 600), 5);
}

TEST_F(Headless, LinesAreClippedToTheWorkstationWindow)
{
    open("30 DIM=400,400 NCOL=64\n");
    gswkwn(1, 0.0f, 0.5f, 0.0f, 0.5f);   // scale 800: NDC 0.5 is pixel 400
    // Entirely outside: nothing.
    line(0.6f, 0.1f, 0.9f, 0.4f);
    line(0.1f, 0.55f, 0.4f, 0.9f);
    EXPECT_EQ(count(-1), 0);
    // Crossing the right edge: cut there.
    gsplci(3);
    line(0.25f, 0.25f, 0.75f, 0.25f);
    EXPECT_EQ(count(3, 0, 200, 400, 200), 201);
    EXPECT_EQ(ras().at(400, 200), 3);
    // A polyline leaving and coming back: the invisible segment moves the
    // pen to its end, the next piece starts at the edge.
    gsplci(4);
    const float x[3] = {0.1f, 0.1f, 0.2f}, y[3] = {0.45f, 0.8f, 0.45f};
    gpl(3, x, y);
    EXPECT_EQ(ras().at(80, 360), 4);   // first segment, inside
    EXPECT_EQ(count(4, 0, 361, 400, 400), 40 + 40);   // up to the edge, and back down from it
}

// Coordinates that are not finite, or far beyond the window, end their
// drawing at once (a NaN converted to int once sent the line walk round for
// ever): dropped, or cut to the picture.
TEST_F(Headless, NonFiniteAndFarCoordinatesNeverHang)
{
    open("30 DIM=400,400 NCOL=64\n");
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    gsplci(3);
    line(nan, 0.1f, 0.2f, 0.2f);
    line(0.1f, 0.1f, inf, 0.3f);
    line(-3e38f, 0.2f, 3e38f, 0.2f);  // the difference of the ends overflows
    EXPECT_EQ(count(-1), 0);
    // Device coordinates at the ends of the int range: cut, not walked.
    ras().line(-2147483647, 100, 2147483647, 100, 5);
    EXPECT_EQ(count(5, 0, 100, 400, 100), 401);
    ras().line(0, -2147483647, 0, -2147483600, 5);   // wholly outside
    EXPECT_EQ(count(5), 401);
    // A workstation window of non-finite bounds draws nothing.
    drv->set_window(0.0f, nan, 0.0f, 1.0f);
    drv->move(0.1f, 0.1f);
    drv->draw(0.2f, 0.2f);
    drv->point(0.3f, 0.3f);
    const float fx[3] = {0.1f, nan, 0.2f}, fy[3] = {0.1f, 0.5f, inf};
    drv->fill(3, fx, fy);
    EXPECT_EQ(count(3), 0);
}

TEST_F(Headless, FillsAreClampedAndOutlined)
{
    open("30 DIM=400,400\n");
    gsfaci(1);   // one colour: every index folds to 1
    gswkwn(1, 0.0f, 0.5f, 0.0f, 0.5f);
    const float x[4] = {0.25f, 0.9f, 0.9f, 0.25f}, y[4] = {0.25f, 0.25f, 0.9f, 0.9f};
    gfa(4, x, y);
    // Clamped into the window: the square 200..400 x 200..400, edges included.
    EXPECT_EQ(count(1), 201 * 201);
    EXPECT_EQ(ras().at(400, 400), 1);
}

TEST_F(Headless, WindowTextAndPrimitiveLog)
{
    ::setenv("NUMAG_PRIMLOG", (dir.path() / "prims.log").c_str(), 1);
    open("30 DIM=400,300 NCOL=16\n");
    gsplci(2);
    line(0.0f, 0.0f, 0.5f, 0.25f);
    gsfaci(20);   // folds to 1
    const float fx[3] = {0.5f, 0.6f, 0.55f}, fy[3] = {0.1f, 0.1f, 0.2f};
    gfa(3, fx, fy);
    gstxfp(305, 0);
    gschh(0.01f);   // 20 pixels
    gstxci(3);
    gtx(0.1f, 0.5f, "Ab");
    // Extent: the width as drawn, 18 pixels of the 400-pixel window, so text
    // placed at a concatenation point follows the text before it.
    int e;
    float cpx, cpy, ex[4], ey[4];
    gqtxx(1, 0.1f, 0.5f, "Ab", e, cpx, cpy, ex, ey);
    EXPECT_EQ(e, 0);
    EXPECT_NEAR(ex[1] - ex[0], 18.0f / 400.0f, 1e-6f);   // 2 x 6 units of 20/13 pixels
    EXPECT_GT(count(3, 40, 200, 70, 230), 20);
    gdawk(1);
    gclwk(1);
    std::ifstream in(dir.path() / "prims.log");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "open 400 300\n"
                         "line 2 0 0 200 100\n"
                         "fill 1 3 200 40 240 40 220 80\n"
                         "text 3 40 200 \"Times New Roman\" b- 20 \"Ab\"\n"
                         "close\n");
}

TEST_F(Headless, LocatorAndKeysFromTheScript)
{
    open("30 DIM=400,300\n");
    gswn(1, 0.0f, 100.0f, 0.0f, 50.0f);
    gsvp(1, 0.0f, 0.5f, 0.0f, 0.25f);   // world unit = 0.005 NDC = 2 pixels
    gkeux::set_pick_locator([](int hot, float& x, float& y) {
        if (hot != 'Q') return false;
        x = 0.25f;
        y = 0.7f;
        return true;
    });
    script("# a session\n"
           "click 10 20\n"
           "key m\n"
           "key RIGHT\nkey UP\nkey a\n"
           "clickb 202 50 25\n"
           "clickndc 0.5 0.25\n"
           "pick q\n"
           "click 1 1\n"
           "text ok\n");
    struct Want {
        int key;
        float x, y;   // world of transformation 1
    } want[] = {{201, 10.0f, 20.0f}, {'M', 10.0f, 20.0f}, {'A', 10.5f, 20.5f}, {202, 50.0f, 25.0f},
                {201, 100.0f, 50.0f}, {201, 50.0f, 140.0f}};
    for (const Want& w : want) {
        int k = 0;
        float x = 0.0f, y = 0.0f;
        locat(1, 1, k, 1, x, y);
        EXPECT_EQ(k, w.key);
        EXPECT_NEAR(x, w.x, 0.26f);
        EXPECT_NEAR(y, w.y, 0.26f);
    }
    int cx, cy;
    gkqcur(cx, cy);
    EXPECT_EQ(cx, 100);
    EXPECT_EQ(cy, 280);
    // Key input passes over the click and takes the typed line and Enter.
    EXPECT_EQ(drv->key(), 'o');
    EXPECT_EQ(drv->key(), 'k');
    EXPECT_EQ(drv->key(), 13);
    gkeux::set_pick_locator(nullptr);
}

TEST_F(Headless, SnapshotAtEachWaitAfterAChange)
{
    ::setenv("NUMAG_SNAPSHOTS", dir.path().c_str(), 1);
    script("key a\nkey b\nkey c\n");
    open("30 DIM=200,100\n");
    gks_test::draw_screen_picture();
    drv->key();
    const std::vector<unsigned char> first = ras().rgb();
    drv->key();   // nothing drawn since: no new snapshot
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "snap0002.png"));
    gclrwk(1, 1);
    drv->key();
    int w, h;
    std::vector<unsigned char> png;
    ASSERT_TRUE(gkeux::read_png((dir.path() / "snap0001.png").string(), w, h, png));
    EXPECT_EQ(w, 201);
    EXPECT_EQ(h, 101);
    EXPECT_EQ(png, first);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "snap0002.png"));
}

// A snapshot folder that is not there is made; one that cannot be made (a
// file stands in its path) is reported once and the run goes on.
TEST_F(Headless, SnapshotFolderMadeOrReportedOnce)
{
    ::setenv("NUMAG_SNAPSHOTS", (dir.path() / "snaps" / "run").c_str(), 1);
    script("key a\nkey b\nkey c\n");
    open("30 DIM=200,100\n");
    gks_test::draw_screen_picture();
    drv->key();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "snaps" / "run" / "snap0001.png"));
    gdawk(1);
    gclwk(1);
    gclks();

    RasterSurface::reset_run();
    dir.write("plain", "a file\n");
    ::setenv("NUMAG_SNAPSHOTS", (dir.path() / "plain" / "snaps").c_str(), 1);
    script("key a\nkey b\n");
    open("30 DIM=200,100\n");
    testing::internal::CaptureStderr();
    gks_test::draw_screen_picture();
    drv->key();
    gclrwk(1, 1);
    drv->key();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find(" Snapshots: the folder " + (dir.path() / "plain" / "snaps").string() + " cannot be created"),
              0u)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

using HeadlessDeath = Headless;

TEST_F(HeadlessDeath, WaitWithoutDisplayOrScriptEnds)
{
    open();
    int k;
    float x, y;
    EXPECT_EXIT(locat(1, 1, k, 0, x, y), ::testing::ExitedWithCode(1),
                "No window input: there is no display and no event script \\(NUMAG_EVENTS\\)");
    EXPECT_EXIT(drv->key(), ::testing::ExitedWithCode(1), "no event script");
}

TEST_F(HeadlessDeath, EndOfScriptEnds)
{
    script("key x\n");
    open();
    EXPECT_EQ(drv->key(), 'x');
    EXPECT_EXIT(drv->key(), ::testing::ExitedWithCode(2), "End of the event script");
}

TEST_F(HeadlessDeath, UnreadableScriptLine)
{
    script("key a\nclick 3\n");
    open();
    EXPECT_EXIT(drv->key(), ::testing::ExitedWithCode(1), "line 2: cannot read \"click 3\"");
}

} // namespace
