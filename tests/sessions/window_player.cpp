// Plays the answers a headless session gave at its waits into the real
// window of the same session, as a user would give them: the pointer moved
// and a button pressed or a key typed, through the server's input path
// (XTEST).
//
//   window_player ANSWERS
//
// ANSWERS is the headless run's primitive log; its lines
//   locator CODE X Y   a pointer wait answered by CODE at device pixel (X, Y)
//   key CODE           a typed character
//   close              the window closed: later answers go to a new one
// are played in order (the others are passed over).  A pointer wait is seen
// by the window's wait cursor ("curgks") shown under the pointer; after each
// answer the cursor must first change, so that one wait is never answered
// twice: the reports of changes made before the answer are dropped when it
// is given (the program changes no cursor while it waits).  Typed characters go to the
// window once it has the focus.  Ends with status 0 when every answer was
// given, 1 when a wait did not come within a minute.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include "graphics/curgks.xbm"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>

namespace {

// Windows come and go under the player: a request about one just gone
// fails, and the answer is that it is not the program's waiting window.
int ignore_error(Display*, XErrorEvent*) { return 0; }

struct Answer {
    bool locator = false;
    bool new_window = false;  // the window closed before this answer
    int code = 0, x = 0, y = 0;
};

std::vector<Answer> read_answers(const char* path)
{
    std::vector<Answer> out;
    std::ifstream in(path);
    std::string line;
    bool closed = false;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string word;
        s >> word;
        Answer a;
        a.new_window = closed;
        if (word == "close") {
            closed = true;
            continue;
        }
        if (word == "locator") {
            a.locator = true;
            s >> a.code >> a.x >> a.y;
        } else if (word == "key") {
            s >> a.code;
        } else {
            continue;
        }
        out.push_back(a);
        closed = false;
    }
    return out;
}

bool named_gks(Display* d, Window w)
{
    char* name = nullptr;
    const bool yes = w != None && XFetchName(d, w, &name) && name && std::strcmp(name, "GKSWindow") == 0;
    if (name) XFree(name);
    return yes;
}

// The top-level window under the pointer when it is the program's window.
Window gks_under_pointer(Display* d)
{
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return named_gks(d, child) ? child : None;
}

// Whether a cursor image is "curgks": its mask and its white pixels.
bool is_curgks(const XFixesCursorImage& c)
{
    if (c.width != curgks_width || c.height != curgks_height || c.xhot != curgks_x_hot || c.yhot != curgks_y_hot)
        return false;
    const int row_bytes = (curgks_width + 7) / 8;
    for (int y = 0; y < curgks_height; ++y)
        for (int x = 0; x < curgks_width; ++x) {
            const int byte = y * row_bytes + x / 8, bit = 1 << (x % 8);
            const bool mask = curgks_mask_bits[byte] & bit, white = curgks_bits[byte] & bit;
            const unsigned long argb = c.pixels[y * c.width + x];
            if (((argb >> 24) != 0) != mask) return false;
            if (mask && ((argb & 0xffffff) == 0xffffff) != white) return false;
        }
    return true;
}

// The program's window under the pointer when it shows the wait cursor,
// else None.
Window waiting_window(Display* d)
{
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    const bool shown = c && is_curgks(*c);
    if (c) XFree(c);
    return shown ? gks_under_pointer(d) : None;
}

using Clock = std::chrono::steady_clock;

class Player {
public:
    explicit Player(Display* d) : d_(d)
    {
        XFixesQueryExtension(d_, &fixes_event_, &fixes_error_);
        XFixesSelectCursorInput(d_, DefaultRootWindow(d_), XFixesDisplayCursorNotifyMask);
        XSync(d_, False);
    }

    // Waits for a pointer wait not yet answered: the wait cursor shown
    // after a change of cursor since the last answer, in a window other than
    // the last one when that one closed.  The waiting window becomes the
    // window of the answer.
    bool wait_for_wait(bool new_window)
    {
        const auto limit = Clock::now() + std::chrono::seconds(60);
        for (;;) {
            if (changed_) {
                const Window w = waiting_window(d_);
                if (w != None && (!new_window || w != window_)) {
                    window_ = w;
                    return true;
                }
            }
            if (!next_change(limit)) return false;
            changed_ = true;
        }
    }

    void answer_locator(const Answer& a)
    {
        // Reports queued until now tell of changes before this answer.
        XSync(d_, False);
        XEvent ev;
        while (XCheckTypedEvent(d_, fixes_event_ + XFixesCursorNotify, &ev)) {
        }
        changed_ = false;
        const Window w = window_;
        XWindowAttributes wa{};
        XGetWindowAttributes(d_, w, &wa);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(d_, w, DefaultRootWindow(d_), a.x, wa.height - 1 - a.y, &rx, &ry, &child);
        XTestFakeMotionEvent(d_, DefaultScreen(d_), rx, ry, CurrentTime);
        if (a.code >= 201 && a.code <= 203) {
            const unsigned button = a.code == 201 ? 1 : (a.code == 203 ? 2 : 3);
            XTestFakeButtonEvent(d_, button, True, CurrentTime);
            XTestFakeButtonEvent(d_, button, False, CurrentTime);
        } else {
            type(a.code);
        }
        XSync(d_, False);
    }

    // Waits for the program's window to have the focus (a new window when
    // the last one closed), then types.
    bool answer_key(const Answer& a)
    {
        const auto limit = Clock::now() + std::chrono::seconds(60);
        for (;;) {
            Window f;
            int revert;
            XGetInputFocus(d_, &f, &revert);
            if (named_gks(d_, f) && (!a.new_window || f != window_)) {
                window_ = f;
                break;
            }
            if (Clock::now() > limit) return false;
            poll(nullptr, 0, 1);
        }
        type(a.code);
        XSync(d_, False);
        return true;
    }

private:
    // The next report of a change of cursor, until the limit.
    bool next_change(Clock::time_point limit)
    {
        for (;;) {
            while (XPending(d_)) {
                XEvent ev;
                XNextEvent(d_, &ev);
                if (ev.type == fixes_event_ + XFixesCursorNotify) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        }
    }

    // A character code as a key press, with Shift when its key needs it.
    void type(int code)
    {
        KeySym ks = static_cast<KeySym>(code);
        if (code == 13 || code == 10) ks = XK_Return;
        if (code == 8) ks = XK_BackSpace;
        if (code == 27) ks = XK_Escape;
        const KeyCode kc = XKeysymToKeycode(d_, ks);
        if (kc == 0) {
            std::cerr << "window_player: no key for code " << code << "\n";
            return;
        }
        const bool shift = XkbKeycodeToKeysym(d_, kc, 0, 0) != ks;
        const KeyCode shift_kc = XKeysymToKeycode(d_, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(d_, shift_kc, True, CurrentTime);
        XTestFakeKeyEvent(d_, kc, True, CurrentTime);
        XTestFakeKeyEvent(d_, kc, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(d_, shift_kc, False, CurrentTime);
    }

    Display* d_;
    int fixes_event_ = 0, fixes_error_ = 0;
    Window window_ = None;  // the window of the last answer
    bool changed_ = true;   // the cursor changed since the last answer
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: window_player ANSWERS\n";
        return 2;
    }
    const std::vector<Answer> answers = read_answers(argv[1]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::cerr << "window_player: no display\n";
        return 2;
    }
    XSetErrorHandler(ignore_error);
    Player player(d);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const Answer& a = answers[i];
        if (a.locator) {
            if (!player.wait_for_wait(a.new_window)) {
                std::cerr << "window_player: no pointer wait for answer " << i + 1 << "\n";
                return 1;
            }
            player.answer_locator(a);
        } else if (!player.answer_key(a)) {
            std::cerr << "window_player: the window never had the focus for answer " << i + 1 << "\n";
            return 1;
        }
    }
    XCloseDisplay(d);
    return 0;
}
