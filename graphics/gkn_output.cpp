// Output routing of polylines and fill areas: each primitive goes to every
// active workstation in turn, with the attributes handed to that driver and
// the points converted to NDC by the current normalization transformation.
#include "graphics/gkn_internal.hpp"

#include <vector>

namespace gks {

using namespace detail;

namespace {

constexpr int max_device_fill = 30;   // drivers fill polygons of at most 30 points
constexpr float hatch_unit = 0.01f;   // hatch spacing for a spacing multiple of 1

void ndc_points(int n, const float* px, const float* py, std::vector<float>& xn, std::vector<float>& yn)
{
    xn.resize(static_cast<std::size_t>(n));
    yn.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) to_ndc(px[i], py[i], xn[i], yn[i]);
}

// Closed outline of a polygon, solid.
void outline(Wkslot& w, std::vector<float> x, std::vector<float> y)
{
    if (x.size() > 2) {
        x.push_back(x.front());
        y.push_back(y.front());
    }
    solid_ndc(w, static_cast<int>(x.size()), x.data(), y.data());
}

// Hatch style index: the last digit gives the direction(s), the rest a
// multiple of the spacing.
void hatch(Wkslot& w, int n, const float* x, const float* y, int fasi)
{
    struct Dir {
        float a1, a2;   // a2 < 0: one direction only
    };
    static constexpr Dir dirs[10] = {{45.0f, -1.0f}, {0.0f, -1.0f},  {90.0f, -1.0f}, {45.0f, -1.0f},
                                     {135.0f, -1.0f}, {0.0f, 90.0f}, {45.0f, 135.0f}, {30.0f, -1.0f},
                                     {60.0f, -1.0f},  {150.0f, -1.0f}};
    const Dir dir = dirs[fasi % 10];
    const int mult = fasi / 10 > 0 ? fasi / 10 : 1;
    const float spacing = hatch_unit * static_cast<float>(mult);
    fill_lines(w, n, x, y, dir.a1, spacing);
    if (dir.a2 >= 0.0f) fill_lines(w, n, x, y, dir.a2, spacing);
}

} // namespace

void gpl(int n, const float* px, const float* py)
{
    if (!drawing_ok(f_gpl)) return;
    if (n < 1) return;
    std::vector<float> xn, yn;
    ndc_points(n, px, py, xn, yn);
    float r[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const bool clip = clip_rect(r);
    each_active([&](Wkslot& w) {
        Driver& d = *w.drv;
        d.colour(gkstli.plcoli);
        if (d.wide_lines()) d.line_width(gkstli.lwidth);
        auto draw = [&](int m, const float* x, const float* y) {
            if (m == 1)
                d.point(x[0], y[0]);
            else
                line_ndc(w, m, x, y, gkstli.ltype, gkstli.lwidth);
        };
        if (clip)
            clip_polyline(r, n, xn.data(), yn.data(), draw);
        else
            draw(n, xn.data(), yn.data());
        d.send();
    });
}

void gfa(int n, const float* px, const float* py)
{
    if (!drawing_ok(f_gfa)) return;
    if (n <= 0) {
        report(100, f_gfa);
        return;
    }
    std::vector<float> xn, yn;
    ndc_points(n, px, py, xn, yn);
    float r[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const bool clip = clip_rect(r);
    std::vector<float> xc, yc;
    // A polygon of fewer than 3 points has no inside: its outline is all of it.
    const bool hollow = gkstli.fais == 0 || n < 3;
    if (clip && !hollow) {
        n = clip_polygon(r, n, xn.data(), yn.data(), xc, yc);
        if (n < 3) return;
        xn.swap(xc);
        yn.swap(yc);
    }
    each_active([&](Wkslot& w) {
        Driver& d = *w.drv;
        d.colour(gkstli.facoli);
        if (hollow) {
            if (d.wide_lines()) d.line_width(1.0f);
            if (!clip) {
                outline(w, xn, yn);
            } else {
                std::vector<float> x = xn, y = yn;
                if (x.size() > 2) {
                    x.push_back(x.front());
                    y.push_back(y.front());
                }
                clip_polyline(r, static_cast<int>(x.size()), x.data(), y.data(),
                              [&](int m, const float* cx, const float* cy) { solid_ndc(w, m, cx, cy); });
            }
        } else if (gkstli.fais == 1) {
            if (d.can_fill() && n <= max_device_fill) {
                d.fill(n, xn.data(), yn.data());
            } else {
                const int res = d.fill_resolution();
                fill_lines(w, n, xn.data(), yn.data(), 0.0f, 1.0f / static_cast<float>(res > 0 ? res : 1000));
            }
        } else {
            // Hatch lines take the polyline width where the device draws widths.
            if (d.wide_lines()) d.line_width(gkstli.lwidth);
            hatch(w, n, xn.data(), yn.data(), gkstli.fasi);
        }
        d.send();
    });
}

} // namespace gks
