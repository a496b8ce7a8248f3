// The meshes of the post-processor beside the one read: the solver's
// second-order mesh rebuilt with its numbering, the second-order potentials
// carried to the first-order nodes, and the classification of the nodes of
// the expanded mesh.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "mesh2/mesh2.hpp"

#include <cmath>

namespace post {

namespace {

const mesh2::Rules post_rules{max_nodes, true};

} // namespace

// Copies the first-order coordinates of nodes 1..nns and each element's five table columns into
// the working arrays, then lets mesh2::chgmesh build the second-order mesh in place; nns comes
// back as that mesh's node count.
void chgmesh(int nes, int& nns)
{
    for (int i = 1; i <= nns; ++i) {
        cmn44.xcor(i) = cmn4.x(i);
        cmn44.ycor(i) = cmn4.y(i);
    }
    for (int e = 1; e <= nes; ++e)
        for (int j = 1; j <= 5; ++j) cmn22.ktri(e, j) = cmn11.no(e, j);
    mesh2::chgmesh(nes, nns, cmn22.ktri, cmn44.xcor, cmn44.ycor, parm1.padrao, post_rules);
}

void renum(int nes, int nns, int irep, int krep)
{
    mesh2::renum(nes, nns, irep, krep, cmn22.ktri, cmn44.xcor, cmn44.ycor, post_rules);
    // Renumbering moves nodes, so the point-search indexes must be rebuilt or later searches would
    // use the old numbering.
    mesh_changed();
}

void restab(int nn, int nns, int ikind, int iaxe, int ncle)
{
    const auto& x = cmn4.x;
    const auto& y = cmn4.y;
    // The window covers the nodes of both meshes, so every first-order node lies inside the index
    // built below.
    float xmin = cmn44.xcor(1), xmax = xmin, ymin = cmn44.ycor(1), ymax = ymin;
    for (int j = 1; j <= nns; ++j) {
        xmin = std::min(xmin, cmn44.xcor(j));
        xmax = std::max(xmax, cmn44.xcor(j));
        ymin = std::min(ymin, cmn44.ycor(j));
        ymax = std::max(ymax, cmn44.ycor(j));
    }
    for (int i = 1; i <= nn; ++i) {
        xmin = std::min(xmin, x(i));
        xmax = std::max(xmax, x(i));
        ymin = std::min(ymin, y(i));
        ymax = std::max(ymax, y(i));
    }
    // The first second-order node coinciding with each first-order node, as
    // the search of nodes 1..nns in order finds it.
    const mesh2::NodeIndex index(cmn44.xcor, cmn44.ycor, nns, parm1.padrao * 1.0e-5f, xmin, xmax, ymin, ymax);
    // Only these kinds store vdadts, and only kind 20 stores an imaginary part, so the copies
    // below are limited to them.
    const bool ddt = ncle == 40 || ncle == 41 || ncle == 50 || ncle == 61 || ncle == 62;
    for (int i = 1; i <= nn; ++i) {
        const int j = index.find(x(i), y(i));
        // A first-order node with no second-order node within padrao*1e-5 means the two meshes
        // disagree, and the run stops.
        if (j == 0) {
            common::say(" Trouble with node having X,Y=" + common::fmt_e(x(i), 10, 4) + common::fmt_e(y(i), 10, 4));
            common::stop();
        }
        cmn4.v(i) = cmn44.vs(j);
        if (ddt) cmn5.vdadt(i) = cmn5.vdadts(j);
        if (ncle == 20) cmn4.vi(i) = cmn44.vsi(j);
    }
    // Axisymmetric vector potentials are scaled by 2*pi*r only after the copy above; scaling first
    // would multiply the first-order values twice.
    if (iaxe == 1 && ikind == 1) {
        const float twopi = parm1.pi + parm1.pi;
        for (int j = 1; j <= nns; ++j) {
            cmn44.vs(j) = twopi * cmn44.ycor(j) * cmn44.vs(j);
            if (ncle == 20) cmn44.vsi(j) = twopi * cmn44.ycor(j) * cmn44.vsi(j);
        }
        for (int i = 1; i <= nn; ++i) {
            cmn4.v(i) = twopi * y(i) * cmn4.v(i);
            if (ncle == 20) cmn4.vi(i) = twopi * y(i) * cmn4.vi(i);
        }
    }
}

float angul(float xa, float ya, float xb, float yb, float xc, float yc)
{
    const float abx = xb - xa, aby = yb - ya, bcx = xc - xb, bcy = yc - yb;
    const float norm = std::sqrt(abx * abx + aby * aby) * std::sqrt(bcx * bcx + bcy * bcy);
    const float cross = (abx * bcy - bcx * aby) / norm;
    const float dot = (abx * bcx + aby * bcy) / norm;
    // Gives the angle at b from the side towards a to the side towards c, in [0, 2*pi): with
    // a=(0,1), b=(0,0), c=(1,0), cross is 1, dot is 0 and the result is pi/2.
    float a = std::atan2(cross, -dot);
    if (a < 0.0f) a = a + 6.283185f;
    return a;
}

// itno ends as 0 inside one material, 1 where materials meet, and 2 where the angles round the
// node do not total 2*pi.
void tipono(int nea, int nna)
{
    auto& itno = cmn3.itno;
    auto& matno = cmn3.matno;
    auto& somang = cmn3.somang;
    const auto& noa = cmn22.noa;
    const auto& x = cmn4.x;
    const auto& y = cmn4.y;
    for (int n = 1; n <= nna; ++n) {
        itno(n) = 0;
        matno(n) = 0;
        somang(n) = 0.0f;
    }
    for (int e = 1; e <= nea; ++e) {
        // Material 25 counts as material 1, so their meeting does not mark an interface.
        const int m = noa(e, 4) == 25 ? 1 : noa(e, 4);
        for (int j = 1; j <= 3; ++j) {
            const int n = noa(e, j);
            if (itno(n) == 1) continue;
            if (matno(n) == 0) matno(n) = m;
            else if (matno(n) != m) itno(n) = 1;
        }
    }
    for (int e = 1; e <= nea; ++e) {
        const int n1 = noa(e, 1), n2 = noa(e, 2), n3 = noa(e, 3);
        somang(n1) = somang(n1) + angul(x(n3), y(n3), x(n1), y(n1), x(n2), y(n2));
        somang(n2) = somang(n2) + angul(x(n1), y(n1), x(n2), y(n2), x(n3), y(n3));
        somang(n3) = somang(n3) + angul(x(n2), y(n2), x(n3), y(n3), x(n1), y(n1));
    }
    // A node on a straight outer side totals pi and gets 2, which overrides an earlier 1.
    for (int n = 1; n <= nna; ++n)
        if (std::fabs(somang(n) - 2.0f * parm1.pi) > 0.001f) itno(n) = 2;
}

} // namespace post
