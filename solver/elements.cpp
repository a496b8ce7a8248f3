// First-order element matrices and source terms.  A quadrilateral is taken
// as its four diagonal triangles, which cover it twice: their contributions
// are halved.
#include "nmstat.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <cmath>

namespace solver {

namespace {

// The triangles of element e and the divisor of their contributions.
struct Triangles {
    int n = 1;
    int t[4][3];
    float divisor = 1.0f;
};

// A zero fourth node marks a triangle. For a quadrilateral 1-2-3-4, triangles 1-2-3 and 1-3-4
// cover it once and 1-2-4 and 2-3-4 cover it again, hence the divisor 2.
Triangles triangles_of(int e)
{
    const auto& k = bdados.ktri;
    Triangles tr;
    if (k(e, 4) == 0) {
        tr.t[0][0] = k(e, 1), tr.t[0][1] = k(e, 2), tr.t[0][2] = k(e, 3);
        return tr;
    }
    const int order[4][3] = {{1, 2, 3}, {1, 3, 4}, {1, 2, 4}, {2, 3, 4}};
    tr.n = 4;
    tr.divisor = 2.0f;
    for (int q = 0; q < 4; ++q)
        for (int j = 0; j < 3; ++j) tr.t[q][j] = k(e, order[q][j]);
    return tr;
}

// Prints the degenerate triangle and its corner coordinates, then ends the run.
[[noreturn]] void zero_area(int i1, int i2, int i3, const char* tail)
{
    common::say(" Area of Triangle " + common::free_i(i1) + common::free_i(i2) + common::free_i(i3) + tail);
    for (int n : {i1, i2, i3})
        common::say(" Coordinates of Node " + common::free_i(n) + "  X,Y=" + common::free_r(bdados.xcor(n)) +
                    common::free_r(bdados.ycor(n)));
    common::stop();
}

// The equation a node's contribution goes to, and its sign.
int equation_of(int node, int irep, int nonper, float& sign)
{
    // element_equations, given a single node, returns the equation its terms go to and the sign
    // they carry.
    int eq;
    element_equations(1, &node, irep, nonper, &eq, &sign);
    return eq;
}

} // namespace

// Linear-triangle matrix: q and r are the coordinate differences that give the shape-function
// gradients, and d is four times the signed area. Example: corners (0,0), (1,0), (0,1) give q =
// (-1, 1, 0), r = (-1, 0, 1) and d = 2, so ee[0][0] = xmu and ee[0][1] = -xmu/2.
void contrb(int i1, int i2, int i3, float ee[3][3], float xmu, int ikind, int iaxe)
{
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    const float x1 = x(i1), x2 = x(i2), x3 = x(i3);
    const float y1 = y(i1), y2 = y(i2), y3 = y(i3);
    const float q[3] = {y2 - y3, y3 - y1, y1 - y2};
    float r[3] = {x3 - x2, x1 - x3, x2 - x1};
    const float d = 2.0f * ((x1 - x3) * (y2 - y3) - (x3 - x2) * (y3 - y1));
    if (std::fabs(d) <= 1e-15f) zero_area(i1, i2, i3, " is Zero");
    if (iaxe == 0) {
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) ee[j][k] = xmu * (q[j] * q[k] + r[j] * r[k]) / d;
        return;
    }
    // Axisymmetric case: the radius is the mean y of the corners, the factor c includes 2π·rm, and
    // for the vector potential each r gains d/(6·rm) before the products are taken.
    const float rm = (y1 + y2 + y3) / 3.0f;
    const float c = xmu * bmater.pi * rm * 2.0f / d;
    if (ikind == 1)
        for (float& rj : r) rj = rj + d / (6.0f * rm);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) ee[j][k] = (q[j] * q[k] + r[j] * r[k]) * c;
}

// Negative gradient of the potential over the triangle. det is twice the signed area, and u3 is
// taken off u1 and u2 because the three gradients sum to zero. For the axisymmetric vector
// potential, hy also loses the mean potential over the mean radius.
void grad(int i1, int i2, int i3, float& hx, float& hy, int ikind, int iaxe)
{
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    const auto& u = result.vv;
    const float x1 = x(i1), x2 = x(i2), x3 = x(i3);
    const float y1 = y(i1), y2 = y(i2), y3 = y(i3);
    const float q1 = y2 - y3, q2 = y3 - y1;
    const float r1 = x3 - x2, r2 = x1 - x3;
    const float det = (x1 - x3) * (y2 - y3) - (x3 - x2) * (y3 - y1);
    if (std::fabs(det) <= 1e-16f) zero_area(i1, i2, i3, " is zero");
    const float u1 = u(i1), u2 = u(i2), u3 = u(i3);
    hx = -(q1 * (u1 - u3) - q2 * (u3 - u2)) / det;
    hy = -((u1 - u3) * r1 - (u3 - u2) * r2) / det;
    if (iaxe == 1 && ikind == 1) hy = hy - ((u1 + u2 + u3) / 3.0f) / ((y1 + y2 + y3) / 3.0f);
}

void form(int nel, int irep, int ikind, int mint, int nrtip, int iaxe, int iternr, int nonper)
{
    // Newton forms apply only after the first iternr passes of a Newton-Raphson run.
    const bool newton = nrtip == 2 && mint > iternr;
    common::say();
    common::say(" Matrix Assembly ...");
    for (int e = 1; e <= nel; ++e) {
        const Triangles tr = triangles_of(e);
        for (int q = 0; q < tr.n; ++q) {
            const int i1 = tr.t[q][0], i2 = tr.t[q][1], i3 = tr.t[q][2];
            float hx = 0.0f, hy = 0.0f;
            // On the first pass and in linear runs perm sees zero field; for the vector potential
            // the gradient is divided by xm0 first.
            if (mint != 1 && nrtip != 0) {
                grad(i1, i2, i3, hx, hy, ikind, iaxe);
                if (ikind == 1) {
                    hx = hx / bmater.xm0;
                    hy = hy / bmater.xm0;
                }
            }
            float xmu, dxmu, xcond, xvelx, xvely;
            perm(e, hx, hy, xmu, dxmu, ikind, nrtip, xcond, xvelx, xvely);
            float ee[3][3];
            // nrctrb gives the matrix and its Jacobian; both take the quadrilateral divisor before
            // nrssfr adds them.
            if (newton) {
                float eej[3][3];
                nrctrb(i1, i2, i3, ee, eej, xmu, dxmu, ikind, iaxe);
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) {
                        ee[a][b] = ee[a][b] / tr.divisor;
                        eej[a][b] = eej[a][b] / tr.divisor;
                    }
                nrssfr(i1, i2, i3, ee, eej, irep, nonper);
                continue;
            }
            contrb(i1, i2, i3, ee, xmu, ikind, iaxe);
            for (auto& row : ee)
                for (float& v : row) v = v / tr.divisor;
            ssform(i1, i2, i3, ee, irep, nonper);
        }
    }
}

// Current-density loads: g is the triangle's area times cotri, xm0 and 1e6 (per mm² to per m²),
// shared equally by the three corners. It is multiplied by 2π·mean radius when axisymmetric and
// negated in Newton passes. Example: area 1e-4 m² and cotri 2 give g = 200·xm0, so each corner
// gets 200·xm0/3, or half that in a quadrilateral.
void densj(int nel, int mint, int nrtip, int iaxe, int iternr, int irep, int nonper, int /*iterm*/)
{
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    const bool newton = nrtip == 2 && mint > iternr;
    for (int e = 1; e <= nel; ++e) {
        const float cotri = bcont.cotri(e);
        if (cotri == 0.0f) continue;
        const Triangles tr = triangles_of(e);
        for (int q = 0; q < tr.n; ++q) {
            const int m = tr.t[q][0], l = tr.t[q][1], o = tr.t[q][2];
            float g = ((x(m) - x(o)) * (y(l) - y(o)) - (x(o) - x(l)) * (y(o) - y(m))) * cotri * bmater.xm0 * 1e6f / 2.0f;
            if (newton) g = -g;
            const float b = iaxe == 1 ? 2.0f * bmater.pi * ((y(m) + y(l) + y(o)) / 3.0f) : 1.0f;
            for (int node : {m, l, o}) {
                float sign;
                const int eq = equation_of(node, irep, nonper, sign);
                result.vdr(eq) = result.vdr(eq) + sign * g * b / (3.0f * tr.divisor);
            }
        }
    }
}

// Magnet loads for elements of type IMA are subtracted from the right-hand side with each node's
// sign. They are divided by xmui and the quadrilateral divisor, and negated in Newton passes.
void ima(int nel, int iaxe, int irep, int nonper, int mint, int nrtip, int iternr)
{
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    const float xm0 = bmater.xm0;
    const bool newton = nrtip == 2 && mint > iternr;
    for (int e = 1; e <= nel; ++e) {
        const int mat = material_of(e);
        if (tipoc.tipo(mat) != "IMA") continue;
        const float xmui = bmater.xmui(mat);
        const Triangles tr = triangles_of(e);
        for (int q = 0; q < tr.n; ++q) {
            const int t = tr.t[q][0], m = tr.t[q][1], o = tr.t[q][2];
            float bx = bmater.bcx(mat), by = bmater.bcy(mat);
            // When bcx and bcy are both below 1e-6, the remanence is taken as radial and
            // tangential (bcr, bct) and turned to the angle of the triangle's centroid about the
            // origin. At 90° with bcr 1 and bct 0, this gives bx 0 and by 1.
            if (std::fabs(bx) < 1e-6f && std::fabs(by) < 1e-6f) {
                const float theta = std::atan2((y(t) + y(m) + y(o)) / 3.0f, (x(t) + x(m) + x(o)) / 3.0f);
                bx = bmater.bcr(mat) * std::cos(theta) - bmater.bct(mat) * std::sin(theta);
                by = bmater.bcr(mat) * std::sin(theta) + bmater.bct(mat) * std::cos(theta);
            }
            float s[3];
            if (iaxe == 0) {
                s[0] = xm0 * (by * (y(m) - y(o)) - bx * (x(o) - x(m))) / (2.0f * xmui);
                s[1] = xm0 * (by * (y(o) - y(t)) - bx * (x(t) - x(o))) / (2.0f * xmui);
                s[2] = xm0 * (by * (y(t) - y(m)) - bx * (x(m) - x(t))) / (2.0f * xmui);
            } else {
                const float rm = (y(t) + y(m) + y(o)) / 3.0f;
                // qq is twice the area over 3·rm. This is the same shift d/(6·rm) that contrb adds
                // to r in the axisymmetric case, since d there is four times the area.
                const float qq = ((y(m) - y(o)) * (x(t) - x(o)) - (x(o) - x(m)) * (y(o) - y(t))) / (3.0f * rm);
                const float c = xm0 * bmater.pi * rm;
                s[0] = c * (by * (y(m) - y(o)) - bx * ((x(o) - x(m)) + qq)) / xmui;
                s[1] = c * (by * (y(o) - y(t)) - bx * ((x(t) - x(o)) + qq)) / xmui;
                s[2] = c * (by * (y(t) - y(m)) - bx * ((x(m) - x(t)) + qq)) / xmui;
            }
            const int nodes[3] = {t, m, o};
            for (int j = 0; j < 3; ++j) {
                const float sj = newton ? -s[j] : s[j];
                float sign;
                const int eq = equation_of(nodes[j], irep, nonper, sign);
                result.vdr(eq) = result.vdr(eq) - sign * sj / tr.divisor;
            }
        }
    }
}

} // namespace solver
