// The workstation driver interface.  The kernel checks states and arguments,
// transforms world coordinates to NDC and emulates line types, wide lines,
// fills by lines and stroked text; a driver only has to take NDC points
// through its workstation transformation to its device and move, draw, fill
// small polygons and draw its own fonts.  The screen (type 4010) and the hard
// copy (type 7550) are drivers; a recording driver serves the tests.
#pragma once

#include <string>
#include <string_view>

namespace gks {

// Display of a workstation type, as gqmds reports it.
struct DisplaySize {
    int dcunit = 1;      // 0 metres, 1 other units (raster units, plotter units)
    float dx = 1.0f;     // display size in dcunit
    float dy = 1.0f;
    int rx = 1;          // display size in raster units: device x runs 0..rx,
    int ry = 1;          // y runs 0..ry, origin lower left
};

class Driver {
public:
    virtual ~Driver() = default;

    // Opens the device for a workstation with connection identifier conid.
    // False when the device cannot be opened.
    virtual bool open(int conid) = 0;
    virtual void close() = 0;
    // The workstation stops being active (the plotter puts its pen away).
    virtual void deactivate() {}

    virtual DisplaySize display() = 0;
    // Lines per NDC unit of the kernel's fills and wide-line bands.
    virtual int fill_resolution() = 0;
    // The device fills polygons of at most 30 points itself.
    virtual bool can_fill() { return false; }
    // The device draws wide lines itself (it takes line_width), so the
    // kernel does not build bands.
    virtual bool wide_lines() { return false; }

    // Colour indices the device draws in their own colours (1: monochrome).
    virtual int colours() { return 64; }

    // Workstation transformation: window in NDC, viewport in raster units.
    virtual void set_window(float xmin, float xmax, float ymin, float ymax) = 0;
    virtual void set_viewport(float xmin, float xmax, float ymin, float ymax) = 0;

    // Pen move, clipped line from the pen to a point, single point (NDC).
    virtual void move(float x, float y) = 0;
    virtual void draw(float x, float y) = 0;
    virtual void point(float x, float y) = 0;
    // Solid polyline of n >= 2 points: a move to the first, draws to the others.
    virtual void polyline(int n, const float* x, const float* y)
    {
        move(x[0], y[0]);
        for (int i = 1; i < n; ++i) draw(x[i], y[i]);
    }
    virtual void colour(int ci) = 0;
    virtual void line_width(float /*w*/) {}
    // Filled polygon of at most 30 points (only called when can_fill()).
    virtual void fill(int /*n*/, const float* /*x*/, const float* /*y*/) {}

    // Device fonts.  has_font tells whether the device draws font f itself;
    // text draws a string horizontally with its baseline start at (x, y);
    // extent measures a string in the current font, in NDC.
    virtual bool has_font(int /*f*/) { return false; }
    virtual void font(int /*f*/) {}
    virtual void char_height(float /*h*/) {}
    virtual void text(float /*x*/, float /*y*/, std::string_view /*s*/) {}
    virtual void extent(std::string_view /*s*/, float& w, float& h) { w = 0.0f; h = 0.0f; }
    // The kernel is about to stroke a string: its font, the cosine and sine
    // of its direction, the character width and height (NDC).  A plotter
    // sets up its own lettering from them.
    virtual void stroked_text(int /*f*/, float /*dx*/, float /*dy*/, float /*w*/, float /*h*/) {}

    virtual void clear() {}
    // Brings the display up to date.
    virtual void update() {}
    // Sends buffered output (the end of a polyline, an explicit send).
    virtual void send() {}
    // End-record control: 0 holds end records, 1 releases them, 2 releases
    // them and sends one now.
    virtual void hold(int /*mode*/) {}

    // Input.  echo_types is 0 for a device without input; locator waits for
    // one pointer or key event and returns its code and the position in NDC.
    virtual int echo_types() { return 0; }
    virtual int locator(int /*echo*/, float& /*x*/, float& /*y*/) { return 0; }
    // Last pointer position in raster units, origin lower left.
    virtual void cursor(int& x, int& y) { x = 0; y = 0; }
    // Waits for one typed character.
    virtual int key() { return 0; }

    virtual std::string identify() { return {}; }
};

} // namespace gks
