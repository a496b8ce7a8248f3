// The hard-copy driver: opening (configuration, destination, header), the
// workstation transformation to plotter units, clipped moves, draws and
// dots, colours, end records and the life of one hard copy.
#include "graphics/gkpux.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"

namespace gks {

using namespace gkpux;

namespace {

std::string padded(std::string s, std::size_t n = name_length)
{
    if (s.size() < n) s.resize(n, ' ');
    return s;
}

} // namespace

Gkpux::Gkpux() : wr_([this](std::string_view line) { out_.line(line); }) {}

void Gkpux::configure()
{
    cfg_ = read_config(remembered_);
    // Colours asked for and no device named: a picture in colour, never
    // the black shapes monochrome PostScript makes of coloured fills.
    if (!cfg_.from_file && colour_wanted) cfg_.ncol = 63;
    known_ = true;
}

// The destination of the settings just read.  A PDF or PNG picture is
// written as PostScript beside its file first.
bool Gkpux::open_output()
{
    picture_.clear();
    const std::string_view ext = cfg_.hp()                ? ".hp"
                                 : cfg_.model == pdf      ? ".pdf"
                                 : cfg_.model == png      ? ".png"
                                                          : ".eps";
    auto open_named = [this] {
        if (!cfg_.picture()) return out_.open_file(name_);
        picture_ = name_;
        return out_.open_file(name_ + ".eps");
    };
    // A file the run reads is never written over: an answer naming one is
    // refused with the reason, a configured name refuses the hard copy.
    auto input_named = [this] {
        std::string input = common::input_named_by(name_);
        if (input.empty() && cfg_.picture()) input = common::input_named_by(name_ + ".eps");
        return input;
    };
    if (cfg_.sortie == "?") {
        // A blank answer names no file: the question is asked again.
        for (;;) {
            common::prompt(" Plotter File Name? : ");
            name_ = completed_name(common::read_line(), ext);
            if (name_.empty()) continue;
            const std::string input = input_named();
            if (input.empty()) break;
            common::say();
            common::say(common::input_refusal(name_, input));
        }
        return open_named();
    }
    if (cfg_.sortie == "AUTO") {
        name_ = cfg_.hp() ? "hpgl.001" : cfg_.model == pdf ? "spdf.001" : cfg_.model == png ? "spng.001" : "spps.001";
        if (!out_.open_numbered(name_)) return false;
        common::say(" " + padded(name_));
        if (!cfg_.picture()) return true;
        out_.close();   // the number is taken; the picture replaces the empty file
        return open_named();
    }
    name_ = cfg_.sortie;
    if (cfg_.port != file) return out_.open_port(cfg_.port, cfg_.sync);
    if (const std::string input = input_named(); !input.empty()) {
        common::say(common::input_refusal(name_, input) + " in gks.ini");
        return false;
    }
    return open_named();
}

bool Gkpux::open(int)
{
    if (is_open_) close();
    configure();
    if (!open_output()) return false;
    is_open_ = true;
    wr_.reset();
    if (cfg_.hp())
        hp_header();
    else
        ps_header();
    ci_ = -1;
    lw_ = 1.0f;
    wr_.path_count = 0;
    xs_ = ys_ = 0;
    outside_ = true;
    hold_ = false;
    stroke_due_ = false;
    tr_ = Wstran{};
    set_viewport(0.0f, static_cast<float>(cfg_.ex), 0.0f, static_cast<float>(cfg_.ey));
    return true;
}

void Gkpux::close()
{
    if (!is_open_) return;
    // Leave HP-GL/2 and eject the page.
    if (cfg_.model == hplj3) wr_.put("\x1b%1A\x1b&l0H", true);
    wr_.end_line();
    out_.close();
    is_open_ = false;
    if (!picture_.empty()) convert_picture();
}

DisplaySize Gkpux::display()
{
    if (!known_) configure();
    return {1, static_cast<float>(cfg_.ex), static_cast<float>(cfg_.ey), cfg_.ex, cfg_.ey};
}

std::string Gkpux::identify()
{
    // An open hard copy keeps its settings (and the area its plotter gave).
    const Config c = is_open_ ? cfg_ : read_config(remembered_);
    return padded(!c.hp() ? "postscript" : c.model == hplj3 ? "HPLJ3" : "traceur HP");
}

void Gkpux::set_window(float xmin, float xmax, float ymin, float ymax) { tr_.set_window(xmin, xmax, ymin, ymax); }

// The viewport is held in plotter units, shifted by P1.
void Gkpux::set_viewport(float xmin, float xmax, float ymin, float ymax)
{
    const float x1 = static_cast<float>(cfg_.p1x), y1 = static_cast<float>(cfg_.p1y);
    tr_.set_viewport(xmin + x1, xmax + x1, ymin + y1, ymax + y1);
}

void Gkpux::map(float x, float y, int& px, int& py) const
{
    px = static_cast<int>(((x - tr_.win[0]) * tr_.scale + 0.5f + tr_.vp[0]) * cfg_.xcorr);
    py = static_cast<int>((y - tr_.win[2]) * tr_.scale + 0.5f + tr_.vp[2]);
}

std::string Gkpux::ps_xy(int px, int py) const
{
    constexpr float k = 0.0708661f;   // points per plotter unit, 72/1016
    const float x = static_cast<float>(px) * k, y = static_cast<float>(py) * k;
    return common::fmt_f(x, 5, 1) + " " + common::fmt_f(y, 5, 1) + " ";
}

void Gkpux::put_move(int px, int py)
{
    if (cfg_.hp())
        wr_.put("PU" + common::fmt_i(px, 6) + common::fmt_i(py, 6), false, Rec::pen_up);
    else
        wr_.put(ps_xy(px, py) + "m ");
    xs_ = px;
    ys_ = py;
    outside_ = false;
}

void Gkpux::put_draw(int px, int py, bool dot)
{
    if (cfg_.hp()) {
        wr_.put("PD" + common::fmt_i(px, 6) + common::fmt_i(py, 6), false, Rec::pen_down);
    } else if (dot) {
        wr_.put("g ");
        wr_.put(ps_xy(px, py) + "p ", false, Rec::ps_dot);
    } else {
        wr_.put(ps_xy(px, py) + "l ", false, Rec::ps_line);
        stroke_due_ = true;
    }
    xs_ = px;
    ys_ = py;
}

// Puts the pen at an NDC point and maps it; false, with nothing to send,
// when the point is outside the clipping rectangle.
bool Gkpux::pen_to(float x, float y, int& px, int& py)
{
    xp_ = x;
    yp_ = y;
    if (!tr_.inside(x, y)) {
        outside_ = true;
        return false;
    }
    map(x, y, px, py);
    return true;
}

// A move outside the clipping rectangle sends nothing: the next visible
// draw starts with its own move.
void Gkpux::move(float x, float y)
{
    int px, py;
    if (pen_to(x, y, px, py)) put_move(px, py);
}

// The visible piece from the pen to the point; the pen goes to the point
// either way.  outside_ tells that the pen is not where the last record
// left the device's pen.
void Gkpux::draw(float x, float y)
{
    float x0 = xp_, y0 = yp_, x1 = x, y1 = y;
    xp_ = x;
    yp_ = y;
    bool cut = false;
    if (!tr_.clip_segment(x0, y0, x1, y1, &cut)) {
        outside_ = true;
        return;
    }
    int a, b, c, d;
    map(x0, y0, a, b);
    map(x1, y1, c, d);
    if (outside_ || a != xs_ || b != ys_) put_move(a, b);
    put_draw(c, d, false);
    outside_ = cut;
}

void Gkpux::point(float x, float y)
{
    int px, py;
    if (!pen_to(x, y, px, py)) return;
    if (outside_ || px != xs_ || py != ys_) put_move(px, py);
    put_draw(px, py, true);
}

// A move to the first point, then draws to every point from the first, so
// that the pen goes down at the start.
void Gkpux::polyline(int n, const float* x, const float* y)
{
    if (n < 1) return;
    move(x[0], y[0]);
    for (int i = 0; i < n; ++i) draw(x[i], y[i]);
}

// An index beyond the device's colours draws in colour 1.
void Gkpux::colour(int ci)
{
    if (ci > cfg_.ncol) ci = 1;
    if (ci == ci_) return;
    ci_ = ci;
    if (cfg_.hp())
        hp_pen(ci);
    else
        ps_colour(ci);
}

void Gkpux::send()
{
    if (!hold_) end_record();
}

void Gkpux::hold(int mode)
{
    hold_ = mode == 0;
    if (mode == 2) end_record();
}

void Gkpux::deactivate()
{
    if (cfg_.hp()) hp_pen_away();
}

void Gkpux::clear()
{
    if (!cfg_.hp()) return;
    hp_pen_away();
    if (cfg_.model == hp7550) wr_.put("AF;", true);   // advance the sheet
}

void Gkpux::update()
{
    put_stamp();
    if (cfg_.hp()) hp_pen_away();
    end_record();
    if (!cfg_.hp()) wr_.put("showpage", true);
    out_.flush();
}

// The end of a polyline.  A port gets everything written so far at once.
void Gkpux::end_record()
{
    wr_.put(cfg_.hp() ? "PU;" : "S", true);
    stroke_due_ = false;
    if (cfg_.port != file) out_.flush();
}

} // namespace gks
