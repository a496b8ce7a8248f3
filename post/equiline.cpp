// Level lines over the expanded mesh (equipotential or flux lines, lines of
// equal field or induced current), their levels, and the outlines of the
// domain, its materials and its sources.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace post {

using common::say;

namespace {

// Asks perm for the material's values at zero field (flags 1, 0) and calls it a magnet when any of
// the four components bx, by, br, bt it returns exceeds 1e-10 in magnitude.
bool magnet(int m)
{
    float xmu, bx, by, br, bt, sigma, vx, vy;
    perm(m, 0.0f, 0.0f, xmu, bx, by, br, bt, sigma, vx, vy, 1, 0);
    return std::fabs(bx) > 1.0e-10f || std::fabs(by) > 1.0e-10f || std::fabs(br) > 1.0e-10f ||
           std::fabs(bt) > 1.0e-10f;
}

// One straight segment, drawn as a two-point polyline through gpl.
void line2(float xa, float ya, float xb, float yb)
{
    const float px[2] = {xa, xb}, py[2] = {ya, yb};
    gks::gpl(2, px, py);
}

// Segment j of region i coincides with segment l of region k, in either
// direction, every coordinate within 1e-4.
bool same_segment(int i, int j, int k, int l)
{
    const auto& xr = cmn3.xr;
    const auto& yr = cmn5.yr;
    // The tolerance is absolute, not scaled to the size of the domain.
    auto near = [](float a, float b) { return std::fabs(a - b) < 1.0e-4f; };
    const float ax = xr(i, j), ay = yr(i, j), bx = xr(i, j + 1), by = yr(i, j + 1);
    const float cx = xr(k, l), cy = yr(k, l), dx = xr(k, l + 1), dy = yr(k, l + 1);
    // The second clause matches the same side walked the other way round.
    return (near(ax, cx) && near(ay, cy) && near(bx, dx) && near(by, dy)) ||
           (near(ax, dx) && near(ay, dy) && near(bx, cx) && near(by, cy));
}

// Segment j joins outline points j and j+1, so valid j run from 1 to npont(i) - 1.
void draw_segment(int i, int j) { line2(cmn3.xr(i, j), cmn5.yr(i, j), cmn3.xr(i, j + 1), cmn5.yr(i, j + 1)); }

void fill_region(int i)
{
    // Fills with the first npont(i) - 1 outline points; with fewer than three there is no area and
    // nothing is drawn.
    const int n = cmn22.npont(i) - 1;
    if (n < 3) return;
    gks::gfa(n, &cmn3.xr(i, 1), &cmn5.yr(i, 1));
}

// Draws segment j of region i once for every coincident segment of a later
// region that `differs` from it.
template <class Differs>
void interfaces(int nreg, bool skip25, Differs differs)
{
    // Each pair of regions is visited once (k > i); skip25 leaves out material 25 only as the
    // first region of a pair, not as k. A segment matching several later segments is drawn once
    // per match.
    for (int i = 1; i <= nreg - 1; ++i) {
        if (skip25 && cmn22.mat(i) == 25) continue;
        for (int j = 1; j <= cmn22.npont(i) - 1; ++j)
            for (int k = i + 1; k <= nreg; ++k) {
                // The pair test comes before any segment is compared, so regions that do not
                // differ cost nothing more.
                if (!differs(i, k)) continue;
                for (int l = 1; l <= cmn22.npont(k) - 1; ++l)
                    if (same_segment(i, j, k, l)) draw_segment(i, j);
            }
    }
}

} // namespace

namespace {

// The number of lines typed: at least one, at most what the level table holds.
int ask_line_count(std::string_view text)
{
    // Asks again until the count is valid; there is no way to cancel.
    for (;;) {
        const int n = common::ask_int(text);
        if (n >= 1 && n <= max_levels) return n;
        say(" The Number of Lines must be from 1 to" + common::fmt_i(max_levels, 3));
    }
}

} // namespace

// Closes the graphics screen for the console dialog. ival comes back 1 when default values were
// chosen (calceq computes them) and 0 when the values in cmn4.val were typed.
void dialog(int& nbval, int& ival)
{
    gks::close_screen();
    nbval = ask_line_count(" Number of Lines= ");
    ival = 0;
    char c;
    do {
        common::prompt(" Default Values (Y/N) ? ");
        c = common::read_letter();
    } while (c != 'Y' && c != 'N');
    if (c == 'Y') {
        ival = 1;
        return;
    }
    for (;;) {
        // Values fill cmn4.val(1..nbval).
        for (int i = 1; i <= nbval; ++i) cmn4.val(i) = common::ask_real(" Value(" + common::fmt_i(i, 3) + ")= ");
        do {
            common::prompt(" Corrections (Y/N) ? ");
            c = common::read_letter();
        } while (c != 'Y' && c != 'N');
        if (c == 'N') return;
        // A correction asks for the count again, then every value is typed again from the first.
        nbval = ask_line_count(" Number of Lines=");
    }
}

// Loads vt for every node with the quantity drawn: ipotpot 1 the potential (vabs when ncle is 20),
// 0 the field campn, any other value vjdadt. Typed levels (ival 0) are kept as they are; otherwise
// levels are derived from the extremes of vt inside the window.
void calceq(int ncle, int nna, int& nbval, int ipotpot, float xmin, float xmax, float ymin, float ymax, int ival)
{
    vt_field(ipotpot == 0);
    for (int n = 1; n <= nna; ++n) {
        if (ipotpot == 1) cmn4.vt(n) = ncle == 20 ? cmn4.vabs(n) : cmn4.v(n);
        else if (ipotpot == 0) cmn4.vt(n) = cmn3.campn(n);
        else cmn4.vt(n) = cmn5.vjdadt(n);
    }
    if (ival == 0) return;
    // At most 55 levels are computed here.
    nbval = std::clamp(nbval, 1, 55);
    float vmin, vmax;
    vt_extremes(nna, xmin, xmax, ymin, ymax, 1.0e16f, vmin, vmax);
    auto& val = cmn4.val;
    if (nbval == 1) {
        val(1) = vmin;
        return;
    }
    // When the range straddles zero (except for ncle 40, 50, 61), inner levels fall on multiples
    // of step, so one lies on zero. Example: vmin -2, vmax 3, nbval 6: step 1, k0 = int(-1.5) = -1
    // (truncation toward zero), inner levels -1, 0, 1, 2, ends -2 and 3.
    if (vmin * vmax < 0.0f && ncle != 40 && ncle != 50 && ncle != 61) {
        const float step = (vmax - vmin) / static_cast<float>(nbval - 1);
        const int k0 = static_cast<int>(vmin / step + 0.5f);
        for (int i = 2; i <= nbval - 1; ++i) val(i) = step * static_cast<float>(k0 + i - 2);
        val(1) = vmin;
        val(nbval) = vmax;
        return;
    }
    // Even spacing from vmin to vmax: vmin 0, vmax 10, nbval 5 gives 0, 2.5, 5, 7.5, 10.
    for (int i = 1; i <= nbval; ++i)
        val(i) = vmin + (vmax - vmin) * static_cast<float>(i - 1) / static_cast<float>(nbval - 1);
}

void calcxy(float va, float vb, float xa, float ya, float xb, float yb, float vp, float& xp1, float& yp1)
{
    // Linear interpolation along the side: va 1, vb 3, vp 2 gives t 0.5, the midpoint. corta calls
    // this only where va and vb differ, or where both equal vp, and that case is drawn earlier and
    // returns.
    const float t = (vp - va) / (vb - va);
    xp1 = xa + (xb - xa) * t;
    yp1 = ya + (yb - ya) * t;
}

void corta(int n1, int n2, int n3, float vp)
{
    // Takes the corner values from vt.
    corta({n1, n2, n3}, {cmn4.vt(n1), cmn4.vt(n2), cmn4.vt(n3)}, vp);
}

void corta(const int (&n)[3], const float (&v)[3], float vp)
{
    // A side lying wholly on the level is drawn whole, and then no crossings are looked for.
    bool drawn = false;
    for (int s = 0; s < 3; ++s) {
        const int a = n[s], b = n[(s + 1) % 3];
        if (v[s] == vp && v[(s + 1) % 3] == vp) {
            line2(cmn4.x(a), cmn4.y(a), cmn4.x(b), cmn4.y(b));
            drawn = true;
        }
    }
    if (drawn) return;
    float px[3], py[3];
    int np = 0;
    for (int s = 0; s < 3; ++s) {
        const int a = n[s], b = n[(s + 1) % 3];
        const float va = v[s], vb = v[(s + 1) % 3];
        // A level through a vertex is found on both sides meeting there, so np can reach 3 with
        // one point twice; px and py hold three.
        if ((va <= vp && vp <= vb) || (vb <= vp && vp <= va)) {
            calcxy(va, vb, cmn4.x(a), cmn4.y(a), cmn4.x(b), cmn4.y(b), vp, px[np], py[np]);
            ++np;
        }
    }
    if (np >= 2) gks::gpl(np, px, py);
}

void trequi(int nea, int nna, int nbval, int ipotpot, int iprint, int inib)
{
    (void)nna;
    // Colour 6 by default, 1 when inib is 1; iprint 0 overrides both with 14.
    int colour = 6;
    if (inib == 1) colour = 1;
    if (iprint == 0) colour = 14;
    gks::gsplci(colour);
    const float width = level_line_width(iprint);
    if (width != 1.0f) gks::gslwsc(width);
    // The conductors, for the lines of induced current.
    std::vector<char> skip;
    // Per-material cache: -1 not yet known; set on the first element of that material to 1 (zero
    // conductivity, skipped) or 0 (drawn). Indexed by material number, hence the extra entry.
    if (ipotpot == 2) {
        skip.assign(static_cast<std::size_t>(files::max_materials + 1), 0);
        for (int m = 1; m <= files::max_materials; ++m) skip[static_cast<std::size_t>(m)] = -1;
    }
    for (int m = 1; m <= nbval; ++m) {
        const float vp = cmn4.val(m);
        for (int e = 1; e <= nea; ++e) {
            if (ipotpot == 2) {
                const int mat = cmn22.noa(e, 4);
                char& s = skip[static_cast<std::size_t>(mat)];
                if (s < 0) s = std::fabs(conductivity(mat)) < 1.0e-10f ? 1 : 0;
                if (s == 1) continue;
            }
            const float a = vtc(e, 1), b = vtc(e, 2), c = vtc(e, 3);
            // Only elements whose corner values span the level are cut.
            if (std::min({a, b, c}) <= vp && vp <= std::max({a, b, c}))
                corta({cmn22.noa(e, 1), cmn22.noa(e, 2), cmn22.noa(e, 3)}, {a, b, c}, vp);
        }
    }
    if (width != 1.0f) gks::gslwsc(1.0f);
    // Shows the first and last levels; they are the extremes of vt only when the levels were
    // derived.
    if (iprint == 0)
        menu::ecrdial(common::trimmed_right("Minimal/Maximal Values are:  " + common::fmt_e(cmn4.val(1), 9, 3) + "   " +
                                            common::fmt_e(cmn4.val(nbval), 9, 3)));
}

void front(int nreg, int iprint)
{
    // inds marks segments already known to be shared, so the partner segment of a later region is
    // not tested again.
    auto& inds = cmn22.inds;
    for (int i = 1; i <= nreg; ++i)
        for (int j = 1; j <= max_region_points; ++j) inds(i, j) = 0;
    gks::gsplci(iprint == 1 ? 1 : 14);
    for (int i = 1; i <= nreg; ++i) {
        if (cmn22.mat(i) == 25) continue;
        for (int j = 1; j <= cmn22.npont(i) - 1; ++j) {
            // Skipped here because an earlier region found it shared.
            if (inds(i, j) == 1) continue;
            bool shared = false;
            // Stops at the first later region holding the same segment; segments shared with no
            // later region are outline and drawn.
            for (int k = i + 1; k <= nreg && !shared; ++k)
                for (int l = 1; l <= cmn22.npont(k) - 1; ++l)
                    if (same_segment(i, j, k, l)) {
                        inds(i, j) = inds(k, l) = 1;
                        shared = true;
                        break;
                    }
            if (!shared) draw_segment(i, j);
        }
    }
}

void regi(int nreg, int iprint, int inib, int iterm)
{
    // Fill colours: 15 by default; when iterm is 0, 8 for a conducting material and 7 for a
    // magnet, which wins. Materials 1 and 25 are not filled.
    if (inib != 1) {
        gks::gsfais(1);
        for (int i = 1; i <= nreg; ++i) {
            const int m = cmn22.mat(i);
            if (m == 1 || m == 25) continue;
            int colour = 15;
            if (iterm == 0) {
                if (std::fabs(conductivity(m)) > 1.0e-10f) colour = 8;
                if (magnet(m)) colour = 7;
            }
            gks::gsfaci(colour);
            fill_region(i);
        }
    }
    gks::gsplci(iprint == 1 ? 1 : 14);
    // Draws only the borders between regions of different materials.
    interfaces(nreg, true, [](int i, int k) { return cmn22.mat(i) != cmn22.mat(k); });
}

void corr(int nreg, int iprint, int inib)
{
    // Regions with a non-zero cor are filled in colour 3.
    if (inib != 1) {
        gks::gsfais(1);
        gks::gsfaci(3);
        for (int i = 1; i <= nreg; ++i)
            if (std::fabs(cmn3.cor(i)) >= 1.0e-10f) fill_region(i);
    }
    gks::gsplci(iprint == 1 ? 1 : 14);
    // A border is drawn where cor or cof changes by at least 1e-4.
    interfaces(nreg, false, [](int i, int k) {
        return std::fabs(cmn3.cor(i) - cmn3.cor(k)) >= 1.0e-4f || std::fabs(cmn3.cof(i) - cmn3.cof(k)) >= 1.0e-4f;
    });
}

} // namespace post
