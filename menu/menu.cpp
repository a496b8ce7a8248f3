/*
 * Divides the screen workstation's window into a menu bar, a drawing zone and a dialog line,
 * keeping geometry, saved state and items in four global blocks. inimenu must run first: it fills
 * dimzon and menuval from the display and installs the pick-locator and pointer-watch callbacks.
 * Each drawing routine brackets its work with sauvattr, which saves the caller's window, viewport,
 * transformation and attributes and switches to whole-display normalized units, and with restattr,
 * which puts them back. locatmenu turns cursor positions into a menu hot key or a world point, and
 * show_pointer uses the same conversion to print the pointer's place on the dialog line.
 */
#include "menu.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "graphics/gkeux_events.hpp"
#include "graphics/gkn.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace menu {

dimzon_block dimzon;
wktrans_block wktrans;
attributs_block attributs;
menuval_block menuval;

namespace {

constexpr int screen = 4010;

// True only after inimenu has recorded a workstation of the screen's type; before that iwt is 0.
bool active() { return dimzon.iwt == screen; }

// Raster value of a normalized length: times the larger display side.
int raster(float v) { return static_cast<int>(v * static_cast<float>(std::max(dimzon.maxpx, dimzon.maxpy))); }

// The pointer's place: drawing units a world unit, polar screen, and the
// part of the dialog line it was last shown in (x from, x to; from > to:
// not shown).
float per_unit = 1.0f;
bool polar_screen = false;
// shown_from greater than shown_to means nothing is shown; 1 and 0 are that empty state.
float shown_from = 1.0f, shown_to = 0.0f;

void show_pointer(int ix, int iy, bool wait_ended);

} // namespace

void inimenu(int iwkid, int iconf)
{
    auto& d = dimzon;
    auto& m = menuval;
    d.iwk = iwkid;
    m.kconfz = iconf;
    // iconf 1 or 3 gives a menu bar, and 2 or 3 a dialog line; any other value gives neither, yet
    // nzmenu is still 1.
    m.kmenu = (iconf == 1 || iconf == 3) ? 1 : 0;
    m.kdial = (iconf == 2 || iconf == 3) ? 1 : 0;
    m.nzmenu = iconf == 3 ? 2 : 1;
    m.hmenu = 0.035f;
    d.eps = 0.002f;
    m.kolmenu = 10;
    m.koldial = 9;
    m.chhdial = 0.012f;
    m.nmenu = 0;
    // Scripted "pick C" events on the headless screen find the item here:
    // the middle of the item whose hot key is C (normalized units).
    gks::gkeux::set_pick_locator([](int hot, float& x, float& y) {
        const auto& mv = menuval;
        for (int i = 1; i <= mv.nmenu; ++i) {
            // ilettre holds the 1-based place of the hot key in the label, or 0 when it is absent;
            // the key is read from the label when present, else as it was given.
            const int at = mv.ilettre[i - 1];
            const char key = at > 0 ? mv.texte[i - 1][static_cast<std::size_t>(at - 1)] : mv.lettre[i - 1];
            if (std::toupper(static_cast<unsigned char>(key)) == std::toupper(hot)) {
                // Items are dxmenu wide from ximenu: with ximenu 0.25 and dxmenu 1/12, item 2 is
                // centred at 0.25 + 1.5/12 = 0.375.
                x = mv.ximenu + (static_cast<float>(i) - 0.5f) * mv.dxmenu;
                y = mv.yimenu + mv.hmenu / 2.0f;
                return true;
            }
        }
        return false;
    });
    gks::gkeux::set_pointer_watch(show_pointer);
    // A fresh setup has nothing shown, so show_pointer will not erase a strip left from an earlier
    // layout.
    shown_from = 1.0f;
    shown_to = 0.0f;
    int errind, conid, dcunit;
    float dx, dy;
    // The workstation type goes into iwt, which active() checks.
    gks::gqwkc(iwkid, errind, conid, d.iwt);
    // Display size is queried for the screen type even when iwkid is another workstation.
    gks::gqmds(screen, errind, dcunit, dx, dy, d.maxpx, d.maxpy);
    // The max with 1 keeps a zero width from dividing by zero.
    const float r = static_cast<float>(d.maxpy) / static_cast<float>(std::max(d.maxpx, 1));
    // The longer side becomes 1: a 1200 by 800 display gives xmecran 1 and ymecran 0.667.
    if (d.maxpx >= d.maxpy) {
        d.xmecran = 1.0f;
        d.ymecran = r;
    } else {
        d.ymecran = 1.0f;
        d.xmecran = 1.0f / r;
    }
    d.xori = 0.0f;
    // The dialog line, when there is one, takes the bottom hmenu, and the drawing zone starts
    // above it.
    d.yori = m.kdial == 1 ? m.hmenu : 0.0f;
    d.xmzone = 1.0f;
    // The zone's height loses nzmenu strips: with both bar and line on a 1200 by 800 display,
    // 0.667 − 2·0.035 = 0.597.
    d.ymzone = d.ymecran - static_cast<float>(m.nzmenu) * m.hmenu;
    // Raster copies scale by the larger display side and truncate: hmenu 0.035 on a 1200-wide
    // display is 42 units.
    m.ihmenu = raster(m.hmenu);
    m.ixori = raster(d.xori);
    m.iyori = raster(d.yori);
    m.ixmzone = raster(d.xmzone);
    m.iymzone = raster(d.ymzone);
}

void sauvattr()
{
    // Each call overwrites wktrans and attributs, so a second sauvattr before restattr loses the
    // caller's state; show_pointer keeps its own copies for that reason.
    auto& d = dimzon;
    auto& t = wktrans;
    auto& a = attributs;
    int errind, tus;
    gks::gqwkt(d.iwk, errind, tus, t.rwwinc, t.cwwinc, t.rwviec, t.cwviec);
    // The window 0..xmecran, 0..ymecran over the whole raster lets normalized units cover the full
    // display.
    gks::gswkwn(d.iwk, 0.0f, d.xmecran, 0.0f, d.ymecran);
    gks::gswkvp(d.iwk, 0.0f, static_cast<float>(d.maxpx), 0.0f, static_cast<float>(d.maxpy));
    gks::gqcntn(errind, a.itra);
    // Transformation 0 makes the layer draw in normalized coordinates.
    gks::gselnt(0);
    gks::gqplci(errind, a.iplcol);
    gks::gqtxci(errind, a.itxcol);
    gks::gqfaci(errind, a.ifacol);
    gks::gqchup(errind, a.chupx, a.chupy);
    gks::gqtxp(errind, a.ipat);
    gks::gqchh(errind, a.hh);
    gks::gqtxal(errind, a.itx1, a.itx2);
    gks::gqtxfp(errind, a.ifon, a.iprec);
    gks::gqln(errind, a.lnt);
    // The layer's own settings follow: line type 1, font 103, text path 0, upright characters, and
    // colour 0 for lines and text.
    gks::gsln(1);
    gks::gstxfp(103, 0);  // string precision
    gks::gstxp(0);
    gks::gschup(0.0f, 1.0f);
    gks::gsplci(0);
    gks::gstxci(0);
}

void restattr()
{
    const auto& t = wktrans;
    const auto& a = attributs;
    // The current window and viewport saved by sauvattr are set again.
    gks::gswkwn(dimzon.iwk, t.cwwinc[0], t.cwwinc[1], t.cwwinc[2], t.cwwinc[3]);
    gks::gswkvp(dimzon.iwk, t.cwviec[0], t.cwviec[1], t.cwviec[2], t.cwviec[3]);
    gks::gselnt(a.itra);
    gks::gsplci(a.iplcol);
    gks::gstxci(a.itxcol);
    gks::gsfaci(a.ifacol);
    gks::gschup(a.chupx, a.chupy);
    gks::gstxp(a.ipat);
    gks::gksndc();
    gks::gschh(a.hh);
    gks::gstxal(a.itx1, a.itx2);
    gks::gstxfp(a.ifon, a.iprec);
    gks::gsln(a.lnt);
}

void peinrect(float xmin, float xmax, float ymin, float ymax, int icol)
{
    // Corners run counter-clockwise from the lower left. The fill colour stays icol afterwards,
    // and restattr sets the caller's colour back.
    const float x[4] = {xmin, xmax, xmax, xmin};
    const float y[4] = {ymin, ymin, ymax, ymax};
    gks::gsfaci(icol);
    gks::gfa(4, x, y);
}

void echumenu(int itr, float xmin, float xmax, float ymin, float ymax)
{
    if (!active()) {
        // Off the screen the plain kernel fit is used.
        gks::echuni(itr, xmin, xmax, ymin, ymax);
        return;
    }
    const auto& d = dimzon;
    gks::gswn(itr, xmin, xmax, ymin, ymax);
    const float dx = xmax - xmin, dy = ymax - ymin;
    // The world box's aspect is compared with the zone's. A flatter box fills the zone's width and
    // is centred vertically; otherwise it fills the height and is centred horizontally.
    if (dy / dx <= d.ymzone / d.xmzone) {
        // Example: a world of 0..2 by 0..1 in a zone of 1 by 0.597 has ratio 0.5 ≤ 0.597, so h is
        // 0.5 and y0 is yori + 0.0485.
        const float h = (dy / dx) * d.xmzone;
        const float y0 = (d.ymzone - h) / 2.0f + d.yori;
        gks::gsvp(itr, d.xori, d.xori + d.xmzone, y0, y0 + h);
    } else {
        const float w = (dx / dy) * d.ymzone;
        const float x0 = (d.xmzone - w) / 2.0f + d.xori;
        gks::gsvp(itr, x0, x0 + w, d.yori, d.yori + d.ymzone);
    }
    // The workstation window is reset to the whole display so the zone's normalized units match
    // the menu's.
    gks::gswkwn(d.iwk, 0.0f, d.xmecran, 0.0f, d.ymecran);
    gks::gselnt(itr);
}

void defamenu(std::string_view tart, char let)
{
    auto& m = menuval;
    ++m.nmenu;
    // Past max_items the message is shown and common::stop is called before any label is stored.
    if (m.nmenu > max_items) {
        common::say(" " + std::string(tart) + " capacite du menu limitee a " + common::free_i(max_items));
        common::stop();
    }
    // Labels are cut or blank-padded to exactly 10 characters.
    std::string label(tart.substr(0, 10));
    label.resize(10, ' ');
    const int i = m.nmenu - 1;
    m.texte[i] = label;
    // Takes the first match of the hot key in the padded label, case-sensitive. A key absent from
    // it gives ilettre 0, and no letter is drawn in red.
    const std::size_t at = label.find(let);
    m.ilettre[i] = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    m.lettre[i] = let;
    const auto& d = dimzon;
    // The bar is recentred on each addition: with xmecran 1 and three items of 1/12, ximenu is 0.5
    // − 1.5/12 = 0.375.
    m.ximenu = d.xmecran / 2.0f - (static_cast<float>(m.nmenu) / 2.0f) * m.dxmenu;
    m.yimenu = d.ymecran - m.hmenu;
    m.yfmenu = d.ymecran;
}

void afmenu()
{
    auto& m = menuval;
    const auto& d = dimzon;
    // Nothing is drawn off the screen or when there are no items.
    if (!active() || m.nmenu == 0) return;
    sauvattr();
    peinrect(0.0f, 1.0f, d.ymecran - m.hmenu, d.ymecran, m.kolmenu);
    // Character height follows item width: a width of 1/12 gives about 0.00825.
    gks::gschh(m.dxmenu / 10.1f);
    gks::gstxal(2, 3);
    for (int i = 1; i <= m.nmenu; ++i) {
        const float left = m.ximenu + static_cast<float>(i - 1) * m.dxmenu;
        const float bx[5] = {left, left, left + m.dxmenu, left + m.dxmenu, left};
        const float by[5] = {m.yimenu, m.yfmenu, m.yfmenu, m.yimenu, m.yimenu};
        gks::gsplci(0);
        gks::gpl(5, bx, by);
        const std::string& label = m.texte[i - 1];
        // Only the first lenu(label) characters are drawn and measured.
        const std::string shown = label.substr(0, static_cast<std::size_t>(gks::lenu(label)));
        int errind;
        float cpx, cpy, ex[4], ey[4];
        // Centred alignment at the item's middle makes the extent's first x the left end of the
        // label.
        gks::gqtxx(d.iwk, left + m.dxmenu / 2.0f, d.ymecran - m.hmenu / 2.0f, shown, errind, cpx, cpy, ex, ey);
        // From the left end of the centred label, on the bar's middle line.
        gks::gstxal(1, 3);
        float x = ex[0], y = d.ymecran - m.hmenu / 2.0f;
        // The label before the hot key, the hot key in red, the rest.
        const int hot = m.ilettre[i - 1];
        // Each piece moves x,y to the concatenation point gqtxx reports, so the colour runs abut.
        auto piece = [&](std::string_view s, int colour) {
            if (s.empty()) return;
            gks::gstxci(colour);
            gks::gtx(x, y, s);
            gks::gqtxx(d.iwk, x, y, s, errind, cpx, cpy, ex, ey);
            x = cpx;
            y = cpy;
        };
        if (hot == 0) {
            piece(shown, 0);
        } else {
            const std::size_t h = static_cast<std::size_t>(hot - 1);
            piece(std::string_view(shown).substr(0, h), 0);
            // The hot key is drawn in colour 3.
            piece(std::string_view(shown).substr(h, 1), 3);
            // The rest is drawn only when the hot key is not the last shown character.
            if (h + 1 < shown.size()) piece(std::string_view(shown).substr(h + 1), 0);
        }
        // Alignment returns to centred for measuring the next item.
        gks::gstxal(2, 3);
    }
    restattr();
}

void effmenu()
{
    if (!active()) return;
    sauvattr();
    peinrect(0.0f, 1.0f, dimzon.ymecran - menuval.hmenu, dimzon.ymecran, 0);
    restattr();
    // The next defamenu starts a new bar from item 1.
    menuval.nmenu = 0;
}

void ecrdial(std::string_view chaine)
{
    if (!active()) return;
    auto& m = menuval;
    sauvattr();
    gks::gschh(m.chhdial);
    peinrect(0.0f, 1.0f, 0.0f, m.hmenu, m.kolmenu);
    gks::gstxal(0, 3);
    const std::string shown(chaine.substr(0, static_cast<std::size_t>(gks::lenu(chaine))));
    // The text starts 0.005 in, on the strip's middle line.
    m.xtex = 0.005f;
    m.ytex = m.hmenu / 2.0f;
    gks::gstxci(0);
    gks::gtx(m.xtex, m.ytex, shown);
    int errind;
    // m.cpx marks where the text ends; litdial starts input after it, and show_pointer keeps clear
    // of it.
    gks::gqtxx(dimzon.iwk, m.xtex, m.ytex, shown, errind, m.cpx, m.cpy, m.txexpx, m.txexpy);
    restattr();
}

std::string litdial(int length)
{
    // The result always has length characters, or none for a negative length, blank where nothing
    // was typed; off the screen it returns all blanks without reading.
    std::string buffer(static_cast<std::size_t>(std::max(length, 0)), ' ');
    if (!active()) return buffer;
    auto& m = menuval;
    const auto& d = dimzon;
    sauvattr();
    gks::gschh(m.chhdial);
    gks::gstxal(0, 3);
    const float y = m.hmenu / 2.0f;
    int errind;
    float cpx, cpy, ex[4], ey[4];
    gks::gqtxx(d.iwk, 0.0f, y, "A", errind, cpx, cpy, ex, ey);
    // Backspace steps back by the width of "A".
    const float wa = cpx;  // the width of "A"
    // Input starts two character heights after m.cpx. Since m.cpx keeps the sum, repeated litdial
    // calls without ecrdial start further right each time.
    m.cpx = m.cpx + 2.0f * m.chhdial;
    peinrect(m.cpx, 1.0f, 0.0f, m.hmenu, m.koldial);
    // t is where the next character goes, s where the last one started, and p where the one before
    // it started.
    float t = m.cpx, s = m.cpx - wa, p = s - wa;
    float box[4] = {0, 0, 0, 0};  // x min, x max, y min, y max of the last character
    // count is one more than the characters held, so buffer[count-1] is the next free slot.
    int count = 1;
    gks::gstxci(0);
    for (;;) {
        const int c = gks::licardx();
        // Carriage return or newline ends input.
        if (c == 13 || c == 10) break;
        // Backspace or delete paints over the last character's box in the input colour and blanks
        // its slot.
        if (c == 8 || c == 127) {
            if (count <= 1) continue;  // nothing typed yet
            peinrect(box[0], box[1], box[2], box[3], m.koldial);
            --count;
            buffer[static_cast<std::size_t>(count - 1)] = ' ';
            s = p;
            t = s + wa;
            // The box of the character now last is taken as an "A" drawn at s.
            gks::gqtxx(d.iwk, s, y, "A", errind, cpx, cpy, ex, ey);
            box[0] = std::min({ex[0], ex[1], ex[2], ex[3]});
            box[1] = std::max({ex[0], ex[1], ex[2], ex[3]});
            box[2] = std::min({ey[0], ey[1], ey[2], ey[3]});
            box[3] = std::max({ey[0], ey[1], ey[2], ey[3]});
            p = s - wa;
            continue;
        }
        // Codes of zero or below are ignored.
        if (c <= 0) continue;
        // Input beyond the buffer is not taken (nor drawn).
        if (count > length) {
            common::bell();
            continue;
        }
        // Positions shift: the previous start becomes p, and the old next position becomes this
        // character's start.
        p = s;
        s = t;
        const char ch = static_cast<char>(c);
        buffer[static_cast<std::size_t>(count - 1)] = ch;
        ++count;
        const std::string one(1, ch);
        gks::gtx(t, y, one);
        gks::gqtxx(d.iwk, t, y, one, errind, cpx, cpy, ex, ey);
        t = cpx;
        box[0] = std::min({ex[0], ex[1], ex[2], ex[3]});
        box[1] = std::max({ex[0], ex[1], ex[2], ex[3]});
        box[2] = std::min({ey[0], ey[1], ey[2], ey[3]});
        box[3] = std::max({ey[0], ey[1], ey[2], ey[3]});
    }
    restattr();
    return buffer;
}

void effdial()
{
    if (!active()) return;
    sauvattr();
    // The strip is painted in colour 0; m.cpx keeps its value for the next litdial.
    peinrect(0.0f, 1.0f, 0.0f, menuval.hmenu, 0);
    restattr();
}

void locatmenu(int iwkid, int ie, int& mot, int itr, float& xp, float& yp)
{
    auto& m = menuval;
    // Off the screen or with no items, the kernel locator is used directly and xp, yp are left
    // unchanged.
    if (!active() || m.nmenu == 0) {
        float x, y;
        gks::locat(iwkid, ie, mot, 0, x, y);
        return;
    }
    const auto& t = wktrans;
    for (;;) {
        // locat waits under the layer's whole-display setup, and the caller's setup is restored
        // before the cursor is converted.
        sauvattr();
        float x, y;
        gks::locat(iwkid, ie, mot, 0, x, y);
        restattr();
        int ix, iy;
        gks::gkqcur(ix, iy);
        // Raster to normalized: subtract the viewport's truncated origin, divide by the one scale
        // taken from the x extents, and add the window origin.
        const float a = std::trunc(t.cwviec[0]), b = std::trunc(t.cwviec[1]), c = std::trunc(t.cwviec[2]);
        // Example: a viewport of 0..1200 over a window of 0..1 gives f = 1200, and cursor x 600
        // maps to 0.5.
        const float f = (b - a) / (t.cwwinc[1] - t.cwwinc[0]);
        const float x0 = (static_cast<float>(ix) - a) / f + t.cwwinc[0];
        const float y0 = (static_cast<float>(iy) - c) / f + t.cwwinc[2];
        // Only mot 201 within the bar's height selects from the bar.
        if (mot == 201 && m.yimenu <= y0 && y0 <= m.yfmenu) {
            for (int i = 1; i <= m.nmenu; ++i) {
                const float l = m.ximenu + static_cast<float>(i - 1) * m.dxmenu;
                const float r = m.ximenu + static_cast<float>(i) * m.dxmenu;
                // The left edge is inclusive and the right exclusive, so a border belongs to the
                // item on its right.
                if (l <= x0 && x0 < r) {
                    const int hot = m.ilettre[i - 1];
                    const char key = hot > 0 ? m.texte[i - 1][static_cast<std::size_t>(hot - 1)] : m.lettre[i - 1];
                    // The returned mot is the hot key in upper case.
                    mot = std::toupper(static_cast<unsigned char>(key));
                    gks::gselnt(itr);
                    return;
                }
            }
            // A pick in the bar that lands on no item waits again.
            continue;  // in the bar but on no item
        }
        // The zone test is done in raster units against the bounds inimenu computed.
        if (ix < m.ixori || ix > m.ixori + m.ixmzone || iy < m.iyori || iy > m.iyori + m.iymzone) {
            // A key typed with the pointer off the drawing zone is refused:
            // the bell says so (text typed after a point, say, is not lost
            // unnoticed).
            if (mot > 0 && mot < 201) common::bell();
            continue;
        }
        // gkqtrv turns the normalized point into world coordinates of itr, and itr is then
        // selected for the caller.
        gks::gkqtrv(itr, x0, y0, xp, yp);
        gks::gselnt(itr);
        return;
    }
}

float hzmenu() { return menuval.hmenu; }

void pointer_units(float per_world_unit, bool polar)
{
    // pointer_text reads both values on every call.
    per_unit = per_world_unit;
    polar_screen = polar;
}

std::string pointer_text(float xw, float yw, float pixel)
{
    // Position and pixel width are taken into drawing units first; step is one pixel in those
    // units.
    const float x = xw * per_unit, y = yw * per_unit, step = std::fabs(pixel * per_unit);
    auto decimals = [](float s) {
        // Gives enough decimals to tell one pixel from the next, from 0 to 6: a step of 0.004
        // gives ceil(2.4) = 3, and a zero or non-finite step gives 3.
        return s > 0.0f && std::isfinite(s) ? std::clamp(static_cast<int>(std::ceil(-std::log10(s))), 0, 6) : 3;
    };
    auto num = [](float v, int d) {
        char b[48];
        std::snprintf(b, sizeof b, "%.*f", d, static_cast<double>(v));
        std::string t = b;
        // No "-0.00": a value that rounds to zero is written 0.
        if (t.find_first_not_of("-0.") == std::string::npos && t[0] == '-') t.erase(0, 1);
        return t;
    };
    const int d = decimals(step);
    // Example: x 1.5, y -0.25 and step 0.004 give "X,Y=1.500; -0.250".
    std::string t = "X,Y=" + num(x, d) + "; " + num(y, d);
    if (polar_screen) {
        const float r = std::sqrt(x * x + y * y);
        // The angle is in degrees, with negatives folded into 0..360.
        float a = std::atan2(y, x) * 180.0f / 3.1415925f;
        if (a < 0.0f) a = a + 360.0f;
        // Angular decimals come from one pixel's angle at this radius, capped at 3 below; at the
        // origin they are 0.
        const int da = r > 0.0f ? decimals(step / r * 180.0f / 3.1415925f) : 0;
        t += "  R,Theta=" + num(r, d) + "; " + num(a, std::min(da, 3));
    }
    return t;
}

namespace {

// The pointer's place at the right end of the dialog line, while a wait
// goes on with the pointer in the drawing zone; erased when it leaves the
// zone or the wait ends.  Only where the dialog's text does not reach: it
// hides nothing.  The caller's transformation and attributes are kept.
void show_pointer(int ix, int iy, bool wait_ended)
{
    auto& m = menuval;
    const auto& d = dimzon;
    // Needs the screen and a dialog line.
    if (!active() || m.kdial != 1) return;
    const bool in_zone =
        !wait_ended && ix >= m.ixori && ix <= m.ixori + m.ixmzone && iy >= m.iyori && iy <= m.iyori + m.iymzone;
    // Out of the zone with nothing shown to erase, it returns before touching any state.
    if (!in_zone && shown_from > shown_to) return;
    // sauvattr overwrites the blocks that locatmenu filled before its wait, so these copies are
    // put back at the end.
    const wktrans_block saved_t = wktrans;
    const attributs_block saved_a = attributs;
    sauvattr();
    std::string text;
    if (in_zone) {
        const auto& t = wktrans;
        // The same raster-to-normalized conversion as in locatmenu.
        const float a = std::trunc(t.cwviec[0]), b = std::trunc(t.cwviec[1]), c = std::trunc(t.cwviec[2]);
        const float f = (b - a) / (t.cwwinc[1] - t.cwwinc[0]);
        const float x0 = (static_cast<float>(ix) - a) / f + t.cwwinc[0];
        const float y0 = (static_cast<float>(iy) - c) / f + t.cwwinc[2];
        float xw, yw, xw1, yw1;
        // Transformation 1 is the one pointer_units describes; a second point one pixel to the
        // right gives the pixel's world width.
        gks::gkqtrv(1, x0, y0, xw, yw);
        gks::gkqtrv(1, x0 + 1.0f / f, y0, xw1, yw1);   // one pixel to the right
        text = pointer_text(xw, yw, xw1 - xw);
    }
    gks::gschh(m.chhdial);
    // Any earlier strip is erased first, on every call.
    if (shown_from <= shown_to) peinrect(shown_from, shown_to, 0.0f, m.hmenu, m.kolmenu);
    shown_from = 1.0f;
    shown_to = 0.0f;
    if (!text.empty()) {
        int errind;
        float cpx, cpy, ex[4], ey[4];
        gks::gstxal(0, 3);
        // Measured left-aligned from 0, so cpx is the text's width.
        gks::gqtxx(d.iwk, 0.0f, m.hmenu / 2.0f, text, errind, cpx, cpy, ex, ey);
        const float right = d.xmecran - 0.005f, left = right - cpx;
        // Clear of the dialog's text (and of what is being typed after it).
        if (left > m.cpx + 4.0f * m.chhdial) {
            // The erased strip starts a little left of the text and runs to the display's right
            // edge.
            shown_from = left - 0.004f;
            shown_to = d.xmecran;
            peinrect(shown_from, shown_to, 0.0f, m.hmenu, m.kolmenu);
            gks::gstxci(0);
            gks::gtx(left, m.hmenu / 2.0f, text);
        }
    }
    restattr();
    wktrans = saved_t;
    attributs = saved_a;
}

} // namespace

} // namespace menu
