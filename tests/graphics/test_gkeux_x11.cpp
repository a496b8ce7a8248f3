// The screen's X11 window on a virtual X server (Xvfb): the window's size
// from the desktop and its fixed frame, the kernel picture compared with the
// headless raster, and a locator wait answered by xdotool.  The tests skip
// when Xvfb or xdotool is missing; an alarm ends the run rather than let a
// lost event hang it.
#include "gkeux_fixture.hpp"

#include "graphics/gkeux.hpp"
#include "graphics/gkeux_png.hpp"
#include "graphics/gkeux_raster.hpp"
#include "graphics/gkn.hpp"
#include "menu/menu.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gks;

namespace {

bool have(const char* prog)
{
    return std::system((std::string("command -v ") + prog + " >/dev/null 2>&1").c_str()) == 0;
}

class RealWindow : public ::testing::Test {
protected:
    static inline pid_t server_ = 0;
    static inline std::string display_;

    // One virtual server 1280 x 1024 for the suite; its number comes back
    // on a pipe when it is ready.  It must not reset when its last client
    // leaves: a reset writes the number again, to a pipe no longer read,
    // and the server dies of it.  Servers of test processes running side
    // by side are started one at a time (a lock file), since servers that
    // start together can both claim a display number; the display is then
    // tried until it answers, a bounded number of times.
    static void SetUpTestSuite()
    {
        if (!have("Xvfb") || !have("xdotool")) return;
        const int lock = open("/tmp/numag_xvfb.lock", O_CREAT | O_RDWR, 0666);
        if (lock >= 0) flock(lock, LOCK_EX);
        bool up = false;
        for (int attempt = 0; attempt < 3 && !up; ++attempt) {
            display_.clear();
            start_server();
            for (int k = 0; k < 50 && !display_.empty() && !up; ++k) {
                if (Display* d = XOpenDisplay(display_.c_str())) {
                    XCloseDisplay(d);
                    up = true;
                } else {
                    usleep(100000);
                }
            }
            if (!up && server_ > 0) {
                kill(server_, SIGTERM);
                waitpid(server_, nullptr, 0);
                server_ = 0;
            }
        }
        if (!up) display_.clear();
        if (lock >= 0) close(lock);
    }
    static void start_server()
    {
        int fd[2];
        if (pipe(fd) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            close(fd[0]);
            const std::string f = std::to_string(fd[1]);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", f.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fd[1]);
        pollfd p{fd[0], POLLIN, 0};
        char buf[16] = {};
        if (poll(&p, 1, 20000) == 1 && read(fd[0], buf, sizeof buf - 1) > 0)
            display_ = ":" + std::to_string(std::atoi(buf));
        close(fd[0]);
    }
    static void TearDownTestSuite()
    {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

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
    // The window titled "GKSWindow" among the root's children.
    Window find_window()
    {
        Window root, parent, *kids = nullptr, found = 0;
        unsigned n = 0;
        XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
        for (unsigned i = 0; i < n && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(dpy, kids[i], &name) && name && std::string(name) == "GKSWindow") found = kids[i];
            if (name) XFree(name);
        }
        if (kids) XFree(kids);
        return found;
    }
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
    EXPECT_EQ(find_window(), 0u);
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
    XImage* img = XGetImage(dpy, w, 0, 0, 641, 481, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    std::vector<unsigned char> shot;
    for (int r = 0; r < 481; ++r)
        for (int c = 0; c < 641; ++c) {
            const unsigned long p = XGetPixel(img, c, r);
            shot.push_back(static_cast<unsigned char>((p >> 16) & 255));
            shot.push_back(static_cast<unsigned char>((p >> 8) & 255));
            shot.push_back(static_cast<unsigned char>(p & 255));
        }
    XDestroyImage(img);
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

} // namespace
