// Boundary conditions: lines of nodes with an imposed value or convection,
// and periodic or anti-periodic pairs, from a menu of their own.
#include "nmgrid.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <algorithm>
#include <cmath>

namespace meshgen {

namespace {



// Deletes line t, moving the later ones down.
void delete_line(Run& r, int t)
{
    for (int i = t; i < r.nfron; ++i) {
        for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(i, j) = reg1.nfo(i + 1, j);
        reg1.vi(i) = reg1.vi(i + 1);
        reg1.icdterm(i) = reg1.icdterm(i + 1);
        reg1.hh(i) = reg1.hh(i + 1);
    }
    for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(r.nfron, j) = 0;
    --r.nfron;
}

// Whether line t belongs to the menu (thermal: convection and imposed
// temperature; electromagnetic: imposed potential).
bool of_menu(int t, bool thermal)
{
    const int k = reg1.icdterm(t);
    return thermal ? (k == 1 || k == 2) : k == 0;
}

// Deletes the lines of the given kinds.
void delete_lines(Run& r, bool thermal)
{
    for (int t = 1; t <= r.nfron;)
        if (of_menu(t, thermal)) delete_line(r, t);
        else ++t;
}

// A new line (its nodes cleared); false when the table is full.
bool new_line(Run& r, float value, int kind, float coeff)
{
    if (r.nfron >= max_lines) {
        menu::ecrdial("No more than 300 boundary lines");
        common::say(" No more than 300 Boundary Lines: remove some first");
        bell2();
        return false;
    }
    ++r.nfron;
    reg1.vi(r.nfron) = value;
    reg1.icdterm(r.nfron) = kind;
    reg1.hh(r.nfron) = coeff;
    for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(r.nfron, j) = 0;
    return true;
}

void line_of(Run& r, int first, int last, int step)
{
    if (!new_line(r, 0.0f, 0, 0.0f)) return;
    int j = 0;
    for (int n = first; n <= last && j < max_line_nodes; n += step) reg1.nfo(r.nfron, ++j) = n;
}

void whole_boundary(Run& r)
{
    delete_lines(r, false);
    const int ixt = r.ixt, iyt = r.iyt;
    if (r.icar == 1) {
        line_of(r, 1, ixt + 1, 1);
        line_of(r, iyt * (ixt + 1) + 1, (iyt + 1) * (ixt + 1), 1);
        line_of(r, 1, iyt * (ixt + 1) + 1, ixt + 1);
        line_of(r, ixt + 1, (iyt + 1) * (ixt + 1), ixt + 1);
    } else if (r.icirc == 0) {
        line_of(r, 1, iyt + 1, 1);
        line_of(r, ixt * (iyt + 1) + 1, (ixt + 1) * (iyt + 1), 1);
        line_of(r, 1, ixt * (iyt + 1) + 1, iyt + 1);
        line_of(r, iyt + 1, (ixt + 1) * (iyt + 1), iyt + 1);
    } else {
        for (int ring : {0, ixt}) {
            line_of(r, ring * iyt + 1, (ring + 1) * iyt, 1);
            reg1.nfo(r.nfron, iyt + 1) = ring * iyt + 1;  // closed
        }
    }
}

void pairs(Run& r, int nonper)
{
    if (r.icirc != 0) return;
    const int n = r.icar == 1 ? r.iyt + 1 : r.ixt + 1;
    const int w = r.icar == 1 ? r.ixt + 1 : r.iyt + 1;
    if (n > max_pairs) {  // a pair for every row or none: a part of them would be a wrong condition
        common::say(" More than" + common::fmt_i(max_pairs, 4) + " Periodic Pairs (" + common::fmt_i(n, 4) +
                    "): none are set");
        bell2();
        return;
    }
    r.nonper = nonper;
    r.irep = n;
    for (int k = 1; k <= r.irep; ++k) {
        reg1.mrep(k, 1) = (k - 1) * w + 1;
        reg1.mrep(k, 2) = (k - 1) * w + w;
    }
}

// A value read in the dialog line: a non-blank line whose first 16
// characters hold a number.
float dialog_value(const std::string& text)
{
    for (;;) {
        menu::ecrdial(text);
        const std::string line = menu::litdial(80);
        float v;
        if (!common::trimmed_right(line).empty() && common::read_field_real(common::field(line, 1, 16), 0, v))
            return v;
    }
}

void draw_line(int i)
{
    const int kind = reg1.icdterm(i);
    gks::gsln(kind == 0 ? 1 : 4);
    gks::gsplci(kind == 0 ? 14 : (kind == 1 ? 5 : 2));
    for (int j = 1; j < max_line_nodes && reg1.nfo(i, j + 1) != 0; ++j) {
        const int a = reg1.nfo(i, j), b = reg1.nfo(i, j + 1);
        const float x[2] = {area.xcor(a), area.xcor(b)}, y[2] = {area.ycor(a), area.ycor(b)};
        gks::gpl(2, x, y);
    }
    gks::gsplci(1);
    gks::gsln(1);
}

} // namespace

void prono(int nno, float x1, float y1, int& np)
{
    float best = 1e15f;
    np = 0;
    for (int i = 1; i <= nno; ++i) {
        const float d = std::sqrt((area.xcor(i) - x1) * (area.xcor(i) - x1) + (area.ycor(i) - y1) * (area.ycor(i) - y1));
        if (d < best) {
            best = d;
            np = i;
        }
    }
}

bool prolin(const Run& r, int np1, int np2)
{
    // The line follows the grid's node numbering: Cartesian, row by row;
    // polar, ring by ring (s nodes a ring).  Two nodes lie on one grid line
    // when they share a row or column (a ring or an angle), which needs no
    // tolerance on coordinates.
    const int line = r.nfron;
    int j = 0;
    auto add = [&](int n) {
        if (j < max_line_nodes) reg1.nfo(line, ++j) = n;
    };
    const int s = r.icar == 1 ? r.ixt + 1 : (r.icirc == 1 ? r.iyt : r.iyt + 1);
    const int a = std::min(np1, np2), b = std::max(np1, np2);
    const int ring1 = (np1 - 1) / s, ring2 = (np2 - 1) / s;  // row (Cartesian) or ring (polar)
    const int pos1 = (np1 - 1) % s, pos2 = (np2 - 1) % s;    // column or angle
    if (r.icar == 1) {
        if (ring1 == ring2) {
            for (int n = a; n <= b; ++n) add(n);
        } else if (pos1 == pos2) {
            for (int n = a; n <= b; n += s) add(n);
        } else {
            menu::ecrdial("Not a Grid Line: Click Two Nodes of one Row or one Column");
            return false;
        }
        return true;
    }
    if (ring1 != ring2) {
        if (pos1 != pos2) {
            menu::ecrdial("Not an Arc nor a Radial Line: Click Two Nodes of one Ring or one Angle");
            return false;
        }
        for (int n = a; n <= b; n += s) add(n);  // a radial line
        return true;
    }
    // An arc, counter-clockwise from the first node to the second; past the
    // last angle only a full circle goes on at its first.
    if (pos2 < pos1 && r.icirc == 0) {
        menu::ecrdial(" ATTENTION: Click on CounterClockwise Directi       on Or Straight Radial Lines");
        return false;
    }
    for (int p = pos1;; p = (p + 1) % s) {
        add(ring1 * s + p + 1);
        if (p == pos2) break;
    }
    return true;
}

void condc(Run& r, int icc)
{
    if (icc == 1) {
        if (r.iterm == 1) {
            bell2();
        } else {
            whole_boundary(r);
        }
        close_screen();
        return;
    }
    if (icc == 3 || icc == 4) {
        pairs(r, icc == 4 ? 1 : 0);
        close_screen();
        return;
    }
    // D and C: lines by picking, sharing one value.
    float value, coeff = 0.0f;
    int kind;
    if (icc == 6) {
        value = dialog_value("External Temperature (Celsius)=") + 273.0f;
        coeff = dialog_value(" Coeff. H - Heat Transm. by Convection=");
        kind = 1;
    } else if (r.iterm == 0) {
        value = dialog_value("Imposed Potential=");
        kind = 0;
    } else {
        value = dialog_value("Imposed Temperature (Celsius)=") + 273.0f;
        kind = 2;
    }
    int key = 0, lmeio = 0;
    float x1 = 0, y1 = 0, xcorr = 0, xcorf = 0;
    for (;;) {
        close_screen();
        open_screen();
        vertrr(r, key, x1, y1, lmeio, xcorr, xcorf, 3, 0);
        if (key == 'E') break;
        bool zoom = false;
        while (!zoom) {
            if (!new_line(r, value, kind, coeff)) break;
            auto node = [&](int& np) {
                prono(r.nno, x1, y1, np);
                while (!(key == 13 || key > 200)) {
                    gks::locat(1, 1, key, 1, x1, y1);
                    prono(r.nno, x1, y1, np);
                }
            };
            int np1, np2;
            node(np1);
            key = 0;
            node(np2);
            if (prolin(r, np1, np2)) {
                draw_line(r.nfron);
            } else {  // refused (the dialog line says why): the line goes
                bell2();
                delete_line(r, r.nfron);
            }
            for (;;) {
                menu::locatmenu(1, 1, key, 1, x1, y1);
                if (key == 13 || key > 200) break;
                if (key == 'Z') {
                    zoom = true;
                    break;
                }
                if (key == 'E') {
                    close_screen();
                    return;
                }
            }
        }
        if (!zoom) break;
    }
    close_screen();
}

void remove_picked_line(Run& r)
{
    menu::ecrdial("Click on a Node of the Line to Remove");
    int key = 0;
    float x1 = 0.0f, y1 = 0.0f;
    do {
        menu::locatmenu(1, 1, key, 1, x1, y1);
        if (key == 'E') return;
    } while (!(key == 13 || key > 200));
    int np;
    prono(r.nno, x1, y1, np);
    // The latest line of this menu's kinds through the node.
    for (int t = r.nfron; t >= 1; --t) {
        if (!of_menu(t, r.iterm == 1)) continue;
        for (int j = 1; j <= max_line_nodes && reg1.nfo(t, j) != 0; ++j)
            if (reg1.nfo(t, j) == np) {
                delete_line(r, t);
                return;
            }
    }
    bell2();
}

void entrcc(Run& r)
{
    for (;;) {
        show_model(r);
        if (r.iterm == 0) menu::defamenu("Tot dirch", 'T');
        menu::defamenu("part Dirch", 'D');
        if (r.iterm == 1) menu::defamenu("Conv/rad", 'C');
        if (r.iterm == 0 && r.icirc == 0) {
            menu::defamenu("Perid(x/t)", 'P');
            menu::defamenu("Anti-per", 'A');
        }
        menu::defamenu("Rem line", 'R');
        menu::defamenu("tot eLim", 'L');
        menu::defamenu("Exit", 'E');
        menu::afmenu();
        menu::ecrdial("Select the Option");
        int mot = 0;
        const std::string accepted = "TDPLACER";
        for (;;) {
            float xp, yp;
            menu::locatmenu(1, 1, mot, 1, xp, yp);
            if (mot > 0 && mot < 128 && accepted.find(static_cast<char>(mot)) != std::string::npos) break;
        }
        if (mot == 'E') {
            close_screen();
            return;
        }
        if (mot == 'R') {
            remove_picked_line(r);
            close_screen();
            continue;
        }
        if (mot == 'L') {
            r.irep = 0;
            delete_lines(r, r.iterm == 1);
            close_screen();
            continue;
        }
        const int icc = mot == 'T' ? 1 : mot == 'D' ? 2 : mot == 'P' ? 3 : mot == 'A' ? 4 : 6;
        condc(r, icc);
    }
}

} // namespace meshgen
