// The screen driver: configuration at the first open, the workstation
// transformation, clipping, colours, fonts and input, over one surface.
#include "graphics/gkeux.hpp"

#include "graphics/gkeux_raster.hpp"
#include "graphics/gkeux_surface.hpp"

#include "common/console.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace gks {

using namespace gkeux;

namespace {

// The open screen, brought up to date before each console read.
Gkeux* open_screen = nullptr;

void show_screen()
{
    if (open_screen) open_screen->update();
}

void forget_screen(const Gkeux* g)
{
    if (open_screen != g) return;
    open_screen = nullptr;
    common::set_before_read(nullptr);
}

} // namespace

Gkeux::Gkeux(Backend backend) : backend_(backend) {}
Gkeux::~Gkeux() { forget_screen(this); }

// Reads the configuration and picks the surface, once per run.
void Gkeux::prepare()
{
    if (configured_) return;
    configured_ = true;
    cfg_ = read_config();
    if (cfg_.itype >= 1 && cfg_.itype <= 8) {
        surface_ = tek_surface(cfg_.itype);
        return;
    }
    if (cfg_.itype != window_type) {
        std::cerr << " Terminal type " << cfg_.itype << " is not supported here: the window is used.\n";
        cfg_ = Config{};
    }
    if (wants_window()) surface_ = x11_surface();
    if (!surface_)
        surface_ = std::make_unique<RasterSurface>(
            [this](float x, float y, int& px, int& py) { to_device(x, y, px, py); });
}

bool Gkeux::wants_window() const
{
    return backend_ == Backend::window || (backend_ == Backend::automatic && std::getenv("NUMAG_EVENTS") == nullptr);
}

void Gkeux::prepare_window() const
{
    const char* display = std::getenv("DISPLAY");
    if (!wants_window() || !display || !*display) return;
    gkeux::start_font_setup();
    gkeux::start_display_setup();
}

DisplaySize Gkeux::display()
{
    prepare();
    if (!is_open_) surface_->size(cfg_, width_, height_);
    return {1, static_cast<float>(width_), static_cast<float>(height_), width_, height_};
}

bool Gkeux::open(int)
{
    prepare();
    surface_->size(cfg_, width_, height_);
    if (!surface_->open(width_, height_)) return false;
    is_open_ = true;
    open_screen = this;
    common::set_before_read(show_screen);
    tr_.set_window(0.0f, 1.0f, 0.0f, 1.0f);
    tr_.set_viewport(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_));
    // The pen and the pointer start at the centre.
    xcur_ = width_ / 2;
    ycur_ = height_ / 2;
    to_ndc(xcur_, ycur_, xp_, yp_);
    ci_ = 1;
    winfont_ = false;
    wf_ = WinFont{};
    pixels_ = font_pixels(0.01f);
    height_ndc_ = 0.01f;
    return true;
}

void Gkeux::close()
{
    if (!is_open_) return;
    surface_->close();
    is_open_ = false;
    forget_screen(this);
}

void Gkeux::set_window(float xmin, float xmax, float ymin, float ymax)
{
    tr_.set_window(xmin, xmax, ymin, ymax);
}

void Gkeux::set_viewport(float xmin, float xmax, float ymin, float ymax)
{
    tr_.set_viewport(xmin, xmax, ymin, ymax);
}

namespace {

// A device coordinate as an int; one far off the window (or not a number
// at all, from a window of non-finite bounds) is held at a distance that
// still converts, instead of converting with undefined behaviour.
int device_int(float v)
{
    constexpr float far_off = 1.0e8f;
    if (!(v > -far_off)) return -static_cast<int>(far_off);
    if (!(v < far_off)) return static_cast<int>(far_off);
    return static_cast<int>(v);
}

} // namespace

void Gkeux::to_device(float x, float y, int& px, int& py) const
{
    px = device_int((x - tr_.win[0]) * tr_.scale + tr_.vp[0] + 0.5f);
    py = device_int((y - tr_.win[2]) * tr_.scale + tr_.vp[2] + 0.5f);
}

void Gkeux::to_ndc(int px, int py, float& x, float& y) const
{
    x = (static_cast<float>(px) - tr_.vp[0]) / tr_.scale + tr_.win[0];
    y = (static_cast<float>(py) - tr_.vp[2]) / tr_.scale + tr_.win[2];
}

void Gkeux::move(float x, float y)
{
    xp_ = x;
    yp_ = y;
}

// A clipped line from the pen; the pen goes to the unclipped end either way.
void Gkeux::draw(float x, float y)
{
    float x0 = xp_, y0 = yp_, x1 = x, y1 = y;
    xp_ = x;
    yp_ = y;
    if (!tr_.clip_segment(x0, y0, x1, y1)) return;
    int a, b, c, d;
    to_device(x0, y0, a, b);
    to_device(x1, y1, c, d);
    if (a == c && b == d)
        surface_->pixel(a, b, ci_);
    else
        surface_->line(a, b, c, d, ci_);
}

void Gkeux::point(float x, float y)
{
    move(x, y);
    if (!tr_.inside(x, y)) return;
    int a, b;
    to_device(x, y, a, b);
    surface_->pixel(a, b, ci_);
}

void Gkeux::colour(int ci) { ci_ = fold_colour(ci, cfg_.ncol); }

// Vertices are clamped into the workstation window before they are mapped.
void Gkeux::fill(int n, const float* x, const float* y)
{
    if (n < 1) return;
    std::vector<int> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float cx = std::clamp(x[i], tr_.win[0], tr_.win[1]), cy = std::clamp(y[i], tr_.win[2], tr_.win[3]);
        to_device(cx, cy, px[static_cast<std::size_t>(i)], py[static_cast<std::size_t>(i)]);
    }
    surface_->polygon(n, px.data(), py.data(), ci_);
}

bool Gkeux::has_font(int f)
{
    WinFont wf;
    return surface_ && surface_->fonts() && window_font(f, wf);
}

void Gkeux::font(int f)
{
    winfont_ = window_font(f, wf_);
    apply_font();
}

void Gkeux::char_height(float h)
{
    pixels_ = font_pixels(h);
    height_ndc_ = h;
    apply_font();
}

void Gkeux::apply_font()
{
    if (winfont_ && surface_->fonts()) surface_->set_font(wf_, pixels_);
}

namespace {

// The characters of a text that have a glyph: control characters (a bell
// after a prompt, a tab) have none, and a window font would draw them as a
// box.  bell tells whether a bell character was among them.
std::string printable(std::string_view s, bool* bell = nullptr)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s.substr(0, 80)) {
        if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
        else if (c == 7 && bell) *bell = true;
    }
    return out;
}

} // namespace

// Window text: horizontal, at most 80 characters, from the mapped start
// point; a bell character rings the window's bell instead of being drawn.
void Gkeux::text(float x, float y, std::string_view s)
{
    int px, py;
    to_device(x, y, px, py);
    bool bell = false;
    const std::string shown = printable(s, &bell);
    surface_->text(px, py, shown, ci_);
    if (bell) surface_->bell();
}

// The measured width in NDC, over the character height the kernel set: the
// kernel scales the width by the character height over this height, so the
// extent it reports is the width actually drawn.  (Window fonts are drawn at
// 2000 pixels per NDC unit of height, larger than the window's own scale;
// with the measured height here, text placed at a concatenation point would
// overlap the text before it.)
void Gkeux::extent(std::string_view s, float& w, float& h)
{
    int pw, ph;
    surface_->measure(printable(s), pw, ph);
    w = static_cast<float>(pw) / tr_.scale;
    h = ph > 0 ? height_ndc_ : 0.0f;
}

void Gkeux::clear() { surface_->clear(); }
void Gkeux::update() { surface_->sync(); }
void Gkeux::send() { surface_->flush(); }

int Gkeux::locator(int, float& x, float& y)
{
    surface_->flush();
    const int code = surface_->locator(xcur_, ycur_);
    to_ndc(xcur_, ycur_, x, y);
    return code;
}

void Gkeux::cursor(int& x, int& y)
{
    x = xcur_;
    y = ycur_;
}

int Gkeux::key()
{
    surface_->flush();
    return surface_->key();
}

std::string Gkeux::identify() { return "gkeux " + std::to_string(width_) + "x" + std::to_string(height_); }

} // namespace gks
