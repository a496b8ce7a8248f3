// Conjugate gradients preconditioned by an incomplete LDL^T factorisation
// with the sparsity of the matrix (no fill-in).
//
// The constrained band store is compressed into rows of its lower triangle,
// each in increasing column order with the diagonal last; the values take the
// first positions of the band store.  Vectors are 64-bit.
#include "iccg.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <algorithm>
#include <cmath>
#include <new>

namespace solver {

iccg_block iccg;

void vdmsad(int n, const double* vect1, double scal, const double* vect2, double* vect3)
{
    for (int i = 0; i < n; ++i) vect3[i] = vect1[i] + scal * vect2[i];
}

void vdscal(int n, const double* vect1, const double* vect2, double& scal)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += vect1[i] * vect2[i];
    scal = s;
}

void mdqmul(int nequ, const int* ligpk, const int* kolpk, const float* sympk, const double* p, double* q)
{
    std::fill(q, q + nequ, 0.0);
    for (int i = 1; i <= nequ; ++i) {
        const int last = ligpk[i] - 1;  // the diagonal
        double qi = static_cast<double>(sympk[last - 1]) * p[i - 1];
        const double pi = p[i - 1];
        for (int t = ligpk[i - 1]; t < last; ++t) {
            const int k = kolpk[t - 1];
            const double a = sympk[t - 1];
            qi += a * p[k - 1];
            q[k - 1] += a * pi;
        }
        q[i - 1] += qi;
    }
}

void mdlsol(int nequ, const int* ligpk, const int* kolpk, const float* chopk, const double* r, double* z)
{
    // L y = r (unit lower), then the inverse pivots, then L^T x = y.
    for (int i = 1; i <= nequ; ++i) {
        const int last = ligpk[i] - 1;
        double s = r[i - 1];
        for (int t = ligpk[i - 1]; t < last; ++t) s -= static_cast<double>(chopk[t - 1]) * z[kolpk[t - 1] - 1];
        z[i - 1] = s;
    }
    for (int i = 1; i <= nequ; ++i) z[i - 1] *= static_cast<double>(chopk[ligpk[i] - 2]);
    for (int i = nequ; i >= 1; --i) {
        const int last = ligpk[i] - 1;
        const double xi = z[i - 1];
        for (int t = ligpk[i - 1]; t < last; ++t) z[kolpk[t - 1] - 1] -= static_cast<double>(chopk[t - 1]) * xi;
    }
}

void mdsldl(int nequ, const int* ligpk, const int* kolpk, const float* sympk, float diamul, float /*rapmax*/,
            float* chopk, int& ier)
{
    ier = 0;
    for (int i = 1; i <= nequ; ++i) {
        const int first = ligpk[i - 1], last = ligpk[i] - 1;
        // Off-diagonal terms before scaling: a(i,j) - sum l(i,k) l(j,k).
        for (int t = first; t < last; ++t) {
            const int j = kolpk[t - 1];
            float v = sympk[t - 1];
            int s = first;                         // walks row i, columns < j
            int u = ligpk[j - 1];                  // walks row j, columns < j
            const int uend = ligpk[j] - 1;
            while (s < t && u < uend) {
                const int ks = kolpk[s - 1], ku = kolpk[u - 1];
                if (ks == ku) {
                    v = v - chopk[s - 1] * chopk[u - 1];
                    ++s;
                    ++u;
                } else if (ks < ku) {
                    ++s;
                } else {
                    ++u;
                }
            }
            chopk[t - 1] = v;
        }
        // Scale by the inverse pivots of the columns; H = sum before * after.
        float h = 0.0f;
        for (int t = first; t < last; ++t) {
            const float before = chopk[t - 1];
            const float after = before * chopk[ligpk[kolpk[t - 1]] - 2];
            chopk[t - 1] = after;
            h = h + before * after;
        }
        const float piv = 1.0f / (diamul * sympk[last - 1] - h);
        chopk[last - 1] = piv;
        if (!(piv > 0.0f) && diamul < 1.15f) {
            ier = -i;
            return;
        }
    }
}

void mdsglt(int nequ, const int* ligpk, const int* kolpk, const float* sympk, const float* chopk, const double* q,
            double epsmax, int mxite, double* r, double* p, double* trv, double* x, double& epseff, int& nite,
            int& ier)
{
    ier = 0;
    nite = 0;
    double bb;
    vdscal(nequ, q, q, bb);
    std::copy(q, q + nequ, r);
    std::fill(x, x + nequ, 0.0);
    const double eps2 = epsmax * epsmax * bb + 1e-30;
    epseff = 0.0;
    if (bb <= eps2) return;
    double* z = iccg.trab4.data();
    mdlsol(nequ, ligpk, kolpk, chopk, r, z);
    std::copy(z, z + nequ, p);
    double rho;
    vdscal(nequ, r, z, rho);
    double rr = bb;
    bool converged = false;
    for (int k = 1; k <= mxite; ++k) {
        mdqmul(nequ, ligpk, kolpk, sympk, p, trv);
        double pq;
        vdscal(nequ, p, trv, pq);
        const double alpha = rho / pq;
        vdmsad(nequ, x, alpha, p, x);
        vdmsad(nequ, r, -alpha, trv, r);
        nite = k;
        vdscal(nequ, r, r, rr);
        if (rr <= eps2) {
            converged = true;
            break;
        }
        mdlsol(nequ, ligpk, kolpk, chopk, r, z);
        double rho1;
        vdscal(nequ, r, z, rho1);
        const double beta = rho1 / rho;
        vdmsad(nequ, z, beta, p, p);
        rho = rho1;
    }
    if (!converged) {
        nite = mxite + 1;
        ier = -1;
        common::say();
        common::say(" mdsgra --> Iccg Has not Converged ");
    }
    epseff = bb > 0.0 ? std::sqrt(rr / bb) : 0.0;
}

void iccgsol(int nequ, double epsmax, const float* aa, const double* b, double* x)
{
    const int mxite = std::max(nequ / 2, 50);
    const int* ligpk = iccg.iadres.data();
    const int* kolpk = iccg.imatfi.data();
    float* l = iccg.xl.data();
    float diamul = 1.02f;
    const float rapmax = 10.0f;
    int ier;
    mdsldl(nequ, ligpk, kolpk, aa, diamul, rapmax, l, ier);
    while (ier != 0) {
        diamul = diamul + 0.005f;
        mdsldl(nequ, ligpk, kolpk, aa, diamul, rapmax, l, ier);
    }
    double epseff;
    int nite;
    mdsglt(nequ, ligpk, kolpk, aa, l, b, epsmax, mxite, iccg.trab1.data(), iccg.trab2.data(), iccg.trab3.data(), x,
           epseff, nite, ier);
    common::say(common::fmt_i(nite, 4) + " Iterations" + "    Final Precision=" + common::fmt_e(epseff, 10, 5));
}

void iccgsym(int nno)
{
    const auto& st = sscomum;
    auto& nced = iccg.nced;
    nced.resize(nno);
    int nequ = 0;
    for (int i = 1; i <= nno; ++i) nced(i) = sse(i, i) < 0.0f ? -1 : ++nequ;

    // The rows of the lower triangle: the terms of column j of the upper
    // store, gathered in increasing row order, so that each row's columns
    // increase and its diagonal comes last.  First their counts.
    auto kept_term = [&](int t, int i) {
        const int j = st.col[static_cast<std::size_t>(t)];
        return std::fabs(st.val[static_cast<std::size_t>(t)]) > 1e-14f && nced(j) >= 0 && nced(i) >= 0;
    };
    auto& iadres = iccg.iadres;
    iadres.resize(nequ + 1);
    std::fill(iadres.data(), iadres.data() + nequ + 1, 0);
    for (int i = 1; i <= nno; ++i)
        for (int t = st.start[i]; t < st.start[i + 1]; ++t)
            if (kept_term(t, i)) ++iadres(nced(st.col[static_cast<std::size_t>(t)]) + 1);
    iadres(1) = 1;
    for (int e = 1; e <= nequ; ++e) iadres(e + 1) += iadres(e);
    const long total = iadres(nequ + 1);
    common::say(" Number of Matricial Terms=" + common::fmt_i(total, 6));
    const int nterms = static_cast<int>(total - 1);
    try {
        iccg.imatfi.resize(nterms);
        iccg.aa.resize(nterms);
        iccg.xl.resize(nterms);
        for (auto* v : {&iccg.vdrm, &iccg.xsol, &iccg.trab1, &iccg.trab2, &iccg.trab3, &iccg.trab4}) v->resize(nequ);
    } catch (const std::bad_alloc&) {
        common::say(" Exceeds Max Number=" + common::fmt_i(total, 6));
        common::stop();
    }
    auto& next = iccg.icontm;  // the next place of each row
    next.resize(nequ);
    for (int e = 1; e <= nequ; ++e) next(e) = iadres(e);
    for (int i = 1; i <= nno; ++i)
        for (int t = st.start[i]; t < st.start[i + 1]; ++t)
            if (kept_term(t, i)) {
                const int at = next(nced(st.col[static_cast<std::size_t>(t)]))++;
                iccg.imatfi(at) = nced(i);
                iccg.aa(at) = st.val[static_cast<std::size_t>(t)];
            }

    for (int i = 1; i <= nno; ++i)
        if (nced(i) > 0) iccg.vdrm(nced(i)) = result.vdr(i);
    iccgsol(nequ, 1e-7, iccg.aa.data(), iccg.vdrm.data(), iccg.xsol.data());
    for (int i = 1; i <= nno; ++i)
        if (nced(i) > 0) result.vv(i) = static_cast<float>(iccg.xsol(nced(i)));
}

std::size_t iccg_bytes(int nno)
{
    // At most every term of the store, three numbers each, and the vectors.
    const std::size_t terms = sscomum.col.size();
    return terms * (sizeof(int) + 2 * sizeof(float)) + static_cast<std::size_t>(nno) * (3 * sizeof(int) + 6 * sizeof(double));
}

} // namespace solver
