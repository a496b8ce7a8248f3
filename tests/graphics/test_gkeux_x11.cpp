// The screen's X11 window on a virtual X server (Xvfb): the window's size
// from the desktop and its fixed frame, the kernel picture compared with the
// headless raster, and a locator wait answered by xdotool.  The tests skip
// when Xvfb or xdotool is missing; an alarm ends the run rather than let a
// lost event hang it.
#include "gkeux_fixture.hpp"
#include "window_harness.hpp"

#include "graphics/gkeux.hpp"
#include "graphics/gkeux_png.hpp"
#include "graphics/gkeux_raster.hpp"
#include "examples/samples/gridproblem.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"
#include "common/console.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gks;

namespace {

class RealWindow : public ::testing::Test {
protected:
    // One virtual server for the suite, when Xvfb and xdotool are there.
    static inline std::unique_ptr<gks_test::VirtualServer> server_;
    static inline std::string display_;

    static void SetUpTestSuite()
    {
        if (!gks_test::have_program("Xvfb") || !gks_test::have_program("xdotool")) return;
        server_ = std::make_unique<gks_test::VirtualServer>();
        display_ = server_->display();
    }
    static void TearDownTestSuite() { server_.reset(); }

    gks_test::ScratchDir dir{"x11"};
    std::unique_ptr<gks_test::Env> env;
    std::unique_ptr<Gkeux> drv;
    std::ostringstream err;
    Display* dpy = nullptr;

    void SetUp() override
    {
        if (display_.empty()) GTEST_SKIP() << "Xvfb or xdotool is not available";
        env = std::make_unique<gks_test::Env>(std::map<std::string, std::optional<std::string>>{
            {"DISPLAY", display_}, {"NUMAG_EVENTS", std::nullopt}, {"SULIB", std::nullopt}});
        dpy = XOpenDisplay(display_.c_str());
        ASSERT_NE(dpy, nullptr) << "cannot open " << display_;
        alarm(60);
    }
    void TearDown() override
    {
        alarm(0);
        close_screen();
        if (dpy) XCloseDisplay(dpy);
        EXPECT_EQ(err.str(), "");
    }
    void open_screen(Gkeux::Backend b)
    {
        drv = std::make_unique<Gkeux>(b);
        install_driver(wtype_screen, drv.get());
        attach_unit(95, &err);
        gopks(95);
        gopwk(1, 0, wtype_screen);
        gacwk(1);
    }
    void close_screen()
    {
        if (gkopst.opst == 3) gdawk(1);
        if (gkopst.opst == 2) gclwk(1);
        if (gkopst.opst == 1) gclks();
        install_driver(wtype_screen, nullptr);
        attach_unit(95, nullptr);
    }
    Window find_window() { return gks_test::find_gks_window(dpy); }
    // Runs a shell command in the background.
    static pid_t spawn(const std::string& cmd)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
};

// Shell lines that wait (bounded) until a locator wait has put the pointer at
// the centre of the 1080 x 824 window at (1, 1).
const std::string wait_for_centre = R"(
        i=0
        until [ $i -ge 200 ]; do
          eval $(xdotool getmouselocation --shell)
          [ "$X" = 541 ] && [ "$Y" = 413 ] && break
          sleep 0.05; i=$((i+1))
        done
)";

TEST_F(RealWindow, DesktopSizeAndFixedFrame)
{
    open_screen(Gkeux::Backend::window);
    int e, u, lx, ly;
    float dx, dy;
    gqmds(wtype_screen, e, u, dx, dy, lx, ly);
    EXPECT_EQ(lx, 1080);
    EXPECT_EQ(ly, 824);
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    EXPECT_EQ(a.width, 1081);
    EXPECT_EQ(a.height, 825);
    XClassHint ch;
    ASSERT_TRUE(XGetClassHint(dpy, w, &ch));
    EXPECT_STREQ(ch.res_class, "GKSWin");
    XFree(ch.res_name);
    XFree(ch.res_class);
    XSizeHints sh;
    long supplied;
    ASSERT_TRUE(XGetWMNormalHints(dpy, w, &sh, &supplied));
    EXPECT_EQ(sh.min_width, sh.max_width);
    EXPECT_EQ(sh.min_height, sh.max_height);
    close_screen();
    // The window is taken down without waiting for the server: it goes
    // within moments.
    Window left = find_window();
    for (int k = 0; k < 200 && left != 0; ++k) {
        usleep(10000);
        left = find_window();
    }
    EXPECT_EQ(left, 0u);
}

// The same kernel picture in the window and in the headless raster: the
// pixels agree but for the glyphs of the window fonts.
TEST_F(RealWindow, PictureMatchesHeadless)
{
    dir.write("gks.ini", "30 DIM=640,480 NCOL=64\n");
    open_screen(Gkeux::Backend::window);
    gks_test::draw_screen_picture();
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    XSync(dpy, False);
    const std::vector<unsigned char> shot = gks_test::screenshot(dpy, w, 641, 481);
    ASSERT_FALSE(shot.empty());
    close_screen();

    gkeux::RasterSurface::reset_run();
    open_screen(Gkeux::Backend::raster);
    gks_test::draw_screen_picture();
    const std::vector<unsigned char> ras = dynamic_cast<gkeux::RasterSurface*>(drv->surface())->rgb();
    close_screen();
    ASSERT_EQ(ras.size(), shot.size());
    gkeux::write_png(NUMAG_TEST_OUTPUT "/screen_x11.png", 641, 481, shot);
    gkeux::write_png(NUMAG_TEST_OUTPUT "/screen_headless.png", 641, 481, ras);

    // The picture fills x 0..640 and y 16..464 (6.4 pixels a world unit);
    // the window-font text stands on world y 60 (row 80) in cells of 40
    // pixels (height 0.02 x 2000): rows 30 to 90 hold it.
    int differ = 0, differ_outside_text = 0, ink = 0;
    for (int r = 0; r < 481; ++r)
        for (int c = 0; c < 641; ++c) {
            const std::size_t k = (static_cast<std::size_t>(r) * 641 + static_cast<std::size_t>(c)) * 3;
            const bool same = ras[k] == shot[k] && ras[k + 1] == shot[k + 1] && ras[k + 2] == shot[k + 2];
            if (ras[k] || ras[k + 1] || ras[k + 2]) ++ink;
            if (same) continue;
            ++differ;
            if (r < 30 || r > 90) ++differ_outside_text;
        }
    RecordProperty("pixels_differing", differ);
    RecordProperty("pixels_differing_outside_text", differ_outside_text);
    std::printf("inked %d, differing %d, outside the text band %d\n", ink, differ, differ_outside_text);
    EXPECT_GT(ink, 10000);
    EXPECT_LT(differ_outside_text, ink / 100);
}

// Convex fills (sent with the server's faster rule), a concave one, a star
// whose edges cross and a sliver: as in the headless raster but for a few
// edge pixels (a concave shape or the star filled by the convex rule would
// differ by thousands).
TEST_F(RealWindow, FillsMatchHeadless)
{
    dir.write("gks.ini", "30 DIM=640,480 NCOL=64\n");
    auto draw = [] {
        echuni(1, 0.0f, 100.0f, 0.0f, 75.0f);
        gsfais(1);
        const std::vector<std::vector<float>> shapes = {
            {5, 5, 30, 8, 28, 30, 7, 25},                  // convex quadrilateral
            {40, 5, 60, 5, 60, 12, 48, 12, 48, 30, 40, 30}, // L: concave
            {80, 5, 88, 30, 67, 14, 93, 14, 72, 30},        // star: edges cross
            {5, 40, 95, 41, 95, 42},                        // sliver
            {20, 50, 30, 45, 40, 50, 40, 60, 30, 65, 20, 60} // hexagon
        };
        int ci = 2;
        for (const auto& s : shapes) {
            std::vector<float> x, y;
            for (std::size_t i = 0; i < s.size(); i += 2) x.push_back(s[i]), y.push_back(s[i + 1]);
            gsfaci(ci++);
            gfa(static_cast<int>(x.size()), x.data(), y.data());
        }
        guwk(1, 1);
    };
    open_screen(Gkeux::Backend::window);
    draw();
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    XSync(dpy, False);
    const std::vector<unsigned char> shot = gks_test::screenshot(dpy, w, 641, 481);
    close_screen();
    gkeux::RasterSurface::reset_run();
    open_screen(Gkeux::Backend::raster);
    draw();
    const std::vector<unsigned char> ras = dynamic_cast<gkeux::RasterSurface*>(drv->surface())->rgb();
    close_screen();
    ASSERT_EQ(ras.size(), shot.size());
    long inked = 0, differ = 0;
    for (std::size_t k = 0; k < ras.size(); ++k) {
        inked += ras[k] != 0;
        differ += ras[k] != shot[k];
    }
    EXPECT_GT(inked, 20000);
    EXPECT_LT(differ, inked / 100);
}

// Clearing a window drawn on leaves it black (a clear of a window that is
// already black sends nothing), and the window shows the clear.
TEST_F(RealWindow, ClearAfterDrawing)
{
    dir.write("gks.ini", "30 DIM=640,480 NCOL=64\n");
    open_screen(Gkeux::Backend::window);
    gclrwk(1, 1);  // just opened: already black
    gks_test::draw_screen_picture();
    guwk(1, 1);
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    XSync(dpy, False);
    auto inked = [&] {
        const std::vector<unsigned char> shot = gks_test::screenshot(dpy, w, 641, 481);
        return static_cast<long>(std::count_if(shot.begin(), shot.end(), [](unsigned char v) { return v != 0; }));
    };
    EXPECT_GT(inked(), 10000);
    gclrwk(1, 1);
    guwk(1, 1);
    XSync(dpy, False);
    EXPECT_EQ(inked(), 0);
    gclrwk(1, 1);
    guwk(1, 1);
    XSync(dpy, False);
    EXPECT_EQ(inked(), 0);
}

// A window covered and uncovered while the program makes no call (it reads
// the console, or computes) comes back by itself.
TEST_F(RealWindow, UncoveredWhileBusyComesBack)
{
    dir.write("gks.ini", "30 DIM=640,480 NCOL=64\n");
    open_screen(Gkeux::Backend::window);
    gks_test::draw_screen_picture();
    guwk(1, 1);
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    XSync(dpy, False);
    const std::vector<unsigned char> before = gks_test::screenshot(dpy, w, 641, 481);
    ASSERT_GT(std::count_if(before.begin(), before.end(), [](unsigned char v) { return v != 0; }), 10000);
    XSetWindowAttributes a;
    a.override_redirect = True;
    a.background_pixel = WhitePixel(dpy, DefaultScreen(dpy));
    const Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 700, 520, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy, cover);
    XSync(dpy, False);
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
    std::vector<unsigned char> after = gks_test::screenshot(dpy, w, 641, 481);
    for (int k = 0; k < 200 && after != before; ++k) {
        usleep(10000);
        after = gks_test::screenshot(dpy, w, 641, 481);
    }
    EXPECT_TRUE(after == before);
}

// A program prepares its screen when it starts and may end at once, having
// needed no window: it ends normally (the display library's end must not
// meet a connection still being made).
TEST_F(RealWindow, EndRightAfterPreparingTheScreen)
{
    for (int k = 0; k < 100; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            (void)server_.release();  // the suite's server is not the child's to stop
            gks::prepare_screen();
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << k << ", status " << status;
    }
}

TEST_F(RealWindow, LocatorClickAndKeyFromXdotool)
{
    open_screen(Gkeux::Backend::window);
    gks_test::draw_screen_picture();
    // A click while no locator wait is pending has no effect.
    ASSERT_EQ(std::system("xdotool mousemove --window $(xdotool search --name '^GKSWindow$' | head -n1) "
                          "10 10 click 1"),
              0);
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 5, 5);
    XSync(dpy, False);
    // The locator puts the pointer at the centre of the window (540, 412 up,
    // that is row 412 of a window at 1, 1); then a click at (300, 200), the
    // right arrow, and the keys m and a.  Every wait is bounded.
    const pid_t helper = spawn(wait_for_centre + R"(
        W=$(xdotool search --name '^GKSWindow$' | head -n1)
        xdotool mousemove --window $W 300 200 click 1
        xdotool key Right
        i=0
        until [ $i -ge 200 ]; do
          eval $(xdotool getmouselocation --shell)
          [ "$X" = 302 ] && break
          sleep 0.05; i=$((i+1))
        done
        xdotool key m a
    )");
    int key = 0, cx = 0, cy = 0;
    float x = 0.0f, y = 0.0f;
    locat(1, 1, key, 0, x, y);
    EXPECT_EQ(key, 201);
    gkqcur(cx, cy);
    EXPECT_EQ(cx, 300);
    EXPECT_EQ(cy, 824 - 200);
    EXPECT_FLOAT_EQ(x, 300.0f / 1080.0f);
    // The picture's fit puts NDC y 0 at pixel 34 (756 pixels centred in 824).
    EXPECT_FLOAT_EQ(y, (624.0f - 34.0f) / 1080.0f);
    locat(1, 1, key, 0, x, y);
    EXPECT_EQ(key, 'M');
    gkqcur(cx, cy);
    EXPECT_EQ(cx, 301);
    EXPECT_EQ(cy, 624);
    EXPECT_EQ(drv->key(), 'a');
    int status = 0;
    waitpid(helper, &status, 0);
    EXPECT_EQ(status, 0);
}

// The menu layer in the real window: a click on an item of the bar, made by
// xdotool, returns the item's hot key.
TEST_F(RealWindow, MenuPickFromXdotool)
{
    open_screen(Gkeux::Backend::window);
    menu::inimenu(1, 3);
    menu::echumenu(1, 0.0f, 10.0f, 0.0f, 10.0f);
    menu::defamenu("Graphical", 'G');
    menu::defamenu("Numerical", 'N');
    menu::defamenu("End", 'E');
    menu::afmenu();
    // Three items centred: the second spans x 0.458..0.542 of the 1080-pixel
    // width, the bar the top 0.035 * 1080 = 37 rows.
    const pid_t helper = spawn(wait_for_centre + R"(
        W=$(xdotool search --name '^GKSWindow$' | head -n1)
        xdotool mousemove --window $W 540 18 click 1
    )");
    int mot = 0;
    float x = -1.0f, y = -1.0f;
    menu::locatmenu(1, 1, mot, 1, x, y);
    EXPECT_EQ(mot, 'N');
    int status = 0;
    waitpid(helper, &status, 0);
    EXPECT_EQ(status, 0);
}

// Lines are held back while a drawing goes on; a wait for a console line
// first shows everything drawn.
TEST_F(RealWindow, ConsoleReadShowsTheDrawing)
{
    open_screen(Gkeux::Backend::window);
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    gsplci(2);
    for (int k = 1; k < 10; ++k) {
        const float x[2] = {0.1f, 0.9f}, y[2] = {0.1f * k, 0.1f * k};
        gpl(2, x, y);
    }
    std::istringstream in("answer\n");
    const common::Console saved = common::console();
    common::console().in = &in;
    std::string line;
    EXPECT_TRUE(common::try_read_line(line));
    common::console() = saved;
    EXPECT_EQ(line, "answer");
    XSync(dpy, False);
    const std::vector<unsigned char> shot = gks_test::screenshot(dpy, w, 1081, 825);
    EXPECT_GT(std::count_if(shot.begin(), shot.end(), [](unsigned char c) { return c != 0; }), 9 * 800);
}

// The solver's mesh plot of 11,680 triangles in three colours and 5,994 node
// squares, in the window and in the headless raster: the whole picture is
// on the screen at the wait for the click, and it is the raster's picture
// but for the glyphs of the two window-font texts (the menu bar, rows 0 to
// 37, and the dialog line below row 780).
TEST_F(RealWindow, MeshPlotMatchesHeadless)
{
    const files::ProblemData p = samples::sample("blocks:80:73");
    ASSERT_EQ(p.nel, 11680);
    const gks_test::PlotRun w = gks_test::mesh_plot_window(p, display_, true);
    ASSERT_TRUE(w.ok) << w.error;
    const gks_test::PlotRun h = gks_test::mesh_plot_headless(p, true);
    ASSERT_TRUE(h.ok) << h.error;
    ASSERT_EQ(w.cols, 1081);
    ASSERT_EQ(w.rows, 825);
    ASSERT_EQ(h.cols, w.cols);
    ASSERT_EQ(h.rows, w.rows);
    int ink = 0, differ = 0;
    for (int r = 38; r < 780; ++r)
        for (int c = 0; c < w.cols; ++c) {
            const std::size_t k = (static_cast<std::size_t>(r) * w.cols + c) * 3;
            if (h.rgb[k] || h.rgb[k + 1] || h.rgb[k + 2]) ++ink;
            if (h.rgb[k] != w.rgb[k] || h.rgb[k + 1] != w.rgb[k + 1] || h.rgb[k + 2] != w.rgb[k + 2]) ++differ;
        }
    RecordProperty("window_seconds", std::to_string(w.seconds));
    RecordProperty("headless_seconds", std::to_string(h.seconds));
    std::printf("window %.3f s, headless %.3f s; inked %d, differing %d\n", w.seconds, h.seconds, ink, differ);
    EXPECT_GT(ink, 200000);
    EXPECT_EQ(differ, 0);
}

} // namespace

// A bell character in a text (after a prompt) has no glyph: the window draws
// the text as it draws it without the bell (a window font would put a box
// there), and measures it so.
TEST_F(RealWindow, BellInATextIsNotDrawn)
{
    dir.write("gks.ini", "30 DIM=400,100 NCOL=16\n");
    open_screen(Gkeux::Backend::window);
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    auto shot = [&](const std::string& s, float& width) {
        gclrwk(1, 1);
        echuni(1, 0.0f, 100.0f, 0.0f, 25.0f);
        gstxci(1);
        gschh(4.0f);
        gstxfp(104, 0);
        gtx(5.0f, 10.0f, s);
        int errind;
        float cpx, cpy, ex[4], ey[4];
        gqtxx(1, 5.0f, 10.0f, s, errind, cpx, cpy, ex, ey);
        width = cpx - 5.0f;
        guwk(1, 1);
        XSync(dpy, False);
        return gks_test::screenshot(dpy, w, 401, 101);
    };
    float wb, wp;
    const auto with_bell = shot("Click \"Draw\"\a", wb);
    const auto plain = shot("Click \"Draw\"", wp);
    ASSERT_FALSE(plain.empty());
    EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](unsigned char c) { return c != 0; }), 100);
    EXPECT_TRUE(with_bell == plain);
    EXPECT_EQ(wb, wp);
}

// A screen change closes the window and opens the next one: it comes where
// the user left the last one, not back at (1, 1).
TEST_F(RealWindow, NextWindowWhereTheUserLeftTheLast)
{
    dir.write("gks.ini", "30 DIM=300,200 NCOL=16\n");
    open_screen(Gkeux::Backend::window);
    guwk(1, 1);
    auto where = [&](int& x, int& y) {
        const Window w = find_window();
        ASSERT_NE(w, 0u);
        Window child;
        XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    };
    int x = 0, y = 0;
    where(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    XMoveWindow(dpy, find_window(), 230, 170);   // as the user drags it
    XSync(dpy, False);
    gdawk(1);
    gclwk(1);
    gopwk(1, 0, wtype_screen);
    gacwk(1);
    guwk(1, 1);
    where(x, y);
    EXPECT_EQ(x, 230);
    EXPECT_EQ(y, 170);
}

// While the menu layer waits for a pick or a point, the pointer's place in
// the drawing zone is shown at the right end of the dialog line; the wait's
// end takes it away.
TEST_F(RealWindow, PointerPlaceInTheDialogLine)
{
    open_screen(Gkeux::Backend::window);
    menu::inimenu(1, 3);
    menu::echumenu(1, 0.0f, 10.0f, 0.0f, 10.0f);
    menu::defamenu("End", 'E');
    menu::afmenu();
    menu::ecrdial("Click");
    menu::pointer_units(1.0f, false);
    const Window w = find_window();
    ASSERT_NE(w, 0u);
    // The dialog line: the bottom 37 rows; its right end beyond the text.
    auto ink = [](const std::vector<unsigned char>& shot) {
        int n = 0;
        for (int r = 825 - 30; r < 825 - 8; ++r)
            for (int c = 800; c < 1075; ++c) {
                const std::size_t k = (static_cast<std::size_t>(r) * 1081 + static_cast<std::size_t>(c)) * 3;
                n += shot[k] == 0 && shot[k + 1] == 0 && shot[k + 2] == 0;   // black text
            }
        return n;
    };
    std::vector<unsigned char> during;
    std::thread helper([&] {
        std::system((wait_for_centre + R"(
            W=$(xdotool search --name '^GKSWindow$' | head -n1)
            xdotool mousemove --window $W 300 400
            sleep 0.5
        )").c_str());
        during = gks_test::screenshot(dpy, w, 1081, 825);
        std::system("xdotool click 1");
    });
    int mot = 0;
    float x = -1.0f, y = -1.0f;
    menu::locatmenu(1, 1, mot, 1, x, y);
    helper.join();
    EXPECT_EQ(mot, 201);
    ASSERT_EQ(during.size(), 1081u * 825u * 3u);
    EXPECT_GT(ink(during), 30);
    XSync(dpy, False);
    EXPECT_EQ(ink(gks_test::screenshot(dpy, w, 1081, 825)), 0);
}
