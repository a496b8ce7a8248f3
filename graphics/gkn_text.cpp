// Text: placement by height, up vector, path and alignment, drawing in a
// device font or stroked from the built-in font, and the text extent.
//
// Device fonts are drawn horizontally by the driver from the start point the
// kernel computes; their extent is the driver's measure of the string scaled
// to the character height, with the cap line at 5/6 and the descent at 1/6
// of the height.  Stroked text follows the up vector and the path; its
// extent is the number of characters times the character cell.
#include "graphics/gkn_internal.hpp"
#include "graphics/strokefont.hpp"

#include <cmath>
#include <vector>

namespace gks {

using namespace detail;
namespace sf = strokefont;

namespace {

// A string laid out in NDC: local coordinates run along the base direction
// (bx, by) and the up direction (ux, uy) from the reference point.
struct Layout {
    float px = 0.0f, py = 0.0f;      // reference point (NDC)
    float bx = 1.0f, by = 0.0f;
    float ux = 0.0f, uy = 1.0f;
    float ax = 0.0f, ay = 0.0f;      // alignment point in local coordinates
    float w = 0.0f;                  // box: x 0..w, y ybot..ytop
    float ybot = 0.0f, ytop = 0.0f;
    float adv = 0.0f;                // offset of the next string along the path
    float scale = 0.0f;              // NDC per font unit (stroked)
    float xscale = 0.0f;             // the same across, with the expansion factor
    float step = 0.0f;               // from one character to the next
    int path = 0;
    int n = 0;
    bool device = false;

    void to_ndc(float lx, float ly, float& x, float& y) const
    {
        x = px + (lx - ax) * bx + (ly - ay) * ux;
        y = py + (lx - ax) * by + (ly - ay) * uy;
    }
};

// Character height in NDC: the transformed (0, 0)-(0, chh).
float height_ndc()
{
    float x0, y0, x1, y1;
    detail::to_ndc(0.0f, 0.0f, x0, y0);
    detail::to_ndc(0.0f, gkstli.chh, x1, y1);
    return y1 - y0;
}

// Resolves the normal alignment for the path and places the alignment
// point; cap and half are the heights of those lines in the box.
void align(Layout& l, float cap, float half)
{
    int h = gkstli.txalh, v = gkstli.txalv;
    if (h == 0) h = l.path == 0 ? 1 : l.path == 1 ? 3 : 2;
    if (v == 0) v = l.path == 3 ? 1 : 4;
    l.ax = h == 1 ? 0.0f : h == 2 ? l.w / 2.0f : l.w;
    const float ys[5] = {l.ytop, cap, half, 0.0f, l.ybot};
    l.ay = ys[v - 1];
}

Layout layout(Driver* dev, float x, float y, std::string_view s)
{
    Layout l;
    l.n = static_cast<int>(s.size());
    detail::to_ndc(x, y, l.px, l.py);
    const float h = height_ndc();
    if (dev) {
        // Device font: always horizontal, along the path to the right.
        l.device = true;
        float mw = 0.0f, mh = 0.0f;
        dev->extent(s, mw, mh);
        l.w = mh > 0.0f ? mw * h / mh : 0.0f;
        l.ytop = h * 5.0f / 6.0f;
        l.ybot = -h / 6.0f;
        l.adv = l.w;
        align(l, l.ytop, l.ytop / 2.0f);
        return l;
    }
    const Ntran& t = gkstli.ntr[gkstli.cntn];
    float ux = gkstli.chupx * t.sx, uy = gkstli.chupy * t.sy;
    const float len = std::sqrt(ux * ux + uy * uy);
    if (len > 0.0f) {
        l.ux = ux / len;
        l.uy = uy / len;
    }
    l.bx = l.uy;
    l.by = -l.ux;
    l.path = gkstli.txp;
    l.scale = h / sf::cap;
    l.xscale = l.scale * gkstli.chxp;
    const float cw = sf::cell * l.xscale;
    const float sp = gkstli.chsp * h;
    const int gaps = l.n > 0 ? l.n - 1 : 0;
    l.ybot = sf::bottom * l.scale;
    if (l.path <= 1) {
        l.w = static_cast<float>(l.n) * cw + static_cast<float>(gaps) * sp;
        l.ytop = sf::top * l.scale;
        l.step = cw + sp;
        l.adv = l.w + sp;
        align(l, sf::cap * l.scale, sf::half * l.scale);
    } else {
        const float ch = (sf::top - sf::bottom) * l.scale;
        const float hh = static_cast<float>(l.n) * ch + static_cast<float>(gaps) * sp;
        l.w = cw;
        l.ytop = l.ybot + hh;
        l.step = ch + sp;
        l.adv = hh + sp;
        align(l, l.ytop - (sf::top - sf::cap) * l.scale, l.ybot + hh / 2.0f);
    }
    return l;
}

// Local origin of character i (0-based) of a stroked string.
void origin(const Layout& l, int i, float& lx, float& ly)
{
    const float k = static_cast<float>(l.path == 1 || l.path == 3 ? l.n - 1 - i : i);
    lx = l.path <= 1 ? k * l.step : 0.0f;
    ly = l.path <= 1 ? 0.0f : k * l.step;
}

void stroke(Wkslot& w, const Layout& l, std::string_view s)
{
    std::vector<float> xs, ys;
    for (int i = 0; i < l.n; ++i) {
        float ox, oy;
        origin(l, i, ox, oy);
        for (const sf::Stroke& st : sf::glyph(static_cast<unsigned char>(s[static_cast<std::size_t>(i)]))) {
            const std::size_t np = st.x.size();
            xs.resize(np);
            ys.resize(np);
            for (std::size_t k = 0; k < np; ++k)
                l.to_ndc(ox + st.x[k] * l.xscale, oy + st.y[k] * l.scale, xs[k], ys[k]);
            float r[4];
            if (clip_rect(r))
                clip_polyline(r, static_cast<int>(np), xs.data(), ys.data(),
                              [&](int m, const float* x, const float* y) { solid_ndc(w, m, x, y); });
            else
                solid_ndc(w, static_cast<int>(np), xs.data(), ys.data());
        }
    }
}

// The driver that draws the current font itself, or null.
Driver* device_font(const Wkslot& w) { return w.drv->has_font(gkstli.txfont) ? w.drv : nullptr; }

} // namespace

void gtxs(float px, float py, int lstr, std::string_view chars)
{
    if (!drawing_ok(f_gtx)) return;
    if (lstr < 0) lstr = 0;
    const std::string_view s = chars.substr(0, static_cast<std::size_t>(lstr));
    if (s.empty()) return;
    float r[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const bool clip = clip_rect(r);
    each_active([&](Wkslot& w) {
        Driver& d = *w.drv;
        d.colour(gkstli.txcoli);
        const Layout l = layout(device_font(w), px, py, s);
        if (l.device) {
            // A device string is drawn whole when it starts inside the
            // clipping rectangle, else not at all.
            float x, y;
            l.to_ndc(0.0f, 0.0f, x, y);
            if (!clip || inside(r, x, y)) d.text(x, y, s);
        } else {
            if (d.wide_lines()) d.line_width(1.0f);
            d.stroked_text(gkstli.txfont, l.bx, l.by, sf::cell * l.xscale, l.scale * sf::cap);
            stroke(w, l, s);
        }
        d.send();
    });
}

void gtx(float px, float py, std::string_view chars)
{
    gtxs(px, py, static_cast<int>(chars.size()), chars);
}

void gqtxx(int wkid, float px, float py, std::string_view str, int& errind, float& cpx, float& cpy,
           float (&txexpx)[4], float (&txexpy)[4])
{
    const Wkslot* w = inquired_slot(wkid, errind);
    if (!w) return;
    const Layout l = layout(device_font(*w), px, py, str);
    const Ntran& t = gkstli.ntr[gkstli.cntn];
    auto world = [&t](float xn, float yn, float& x, float& y) {
        x = (xn - t.vxmin) / t.sx + t.wxmin;
        y = (yn - t.vymin) / t.sy + t.wymin;
    };
    const float lx[4] = {0.0f, l.w, l.w, 0.0f};
    const float ly[4] = {l.ybot, l.ybot, l.ytop, l.ytop};
    for (int k = 0; k < 4; ++k) {
        float xn, yn;
        l.to_ndc(lx[k], ly[k], xn, yn);
        world(xn, yn, txexpx[k], txexpy[k]);
    }
    // The next string continues along the path from here.
    const float sign = l.path == 1 || l.path == 3 ? -1.0f : 1.0f;
    const float dx = l.path <= 1 ? l.bx : l.ux, dy = l.path <= 1 ? l.by : l.uy;
    float xn, yn;
    detail::to_ndc(px, py, xn, yn);
    world(xn + sign * l.adv * dx, yn + sign * l.adv * dy, cpx, cpy);
}

} // namespace gks
