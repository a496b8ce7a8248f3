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



// Deletes the lines of the given kinds, moving the later ones down.
void delete_lines(Run& r, bool thermal)
{
    for (int t = 1; t <= r.nfron;) {
        const int k = reg1.icdterm(t);
        const bool gone = thermal ? (k == 1 || k == 2) : k == 0;
        if (!gone) {
            ++t;
            continue;
        }
        for (int i = t; i < r.nfron; ++i) {
            for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(i, j) = reg1.nfo(i + 1, j);
            reg1.vi(i) = reg1.vi(i + 1);
            reg1.icdterm(i) = reg1.icdterm(i + 1);
            reg1.hh(i) = reg1.hh(i + 1);
        }
        for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(r.nfron, j) = 0;
        --r.nfron;
    }
}

// A new line (its nodes cleared); false when the table is full.
bool new_line(Run& r, float value, int kind, float coeff)
{
    if (r.nfron >= max_lines) {
        menu::ecrdial("No more than 300 boundary lines");
        common::bell();
        common::bell();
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
    r.nonper = nonper;
    const int n = r.icar == 1 ? r.iyt + 1 : r.ixt + 1;
    const int w = r.icar == 1 ? r.ixt + 1 : r.iyt + 1;
    r.irep = std::min(n, max_pairs);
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

void prolin(const Run& r, int np1, int np2)
{
    const int line = r.nfron;
    const auto& x = area.xcor;
    const auto& y = area.ycor;
    int j = 0;
    auto add = [&](int n) {
        if (j < max_line_nodes - 1) reg1.nfo(line, ++j) = n;
    };
    if (r.icar == 1) {
        const int a = std::min(np1, np2), b = std::max(np1, np2);
        if (std::fabs(x(a) - x(b)) > std::fabs(y(a) - y(b)))
            for (int n = a; n <= b; ++n) add(n);
        else
            for (int n = a; n <= b; n += r.ixt + 1) add(n);
        return;
    }
    const float r1 = std::hypot(x(np1), y(np1)), r2 = std::hypot(x(np2), y(np2));
    const float t1 = polar_angle(x(np1), y(np1)), t2 = polar_angle(x(np2), y(np2));
    if (std::fabs(r1 - r2) > 0.0001f && std::fabs(t1 - t2) > 0.0001f) return;  // neither arc nor radial line
    if (std::fabs(r1 - r2) > std::fabs(t1 - t2)) {
        const int a = std::min(np1, np2), b = std::max(np1, np2);
        const int s = r.icirc == 1 ? r.iyt : r.iyt + 1;
        for (int n = a; n <= b; n += s) add(n);
        return;
    }
    int jg = 0;
    for (int k = 1; k <= r.icy; ++k)
        if (std::fabs(raux.yaux(k) - t1) < 0.001f) {
            jg = k;
            break;
        }
    if (jg == 0) {
        common::say(" Angle not founded");
        close_screen();
        gks::gclks();
        common::stop();
    }
    add(np1);
    int n = np1;
    int k = jg;
    int guard = 0;
    while (n != np2 && guard++ <= r.icy) {
        ++k;
        if (k > r.icy) {
            if (r.icirc == 1) {
                k = 2;
            } else {
                menu::ecrdial(" ATTENTION: Click on CounterClockwise Directi       on Or Straight Radial Lines");
                for (int q = 1; q <= max_line_nodes; ++q) reg1.nfo(line, q) = 0;
                return;
            }
        }
        prono(r.nno, r1 * std::cos(raux.yaux(k)), r1 * std::sin(raux.yaux(k)), n);
        add(n);
    }
}

void condc(Run& r, int icc)
{
    if (icc == 1) {
        if (r.iterm == 1) {
            common::bell();
            common::bell();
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
            prolin(r, np1, np2);
            draw_line(r.nfron);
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
        menu::defamenu("tot eLim", 'L');
        menu::defamenu("Exit", 'E');
        menu::afmenu();
        menu::ecrdial("Select the Option");
        int mot = 0;
        const std::string accepted = "TDPLACE";
        for (;;) {
            float xp, yp;
            menu::locatmenu(1, 1, mot, 1, xp, yp);
            if (mot > 0 && mot < 128 && accepted.find(static_cast<char>(mot)) != std::string::npos) break;
        }
        if (mot == 'E') {
            close_screen();
            return;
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
