// Second-order elements: 6-node triangles by the 7-point rule and 8-node
// quadrilaterals by the 2 x 2 Gauss rule, integrated in 64-bit floats, with
// their current and magnet sources.
#include "elements2.hpp"

#include "common/console.hpp"

#include <cmath>

namespace solver {

// formsec reads pn, dnx and dny after each dnxy3 or dnxy4 call, so they describe the point
// evaluated last; xp and yp hold the current element's nodes.
matriz2_block matriz2;

void defint() { mesh2::defint<double>(matriz2); }

void dnxy3(double u, double v, double& detj) { detj = mesh2::dnxy3<double>(matriz2, u, v); }

void dnxy4(double xi, double eta, double& detj) { detj = mesh2::dnxy4<double>(matriz2, xi, eta); }

// Sums the shape-function derivatives at the current point times the nodes' potentials. For the
// axisymmetric vector potential, both components are divided by the radius ynono at that point.
void gradsec(int ikind, int iaxe, int n68, const int* nn, double ynono, double& hx, double& hy)
{
    const auto& m = matriz2;
    double gx = 0, gy = 0;
    for (int i = 0; i < n68; ++i) {
        gx += m.dnx[i] * result.vv(nn[i]);
        gy += m.dny[i] * result.vv(nn[i]);
    }
    hx = -gx;
    hy = -gy;
    if (iaxe == 1 && ikind == 1) {
        hx /= ynono;
        hy /= ynono;
    }
}

namespace {

// sse drops any term that falls outside the store's pattern.
void add_entry(int i, int j, double v)
{
    sse(i, j) += v;
}

} // namespace

// Adds each entry with eq[k] ≤ eq[j], the upper triangle by equation number; off-diagonal terms
// take the product of the two nodes' signs. The sources go to vdr with the row node's sign, added
// in 64 bits and rounded to float once.
void ssfrsec(const int* nn, int n68, const double ee[8][8], const double* ccj, const double* ccp, int irep,
             int nonper)
{
    int eq[8];
    float sign[8];
    element_equations(n68, nn, irep, nonper, eq, sign);
    for (int k = 0; k < n68; ++k) {
        for (int j = 0; j < n68; ++j) {
            if (eq[j] < eq[k]) continue;
            add_entry(eq[k], eq[j], k == j ? ee[k][j] : ee[k][j] * sign[k] * sign[j]);
        }
        float& r = result.vdr(eq[k]);
        r = static_cast<float>(static_cast<double>(r) + (ccj[k] + ccp[k]) * sign[k]);
    }
}

// Newton form: the Jacobian eej goes into the store, and vdr gains ee times the current potentials
// minus the sources, under the same sign rule.
void nrsfsec(const int* nn, int n68, const double ee[8][8], const double eej[8][8], const double* ccj,
             const double* ccp, int irep, int nonper)
{
    int eq[8];
    float sign[8];
    element_equations(n68, nn, irep, nonper, eq, sign);
    for (int k = 0; k < n68; ++k) {
        double res = 0.0;
        for (int j = 0; j < n68; ++j) {
            const double s = k == j ? 1.0 : static_cast<double>(sign[k] * sign[j]);
            res += ee[k][j] * s * result.vv(eq[j]);
            if (eq[j] >= eq[k]) add_entry(eq[k], eq[j], eej[k][j] * s);
        }
        float& r = result.vdr(eq[k]);
        r = static_cast<float>(static_cast<double>(r) + res - (ccj[k] + ccp[k]) * sign[k]);
    }
}

void formsec(int nel, int irep, int ikind, int mint, int nrtip, int iaxe, int iternr, int nonper)
{
    defint();
    common::say();
    common::say(" Matrix Assembly ...");
    auto& m = matriz2;
    const auto& k = bdados.ktri;
    const bool newton = nrtip == 2 && mint > iternr;
    const double xm0 = bmater.xm0;
    const double coefxm0 = ikind == 1 ? xm0 : 1.0;
    for (int e = 1; e <= nel; ++e) {
        // A nonzero eighth node marks an 8-node quadrilateral, integrated at 4 points. Otherwise
        // the first six nodes form a triangle, integrated at 7 points.
        const int n = k(e, 8) != 0 ? 8 : 6;
        int nn[8];
        double xbar = 0, ybar = 0;
        for (int i = 0; i < n; ++i) {
            nn[i] = k(e, i + 1);
            m.xp[i] = bdados.xcor(nn[i]);
            m.yp[i] = bdados.ycor(nn[i]);
            xbar += m.xp[i];
            ybar += m.yp[i];
        }
        xbar /= n;
        ybar /= n;
        const int mat = material_of(e);
        double bcxx = 0, bcyy = 0;
        if (tipoc.tipo(mat) == "IMA") {
            bcxx = bmater.bcx(mat);
            bcyy = bmater.bcy(mat);
            // When bcx and bcy are both below 1e-6, the remanence comes from bcr and bct, turned
            // to the angle of the mean of the element's nodes about the origin.
            if (std::fabs(bmater.bcx(mat)) < 1e-6f && std::fabs(bmater.bcy(mat)) < 1e-6f) {
                const double theta = std::atan2(ybar, xbar);
                bcxx = bmater.bcr(mat) * std::cos(theta) - bmater.bct(mat) * std::sin(theta);
                bcyy = bmater.bcr(mat) * std::sin(theta) + bmater.bct(mat) * std::cos(theta);
            }
        }
        double ee[8][8] = {}, somj[8][8] = {}, ccj[8] = {}, ccp[8] = {};
        const double cotri = bcont.cotri(e);
        const int npts = n == 6 ? 7 : 4;
        for (int p = 0; p < npts; ++p) {
            const double* pt = n == 6 ? m.tri7[p] : m.quad4[p];
            const double w = pt[2];
            double detj;
            if (n == 6) dnxy3(pt[0], pt[1], detj);
            else dnxy4(pt[0], pt[1], detj);
            double coef = 1.0, coefsou = 1.0, ynono = 1.0;
            // ynono is the radius at the point, taken from the shape functions. The vector
            // potential divides the stiffness by it; the scalar potential multiplies the stiffness
            // by it and scales the source by ybar·1e-6/xm0.
            if (iaxe == 1) {
                ynono = 0.0;
                for (int i = 0; i < n; ++i) ynono += m.pn[i] * m.yp[i];
                if (ikind == 1) coef = 1.0 / ynono;
                else {
                    coef = ynono;
                    coefsou = ybar * 1e-6 / xm0;
                }
            }
            double hx = 0, hy = 0;
            // As in first order, the field is zero on the first pass and in linear runs, and
            // divided by xm0 for the vector potential.
            if (mint != 1 && nrtip != 0) {
                gradsec(ikind, iaxe, n, nn, ynono, hx, hy);
                hx /= coefxm0;
                hy /= coefxm0;
            }
            float xmu, dxmu, xcond, xvelx, xvely;
            perm(e, static_cast<float>(hx), static_cast<float>(hy), xmu, dxmu, ikind, nrtip, xcond, xvelx, xvely);
            const double nu = xmu, dnu = dxmu;
            for (int j = 0; j < n; ++j) {
                ccj[j] += m.pn[j] * w * detj * cotri * xm0 * 1e6 * coefsou;
                // The remanence term carries the reluctivity, as in first order
                // (curl of nu Br): the magnet field does not depend on the order.
                ccp[j] -= (m.dnx[j] * bcyy - m.dny[j] * bcxx) * xm0 * detj * w * nu;
                for (int l = 0; l < n; ++l)
                    ee[j][l] += (m.dnx[j] * m.dnx[l] + m.dny[j] * m.dny[l]) * nu * detj * w * coef;
            }
            // At each point, somj adds 2·dnu·coef³·(∇Nj·g)(g·∇Nl), where g is the potential's
            // gradient divided by coefxm0.
            if (newton) {
                double gx = 0, gy = 0;
                for (int i = 0; i < n; ++i) {
                    gx += m.dnx[i] * result.vv(nn[i]) / coefxm0;
                    gy += m.dny[i] * result.vv(nn[i]) / coefxm0;
                }
                for (int j = 0; j < n; ++j)
                    for (int l = 0; l < n; ++l)
                        somj[j][l] += coef * coef * coef * 2.0 * dnu * w * detj * (m.dnx[j] * gx + m.dny[j] * gy) *
                                      (gx * m.dnx[l] + gy * m.dny[l]);
            }
        }
        // The Jacobian is the element matrix plus the summed somj terms; ee itself is kept for the
        // residual.
        if (newton) {
            double eej[8][8];
            for (int j = 0; j < n; ++j)
                for (int l = 0; l < n; ++l) eej[j][l] = ee[j][l] + somj[j][l];
            nrsfsec(nn, n, ee, eej, ccj, ccp, irep, nonper);
        } else {
            ssfrsec(nn, n, ee, ccj, ccp, irep, nonper);
        }
    }
}

} // namespace solver
