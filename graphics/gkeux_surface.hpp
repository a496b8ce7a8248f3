// What the screen driver draws on: the X11 window, the headless raster or a
// graphics terminal on the console.  A surface works in device coordinates,
// x to the right and y upward from the lower-left corner, 0..width and
// 0..height; the driver has already clipped, mapped and folded colours.
#pragma once

#include "graphics/gkeux_config.hpp"

#include <memory>
#include <string_view>

namespace gks::gkeux {

// Key codes of the arrow keys inside the surfaces: they move the pointer
// one pixel and end no wait.
enum Arrow : int { arrow_left = -1, arrow_right = -2, arrow_up = -3, arrow_down = -4 };
// The code of a scripted pointer move (no key, no button).
constexpr int pointer_move = -5;

// Pointer position of an arrow key moved one pixel (y upward).
inline void step_pointer(int arrow, int& x, int& y)
{
    if (arrow == arrow_left) --x;
    if (arrow == arrow_right) ++x;
    if (arrow == arrow_up) ++y;
    if (arrow == arrow_down) --y;
}

class Surface {
public:
    virtual ~Surface() = default;

    // Display size of the device before it is opened: the configured window
    // size, or the desktop minus its margins.
    virtual void size(const Config& cfg, int& width, int& height) = 0;
    virtual bool open(int width, int height) = 0;
    virtual void close() = 0;

    virtual void line(int x0, int y0, int x1, int y1, int ci) = 0;
    virtual void pixel(int x, int y, int ci) = 0;
    // Fills a polygon and draws its outline, in one colour.
    virtual void polygon(int n, const int* x, const int* y, int ci) = 0;
    virtual void clear() = 0;
    // Output was sent: a surface may hold it back for a few tens of
    // milliseconds, to show it with what follows.
    virtual void flush() {}
    // Shows everything drawn and waits until the device has drawn it.
    virtual void sync() { flush(); }

    // Window fonts; terminals have none (the kernel strokes their text).
    virtual bool fonts() { return true; }
    virtual void set_font(const WinFont& /*wf*/, int /*pixels*/) {}
    // Draws a string with the bottom of its cell at (x, y), background left as is.
    virtual void text(int /*x*/, int /*y*/, std::string_view /*s*/, int /*ci*/) {}
    // Width and cell height of a string in pixels.
    virtual void measure(std::string_view /*s*/, int& w, int& h) { w = 0; h = 0; }
    virtual bool fills() { return true; }

    // Waits for a pointer event with the pointer first placed at (x, y);
    // returns the key or button code and leaves the position in (x, y).
    virtual int locator(int& x, int& y) = 0;
    // Waits for one typed character.
    virtual int key() = 0;
    // Rings the device's bell (a bell character in a text).
    virtual void bell() {}
};

// The window surfaces.  x11_surface gives null when no display can be opened.
std::unique_ptr<Surface> x11_surface();
// The window's font configuration, read on a thread of its own: started at
// most once, and waited for before the first text (wait also starts it).
void start_font_setup();
void wait_font_setup();
// The display connection with its cursors, made on a thread of its own that
// is never waited for at the program's end; the first window takes it.
// Wait returns at once when it was not started.
void start_display_setup();
void wait_display_setup();
std::unique_ptr<Surface> raster_surface();
// A Tektronix-family terminal of type itype on the console.
std::unique_ptr<Surface> tek_surface(int itype);

} // namespace gks::gkeux
