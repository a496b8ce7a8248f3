// The graphical screen: a menu of twelve commands over the drawing of the
// domain, its layers (regions, sources, outer boundary, mesh, level lines,
// colour map with legend, field arrows), zoom and the hard copy.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "graphics/gkn.hpp"
#include "graphics/hardcopy.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <cmath>

namespace post {

namespace {

// Only the screen uses this colour. In vector() a hard copy draws arrows in colour 6, or in colour
// 1 when inib is 1.
constexpr int arrow_colour = 13;   // yellow, on the screen

// The selections and the window of the graphical screen.
struct Display {
    // Each i-flag set to 1 turns a layer on in draw_layers: ireg turns on regi, icorr turns on
    // corr, and ifron turns on front.
    int ireg = 0, icorr = 0, ifron = 0;
    // imesh turns on mesh(). icompac chooses how far mesh() pulls each element toward its
    // centroid: 1 gives a factor of 10, any other value gives 1000.
    int imesh = 0, icompac = 0;
    // ipot turns on the level lines. ipotpot holds quantity_menu's choice (0 for fields, 1 for
    // potential, 2 for eddy current). ival is passed to calceq, and the Default choice resets it
    // to 1.
    int ipot = 0, ipotpot = 1, ival = 1;
    int ivect = 0;
    // idens turns on the colour map and its legend table. idenspot is the quantity the map shows,
    // chosen in the same way as ipotpot.
    int idens = 0, idenspot = 0;
    // iprint is 1 only while print() draws the hard copy. inib is passed to every layer, and on
    // the screen draw_layers sets it from idens.
    int iprint = 0, inib = 0;
    // The window is set by limite, reshaped by modiesc when the colour map is on, and widened on
    // the left by each call to cover.
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // print() moves the left edge out by width/8 for a colour map, the same fraction that cover
    // removes for the menu.
    const float fatcor = 8.0f;
    // ipotpot, ival, idenspot, iprint and inib are left as they are, so a later selection starts
    // from their last values.
    void clear_selection() { ireg = icorr = ifron = imesh = icompac = ipot = ivect = idens = 0; }
    // This only adds the three outline layers; layers already chosen stay on.
    void outlines() { ireg = icorr = ifron = 1; }
};

// A single state shared by every function here, so selections and the window survive between
// visits to desenho.
Display d;
// On the first visit desenho draws the Normal view by itself; later visits wait for a key.
int iinit = 1;   // until the first automatic drawing
// Normal resets this to 27, Default sets it to 17, and Specified lets dialog set it.
int nbval = 27;  // the number of level lines, kept between visits

const std::string q = "\"";
const std::string start_prompt = "Select the Option(s) and Click " + q + "Draw" + q + "\a";

// The window covers the extent of the mesh nodes. With the colour map on, modiesc then gives it a
// 1.33 width-to-height ratio.
void reset_window(const Run& r)
{
    limite(r.nna, d.xmin, d.xmax, d.ymin, d.ymax);
    if (d.idens == 1) modiesc(d.xmin, d.xmax, d.ymin, d.ymax);
}

// The screen is cleared first, then the window is recomputed only when asked, and then the menu
// bar is redrawn.
void fresh_screen(const Run& r, bool window_from_mesh)
{
    gks::gclrwk(1, 1);
    if (window_from_mesh) reset_window(r);
    cover(d.xmin, d.xmax, d.ymin, d.ymax);
}

// A key or menu pick comes through locatmenu. Lower-case letters are folded to upper case ('q'
// gives 'Q'), so callers compare with capitals only.
int wait_key()
{
    int mot;
    float xp, yp;
    menu::locatmenu(1, 1, mot, 1, xp, yp);
    return mot >= 'a' && mot <= 'z' ? mot - 'a' + 'A' : mot;
}

bool eddy_kind(int ncle) { return ncle == 20 || ncle == 30 || ncle == 40 || ncle == 50 || ncle == 61; }

// A sub-menu bar over the current picture.
void sub_bar(std::initializer_list<std::pair<const char*, char>> items)
{
    menu::effmenu();
    for (const auto& [label, key] : items) menu::defamenu(label, key);
    menu::afmenu();
}

// "Fields", "Potent", "Eddy curr" (for the eddy-current kinds): 0, 1 or 2.
// The level-line menu also offers "Default" and "Specified".
int quantity_menu(const Run& r, bool levels)
{
    menu::effmenu();
    menu::defamenu("Fields", 'F');
    menu::defamenu("Potent", 'P');
    if (eddy_kind(r.ncle)) menu::defamenu("Eddy curr", 'E');
    if (levels) {
        menu::defamenu("   ", ' ');
        menu::defamenu("Default", 'D');
        menu::defamenu("Specified", 'S');
    }
    menu::afmenu();
    if (levels) {
        // The hint is written only for the level-line menu, and only for the kinds listed here.
        if (r.ncle == 10 || r.ncle == 11 || r.ncle == 41)
            menu::ecrdial("Select " + q + "Fields" + q + " or " + q + "Potentials" + q);
        else if (eddy_kind(r.ncle))
            menu::ecrdial("Select " + q + "Fields" + q + ", " + q + "Potentials" + q + " or " + q + "Eddy Currents" + q);
    }
    for (;;) {
        const int k = wait_key();
        if (k == 'P') return 1;
        if (k == 'F') return 0;
        if (k == 'E' && eddy_kind(r.ncle)) return 2;
        common::bell();
    }
}

// The colour map is drawn first so that the outlines, lines and arrows lie over it, and its legend
// table comes last. calceq computes the levels before trequi draws them.
void draw_layers(const Run& r)
{
    if (d.idens == 1)
        cores(r.ncle, r.nna, r.nea, d.idenspot, d.xmin, d.xmax, d.ymin, d.ymax, d.iprint, r.iaxe, r.xlost);
    // While printing, iprint is 1 and the inib chosen in print() is kept.
    if (d.iprint == 0) d.inib = d.idens == 1 ? 1 : 0;
    if (d.ireg == 1) regi(r.nreg, d.iprint, d.inib, r.iterm);
    if (d.icorr == 1) corr(r.nreg, d.iprint, d.inib);
    if (d.imesh == 1) mesh(r.ne, d.icompac, d.iprint);
    if (d.ipot == 1) {
        calceq(r.ncle, r.nna, nbval, d.ipotpot, d.xmin, d.xmax, d.ymin, d.ymax, d.ival);
        trequi(r.nea, r.nna, nbval, d.ipotpot, d.iprint, d.inib);
    }
    if (d.ifron == 1) front(r.nreg, d.iprint);
    if (d.ivect == 1) vector(r.ncle, r.nea, r.ikind, r.imag, r.nrtip, d.xmin, d.xmax, d.ymin, d.ymax, d.iprint, d.inib);
    if (d.idens == 1)
        tabel(r.ncle, r.nna, d.idenspot, d.xmin, d.xmax, d.ymin, d.ymax, d.iprint, map_caption(r, d.idenspot));
}

// The screen is closed, the hard copy is drawn with iprint 1, and then the screen is reopened and
// redrawn. reset_window takes the window from the mesh again, so after printing the whole domain
// is shown.
void print(const Run& r)
{
    gks::close_screen();
    char c;
    do {
        common::say();
        common::prompt(" Drawing with Colors (Y/N) ?");
        c = common::read_letter();
    } while (c != 'Y' && c != 'N');
    d.inib = c == 'Y' ? 0 : 1;
    d.iprint = 1;
    // A colour map forces inib to 1 whatever the answer was.
    if (d.idens == 1) d.inib = 1;
    gks::install_hardcopy();
    gks::hardcopy_colours(c == 'Y');
    gks::gopwk(1, 0, 7550);
    gks::gacwk(1);
    // The widened left edge is used only for the hard copy. It is put back before the screen is
    // reopened.
    float xmin = d.xmin;
    if (d.idens == 1) xmin = xmin - (d.xmax - d.xmin) / d.fatcor;
    const float saved = d.xmin;
    d.xmin = xmin;
    gks::echuni(1, d.xmin, d.xmax, d.ymin, d.ymax);
    draw_layers(r);
    d.xmin = saved;
    gks::guwk(1, 1);
    gks::gdawk(1);
    gks::gclwk(1);
    gks::open_screen();
    gks::gclrwk(1, 1);
    reset_window(r);
    cover(d.xmin, d.xmax, d.ymin, d.ymax);
    menu::effdial();
    d.iprint = 0;
    menu::ecrdial(start_prompt);
    draw_layers(r);
}

} // namespace

// The shorter side is grown, about the centre, until width = 1.33 × height. Example: w = 4 and h =
// 2 give 2.66 ≤ 4, so the height becomes 4 / 1.33 ≈ 3.01. With w = 2 and h = 2 the width becomes
// 2.66.
void modiesc(float& xmin, float& xmax, float& ymin, float& ymax)
{
    const float w = xmax - xmin, h = ymax - ymin;
    if (1.33f * h <= w) {
        const float c = (ymin + ymax) / 2.0f;
        ymin = c - w / 1.33f / 2.0f;
        ymax = c + w / 1.33f / 2.0f;
    } else {
        const float c = (xmin + xmax) / 2.0f;
        xmin = c - 1.33f * h / 2.0f;
        xmax = c + 1.33f * h / 2.0f;
    }
}

void cover(float& xmin, float xmax, float ymin, float ymax)
{
    menu::inimenu(1, 3);
    xmin = xmin - (xmax - xmin) / 8.0f;
    menu::echumenu(1, xmin, xmax, ymin, ymax);
    for (const auto& [label, key] :
         {std::pair{"Normal", 'N'}, {"sHading", 'H'}, {"eQuiline", 'Q'}, {"Vectors", 'V'}, {"Mesh/dom", 'M'},
          {"Zoom", 'Z'}, {"Continue", 'C'}, {"Print", 'P'}, {"cLean", 'L'}, {"numer/eXit", 'X'}, {"End", 'E'},
          {"Draw", 'D'}})
        menu::defamenu(label, key);
    menu::afmenu();
}

void segg(float xa, float ya, float xb, float yb)
{
    const float px[2] = {xa, xb}, py[2] = {ya, yb};
    gks::gpl(2, px, py);
}

// Each element is drawn as a closed polygon, and each vertex moves toward the centroid by 1/f of
// the distance: 10% for compact, 0.1% for normal. An element is a quadrilateral when node 4 is
// non-zero. Elements whose cotri is non-zero take colour 3, and a hard copy draws every element in
// colour 1.
void mesh(int ne, int icompac, int iprint)
{
    const float f = icompac == 1 ? 10.0f : 1000.0f;
    for (int e = 1; e <= ne; ++e) {
        const int n = cmn11.no(e, 4) != 0 ? 4 : 3;
        const int m = cmn11.no(e, 5);
        int colour = m == 1 ? 1 : (m == 25 ? 13 : 2);
        if (std::fabs(cmn1.cotri(e)) > 1.0e-6f) colour = 3;
        gks::gsplci(iprint == 1 ? 1 : colour);
        float cx = 0.0f, cy = 0.0f;
        for (int j = 1; j <= n; ++j) {
            cx = cx + cmn4.x(cmn11.no(e, j));
            cy = cy + cmn4.y(cmn11.no(e, j));
        }
        cx = cx / static_cast<float>(n);
        cy = cy / static_cast<float>(n);
        float px[5], py[5];
        // j runs to n so that j % n + 1 repeats the first node and closes the outline.
        for (int j = 0; j <= n; ++j) {
            const int p = cmn11.no(e, j % n + 1);
            px[j] = cmn4.x(p) + (cx - cmn4.x(p)) / f;
            py[j] = cmn4.y(p) + (cy - cmn4.y(p)) / f;
        }
        gks::gpl(n + 1, px, py);
    }
}

// The arrow is centred on (x, y) with its tip at distance l. The head is a thin triangle with a
// 7.5° half-angle that reaches back 2l from the tip. Example: l = 1, a = 0 puts the tip at (1, 0)
// and the base corners at about (−0.98, ±0.26). line_only draws just the segment from −l to +l.
void tracfle(float x, float y, float l, float a, bool line_only)
{
    const float c = std::cos(a), s = std::sin(a);
    const float tx = x + l * c, ty = y + l * s;
    if (line_only) {
        segg(x - l * c, y - l * s, tx, ty);
        return;
    }
    const float b = 2.0f * l, h = 3.1415925f / 24.0f;
    const float u = l - b * std::cos(h), w = b * std::sin(h);
    const float x1 = x + c * u - s * w, y1 = y + s * u + c * w;
    const float x2 = x + c * u + s * w, y2 = y + s * u - c * w;
    segg(tx, ty, x1, y1);
    segg(tx, ty, x2, y2);
    segg(x1, y1, x2, y2);
}

// Sampling is done at the centres of a grid with 20 cells along the longer side. Example: w = 10,
// h = 5 gives ny = 10 and dx = dy = 0.5. The first pass records each hit and the smallest and
// largest magnitude, and the second pass draws using that range.
void vector(int ncle, int nea, int ikind, int imag, int nrtip, float xmin, float xmax, float ymin, float ymax,
            int iprint, int inib)
{
    // On the screen the arrows are yellow: they run along the flux lines,
    // which are white, and would vanish under them in the iron.
    int colour = 6;
    if (inib == 1) colour = 1;
    if (iprint == 0) colour = arrow_colour;
    gks::gsplci(colour);
    const float w = xmax - xmin, h = ymax - ymin;
    int nx = 20, ny = 20;
    if (w >= h) ny = std::max(1, static_cast<int>(20.0f * h / w + 0.5f));
    else nx = std::max(1, static_cast<int>(20.0f * w / h + 0.5f));
    const float dx = w / static_cast<float>(nx), dy = h / static_cast<float>(ny);
    const float coefc = 1.1f * (dx + dy) / 2.0f;
    struct Arrow {
        float x, y, mu;
        int e;
    };
    std::vector<Arrow> arrows;
    float hmi = 1.0e9f, hma = -1.0e9f;
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const float y = ymin + (static_cast<float>(j) - 0.5f) * dy;
            const float x = xmin + (static_cast<float>(i) - 0.5f) * dx;
            // tproc returns 0 for a point in no element, and such a cell gets no arrow.
            const int e = tproc(x, y, nea);
            if (e == 0) continue;
            const float hx = cmn5.hx(e), hy = cmn5.hy(e);
            float mu = 1.0f;
            // Only a magnetic scalar-potential run scales H by the material's mu; otherwise mu
            // stays 1.
            if (ikind == 0 && imag == 1) {
                float bx, by, br, bt, sigma, vx, vy;
                perm(cmn22.noa(e, 4), hx, hy, mu, bx, by, br, bt, sigma, vx, vy, 0, nrtip);
            }
            float f = std::sqrt(hx * hx + hy * hy) * mu;
            // For kind 20 the magnitude also takes in the imaginary parts hxi and hyi.
            if (ncle == 20) f = std::sqrt(hx * hx + cmn5.hxi(e) * cmn5.hxi(e) + hy * hy + cmn5.hyi(e) * cmn5.hyi(e));
            hmi = std::min(hmi, f);
            hma = std::max(hma, f);
            arrows.push_back({x, y, mu, e});
        }
    for (const Arrow& a : arrows) {
        const float hx = cmn5.hx(a.e), hy = cmn5.hy(a.e);
        // With a vector potential, the direction is (hx, hy) turned a quarter turn; otherwise it
        // is mu·H.
        const float ux = ikind == 1 ? -hy : a.mu * hx, uy = ikind == 1 ? hx : a.mu * hy;
        if (ux == 0.0f && uy == 0.0f) continue;
        // The length grows with the square root of the magnitude's share of
        // the range: a field ten times weaker than the iron's still shows
        // its direction at a third of the longest arrow.  Equal magnitudes
        // everywhere: every arrow at the least length.
        const float span = hma - hmi;
        const float share = span > 0.0f ? (std::sqrt(hx * hx + hy * hy) * a.mu - hmi) / span : 0.0f;
        float l = (coefc / 2.0f) * std::sqrt(std::max(share, 0.0f));
        // The shortest arrow is one fifth of the longest. For coefc = 0.55, lengths run from 0.055
        // to 0.275.
        l = std::max(l, (coefc / 2.0f) / 5.0f);
        float ang = std::atan2(uy, ux);
        // Angles are moved into 0 to 2π.
        if (ang < 0.0f) ang = ang + 6.283f;
        tracfle(a.x, a.y, l, ang, ncle == 20);
    }
    // The line colour goes back to 1 so that later drawing is not yellow.
    gks::gsplci(1);
}

// Setting keys (M, N, V, Q, H) only change the selection and wait again; D draws it. The second
// switch handles the action keys D, X, E, L, C and Z. X returns to the caller with the state kept.
void desenho(Run& r)
{
    gks::open_screen();
    // Start: the whole domain, no selection.
    auto start = [&] {
        limite(r.nna, d.xmin, d.xmax, d.ymin, d.ymax);
        cover(d.xmin, d.xmax, d.ymin, d.ymax);
        d.clear_selection();
        d.iprint = 0;
        menu::ecrdial(start_prompt);
    };
    start();
    for (;;) {
        int key;
        // The first visit behaves as if Normal and then Draw had been chosen.
        if (iinit == 1) {
            d.outlines();
            d.ipot = 1;
            nbval = 27;
            d.ipotpot = 1;
            d.ival = 1;
            key = 'D';
            iinit = 0;
        } else {
            do key = wait_key();
            while (std::string_view("PMNVQHDXELCZ").find(static_cast<char>(key)) == std::string_view::npos);
            menu::effdial();
            // Printing needs a second P. Any other second key is handled below as that command.
            if (key == 'P') {
                common::bell();
                menu::ecrdial("Click on " + q + "Print" + q + " Again to Confirm");
                key = wait_key();
                if (key == 'P') {
                    menu::effdial();
                    print(r);
                    continue;
                }
                menu::effdial();
            }
            switch (key) {
            case 'M': {
                sub_bar({{"Domain", 'D'}, {" ", ' '}, {" ", ' '}, {"Size Elem", ' '}, {"--->", ' '}, {"Normal", 'N'}, {"Compact", 'C'}});
                int k;
                do k = wait_key();
                while (k != 'C' && k != 'N' && k != 'D');
                // Domain adds the outlines with inib 0. Normal and Compact add the mesh layer
                // instead.
                if (k == 'D') {
                    d.outlines();
                    d.inib = 0;
                } else {
                    d.imesh = 1;
                    d.icompac = k == 'C' ? 1 : 0;
                }
                fresh_screen(r, true);
                menu::ecrdial(start_prompt);
                continue;
            }
            case 'N':
                d.outlines();
                d.ipot = 1;
                nbval = 27;
                d.ipotpot = 1;
                d.ival = 1;
                continue;
            case 'V':
                d.outlines();
                d.ivect = 1;
                continue;
            case 'Q': {
                d.ipot = 1;
                d.ipotpot = quantity_menu(r, true);
                menu::ecrdial("Select " + q + "Default" + q + " or " + q + "Specified" + q);
                int k;
                for (;;) {
                    k = wait_key();
                    if (k == 'D' || k == 'S') break;
                    common::bell();
                }
                // Default keeps the current window. Specified goes to the text dialog for nbval
                // and ival and then reopens the screen.
                if (k == 'D') {
                    d.ival = 1;
                    nbval = 17;
                    fresh_screen(r, false);
                    menu::ecrdial("Click " + q + "Draw" + q);
                } else {
                    fresh_screen(r, true);
                    menu::effdial();
                    dialog(nbval, d.ival);
                    gks::open_screen();
                    cover(d.xmin, d.xmax, d.ymin, d.ymax);
                    menu::ecrdial("Click " + q + "Draw" + q);
                }
                continue;
            }
            case 'H':
                d.idens = 1;
                d.outlines();
                d.idenspot = quantity_menu(r, false);
                fresh_screen(r, true);
                menu::ecrdial(start_prompt);
                continue;
            default: break;
            }
        }
        switch (key) {
        case 'D': draw_layers(r); break;
        case 'X': gks::close_screen(); return;
        case 'E':
            gks::close_screen();
            // finish closes the graphics and calls common::stop(0).
            finish();
        case 'L':
            gks::gclrwk(1, 1);
            start();
            break;
        case 'C':
            d.iprint = 0;
            fresh_screen(r, true);
            draw_layers(r);
            break;
        case 'Z':
            // After zooming, the colour map's 1.33 shape is reapplied, and cover widens the left
            // edge again.
            zoom_window(d.xmin, d.xmax, d.ymin, d.ymax);
            d.iprint = 0;
            gks::gclrwk(1, 1);
            if (d.idens == 1) modiesc(d.xmin, d.xmax, d.ymin, d.ymax);
            cover(d.xmin, d.xmax, d.ymin, d.ymax);
            draw_layers(r);
            break;
        default: break;
        }
    }
}

} // namespace post
