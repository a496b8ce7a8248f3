// Fields inside one element: the negative gradient of the potential over a
// linear triangle and at a point of a second-order element, the local
// coordinates of a point, and the search for the element holding a point.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "graphics/screen.hpp"
#include "graphics/gkn.hpp"
#include "mesh2/locate.hpp"
#include "mesh2/mesh2.hpp"
#include "mesh2/shape.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace post {

using common::fmt_e;
using common::say;

namespace {

// The shape-function work block of the second-order elements (32-bit).
mesh2::ShapeData<float> matriz2;

// A node's stored potential as the field routines see it: A itself for an
// axisymmetric vector potential (the table holds 2 pi r A; 0 on the axis).
float node_potential(float stored, float r, bool axi)
{
    if (!axi) return stored;
    return std::fabs(r) > 1.0e-12f ? stored / r / 2.0f / parm1.pi : 0.0f;
}

} // namespace

void grad(int i1, int i2, int i3, int iaxe, int ikind, int ncle, float& hxx, float& hyy, float& hxxi, float& hyyi)
{
    const auto& x = cmn4.x;
    const auto& y = cmn4.y;
    const bool axi = iaxe == 1 && ikind == 1;
    const float v1 = node_potential(cmn4.v(i1), y(i1), axi), v2 = node_potential(cmn4.v(i2), y(i2), axi),
                v3 = node_potential(cmn4.v(i3), y(i3), axi);
    const float q1 = x(i3) - x(i2), q2 = x(i1) - x(i3), r1 = y(i2) - y(i3), r2 = y(i3) - y(i1);
    const float det = q2 * r1 - q1 * r2;
    if (std::fabs(det) <= 1.0e-16f) {
        say(" Area of Triangle " + common::free_i(i1) + common::free_i(i2) + common::free_i(i3) + " is Zero");
        common::stop();
    }
    hxx = -((v1 - v3) * r1 - (v3 - v2) * r2) / det;
    hyy = -((v1 - v3) * q1 - (v3 - v2) * q2) / det;
    float w1 = 0.0f, w2 = 0.0f, w3 = 0.0f;
    if (ncle == 20) {
        w1 = node_potential(cmn4.vi(i1), y(i1), axi);
        w2 = node_potential(cmn4.vi(i2), y(i2), axi);
        w3 = node_potential(cmn4.vi(i3), y(i3), axi);
        hxxi = -((w1 - w3) * r1 - (w3 - w2) * r2) / det;
        hyyi = -((w1 - w3) * q1 - (w3 - w2) * q2) / det;
    }
    if (iaxe != 0 && ikind != 0) {
        const float rc = (y(i1) + y(i2) + y(i3)) / 3.0f;
        hyy = hyy - ((v1 + v2 + v3) / 3.0f) / rc;
        if (ncle == 20) hyyi = hyyi - ((w1 + w2 + w3) / 3.0f) / rc;
    }
}

void refuv(int iel, float xd, float yd, int itip, float& ud, float& vd)
{
    auto& m = matriz2;
    const int n = itip == 3 ? 6 : 8;
    float u = 0.0f, v = 0.0f;
    double xt = 0.0, yt = 0.0;
    bool converged = false;
    const float t = parm1.padrao * 1.0e-5f;
    (void)iel;
    for (int it = 1; it <= 12; ++it) {
        if (itip == 3) mesh2::dnxy3(m, u, v);
        else mesh2::dnxy4(m, u, v);
        float xs = 0.0f, ys = 0.0f;
        for (int j = 0; j < n; ++j) {
            xs = xs + m.xp[j] * m.pn[j];
            ys = ys + m.yp[j] * m.pn[j];
        }
        xt = xs;
        yt = ys;
        const double dx = static_cast<double>(xd) - xt, dy = static_cast<double>(yd) - yt;
        if (it >= 5 && mesh2::igual(xd, yd, xs, ys, t)) {
            converged = true;
            break;
        }
        const double det = static_cast<double>(m.xj[0][0]) * m.xj[1][1] - static_cast<double>(m.xj[1][0]) * m.xj[0][1];
        u = static_cast<float>(u + (m.xj[1][1] * dx - m.xj[1][0] * dy) / det);
        v = static_cast<float>(v + (-m.xj[0][1] * dx + m.xj[0][0] * dy) / det);
    }
    ud = u;
    vd = v;
    auto where = [&] {
        say(" Problem with Point X,Y=" + fmt_e(xd, 13, 6) + fmt_e(yd, 13, 6));
        say("  Found   Point is  X,Y=" + fmt_e(static_cast<float>(xt), 13, 6) + fmt_e(static_cast<float>(yt), 13, 6));
    };
    if (!converged) {
        where();
        say("              Found U,V=" + fmt_e(u, 13, 6) + fmt_e(v, 13, 6));
        say();
        say(" Procedure did not Converged - Type <Enter>");
        common::read_line();
        return;
    }
    // The search found the point in this element, so a point on one of its
    // sides can only come out beyond the side by rounding (its coordinates
    // are floats): within the positional tolerance of the convergence test
    // above, that is no problem and nothing is said.  (u, v) are kept as
    // found: the field is the element's there.
    const double du = std::hypot(static_cast<double>(m.xj[0][0]), static_cast<double>(m.xj[0][1]));
    const double dv = std::hypot(static_cast<double>(m.xj[1][0]), static_cast<double>(m.xj[1][1]));
    double beyond;   // distance beyond the element's sides, near enough
    if (itip == 3)
        beyond = std::max(0.0, -static_cast<double>(u)) * du + std::max(0.0, -static_cast<double>(v)) * dv +
                 std::max(0.0, static_cast<double>(u) + v - 1.0) * std::max(du, dv);
    else
        beyond = std::max(0.0, std::fabs(static_cast<double>(u)) - 1.0) * du +
                 std::max(0.0, std::fabs(static_cast<double>(v)) - 1.0) * dv;
    const double near = 1.0e-5 * (std::max(std::fabs(xd), std::fabs(yd)) + static_cast<double>(parm1.padrao));
    if (beyond <= near) return;
    // The search decides containment by signed areas in 32-bit floats: for a
    // small element far from the origin their rounding, some float epsilons
    // of |x|·|y|, puts a point up to that area over the side's length on the
    // wrong side (micrometres on a 0.25 mm element 60 mm out).  Such a point
    // is the search's rounding too, and the element's field is taken there.
    const double reach = std::max(std::fabs(xd), std::fabs(yd)) + std::max(du, dv);
    const double area_rounding = 8.0 * static_cast<double>(FLT_EPSILON) * reach * reach;
    if (beyond <= area_rounding / std::max(std::min(du, dv), 1.0e-30)) return;
    if (itip == 3 && u + v > 1.00001f) {
        where();
        say("  Found U,V and sum U+V=" + fmt_e(u, 13, 6) + fmt_e(v, 13, 6) + fmt_e(u + v, 13, 6));
        say();
        say(" Type <Enter>");
        common::read_line();
    } else if (itip == 4 && (u < -1.00001f || u > 1.00001f || v < -1.00001f || v > 1.00001f)) {
        where();
        say("              Found U,V=" + fmt_e(u, 13, 6) + fmt_e(v, 13, 6));
        say();
        say(" Type <Enter>");
        common::read_line();
    }
}

void grad2(int ltri, float xd, float yd, int ikind, int iaxe, int ncle, float& gradx, float& grady, float& gradxi,
           float& gradyi, float& pott, float& poti)
{
    auto& m = matriz2;
    const auto& k = cmn22.ktri;
    const int itip = k(ltri, 7) != 0 ? 4 : 3;
    const int n = itip == 3 ? 6 : 8;
    const bool axi = iaxe == 1 && ikind == 1;
    float a[8], b[8];
    for (int j = 0; j < n; ++j) {
        const int kj = k(ltri, j + 1);
        m.xp[j] = cmn44.xcor(kj);
        m.yp[j] = cmn44.ycor(kj);
        a[j] = node_potential(cmn44.vs(kj), m.yp[j], axi);
        b[j] = ncle == 20 ? node_potential(cmn44.vsi(kj), m.yp[j], axi) : 0.0f;
    }
    float u, v;
    refuv(ltri, xd, yd, itip, u, v);
    if (itip == 3) mesh2::dnxy3(m, u, v);
    else mesh2::dnxy4(m, u, v);
    gradx = grady = gradxi = gradyi = pott = poti = 0.0f;
    for (int j = 0; j < n; ++j) {
        const int kj = k(ltri, j + 1);
        gradx = gradx - a[j] * m.dnx[j];
        grady = grady - a[j] * m.dny[j];
        pott = pott + cmn44.vs(kj) * m.pn[j];
        if (ncle == 20) {
            gradxi = gradxi - b[j] * m.dnx[j];
            gradyi = gradyi - b[j] * m.dny[j];
            poti = poti + cmn44.vsi(kj) * m.pn[j];
        }
    }
    if (axi) {
        float am = 0.0f, bm = 0.0f, rm = 0.0f;
        for (int j = 0; j < n; ++j) {
            am = am + a[j];
            bm = bm + b[j];
            rm = rm + m.yp[j];
        }
        am = am / static_cast<float>(n);
        bm = bm / static_cast<float>(n);
        rm = rm / static_cast<float>(n);
        grady = grady - am / rm;
        if (ncle == 20) gradyi = gradyi - bm / rm;
    }
}

// ---- point location ----

namespace {

// The indexes of the two meshes, built on their first search after a change.
std::unique_ptr<mesh2::ElementIndex> expanded_index, second_index;
int expanded_count = -1, second_count = -1;

} // namespace

void mesh_changed()
{
    expanded_index.reset();
    second_index.reset();
}

namespace {

const mesh2::ElementIndex& expanded(int nea)
{
    if (!expanded_index || expanded_count != nea) {
        expanded_index = std::make_unique<mesh2::ElementIndex>(cmn4.x, cmn4.y, cmn22.noa, nea, mesh2::linear_triangles);
        expanded_count = nea;
    }
    return *expanded_index;
}

const mesh2::ElementIndex& second(int nes)
{
    if (!second_index || second_count != nes) {
        second_index = std::make_unique<mesh2::ElementIndex>(cmn44.xcor, cmn44.ycor, cmn22.ktri, nes,
                                                             mesh2::second_order_elements);
        second_count = nes;
    }
    return *second_index;
}

} // namespace

int tproc(float xd, float yd, int nea) { return expanded(nea).find(xd, yd); }

int find_second(float xd, float yd, int nes) { return second(nes).find(xd, yd); }

// Every screen that evaluates the field at a point (point values, flux,
// forces, curves) finds its element here: the plain search, then the search
// within rounding, so that a point typed or sampled exactly on a node or a
// side is found even when rounding leaves it outside every triangle.
int locate_expanded(float x, float y, int nea) { return expanded(nea).locate(x, y); }

int locate_second(float x, float y, int nes) { return second(nes).locate(x, y); }

int tproc2(float xd, float yd, int nes)
{
    const int e = find_second(xd, yd, nes);
    if (e != 0) return e;
    common::bell();
    common::bell();
    gks::close_screen();
    common::blank_lines(2);
    say(" Not Found Point X,Y=" + fmt_e(xd, 10, 4) + fmt_e(yd, 10, 4));
    common::stop();
}

} // namespace post
