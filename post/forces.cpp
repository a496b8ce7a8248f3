// Magnetic forces: the Maxwell stress integrated along the drawn line (with
// the torque about the origin and, for complex fields, the continuous and
// double-frequency parts), and the Laplace force J x B on the conductors of
// a source or on the eddy currents of a region picked with the mouse.
#include "integrals.hpp"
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

namespace {

// Pieces per element crossed: a few, so that the second-order field, which
// varies inside an element, is integrated well too.
constexpr int pieces_per_element = 4;

// The size of expanded triangle e: its area's square root.
float triangle_size(int e)
{
    const int n1 = cmn22.noa(e, 1), n2 = cmn22.noa(e, 2), n3 = cmn22.noa(e, 3);
    return std::sqrt(std::fabs(area(cmn4.x(n1), cmn4.y(n1), cmn4.x(n2), cmn4.y(n2), cmn4.x(n3), cmn4.y(n3))) / 2.0f);
}

// The straight segment a-b cut where it crosses the sides of the expanded
// triangles, each part in one triangle into `per_element` pieces; false when
// part of it lies outside the mesh.
bool straight_pieces(const Run& r, double xa, double ya, double xb, double yb, std::vector<LinePiece>& out,
                     int per_element = pieces_per_element)
{
    const double len = std::hypot(xb - xa, yb - ya);
    if (len <= 0.0) return true;
    const double dx = (xb - xa) / len, dy = (yb - ya) / len;
    const double step = std::max(1.0e-6 * len, 1.0e-9);
    double t = 0.0;
    int guard = 0;
    while (t < len && ++guard < 4000000) {
        const double tp = std::min(t + step, 0.5 * (t + len));
        const int e = locate_expanded(static_cast<float>(xa + tp * dx), static_cast<float>(ya + tp * dy), r.nea);
        if (e == 0) return false;
        // Where the segment leaves the triangle: the first barycentric
        // coordinate that falls to 0 beyond t.
        double px[3], py[3];
        for (int k = 0; k < 3; ++k) px[k] = cmn4.x(cmn22.noa(e, k + 1)), py[k] = cmn4.y(cmn22.noa(e, k + 1));
        const double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        double exit = len;
        for (int k = 0; k < 3 && det != 0.0; ++k) {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            // lambda_k(P) = ((xj - xi)(yP - yi) - (xP - xi)(yj - yi)) / det
            const double l0 = ((px[j] - px[i]) * (ya - py[i]) - (xa - px[i]) * (py[j] - py[i])) / det;
            const double dl = ((px[j] - px[i]) * dy - dx * (py[j] - py[i])) / det;
            if (dl < 0.0) {
                const double te = -l0 / dl;
                if (te > tp) exit = std::min(exit, te);
            }
        }
        // A probe that rounding put into the triangle behind: the piece does
        // not lie in it; go on by a small step.
        bool inside = det != 0.0;
        const double tm = 0.5 * (t + exit);
        for (int k = 0; k < 3 && inside; ++k) {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            const double xm = xa + tm * dx, ym = ya + tm * dy;
            if (((px[j] - px[i]) * (ym - py[i]) - (xm - px[i]) * (py[j] - py[i])) / det < -1.0e-6) inside = false;
        }
        if (!inside) exit = std::min(len, t + std::max(step, 1.0e-3 * static_cast<double>(triangle_size(e))));
        if (exit <= t + step) exit = std::min(len, t + step);
        const int n = inside && exit - t > 2.0 * step ? per_element : 1;
        for (int k = 0; k < n; ++k) {
            const double t1 = t + (exit - t) * k / n, t2 = t + (exit - t) * (k + 1) / n;
            out.push_back({static_cast<float>(xa + t1 * dx), static_cast<float>(ya + t1 * dy),
                           static_cast<float>(xa + t2 * dx), static_cast<float>(ya + t2 * dy)});
        }
        t = exit;
    }
    return true;
}

} // namespace

bool force_pieces(const Run& r, int ipon, int icar, std::vector<LinePiece>& out)
{
    out.clear();
    if (icar == 1) {
        for (int i = 1; i < ipon; ++i)
            if (!straight_pieces(r, line.xline(i), line.yline(i), line.xline(i + 1), line.yline(i + 1), out))
                return false;
        return true;
    }
    // Polar arcs: the text's pieces, or more where the elements along the arc
    // are small (a few pieces per element).
    for (int i = 1; i < ipon; ++i) {
        const float xa = line.xline(i), ya = line.yline(i), xb = line.xline(i + 1), yb = line.yline(i + 1);
        float ra = std::sqrt(xa * xa + ya * ya), rb = std::sqrt(xb * xb + yb * yb);
        float aa = std::atan2(ya, xa), ab = std::atan2(yb, xb);
        if (aa < 0.0f) aa = aa + 6.283185f;
        if (ab < 0.0f) ab = ab + 6.283185f;
        if (ab < aa) {
            std::swap(ra, rb);
            std::swap(aa, ab);
        }
        const float chord = std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
        const float len = (chord + (ab - aa) * (ra + rb) / 2.0f) / 2.0f;
        float hmin = 0.0f;
        constexpr int probes = 256;
        for (int k = 0; k <= probes; ++k) {
            const float f = static_cast<float>(k) / probes, rr = ra + (rb - ra) * f, a = aa + (ab - aa) * f;
            const int e = locate_expanded(rr * std::cos(a), rr * std::sin(a), r.nea);
            if (e == 0) return false;
            const float h = triangle_size(e);
            if (hmin == 0.0f || h < hmin) hmin = h;
        }
        // The text's count: trunc(trunc(len / (dpad / 5) + 0.5) * 20), at most 2498.
        const float q = len / (r.dpad / 5.0f) + 0.5f;
        const int m0 = q < 1.0e6f ? std::min(static_cast<int>(static_cast<float>(static_cast<int>(q)) * 20.0f), 2498) : 2498;
        const int m = std::min(std::max(m0, static_cast<int>(pieces_per_element * len / hmin) + 1), 100000);
        // The arc's chords, each cut where it crosses the sides of the
        // elements: a piece lies in one element, so the element-constant
        // field of a first-order solution is integrated exactly along them
        // (a chord taken whole, at its midpoint's element, gave the field of
        // one element to the part of the chord beyond its side: about 2 %
        // on the torque of a circle in a machine's gap).
        const float dr = (rb - ra) / static_cast<float>(m), da = (ab - aa) / static_cast<float>(m);
        for (int k = 0; k < m; ++k) {
            const float r1 = ra + dr * static_cast<float>(k), a1 = aa + da * static_cast<float>(k);
            const float r2 = ra + dr * static_cast<float>(k + 1), a2 = aa + da * static_cast<float>(k + 1);
            if (!straight_pieces(r, r1 * std::cos(a1), r1 * std::sin(a1), r2 * std::cos(a2), r2 * std::sin(a2), out, 1))
                return false;
        }
    }
    return true;
}

bool line_forces(const Run& r, int ipon, int icar, int iflu, LineForce& t)
{
    t = LineForce{};
    std::vector<LinePiece> pieces;
    if (!force_pieces(r, ipon, icar, pieces)) return false;
    for (const LinePiece& p : pieces) {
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
    // A closed line: the weighted stress over the band of elements it
    // crosses, from the element fields and from the recovered field.
    std::vector<double> xs, ys;
    if (closed_polygon(ipon, icar, pieces, xs, ys)) {
        t.closed = true;
        const Solution s = solution_of(r);
        const BandForce b = band_force(s, xs, ys, parm1.xm0, eps0, band_width(s, xs, ys, parm1.xm0));
        t.wfx = static_cast<float>(b.fx), t.wfy = static_cast<float>(b.fy);
        t.wfxs = static_cast<float>(b.fxs), t.wfys = static_cast<float>(b.fys);
        t.wt = static_cast<float>(b.torque);
        t.band = b.elements;
        t.magnetic_band = b.magnetic_band;
        enclosed_laplace(r, xs, ys, t);
    }
    return true;
}

void enclosed_laplace(const Run& r, const std::vector<double>& xs, const std::vector<double>& ys, LineForce& t)
{
    // Only when what the line holds is conductors in air: every element
    // inside of relative permeability 1, no magnet.
    if (r.iaxe != 0 || r.ikind != 1 || r.ncle == 20) return;
    const Solution s = solution_of(r);
    const PolygonIndex polygon(xs, ys);
    std::vector<std::vector<int>> by_source;
    std::vector<int> sources;
    for (int e = 1; e <= s.ne; ++e) {
        const int nc = cmn11.no(e, 4) != 0 ? 4 : 3;
        bool in = true;
        for (int j = 1; j <= nc && in; ++j)
            in = polygon.inside(cmn4.x(cmn11.no(e, j)), cmn4.y(cmn11.no(e, j)));
        if (!in) continue;
        const int m = cmn11.no(e, 5);
        const MaterialAt a = s.material(m, 0.0, 0.0);
        if (a.magnet || std::fabs(a.mu / parm1.xm0 - 1.0) > 1.0e-3) return;
        const float c = std::fabs(cmn1.cotri(e));
        const int k = c >= 1.0e-12f ? static_cast<int>(c + 0.5f) : 0;
        if (k == 0) continue;
        std::size_t i = 0;
        while (i < sources.size() && sources[i] != k) ++i;
        if (i == sources.size()) sources.push_back(k), by_source.emplace_back();
        by_source[i].push_back(e);
    }
    if (sources.empty()) return;
    double fx = 0.0, fy = 0.0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const double j = source_density(s, sources[i]);
        if (j == 0.0) return;
        const Laplace l = laplace_on(s, by_source[i], j);
        fx += l.fx, fy += l.fy;
    }
    t.laplace = true;
    t.lfx = static_cast<float>(fx), t.lfy = static_cast<float>(fy);
}

bool closed_polygon(int ipon, int icar, const std::vector<LinePiece>& pieces, std::vector<double>& xs,
                    std::vector<double>& ys)
{
    xs.clear(), ys.clear();
    if (ipon < 3) return false;
    float ext = 0.0f;
    for (int i = 2; i <= ipon; ++i)
        ext = std::max(ext, std::hypot(line.xline(i) - line.xline(1), line.yline(i) - line.yline(1)));
    const float gap = std::hypot(line.xline(ipon) - line.xline(1), line.yline(ipon) - line.yline(1));
    if (!(ext > 0.0f) || gap > 1.0e-4f * ext) return false;
    if (icar == 1) {
        for (int i = 1; i < ipon; ++i) xs.push_back(line.xline(i)), ys.push_back(line.yline(i));
    } else {
        for (const LinePiece& p : pieces) xs.push_back(p.x1), ys.push_back(p.y1);
    }
    return xs.size() >= 3;
}

float band_error(const LineForce& t)
{
    const float f = std::hypot(t.wfx, t.wfy);
    return f > 0.0f ? std::hypot(t.wfxs - t.wfx, t.wfys - t.wfy) / f : 0.0f;
}

void say_cross_checks(const Run& r, const LineForce& t, const std::string& u)
{
    // The weighted stress over the elements the line crosses, in Cartesian
    // components, with its estimated error (its difference from the same
    // integral of the recovered field).
    auto pair = [&](float fx, float fy) {
        return "Fx=" + fmt_e(fx, 10, 4) + (r.iaxe == 0 ? "  Fy=" + fmt_e(fy, 10, 4) : std::string()) + u;
    };
    say(" Cross-checks (closed line, " + std::to_string(t.band) + " elements in the band):");
    say("   Weighted Stress   " + pair(t.wfx, t.wfy) + " " + error_text(band_error(t)));
    say("   Recovered Field   " + pair(t.wfxs, t.wfys));
    if (t.laplace) say("   Laplace (J x B)   " + pair(t.lfx, t.lfy));
    if (t.magnetic_band) say("   (the band crosses a magnetic material: the stress of vacuum does not hold there)");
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
        if (t.closed) say_cross_checks(r, t, u);
        if (iflu == 4) {
            common::blank_lines(2);
            say(" Torque=" + fmt_e(t.t, 10, 4) + " Nm/Dept" + "  (by Fields directly from Mesh Elements)");
            say(" Torque=" + fmt_e(t.t1, 10, 4) + " Nm/Dept" + "  (by Fields from Element Shape Functions)");
            if (t.closed && r.iaxe == 0)
                say(" Torque=" + fmt_e(t.wt, 10, 4) + " Nm/Dept" + "  (by Weighted Stress over the Band)");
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

ConductorForce conductor_force(const Run& r, int k, float xp, float yp, int lproc, float j)
{
    ConductorForce c;
    const Solution s = solution_of(r);
    const std::vector<int> all = source_elements(s, k);
    // The element of the source under the point; else the first whose
    // centre lies in the region clicked.
    int seed = 0;
    for (int e : all) {
        const int n[4] = {cmn11.no(e, 1), cmn11.no(e, 2), cmn11.no(e, 3), cmn11.no(e, 4)};
        auto in = [&](int a, int b, int d) {
            return mesh2::in_triangle(xp, yp, cmn4.x(a), cmn4.y(a), cmn4.x(b), cmn4.y(b), cmn4.x(d), cmn4.y(d));
        };
        if (in(n[0], n[1], n[2]) || (n[3] != 0 && in(n[0], n[2], n[3]))) {
            seed = e;
            break;
        }
    }
    for (std::size_t i = 0; seed == 0 && i < all.size(); ++i) {
        const int e = all[i], nc = cmn11.no(e, 4) != 0 ? 4 : 3;
        float xc = 0.0f, yc = 0.0f;
        for (int q = 1; q <= nc; ++q) xc = xc + cmn4.x(cmn11.no(e, q)), yc = yc + cmn4.y(cmn11.no(e, q));
        xc = xc / static_cast<float>(nc), yc = yc / static_cast<float>(nc);
        if (in_region(xc, yc, lproc, r.nreg)) seed = e;
    }
    if (seed == 0 && !all.empty()) seed = all.front();
    if (seed == 0) return c;
    const Laplace one = laplace_on(s, conductor_of(s, seed), j), net = laplace_on(s, all, j);
    c.fx = static_cast<float>(one.fx), c.fy = static_cast<float>(one.fy);
    c.cx = static_cast<float>(one.cx), c.cy = static_cast<float>(one.cy);
    c.count = one.count;
    c.sfx = static_cast<float>(net.fx), c.sfy = static_cast<float>(net.fy);
    c.scount = net.count;
    return c;
}

std::string conductor_force_text(const Run& r, const ConductorForce& c)
{
    return "Conductor Fx=" + fmt_e(c.fx, 10, 4) + " Fy=" + fmt_e(c.fy, 10, 4) + "  Source Fx=" + fmt_e(c.sfx, 10, 4) +
           " Fy=" + fmt_e(c.sfy, 10, 4) + (r.iaxe == 1 ? " (N)" : " (N/m)");
}

void bilforce(const Run& r, float xmin, float xmax, float ymin, float ymax)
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
        const int k = region_source(r.nea, r.nreg, lproc);
        if (k == 0) {
            menu::ecrdial("There is no Source in this Region");
            return;
        }
        if (r.ncle != 20) {
            // The conductor clicked (the connected elements of this source and
            // sign) and, on the same line, the whole source's net force.
            const float j = ask_field_number("Value of J Imposed for Source " + fmt_i(k, 2) + " (A/mm2) =") * 1.0e6f;
            const ConductorForce c = conductor_force(r, k, xp, yp, lproc, j);
            menu::ecrdial(conductor_force_text(r, c));
            gks::gsplci(1);
            flexa(c.cx, c.cy, size, std::atan2(c.fy, c.fx));
            return;
        }
        float jr, ji = 0.0f;
        {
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
