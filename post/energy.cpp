// Magnetic energy and coenergy over the whole mesh, and the self or mutual
// inductance of sources from the potentials of their conductors.
#include "nmpost.hpp"

#include "common/numfmt.hpp"
#include "menu/menu.hpp"

#include <cmath>

namespace post {

using common::fmt_e;
using common::fmt_i;

float curve_energy(int imat, float h, float b)
{
    const int c = bmater.num(imat);
    const int last = std::min(50, bmater.hcur.cols());
    auto hk = [&](int k) { return bmater.hcur(c, k); };
    auto bk = [&](int k) { return bmater.bcur(c, k); };
    float e = 0.0f;
    int k = 2;
    for (; k <= last; ++k) {
        if (std::fabs(hk(k)) < 1.0e-6f) break;
        if (h <= hk(k)) return e + (hk(k - 1) + h) * (b - bk(k - 1)) / 2.0f;
        e = e + (hk(k - 1) + hk(k)) * (bk(k) - bk(k - 1)) / 2.0f;
    }
    // Beyond the curve: one trapezoid from its last point to the element's.
    return e + (hk(k - 1) + h) * (b - bk(k - 1)) / 2.0f;
}

ElementBH element_bh(const Run& r, int m, float xc, float yc, float gx, float gy, float gxi, float gyi)
{
    ElementBH f;
    float cx, cy, cr, ct, sigma, vx, vy;
    if (r.ikind == 1) {
        f.bx = -gy, f.by = gx;
        perm(m, f.bx, f.by, f.mu, cx, cy, cr, ct, sigma, vx, vy, r.ikind, r.nrtip);
        // The remanence of a magnet, Cartesian or radial and tangential
        // (turned at the centroid's angle).
        float brx = 0.0f, bry = 0.0f;
        if (std::fabs(cx) > 1.0e-6f || std::fabs(cy) > 1.0e-6f) {
            brx = cx, bry = cy;
        } else if (std::fabs(cr) > 1.0e-6f || std::fabs(ct) > 1.0e-6f) {
            const float phi = std::atan2(yc, xc);
            brx = cr * std::cos(phi) - ct * std::sin(phi);
            bry = cr * std::sin(phi) + ct * std::cos(phi);
        }
        f.hx = (f.bx - brx) / f.mu, f.hy = (f.by - bry) / f.mu;
        if (r.ncle == 20) {
            f.bxi = -gyi, f.byi = gxi;
            perm(m, 0.0f, 0.0f, f.mu, cx, cy, cr, ct, sigma, vx, vy, 1, 0);
            f.hx = f.bx / f.mu, f.hy = f.by / f.mu, f.hxi = f.bxi / f.mu, f.hyi = f.byi / f.mu;
        }
    } else {
        f.hx = gx, f.hy = gy;
        perm(m, f.hx, f.hy, f.mu, cx, cy, cr, ct, sigma, vx, vy, 0, r.nrtip);
        f.bx = f.mu * f.hx, f.by = f.mu * f.hy;
    }
    return f;
}

bool energy_sums(const Run& r, float& w, float& wc)
{
    w = wc = 0.0f;
    if (r.ikind != 1 && r.imag != 1) return false;
    for (int e = 1; e <= r.nea; ++e) {
        const int m = cmn22.noa(e, 4);
        const int n1 = cmn22.noa(e, 1), n2 = cmn22.noa(e, 2), n3 = cmn22.noa(e, 3);
        const auto& x = cmn4.x;
        const auto& y = cmn4.y;
        const float d = area(x(n1), y(n1), x(n2), y(n2), x(n3), y(n3)) / 2.0f;
        const float xc = (x(n1) + x(n2) + x(n3)) / 3.0f, yc = (y(n1) + y(n2) + y(n3)) / 3.0f;
        const float vol = d * (r.iaxe == 1 ? (parm1.pi + parm1.pi) * yc : 1.0f);
        const ElementBH f = element_bh(r, m, xc, yc, cmn5.hx(e), cmn5.hy(e), cmn5.hxi(e), cmn5.hyi(e));
        const float bx = std::sqrt(f.bx * f.bx + f.bxi * f.bxi), by = std::sqrt(f.by * f.by + f.byi * f.byi);
        const float hx = std::sqrt(f.hx * f.hx + f.hxi * f.hxi), hy = std::sqrt(f.hy * f.hy + f.hyi * f.hyi);
        const float b = std::sqrt(bx * bx + by * by), h = std::sqrt(hx * hx + hy * hy);
        const std::string& type = tipoc1.tipo(m);
        if (r.nrtip == 0 || type != "SAT") {
            const float s = type == "IMA" ? -1.0f : 1.0f;
            const float en = s * h * b * vol / 2.0f;
            w = w + en;
            wc = wc + en;
            continue;
        }
        const float en = curve_energy(m, h, b) * vol;
        w = w + en;
        wc = wc + (b * h * vol - en);
    }
    return true;
}

void energ(const Run& r)
{
    float w, wc;
    if (!energy_sums(r, w, wc)) return;
    menu::ecrdial("Magnetic Energy=" + fmt_e(w, 10, 4) + "    Magnetic Coenergy=" + fmt_e(wc, 10, 4) +
                  (r.iaxe == 1 ? " (Joules)" : " (Joules/m)"));
}

// ---- inductance ----

Inductance inductance(const Run& r, float freq, int k1, int k2, float n1, float n2, float j1)
{
    Inductance l;
    float i1 = 0.0f, phr = 0.0f, phi = 0.0f;
    for (int e = 1; e <= r.nea; ++e) {
        const int k = source_number(e);
        if (k != k1 && k != k2) continue;
        const int a = cmn22.noa(e, 1), b = cmn22.noa(e, 2), c = cmn22.noa(e, 3);
        const float d = area(cmn4.x(a), cmn4.y(a), cmn4.x(b), cmn4.y(b), cmn4.x(c), cmn4.y(c)) / 2.0f;
        if (k == k1) {
            l.s1 = l.s1 + d;
            i1 = i1 + j1 * d * 1.0e6f;
            if (r.ncle == 20) {
                l.ir = l.ir + j1 * d * std::cos(cmn1.cotriaf(e)) * 1.0e6f / n1;
                l.ii = l.ii + j1 * d * std::sin(cmn1.cotriaf(e)) * 1.0e6f / n1;
            }
        }
        if (k == k2) {
            const float s = cmn1.cotria(e) < 0.0f ? -1.0f : 1.0f;
            l.s2 = l.s2 + d;
            phr = phr + d * s * ((cmn4.v(a) + cmn4.v(b) + cmn4.v(c)) / 3.0f);
            if (r.ncle == 20) phi = phi + d * s * ((cmn4.vi(a) + cmn4.vi(b) + cmn4.vi(c)) / 3.0f);
        }
    }
    if (r.ncle != 20) {
        l.current = i1 / n1;
        l.l = n2 * (phr / l.s2) / l.current;
        return l;
    }
    phr = n2 * phr / l.s2;
    phi = n2 * phi / l.s2;
    const float den = l.ir * l.ir + l.ii * l.ii;
    l.l = (l.ii * phi + l.ir * phr) / den;
    l.res = ((l.ir * phi - l.ii * phr) / den) * freq * (parm1.pi + parm1.pi);
    return l;
}

std::string inductance_text(const Run& r, const Inductance& l)
{
    const std::string hu = r.iaxe == 1 ? "(H)  " : "(H/m)";
    if (r.ncle != 20)
        return "Inductance=" + fmt_e(l.l, 10, 4) + " " + hu + "   Area=" + fmt_e(l.s2, 9, 3) + "    Current=" +
               fmt_e(l.current, 10, 4) + " (A)";
    return "I/turnR,I(" + fmt_e(l.ir, 9, 3) + ";" + fmt_e(l.ii, 9, 3) + ")(A)    L=" + fmt_e(l.l, 10, 4) + hu +
           "   Res=" + fmt_e(l.res, 10, 4) + (r.iaxe == 1 ? "(Ohm)  " : "(Ohm/m)");
}

namespace {

// Waits for a line typed in the dialog line that starts with a blank (Enter).
void wait_enter_dialog()
{
    while (menu::litdial(80)[0] != ' ') {
    }
}

} // namespace

void indutc(const Run& r, float freq)
{
    for (int e = 1; e <= r.nea; ++e) {
        float mu, cx, cy, cr, ct, sigma, vx, vy;
        const int m = cmn22.noa(e, 4);
        perm(m, 0.0f, 0.0f, mu, cx, cy, cr, ct, sigma, vx, vy, r.ikind, r.nrtip);
        if (tipoc1.tipo(m) == "IMA") {
            menu::ecrdial("Impossible to Calculate there are Magnets-Type <    Enter>");
            wait_enter_dialog();
            menu::effdial();
            return;
        }
    }
    if (r.ncle == 30 || r.ncle == 40 || r.ncle == 50 || r.ncle == 61) {
        char c;
        do {
            menu::ecrdial("Are there Eddy Currents; Yes,No (Y/<Enter>) ? ");
            c = menu::litdial(80)[0];
        } while (c != ' ' && c != 'Y' && c != 'y');
        if (c != ' ') {
            menu::ecrdial("Impossible to Calculate there are Eddy Currents");
            return;
        }
    }
    const int k1 = pick_source(r.nea, r.nreg, "Click on the Region with Current");
    if (k1 == 0) return;
    const int k2 = pick_source(r.nea, r.nreg, "Click on the Region where Inductance will be Calculated");
    if (k2 == 0) return;
    const std::string what = k1 == k2 ? "Calculation of Inductance Source -" + fmt_i(k1, 2) + "        Type <Enter>"
                                      : "Calculation of Mutual Induct. Between Sources " + fmt_i(k1, 2) + " and  " +
                                            fmt_i(k2, 2) + "    Type <Enter>";
    do menu::ecrdial(what);
    while (menu::litdial(80).find_first_not_of(' ') != std::string::npos);
    const float n2 = ask_field_number(conductors_prompt(k2));
    const bool step = r.ncle == 40 || r.ncle == 50 || r.ncle == 60 || r.ncle == 61;
    const float j1 = ask_field_number(std::string(step ? "Enter J(A/mm**2) used (or calculated) for this step"
                                                       : "Enter J(A/mm**2) used in the Solver ") +
                                      " for source" + fmt_i(k1, 2) + "=");
    const float n1 = k1 == k2 ? n2 : ask_field_number(conductors_prompt(k1));
    menu::ecrdial(inductance_text(r, inductance(r, freq, k1, k2, n1, n2, j1)));
}

} // namespace post
