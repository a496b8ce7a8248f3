// The fields of a loaded case: one field vector per element, the plotted
// potential of complex cases, the induced current densities and losses of
// eddy-current cases, the expanded mesh of first-order triangles that the
// drawing and most evaluations use, and the fields smoothed to its nodes.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace post {

using common::fmt_i;
using common::say;

namespace {

// For each element, stores the field components in hxq/hyq (real part) and hxqi/hyqi (imaginary
// part). First-order meshes (ior 1) use grad on corner triples. Other meshes evaluate grad2 at the
// element's centroid.
void element_fields(int ncle, int ne, int iaxe, int ikind)
{
    for (int e = 1; e <= ne; ++e) {
        float hx = 0.0f, hy = 0.0f, hxi = 0.0f, hyi = 0.0f;
        if (parm1.ior == 1) {
            const int n1 = cmn11.no(e, 1), n2 = cmn11.no(e, 2), n3 = cmn11.no(e, 3), n4 = cmn11.no(e, 4);
            if (n4 == 0) {
                grad(n1, n2, n3, iaxe, ikind, ncle, hx, hy, hxi, hyi);
            } else {
                // The first two triangles split the quadrilateral along n1-n3 and the last two
                // along n2-n4. Each split covers the element once, so the quarter-weighted sum
                // gives both diagonals equal weight, without weighting by area.
                const int tri[4][3] = {{n1, n2, n3}, {n1, n3, n4}, {n1, n2, n4}, {n2, n3, n4}};
                for (const auto& t : tri) {
                    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
                    grad(t[0], t[1], t[2], iaxe, ikind, ncle, a, b, c, d);
                    hx = hx + a / 4.0f;
                    hy = hy + b / 4.0f;
                    hxi = hxi + c / 4.0f;
                    hyi = hyi + d / 4.0f;
                }
            }
        } else {
            // A nonzero seventh node marks an eight-node element, otherwise six. The centroid is
            // the plain mean of those node coordinates.
            const int n = cmn22.ktri(e, 7) != 0 ? 8 : 6;
            float xm = 0.0f, ym = 0.0f;
            for (int j = 1; j <= n; ++j) {
                xm = xm + cmn44.xcor(cmn22.ktri(e, j));
                ym = ym + cmn44.ycor(cmn22.ktri(e, j));
            }
            xm = xm / static_cast<float>(n);
            ym = ym / static_cast<float>(n);
            float pot = 0.0f, poti = 0.0f;
            // The potentials grad2 returns are not kept; only the four field components are
            // stored.
            grad2(e, xm, ym, ikind, iaxe, ncle, hx, hy, hxi, hyi, pot, poti);
        }
        cmn5.hxq(e) = hx;
        cmn5.hyq(e) = hy;
        cmn5.hxqi(e) = hxi;
        cmn5.hyqi(e) = hyi;
    }
}

// Kind 20: the potential the contour lines show.
void complex_plot_choice(int nn)
{
    char c;
    for (;;) {
        say();
        common::prompt(" Field Plot: Real, Imaginary or Magnitude (R/I/  <Enter>) ?");
        c = common::read_letter();
        if (c == 'R' || c == 'I' || c == ' ') break;
    }
    // vabs gets the real part, the imaginary part or the modulus. For example v=3 and vi=4 give 5
    // for the blank choice.
    for (int n = 1; n <= nn; ++n) {
        if (c == 'R') cmn4.vabs(n) = cmn4.v(n);
        else if (c == 'I') cmn4.vabs(n) = cmn4.vi(n);
        else cmn4.vabs(n) = std::sqrt(cmn4.v(n) * cmn4.v(n) + cmn4.vi(n) * cmn4.vi(n));
    }
}

// Only kinds 20, 30, 40, 50 and 61 get current densities. xlost is zeroed first, so every other
// kind reports zero loss.
void induced_currents(int ncle, float freq, int ne, int iaxe, float& xlost)
{
    xlost = 0.0f;
    if (ncle != 20 && ncle != 30 && ncle != 40 && ncle != 50 && ncle != 61) return;
    auto corners = [](int e) { return cmn11.no(e, 4) != 0 ? 4 : 3; };
    // Corners of nonconducting elements are zeroed before conductors are written. A node shared
    // with a conductor therefore ends with the conductor's value. Where two conductors share a
    // node, the last in element order wins.
    for (int e = 1; e <= ne; ++e)
        if (std::fabs(conductivity(cmn11.no(e, 5))) < 1.0e-10f)
            for (int j = 1; j <= corners(e); ++j) cmn5.vjdadt(cmn11.no(e, j)) = 0.0f;
    const float twopi = 2.0f * parm1.pi;
    for (int e = 1; e <= ne; ++e) {
        const int m = cmn11.no(e, 5);
        float xmu, bx, by, br, bt, sigma, vx, vy;
        perm(m, 0.0f, 0.0f, xmu, bx, by, br, bt, sigma, vx, vy, 1, 0);
        if (!(std::fabs(sigma) > 1.0e-10f)) continue;
        for (int j = 1; j <= corners(e); ++j) {
            const int n = cmn11.no(e, j);
            // Kind 20 uses 2*pi*f*sigma*|A|, kind 30 uses sigma times the dot product of (vx,vy)
            // with the element field, and the other kinds use sigma*vdadt.
            if (ncle == 20) cmn5.vjdadt(n) = twopi * freq * sigma * std::sqrt(cmn4.v(n) * cmn4.v(n) + cmn4.vi(n) * cmn4.vi(n));
            else if (ncle == 30) cmn5.vjdadt(n) = sigma * (vx * cmn5.hxq(e) + vy * cmn5.hyq(e));
            else cmn5.vjdadt(n) = sigma * cmn5.vdadt(n);
        }
        // The loss of one triangle is the square of its mean corner density, times its volume,
        // divided by sigma. Axisymmetric cases (iaxe 1) take volume as 2*pi times the mean y times
        // the area. Otherwise the result is per unit length.
        auto add_triangle = [&](int n1, int n2, int n3) {
            const auto& x = cmn4.x;
            const auto& y = cmn4.y;
            const float a = area(x(n1), y(n1), x(n2), y(n2), x(n3), y(n3)) / 2.0f;
            const float jm = (cmn5.vjdadt(n1) + cmn5.vjdadt(n2) + cmn5.vjdadt(n3)) / 3.0f;
            float vol = a;
            if (iaxe == 1) vol = twopi * a * ((y(n1) + y(n2) + y(n3)) / 3.0f);
            float loss = jm * jm * vol / sigma;
            if (ncle == 20) loss = loss / 2.0f;
            xlost = xlost + loss;
        };
        // A quadrilateral is summed as the two triangles on the n1-n3 diagonal.
        add_triangle(cmn11.no(e, 1), cmn11.no(e, 2), cmn11.no(e, 3));
        if (cmn11.no(e, 4) != 0) add_triangle(cmn11.no(e, 1), cmn11.no(e, 3), cmn11.no(e, 4));
    }
}

// Prints the message followed by the limit and stops the program; it does not return.
[[noreturn]] void expanded_limit(const char* what)
{
    common::blank_lines(2);
    say(std::string(what) + fmt_i(max_elements, 7));
    common::stop();
}

// Rebuilds the mesh as first-order triangles, each inheriting the material, cotri/cotrf and field
// of its source element. A quadrilateral gains a centre node, numbered from nn+1 in element order,
// and becomes the fans (n1,n2,c), (n2,n3,c), (n3,n4,c), (n4,n1,c). For example, two triangles and
// one quadrilateral with nn=7 give nea=6 and nna=8.
void expanded_mesh(int ncle, int ne, int nn, int& nea, int& nna)
{
    nna = nn;
    nea = 0;
    auto triangle = [&](int e, int n1, int n2, int n3) {
        // The check precedes the increment, so nea never exceeds max_elements.
        if (nea >= max_elements) expanded_limit(" Number of Elements Larger Than Limit ");
        ++nea;
        cmn22.noa(nea, 1) = n1;
        cmn22.noa(nea, 2) = n2;
        cmn22.noa(nea, 3) = n3;
        cmn22.noa(nea, 4) = cmn11.no(e, 5);
        cmn1.cotria(nea) = cmn1.cotri(e);
        cmn1.cotriaf(nea) = cmn1.cotrf(e);
        cmn5.hx(nea) = cmn5.hxq(e);
        cmn5.hy(nea) = cmn5.hyq(e);
        cmn5.hxi(nea) = cmn5.hxqi(e);
        cmn5.hyi(nea) = cmn5.hyqi(e);
    };
    const bool currents = ncle == 20 || ncle == 40 || ncle == 50 || ncle == 61;
    for (int e = 1; e <= ne; ++e) {
        const int n1 = cmn11.no(e, 1), n2 = cmn11.no(e, 2), n3 = cmn11.no(e, 3), n4 = cmn11.no(e, 4);
        if (n4 == 0) {
            triangle(e, n1, n2, n3);
            continue;
        }
        if (nna >= max_nodes) expanded_limit(" Number of Nodes Larger Than Limit ");
        const int c = ++nna;
        // The centre's coordinates, potential and, where present, vi, vabs and current density are
        // the plain mean of the four corners.
        auto mean = [&](Vec1<float>& t) { t(c) = (t(n1) + t(n2) + t(n3) + t(n4)) / 4.0f; };
        mean(cmn4.x);
        mean(cmn4.y);
        mean(cmn4.v);
        if (ncle == 20) {
            mean(cmn4.vi);
            mean(cmn4.vabs);
        }
        if (currents) mean(cmn5.vjdadt);
        // smooth_per_material relies on this layout: the four triangles are consecutive, their
        // first corners are n1..n4, and the centre is each one's third corner.
        triangle(e, n1, n2, c);
        triangle(e, n2, n3, c);
        triangle(e, n3, n4, c);
        triangle(e, n4, n1, c);
    }
    if (parm1.ior == 1) {
        say();
        say(" Expanded Mesh");
        say("   Number of Elemts=" + fmt_i(nea, 5));
        say("   Number of  Nodes=" + fmt_i(nna, 5));
    }
    mesh_changed();
}

// The field at each corner of each expanded triangle, smoothed over the
// triangles of that triangle's own material at the node: iron and air that
// meet at a node each keep their own value there, so a picture of air next
// to iron shows the air's field.  The sums run over the triangles in table
// order.  A quadrilateral's centre takes the mean of its four corners.
void smooth_per_material(int ne, int nea, int nna, const std::vector<float>& f)
{
    // Builds a compressed list of the triangle corners at each node. Counting into first[n+1] and
    // then taking the running sum leaves node n's corners in slots first[n] to first[n+1]-1. A
    // corner is coded as 3*(e-1)+j-1; for example, code 7 decodes to triangle 3, corner 2.
    std::vector<int> first(static_cast<std::size_t>(nna) + 2, 0);
    for (int e = 1; e <= nea; ++e)
        for (int j = 1; j <= 3; ++j) ++first[static_cast<std::size_t>(cmn22.noa(e, j)) + 1];
    for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
    std::vector<int> corners(static_cast<std::size_t>(3 * nea));
    {
        std::vector<int> next(first.begin(), first.end() - 1);
        for (int e = 1; e <= nea; ++e)
            for (int j = 1; j <= 3; ++j)
                corners[static_cast<std::size_t>(next[static_cast<std::size_t>(cmn22.noa(e, j))]++)] = 3 * (e - 1) + j - 1;
    }
    struct Sum {
        int m, k;
        float f, fx, fy;
    };
    std::vector<Sum> sums;
    // For each node, f, hx and hy are summed per material, in order of first appearance. Each
    // corner then takes its material's mean. camplo/camphi take the least and greatest of those
    // means. For example, iron values 1 and 3 with air 10 give iron corners 2, the air corner 10,
    // lo 2 and hi 10.
    for (int n = 1; n <= nna; ++n) {
        const int b = first[static_cast<std::size_t>(n)], end = first[static_cast<std::size_t>(n) + 1];
        sums.clear();
        for (int i = b; i < end; ++i) {
            const int e = corners[static_cast<std::size_t>(i)] / 3 + 1;
            const int m = cmn22.noa(e, 4);
            auto s = std::find_if(sums.begin(), sums.end(), [m](const Sum& t) { return t.m == m; });
            if (s == sums.end()) s = sums.insert(sums.end(), Sum{m, 0, 0.0f, 0.0f, 0.0f});
            s->k += 1;
            s->f = s->f + f[static_cast<std::size_t>(e)];
            s->fx = s->fx + cmn5.hx(e);
            s->fy = s->fy + cmn5.hy(e);
        }
        for (int i = b; i < end; ++i) {
            const int c = corners[static_cast<std::size_t>(i)];
            const int e = c / 3 + 1, j = c % 3 + 1;
            const int m = cmn22.noa(e, 4);
            const Sum& s = *std::find_if(sums.begin(), sums.end(), [m](const Sum& t) { return t.m == m; });
            const float k = static_cast<float>(s.k);
            cmn3.campc(e, j) = s.f / k;
            cmn3.campcx(e, j) = s.fx / k;
            cmn3.campcy(e, j) = s.fy / k;
        }
        for (std::size_t i = 0; i < sums.size(); ++i) {
            const float v = sums[i].f / static_cast<float>(sums[i].k);
            cmn3.camplo(n) = i == 0 ? v : std::min(cmn3.camplo(n), v);
            cmn3.camphi(n) = i == 0 ? v : std::max(cmn3.camphi(n), v);
        }
    }
    // t walks the expanded triangles in step with the original elements, one per triangle and four
    // per quadrilateral. The centre corner of a quadrilateral's four triangles takes the mean of
    // their first corners, n1..n4.
    int t = 0;
    for (int e = 1; e <= ne; ++e) {
        if (cmn11.no(e, 4) == 0) {
            ++t;
            continue;
        }
        float s = 0.0f;
        for (int i = 1; i <= 4; ++i) s = s + cmn3.campc(t + i, 1);
        for (int i = 1; i <= 4; ++i) cmn3.campc(t + i, 3) = s / 4.0f;
        const int c = cmn22.noa(t + 1, 3);
        cmn3.camplo(c) = cmn3.camphi(c) = s / 4.0f;
        t += 4;
    }
}

// mee(n) becomes the highest material number among the triangles at node n. campn then averages
// only the triangles of that material, so at an interface the node shows that material's value.
void smooth_to_nodes(int ncle, int ne, int nn, int nea, int nna, int ikind, int imag, int nrtip)
{
    std::vector<float> fe(static_cast<std::size_t>(nea) + 1, 0.0f);
    auto& mee = cmn44.mee;
    for (int n = 1; n <= nna; ++n) {
        mee(n) = 0;
        cmn3.campn(n) = cmn3.campnx(n) = cmn3.campny(n) = 0.0f;
        cmn11.ke(n) = 0;
    }
    for (int e = 1; e <= nea; ++e)
        for (int j = 1; j <= 3; ++j) mee(cmn22.noa(e, j)) = std::max(mee(cmn22.noa(e, j)), cmn22.noa(e, 4));
    tipono(nea, nna);
    for (int e = 1; e <= nea; ++e) {
        const int m = cmn22.noa(e, 4);
        const float hx = cmn5.hx(e), hy = cmn5.hy(e);
        float f = std::sqrt(hx * hx + hy * hy);
        // When imag is 1 and ikind is 0, the modulus is scaled by the xmu that perm returns. Kind
        // 20 overrides both with the modulus of the four real and imaginary components.
        if (imag == 1 && ikind == 0) {
            float xmu, bx, by, br, bt, sigma, vx, vy;
            perm(m, hx, hy, xmu, bx, by, br, bt, sigma, vx, vy, 0, nrtip);
            f = f * xmu;
        }
        if (ncle == 20) f = std::sqrt(hx * hx + cmn5.hxi(e) * cmn5.hxi(e) + hy * hy + cmn5.hyi(e) * cmn5.hyi(e));
        fe[static_cast<std::size_t>(e)] = f;
        for (int j = 1; j <= 3; ++j) {
            const int n = cmn22.noa(e, j);
            if (mee(n) != m) continue;
            cmn11.ke(n) += 1;
            cmn3.campn(n) = cmn3.campn(n) + f;
            cmn3.campnx(n) = cmn3.campnx(n) + hx;
            cmn3.campny(n) = cmn3.campny(n) + hy;
        }
    }
    for (int n = 1; n <= nna; ++n) {
        // A node lying in no triangle keeps ke 0 and its zeroed sums; skipping it avoids dividing
        // by zero.
        if (cmn11.ke(n) == 0) continue;
        const float k = static_cast<float>(cmn11.ke(n));
        cmn3.campn(n) = cmn3.campn(n) / k;
        cmn3.campnx(n) = cmn3.campnx(n) / k;
        cmn3.campny(n) = cmn3.campny(n) / k;
    }
    // Centre nodes are numbered from nn+1 in the same element order as expanded_mesh. Each is set
    // to the mean of its quadrilateral's corners, replacing its own triangle average.
    int c = nn;
    for (int e = 1; e <= ne; ++e) {
        if (cmn11.no(e, 4) == 0) continue;
        ++c;
        float s = 0.0f;
        for (int j = 1; j <= 4; ++j) s = s + cmn3.campn(cmn11.no(e, j));
        cmn3.campn(c) = s / 4.0f;
    }
    smooth_per_material(ne, nea, nna, fe);
}

} // namespace

// The order matters. vabs and vjdadt must be final before expanded_mesh averages them into centre
// nodes. induced_currents reads hxq, which the loop and element_fields fill first. Smoothing needs
// the expanded tables.
void campos(int ncle, float freq, int ne, int nn, int iaxe, int ikind, int imag, int nrtip, int& nea, int& nna,
            float& xlost)
{
    for (int e = 1; e <= ne; ++e) cmn5.hxq(e) = cmn5.hyq(e) = cmn5.hxqi(e) = cmn5.hyqi(e) = 0.0f;
    element_fields(ncle, ne, iaxe, ikind);
    if (ncle == 20) complex_plot_choice(nn);
    induced_currents(ncle, freq, ne, iaxe, xlost);
    expanded_mesh(ncle, ne, nn, nea, nna);
    smooth_to_nodes(ncle, ne, nn, nea, nna, ikind, imag, nrtip);
}

} // namespace post
