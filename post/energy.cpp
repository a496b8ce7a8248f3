// Magnetic energy and coenergy over the whole mesh, and the self or mutual
// inductance of sources from the potentials of their conductors.
#include "integrals.hpp"
#include "nmpost.hpp"

#include "common/numfmt.hpp"
#include "menu/menu.hpp"

#include <cmath>
#include <cstdio>

namespace post {

using common::fmt_e;
using common::fmt_i;

// The area under the material's B-H table (at most 50 points, ending at the first H near zero) is
// summed up to the point (h, b). Full segments add (H₋₁ + H)(B − B₋₁)/2 each, and the segment that
// holds h adds a partial trapezoid. Example: points (0, 0), (100, 0.5), (200, 0.8) with h = 150
// and b = 0.65 give 25 + (100 + 150)(0.15)/2 = 43.75.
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

// With a vector potential, B is (gx, gy) turned a quarter turn, and H = (B − remanence)/mu. A
// remanence given as radial and tangential parts is turned by the centroid's angle. For kind 20,
// mu comes from a zero field and no remanence is taken off. Otherwise H = (gx, gy) and B = mu·H.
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

// The Solution holds pointers to the global mesh and potential arrays, so it reads them as they
// are at the time of the call. The material lambda copies ikind and nrtip and marks magnets by
// type "IMA" and saturable materials by type "SAT".
Solution solution_of(const Run& r)
{
    Solution s;
    s.ior = parm1.ior;
    s.iaxe = r.iaxe, s.ikind = r.ikind, s.ncle = r.ncle, s.nrtip = r.nrtip, s.imag = r.imag;
    s.ne = r.ne;
    s.no = &cmn11.no;
    s.x = &cmn4.x, s.y = &cmn4.y, s.v = &cmn4.v, s.vi = &cmn4.vi;
    s.nns = r.nns;
    s.ktri = &cmn22.ktri;
    s.xcor = &cmn44.xcor, s.ycor = &cmn44.ycor, s.vs = &cmn44.vs, s.vsi = &cmn44.vsi;
    s.cotri = &cmn1.cotri;
    const int ikind = r.ikind, nrtip = r.nrtip;
    s.material = [ikind, nrtip](int m, double fx, double fy) {
        float mu, cx, cy, cr, ct, sigma, vx, vy;
        perm(m, static_cast<float>(fx), static_cast<float>(fy), mu, cx, cy, cr, ct, sigma, vx, vy, ikind, nrtip);
        MaterialAt a;
        a.mu = mu, a.bcx = cx, a.bcy = cy, a.bcr = cr, a.bct = ct;
        a.magnet = tipoc1.tipo(m) == "IMA";
        a.saturable = tipoc1.tipo(m) == "SAT";
        return a;
    };
    s.curve_energy = [](int m, double h, double b) {
        return static_cast<double>(curve_energy(m, static_cast<float>(h), static_cast<float>(b)));
    };
    return s;
}

// w and wc are written even when magnetic_energy reports failure.
bool energy_sums(const Run& r, float& w, float& wc)
{
    double a, b;
    const bool ok = magnetic_energy(solution_of(r), a, b);
    w = static_cast<float>(a);
    wc = static_cast<float>(b);
    return ok;
}

float electric_energy(const Run& r)
{
    // The sum from integrals is scaled by eps0/xm0 to give joules.
    return static_cast<float>(electric_energy(solution_of(r)) * eps0 / static_cast<double>(parm1.xm0));
}

float energy_error(const Run& r) { return static_cast<float>(energy_error(solution_of(r)).relative()); }

// Examples: 0.123 gives "+-12%", 0.0456 gives "+-4.6%", and 0.00345 gives "+-0.3%".
std::string error_text(float rel)
{
    const double pc = 100.0 * rel;
    char b[32];
    if (pc >= 10.0) std::snprintf(b, sizeof b, "%.0f", pc);
    else if (pc >= 1.0) std::snprintf(b, sizeof b, "%.1f", pc);
    else std::snprintf(b, sizeof b, "%.1g", pc);
    return std::string("+-") + b + "%";
}

// The result is in joules for an axisymmetric run and in joules per metre otherwise. If the sums
// fail, nothing is written.
void energ(const Run& r)
{
    const std::string unit = r.iaxe == 1 ? " (Joules)" : " (Joules/m)";
    const std::string est = " (" + error_text(energy_error(r)) + ")";
    if (r.ikind == 0 && r.imag == 0) {
        menu::ecrdial("Electric Energy=" + fmt_e(electric_energy(r), 10, 4) + est + unit);
        return;
    }
    float w, wc;
    if (!energy_sums(r, w, wc)) return;
    menu::ecrdial("Magnetic Energy=" + fmt_e(w, 10, 4) + est + "  Magnetic Coenergy=" + fmt_e(wc, 10, 4) + unit);
}

// ---- inductance ----

Inductance inductance(const Run& r, float freq, int k1, int k2, float n1, float n2, float j1)
{
    Inductance l;
    const Solution s = solution_of(r);
    // i1 is J·area·10⁶, since J is in A/mm² and the area is in m². Example: J = 2 over 10⁻⁴ m²
    // gives 200 A. For kind 20, ir and ii give the per-turn current as a phasor, using each
    // element's phase cotrf.
    double i1 = 0.0, ir = 0.0, ii = 0.0;
    std::vector<IntPoint> pts;
    for (int e : source_elements(s, k1)) {
        element_points(s, e, pts);
        double d = 0.0;
        for (const IntPoint& p : pts) d += p.da;
        l.s1 = l.s1 + static_cast<float>(d);
        i1 += j1 * d * 1.0e6;
        if (r.ncle == 20) {
            ir += j1 * d * std::cos(cmn1.cotrf(e)) * 1.0e6 / n1;
            ii += j1 * d * std::sin(cmn1.cotrf(e)) * 1.0e6 / n1;
        }
    }
    l.ir = static_cast<float>(ir);
    l.ii = static_cast<float>(ii);
    const CoilSums c = coil_sums(s, k2);
    l.s2 = static_cast<float>(c.area);
    if (r.ncle != 20) {
        l.current = static_cast<float>(i1 / n1);
        // The linkage is n2 times the mean potential over source k2, divided by the current per
        // turn. Example: n2 = 100, mean 0.001 and 200 A in 100 turns give L = 0.05.
        l.l = static_cast<float>(n2 * (c.phr / c.area) / (i1 / n1));
        return l;
    }
    // With I = ir + j·ii and Φ = phr + j·phi, L is the real part of Φ/I. res is the imaginary part
    // times 2πf.
    const double phr = n2 * c.phr / c.area, phi = n2 * c.phi / c.area;
    const double den = ir * ir + ii * ii;
    l.l = static_cast<float>((ii * phi + ir * phr) / den);
    l.res = static_cast<float>(((ir * phi - ii * phr) / den) * freq * (parm1.pi + parm1.pi));
    return l;
}

std::string inductance_text(const Run& r, const Inductance& l)
{
    const std::string hu = r.iaxe == 1 ? "(H)  " : "(H/m)";
    // The error is shown only when err is not negative; inductance() never sets it.
    if (r.ncle != 20)
        return "Inductance=" + fmt_e(l.l, 10, 4) + " " + hu + "   Area=" + fmt_e(l.s2, 9, 3) + "    Current=" +
               fmt_e(l.current, 10, 4) + " (A)" + (l.err >= 0.0f ? " " + error_text(l.err) : std::string());
    return "I/turnR,I(" + fmt_e(l.ir, 9, 3) + ";" + fmt_e(l.ii, 9, 3) + ")(A)    L=" + fmt_e(l.l, 10, 4) + hu +
           "   Res=" + fmt_e(l.res, 10, 4) + (r.iaxe == 1 ? "(Ohm)  " : "(Ohm/m)");
}

namespace {

// Waits for a line typed in the dialog line that starts with a blank (Enter).
void wait_enter_dialog()
{
    // The loop returns only when the typed line starts with a blank.
    while (menu::litdial(80)[0] != ' ') {
    }
}

} // namespace

void indutc(const Run& r, float freq)
{
    // Each element's material is checked, and any magnet stops the calculation.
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
    // The message is written again until the line typed is all blanks (Enter).
    do menu::ecrdial(what);
    while (menu::litdial(80).find_first_not_of(' ') != std::string::npos);
    const float n2 = ask_field_number(conductors_prompt(k2));
    // These kinds use the per-step wording for J.
    const bool step = r.ncle == 40 || r.ncle == 50 || r.ncle == 60 || r.ncle == 61;
    const float j1 = ask_field_number(std::string(step ? "Enter J(A/mm**2) used (or calculated) for this step"
                                                       : "Enter J(A/mm**2) used in the Solver ") +
                                      " for source" + fmt_i(k1, 2) + "=");
    // For a self inductance the number of conductors is asked only once, and n1 equals n2.
    const float n1 = k1 == k2 ? n2 : ask_field_number(conductors_prompt(k1));
    Inductance l = inductance(r, freq, k1, k2, n1, n2, j1);
    // L = 2 W / I^2 (and a mutual one from the same fields): the energy's estimate.
    if (r.ncle != 20) l.err = energy_error(r);
    menu::ecrdial(inductance_text(r, l));
}

} // namespace post
