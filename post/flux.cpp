// The flux crossing a line, the flux linkage of a coil picked with the
// mouse, and the point-in-region search the region evaluations share.
#include "integrals.hpp"
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "menu/menu.hpp"

#include <cmath>

namespace post {

using common::fmt_e;
using common::fmt_i;

// ---- regions ----

int inters(float xp, float yp, float x1, float y1, float x2, float y2)
{
    // The x-span test is half-open, min(x1, x2) < xp <= max(x1, x2), so a vertex shared by two
    // sides is counted once.
    if (!((xp <= x1 || xp <= x2) && (x1 < xp || x2 < xp))) return 0;
    if (yp > std::max(y1, y2)) return 0;
    // Near-vertical sides (x-span under 1e-5) never count.
    if (!(std::fabs(x1 - x2) > 1.0e-5f)) return 0;
    const float m = (y1 - y2) / (x1 - x2);
    // Counts the side when the point lies below it at xp, so the crossings are those of an upward
    // vertical ray. Example: side (0,0)-(2,2), point (1,0.5): the side is at y 1 there, 0.5 < 1,
    // returns 1.
    return yp < xp * m + (y1 - x1 * m) ? 1 : 0;
}

namespace {

// True when the outline of region i holds the point (an odd count of crossings).
bool inside_outline(float xp, float yp, int i)
{
    int n = 0;
    for (int j = 1; j < cmn22.npont(i); ++j)
        n += inters(xp, yp, cmn3.xr(i, j), cmn5.yr(i, j), cmn3.xr(i, j + 1), cmn5.yr(i, j + 1));
    return n % 2 == 1;
}

} // namespace

// Regions are tried in index order, skipping material -1, so where outlines overlap the lowest
// index wins; 0 when none holds the point.
int region_of(float xp, float yp, int nreg)
{
    for (int i = 1; i <= nreg; ++i)
        if (cmn22.mat(i) != -1 && inside_outline(xp, yp, i)) return i;
    return 0;
}

int polig(float xp, float yp, int nreg)
{
    const int lproc = region_of(xp, yp, nreg);
    if (lproc == 0) {
        common::bell();
        common::bell();
    }
    return lproc;
}

// True exactly when region_of would return lproc, so both searches agree on overlapping outlines.
bool in_region(float xp, float yp, int lproc, int nreg)
{
    // The region's own outline first: most points fail there at once.
    if (lproc < 1 || lproc > nreg || cmn22.mat(lproc) == -1 || !inside_outline(xp, yp, lproc)) return false;
    for (int i = 1; i < lproc; ++i)
        if (cmn22.mat(i) != -1 && inside_outline(xp, yp, i)) return false;
    return true;
}

void centroid(int e, float& xc, float& yc)
{
    const int n1 = cmn22.noa(e, 1), n2 = cmn22.noa(e, 2), n3 = cmn22.noa(e, 3);
    xc = (cmn4.x(n1) + cmn4.x(n2) + cmn4.x(n3)) / 3.0f;
    yc = (cmn4.y(n1) + cmn4.y(n2) + cmn4.y(n3)) / 3.0f;
}

// Rounds |cotria| to the nearest integer: -2.0 gives 2, and any value under 0.5 gives 0, meaning
// no source.
int source_number(int e)
{
    const float c = std::fabs(cmn1.cotria(e));
    return c >= 1.0e-12f ? static_cast<int>(c + 0.5f) : 0;
}

// The number of the first source element, by element index, whose centroid lies in the region;
// other sources in that region are not seen.
int region_source(int nea, int nreg, int lproc)
{
    if (lproc == 0) return 0;
    for (int e = 1; e <= nea; ++e) {
        if (source_number(e) == 0) continue;
        float xc, yc;
        centroid(e, xc, yc);
        if (in_region(xc, yc, lproc, nreg)) return source_number(e);
    }
    return 0;
}

// Returns 0 when the click is outside every region or the region holds no source, after saying
// which.
int pick_source(int nea, int nreg, const char* prompt)
{
    menu::ecrdial(prompt);
    float xp, yp;
    wait_click(xp, yp);
    const int lproc = polig(xp, yp, nreg);
    if (lproc == 0) {
        menu::ecrdial("The Point is outside every Region");
        return 0;
    }
    const int k = region_source(nea, nreg, lproc);
    if (k == 0) menu::ecrdial("There is no Source in this Region");
    return k;
}

// ---- dialog-line questions ----

void wait_click(float& xp, float& yp)
{
    // Waits until locatmenu reports code 201.
    int mot = 0;
    do menu::locatmenu(1, 1, mot, 1, xp, yp);
    while (mot != 201);
}

// Blank lines and unreadable input ask again; only the first 16 columns are read.
float ask_field_number(const std::string& text)
{
    for (;;) {
        menu::ecrdial(text);
        const std::string line = menu::litdial(80);
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        float v;
        if (common::read_field_real(common::field(line, 1, 16), 0, v)) return v;
    }
}

void ask_free_numbers(const std::string& text, float* v, int n)
{
    for (;;) {
        menu::ecrdial(text);
        const std::string line = menu::litdial(80);
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        if (common::read_free(line, v, n)) return;
    }
}

// Lower-case letters are folded to upper case; codes outside 1..127 or not in keys are ignored.
int pick_key(const char* keys)
{
    for (;;) {
        int mot = 0;
        float xp, yp;
        menu::locatmenu(1, 1, mot, 1, xp, yp);
        if (mot >= 'a' && mot <= 'z') mot = mot - 'a' + 'A';
        if (mot > 0 && mot < 128 && std::string_view(keys).find(static_cast<char>(mot)) != std::string_view::npos)
            return mot;
    }
}

// ---- flux across a line ----

bool fluxfi(float x1, float y1, float x2, float y2, const Run& r, float& fi)
{
    // The field at the piece's midpoint stands for the whole piece.
    const float xm = (x1 + x2) / 2.0f, ym = (y1 + y2) / 2.0f;
    // A piece over a hole or a notch of the domain has no field: the caller
    // reports the line instead of leaving the piece out.
    const int e1 = locate_expanded(xm, ym, r.nea);
    if (e1 == 0) return false;
    float hx, hy;
    int m;
    // First order takes the element's constant field and material noa(e, 4); otherwise the field
    // of the second-order element at that point and its material ktri(e2, 9).
    if (parm1.ior == 1) {
        hx = cmn5.hx(e1);
        hy = cmn5.hy(e1);
        m = cmn22.noa(e1, 4);
    } else {
        const int e2 = locate_second(xm, ym, r.nes);
        if (e2 == 0) return false;
        float hxi, hyi, p, pi;
        grad2(e2, xm, ym, r.ikind, r.iaxe, r.ncle, hx, hy, hxi, hyi, p, pi);
        m = cmn22.ktri(e2, 9);
    }
    float mu, bx, by, br, bt, sigma, vx, vy;
    // perm gives the permeability mu at that field.
    perm(m, hx, hy, mu, bx, by, br, bt, sigma, vx, vy, r.ikind, r.nrtip);
    const float len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // (cos a, sin a) is the unit normal of the piece up to sign; a horizontal piece gives a =
    // pi/2, the normal (0, 1). The sign is set below from H·(dy, -dx).
    const float a = std::fabs(y1 - y2) < 1.0e-10f ? parm1.pi / 2.0f : std::atan((x1 - x2) / (y2 - y1));
    fi = std::fabs(hx * std::cos(a) + hy * std::sin(a)) * len * mu;
    if (hx * (y2 - y1) - hy * (x2 - x1) < 0.0f) fi = -fi;
    // Axisymmetric problems weight by 2 pi r at the midpoint.
    if (r.iaxe == 1) fi = fi * (parm1.pi + parm1.pi) * ym;
    return true;
}

namespace {

// The potential (real and imaginary) at a point of the mesh; false outside.
bool potential_at(const Run& r, float x, float y, float& p, float& pim)
{
    p = pim = 0.0f;
    const int e = locate_expanded(x, y, r.nea);
    if (e == 0) return false;
    if (parm1.ior == 1) {
        float bx, by;
        pot(r.nea, r.ncle, x, y, e, bx, by, p, pim);
        return true;
    }
    const int e2 = locate_second(x, y, r.nes);
    if (e2 == 0) return false;
    float g1, g2, g1i, g2i;
    grad2(e2, x, y, r.ikind, r.iaxe, r.ncle, g1, g2, g1i, g2i, p, pim);
    return true;
}

} // namespace

bool flux_values(const Run& r, int ipon, Flux& f)
{
    f = Flux{};
    // For ikind 1 the flux is the absolute difference of the potential between the line's first
    // and last points, whatever lies between; ncle 20 adds the imaginary part and the modulus.
    if (r.ikind == 1) {
        float p1, p1i, pn, pni;
        if (!potential_at(r, line.xline(1), line.yline(1), p1, p1i) ||
            !potential_at(r, line.xline(ipon), line.yline(ipon), pn, pni))
            return false;
        f.fluxr = std::fabs(pn - p1);
        if (r.ncle == 20) {
            f.fluxi = std::fabs(pni - p1i);
            f.fluxm = std::sqrt(f.fluxr * f.fluxr + f.fluxi * f.fluxi);
        }
        return true;
    }
    for (int i = 1; i < ipon; ++i) {
        const float xa = line.xline(i), ya = line.yline(i), xb = line.xline(i + 1), yb = line.yline(i + 1);
        const float len = std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
        // Each side is cut into round(len / (dpad / 5)) pieces, at least one: len 1, dpad 1 gives
        // int(5.5) = 5 pieces of 0.2.
        const int n = std::max(static_cast<int>(len / (r.dpad / 5.0f) + 0.5f), 1);
        const float dx = (xb - xa) / static_cast<float>(n), dy = (yb - ya) / static_cast<float>(n);
        for (int k = 0; k < n; ++k) {
            float fi;
            if (!fluxfi(xa + dx * static_cast<float>(k), ya + dy * static_cast<float>(k),
                        xa + dx * static_cast<float>(k + 1), ya + dy * static_cast<float>(k + 1), r, fi))
                return false;
            f.fitot = f.fitot + fi;
        }
    }
    f.fitot = std::fabs(f.fitot);
    // Divided by xm0 unless imag is 1.
    if (r.imag != 1) f.fitot = f.fitot / parm1.xm0;
    return true;
}

std::string flux_text(const Run& r, const Flux& f)
{
    const std::string unit = r.iaxe == 1 ? " (Wb)" : " (Wb/m)";
    if (r.ikind == 1 && r.ncle == 20)
        return "Real Flux=" + fmt_e(f.fluxr, 9, 4) + "   Imag. Flux=" + fmt_e(f.fluxi, 9, 4) +
               "   Mod Flux=" + fmt_e(f.fluxm, 8, 3) + unit;
    if (r.ikind == 1) return "Flux=" + fmt_e(f.fluxr, 9, 4) + unit;
    if (r.imag == 1) return "Flux=" + fmt_e(f.fitot, 9, 4) + unit;
    return "Flux=" + fmt_e(f.fitot, 9, 4);
}

bool enclosed_charge(const Run& r, int ipon, int icar, Charge& q)
{
    q = Charge{};
    // Only for ikind, imag and iterm all 0; polar lines (icar 0) need the pieces to build the
    // polygon, straight lines use the line's own points.
    if (r.ikind != 0 || r.imag != 0 || r.iterm != 0) return false;
    std::vector<LinePiece> pieces;
    if (icar == 0 && !force_pieces(r, ipon, icar, pieces)) return false;
    std::vector<double> xs, ys;
    if (!closed_polygon(ipon, icar, pieces, xs, ys)) return false;
    const BandForce b = band_force(solution_of(r), xs, ys, parm1.xm0, eps0);
    q.q = static_cast<float>(b.charge);
    q.band = b.elements;
    return true;
}

std::string charge_text(const Run& r, const Flux& f, const Charge& q)
{
    return "Flux=" + fmt_e(f.fitot, 9, 4) + "   Charge=" + fmt_e(q.q, 10, 4) + (r.iaxe == 1 ? " (C)" : " (C/m)");
}

std::string capacitance_text(const Run& r, const Charge& q, float volts)
{
    return "Charge=" + fmt_e(q.q, 10, 4) + (r.iaxe == 1 ? " (C)" : " (C/m)") + "   Capacitance=" +
           fmt_e(q.q / volts, 10, 4) + (r.iaxe == 1 ? " (F)" : " (F/m)");
}

// A line leaving the mesh gives no flux at all; an open line or a non-electric problem shows the
// flux alone.
bool flux(const Run& r, int ipon, Flux& f, int icar)
{
    if (!flux_values(r, ipon, f)) {
        menu::ecrdial("The Line Crosses a Part outside the Mesh: no Flux");
        return false;
    }
    Charge q;
    if (!enclosed_charge(r, ipon, icar, q)) {
        menu::ecrdial(flux_text(r, f));
        return true;
    }
    // A closed line of an electric problem: the charge it holds, and the
    // capacitance for the voltage typed (Enter: none).
    for (;;) {
        menu::ecrdial(charge_text(r, f, q) + "  Volts (or <Enter>)=");
        const std::string line = menu::litdial(80);
        if (line.find_first_not_of(' ') == std::string::npos) break;
        float v;
        // Zero or unreadable voltages ask again.
        if (common::read_free(line, &v, 1) && v != 0.0f) {
            menu::ecrdial(capacitance_text(r, q, v));
            return true;
        }
    }
    menu::ecrdial(charge_text(r, f, q));
    return true;
}

// ---- flux linkage ----

Linkage linkage(const Run& r, int k, float conductors)
{
    // The mean of the flux function over the coil's cross-section, each
    // element with its own shape functions; a conductor of the other sign
    // counts negatively.
    const CoilSums c = coil_sums(solution_of(r), k);
    Linkage l;
    l.area = static_cast<float>(c.area);
    // conductors times the mean of the flux function over the coil's area.
    l.real = static_cast<float>(conductors * c.phr / c.area);
    l.imag = static_cast<float>(conductors * c.phi / c.area);
    return l;
}

std::string linkage_text(const Run& r, const Linkage& l)
{
    const std::string u = r.iaxe == 1 ? "(Wb*turns)  " : "(Wb*turns/m)";
    if (r.ncle == 20)
        return "Real Part=" + fmt_e(l.real, 10, 3) + u + " Imag.Part=" + fmt_e(l.imag, 10, 3) + u + " Area=" +
               fmt_e(l.area, 9, 3);
    return "Flux Linkage=" + fmt_e(l.real, 10, 4) + " " + u + " Area=" + fmt_e(l.area, 9, 3);
}

std::string conductors_prompt(int k) { return "Number of Conductors in FE Domain for Source " + fmt_i(k, 2) + " ="; }

void fllink(const Run& r)
{
    menu::effmenu();
    menu::defamenu("evaLuate", 'L');
    menu::defamenu("eXit", 'X');
    menu::afmenu();
    menu::ecrdial("Click \"Evaluate\" and then Inside Region where Flux will be Calculated");
    for (;;) {
        // Each L is followed by one region click; k 0 goes back to waiting for a key.
        if (pick_key("LX") == 'X') return;
        const int k = pick_source(r.nea, r.nreg, "Click Inside Region where Flux will be Calculated");
        if (k == 0) continue;
        const float n = ask_field_number(conductors_prompt(k));
        menu::ecrdial(linkage_text(r, linkage(r, k, n)));
    }
}

} // namespace post
