// Encapsulated PostScript: the header with its bounding box and short
// procedure names, colours, line widths, solid fills, and text in the
// printer's Times, Helvetica and Courier fonts.
#include "graphics/gkpux.hpp"

#include "graphics/gkeux_config.hpp"

#include "common/numfmt.hpp"
#include "common/textfile.hpp"

#include <algorithm>
#include <cstdio>

namespace gks {

using namespace gkpux;

namespace {

constexpr float k = 0.0708661f;   // points per plotter unit, 72/1016
const std::string interne = "interne";

// The window's colours on white paper: 0 is the paper, 1 black, and the
// window's near-white 14 a green that shows.
gkeux::Rgb paper_colour(int c)
{
    if (c == 0) return {255, 255, 255};
    if (c == 1) return {0, 0, 0};
    if (c == 14) return {0, 255, 0};
    return gkeux::coltab[std::clamp(c, 0, gkeux::table_colours - 1)];
}

// The findfont text of a font number from 103 to 406; null for a number
// that names none.
const char* font_text(int f)
{
    switch (f) {
    case 103: case 105: return "/Times findfont";
    case 203: case 205: return "/Times-Italic findfont";
    case 303: case 305: return "/Times-Bold findfont";
    case 403: case 405: return "/Times-BoldItalic findfont";
    case 104: return "/Helvetica findfont";
    case 204: return "/Helvetica-Oblique findfont";
    case 304: return "/Helvetica-Bold findfont";
    case 404: return "/Helvetica-BoldOblique findfont";
    case 106: return "/Courier findfont";
    case 206: return "/Courier-Oblique findfont";
    case 306: return "/Courier-Bold findfont";
    case 406: return "/Courier-BoldOblique findfont";
    default: return nullptr;
    }
}

bool device_font(int f) { return f >= 103 && f <= 406; }

// A string as a PostScript string body of at most room characters: the
// characters that would end it or escape out of it are escaped, so that
// any label stays one string.
std::string ps_string(std::string_view s, std::size_t room)
{
    std::string out;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        std::string e;
        if (c == '(' || c == ')' || c == '\\') {
            e = std::string("\\") + ch;
        } else if (c < 32 || c >= 127) {
            char oct[5];
            std::snprintf(oct, sizeof oct, "\\%03o", c);
            e = oct;
        } else {
            e = std::string(1, ch);
        }
        if (out.size() + e.size() > room) break;
        out += e;
    }
    return out;
}

} // namespace

void Gkpux::ps_header()
{
    wr_.put("%!PS-Adobe-2.0 EPSF-1.2", true);
    wr_.put("%%BoundingBox: ");
    auto pt = [](int u) { return common::fmt_i(static_cast<int>(static_cast<float>(u) * k), 5); };
    wr_.put(pt(cfg_.p1x) + pt(cfg_.p1y) + pt(cfg_.p1x + cfg_.ex) + pt(cfg_.p1y + cfg_.ey), true);
    wr_.put("1 setmiterlimit ");
    wr_.put("/m {moveto} def ");
    wr_.put("/l {lineto} def ");
    wr_.put("/S {stroke} def ");
    wr_.put("/w {setlinewidth} def ");
    wr_.put("/f {closepath fill} def ");
    wr_.put("/g {gsave} def ");
    // A dot: one device-independent pixel of a 1 x 1 image at the point.
    wr_.put("/p {translate 1 1 1 ");
    wr_.put("[1 0 0 1 -.5 -.5] {<01>} ");
    wr_.put("image grestore} def ", true);
    wr_.put("/c { setrgbcolor } def ", true);
    wr_.put("1 w ");
    font_text_ = interne;
    font_ = 1;
    chh_ = 0.0f;
}

void Gkpux::ps_colour(int c)
{
    const gkeux::Rgb rgb = paper_colour(c);
    auto frac = [](unsigned char v) { return common::fmt_f(static_cast<float>(v) / 255.0f, 6, 3); };
    wr_.put(frac(rgb.r) + frac(rgb.g) + frac(rgb.b) + " c ");
}

// The kernel's line width scale factor, in points.
void Gkpux::line_width(float w)
{
    if (cfg_.hp() || w == lw_) return;
    wr_.put("S " + common::fmt_f(w, 6, 2) + " w ");
    lw_ = w;
    stroke_due_ = false;
}

// A solid polygon of at most 30 vertices, clamped into the workstation
// window; the path so far is stroked first.
void Gkpux::fill(int n, const float* x, const float* y)
{
    if (cfg_.hp() || n < 1) return;
    if (wr_.path_count != 0) {
        wr_.put("S ");
        wr_.path_count = 0;
    }
    int px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
        xp_ = std::clamp(x[i], tr_.win[0], tr_.win[1]);
        yp_ = std::clamp(y[i], tr_.win[2], tr_.win[3]);
        map(xp_, yp_, px, py);
        if (i == 0)
            wr_.put(ps_xy(px, py) + "m ");
        else
            wr_.put(ps_xy(px, py) + "l ", false, Rec::ps_line);
    }
    if (n >= 3) {
        wr_.put("f ");
        wr_.path_count = 0;
    }
    stroke_due_ = n < 3;
    xs_ = px;
    ys_ = py;
    outside_ = n >= 3;   // a fill leaves no current point
}

bool Gkpux::has_font(int f) { return !cfg_.hp() && device_font(f); }

// The printer font is set once both its face and its height are known,
// whichever of the two comes first: the face on a line of its own, then the
// scaling.  A number without a font of its own repeats the current one.
void Gkpux::font(int f)
{
    if (cfg_.hp() || !device_font(f)) return;
    font_ = f;
    if (const char* t = font_text(f)) font_text_ = t;
    emit_font();
}

void Gkpux::char_height(float h)
{
    if (cfg_.hp()) return;
    chh_ = h;
    emit_font();
}

void Gkpux::emit_font()
{
    // A height beyond the page (999.9 points) is no text size a printer can
    // use: the font waits for a usable one.
    if (font_text_ == interne || !(chh_ > 0.0f) || !(chh_ * 600.0f < 999.95f)) return;
    wr_.end_line();
    wr_.put(font_text_, true);
    wr_.put(" " + common::fmt_f(chh_ * 600.0f, 4, 1) + " scalefont setfont ");
}

// Average advance of the printer fonts, in character heights: Courier is
// fixed at 0.6, Times and Helvetica about 0.5.
void Gkpux::extent(std::string_view s, float& w, float& h)
{
    const float adv = font_ % 100 == 6 ? 0.6f : 0.5f;
    w = adv * static_cast<float>(s.size());
    h = 1.0f;
}

// A string is written only when its start point lies in the clipping
// rectangle: one starting outside would be drawn elsewhere, or beyond the
// bounding box.  The text record fills at most one output line.
void Gkpux::text(float x, float y, std::string_view s)
{
    int px, py;
    if (cfg_.hp() || !pen_to(x, y, px, py)) return;
    outside_ = true;   // show leaves the current point after the string
    // Lines drawn while end records were held would be lost to newpath.
    if (stroke_due_) wr_.put("S ");
    stroke_due_ = false;
    wr_.put("newpath ");
    std::string body = common::trimmed_right(s);
    if (body.empty()) body = " ";
    const std::string head = ps_xy(px, py) + "m ( ", tail = " ) show";
    wr_.put(head + ps_string(body, line_max - head.size() - tail.size()) + tail, true);
}

} // namespace gks
