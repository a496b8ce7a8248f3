#include "window_harness.hpp"

#include "common/console.hpp"
#include "graphics/gkeux_png.hpp"
#include "graphics/gkeux_surface.hpp"
#include "graphics/screen.hpp"
#include "solver/nmstat.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gks_test {

bool have_program(const char* prog)
{
    return std::system((std::string("command -v ") + prog + " >/dev/null 2>&1").c_str()) == 0;
}

// The server writes its display number on a pipe when it is ready.  It must
// not reset when its last client leaves: a reset writes the number again,
// to a pipe no longer read, and the server dies of it.  Servers of processes
// running side by side are started one at a time (a lock file), since
// servers that start together can both claim a display number; the display
// is then tried until it answers, a bounded number of times.
VirtualServer::VirtualServer()
{
    if (!have_program("Xvfb")) return;
    const int lock = open("/tmp/numag_xvfb.lock", O_CREAT | O_RDWR, 0666);
    if (lock >= 0) flock(lock, LOCK_EX);
    bool up = false;
    for (int attempt = 0; attempt < 3 && !up; ++attempt) {
        display_.clear();
        start();
        for (int k = 0; k < 50 && !display_.empty() && !up; ++k) {
            if (Display* d = XOpenDisplay(display_.c_str())) {
                XCloseDisplay(d);
                up = true;
            } else {
                usleep(100000);
            }
        }
        if (!up && pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    if (!up) display_.clear();
    if (lock >= 0) close(lock);
}

void VirtualServer::start()
{
    int fd[2];
    if (pipe(fd) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fd[0]);
        const std::string f = std::to_string(fd[1]);
        if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
        execlp("Xvfb", "Xvfb", "-displayfd", f.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd[1]);
    // The server writes its number and then a newline, in two writes: the
    // pipe is read up to the newline, for a server whose newline finds the
    // pipe closed takes that for a fatal error and ends.
    std::string number;
    char c = 0;
    pollfd p{fd[0], POLLIN, 0};
    while (number.size() < 8 && poll(&p, 1, 20000) == 1 && read(fd[0], &c, 1) == 1 && c != '\n') number += c;
    if (c == '\n' && !number.empty()) display_ = ":" + std::to_string(std::atoi(number.c_str()));
    close(fd[0]);
}

VirtualServer::~VirtualServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

namespace {

// A child process that loads p and runs the mesh plot in a scratch folder,
// with the environment `setup` sets there, and writes the plot's time on a pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::filesystem::path dir;

    Child(const files::ProblemData& p, const std::function<void(const std::filesystem::path&)>& setup)
    {
        char tmpl[] = "/tmp/numag_plot_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        std::filesystem::copy_file(std::string(NUMAG_EXAMPLES) + "/nmmat.dat", dir / "nmmat.dat");
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            if (chdir(dir.c_str()) != 0) _exit(3);
            unsetenv("SULIB");
            unsetenv("NUMAG_PRIMLOG");
            setup(dir);
            std::ostringstream out;
            common::console() = common::Console{&std::cin, &out};
            // As in the programs, the screen is prepared when they start:
            // by the plot, after their questions, it is ready.
            gks::prepare_screen();
            gks::gkeux::wait_display_setup();
            solver::Run r;
            solver::load_tables(p, r);
            solver::bband.ior = 1;
            const auto t0 = std::chrono::steady_clock::now();
            solver::mesh_plot(r);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (write(fds[1], &s, sizeof s) != sizeof s) _exit(4);
            _exit(0);
        }
        close(fds[1]);
        fd = fds[0];
    }
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    bool running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    // The plot's time, once the child has ended (at most a minute).
    bool finish(double& seconds)
    {
        pollfd q{fd, POLLIN, 0};
        const bool got = poll(&q, 1, 60000) == 1 && read(fd, &seconds, sizeof seconds) == sizeof seconds;
        int status = 0;
        if (got && waitpid(pid, &status, 0) == pid) pid = -1;
        return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

} // namespace

namespace {

bool titled_gks(Display* dpy, Window w)
{
    char* name = nullptr;
    const bool yes = XFetchName(dpy, w, &name) && name && std::string(name) == "GKSWindow";
    if (name) XFree(name);
    return yes;
}

} // namespace

Window find_gks_window(Display* dpy)
{
    Window root, parent, *kids = nullptr, found = 0;
    unsigned n = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
    for (unsigned i = 0; i < n && !found; ++i)
        if (titled_gks(dpy, kids[i])) found = kids[i];
    if (kids) XFree(kids);
    return found;
}

std::vector<unsigned char> screenshot(Display* dpy, Window w, int cols, int rows)
{
    std::vector<unsigned char> rgb;
    XImage* img = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(cols), static_cast<unsigned>(rows), AllPlanes,
                            ZPixmap);
    if (!img) return rgb;
    rgb.reserve(static_cast<std::size_t>(cols) * rows * 3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const unsigned long px = XGetPixel(img, c, r);
            rgb.push_back(static_cast<unsigned char>((px >> 16) & 255));
            rgb.push_back(static_cast<unsigned char>((px >> 8) & 255));
            rgb.push_back(static_cast<unsigned char>(px & 255));
        }
    XDestroyImage(img);
    return rgb;
}

PlotRun mesh_plot_window(const files::ProblemData& p, const std::string& display, bool picture)
{
    PlotRun run;
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) {
        run.error = "cannot open " + display;
        return run;
    }
    // The pointer starts away from the window; the locator wait puts it at
    // the window's centre.  The new window and the pointer's arrival in it
    // are watched through the server's events, not by asking the server
    // again and again: that would load the server and the cores the plot is
    // timed on.
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 0, 0);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    // nmstat starts reading the window's font configuration when it starts,
    // and its questions come before the mesh plot: by the plot the fonts are
    // ready.  The child is a fork of this process, so it is read here (and
    // finished: a fork must not happen in the middle of it).
    gks::gkeux::wait_font_setup();
    {
        Child child(p, [&](const std::filesystem::path&) {
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("NUMAG_EVENTS");
            unsetenv("NUMAG_SNAPSHOTS");
        });
        Window w = 0;
        int wx = -1, wy = -1;
        XWindowAttributes a{};
        bool waiting = false;
        // Whether the pointer stands at the window's centre.
        auto at_centre = [&](int x, int y) {
            wx = x;
            wy = y;
            const int width = a.width - 1, height = a.height - 1;
            return x == width / 2 && y == height - height / 2;
        };
        auto pointer_at_centre = [&] {
            Window root, inner;
            int rx, ry, x, y;
            unsigned mask;
            return XQueryPointer(dpy, w, &root, &inner, &rx, &ry, &x, &y, &mask) && at_centre(x, y);
        };
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!waiting && child.running() && std::chrono::steady_clock::now() < limit) {
            if (XPending(dpy) == 0) {
                pollfd q{ConnectionNumber(dpy), POLLIN, 0};
                // Events are waited for; now and then the pointer is asked
                // after all, should an event have been missed.
                if (poll(&q, 1, 50) == 0 && w) waiting = pointer_at_centre();
                continue;
            }
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (!w && ev.type == MapNotify) {
                if (titled_gks(dpy, ev.xmap.window) && XGetWindowAttributes(dpy, ev.xmap.window, &a)) {
                    w = ev.xmap.window;
                    XSelectInput(dpy, w, EnterWindowMask | PointerMotionMask);
                    // A pointer placed before the selection took effect is
                    // seen here, one placed after it by its event.
                    waiting = pointer_at_centre();
                }
            } else if (w && ev.type == EnterNotify && ev.xcrossing.window == w) {
                waiting = at_centre(ev.xcrossing.x, ev.xcrossing.y);
            } else if (w && ev.type == MotionNotify && ev.xmotion.window == w) {
                waiting = at_centre(ev.xmotion.x, ev.xmotion.y);
            }
        }
        if (!waiting) {
            run.error = "the window never waited for input";
        } else {
            if (picture) {
                run.cols = a.width;
                run.rows = a.height;
                run.rgb = screenshot(dpy, w, a.width, a.height);
            }
            XEvent ev{};
            ev.type = ButtonPress;
            ev.xbutton.window = w;
            ev.xbutton.root = DefaultRootWindow(dpy);
            ev.xbutton.x = wx;
            ev.xbutton.y = wy;
            ev.xbutton.button = Button1;
            ev.xbutton.same_screen = True;
            XSendEvent(dpy, w, True, ButtonPressMask, &ev);
            XFlush(dpy);
            run.ok = child.finish(run.seconds);
            if (!run.ok) run.error = "the plot did not end normally";
        }
    }
    XCloseDisplay(dpy);
    return run;
}

PlotRun mesh_plot_headless(const files::ProblemData& p, bool picture)
{
    PlotRun run;
    // A click at the centre of the mesh (world coordinates in metres).
    float xmin = p.x(1), xmax = p.x(1), ymin = p.y(1), ymax = p.y(1);
    for (int i = 1; i <= p.nno; ++i) {
        xmin = std::min(xmin, p.x(i)), xmax = std::max(xmax, p.x(i));
        ymin = std::min(ymin, p.y(i)), ymax = std::max(ymax, p.y(i));
    }
    Child child(p, [&](const std::filesystem::path& dir) {
        std::ofstream(dir / "events") << "click " << (xmin + xmax) / 2.0f / p.fatul << ' '
                                      << (ymin + ymax) / 2.0f / p.fatul << '\n';
        setenv("NUMAG_EVENTS", (dir / "events").c_str(), 1);
        if (picture)
            setenv("NUMAG_SNAPSHOTS", dir.c_str(), 1);
        else
            unsetenv("NUMAG_SNAPSHOTS");
    });
    run.ok = child.finish(run.seconds);
    if (!run.ok) {
        run.error = "the plot did not end normally";
        return run;
    }
    if (picture && !gks::gkeux::read_png((child.dir / "snap0001.png").string(), run.cols, run.rows, run.rgb)) {
        run.ok = false;
        run.error = "no snapshot at the wait";
    }
    return run;
}

} // namespace gks_test
