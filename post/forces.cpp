// Magnetic forces: the Maxwell stress integrated along the drawn line (with
// the torque about the origin and, for complex fields, the continuous and
// double-frequency parts), and the Laplace force J x B on the conductors of
// a source or on the eddy currents of a region picked with the mouse.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "graphics/gkn.hpp"
#include "menu/menu.hpp"

#include <cmath>

namespace post {

using common::fmt_e;
using common::fmt_i;
using common::say;

float phase(float x, float y)
{
    if (std::fabs(x) < 1.0e-20f && std::fabs(y) < 1.0e-20f) return 0.0f;
    return std::atan2(y, x);
}

bool tenmax(float x1, float y1, float x2, float y2, const Run& r, PieceForce& f)
{
    f = PieceForce{};
    const float xm = (x1 + x2) / 2.0f, ym = (y1 + y2) / 2.0f;
    const int e1 = locate_expanded(xm, ym, r.nea);
    if (e1 == 0) return false;
    // The field of the element and, first order, the smoothed field of its nodes.
    float bx, by, bxs, bys, bxi = 0.0f, byi = 0.0f;
    int m;
    const bool scalar = r.imag == 1 && r.ikind == 0;
    if (parm1.ior == 1) {
        float sx = 0.0f, sy = 0.0f, p, pim;
        pot(r.nea, r.ncle, xm, ym, e1, sx, sy, p, pim);
        const float hx = cmn5.hx(e1), hy = cmn5.hy(e1);
        if (scalar) {
            bx = hx, by = hy, bxs = sx, bys = sy;
        } else {
            bx = -hy, by = hx, bxs = -sy, bys = sx;
        }
        if (r.ncle == 20) bxi = -cmn5.hyi(e1), byi = cmn5.hxi(e1);
        m = cmn22.noa(e1, 4);
    } else {
        // No smoothed field on the second-order mesh: both variants use the
        // element's own field.
        const int e2 = locate_second(xm, ym, r.nes);
        if (e2 == 0) return false;
        float g1, g2, g1i, g2i, p, pim;
        grad2(e2, xm, ym, r.ikind, r.iaxe, r.ncle, g1, g2, g1i, g2i, p, pim);
        if (scalar) {
            bx = g1, by = g2;
        } else {
            bx = -g2, by = g1;
        }
        bxs = bx, bys = by;
        if (r.ncle == 20) bxi = -g2i, byi = g1i;
        m = cmn22.ktri(e2, 9);
    }
    if (scalar) {
        float mu, cx, cy, cr, ct, sigma, vx, vy;
        perm(m, bx, by, mu, cx, cy, cr, ct, sigma, vx, vy, 0, r.nrtip);
        bx = mu * bx, by = mu * by, bxs = mu * bxs, bys = mu * bys;
    }
    const float len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    const float tn = phase(x2 - x1, y2 - y1) - parm1.pi / 2.0f;
    const float nx = len * std::cos(tn), ny = len * std::sin(tn);
    const float xm0 = parm1.xm0;
    if (r.ncle != 20) {
        f.fx = (2.0f * bx * by * ny + (bx * bx - by * by) * nx) / xm0 / 2.0f;
        f.fy = (2.0f * by * bx * nx + (by * by - bx * bx) * ny) / xm0 / 2.0f;
        f.fx1 = (2.0f * bxs * bys * ny + (bxs * bxs - bys * bys) * nx) / xm0 / 2.0f;
        f.fy1 = (2.0f * bys * bxs * nx + (bys * bys - bxs * bxs) * ny) / xm0 / 2.0f;
    } else {
        const float bxr = bx, byr = by;
        f.fxc = (2.0f * (bxi * byi + bxr * byr) * ny + (bxi * bxi + bxr * bxr - byr * byr - byi * byi) * nx) / 4.0f / xm0;
        f.fxar = (2.0f * (bxr * byr - bxi * byi) * ny + (bxr * bxr - bxi * bxi - byr * byr + byi * byi) * nx) / 4.0f / xm0;
        f.fxai = (2.0f * (byr * bxi + bxr * byi) * ny + 2.0f * (bxr * bxi - byr * byi) * nx) / 4.0f / xm0;
        f.fyc = (2.0f * (byi * bxi + byr * bxr) * nx + (byi * byi + byr * byr - bxr * bxr - bxi * bxi) * ny) / 4.0f / xm0;
        f.fyar = (2.0f * (byr * bxr - byi * bxi) * nx + (byr * byr - byi * byi - bxr * bxr + bxi * bxi) * ny) / 4.0f / xm0;
        f.fyai = (2.0f * (bxr * byi + byr * bxi) * nx + 2.0f * (byr * byi - bxr * bxi) * ny) / 4.0f / xm0;
    }
    if (r.iaxe == 1) {
        const float w = parm1.pi * 2.0f * ym;
        for (float* c : {&f.fx, &f.fxc, &f.fxar, &f.fxai, &f.fy, &f.fyc, &f.fyar, &f.fyai, &f.fx1, &f.fy1})
            *c = *c * w;
    }
    return true;
}

namespace {

// A pair of components turned to radial and tangential at angle phi, after
// the sign change of the polar line.
void turn(float& cx, float& cy, float c, float s)
{
    const float x = -cx, y = -cy;
    cx = x * c + y * s;
    cy = y * c - x * s;
}

} // namespace

bool line_forces(const Run& r, int ipon, int icar, int iflu, LineForce& t)
{
    t = LineForce{};
    for (const LinePiece& p : line_pieces(ipon, icar, r.dpad)) {
        PieceForce f;
        if (!tenmax(p.x1, p.y1, p.x2, p.y2, r, f)) return false;
        const float xm = (p.x1 + p.x2) / 2.0f, ym = (p.y1 + p.y2) / 2.0f;
        if (iflu == 4) {
            if (r.ncle != 20) {
                t.t = t.t + (f.fy * xm - f.fx * ym);
                t.t1 = t.t1 + (f.fy1 * xm - f.fx1 * ym);
            } else {
                t.tc = t.tc + (f.fyc * xm - f.fxc * ym);
                t.tar = t.tar + (f.fyar * xm - f.fxar * ym);
                t.tai = t.tai + (f.fyai * xm - f.fxai * ym);
            }
        }
        // The density graph holds the first samples when the line has more
        // pieces than its tables.
        if (r.ncle != 20 && t.k < max_samples) {
            ++t.k;
            const float l = std::sqrt((p.x2 - p.x1) * (p.x2 - p.x1) + (p.y2 - p.y1) * (p.y2 - p.y1));
            graff.xres(t.k) = t.k == 1 ? l : graff.xres(t.k - 1) + l;
            graff.yres(t.k) = std::sqrt(f.fx * f.fx + f.fy * f.fy) / l;
            graff.yresa(t.k) = std::sqrt(f.fx1 * f.fx1 + f.fy1 * f.fy1) / l;
        }
        if (icar == 0) {
            const float phi = std::atan2(ym, xm), c = std::cos(phi), s = std::sin(phi);
            turn(f.fx, f.fy, c, s);
            turn(f.fx1, f.fy1, c, s);
            turn(f.fxc, f.fyc, c, s);
            turn(f.fxar, f.fyar, c, s);
            turn(f.fxai, f.fyai, c, s);
        }
        t.fx = t.fx + f.fx, t.fy = t.fy + f.fy, t.fx1 = t.fx1 + f.fx1, t.fy1 = t.fy1 + f.fy1;
        t.fxc = t.fxc + f.fxc, t.fxar = t.fxar + f.fxar, t.fxai = t.fxai + f.fxai;
        t.fyc = t.fyc + f.fyc, t.fyar = t.fyar + f.fyar, t.fyai = t.fyai + f.fyai;
        ++t.pieces;
    }
    return true;
}

void forces(const Run& r, int ipon, float freq, int icar, int iflu)
{
    LineForce t;
    if (!line_forces(r, ipon, icar, iflu, t)) {
        common::blank_lines(2);
        say(" The Line Crosses a Part outside the Mesh: no Force Calculated");
        say(" Type <Enter>");
        common::read_line();
        return;
    }
    const std::string u = r.iaxe == 1 ? " N   " : " N/m ";
    if (r.ncle != 20) {
        grafxy(t.k, 1);
        common::blank_lines(2);
        if (icar == 1) {
            say(" Resulting Force:");
            say("   Force X=" + fmt_e(t.fx, 10, 4) + u);
            if (r.iaxe == 0) say("   Force Y=" + fmt_e(t.fy, 10, 4) + u);
        } else {
            say(" Resulting Forces:");
            say("   Radial  Force=" + fmt_e(t.fx, 10, 4) + u);
            say("   Tangent Force=" + fmt_e(t.fy, 10, 4) + u);
        }
        if (iflu == 4) {
            common::blank_lines(2);
            say(" Torque=" + fmt_e(t.t, 10, 4) + " Nm/Dept" + "  (by Fields directly from Mesh Elements)");
            say(" Torque=" + fmt_e(t.t1, 10, 4) + " Nm/Dept" + "  (by Fields from Element Shape Functions)");
        }
    } else {
        common::blank_lines(2);
        auto block = [&](const std::string& head, const std::string& pad, float c, float ar, float ai,
                         const std::string& unit) {
            say(head + fmt_e(c, 10, 4) + unit);
            say(pad + "Alt. Freq.  Comp.= " + fmt_e(2.0f * freq, 9, 4) + " Hz");
            say(pad + "Modul  Alt. Comp.= " + fmt_e(std::sqrt(ar * ar + ai * ai), 9, 4) + unit);
            say(pad + "Phase  Alt. Comp.=" + fmt_e(phase(ar, ai), 10, 4) + " rd");
        };
        const std::string pad(17, ' ');
        block("      Force X/R, Continuos Compon.=", pad, t.fxc, t.fxar, t.fxai, u);
        if (r.iaxe == 0) block("      Force Y/T, Continuos Compon.=", pad, t.fyc, t.fyar, t.fyai, u);
        if (iflu == 4) block(" Torque, Continuos Compon.=", std::string(9, ' '), t.tc, t.tar, t.tai, " Nm/Dept");
    }
    say(" Type <Enter>");
    common::read_line();
}

// ---- forces on a region ----

void flexa(float xi, float yi, float size, float ang)
{
    const float s = size / 3.0f, h = 0.25881964f * s;
    const float px[4] = {0.0f, 3.0f * s, 2.0f * s, 2.0f * s}, py[4] = {0.0f, 0.0f, h, -h};
    float x[4], y[4];
    const float c = std::cos(ang), sn = std::sin(ang);
    for (int k = 0; k < 4; ++k) {
        x[k] = px[k] * c - py[k] * sn + xi;
        y[k] = px[k] * sn + py[k] * c + yi;
    }
    for (const auto& [a, b] : {std::pair{0, 1}, {1, 2}, {1, 3}, {2, 3}}) {
        const float sx[2] = {x[a], x[b]}, sy[2] = {y[a], y[b]};
        gks::gpl(2, sx, sy);
    }
}

namespace {

// Area and volume weight of expanded triangle e.
void element_measure(int e, int iaxe, float& d, float& w)
{
    const int n1 = cmn22.noa(e, 1), n2 = cmn22.noa(e, 2), n3 = cmn22.noa(e, 3);
    d = area(cmn4.x(n1), cmn4.y(n1), cmn4.x(n2), cmn4.y(n2), cmn4.x(n3), cmn4.y(n3)) / 2.0f;
    w = iaxe == 1 ? (parm1.pi + parm1.pi) * ((cmn4.y(n1) + cmn4.y(n2) + cmn4.y(n3)) / 3.0f) : 1.0f;
}

// Adds J x B of one element to the sums (real, or complex product).
void add_force(RegionForce& f, int ncle, float jr, float ji, float bx, float by, float bxi, float byi, float dw)
{
    if (ncle != 20) {
        f.fx = f.fx - jr * by * dw;
        f.fy = f.fy + jr * bx * dw;
        return;
    }
    f.fxr = f.fxr - (jr * by - ji * byi) * dw;
    f.fxi = f.fxi - (ji * by + jr * byi) * dw;
    f.fyr = f.fyr + (jr * bx - ji * bxi) * dw;
    f.fyi = f.fyi + (ji * bx + jr * bxi) * dw;
}

void add_centre(RegionForce& f, int e)
{
    float xc, yc;
    centroid(e, xc, yc);
    f.cx = f.cx + xc;
    f.cy = f.cy + yc;
    ++f.count;
}

void finish_centre(RegionForce& f)
{
    if (f.count == 0) return;
    f.cx = f.cx / static_cast<float>(f.count);
    f.cy = f.cy / static_cast<float>(f.count);
}

} // namespace

RegionForce laplace_force(const Run& r, int k, float jr, float ji)
{
    RegionForce f;
    for (int e = 1; e <= r.nea; ++e) {
        if (source_number(e) != k) continue;
        add_centre(f, e);
        float bx = -cmn5.hy(e), by = cmn5.hx(e), bxi = -cmn5.hyi(e), byi = cmn5.hxi(e);
        float xc, yc;
        centroid(e, xc, yc);
        const int e2 = parm1.ior == 2 ? locate_second(xc, yc, r.nes) : 0;
        if (e2 != 0) {
            float g1, g2, g1i, g2i, p, pim;
            grad2(e2, xc, yc, 1, r.iaxe, r.ncle, g1, g2, g1i, g2i, p, pim);
            bx = -g2, by = g1, bxi = -g2i, byi = g1i;
        }
        float d, w;
        element_measure(e, r.iaxe, d, w);
        // The sign of the source gives the direction of the conductors.
        const float s = cmn1.cotria(e) < 0.0f ? -1.0f : 1.0f;
        add_force(f, r.ncle, s * jr, s * ji, bx, by, bxi, byi, d * w);
    }
    finish_centre(f);
    return f;
}

bool eddy_force(const Run& r, int lproc, float freq, RegionForce& f)
{
    f = RegionForce{};
    for (int e = 1; e <= r.nea; ++e) {
        float xc, yc;
        centroid(e, xc, yc);
        if (!in_region(xc, yc, lproc, r.nreg)) continue;
        const float sigma = conductivity(cmn22.noa(e, 4));
        if (std::fabs(sigma) < 1.0e-10f) return false;
        add_centre(f, e);
        const float bx = -cmn5.hy(e), by = cmn5.hx(e);
        float d, w;
        element_measure(e, r.iaxe, d, w);
        if (r.ncle == 20) {
            float sx, sy, pr, pim;
            pot(r.nea, r.ncle, xc, yc, e, sx, sy, pr, pim);
            const float om = sigma * freq * (parm1.pi + parm1.pi);
            add_force(f, 20, pim * om, -pr * om, bx, by, -cmn5.hyi(e), cmn5.hxi(e), d * w);
        } else {
            const int n1 = cmn22.noa(e, 1), n2 = cmn22.noa(e, 2), n3 = cmn22.noa(e, 3);
            const float j = (cmn5.vjdadt(n1) + cmn5.vjdadt(n2) + cmn5.vjdadt(n3)) / 3.0f;
            add_force(f, r.ncle, j, 0.0f, bx, by, 0.0f, 0.0f, d * w);
        }
    }
    finish_centre(f);
    return true;
}

std::string region_force_text(const Run& r, const RegionForce& f, const char* head)
{
    const std::string unit = r.iaxe == 1 ? " (Newtons)  " : " (Newtons/m)";
    if (r.ncle == 20)
        return " FxR=" + fmt_e(f.fxr, 10, 4) + "  FxI=" + fmt_e(f.fxi, 10, 4) + "  FyR=" + fmt_e(f.fyr, 10, 4) +
               "  FyI=" + fmt_e(f.fyi, 10, 4) + unit;
    return std::string(head) + fmt_e(f.fx, 10, 4) + "  Fy=" + fmt_e(f.fy, 10, 4) + unit;
}

namespace {

// The result in the dialog line and its arrows at the centre of the region.
void show_region_force(const Run& r, const RegionForce& f, const char* head, float size)
{
    menu::ecrdial(region_force_text(r, f, head));
    if (r.ncle == 20) {
        gks::gsplci(13);
        flexa(f.cx, f.cy, size, std::atan2(f.fyi, f.fxi));
        gks::gsplci(1);
        flexa(f.cx, f.cy, size, std::atan2(f.fyr, f.fxr));
    } else {
        gks::gsplci(1);
        flexa(f.cx, f.cy, size, std::atan2(f.fy, f.fx));
    }
}

// The bar and the loop of the two region-force screens; `evaluate` runs
// after each click and returns false when it has shown its own answer.
template <class F>
void region_screen(float xmin, float xmax, float ymin, float ymax, F evaluate)
{
    const float size = std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin)) / 15.0f;
    menu::effmenu();
    menu::defamenu("evaLuate", 'L');
    menu::defamenu("eXit", 'X');
    menu::afmenu();
    menu::ecrdial("Click \"Evaluate\" and then Inside Region where Forceswill be Calculated");
    while (pick_key("LX") == 'L') evaluate(size);
}

} // namespace

void bilforce(const Run& r, float xmin, float xmax, float ymin, float ymax)
{
    region_screen(xmin, xmax, ymin, ymax, [&](float size) {
        const int k = pick_source(r.nea, r.nreg, "Click Inside Region where Forces will be Calculated");
        if (k == 0) return;
        float jr, ji = 0.0f;
        if (r.ncle != 20) {
            jr = ask_field_number("Value of J Imposed for Source " + fmt_i(k, 2) + " (A/mm2) =") * 1.0e6f;
        } else {
            float v[2];
            ask_free_numbers("Value of J(A/mm2), Phase(degrees) for Source " + fmt_i(k, 2) + " =", v, 2);
            const float j = v[0] * 1.0e6f, ph = v[1] * parm1.pi / 180.0f;
            jr = j * std::cos(ph);
            ji = j * std::sin(ph);
        }
        show_region_force(r, laplace_force(r, k, jr, ji), "Forces by Sources  Fx=", size);
    });
}

void bileddy(const Run& r, float freq, float xmin, float xmax, float ymin, float ymax)
{
    region_screen(xmin, xmax, ymin, ymax, [&](float size) {
        menu::ecrdial("Click Inside Region where Forces will be Calculated");
        float xp, yp;
        wait_click(xp, yp);
        const int lproc = polig(xp, yp, r.nreg);
        if (lproc == 0) {
            menu::ecrdial("The Point is outside every Region");
            return;
        }
        RegionForce f;
        if (!eddy_force(r, lproc, freq, f)) {
            menu::ecrdial("Sigma is Zero: there are no Eddy Currents in        this Region");
            return;
        }
        show_region_force(r, f, "Forces by Eddy Currents  Fx=", size);
    });
}

} // namespace post
