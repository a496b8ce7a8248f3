// The model in the window, the main menu, and the library listing.
#include "nmgrid.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "files/matlib.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <algorithm>
#include <cmath>

namespace meshgen {

using common::say;

namespace {

// The colour of the sources of negative current (dodger blue; red is the
// positive one).
constexpr int source_return_colour = 31;

// Draws one two-point polyline in the current colour and line style.
void segment(float x0, float y0, float x1, float y1)
{
    const float x[2] = {x0, x1}, y[2] = {y0, y1};
    gks::gpl(2, x, y);
}

// Marks element e by its diagonal from corner 1 to corner 3 and, on a quadrilateral (column 4
// nonzero), also from corner 2 to corner 4; it is drawn over the outline in whatever colour the
// caller set.
void diagonals(int e)
{
    const auto& k = reg1.ktri;
    const auto& x = area.xcor;
    const auto& y = area.ycor;
    segment(x(k(e, 1)), y(k(e, 1)), x(k(e, 3)), y(k(e, 3)));
    if (k(e, 4) != 0) segment(x(k(e, 2)), y(k(e, 2)), x(k(e, 4)), y(k(e, 4)));
}

} // namespace

// Rings the console bell twice, the signal for a refused pick or action.
void bell2()
{
    common::bell();
    common::bell();
}

// Shifts atan2 into [0, 2π): for (0, -1), -π/2 becomes 3π/2, about 4.712.
float polar_angle(float x, float y)
{
    float t = std::atan2(y, x);
    if (t < 0.0f) t = t + 2.0f * bpi.pi;
    return t;
}

// Folds the angle into [yaux(1) - 0.0005, yaux(1) - 0.0005 + 2π), so angles count from the first
// grid angle; with yaux(1) = π/2, the point (1, 0) gives 0, which is below the start and becomes
// 2π.
float grid_angle(float x, float y)
{
    const float twopi = 2.0f * bpi.pi;
    const float start = raux.yaux(1) - 0.0005f;  // a node on the first grid angle stays on it
    float t = std::atan2(y, x);
    while (t < start) t = t + twopi;
    while (!(t < start + twopi)) t = t - twopi;
    return t;
}

// Draws in layers, each over the previous: element outlines, grid lines, material diagonals,
// source diagonals, boundary lines, then the periodic pair sides.
void tracele(const Run& r)
{
    const auto& k = reg1.ktri;
    const auto& x = area.xcor;
    const auto& y = area.ycor;
    for (int e = 1; e <= r.nel; ++e) {
        const int n = k(e, 4) != 0 ? 4 : 3;
        float px[5], py[5];
        for (int j = 0; j < n; ++j) {
            px[j] = x(k(e, j + 1));
            py[j] = y(k(e, j + 1));
        }
        // Repeats the first corner to close the outline, so a triangle passes 4 points and a
        // quadrilateral 5.
        px[n] = px[0];
        py[n] = py[0];
        gks::gpl(n + 1, px, py);
    }
    const int ixr = r.ix, iyr = r.iy;
    // Grid lines are drawn only when both directions have grid values.
    if (ixr > 0 && iyr > 0) {
        gks::gsplci(6);
        const auto& xre = area.xre;
        const auto& yre = area.yre;
        if (r.icar == 1) {
            // Only interior lines (2 to ix - 1) are drawn, because the first and last fall on the
            // outer element edges already traced.
            for (int i = 2; i <= ixr - 1; ++i) segment(xre(i), yre(1), xre(i), yre(iyr));
            for (int i = 2; i <= iyr - 1; ++i) segment(xre(1), yre(i), xre(ixr), yre(i));
        } else {
            // Each interior radius is drawn as ny(p) chords per angular interval p; with yre(p) =
            // 0, yre(p + 1) = 0.5 and ny(p) = 5, the step is 0.1 and five chords are drawn.
            for (int i = 2; i <= ixr - 1; ++i)
                for (int p = 1; p <= iyr - 1; ++p) {
                    const float step = (yre(p + 1) - yre(p)) / static_cast<float>(area.ny(p));
                    float a = yre(p);
                    for (int s = 1; s <= area.ny(p); ++s) {
                        segment(xre(i) * std::cos(a), xre(i) * std::sin(a), xre(i) * std::cos(a + step),
                                xre(i) * std::sin(a + step));
                        a = a + step;
                    }
                }
            // Radial lines join the innermost and outermost radius at each interior grid angle.
            for (int i = 2; i <= iyr - 1; ++i)
                segment(xre(1) * std::cos(yre(i)), xre(1) * std::sin(yre(i)), xre(ixr) * std::cos(yre(i)),
                        xre(ixr) * std::sin(yre(i)));
        }
    }
    for (int e = 1; e <= r.nel; ++e) {
        const int m = k(e, 5);
        // Material 1 gets no mark. Materials above 15 reuse colour m - 15, so 17 draws in 2, and
        // colour 3 is moved to 14 because 3 marks positive sources.
        if (m == 1) continue;
        int colour = m > 15 ? m - 15 : m;
        if (colour == 3) colour = 14;
        gks::gsplci(colour);
        diagonals(e);
    }
    // Sources by the sign of their current: positive in red, negative (a
    // coil's return side) in blue.
    for (int e = 1; e <= r.nel; ++e) {
        // cotrr is used unless its magnitude is below 1e-6, then cotrf; an element with both below
        // that is not drawn as a source.
        const float c = !(std::fabs(reg1.cotrr(e)) < 1e-6f) ? reg1.cotrr(e) : reg1.cotrf(e);
        if (std::fabs(c) < 1e-6f) continue;
        gks::gsplci(c > 0.0f ? 3 : source_return_colour);
        diagonals(e);
    }
    if (r.nfron > 0) {
        auto line = [&](int i) {
            float px[max_line_nodes], py[max_line_nodes];
            int n = 0;
            // A line's nodes run up to its first 0 entry, and a line with fewer than two nodes
            // draws nothing.
            while (n < max_line_nodes && reg1.nfo(i, n + 1) != 0) {
                px[n] = x(reg1.nfo(i, n + 1));
                py[n] = y(reg1.nfo(i, n + 1));
                ++n;
            }
            if (n >= 2) gks::gpl(n, px, py);
        };
        gks::gsplci(14);
        for (int i = 1; i <= r.nfron; ++i)
            if (reg1.icdterm(i) == 0) line(i);
        // Lines with a nonzero kind are dashed (style 4): colour 5 for kind 1 and colour 2
        // otherwise.
        gks::gsln(4);
        for (int i = 1; i <= r.nfron; ++i)
            if (reg1.icdterm(i) != 0) {
                gks::gsplci(reg1.icdterm(i) == 1 ? 5 : 2);
                line(i);
            }
    }
    if (r.irep > 0) {
        gks::gsplci(4);
        const auto& mr = reg1.mrep;
        // Only two segments are drawn, each joining the first and last pair's node on one side,
        // which traces the two matched edges.
        segment(x(mr(1, 1)), y(mr(1, 1)), x(mr(r.irep, 1)), y(mr(r.irep, 1)));
        segment(x(mr(1, 2)), y(mr(1, 2)), x(mr(r.irep, 2)), y(mr(r.irep, 2)));
    }
    // Restores colour 1 and the solid line for whatever is drawn next.
    gks::gsplci(1);
    gks::gsln(1);
}

void show_model(const Run& r)
{
    float xmin = 1e10f, xmax = -1e10f, ymin = 1e10f, ymax = -1e10f;
    for (int i = 1; i <= r.nno; ++i) {
        xmin = std::min(xmin, area.xcor(i)), xmax = std::max(xmax, area.xcor(i));
        ymin = std::min(ymin, area.ycor(i)), ymax = std::max(ymax, area.ycor(i));
    }
    // Fits the window to the node bounding box with a margin of 1/15 of its extent on each side: x
    // from 0 to 30 gives dx 2 and a window from -2 to 32.
    const float dx = (xmax - xmin) / 15.0f, dy = (ymax - ymin) / 15.0f;
    open_screen();
    menu::inimenu(1, 3);
    menu::echumenu(1, xmin - dx, xmax + dx, ymin - dy, ymax + dy);
    tracele(r);
}

char menup(const Run& r)
{
    show_model(r);
    const struct { const char* label; char key; } items[] = {
        {"Mater", 'M'}, {"Nmmat.dat", 'N'}, {"J-curr", 'J'}, {"Q-term", 'Q'},
        {"electrm bC", 'C'}, {"Therm bc", 'T'}, {"End", 'E'}};
    for (const auto& it : items) menu::defamenu(it.label, it.key);
    menu::afmenu();
    menu::ecrdial("Select the Option");
    int mot = 0;
    for (;;) {
        float xp, yp;
        // Waits until a key from the accepted set arrives. Codes outside 1 to 127 are rejected
        // before the char conversion, and lower-case keys are returned as typed, so the caller
        // must handle both cases.
        menu::locatmenu(1, 1, mot, 1, xp, yp);
        const std::string accepted = "MJQCTmjqctEeNn";
        if (mot > 0 && mot < 128 && accepted.find(static_cast<char>(mot)) != std::string::npos) break;
    }
    close_screen();
    return static_cast<char>(mot);
}

void matex()
{
    files::MatLib lib;
    if (!lib.open(files::nmmat_file)) common::file_fault(files::nmmat_file, "cannot be opened");
    std::vector<files::MaterialRecord> recs;
    // Every record is read before anything is printed; record m is stored at index m - 1.
    for (int m = 1; m <= files::max_materials; ++m) recs.push_back(lib.record(m));
    common::blank_lines(2);
    say("  Material  Type     Title");
    say("  --------  ----     -----");
    for (int m = 1; m <= files::max_materials; ++m) {
        const auto& rec = recs[static_cast<std::size_t>(m - 1)];
        // Unused slots (type NAO) are skipped in both tables, and type IMA is listed as MAG.
        if (rec.tipo == "NAO") continue;
        say("    " + common::fmt_i(m, 2) + "      " + (rec.tipo == "IMA" ? std::string("MAG") : rec.tipo) + "     " +
            rec.title);
    }
    say();
    say(" Type <Enter>");
    common::read_line();
    common::blank_lines(2);
    say(" Mat    Perm       Bcx     Bcy     Bcr     Bct    Cond      Vel.X     Vel.Y");
    say(" ---    ----       ---     ---     ---     ---    ----      -----     -----");
    for (int m = 1; m <= files::max_materials; ++m) {
        const auto& rec = recs[static_cast<std::size_t>(m - 1)];
        if (rec.tipo == "NAO") continue;
        say(common::fmt_i(m, 3) + "  " + common::fmt_e(rec.xmui, 9, 4) + " " + common::fmt_f(rec.bcx, 7, 3) + " " +
            common::fmt_f(rec.bcy, 7, 3) + " " + common::fmt_f(rec.bcr, 7, 3) + " " + common::fmt_f(rec.bct, 7, 3) +
            "  " + common::fmt_e(rec.cond, 8, 3) + " " + common::fmt_e(rec.velx, 9, 3) + " " +
            common::fmt_e(rec.vely, 9, 3));
    }
    say();
    say(" Type <Enter>");
    common::read_line();
}

} // namespace meshgen
