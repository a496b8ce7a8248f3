/*
 * Scales and draws an XY graph on a page measured in page units, with all settings and results
 * kept in the shared parameter table tkgkcm and the pen kept in page. tkinit must come first,
 * because it resets the table; limits and items set through nlimx, nlimy or setcmn must follow it.
 * tkchck then finds each axis's data range, neat limits and interval count, label width and
 * exponent, and tick extents, in that order, because each step reads the items the step before it
 * wrote. tkdisp last sets the data window, draws the curve, the frame with its ticks and grid
 * dots, and the labels.
 */
#include "axes.hpp"

#include "graphics/gkn.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace axes {

// The one table every routine here reads and writes; an axis's items are reached through its
// section base.
tkgkcm_block tkgkcm;

namespace {

// Page, pen and character cell (page units).
struct Page {
    // d is the larger page side, so both viewports are fractions of it and the page keeps its
    // aspect ratio.
    float w = 1024.0f, h = 780.0f, d = 1024.0f;
    float penx = 0.0f, peny = 0.0f;
} page;
// The character cell: the advance used when the text extent query fails, and the offsets used to
// place labels and exponents.
constexpr float char_w = 14.0f;
constexpr float char_h = 18.0f;
constexpr float text_height = 13.299f;

// The entries at both ends are sentinels that stop fsupe's scan; entries 1 to 5 are the nice
// mantissas.
const float nice_table[7] = {-9e10f, 1.0f, 2.0f, 2.5f, 5.0f, 10.0f, 9e10f};
// Minor divisions for the nice mantissa at the same position: 1 gives 10, 2 gives 4, 2.5 and 5
// give 5, and 10 gives 10.
const float minor_table[7] = {0.0f, 10.0f, 4.0f, 5.0f, 5.0f, 10.0f, 0.0f};

// at takes an absolute 1-based index, it takes an item of a section, and other swaps the
// horizontal and vertical sections.
float& at(int index) { return tkgkcm.t(index); }
float& it(int base, int k) { return tkgkcm.t(base + k); }
int other(int base) { return base == base_x ? base_y : base_x; }

// Clears the table, then fills entries 1 to 7, the common section and identical axis sections.
// Items 11 and 12 start equal, so chkmnx will compute the range, and the screen limits default to
// 150..900 across and 125..670 up.
void defaults()
{
    auto& t = tkgkcm.t;
    t.fill(0.0f);
    t(1) = 73.0f;
    t(2) = 8.0f;
    t(3) = 17.0f;
    t(4) = 45.0f;
    t(5) = 9.0f;
    t(6) = 28.0f;
    t(7) = 28.0f;
    // Item 3, the 1e30, is the "infinite" marker that chkmnx reads.
    const float common_items[9] = {1, 0, 1, 1e30f, 0, 1, 0, 1, 1};
    for (int k = 0; k < 9; ++k) t(base_common + k) = common_items[k];
    for (int base : {base_x, base_y}) {
        const float a[28] = {1, 1, 0, 1, 8, 0, 18, 5, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 28; ++k) t(base + k) = a[k];
    }
    it(base_x, 13) = 150.0f;
    it(base_x, 14) = 900.0f;
    it(base_y, 13) = 125.0f;
    it(base_y, 14) = 670.0f;
}

} // namespace

float item(int base, int k) { return tkgkcm.t(base + k); }

void setcmn(int index, float value)
{
    // Entries 1 to 6 include the section bases, so they cannot be overwritten through this call.
    if (index <= 6 || index > 80) return;
    tkgkcm.t(index) = value;
}

float rnddn(float v, float s)
{
    float c = v / s;
    if (v < 0.0f) c = c - 0.99999f;
    const float r = std::trunc(c) * s;
    // Keeps a multiple that float rounding put above v from being returned.
    return r > v ? v : r;
}

// The mirror of rnddn: v = 7 with s = 2.5 gives c = 3.79999, so the result is 7.5; v = 5 stays 5.
float rndup(float v, float s)
{
    float c = v / s;
    if (v > 0.0f) c = c + 0.99999f;
    const float r = std::trunc(c) * s;
    return r < v ? v : r;
}

float fsupe(float v, int& i)
{
    // The scan moves only forward from i, and it ends at the sentinel at index 6 (9e10) for any v
    // above 10. For example, v = 3.7 from i = 1 returns 5 and leaves i at 4.
    if (i < 0) i = 0;
    while (i < 6 && nice_table[i] < v) ++i;
    return nice_table[i];
}

void chkmnx(int base, int n, const float* v)
{
    // The range is found only while items 11 and 12 are equal; after labopt has stored distinct
    // limits, later calls leave them alone.
    if (it(base, 11) != it(base, 12) || n < 1) return;
    // Values at or beyond the "infinite" marker are passed over, and so are
    // values that are not finite numbers: a NaN would make the whole range NaN.
    const float inf = at(base_common + 3);
    bool any = false;
    float lo = 0.0f, hi = 0.0f;
    for (int k = 0; k < n; ++k) {
        // The first value is exempt from the marker test but must still be finite.
        if (!std::isfinite(v[k]) || (k > 0 && !(v[k] < inf))) continue;
        lo = any ? std::min(lo, v[k]) : v[k];
        hi = any ? std::max(hi, v[k]) : v[k];
        any = true;
    }
    // This also covers the case where no value was accepted, which gives -0.5..0.5. For lo = hi =
    // 2000 the half-width is 2, giving 1998..2002.
    if (lo == hi) {
        // Equal values: half a unit either side, or more where half a unit
        // is lost in the rounding of large values.
        const float half = std::max(0.5f, std::fabs(lo) * 1.0e-3f);
        lo = lo - half;
        hi = hi + half;
    }
    it(base, 11) = lo;
    it(base, 12) = hi;
}

void labopt(int base)
{
    // Label types 0 and 1 take the scale type from item 15; other types are the scale type
    // themselves. A value of 2 means logarithmic.
    const int label_type = static_cast<int>(it(base, 3));
    const bool log = (label_type == 0 || label_type == 1 ? static_cast<int>(it(base, 15)) : label_type) == 2;
    const bool neat = it(base, 0) != 0.0f;
    float nuser = it(base, 5);
    // A fractional user count from 0 to 1 becomes one interval.
    if (nuser > 0.0f && nuser < 1.0f) nuser = 1.0f;
    const int n_user = static_cast<int>(nuser);
    const float s = std::fabs(it(base, 14) - it(base, 13));
    float lo0 = it(base, 11), hi0 = it(base, 12);
    if (log) {
        // The lower limit is clamped to 1e-30 so that log10 never sees zero or a negative value.
        lo0 = std::max(lo0, 1.0f / 1e30f);
        lo0 = std::log10(lo0) + 1e-7f;
        hi0 = std::log10(hi0);
    }
    const float range = std::fabs(hi0 - lo0);
    int n = n_user;
    // Derives the interval count from the density in item 4. With the default of 8, q = 2, so g =
    // 96 page units per interval across and 60 up; this gives 750/96 = 7 intervals across and
    // 545/60 = 9 up.
    if (n == 0) {
        const float d = it(base, 4);
        const int di = static_cast<int>(d);
        const float q = static_cast<float>((di - 1) % 5) + (d - static_cast<float>(di));
        // Integer division makes the first factor 1, so b is 150.
        const float b = static_cast<float>(1024 / 1022) * 150.0f;
        int g = base == base_x ? static_cast<int>(b - q * (b - 42.0f) / 4.0f) : static_cast<int>(b - 45.0f * q);
        g = std::max(g, 20);
        n = std::max(static_cast<int>(s) / g, 1);
    }
    float lo = lo0, hi = hi0, step = 1.0f, factor = 1.0f;
    int nprime = n, nice_at = 1;
    // Each pass tries one step. The loop retries with more intervals when the neat limits are too
    // loose, or with a 10% larger step when there are more intervals than the user asked for.
    for (int guard = 0; guard < 1000; ++guard) {
        lo = lo0;
        hi = hi0;
        step = range / static_cast<float>(n) * factor;
        // On a log scale the step is a whole number of decades.
        if (log) step = rndup(step, 1.0f);
        if (!(step > 0.0f) || !std::isfinite(step)) step = 1.0f;  // an empty or unbounded range
        int e = static_cast<int>(rnddn(std::log10(step), 1.0f));
        const float p = std::pow(10.0f, static_cast<float>(e));
        if (!neat) e = e - 2;
        if (neat && !log) {
            nice_at = 1;
            const float nice = fsupe(step / p, nice_at);
            step = nice * p;
            // Item 16 gets the decimal position of the step. A step of 2.5 needs one more digit,
            // and a step of 10 moves it up. For a range of 0..7.3 with n = 7: step 1.04 becomes 2,
            // e becomes 1, the limits become 0..8, and nprime is 4.
            if (nice == 2.5f) e = e - 1;
            if (nice == 10.0f) e = e + 1;
            if (e >= 0) e = e + 1;
        }
        it(base, 16) = static_cast<float>(e);
        if (neat || log) {
            lo = rnddn(lo, step);
            hi = rndup(hi, step);
            nprime = std::max(static_cast<int>(std::fabs(hi - lo) / step + 0.0001f), 1);
            // If the neat limits span twice the data or more, the step is too coarse, so another
            // interval is tried.
            if (range > 0.0f && step * static_cast<float>(nprime) / range >= 2.0f) {
                ++n;
                continue;
            }
            if (n_user != 0) {
                if (n_user > nprime) {
                    nprime = n_user;
                    // If the user asked for more intervals than fit, the top is extended by whole
                    // steps.
                    hi = lo + step * static_cast<float>(n_user);
                } else if (n_user < nprime) {
                    factor = factor * 1.1f;
                    continue;
                }
            }
        } else {
            // Without neat limits, the data range and the requested count are used as they are.
            nprime = n;
        }
        break;
    }
    it(base, 5) = static_cast<float>(nprime);
    const float density = it(base, 4);
    // Minor divisions are chosen only at density 6 or more, and only when item 8 is not already
    // set.
    if (static_cast<int>(density) >= 6 && it(base, 8) == 0.0f) {
        float m = minor_table[nice_at];
        if (m == 10.0f || log) {
            if (density < 9.0f) m = 5.0f;
            if (density < 7.0f) m = 2.0f;
        }
        if (log) {
            if (step <= 1.0f) {
                const float per = s / static_cast<float>(nprime);
                // Decades wider than 349 or 99 page units get the negative codes -2 or -1. In
                // axis_grid a negative count draws no minor ticks, while gripoints uses its
                // magnitude.
                m = per > 349.0f ? -2.0f : (per > 99.0f ? -1.0f : m);
            } else {
                // A step of more than one decade has no minor divisions.
                m = 0.0f;
            }
        }
        it(base, 8) = m;
    }
    it(base, 26) = lo;
    it(base, 27) = hi;
    // The neat limits replace the data range, so tkswn's window matches the labelled axis. On a
    // log scale these are log10 values.
    it(base, 11) = lo;
    it(base, 12) = hi;
}

void maxlab(int base)
{
    // Runs only when no width is set yet (item 17 is 0) or when the label type is 1, where item 17
    // acts as a user maximum.
    if (!(it(base, 17) == 0.0f || it(base, 3) == 1.0f)) return;
    const float lo = it(base, 11), hi = it(base, 12);
    if (it(base, 3) == 2.0f) {
        it(base, 17) = 6.0f;
        return;
    }
    const float m = std::max(std::fabs(lo), std::fabs(hi));
    const float lg = m > 0.0f ? std::log10(m) : 0.0f;
    // t is the power of ten of the largest magnitude, and i is its count of integer digits; the
    // small nudge keeps an exact power such as 1000 from truncating low.
    const int t = static_cast<int>(lg + (lg >= 0.0f ? 5e-5f : -5e-5f));
    const int i = t >= 0 ? t + 1 : t;
    // d is the decimal position: the negative of the user's decimals in item 10 if set, otherwise
    // labopt's item 16.
    const int d = it(base, 10) != 0.0f ? -static_cast<int>(it(base, 10)) : static_cast<int>(it(base, 16));
    const int s = lo < 0.0f ? 1 : 0;
    const int tpos = t >= 0 ? 1 : 0;
    int width, decimals = 0, exponent = 0;
    if (i < 0 || d >= 0) {
        width = std::max(1, i) - std::min(0, d) + s + (i < 0 ? 1 : 0);
        // Labels below 1 keep the decimals of the interval; without them
        // every label of an axis below 0.1 would read 0.
        decimals = std::max(0, -d);
        if (width > 5 && it(base, 21) >= 0.0f && (base == base_x || width > 6)) {
            // When the label is too wide, a common power of ten is factored out, in multiples of 3
            // when item 21 is 2. For 0..250000 with d = 5: i = 6 and width 6, so the exponent is
            // 5, the width 3 and the decimals 1, and the labels read 2.5 and so on.
            exponent = static_cast<int>(rnddn(static_cast<float>(i - tpos), it(base, 21) == 2.0f ? 3.0f : 1.0f));
            width = i - d + s + 2;
            decimals = std::max(0, exponent - d + tpos);
        }
    } else {
        width = i - d + s + 1;
        decimals = std::max(0, -d);
    }
    const int user = static_cast<int>(it(base, 17));
    if (user > 0 && user < width) {
        // Each digit cut from the width moves into the exponent.
        exponent += width - user;
        width = user;
    }
    it(base, 17) = static_cast<float>(width);
    it(base, 10) = static_cast<float>(decimals);
    it(base, 18) = static_cast<float>(exponent);
}

namespace {

// Returns the page extent of a tick at position p with half-length l. Forms 3 and 6 start at p,
// form 2 ends at p, and forms 5 and 6 run to the far edge f, which gives a full grid line.
void ticbe(float p, float f, float l, int form, float& from, float& to)
{
    from = p - l;
    to = p + l;
    if (form == 3 || form == 6) from = p;
    if (form == 2) to = p;
    if (form == 5 || form == 6) to = f;
    from = std::clamp(from, 0.0f, 1024.0f);
    to = std::clamp(to, 0.0f, 1024.0f);
}

} // namespace

void ticset(int base)
{
    const int ob = other(base);
    // The axis lies at the other axis's lower screen limit plus the offset in item 2.
    const float p = std::min(it(ob, 13), it(ob, 14)) + it(base, 2);
    float l = it(base, 6);
    float f = std::max(it(ob, 13), it(ob, 14));
    const int major = static_cast<int>(it(base, 7));
    if (major != 1) {
        // When the axis lies in the upper half of the other axis, the length is negated and the
        // far edge becomes the lower limit, so ticks and grid lines point into the frame.
        if ((it(ob, 13) + it(ob, 14)) / 2.0f <= p) {
            l = -l;
            f = std::min(it(ob, 13), it(ob, 14));
        }
    }
    float from, to;
    ticbe(p, f, l, major, from, to);
    it(base, 22) = from;
    it(base, 23) = to;
    if (it(base, 8) != 0.0f && it(base, 9) != 1.0f) {
        ticbe(p, f, l / 2.0f, static_cast<int>(it(base, 9)), from, to);
        it(base, 24) = from;
        it(base, 25) = to;
    } else {
        // Equal ends tell axis_grid to draw no minor ticks.
        it(base, 24) = it(base, 25) = p;
    }
}

// ---- the pen ----

void posabs(float x, float y)
{
    page.penx = x;
    page.peny = y;
}

void desabs(float x, float y)
{
    const float px[2] = {page.penx, x}, py[2] = {page.peny, y};
    gks::gpl(2, px, py);
    posabs(x, y);
}

void posrel(float dx, float dy) { posabs(page.penx + dx, page.peny + dy); }

void outcha(char c)
{
    const std::string s(1, c);
    gks::gtx(page.penx, page.peny, s);
    int errind;
    float cpx, cpy, ex[4], ey[4];
    gks::gqtxx(1, page.penx, page.peny, s, errind, cpx, cpy, ex, ey);
    // The pen moves to the text extent's concatenation point, or by one cell if the query fails.
    page.penx = errind == 0 ? cpx : page.penx + char_w;
}

void outstr(int n, std::string_view s)
{
    // Writes at most n characters and never reads past the end of s.
    for (int k = 0; k < n && k < static_cast<int>(s.size()); ++k) outcha(s[static_cast<std::size_t>(k)]);
}

namespace {

// Characters, with -1 raising and -2 lowering the pen by half a character.
void wchain(const std::string& s)
{
    for (char c : s) {
        if (c == static_cast<char>(-1)) posrel(0.0f, char_h / 2.0f);
        else if (c == static_cast<char>(-2)) posrel(0.0f, -char_h / 2.0f);
        else outcha(c);
    }
}

void tkswn()
{
    const float d = page.d;
    // Transformation 1 maps the data limits (log10 values on a log axis) onto the axis screen
    // limits as page fractions.
    gks::gswn(1, it(base_x, 11), it(base_x, 12), it(base_y, 11), it(base_y, 12));
    gks::gsvp(1, it(base_x, 13) / d, it(base_x, 14) / d, it(base_y, 13) / d, it(base_y, 14) / d);
}

void tkplot(int n, const float* x, const float* y)
{
    gks::gselnt(1);
    // Draws in data coordinates, then returns to transformation 2 so that later pen output is in
    // page units. Fewer than two points draw nothing.
    const bool lx = it(base_x, 15) == 2.0f, ly = it(base_y, 15) == 2.0f;
    for (int i = 1; i < n; ++i) {
        float px[2] = {x[i - 1], x[i]}, py[2] = {y[i - 1], y[i]};
        if (lx) px[0] = std::log10(px[0]), px[1] = std::log10(px[1]);
        if (ly) py[0] = std::log10(py[0]), py[1] = std::log10(py[1]);
        gks::gpl(2, px, py);
    }
    gks::gselnt(2);
}

void segment(float x0, float y0, float x1, float y1)
{
    const float px[2] = {x0, x1}, py[2] = {y0, y1};
    gks::gpl(2, px, py);
}

// A grid dot: a visible point of one page unit.
void dot(float x, float y) { segment(x, y, x + 1.0f, y); }

void gripoints(int base, float pos, float from, float to)
{
    // Dots along a grid line at the other axis's minor spacing.
    const int ob = other(base);
    // The dot spacing is the other axis's length split into its major intervals and then into the
    // magnitude of its minor count.
    const float len = std::fabs(it(ob, 14) - it(ob, 13));
    const float nmaj = std::max(it(ob, 5), 1.0f);
    const float nmin = std::max(std::fabs(it(ob, 8)), 1.0f);
    const float spacing = len / nmaj / nmin;
    const float lo = std::min(from, to), hi = std::max(from, to);
    const float start = std::min(it(ob, 13), it(ob, 14));
    // The 0.01 tolerance keeps accumulated float error from dropping the last dot.
    for (float q = start; q <= hi + 0.01f; q += spacing) {
        if (q < lo - 0.01f) continue;
        if (base == base_y) dot(q, pos);
        else dot(pos, q);
        // On horizontal grid lines, spacing wider than 30 page units gets an extra dot halfway.
        if (base == base_y && spacing > 30.0f && q + spacing / 2.0f <= hi) dot(q + spacing / 2.0f, pos);
    }
}

void axis_grid(int base)
{
    // Form 0 draws neither the axis nor its ticks.
    if (it(base, 7) == 0.0f) return;
    const int ob = other(base);
    const float p = std::min(it(ob, 13), it(ob, 14)) + it(base, 2);
    const float smin = it(base, 13), smax = it(base, 14);
    // The axis line.
    if (base == base_x) segment(smin, p, smax, p);
    else segment(p, smin, p, smax);
    const float from = it(base, 22), to = it(base, 23);
    if (from == to) return;
    const int n = std::max(static_cast<int>(it(base, 5)), 1);
    const int m = static_cast<int>(it(base, 8));
    const float d = (smax - smin) / static_cast<float>(n);
    auto across = [&](float s, float a, float b) {
        if (base == base_x) segment(s, a, s, b);
        else segment(a, s, b, s);
    };
    for (int k = 0; k <= n; ++k) {
        const float s = smin + static_cast<float>(k) * d;
        // Minor ticks fill each interval except the last position, and only when there are at
        // least two divisions and a nonzero extent.
        if (k < n && m > 1 && it(base, 24) != it(base, 25))
            for (int j = 1; j < m; ++j) across(s + static_cast<float>(j) * d / static_cast<float>(m), it(base, 24), it(base, 25));
        across(s, from, p);  // the major tick
        // The grid runs from the axis to the tick's far end (item 23), as dots inside the frame.
        if (k < n) gripoints(base, s, p, to);
        else across(s, p, to);  // the last one closes the frame
    }
}

void tkgrid()
{
    int errind, ltype;
    // The current line type is saved and restored, so the frame is drawn solid without changing
    // the caller's line type.
    gks::gqln(errind, ltype);
    gks::gsln(1);
    axis_grid(base_y);
    axis_grid(base_x);
    gks::gsln(ltype);
}

void labsup(int base, float x, float y)
{
    const int e = static_cast<int>(it(base, 18));
    if (e == 0) return;
    std::string s = "X10";
    s += static_cast<char>(-1);
    // An exponent with three digits is written as "*", so the text stays short.
    if (std::abs(e) >= 100) {
        s += "*";
    } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%+d", e);
        s += buf;
    }
    s += static_cast<char>(-2);
    posabs(x, y);
    wchain(s);
}

void wlabel(int base)
{
    // Label type 0 means the axis has no labels.
    if (it(base, 3) == 0.0f) return;
    const int ob = other(base);
    const float p = std::min(it(ob, 13), it(ob, 14)) + it(base, 2);
    const float l = std::fabs(it(base, 6));
    const int n = std::max(static_cast<int>(it(base, 5)), 1);
    const int stepl = std::max(static_cast<int>(it(base, 19)), 1);
    // With a label step, only every stepl-th interval is labelled; for example, n = 8 and stepl =
    // 2 gives labels at 5 positions.
    const int count = n / stepl;
    const float lo = it(base, 26), hi = it(base, 27);
    const float smin = it(base, 13), smax = it(base, 14);
    const int width = static_cast<int>(it(base, 17)), decimals = static_cast<int>(it(base, 10));
    // Scales the labels by the common power of ten that maxlab chose.
    const float scale = std::pow(10.0f, -it(base, 18));
    for (int k = 0; k <= count; ++k) {
        const float value = (lo + static_cast<float>(k) * (hi - lo) / static_cast<float>(count)) * scale;
        std::string text = label_text(value, width, decimals);
        // Leading padding is removed so the offsets below use the visible length.
        text.erase(0, text.find_first_not_of(' '));
        const float c = static_cast<float>(text.size());
        const float s = smin + static_cast<float>(k) * (smax - smin) / static_cast<float>(count);
        // Horizontal labels are centred under the tick at half a cell (7 units) per character, and
        // vertical labels end just left of the tick.
        if (base == base_x) posabs(s - (7.0f * c - 2.0f), p - l - char_h / 3.0f - char_h);
        else posabs(p - l - char_w * c - 4.0f, s - char_h / 3.0f);
        outstr(static_cast<int>(text.size()), text);
    }
    if (base == base_x) labsup(base, smax + char_w, p - l - char_h / 3.0f - char_h);
    else labsup(base, p - 3.0f * char_w, smax + char_h);
}

} // namespace

std::string label_text(float value, int width, int decimals)
{
    char buf[64];
    // A value that rounds to zero is written without a sign ("-0.0").
    if (std::fabs(value) < 0.5f * std::pow(10.0f, static_cast<float>(-decimals))) value = 0.0f;
    if (decimals == 0) {
        std::snprintf(buf, sizeof buf, "%*ld", width, std::lround(value));
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, static_cast<double>(value));
    if (static_cast<int>(std::string(buf).size()) <= width) return buf;
    // Too wide for fixed form: a mantissa, E, a sign and two digits.
    const int mant = std::max(width - 5, 1);
    std::snprintf(buf, sizeof buf, "%*.*E", width, std::max(mant - 2, 0), static_cast<double>(value));
    return buf;
}

void tkinit(float w, float h)
{
    defaults();
    page.w = w;
    page.h = h;
    page.d = std::max(w, h);
    // Both transformations get the whole page; transformation 2's window in page units lets the
    // pen routines work in page units.
    for (int t : {1, 2}) gks::gsvp(t, 0.0f, w / page.d, 0.0f, h / page.d);
    gks::gswn(2, 0.0f, w, 0.0f, h);
    gks::gselnt(2);
    gks::gstxfp(1, 0);
    gks::gschh(text_height);
    gks::gstxal(1, 4);
    posabs(0.0f, 0.0f);
}

void nlimx(float a, float b)
{
    it(base_x, 13) = a;
    it(base_x, 14) = b;
}

void nlimy(float a, float b)
{
    it(base_y, 13) = a;
    it(base_y, 14) = b;
}

void tkchck(int n, const float* x, const float* y)
{
    // Item 4 of the common section records the point count.
    at(base_common + 4) = static_cast<float>(n);
    chkmnx(base_x, n, x);
    chkmnx(base_y, n, y);
    labopt(base_x);
    labopt(base_y);
    maxlab(base_x);
    maxlab(base_y);
    ticset(base_x);
    ticset(base_y);
}

void tkdisp(int n, const float* x, const float* y)
{
    // The graph is one record on a plotter: its end is held until the last
    // label, not written after every grid dot.
    gks::gksend(0);
    // The window must be set before the curve, which is drawn in data coordinates.
    tkswn();
    tkplot(n, x, y);
    tkgrid();
    wlabel(base_x);
    wlabel(base_y);
    gks::gksend(2);
}

} // namespace axes
