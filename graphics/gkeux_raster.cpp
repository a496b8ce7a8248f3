// Drawing of the headless screen: lines, pixels, polygons and window text
// into an image of colour indices.  Polygons are filled by the window
// system's rule (a pixel whose centre lies inside, even-odd), then outlined.
#include "graphics/gkeux_raster.hpp"

#include "graphics/strokefont.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gks::gkeux {

namespace {

// Window text from the stroke font: a cell of 13 font units (descenders
// from -3 to marks at 10).  "Courier New" keeps its glyphs and sets them 7
// units apart, about the advance of its Liberation face; the proportional
// faces are narrowed to 0.8 and set 6 units apart, about the mean advance of
// theirs.  The glyph frame (1.5 to 7.5 in the 9-unit cell) is moved to fit.
constexpr float cell_units = 13.0f;
constexpr float slant = 0.2f;   // italic shear

struct Setting {
    float advance, narrow, shift;
};
Setting setting(const WinFont& wf)
{
    if (wf.face == "Courier New") return {7.0f, 1.0f, -1.0f};
    return {6.0f, 0.8f, -0.6f};
}

int round_int(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

} // namespace

RasterSurface::RasterSurface(Mapper to_device) : to_device_(std::move(to_device)) {}

void RasterSurface::size(const Config& cfg, int& width, int& height)
{
    if (cfg.dimx > 0) {
        width = cfg.dimx;
        height = cfg.dimy;
        return;
    }
    const int m = desktop_margin(raster_desktop_x);
    width = raster_desktop_x - m;
    height = raster_desktop_y - m;
}

bool RasterSurface::open(int width, int height)
{
    cols_ = width + 1;
    rows_ = height + 1;
    img_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0);
    changed_ = true;
    if (logging()) log("open " + std::to_string(width) + " " + std::to_string(height));
    return true;
}

void RasterSurface::close()
{
    if (logging()) log("close");
}

void RasterSurface::set(int x, int y)
{
    const int row = rows_ - 1 - y;
    if (x < 0 || x >= cols_ || row < 0 || row >= rows_) return;
    img_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(x)] =
        static_cast<unsigned char>(ci_);
}

int RasterSurface::at(int x, int y) const
{
    const int row = rows_ - 1 - y;
    if (x < 0 || x >= cols_ || row < 0 || row >= rows_) return -1;
    return img_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(x)];
}

void RasterSurface::line(int x0, int y0, int x1, int y1, int ci)
{
    ci_ = ci;
    changed_ = true;
    if (logging()) log("line " + std::to_string(ci) + " " + std::to_string(x0) + " " + std::to_string(y0) + " " +
        std::to_string(x1) + " " + std::to_string(y1));
    plot(x0, y0, x1, y1);
}

// Bresenham, both ends included.
void RasterSurface::plot(int x0, int y0, int x1, int y1)
{
    // A line reaching far beyond the picture is cut to a frame around it
    // first: the walk below takes one step a pixel, so an end at a distance
    // of millions (or at the limit of an int) would take for ever.
    const double margin = static_cast<double>(cols_ + rows_);
    const double lo_x = -margin, hi_x = cols_ + margin, lo_y = -margin, hi_y = rows_ + margin;
    auto far = [&](int x, int y) { return x < lo_x || x > hi_x || y < lo_y || y > hi_y; };
    if (far(x0, y0) || far(x1, y1)) {
        const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
        double t0 = 0.0, t1 = 1.0;
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0.0) {
                if (q[k] < 0.0) return;
                continue;
            }
            const double t = q[k] / p[k];
            if (p[k] < 0.0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (t0 > t1) return;
        const int ax = static_cast<int>(std::lround(x0 + t0 * dx)), ay = static_cast<int>(std::lround(y0 + t0 * dy));
        x1 = static_cast<int>(std::lround(x0 + t1 * dx));
        y1 = static_cast<int>(std::lround(y0 + t1 * dy));
        x0 = ax;
        y0 = ay;
    }
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int e = dx + dy;
    for (;;) {
        set(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * e;
        if (e2 >= dy) {
            e += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            e += dx;
            y0 += sy;
        }
    }
}

void RasterSurface::pixel(int x, int y, int ci)
{
    ci_ = ci;
    changed_ = true;
    if (logging()) log("pixel " + std::to_string(ci) + " " + std::to_string(x) + " " + std::to_string(y));
    set(x, y);
}

// Pixels of one row (y upward) whose centres lie in [xa, xb).
void RasterSurface::span(int y, int xa, int xb)
{
    for (int x = std::max(xa, 0); x < std::min(xb, cols_); ++x) set(x, y);
}

void RasterSurface::polygon(int n, const int* x, const int* y, int ci)
{
    ci_ = ci;
    changed_ = true;
    if (logging()) {
        std::string rec = "fill " + std::to_string(ci) + " " + std::to_string(n);
        for (int i = 0; i < n; ++i) rec += " " + std::to_string(x[i]) + " " + std::to_string(y[i]);
        log(rec);
    }
    // Scan the pixel rows by their centres, in window rows (downward), as
    // the window system does.
    std::vector<float> cross;
    int rmin = rows_, rmax = -1;
    for (int i = 0; i < n; ++i) {
        rmin = std::min(rmin, rows_ - 1 - y[i]);
        rmax = std::max(rmax, rows_ - 1 - y[i]);
    }
    for (int r = std::max(rmin, 0); r <= std::min(rmax, rows_ - 1); ++r) {
        const float rc = static_cast<float>(r) + 0.5f;
        cross.clear();
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const float ra = static_cast<float>(rows_ - 1 - y[i]), rb = static_cast<float>(rows_ - 1 - y[j]);
            if ((ra <= rc && rc < rb) || (rb <= rc && rc < ra)) {
                const float t = (rc - ra) / (rb - ra);
                cross.push_back(static_cast<float>(x[i]) + t * static_cast<float>(x[j] - x[i]));
            }
        }
        std::sort(cross.begin(), cross.end());
        for (std::size_t k = 0; k + 1 < cross.size(); k += 2) {
            // Crossings beyond the picture are held at its edges before they
            // become pixel columns.
            const float edge = static_cast<float>(cols_ + 1);
            const int xa = static_cast<int>(std::ceil(std::clamp(cross[k], -1.0f, edge) - 0.5f));
            const int xb = static_cast<int>(std::ceil(std::clamp(cross[k + 1], -1.0f, edge) - 0.5f));
            span(rows_ - 1 - r, xa, xb);
        }
    }
    // The outline, in the same colour, without logging each side again.
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        plot(x[i], y[i], x[j], y[j]);
    }
}

void RasterSurface::clear()
{
    std::fill(img_.begin(), img_.end(), 0);
    changed_ = true;
    if (logging()) log("clear");
}

void RasterSurface::set_font(const WinFont& wf, int pixels)
{
    wf_ = wf;
    pixels_ = pixels;
}

// Strokes a string with the bottom of its cell at (x, y), or only measures it.
void RasterSurface::stroke_text(int x, int y, std::string_view s, bool draw, int& w)
{
    const float u = static_cast<float>(pixels_) / cell_units;
    const Setting set = setting(wf_);
    w = round_int(static_cast<float>(s.size()) * set.advance * u);
    if (!draw) return;
    const float base = static_cast<float>(y) - strokefont::bottom * u;
    const int passes = wf_.bold ? 2 : 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float ox = static_cast<float>(x) + (static_cast<float>(i) * set.advance + set.shift) * u;
        for (const strokefont::Stroke& st : strokefont::glyph(static_cast<unsigned char>(s[i]))) {
            for (int p = 0; p < passes; ++p) {
                for (std::size_t k = 0; k + 1 < st.x.size(); ++k) {
                    auto px = [&](std::size_t m) {
                        const float sh = wf_.italic ? slant * st.y[m] : 0.0f;
                        return round_int(ox + (st.x[m] * set.narrow + sh) * u) + p;
                    };
                    auto py = [&](std::size_t m) { return round_int(base + st.y[m] * u); };
                    plot(px(k), py(k), px(k + 1), py(k + 1));
                }
            }
        }
    }
}

void RasterSurface::text(int x, int y, std::string_view s, int ci)
{
    ci_ = ci;
    changed_ = true;
    if (logging())
        log("text " + std::to_string(ci) + " " + std::to_string(x) + " " + std::to_string(y) + " \"" + wf_.face +
            "\" " + (wf_.bold ? "b" : "-") + (wf_.italic ? "i" : "-") + " " + std::to_string(pixels_) + " \"" +
            std::string(s) + "\"");
    int w;
    stroke_text(x, y, s, true, w);
}

void RasterSurface::measure(std::string_view s, int& w, int& h)
{
    stroke_text(0, 0, s, false, w);
    h = pixels_;
}

std::vector<unsigned char> RasterSurface::rgb() const
{
    std::vector<unsigned char> out;
    out.reserve(img_.size() * 3);
    for (unsigned char c : img_) {
        const Rgb& v = coltab[c < table_colours ? c : 1];
        out.push_back(v.r);
        out.push_back(v.g);
        out.push_back(v.b);
    }
    return out;
}

} // namespace gks::gkeux
