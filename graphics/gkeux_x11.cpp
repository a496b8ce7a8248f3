// The X11 window of the screen workstation (Xlib for drawing and events,
// Xft for the window fonts).
//
// Everything is drawn into an off-screen pixmap, the window's backing image.
// Lines and points are gathered into runs of one colour and sent as one
// request a run (XDrawSegments, XDrawPoints), in the order they were drawn,
// so the picture is the one single requests would give.  The changed part of
// the image is copied to the window where the picture is looked at: at an
// input wait, an update, and at most every few tens of milliseconds while a
// long drawing goes on, so that it shows its progress; exposures copy the
// image back.  Nothing waits for the server while drawing.
//
// The exposures are answered on a thread of their own, over a connection of
// its own: a covered window comes back whatever the program is doing
// (reading the console, computing), and the server keeps no copy of it.
//
// The window keeps one size (its minimum and maximum sizes are equal) and
// asks the window manager for no close or resize function; a close request
// from the frame is ignored.  A screen change closes the window and opens a
// new one where the last one was: a window the user moved stays there.
#include "graphics/gkeux_events.hpp"
#include "graphics/gkeux_surface.hpp"

#include "graphics/curgks.xbm"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

namespace gks::gkeux {

namespace {

// A failed request (a focus refused by the window manager, for one) must
// not end the program.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Fontconfig families of the window faces: the face itself, then its
// metric-compatible Liberation face.
const char* liberation(const std::string& face)
{
    if (face == "Times New Roman") return "Liberation Serif";
    if (face == "Courier New") return "Liberation Mono";
    return "Liberation Sans";
}

// A 16-bit colour component placed in the bits of a true-colour mask.
unsigned long true_colour(unsigned long mask, unsigned short v)
{
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask), bits = std::popcount(mask);
    const unsigned long top = bits >= 16 ? static_cast<unsigned long>(v) << (bits - 16) : v >> (16 - bits);
    return top << shift;
}

// The font configuration is read on a second thread, started when the
// program starts (or at the latest when its first window opens): it is the
// longest part of a window's start, and only text needs it.
struct FontSetup {
    std::once_flag started;
    std::thread reader;
    ~FontSetup()
    {
        if (reader.joinable()) reader.join();
    }
};

FontSetup& font_setup()
{
    static FontSetup f;
    return f;
}

// A connection to the display with what every window on it uses: the
// cursor "curgks" (the up arrow when it cannot be made), the arrow, and the
// atoms of the window's properties.  Making the first cursor loads the
// cursor library, which asks the server about its rendering: this is done
// once a connection, not once a window.
struct Connection {
    Display* dpy = nullptr;
    Display* painter = nullptr;  // the repainting thread's, when it opened
    Cursor curgks = 0, arrow = 0;
    Atom workarea = None, delete_window = None, motif_hints = None;
};

Connection connect_display()
{
    Connection c;
    XInitThreads();
    c.dpy = XOpenDisplay(nullptr);
    if (!c.dpy) return c;
    XSetErrorHandler(ignore_error);
    c.painter = XOpenDisplay(nullptr);
    const Window root = DefaultRootWindow(c.dpy);
    const Pixmap src = XCreateBitmapFromData(c.dpy, root, reinterpret_cast<const char*>(curgks_bits), curgks_width,
                                             curgks_height);
    const Pixmap msk = XCreateBitmapFromData(c.dpy, root, reinterpret_cast<const char*>(curgks_mask_bits),
                                             curgks_mask_width, curgks_mask_height);
    XColor fg{}, bg{};
    fg.red = fg.green = fg.blue = 0xffff;
    c.curgks = src && msk ? XCreatePixmapCursor(c.dpy, src, msk, &fg, &bg, curgks_x_hot, curgks_y_hot) : 0;
    if (src) XFreePixmap(c.dpy, src);
    if (msk) XFreePixmap(c.dpy, msk);
    if (!c.curgks) c.curgks = XCreateFontCursor(c.dpy, XC_sb_up_arrow);
    c.arrow = XCreateFontCursor(c.dpy, XC_left_ptr);
    char workarea[] = "_NET_WORKAREA", delete_window[] = "WM_DELETE_WINDOW", motif_hints[] = "_MOTIF_WM_HINTS";
    char* names[3] = {workarea, delete_window, motif_hints};
    Atom atoms[3] = {None, None, None};
    XInternAtoms(c.dpy, names, 3, False, atoms);
    c.workarea = atoms[0];
    c.delete_window = atoms[1];
    c.motif_hints = atoms[2];
    // The window fonts' knowledge of the server's rendering, asked for now
    // rather than at the first text, behind the drawing queued by then.
    XftDefaultHasRender(c.dpy);
    return c;
}

// The connection is made on a thread of its own from program start, so that
// it is ready by the first window.  The thread is left to run out at the
// program's end (a display that does not answer must not hold the program
// there), so what it fills is never destroyed.
struct DisplaySetup {
    std::mutex m;
    std::condition_variable done_cv;
    bool started = false, done = false, taken = false;
    Connection c;
};

DisplaySetup& display_setup()
{
    static DisplaySetup* s = new DisplaySetup;
    return *s;
}

// The prepared connection, the first time; a new one after that (a second
// screen workstation has its own) or when none was prepared.
Connection take_connection()
{
    DisplaySetup& s = display_setup();
    std::unique_lock lock(s.m);
    if (!s.started || s.taken) {
        lock.unlock();
        return connect_display();
    }
    s.done_cv.wait(lock, [&s] { return s.done; });
    s.taken = true;
    return s.c;
}

// Repaints the exposed parts of a window from its image, on a thread of its
// own with a connection of its own.  The window and image are named by the
// drawing side once the window is on the screen, and forgotten before they
// are freed; a copy the server meets after the image is gone fails
// harmlessly.  Copies may show a drawing in progress: the drawing side
// copies what it draws itself.
class Repainter {
public:
    explicit Repainter(Display* d) : dpy_(d)
    {
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        XGCValues gv;
        gv.graphics_exposures = False;
        gc_ = XCreateGC(dpy_, DefaultRootWindow(dpy_), GCGraphicsExposures, &gv);
        thread_ = std::thread([this] { run(); });
    }
    ~Repainter()
    {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(m_);
                stop_ = true;
            }
            wake();
            // The thread itself may be ending the program (Xlib exits on a
            // lost connection): it cannot wait for itself.
            if (thread_.get_id() == std::this_thread::get_id())
                thread_.detach();
            else
                thread_.join();
        }
        if (gc_) XFreeGC(dpy_, gc_);
        XCloseDisplay(dpy_);
        for (int fd : wake_)
            if (fd >= 0) ::close(fd);
    }
    Repainter(const Repainter&) = delete;
    Repainter& operator=(const Repainter&) = delete;
    bool running() const { return thread_.joinable(); }

    void watch(Window w, Pixmap p)
    {
        std::lock_guard lock(m_);
        win_ = w;
        pix_ = p;
        XSelectInput(dpy_, w, ExposureMask);
        XFlush(dpy_);
    }
    void forget()
    {
        std::lock_guard lock(m_);
        win_ = 0;
        pix_ = 0;
    }

private:
    void wake()
    {
        const char c = 0;
        if (write(wake_[1], &c, 1) < 0) {
            // the pipe is full: the thread is awake already
        }
    }
    void run()
    {
        for (;;) {
            {
                std::lock_guard lock(m_);
                if (stop_) return;
                while (XPending(dpy_)) {
                    XEvent ev;
                    XNextEvent(dpy_, &ev);
                    if (ev.type == Expose && win_ && ev.xexpose.window == win_)
                        XCopyArea(dpy_, pix_, win_, gc_, ev.xexpose.x, ev.xexpose.y,
                                  static_cast<unsigned>(ev.xexpose.width), static_cast<unsigned>(ev.xexpose.height),
                                  ev.xexpose.x, ev.xexpose.y);
                }
                XFlush(dpy_);
            }
            pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
            poll(p, 2, -1);
            char buf[64];
            if (p[1].revents & POLLIN)
                while (read(wake_[0], buf, sizeof buf) > 0) {
                }
        }
    }

    Display* dpy_;
    GC gc_ = nullptr;
    int wake_[2] = {-1, -1};
    std::mutex m_;
    bool stop_ = false;
    Window win_ = 0;
    Pixmap pix_ = 0;
    std::thread thread_;
};

class X11Surface : public Surface {
public:
    explicit X11Surface(const Connection& c) : dpy_(c.dpy), scr_(DefaultScreen(c.dpy)), conn_(c)
    {
        start_font_setup();
        if (c.painter) {
            painter_ = std::make_unique<Repainter>(c.painter);
            if (!painter_->running()) painter_.reset();
        }
    }
    ~X11Surface() override
    {
        close();
        painter_.reset();
        for (auto& f : fonts_) XftFontClose(dpy_, f.second);
        XCloseDisplay(dpy_);
    }

    void size(const Config& cfg, int& width, int& height) override;
    bool open(int width, int height) override;
    void close() override;
    void line(int x0, int y0, int x1, int y1, int ci) override;
    void pixel(int x, int y, int ci) override;
    void polygon(int n, const int* x, const int* y, int ci) override;
    void clear() override;
    void flush() override;
    void sync() override
    {
        until_mapped();
        show();
        XSync(dpy_, False);
    }
    void set_font(const WinFont& wf, int pixels) override;
    void text(int x, int y, std::string_view s, int ci) override;
    void measure(std::string_view s, int& w, int& h) override;
    int locator(int& x, int& y) override;
    int key() override;
    void bell() override
    {
        XBell(dpy_, 0);
        XFlush(dpy_);
    }

private:
    int row(int y) const { return h_ - y; }
    // Part of the image drawn on, and so to be copied to the window.
    void touch(int c0, int r0, int c1, int r1);
    // Part of the window to be copied again (drawn on, or exposed).
    void damage(int c0, int r0, int c1, int r1);
    // Runs of lines or points: one colour, one kind, in drawing order.
    enum class Run { none, segments, points };
    void start_run(Run kind, int ci);
    void end_run();
    // Sends the run and copies the changed part of the image to the window.
    void show();
    void repaint(int c, int r, int w, int h);
    void expose_pending();
    // Notes the window's mapping, waiting for it or not.
    void see_mapped(bool wait);
    void until_mapped()
    {
        if (!mapped_) see_mapped(true);
    }
    bool wait_mapped();
    // The window's position on the screen (of its top-left pixel).
    bool client_position(int& x, int& y)
    {
        Window child;
        return XTranslateCoordinates(dpy_, win_, RootWindow(dpy_, scr_), 0, 0, &x, &y, &child) != 0;
    }
    // The code of a key press: a character, an arrow, or 0 for none.
    static int key_code(XKeyEvent& ev);

    Display* dpy_;
    int scr_;
    Connection conn_;
    std::unique_ptr<Repainter> painter_;  // none: exposures are answered in the waits
    Window win_ = 0;
    Pixmap pix_ = 0;
    GC gc_ = nullptr;
    XftDraw* xft_ = nullptr;
    unsigned long pixel_[table_colours] = {};
    XftColor xcol_[table_colours] = {};
    int w_ = 0, h_ = 0;
    // Changed part of the image not yet copied to the window, and when the
    // window was last brought up to date.
    int dc0_ = 1, dr0_ = 1, dc1_ = 0, dr1_ = 0;
    std::chrono::steady_clock::time_point shown_;
    unsigned unshown_ = 0;  // primitives sent since the window was brought up to date
    Run run_ = Run::none;
    int run_ci_ = 0;
    std::vector<XSegment> segments_;
    std::vector<XPoint> points_;
    std::vector<XPoint> corners_;  // of the polygon being drawn
    bool blank_ = false;  // the image is all background: nothing drawn since the last clear
    bool mapped_ = false;  // the window is on the screen (nothing is copied to it before)
    // Where the window is asked to come, where the next one comes (the last
    // one's place), and how far a window manager's frame moves it.
    int asked_x_ = 1, asked_y_ = 1, place_x_ = 1, place_y_ = 1, frame_x_ = 0, frame_y_ = 0;
    using FontKey = std::tuple<std::string, bool, bool, int>;  // face, bold, italic, pixels
    XftFont* font();
    XftFont* open_font(const FontKey& k);
    std::map<FontKey, XftFont*> fonts_;
    XftFont* font_ = nullptr;
    std::optional<FontKey> wanted_;  // set, not yet opened
};

void X11Surface::size(const Config& cfg, int& width, int& height)
{
    if (cfg.dimx > 0) {
        width = cfg.dimx;
        height = cfg.dimy;
        return;
    }
    // The usable desktop: the window manager's work area, else the screen.
    int dw = DisplayWidth(dpy_, scr_), dh = DisplayHeight(dpy_, scr_);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, RootWindow(dpy_, scr_), conn_.workarea, 0, 4, False, XA_CARDINAL, &type, &format,
                           &n, &after, &data) == Success &&
        data && n >= 4 && format == 32) {
        const long* v = reinterpret_cast<const long*>(data);
        dw = static_cast<int>(v[2]);
        dh = static_cast<int>(v[3]);
    }
    if (data) XFree(data);
    const int m = desktop_margin(dw);
    width = dw - m;
    height = dh - m;
}

bool X11Surface::open(int width, int height)
{
    w_ = width;
    h_ = height;
    const Window root = RootWindow(dpy_, scr_);
    Visual* vis = DefaultVisual(dpy_, scr_);
    const Colormap cmap = DefaultColormap(dpy_, scr_);
    for (int i = 0; i < table_colours; ++i) {
        XColor c;
        c.red = static_cast<unsigned short>(coltab[i].r * 257);
        c.green = static_cast<unsigned short>(coltab[i].g * 257);
        c.blue = static_cast<unsigned short>(coltab[i].b * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        // A true-colour visual gives the pixel from its masks, without a
        // round trip to the server for each colour.
        if (vis->c_class == TrueColor)
            pixel_[i] = true_colour(vis->red_mask, c.red) | true_colour(vis->green_mask, c.green) |
                        true_colour(vis->blue_mask, c.blue);
        else
            pixel_[i] = XAllocColor(dpy_, cmap, &c) ? c.pixel : WhitePixel(dpy_, scr_);
        const XRenderColor rc{c.red, c.green, c.blue, 0xffff};
        XftColorAllocValue(dpy_, vis, cmap, &rc, &xcol_[i]);
    }
    XSetWindowAttributes a;
    a.background_pixel = pixel_[0];
    a.event_mask =
        (painter_ ? 0 : ExposureMask) | KeyPressMask | ButtonPressMask | PointerMotionMask | StructureNotifyMask;
    // The first window at (1, 1); a later one where the last one was left,
    // so that a window the user moved stays there from screen to screen.
    asked_x_ = place_x_ - frame_x_;
    asked_y_ = place_y_ - frame_y_;
    win_ = XCreateWindow(dpy_, root, asked_x_, asked_y_, static_cast<unsigned>(w_ + 1), static_cast<unsigned>(h_ + 1), 0,
                         CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
    if (!win_) return false;
    XStoreName(dpy_, win_, "GKSWindow");
    XClassHint ch;
    char res_name[] = "gkswindow", res_class[] = "GKSWin";
    ch.res_name = res_name;
    ch.res_class = res_class;
    XSetClassHint(dpy_, win_, &ch);
    XSizeHints sh{};
    sh.flags = USPosition | PMinSize | PMaxSize;
    sh.x = asked_x_;
    sh.y = asked_y_;
    sh.min_width = sh.max_width = w_ + 1;
    sh.min_height = sh.max_height = h_ + 1;
    XSetWMNormalHints(dpy_, win_, &sh);
    XSetWMProtocols(dpy_, win_, &conn_.delete_window, 1);
    // Motif hints: the frame offers moving and iconifying only.
    const long mwm[5] = {1, 4 | 8, 0, 0, 0};
    XChangeProperty(dpy_, win_, conn_.motif_hints, conn_.motif_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(mwm), 5);

    pix_ = XCreatePixmap(dpy_, win_, static_cast<unsigned>(w_ + 1), static_cast<unsigned>(h_ + 1),
                         static_cast<unsigned>(DefaultDepth(dpy_, scr_)));
    // Copies from the pixmap never need graphics exposures; left on, every
    // copy would queue a NoExpose event.
    XGCValues gv;
    gv.graphics_exposures = False;
    gc_ = XCreateGC(dpy_, pix_, GCGraphicsExposures, &gv);
    xft_ = XftDrawCreate(dpy_, pix_, vis, cmap);
    XDefineCursor(dpy_, win_, conn_.arrow);

    blank_ = false;  // a new pixmap holds whatever the server left in it
    clear();
    // Brought to the front once; the drawing goes on while the server and
    // the window manager map it.
    mapped_ = false;
    dc0_ = 1;
    dc1_ = 0;
    XMapRaised(dpy_, win_);
    show();
    return true;
}

// Once mapped, the window is given the focus.  The server has painted it in
// its black background, which is what the image holds outside the part
// drawn since it opened: the exposures of the mapping are not answered, and
// that part is copied at the next showing.  The repainting thread watches
// the window from then on: its selection reaches the server after the
// mapping.
void X11Surface::see_mapped(bool wait)
{
    XEvent ev;
    if (wait) {
        if (!wait_mapped()) {
            // Not mapped in time: the exposures of a later mapping copy
            // what is needed.
            mapped_ = true;
            if (painter_) painter_->watch(win_, pix_);
            return;
        }
    } else if (!XCheckTypedWindowEvent(dpy_, win_, MapNotify, &ev)) {
        return;
    }
    mapped_ = true;
    // Where the window came: a window manager's frame puts the window
    // itself that far from the place asked for, every time.
    if (client_position(frame_x_, frame_y_)) {
        frame_x_ -= asked_x_;
        frame_y_ -= asked_y_;
    }
    XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
    while (XCheckWindowEvent(dpy_, win_, ExposureMask, &ev)) {
    }
    if (painter_) painter_->watch(win_, pix_);
}

// Waits, at most a few seconds, for the window to be mapped.
bool X11Surface::wait_mapped()
{
    XEvent ev;
    for (int k = 0; k < 50; ++k) {
        XFlush(dpy_);
        while (XCheckTypedWindowEvent(dpy_, win_, MapNotify, &ev))
            return true;
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 100);
    }
    return false;
}

void X11Surface::close()
{
    if (!win_) return;
    run_ = Run::none;
    segments_.clear();
    points_.clear();
    font_ = nullptr;
    wanted_.reset();
    if (painter_) painter_->forget();
    // The next window comes where this one is now.
    if (mapped_) client_position(place_x_, place_y_);
    XftDrawDestroy(xft_);
    XFreeGC(dpy_, gc_);
    XFreePixmap(dpy_, pix_);
    XDestroyWindow(dpy_, win_);
    const Colormap cmap = DefaultColormap(dpy_, scr_);
    for (int i = 0; i < table_colours; ++i) XftColorFree(dpy_, DefaultVisual(dpy_, scr_), cmap, &xcol_[i]);
    // Nothing waits for the server to take the window down; events of the
    // window still queued are passed over by the waits of later windows.
    XFlush(dpy_);
    win_ = 0;
}

void X11Surface::touch(int c0, int r0, int c1, int r1)
{
    blank_ = false;
    damage(c0, r0, c1, r1);
}

void X11Surface::damage(int c0, int r0, int c1, int r1)
{
    if (dc0_ > dc1_) {
        dc0_ = c0;
        dr0_ = r0;
        dc1_ = c1;
        dr1_ = r1;
        return;
    }
    dc0_ = std::min(dc0_, c0);
    dr0_ = std::min(dr0_, r0);
    dc1_ = std::max(dc1_, c1);
    dr1_ = std::max(dr1_, r1);
}

// A run holds at most this many lines or points before it is sent.
constexpr std::size_t run_limit = 4096;

void X11Surface::start_run(Run kind, int ci)
{
    if (run_ == kind && run_ci_ == ci && segments_.size() < run_limit && points_.size() < run_limit) return;
    end_run();
    run_ = kind;
    run_ci_ = ci;
}

void X11Surface::end_run()
{
    if (run_ == Run::none) return;
    XSetForeground(dpy_, gc_, pixel_[run_ci_]);
    if (!segments_.empty()) XDrawSegments(dpy_, pix_, gc_, segments_.data(), static_cast<int>(segments_.size()));
    if (!points_.empty())
        XDrawPoints(dpy_, pix_, gc_, points_.data(), static_cast<int>(points_.size()), CoordModeOrigin);
    segments_.clear();
    points_.clear();
    run_ = Run::none;
}

void X11Surface::line(int x0, int y0, int x1, int y1, int ci)
{
    start_run(Run::segments, ci);
    segments_.push_back({static_cast<short>(x0), static_cast<short>(row(y0)), static_cast<short>(x1),
                         static_cast<short>(row(y1))});
    touch(std::min(x0, x1), std::min(row(y0), row(y1)), std::max(x0, x1), std::max(row(y0), row(y1)));
}

void X11Surface::pixel(int x, int y, int ci)
{
    start_run(Run::points, ci);
    points_.push_back({static_cast<short>(x), static_cast<short>(row(y))});
    touch(x, row(y), x, row(y));
}

// Whether the polygon is convex: every turn the same way, and the edges
// going each way in x and in y at most once (a star turns one way too).
// The server fills a convex polygon told so by a faster rule, to the same
// pixels.
bool convex(const std::vector<XPoint>& p, int n)
{
    int turn = 0, xflips = 0, yflips = 0, dx0 = 0, dy0 = 0;
    for (int i = 0; i < n; ++i) {
        const XPoint& a = p[static_cast<std::size_t>(i)];
        const XPoint& b = p[static_cast<std::size_t>((i + 1) % n)];
        const XPoint& c = p[static_cast<std::size_t>((i + 2) % n)];
        const long cross = static_cast<long>(b.x - a.x) * (c.y - b.y) - static_cast<long>(b.y - a.y) * (c.x - b.x);
        const int t = (cross > 0) - (cross < 0);
        if (t != 0) {
            if (turn != 0 && t != turn) return false;
            turn = t;
        }
        const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
        if (dx != 0) {
            if (dx0 != 0 && dx != dx0) ++xflips;
            dx0 = dx;
        }
        if (dy != 0) {
            if (dy0 != 0 && dy != dy0) ++yflips;
            dy0 = dy;
        }
    }
    return xflips <= 2 && yflips <= 2;
}

void X11Surface::polygon(int n, const int* x, const int* y, int ci)
{
    end_run();
    std::vector<XPoint>& p = corners_;
    p.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        p[static_cast<std::size_t>(i)].x = static_cast<short>(x[i]);
        p[static_cast<std::size_t>(i)].y = static_cast<short>(row(y[i]));
        touch(x[i], row(y[i]), x[i], row(y[i]));
    }
    p[static_cast<std::size_t>(n)] = p[0];
    XSetForeground(dpy_, gc_, pixel_[ci]);
    XFillPolygon(dpy_, pix_, gc_, p.data(), n, n == 3 || convex(p, n) ? Convex : Complex, CoordModeOrigin);
    XDrawLines(dpy_, pix_, gc_, p.data(), n + 1, CoordModeOrigin);
}

void X11Surface::clear()
{
    // Programs clear a window they have just opened: the image is already
    // black, and filling it again would cost the server a whole-window fill.
    if (blank_) return;
    end_run();
    XSetForeground(dpy_, gc_, pixel_[0]);
    XFillRectangle(dpy_, pix_, gc_, 0, 0, static_cast<unsigned>(w_ + 1), static_cast<unsigned>(h_ + 1));
    touch(0, 0, w_, h_);
    blank_ = true;
}

void X11Surface::repaint(int c, int r, int w, int h)
{
    XCopyArea(dpy_, pix_, win_, gc_, c, r, static_cast<unsigned>(w), static_cast<unsigned>(h), c, r);
}

void X11Surface::expose_pending()
{
    XEvent ev;
    while (XCheckWindowEvent(dpy_, win_, ExposureMask, &ev))
        damage(ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width - 1, ev.xexpose.y + ev.xexpose.height - 1);
}

// The kernel sends its output after every primitive: the window is brought
// up to date when it was last some tens of milliseconds ago, so a long
// drawing shows its progress without a copy for every primitive.
void X11Surface::flush()
{
    if (!win_) return;
    // The clock is read every 64 primitives: reading it after each one took
    // a tenth of the drawing time.
    if (++unshown_ % 64 == 0 && std::chrono::steady_clock::now() - shown_ >= std::chrono::milliseconds(40)) show();
}

void X11Surface::show()
{
    if (!win_) return;
    end_run();
    if (!mapped_) see_mapped(false);
    // Exposed parts join the drawn ones: one copy for both.
    if (mapped_) expose_pending();
    if (mapped_ && dc0_ <= dc1_) {
        const int c0 = std::max(dc0_, 0), r0 = std::max(dr0_, 0);
        const int c1 = std::min(dc1_, w_), r1 = std::min(dr1_, h_);
        if (c0 <= c1 && r0 <= r1) repaint(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
        dc0_ = 1;
        dc1_ = 0;
    }
    XFlush(dpy_);
    shown_ = std::chrono::steady_clock::now();
    unshown_ = 0;
}

// The font is opened when text is first drawn or measured in it: programs
// set faces and heights they then change before writing anything.
void X11Surface::set_font(const WinFont& wf, int pixels)
{
    wanted_ = std::make_tuple(wf.face, wf.bold, wf.italic, pixels);
    font_ = nullptr;
}

XftFont* X11Surface::font()
{
    if (wanted_) {
        font_ = open_font(*wanted_);
        wanted_.reset();
    }
    return font_;
}

// Opens the face at the pixel height of its whole cell (ascent + descent).
XftFont* X11Surface::open_font(const FontKey& k)
{
    if (auto it = fonts_.find(k); it != fonts_.end()) return it->second;
    wait_font_setup();
    // Named copies, not structured bindings: the lambda below captures them.
    const std::string& face = std::get<0>(k);
    const bool bold = std::get<1>(k), italic = std::get<2>(k);
    const int pixels = std::get<3>(k);
    const char* fam = face == "System" ? "sans-serif" : face.c_str();
    auto make = [&](double px) {
        return XftFontOpen(dpy_, scr_, XFT_FAMILY, XftTypeString, fam, XFT_FAMILY, XftTypeString, liberation(face),
                           XFT_PIXEL_SIZE, XftTypeDouble, px, XFT_WEIGHT, XftTypeInteger,
                           bold ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM, XFT_SLANT, XftTypeInteger,
                           italic ? XFT_SLANT_ITALIC : XFT_SLANT_ROMAN, nullptr);
    };
    XftFont* f = make(pixels);
    if (f && f->ascent + f->descent > pixels) {
        const double px = pixels * static_cast<double>(pixels) / (f->ascent + f->descent);
        if (XftFont* g = make(px)) {
            XftFontClose(dpy_, f);
            f = g;
        }
    }
    if (f) fonts_[k] = f;
    return f;
}

void X11Surface::text(int x, int y, std::string_view s, int ci)
{
    if (!font()) return;
    end_run();
    int w, h;
    measure(s, w, h);
    const int base = row(y) - font_->descent;
    XftDrawString8(xft_, &xcol_[ci], font_, x, base, reinterpret_cast<const FcChar8*>(s.data()),
                   static_cast<int>(s.size()));
    touch(x - 2, row(y) - h - 2, x + w + 2, row(y) + 2);
}

void X11Surface::measure(std::string_view s, int& w, int& h)
{
    w = h = 0;
    if (!font()) return;
    XGlyphInfo gi;
    XftTextExtents8(dpy_, font_, reinterpret_cast<const FcChar8*>(s.data()), static_cast<int>(s.size()), &gi);
    w = gi.xOff;
    h = font_->ascent + font_->descent;
}

int X11Surface::key_code(XKeyEvent& ev)
{
    char buf[8];
    KeySym ks;
    const int n = XLookupString(&ev, buf, sizeof buf, &ks, nullptr);
    switch (ks) {
    case XK_Left: return arrow_left;
    case XK_Right: return arrow_right;
    case XK_Up: return arrow_up;
    case XK_Down: return arrow_down;
    default: return n > 0 ? static_cast<unsigned char>(buf[0]) : 0;
    }
}

// The pointer is placed, the cursor "curgks" shown, and the first key or
// button ends the wait.  Clicks made before the wait are dropped.
int X11Surface::locator(int& x, int& y)
{
    XEvent ev;
    until_mapped();
    show();
    XSync(dpy_, False);
    while (XCheckWindowEvent(dpy_, win_, ButtonPressMask, &ev)) {
    }
    XDefineCursor(dpy_, win_, conn_.curgks);
    XWarpPointer(dpy_, None, win_, 0, 0, 0, 0, x, row(y));
    XFlush(dpy_);
    int code = 0;
    while (code == 0) {
        XNextEvent(dpy_, &ev);
        if (ev.xany.window != win_) continue;
        if (ev.type == MotionNotify) {
            // Only the last of the moves queued: the pointer's place is shown.
            while (XCheckTypedWindowEvent(dpy_, win_, MotionNotify, &ev)) {
            }
            pointer_moved(ev.xmotion.x, h_ - ev.xmotion.y);
            show();
        } else if (ev.type == Expose) {
            repaint(ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height);
        } else if (ev.type == KeyPress) {
            const int k = key_code(ev.xkey);
            if (k < 0) {
                int dx = 0, dy = 0;
                step_pointer(k, dx, dy);
                XWarpPointer(dpy_, None, None, 0, 0, 0, 0, dx, -dy);
                XFlush(dpy_);
            } else if (k > 0) {
                code = k;
                x = ev.xkey.x;
                y = h_ - ev.xkey.y;
            }
        } else if (ev.type == ButtonPress) {
            static const int codes[4] = {0, 201, 203, 202};
            if (ev.xbutton.button >= 1 && ev.xbutton.button <= 3) {
                code = codes[ev.xbutton.button];
                x = ev.xbutton.x;
                y = h_ - ev.xbutton.y;
            }
        }
    }
    pointer_moved(x, y, true);
    XDefineCursor(dpy_, win_, conn_.arrow);
    show();
    return code;
}

// Typed characters only; buttons and arrows do not end the wait.
int X11Surface::key()
{
    XEvent ev;
    until_mapped();
    show();
    for (;;) {
        XNextEvent(dpy_, &ev);
        if (ev.xany.window != win_) continue;
        if (ev.type == Expose) repaint(ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height);
        if (ev.type == KeyPress) {
            const int k = key_code(ev.xkey);
            if (k > 0) return k;
        }
    }
}

} // namespace

void start_font_setup()
{
    FontSetup& f = font_setup();
    std::call_once(f.started, [&f] { f.reader = std::thread([] { FcInit(); }); });
}

void wait_font_setup()
{
    start_font_setup();
    FontSetup& f = font_setup();
    if (f.reader.joinable()) f.reader.join();
}

namespace {

// At the program's end the display library takes its locks down: a setup
// still running then would fail inside it.  So the end waits for the setup,
// two seconds at most: a display that has not answered by then does not
// hold the program (its setup stays blocked, waiting for the answer).
void end_display_setup(int, void*)
{
    DisplaySetup& s = display_setup();
    std::unique_lock lock(s.m);
    s.done_cv.wait_for(lock, std::chrono::seconds(2), [&s] { return s.done; });
}

} // namespace

void start_display_setup()
{
    DisplaySetup& s = display_setup();
    std::lock_guard lock(s.m);
    if (s.started) return;
    try {
        std::thread([&s] {
            const Connection c = connect_display();
            if (c.dpy) XSync(c.dpy, False);
            std::lock_guard done(s.m);
            s.c = c;
            s.done = true;
            s.done_cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return;  // no thread: the first window connects by itself
    }
    s.started = true;
    on_exit(end_display_setup, nullptr);
}

void wait_display_setup()
{
    DisplaySetup& s = display_setup();
    std::unique_lock lock(s.m);
    if (s.started) s.done_cv.wait(lock, [&s] { return s.done; });
}

std::unique_ptr<Surface> x11_surface()
{
    const Connection c = take_connection();
    if (!c.dpy) return nullptr;
    return std::make_unique<X11Surface>(c);
}

} // namespace gks::gkeux
