// Material properties of the post-processor: the library's values of a slot
// and the permeability for a field, from the B-H curve of a saturable
// material in a non-linear problem.
#include "nmpost.hpp"

#include "common/textfile.hpp"
#include "files/bhcurve.hpp"

#include <cmath>

namespace post {

namespace {

// Curves are read in tesla; a curve ends at the first point with
// |H| < 1e-20 and |B| < 1e-14.
void ensure_loaded(int imat)
{
    if (bmater.matct(imat) == 1) return;
    // A thermal run opens nmterm.dat only; its electromagnetic properties,
    // when an evaluation needs them, come from nmmat.dat all the same.
    if (units.nmmat.name().empty() && !units.nmmat.open(files::nmmat_file))
        common::file_fault(files::nmmat_file, "cannot be opened");
    const files::LoadRules rules{1.0f, 1.0e-14f, 30};
    if (!files::load_material(units.nmmat, imat, bmater, tipoc1, rules)) files::stop_no_material(imat);
}

// Absolute permeability b/H at flux density b.
float permeability_at_b(int c, int p, float b)
{
    const int j = files::curve_point(bmater, c, p, b, true);
    if (j <= 2) return bmater.bcur(c, 2) / bmater.hcur(c, 2);
    if (j <= p) return b / files::curve_h(bmater, c, j, b);
    // Beyond the curve the reluctivity tends to that of vacuum.
    const float nu0 = 1.0f / parm1.xm0;
    const files::ReluctivityTail t = files::reluctivity_tail(bmater, c, p, nu0);
    if (!t.rises) return 1.0f / t.nup;
    return 1.0f / (nu0 - t.cc * std::exp(-t.kappa * b));
}

// Absolute permeability B/h at field h.
float permeability_at_h(int c, int p, float h)
{
    const int j = files::curve_point(bmater, c, p, h, false);
    if (j <= 2) return bmater.bcur(c, 2) / bmater.hcur(c, 2);
    if (j <= p) return files::curve_b(bmater, c, j, h) / h;
    // Beyond the last point the flux density grows with the slope of vacuum.
    return parm1.xm0 + (bmater.bcur(c, p) - parm1.xm0 * bmater.hcur(c, p)) / h;
}

} // namespace

void perm(int imat, float hxas, float hyas, float& xmuas, float& xbmx, float& xbmy, float& xbmr, float& xbmt,
          float& xconda, float& xvel, float& yvel, int ikind, int nrtip)
{
    ensure_loaded(imat);
    xconda = bmater.cond(imat);
    xbmx = bmater.bcx(imat);
    xbmy = bmater.bcy(imat);
    xbmr = bmater.bcr(imat);
    xbmt = bmater.bct(imat);
    xvel = bmater.velx(imat);
    yvel = bmater.vely(imat);
    if (nrtip == 0 || tipoc1.tipo(imat) != "SAT") {
        xmuas = parm1.xm0 * bmater.xmui(imat);
        return;
    }
    const float f = std::sqrt(hxas * hxas + hyas * hyas);
    const int c = bmater.num(imat), p = bmater.npo(imat);
    xmuas = ikind == 1 ? permeability_at_b(c, p, f) : permeability_at_h(c, p, f);
}

float conductivity(int imat)
{
    float xmu, bx, by, br, bt, sigma, vx, vy;
    perm(imat, 0.0f, 0.0f, xmu, bx, by, br, bt, sigma, vx, vy, 1, 0);
    return sigma;
}

bool magnets_in_domain(int ne)
{
    const auto types = units.nmmat.types();
    for (int e = 1; e <= ne; ++e) {
        const int m = cmn11.no(e, 5);
        if (m >= 1 && m <= files::max_materials && types[static_cast<std::size_t>(m - 1)] == "IMA") return true;
    }
    return false;
}

} // namespace post
