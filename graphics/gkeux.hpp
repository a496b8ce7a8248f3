// The screen workstation gkeux, type 4010 of the kernel: one graphics
// window next to the console, or a graphics terminal on the console.
//
// The driver reads the screen line of "gks.ini" at its first open, maps NDC
// through the workstation transformation to pixels (origin lower left, one
// scale for both axes), clips lines against the workstation window, folds
// colours to the configured count, and hands pixels to its surface:
//   - the X11 window (Xlib + Xft) when a display can be opened;
//   - the headless raster, which draws the same pixels into memory, takes
//     its input from the event script named by NUMAG_EVENTS, writes PNG
//     snapshots into NUMAG_SNAPSHOTS and a log of primitives into
//     NUMAG_PRIMLOG;
//   - a Tektronix-family terminal (types 1 to 8) through the console.
#pragma once

#include "graphics/driver.hpp"
#include "graphics/gkeux_config.hpp"
#include "graphics/gkeux_surface.hpp"
#include "graphics/wstran.hpp"

#include <memory>

namespace gks {

class Gkeux : public Driver {
public:
    // automatic: the raster when NUMAG_EVENTS is set or no display can be
    // opened, else the window.
    enum class Backend { automatic, window, raster };
    explicit Gkeux(Backend backend = Backend::automatic);
    ~Gkeux() override;

    bool open(int conid) override;
    void close() override;
    DisplaySize display() override;
    int colours() override { return cfg_.ncol; }
    int fill_resolution() override { return width_ > height_ ? width_ : height_; }
    bool can_fill() override { return surface_ && surface_->fills(); }

    void set_window(float xmin, float xmax, float ymin, float ymax) override;
    void set_viewport(float xmin, float xmax, float ymin, float ymax) override;
    void move(float x, float y) override;
    void draw(float x, float y) override;
    void point(float x, float y) override;
    void colour(int ci) override;
    void fill(int n, const float* x, const float* y) override;

    bool has_font(int f) override;
    void font(int f) override;
    void char_height(float h) override;
    void text(float x, float y, std::string_view s) override;
    void extent(std::string_view s, float& w, float& h) override;

    void clear() override;
    void update() override;
    void send() override;

    int echo_types() override { return 1; }
    int locator(int echo, float& x, float& y) override;
    void cursor(int& x, int& y) override;
    int key() override;
    std::string identify() override;

    // NDC to the device pixel (y upward), and back.
    void to_device(float x, float y, int& px, int& py) const;
    void to_ndc(int px, int py, float& x, float& y) const;

    const gkeux::Config& config() const { return cfg_; }
    gkeux::Surface* surface() { return surface_.get(); }
    // Starts reading the window's font configuration and connecting to the
    // display in the background, when this screen will draw in a window and
    // a display is named.
    void prepare_window() const;

private:
    void prepare();
    // Whether this screen draws in an X11 window (when a display opens):
    // asked for, or not scripted by NUMAG_EVENTS.
    bool wants_window() const;
    void apply_font();

    Backend backend_;
    bool configured_ = false;
    gkeux::Config cfg_;
    std::unique_ptr<gkeux::Surface> surface_;
    bool is_open_ = false;
    int width_ = 0, height_ = 0;
    Wstran tr_;
    int ci_ = 1;
    float xp_ = 0.0f, yp_ = 0.0f;   // pen (NDC)
    int xcur_ = 0, ycur_ = 0;       // pointer (pixels, y upward)
    bool winfont_ = false;
    gkeux::WinFont wf_;
    int pixels_ = 20;
    float height_ndc_ = 0.01f;   // the character height the kernel set
};

} // namespace gks
