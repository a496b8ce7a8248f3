// What the window tests and the window benchmark share: a virtual X server,
// and the solver's mesh plot of a problem run in a child process, in the
// real window or in the headless raster, with its time and its picture.
#pragma once

#include "files/problem.hpp"

#include <string>
#include <vector>

#include <sys/types.h>

struct _XDisplay;

namespace gks_test {

bool have_program(const char* prog);

// A virtual X server of 1280 x 1024 pixels, 24 bits, when Xvfb is
// installed; display() is empty when there is none or it did not start.
class VirtualServer {
public:
    VirtualServer();
    ~VirtualServer();
    VirtualServer(const VirtualServer&) = delete;
    VirtualServer& operator=(const VirtualServer&) = delete;
    const std::string& display() const { return display_; }

private:
    void start();
    pid_t pid_ = 0;
    std::string display_;
};

// The window titled "GKSWindow" among the root's children, 0 if none (an
// Xlib Display and Window, named without Xlib's header, whose macros clash
// with the test framework's).
unsigned long find_gks_window(_XDisplay* dpy);
// The pixels of a window in RGB, rows from the top.
std::vector<unsigned char> screenshot(_XDisplay* dpy, unsigned long w, int cols, int rows);

// One mesh plot: its wall time from the opening of the workstation to the
// end of the wait for the click, and, when asked for, the picture at the
// wait in RGB (rows from the top).
struct PlotRun {
    bool ok = false;
    std::string error;
    double seconds = 0.0;
    int cols = 0, rows = 0;
    std::vector<unsigned char> rgb;
};

// The mesh plot in the real window on `display`; the wait is answered by a
// button press sent to the window once the pointer stands at its centre,
// after a screenshot of the window when `picture` is set.
PlotRun mesh_plot_window(const files::ProblemData& p, const std::string& display, bool picture);
// The same plot in the headless raster, answered by an event script; the
// picture is the snapshot at the wait when `picture` is set.
PlotRun mesh_plot_headless(const files::ProblemData& p, bool picture);

} // namespace gks_test
