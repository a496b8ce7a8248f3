// HP-GL for the pen plotters, and HP-GL/2 for the LaserJet III, which is
// the same command stream inside a PCL frame: the header (with the
// plotter's own area when it answers queries), pens, and the set-up of the
// plotter's lettering before each stroked string.
#include "graphics/gkpux.hpp"

#include "common/numfmt.hpp"

namespace gks {

using namespace gkpux;

void Gkpux::hp_header()
{
    const bool old_plotter = cfg_.model == hp7470 || cfg_.model == hp7440 || cfg_.model == hp7475;
    // XON/XOFF handshake: the plotter's buffer and its trigger characters.
    if (old_plotter && cfg_.sync == 2) wr_.put("\x1b.I80;;17:\x1b.N;19:", true);
    // PCL: landscape, then into HP-GL/2.
    if (cfg_.model == hplj3) wr_.put("\x1b&l1O\x1b%1B", true);
    wr_.put("DFSP1");
    if (cfg_.parle != 1) return;
    // The error state is asked only to clear it; the corners P1 and P2 of
    // the plotter replace those of the configuration.
    std::string answer;
    wr_.put("OE;", true);
    out_.answer(answer, answer_wait_ms);
    wr_.put("OP;", true);
    int v[4];
    if (out_.answer(answer, answer_wait_ms) && read_corners(answer, v)) cfg_.set_area(v[0], v[1], v[2], v[3]);
}

// Puts the pen away.
void Gkpux::hp_pen_away()
{
    wr_.put("SP0;", true);
    ci_ = 0;
}

// Pen c (the plotters have at most 8).
void Gkpux::hp_pen(int c) { wr_.put("SP" + std::to_string(c % 10)); }

// Standard (font 1, and the fonts above 2) or alternate character set,
// direction, and character width and height in centimetres.  The kernel
// strokes the string itself.
void Gkpux::stroked_text(int f, float dx, float dy, float w, float h)
{
    if (!cfg_.hp()) return;
    constexpr float cm = 2.54f / 1016.0f;   // centimetres per plotter unit
    wr_.put(f == 2 ? "SA" : "SS");
    // (+ 0: no "-0.000" for a direction along an axis)
    wr_.put("DI" + common::fmt_f(dx + 0.0f, 7, 3) + common::fmt_f(dy + 0.0f, 7, 3));
    wr_.put("SI" + common::fmt_f(w * tr_.scale * cm, 7, 3) + common::fmt_f(h * tr_.scale * cm, 7, 3));
}

} // namespace gks
