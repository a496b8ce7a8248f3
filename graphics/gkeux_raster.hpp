// The headless screen: the window's pixels in memory.  It draws what the
// window draws, with the same mapping and colour table; text in the window
// fonts is rendered from the kernel's stroke font, scaled to the cell height.
// Input comes from the event script (NUMAG_EVENTS); at each input wait, when
// the picture changed, a PNG snapshot goes into the folder NUMAG_SNAPSHOTS;
// NUMAG_PRIMLOG names a text log of the primitives drawn.
#pragma once

#include "graphics/gkeux_events.hpp"
#include "graphics/gkeux_surface.hpp"

#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace gks::gkeux {

// The desktop the headless screen pretends to have.
constexpr int raster_desktop_x = 1280;
constexpr int raster_desktop_y = 1024;

class RasterSurface : public Surface {
public:
    // NDC to device pixels through the driver's workstation transformation.
    using Mapper = std::function<void(float x, float y, int& px, int& py)>;
    explicit RasterSurface(Mapper to_device);

    void size(const Config& cfg, int& width, int& height) override;
    bool open(int width, int height) override;
    void close() override;
    void line(int x0, int y0, int x1, int y1, int ci) override;
    void pixel(int x, int y, int ci) override;
    void polygon(int n, const int* x, const int* y, int ci) override;
    void clear() override;
    void set_font(const WinFont& wf, int pixels) override;
    void text(int x, int y, std::string_view s, int ci) override;
    void measure(std::string_view s, int& w, int& h) override;
    int locator(int& x, int& y) override;
    int key() override;

    // Colour index at a device point (y upward), -1 outside the image.
    int at(int x, int y) const;
    // The picture in RGB, rows from the top: (width+1) x (height+1) pixels.
    std::vector<unsigned char> rgb() const;
    int columns() const { return cols_; }
    int rows() const { return rows_; }
    // Forgets the script, the snapshot count and the log of this run, so a
    // test can start another run in the same process.
    static void reset_run();

private:
    void set(int x, int y);
    void plot(int x0, int y0, int x1, int y1);
    void span(int y, int xa, int xb);
    void stroke_text(int x, int y, std::string_view s, bool draw, int& w);
    // Input waits.
    bool next_event(ScriptEvent& e);
    void at_wait();
    bool snapshot_folder(const char* dir);
    // The primitive log is kept (NUMAG_PRIMLOG); log writes one record.
    static bool logging();
    static void log(const std::string& s);

    Mapper to_device_;
    int cols_ = 0, rows_ = 0;
    std::vector<unsigned char> img_;
    int ci_ = 1;
    WinFont wf_;
    int pixels_ = 20;
    bool changed_ = false;
    // Run-wide: the script, the snapshot counter and the log.
    static bool loaded_, scripted_;
    static std::deque<ScriptEvent> events_;
    static int snapshot_;
    static int snapshot_folder_;   // 0 not yet seen, 1 there, -1 cannot be made
    static std::ofstream log_;
    static std::string log_name_;
    static bool no_log_;           // NUMAG_PRIMLOG is not set
};

} // namespace gks::gkeux
