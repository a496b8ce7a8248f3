// Materials and sources assigned to blocks of grid cells by clicking two
// corner cells in the window, and the picking window shared with the
// boundary-condition lines.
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

namespace {

// The box shown by the picking window (kept across calls so that a redraw
// after a zoom stays zoomed until a full view is asked for).
struct Box {
    float xmin, xmax, ymin, ymax;
};

Box full_view(const Run& r)
{
    Box b{1e6f, -1e6f, 1e6f, -1e6f};
    for (int i = 1; i <= r.nno; ++i) {
        b.xmin = std::min(b.xmin, area.xcor(i)), b.xmax = std::max(b.xmax, area.xcor(i));
        b.ymin = std::min(b.ymin, area.ycor(i)), b.ymax = std::max(b.ymax, area.ycor(i));
    }
    const float dx = (b.xmax - b.xmin) * 0.06f, dy = (b.ymax - b.ymin) * 0.06f;
    return {b.xmin - dx, b.xmax + dx, b.ymin - dy, b.ymax + dy};
}


void draw_window(const Run& r, const Box& b, int itip)
{
    menu::inimenu(1, 3);
    menu::echumenu(1, b.xmin, b.xmax, b.ymin, b.ymax);
    menu::defamenu("Zoom", 'Z');
    if (itip <= 2) menu::defamenu("Continue", 'C');
    menu::defamenu("Exit", 'E');
    menu::afmenu();
    tracele(r);
}

// The instruction of the pick under way, shown again in the dialog line
// when the window is redrawn after a zoom.
std::string instruction;

void instruct(const std::string& text)
{
    instruction = text;
    menu::ecrdial(text);
}

// Reads the value of the command in the dialog line: a material that has an
// entry in the library, or a whole source number of at most 50; anything
// else is refused with the reason in front of the prompt.
void ask_value(int itip, int& lmeio, float& xcorr, float& xcorf, int icirc)
{
    const std::string prompt = itip == 1 ? std::string("Material Number=")
                                         : "Source Number:(0 for None; Otherwise +/-1 to +/-" + common::fmt_i(max_sources, 2) +
                                               "    )=";
    std::string refused;
    for (;;) {
        menu::ecrdial(refused + prompt);
        const std::string line = menu::litdial(80);
        if (common::trimmed_right(line).empty()) continue;
        refused = value_fault(itip, line, lmeio, xcorr);
        if (refused.empty()) break;
        refused += "  ";
        common::bell();
    }
    xcorf = 0.0f;
    if (itip == 1)
        instruct(icirc == 1 ? "Click on the Elements Defining Materials - COU      NTERCLOCKWISE"
                            : "Click on the Elements Defining Materials");
    else
        instruct(icirc == 1 ? "Click on the Elements Defining Sources - COUNT      ERCLOCKWISE"
                            : "Click on the Elements Defining Sources");
}

Box view;  // the box of the picking window

} // namespace

int vertrr(const Run& r, int& ia1, float& x1, float& y1, int& lmeio, float& xcorr, float& xcorf, int itip,
           int ivolta)
{
    int key = ia1;
    gks::gclrwk(1, 1);
    bool zoom = key == 'Z';
    bool asked = false;
    bool full = !zoom || view.xmax <= view.xmin;
    for (;;) {
        if (full) view = full_view(r);
        full = false;
        draw_window(r, view, itip);
        if (asked) menu::ecrdial(instruction);
        if (key == 'C') {
            ia1 = 'C';
            return ia1;
        }
        if (ivolta != 1 && !zoom && !asked) {
            if (itip == 3)
                instruct(r.icar == 1 ? "Click on the Nodes over the Straigh    t Line Defining Boundary Conditions"
                                     : "Click on the Nodes on CounterClockw    ise Arc Or on a Radial Line");
            else
                ask_value(itip, lmeio, xcorr, xcorf, r.icirc);
            asked = true;
        }
        gks::gsplci(1);
        float px = 0.0f, py = 0.0f;
        if (!zoom) {
            int mot = 0;
            for (;;) {
                menu::locatmenu(1, 1, mot, 1, px, py);
                if (mot == 201 || mot == 'Z' || mot == 'E' || mot == 'C') break;
            }
            if (mot == 'C') {
                gks::gclrwk(1, 1);
                key = 'C';
                full = true;
                continue;
            }
            if (mot != 'Z') {
                ia1 = mot;
                if (mot == 201) x1 = px, y1 = py;
                return ia1;
            }
            zoom = true;
        }
        // Zoom: two clicks give the corners of the new view.
        bool ended = false;
        for (;;) {
            int mot = 0;
            float ax = 0, ay = 0, bx = 0, by = 0;
            do menu::locatmenu(1, 1, mot, 1, ax, ay);
            while (mot != 201 && mot != 'C' && mot != 'E');
            if (mot == 'C') {
                gks::gclrwk(1, 1);
                key = 'C';
                full = true;
                ended = true;
                break;
            }
            if (mot == 'E') {  // ends the zoom only
                ended = true;
                break;
            }
            do menu::locatmenu(1, 1, mot, 1, bx, by);
            while (mot != 201);
            if (ax == bx || ay == by) {
                bell2();
                continue;
            }
            if (r.icar == 1) {
                view = {std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by)};
            } else {
                const float r1 = std::hypot(ax, ay), r2 = std::hypot(bx, by);
                const float t1 = polar_angle(ax, ay), t2 = polar_angle(bx, by);
                Box nb{1e10f, -1e10f, 1e10f, -1e10f};
                for (float rr : {r1, r2})
                    for (float tt : {t1, t2}) {
                        const float x = rr * std::cos(tt), y = rr * std::sin(tt);
                        nb.xmin = std::min(nb.xmin, x), nb.xmax = std::max(nb.xmax, x);
                        nb.ymin = std::min(nb.ymin, y), nb.ymax = std::max(nb.ymax, y);
                    }
                view = nb;
            }
            break;
        }
        zoom = false;
        asked = true;
        gks::gclrwk(1, 1);
        if (ended && key != 'C') continue;  // the zoom was abandoned: the same view again
    }
}

std::string value_fault(int itip, const std::string& line, int& lmeio, float& xcorr)
{
    // One number, the whole of the line: "1234" is not 123 nor "1 2" 12.
    const auto first = line.find_first_not_of(' ');
    const std::string typed = first == std::string::npos ? std::string() : common::trimmed_right(line.substr(first));
    float v;
    if (typed.empty() || typed.find(' ') != std::string::npos || !common::read_field_real(typed, 0, v) ||
        v != std::trunc(v))
        return "Whole Numbers Only.";
    if (itip == 2) {
        if (std::fabs(v) > static_cast<float>(max_sources)) return "At most 50.";
        xcorr = v;
        return {};
    }
    if (v < 1.0f || v > static_cast<float>(files::max_materials)) return "Materials are 1 to 30.";
    const int m = static_cast<int>(v);
    // An empty slot of a library that can be read is refused; without a
    // readable library (reported on the console) the number is kept.
    try {
        common::FileFaultRecovery recover;
        files::MatLib lib;
        if (!lib.open(files::nmmat_file)) common::file_fault(files::nmmat_file, "cannot be opened");
        if (lib.types()[static_cast<std::size_t>(m - 1)] == "NAO")
            return "Material" + common::fmt_i(m, 3) + " is Empty in nmmat.dat.";
    } catch (const common::FileFault&) {
    }
    lmeio = m;
    return {};
}

void procel(float xx, float yy, int icar, int icx, int icy, int& lx, int& ly)
{
    float xt = xx, yt = yy;
    if (icar == 0) {
        xt = std::hypot(xx, yy);
        yt = grid_angle(xx, yy);
    }
    lx = 0;
    ly = 0;
    const auto& xa = raux.xaux;
    const auto& ya = raux.yaux;
    if (xt < xa(1) || !(xt < xa(icx))) {
        bell2();
        return;
    }
    for (int i = 1; i <= icx; ++i)
        if (xa(i) > xt) {
            lx = i - 1;
            break;
        }
    if (yt < ya(1) || !(yt < ya(icy))) {
        bell2();
        ly = 0;
        return;
    }
    for (int i = 1; i <= icy; ++i)
        if (ya(i) > yt) {
            ly = i - 1;
            break;
        }
}

namespace {

int cell_element(const Run& r, int lx, int ly) { return r.icar == 1 ? (ly - 1) * r.ixt + lx : (lx - 1) * r.iyt + ly; }

void mark(float x, float y)
{
    const float px[2] = {x, x}, py[2] = {y, y};
    gks::gpl(2, px, py);
}

} // namespace

std::vector<std::pair<int, int>> block_cells(const Run& r, int ax, int ay, int bx, int by)
{
    std::vector<std::pair<int, int>> cells;
    std::vector<int> ys;
    if (r.icirc == 1) {
        const int count = by >= ay ? by - ay + 1 : r.iyt + by - ay + 1;
        for (int k = 0; k < count; ++k) ys.push_back((ay - 1 + k) % r.iyt + 1);
    } else {
        for (int y = std::min(ay, by); y <= std::max(ay, by); ++y) ys.push_back(y);
    }
    for (int x = std::min(ax, bx); x <= std::max(ax, bx); ++x)
        for (int y : ys) cells.emplace_back(x, y);
    return cells;
}

namespace {

void diagonals(int e, int colour)
{
    const auto& k = reg1.ktri;
    gks::gsplci(colour);
    const float ax[2] = {area.xcor(k(e, 1)), area.xcor(k(e, 3))}, ay[2] = {area.ycor(k(e, 1)), area.ycor(k(e, 3))};
    gks::gpl(2, ax, ay);
    const float bx[2] = {area.xcor(k(e, 2)), area.xcor(k(e, 4))}, by[2] = {area.ycor(k(e, 2)), area.ycor(k(e, 4))};
    gks::gpl(2, bx, by);
    gks::gsplci(1);
}


} // namespace

void assign_blocks(Run& r, int itip)
{
    int key = 0;
    int lmeio = 1;
    float xcorr = 0.0f, xcorf = 0.0f, x1 = 0.0f, y1 = 0.0f;
    for (;;) {  // step 1, again after a zoom asked between blocks
        open_screen();
        vertrr(r, key, x1, y1, lmeio, xcorr, xcorf, itip, 0);
        // "Continue" shows the full view once; the corner wait below then
        // takes the next event (calling again with 'C' would only return
        // 'C' again, for ever).
        if (key == 'C') vertrr(r, key, x1, y1, lmeio, xcorr, xcorf, itip, 1);
        if (key == 'E') {
            close_screen();
            return;
        }
        bool zoom_again = false;
        while (!zoom_again) {
            ++r.ib;  // a new block of the same value
            // A corner: the cell of the last pick, once it came with Enter or a button.
            auto corner = [&](int& lx, int& ly) {
                procel(x1, y1, r.icar, r.icx, r.icy, lx, ly);
                while (!(lx != 0 && ly != 0 && (key == 13 || key > 200))) {
                    menu::locatmenu(1, 1, key, 1, x1, y1);
                    if (key == 'E') return false;
                    if (key == 'C') {  // the full view, then wait again
                        vertrr(r, key, x1, y1, lmeio, xcorr, xcorf, itip, 1);
                        continue;
                    }
                    if (key == 'Z') {  // a zoom, which returns the next pick
                        vertrr(r, key, x1, y1, lmeio, xcorr, xcorf, itip, 1);
                        if (key == 'E') return false;
                        if (key == 'C') continue;
                    }
                    procel(x1, y1, r.icar, r.icx, r.icy, lx, ly);
                }
                mark(x1, y1);
                return true;
            };
            int ax, ay, bx, by;
            if (!corner(ax, ay)) {
                close_screen();
                return;
            }
            key = 0;
            if (!corner(bx, by)) {
                close_screen();
                return;
            }
            for (const auto& [cx, cy] : block_cells(r, ax, ay, bx, by)) {
                const int e = cell_element(r, cx, cy);
                if (itip == 1) {
                    reg1.ktri(e, 5) = lmeio;
                    int colour = lmeio > 15 ? lmeio - 15 : lmeio;
                    if (colour == 3) colour = 14;
                    diagonals(e, colour);
                } else {
                    reg1.cotrr(e) = xcorr;
                    reg1.cotrf(e) = xcorf;
                    diagonals(e, 3);
                }
            }
            // The next event: a new block, a full view, the end, or a zoom.
            for (;;) {
                menu::locatmenu(1, 1, key, 1, x1, y1);
                if (key == 13 || key > 200) break;
                if (key == 'C') {
                    vertrr(r, key, x1, y1, lmeio, xcorr, xcorf, itip, 1);
                    if (key == 13 || key > 200) break;
                }
                if (key == 'E') {
                    close_screen();
                    return;
                }
                if (key == 'Z') {
                    close_screen();
                    zoom_again = true;
                    break;
                }
            }
        }
    }
}

void blocos(Run& r) { assign_blocks(r, 1); }

void corrent(Run& r) { assign_blocks(r, 2); }

} // namespace meshgen
