// The material coefficient of an element: relative permeability for the
// scalar potential, relative reluctivity for the vector potential, from the
// B-H curve of a saturable material in a non-linear run.
#include "nmstat.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "files/bhcurve.hpp"

#include <cmath>

namespace solver {

namespace {

// Loads material m from the library on its first use.
void ensure_loaded(int m)
{
    if (bmater.matct(m) == 1) return;
    const files::LoadRules rules{bmater.xm0, 1e-20f, 10};
    if (!files::load_material(nmmat, m, bmater, tipoc, rules)) files::stop_no_material(m);
}

Vec1<int> curve_checked{files::max_materials};

// A curve is searched in order and extrapolated from its last two points:
// it must rise from the origin through at least one more point.
void check_curve(int m)
{
    if (curve_checked(m) == 1) return;
    const int c = bmater.num(m), p = bmater.npo(m);
    bool good = p >= 2;
    for (int k = 2; good && k <= p; ++k)
        good = bmater.bcur(c, k) > bmater.bcur(c, k - 1) && bmater.hcur(c, k) > bmater.hcur(c, k - 1);
    if (!good) {
        common::blank_lines(2);
        common::say(" Material Number" + common::fmt_i(m, 3) +
                    ": the B-H Curve must Rise Monotonically from its First Point, with at least Two Points");
        common::stop();
    }
    curve_checked(m) = 1;
}

// Reluctivity law of the vector potential; b = |B| / mu0.
void reluctivity(int c, int p, float b, float& xmu, float& dxmu)
{
    const auto& bc = bmater.bcur;
    const int k = files::curve_point(bmater, c, p, b, true);
    if (k <= 2) {
        xmu = bmater.hcur(c, 2) / bc(c, 2);
        dxmu = 0.0f;
    } else if (k <= p) {
        const float h = files::curve_h(bmater, c, k, b);
        xmu = h / b;
        const float nu1 = bmater.hcur(c, k - 1) / bc(c, k - 1), nu2 = bmater.hcur(c, k) / bc(c, k);
        dxmu = (nu1 - nu2) / (bc(c, k - 1) * bc(c, k - 1) - bc(c, k) * bc(c, k));
    } else {
        // Beyond the curve the reluctivity rises towards that of vacuum (1);
        // where it does not rise, the last reluctivity is kept.
        const files::ReluctivityTail t = files::reluctivity_tail(bmater, c, p, 1.0f);
        if (!t.rises) {
            xmu = t.nup;
            dxmu = 0.0f;
            return;
        }
        xmu = 1.0f - t.cc * std::exp(-t.kappa * b);
        dxmu = t.cc * t.kappa * std::exp(-t.kappa * b) / (2.0f * b);
    }
}

// Permeability law of the scalar potential; h = |H|.
void permeability(int c, int p, float h, float& xmu, float& dxmu)
{
    const auto& bc = bmater.bcur;
    const auto& hc = bmater.hcur;
    const int k = files::curve_point(bmater, c, p, h, false);
    if (k <= 2) {
        xmu = bc(c, 2) / hc(c, 2);
        dxmu = 0.0f;
    } else if (k <= p) {
        const float bb = files::curve_b(bmater, c, k, h);
        xmu = bb / h;
        const float mu1 = bc(c, k - 1) / hc(c, k - 1), mu2 = bc(c, k) / hc(c, k);
        dxmu = (mu1 - mu2) / (hc(c, k - 1) * hc(c, k - 1) - hc(c, k) * hc(c, k));
    } else {
        // Beyond the last point B grows with the slope of vacuum.
        const float mup = bc(c, p) / hc(c, p);
        xmu = 1.0f + hc(c, p) * (mup - 1.0f) / h;
        dxmu = -(mup - 1.0f) * hc(c, p) / (2.0f * h * h * h);
    }
}

} // namespace

int material_of(int i)
{
    const int m = bdados.ktri(i, bband.ior == 1 ? 5 : 9);
    ensure_loaded(m);
    return m;
}

void perm(int i, float hx, float hy, float& xmu, float& dxmu, int ikind, int nrtip, float& xcond, float& xvelx,
          float& xvely)
{
    const int m = material_of(i);
    xcond = bmater.cond(m);
    xvelx = bmater.velx(m);
    xvely = bmater.vely(m);
    if (nrtip == 0 || tipoc.tipo(m) != "SAT") {
        xmu = ikind == 0 ? bmater.xmui(m) : 1.0f / bmater.xmui(m);
        dxmu = 0.0f;
        return;
    }
    check_curve(m);
    const float f = std::sqrt(hx * hx + hy * hy);
    if (ikind == 1) reluctivity(bmater.num(m), bmater.npo(m), f, xmu, dxmu);
    else permeability(bmater.num(m), bmater.npo(m), f, xmu, dxmu);
}

void reset_material_checks() { curve_checked.fill(0); }

} // namespace solver
