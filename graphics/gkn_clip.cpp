// Clipping to the viewport of the current normalization transformation.
// With the clipping indicator on (the default), nothing of a picture reaches
// the workstations outside the viewport its transformation maps it into:
// a zoomed drawing stays in its zone and never runs over the menu bar or
// the dialog line of the screen, which are drawn through transformation 0.
#include "graphics/gkn_internal.hpp"

#include <algorithm>
#include <cmath>

namespace gks::detail {

namespace {
// The rectangle is widened like the drivers' clipping rectangles, so that
// a line along the edge of the viewport is kept.
constexpr float widen = 0.00001f;
} // namespace

bool clip_rect(float (&r)[4])
{
    if (gkstli.clip != 1) return false;
    const Ntran& t = gkstli.ntr[gkstli.cntn];
    const float dx = (t.vxmax - t.vxmin) * widen, dy = (t.vymax - t.vymin) * widen;
    r[0] = t.vxmin - dx;
    r[1] = t.vxmax + dx;
    r[2] = t.vymin - dy;
    r[3] = t.vymax + dy;
    return true;
}

bool inside(const float (&r)[4], float x, float y) { return x >= r[0] && x <= r[1] && y >= r[2] && y <= r[3]; }

bool clip_segment(const float (&r)[4], float& x0, float& y0, float& x1, float& y1)
{
    // A point that is not a finite number shows nothing of the segment.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    const float dx = x1 - x0, dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - r[0], r[1] - x0, y0 - r[2], r[3] - y0};
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const float ax = x0, ay = y0;
    if (t1 < 1.0f) {
        x1 = ax + t1 * dx;
        y1 = ay + t1 * dy;
    }
    if (t0 > 0.0f) {
        x0 = ax + t0 * dx;
        y0 = ay + t0 * dy;
    }
    return true;
}

void clip_polyline(const float (&r)[4], int n, const float* x, const float* y,
                   const std::function<void(int, const float*, const float*)>& run)
{
    bool all = true;
    for (int i = 0; i < n && all; ++i) all = inside(r, x[i], y[i]);
    if (all) return run(n, x, y);
    if (n == 1) return;
    std::vector<float> rx, ry;
    auto flush = [&] {
        if (rx.size() >= 2) run(static_cast<int>(rx.size()), rx.data(), ry.data());
        rx.clear();
        ry.clear();
    };
    for (int i = 1; i < n; ++i) {
        float x0 = x[i - 1], y0 = y[i - 1], x1 = x[i], y1 = y[i];
        if (!clip_segment(r, x0, y0, x1, y1)) {
            flush();
            continue;
        }
        if (!rx.empty() && (rx.back() != x0 || ry.back() != y0)) flush();
        if (rx.empty()) {
            rx.push_back(x0);
            ry.push_back(y0);
        }
        rx.push_back(x1);
        ry.push_back(y1);
        if (x1 != x[i] || y1 != y[i]) flush();
    }
    flush();
}

int clip_polygon(const float (&r)[4], int n, const float* x, const float* y, std::vector<float>& xo,
                 std::vector<float>& yo)
{
    xo.assign(x, x + n);
    yo.assign(y, y + n);
    bool all = true;
    for (int i = 0; i < n && all; ++i) all = inside(r, x[i], y[i]);
    if (all) return n;
    // One edge of the rectangle after the other (Sutherland-Hodgman).
    for (int edge = 0; edge < 4 && !xo.empty(); ++edge) {
        const bool is_x = edge < 2;
        const float lim = r[edge];
        auto in = [&](float px, float py) {
            const float v = is_x ? px : py;
            return edge % 2 == 0 ? v >= lim : v <= lim;
        };
        std::vector<float> nx, ny;
        const std::size_t m = xo.size();
        for (std::size_t i = 0; i < m; ++i) {
            const float ax = xo[(i + m - 1) % m], ay = yo[(i + m - 1) % m], bx = xo[i], by = yo[i];
            const bool ain = in(ax, ay), bin = in(bx, by);
            if (ain != bin) {
                const float t = is_x ? (lim - ax) / (bx - ax) : (lim - ay) / (by - ay);
                nx.push_back(is_x ? lim : ax + t * (bx - ax));
                ny.push_back(is_x ? ay + t * (by - ay) : lim);
            }
            if (bin) {
                nx.push_back(bx);
                ny.push_back(by);
            }
        }
        xo.swap(nx);
        yo.swap(ny);
    }
    return static_cast<int>(xo.size());
}

} // namespace gks::detail
