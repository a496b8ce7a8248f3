// Software line types and wide lines.
//
// Each line type 1..33 has a pattern code whose decimal digits (most
// significant first, at most 6) pick elementary lengths in NDC: a positive
// length is drawn, a negative one is a gap, a drawn length not above 0.0015
// is a dot.  The pattern is walked along the polyline by NDC length and
// carries on from one segment to the next, and from one polyline to the
// next when it starts where the last one ended.
//
// A line width scale factor w other than 1 draws each visible piece as a
// band reaching w * 0.001 NDC on each side, filled by the device's fill lines,
// unless the device draws wide lines itself.
#include "graphics/gkn_internal.hpp"

#include <algorithm>
#include <cmath>

namespace gks::detail {

namespace {

constexpr int lcode[33] = {0,      34,     78,     5414,   54,     12,     5434,   3818,   5878,
                           1272,   543414, 587878, 543434, 545434, 541414, 543474, 387878, 121272,
                           343474, 541434, 3858,   1858,   1878,   3878,   1434,   1474,   3474,
                           5474,   1232,   1252,   3252,   5272,   96};
constexpr float elen[9] = {0.005f, -0.005f, 0.008f, -0.008f, 0.025f, -0.025f, 0.003f, -0.006f, 0.0015f};
constexpr float dot_max = 0.0015f;
constexpr float band_unit = 0.001f;

// The elements of a line type's pattern; 0 of them for a solid line.
int pattern(int ltype, float (&p)[6])
{
    int code = (ltype >= 1 && ltype <= 33) ? lcode[ltype - 1] : lcode[0];
    int dig[12];
    int nd = 0;
    for (; code > 0; code /= 10) dig[nd++] = code % 10;
    int np = 0;
    for (int i = nd - 1; i >= 0 && np < 6; --i)
        if (dig[i] >= 1) p[np++] = elen[dig[i] - 1];
    return np;
}

// Draws the visible pieces of a line on one workstation.
class Pen {
public:
    Pen(Wkslot& w, float lwidth) : d_(*w.drv), w_(w)
    {
        band_ = lwidth != 1.0f && !d_.wide_lines();
        half_ = lwidth * band_unit;
    }

    void piece(float x0, float y0, float x1, float y1)
    {
        if (!down_ || x0 != px_ || y0 != py_) d_.move(x0, y0);
        d_.draw(x1, y1);
        down_ = true;
        px_ = x1;
        py_ = y1;
        if (!band_) return;
        const float dx = x1 - x0, dy = y1 - y0;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len == 0.0f) return dot(x0, y0);
        const float nx = -dy / len * half_, ny = dx / len * half_;
        const float bx[4] = {x0 + nx, x1 + nx, x1 - nx, x0 - nx};
        const float by[4] = {y0 + ny, y1 + ny, y1 - ny, y0 - ny};
        fill_band(bx, by);
    }

    void dot(float x, float y)
    {
        d_.point(x, y);
        down_ = false;
        if (!band_) return;
        const float bx[4] = {x - half_, x + half_, x + half_, x - half_};
        const float by[4] = {y - half_, y - half_, y + half_, y + half_};
        fill_band(bx, by);
    }

    bool band() const { return band_; }

private:
    void fill_band(const float (&bx)[4], const float (&by)[4])
    {
        const int res = d_.fill_resolution();
        fill_lines(w_, 4, bx, by, 0.0f, 1.0f / static_cast<float>(res > 0 ? res : 1000));
        down_ = false;
    }

    Driver& d_;
    Wkslot& w_;
    bool band_ = false;
    float half_ = 0.0f;
    bool down_ = false;
    float px_ = 0.0f, py_ = 0.0f;
};

} // namespace

void solid_ndc(Wkslot& w, int n, const float* x, const float* y)
{
    if (n == 1)
        w.drv->point(x[0], y[0]);
    else if (n >= 2)
        w.drv->polyline(n, x, y);
}

// Pattern periods a segment may hold before it is drawn solid.
constexpr float max_dashes = 1.0e5f;

void line_ndc(Wkslot& w, int n, const float* x, const float* y, int ltype, float lwidth)
{
    float p[6];
    const int np = pattern(ltype, p);
    Pen pen(w, lwidth);
    if (np == 0) {
        if (!pen.band()) return solid_ndc(w, n, x, y);
        for (int i = 1; i < n; ++i) pen.piece(x[i - 1], y[i - 1], x[i], y[i]);
        return;
    }

    float period = 0.0f;
    for (int k = 0; k < np; ++k) period += std::fabs(p[k]);
    if (!(period > 0.0f)) {
        for (int i = 1; i < n; ++i) pen.piece(x[i - 1], y[i - 1], x[i], y[i]);
        return;
    }
    LinePattern& s = w.pat;
    if (!(s.valid && s.ltype == ltype && x[0] == s.xe && y[0] == s.ye)) {
        s.k = 0;
        s.rem = std::fabs(p[0]);
    }
    for (int i = 1; i < n; ++i) {
        const float x0 = x[i - 1], y0 = y[i - 1];
        const float dx = x[i] - x0, dy = y[i] - y0;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len == 0.0f || !std::isfinite(len)) continue;  // nothing to draw of a point or an infinite segment
        // A segment of more dashes than any picture shows (a deep zoom puts
        // its ends far outside the window) is drawn solid: walked dash by
        // dash, its length would outgrow the float steps and never end.
        if (len > max_dashes * period) {
            pen.piece(x0, y0, x[i], y[i]);
            continue;
        }
        float t = 0.0f;
        while (t < len) {
            const float e = p[s.k];
            const bool fresh = s.rem == std::fabs(e);
            const float step = std::min(s.rem, len - t);
            if (e > 0.0f) {
                const float xa = x0 + dx * (t / len), ya = y0 + dy * (t / len);
                if (e <= dot_max) {
                    if (fresh) pen.dot(xa, ya);
                } else {
                    const float tb = t + step;
                    const float xb = tb >= len ? x[i] : x0 + dx * (tb / len);
                    const float yb = tb >= len ? y[i] : y0 + dy * (tb / len);
                    pen.piece(xa, ya, xb, yb);
                }
            }
            s.rem -= step;
            t += step;
            if (s.rem <= 0.0f) {
                s.k = (s.k + 1) % np;
                s.rem = std::fabs(p[s.k]);
            }
        }
    }
    s.valid = true;
    s.ltype = ltype;
    s.xe = x[n - 1];
    s.ye = y[n - 1];
}

} // namespace gks::detail
