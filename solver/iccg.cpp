// Conjugate gradients preconditioned by an incomplete LDL^T factorisation.
//
// The constrained store is compressed into rows of its lower triangle, each
// in increasing column order with the diagonal last.  Vectors are 64-bit.
// The factor keeps the terms, fill included, that are not small beside the
// diagonals (a threshold): on a graded mesh the stretched elements couple
// their equations strongly along lines that the factor with the matrix's
// own pattern (kept as the fallback) cuts, and the iterations multiply.
//
// An incomplete factor alone needs more iterations as the mesh grows (the
// factor with the matrix's pattern a thousand on the graded second-order
// meshes of 80,000 nodes): it smooths the error locally, but the smooth part
// of the error, spread over the whole mesh, shrinks a little at each
// iteration only.  On a second-order mesh that part is what the first-order
// functions of the corner nodes describe, so the preconditioner adds to the
// incomplete solve a correction in the space of those functions: the
// residual is restricted to the corner nodes (a mid-side node shares its
// residual equally between the two corners of its side), the first-order
// system of the corners (the Galerkin product P^T A P, a quarter of the
// unknowns, a sparse factorisation of some 20 ms at 80,000 nodes) is solved
// exactly, and its solution interpolated back (a mid-side node takes the
// mean of its two corners).  The iterations then no longer grow with the
// size of the mesh (12 to 26 on graded meshes of 22,000 to 95,000 nodes).
#include "iccg.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <suitesparse/cholmod.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

namespace solver {

iccg_block iccg;
iccg_stats_t iccg_stats;

namespace {

// The first-order space of the corner nodes of a second-order mesh.
struct Coarse {
    bool active = false;
    int n = 0;                    // corner unknowns
    std::vector<int> to;          // two a fine equation: its corners (-1: none)
    std::vector<double> w;        // and their weights
    cholmod_common c{};
    bool started = false;
    cholmod_factor* l = nullptr;
    cholmod_dense* rc = nullptr;  // the restricted residual
    cholmod_dense* yc = nullptr;  // the corner solution
    cholmod_dense* ws1 = nullptr; // CHOLMOD's work space of the solves
    cholmod_dense* ws2 = nullptr;
};
Coarse coarse;

void coarse_release()
{
    coarse.active = false;
    if (!coarse.started) return;
    if (coarse.l) cholmod_free_factor(&coarse.l, &coarse.c);
    for (auto** d : {&coarse.rc, &coarse.yc, &coarse.ws1, &coarse.ws2})
        if (*d) cholmod_free_dense(d, &coarse.c);
    coarse.to = {};
    coarse.w = {};
}

// The corner space of a second-order mesh and the factor of its system;
// false (and the plain incomplete factorisation) for a first-order mesh or
// when the corner system cannot be factorised.
bool coarse_setup(int nno, int nequ, const int* ligpk, const int* kolpk, const double* sympk)
{
    coarse_release();
    if (bband.ior != 2 || nequ == 0) return false;
    const auto& k = bdados.ktri;
    // Each node's role (1 corner, 2 mid-side) and a mid-side node's corners.
    std::vector<char> role(static_cast<std::size_t>(nno) + 1, 0);
    std::vector<int> end1(static_cast<std::size_t>(nno) + 1, 0), end2(static_cast<std::size_t>(nno) + 1, 0);
    for (int e = 1; e <= k.rows(); ++e) {
        if (k(e, 1) == 0) continue;
        const int n = k(e, 7) != 0 ? 8 : 6;
        for (int j = 0; j < n; j += 2) role[static_cast<std::size_t>(k(e, j + 1))] = 1;
        for (int j = 1; j < n; j += 2) {
            const auto m = static_cast<std::size_t>(k(e, j + 1));
            if (role[m] == 1) continue;
            role[m] = 2;
            end1[m] = k(e, j);
            end2[m] = k(e, (j + 1) % n + 1);
        }
    }
    const auto& nced = iccg.nced;
    std::vector<int> corner(static_cast<std::size_t>(nno) + 1, -1);
    int nc = 0;
    for (int i = 1; i <= nno; ++i)
        if (role[static_cast<std::size_t>(i)] == 1 && nced(i) > 0) corner[static_cast<std::size_t>(i)] = nc++;
    if (nc == 0) return false;
    coarse.n = nc;
    coarse.to.assign(2 * static_cast<std::size_t>(nequ), -1);
    coarse.w.assign(2 * static_cast<std::size_t>(nequ), 0.0);
    for (int i = 1; i <= nno; ++i) {
        if (nced(i) <= 0) continue;
        const auto e = 2 * static_cast<std::size_t>(nced(i) - 1);
        const auto ui = static_cast<std::size_t>(i);
        if (role[ui] == 1) {
            coarse.to[e] = corner[ui];
            coarse.w[e] = 1.0;
        } else if (role[ui] == 2) {
            coarse.to[e] = corner[static_cast<std::size_t>(end1[ui])];
            coarse.to[e + 1] = corner[static_cast<std::size_t>(end2[ui])];
            coarse.w[e] = coarse.w[e + 1] = 0.5;
        }
    }

    // P^T A P, column by column of its lower triangle: column R gathers,
    // for each fine equation e restricted to R, the terms of row e of A
    // (the lower triangle's row and its upper part, the lower triangle's
    // column) interpolated from the corners c >= R.
    std::vector<int> ustart(static_cast<std::size_t>(nequ) + 1, 0);
    for (int i = 1; i <= nequ; ++i)
        for (int s = ligpk[i - 1]; s < ligpk[i] - 1; ++s) ++ustart[static_cast<std::size_t>(kolpk[s - 1])];
    for (int e = 1; e <= nequ; ++e) ustart[static_cast<std::size_t>(e)] += ustart[static_cast<std::size_t>(e - 1)];
    std::vector<int> ucol(static_cast<std::size_t>(ustart[static_cast<std::size_t>(nequ)]));
    std::vector<double> uval(ucol.size());
    {
        std::vector<int> at(ustart.begin(), ustart.end() - 1);
        for (int i = 1; i <= nequ; ++i)
            for (int s = ligpk[i - 1]; s < ligpk[i] - 1; ++s) {
                const int k2 = at[static_cast<std::size_t>(kolpk[s - 1] - 1)]++;
                ucol[static_cast<std::size_t>(k2)] = i;
                uval[static_cast<std::size_t>(k2)] = sympk[s - 1];
            }
    }
    // The fine equations restricted to each corner, with their weights.
    const int* to = coarse.to.data();
    const double* w = coarse.w.data();
    std::vector<int> rstart(static_cast<std::size_t>(nc) + 1, 0);
    for (std::size_t k2 = 0; k2 < coarse.to.size(); ++k2)
        if (to[k2] >= 0) ++rstart[static_cast<std::size_t>(to[k2]) + 1];
    for (int c = 0; c < nc; ++c) rstart[static_cast<std::size_t>(c) + 1] += rstart[static_cast<std::size_t>(c)];
    std::vector<int> rfrom(static_cast<std::size_t>(rstart[static_cast<std::size_t>(nc)]));
    {
        std::vector<int> at(rstart.begin(), rstart.end() - 1);
        for (std::size_t k2 = 0; k2 < coarse.to.size(); ++k2)
            if (to[k2] >= 0) rfrom[static_cast<std::size_t>(at[static_cast<std::size_t>(to[k2])]++)] = static_cast<int>(k2);
    }
    std::vector<int> cp(static_cast<std::size_t>(nc) + 1, 0), ci;
    std::vector<double> cx, acc(static_cast<std::size_t>(nc), 0.0);
    std::vector<char> seen(static_cast<std::size_t>(nc), 0);
    std::vector<int> list;
    ci.reserve(static_cast<std::size_t>(nc) * 8);
    cx.reserve(static_cast<std::size_t>(nc) * 8);
    for (int r = 0; r < nc; ++r) {
        list.clear();
        for (int k2 = rstart[static_cast<std::size_t>(r)]; k2 < rstart[static_cast<std::size_t>(r) + 1]; ++k2) {
            const int slot = rfrom[static_cast<std::size_t>(k2)];
            const int e = slot / 2 + 1;  // the fine equation, from 1
            const double wr = w[slot];
            auto add = [&](int j, double a) {
                for (int q = 0; q < 2; ++q) {
                    const int c = to[2 * (j - 1) + q];
                    if (c < r) continue;
                    if (!seen[static_cast<std::size_t>(c)]) {
                        seen[static_cast<std::size_t>(c)] = 1;
                        list.push_back(c);
                    }
                    acc[static_cast<std::size_t>(c)] += wr * w[2 * (j - 1) + q] * a;
                }
            };
            for (int s = ligpk[e - 1]; s < ligpk[e]; ++s) add(kolpk[s - 1], sympk[s - 1]);
            for (int s = ustart[static_cast<std::size_t>(e - 1)]; s < ustart[static_cast<std::size_t>(e)]; ++s)
                add(ucol[static_cast<std::size_t>(s)], uval[static_cast<std::size_t>(s)]);
        }
        std::sort(list.begin(), list.end());
        for (int c : list) {
            ci.push_back(c);
            cx.push_back(acc[static_cast<std::size_t>(c)]);
            acc[static_cast<std::size_t>(c)] = 0.0;
            seen[static_cast<std::size_t>(c)] = 0;
        }
        cp[static_cast<std::size_t>(r) + 1] = static_cast<int>(ci.size());
    }
    ustart = {};
    ucol = {};
    uval = {};
    if (!coarse.started) {
        cholmod_begin(coarse.c);
        coarse.started = true;
    }
    cholmod_sparse* ac = cholmod_allocate_sparse(static_cast<std::size_t>(nc), static_cast<std::size_t>(nc),
                                                 ci.size(), 1, 1, -1, CHOLMOD_REAL, &coarse.c);
    if (!ac) return false;
    std::copy(cp.begin(), cp.end(), static_cast<int*>(ac->p));
    std::copy(ci.begin(), ci.end(), static_cast<int*>(ac->i));
    std::copy(cx.begin(), cx.end(), static_cast<double*>(ac->x));
    coarse.c.supernodal = CHOLMOD_SIMPLICIAL;
    coarse.c.nmethods = 1;  // the minimum-degree ordering alone: quick to find, little fill on a mesh
    coarse.c.method[0].ordering = CHOLMOD_AMD;
    coarse.c.postorder = 1;
    coarse.l = cholmod_analyze(ac, &coarse.c);
    const bool ok = coarse.l && cholmod_factorize(ac, coarse.l, &coarse.c) && coarse.c.status == CHOLMOD_OK &&
                    coarse.l->minor == static_cast<std::size_t>(nc);
    cholmod_free_sparse(&ac, &coarse.c);
    if (!ok) {
        coarse_release();
        return false;
    }
    coarse.rc = cholmod_zeros(static_cast<std::size_t>(nc), 1, CHOLMOD_REAL, &coarse.c);
    if (!coarse.rc) {
        coarse_release();
        return false;
    }
    coarse.active = true;
    return true;
}

// z += P Ac^-1 P^T r.
void coarse_correct(int nequ, const double* r, double* z)
{
    auto* rc = static_cast<double*>(coarse.rc->x);
    std::fill(rc, rc + coarse.n, 0.0);
    const int* to = coarse.to.data();
    const double* w = coarse.w.data();
    for (int e = 0; e < nequ; ++e) {
        const double re = r[e];
        if (to[2 * e] >= 0) rc[to[2 * e]] += w[2 * e] * re;
        if (to[2 * e + 1] >= 0) rc[to[2 * e + 1]] += w[2 * e + 1] * re;
    }
    cholmod_solve2(CHOLMOD_A, coarse.l, coarse.rc, nullptr, &coarse.yc, nullptr, &coarse.ws1, &coarse.ws2,
                   &coarse.c);
    const auto* yc = static_cast<const double*>(coarse.yc->x);
    for (int e = 0; e < nequ; ++e) {
        double v = 0.0;
        if (to[2 * e] >= 0) v += w[2 * e] * yc[to[2 * e]];
        if (to[2 * e + 1] >= 0) v += w[2 * e + 1] * yc[to[2 * e + 1]];
        z[e] += v;
    }
}

// z = M^-1 r: the incomplete factors, and the corner correction when there is one.
// An incomplete LDL^T factor with a pattern of its own (rows as in the
// store, 1-based positions and columns, the inverse pivot last).
struct Factor {
    bool active = false;
    std::vector<int> start, col, row;
    std::vector<float> val;
};
Factor ict;

// The threshold of the factor's terms (see ict_factor): on the graded
// meshes of 22,000 to 95,000 second-order nodes, 0.005 keeps a little more
// terms than the matrix has and takes 12 to 23 iterations (with the corner
// correction); 0.01 as many on most, but 37 where its pivots needed the
// diagonal raised (wires:88:200), 0.02 up to 66.  A raised diagonal costs
// iterations: the slowest modes of the stretched elements lie far below
// the 0.1 % of the first raise.
constexpr double threshold = 0.005;

// The incomplete factorisation by threshold: row i of L solves
// L_<i (D l_i) = a_<i,i by columns, and a term is kept only when it is not
// small beside the diagonals of its row and column (l_ij^2 d_j >= tau^2 a_ii):
// the fill where the equations are strongly coupled (the stretched elements
// of a graded mesh) is kept, the rest dropped.  False when a pivot is not
// positive.
bool ict_factor(int n, const int* ligpk, const int* kolpk, const double* sympk, double diamul, double tau)
{
    auto& f = ict;
    f.start.assign(static_cast<std::size_t>(n) + 1, 0);
    f.col.clear();
    f.row.clear();
    f.val.clear();
    const std::size_t guess = 2 * static_cast<std::size_t>(ligpk[n] - 1);
    f.col.reserve(guess);
    f.row.reserve(guess);
    f.val.reserve(guess);
    std::vector<double> d(static_cast<std::size_t>(n), 0.0), u(static_cast<std::size_t>(n), 0.0);
    std::vector<char> queued(static_cast<std::size_t>(n), 0);
    std::vector<int> head(static_cast<std::size_t>(n), -1), tail(static_cast<std::size_t>(n), -1), next;
    next.reserve(guess);
    std::vector<int> heap;
    const auto later = std::greater<int>();
    const double tau2 = tau * tau;
    f.start[0] = 1;
    for (int i = 0; i < n; ++i) {
        const int first = ligpk[i], last = ligpk[i + 1] - 1;  // 1-based; last is the diagonal
        const double aii = diamul * static_cast<double>(sympk[last - 1]);
        for (int t = first; t < last; ++t) {
            const int j = kolpk[t - 1] - 1;
            u[static_cast<std::size_t>(j)] = sympk[t - 1];
            if (!queued[static_cast<std::size_t>(j)]) {
                queued[static_cast<std::size_t>(j)] = 1;
                heap.push_back(j);
                std::push_heap(heap.begin(), heap.end(), later);
            }
        }
        double di = aii;
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const int j = heap.back();
            heap.pop_back();
            const auto uj_at = static_cast<std::size_t>(j);
            queued[uj_at] = 0;
            const double uj = u[uj_at];
            u[uj_at] = 0.0;
            if (uj * uj < tau2 * aii * d[uj_at]) continue;
            const double lij = uj / d[uj_at];
            di -= lij * uj;
            // The later rows of column j take their share of u_j.
            for (int p = head[uj_at]; p >= 0; p = next[static_cast<std::size_t>(p)]) {
                const auto m = static_cast<std::size_t>(f.row[static_cast<std::size_t>(p)]);
                u[m] -= static_cast<double>(f.val[static_cast<std::size_t>(p)]) * uj;
                if (!queued[m]) {
                    queued[m] = 1;
                    heap.push_back(static_cast<int>(m));
                    std::push_heap(heap.begin(), heap.end(), later);
                }
            }
            const int p = static_cast<int>(f.col.size());
            f.col.push_back(j + 1);
            f.row.push_back(i);
            f.val.push_back(static_cast<float>(lij));
            next.push_back(-1);
            if (head[uj_at] < 0) head[uj_at] = p;
            else next[static_cast<std::size_t>(tail[uj_at])] = p;
            tail[uj_at] = p;
        }
        if (!(di > 0.0)) return false;
        d[static_cast<std::size_t>(i)] = di;
        f.col.push_back(i + 1);
        f.row.push_back(i);
        f.val.push_back(static_cast<float>(1.0 / di));
        next.push_back(-1);
        f.start[static_cast<std::size_t>(i) + 1] = static_cast<int>(f.col.size()) + 1;
    }
    f.row = {};
    return true;
}

void precondition(int nequ, const int* ligpk, const int* kolpk, const float* chopk, const double* r, double* z)
{
    if (ict.active) mdlsol(nequ, ict.start.data(), ict.col.data(), ict.val.data(), r, z);
    else mdlsol(nequ, ligpk, kolpk, chopk, r, z);
    if (coarse.active) coarse_correct(nequ, r, z);
}

} // namespace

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

void mdqmul(int nequ, const int* ligpk, const int* kolpk, const double* sympk, const double* p, double* q)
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

void mdsldl(int nequ, const int* ligpk, const int* kolpk, const double* sympk, float diamul, float /*rapmax*/,
            float* chopk, int& ier)
{
    ier = 0;
    for (int i = 1; i <= nequ; ++i) {
        const int first = ligpk[i - 1], last = ligpk[i] - 1;
        // Off-diagonal terms before scaling: a(i,j) - sum l(i,k) l(j,k).
        for (int t = first; t < last; ++t) {
            const int j = kolpk[t - 1];
            float v = static_cast<float>(sympk[t - 1]);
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
        const float piv = 1.0f / (diamul * static_cast<float>(sympk[last - 1]) - h);
        chopk[last - 1] = piv;
        if (!(piv > 0.0f) && diamul < 1.15f) {
            ier = -i;
            return;
        }
    }
}

void mdsglt(int nequ, const int* ligpk, const int* kolpk, const double* sympk, const float* chopk, const double* q,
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
    precondition(nequ, ligpk, kolpk, chopk, r, z);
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
        if (!std::isfinite(rr)) break;  // not a number: the run reports it
        if (rr <= eps2) {
            converged = true;
            break;
        }
        precondition(nequ, ligpk, kolpk, chopk, r, z);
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

void iccgsol(int nequ, double epsmax, const double* aa, const double* b, double* x)
{
    const int mxite = std::max(nequ / 2, 50);
    const int* ligpk = iccg.iadres.data();
    const int* kolpk = iccg.imatfi.data();
    int ier = 0;
    // The factor by threshold, its diagonal raised a little more at each
    // pivot that is not positive (by 0.1 %, doubled each time); past 15 %,
    // the factor with the matrix's own pattern, whose diagonal is raised
    // until it holds.
    ict.active = false;
    try {
        for (double raise = 0.0; raise < 0.15 && !ict.active; raise = raise == 0.0 ? 0.001 : 2.0 * raise) {
            ict.active = ict_factor(nequ, ligpk, kolpk, aa, 1.0 + raise, threshold);
            iccg_stats.raise = raise;
        }
    } catch (const std::bad_alloc&) {
        ict.active = false;
    }
    iccg_stats.threshold = ict.active;
    if (!ict.active) {
        ict = {};
        iccg.xl.resize(ligpk[nequ] - 1);
        float* l = iccg.xl.data();
        float diamul = 1.02f;
        const float rapmax = 10.0f;
        mdsldl(nequ, ligpk, kolpk, aa, diamul, rapmax, l, ier);
        while (ier != 0) {
            diamul = diamul + 0.005f;
            mdsldl(nequ, ligpk, kolpk, aa, diamul, rapmax, l, ier);
        }
        iccg_stats.raise = diamul - 1.0;
    }
    iccg_stats.factor_terms = ict.active ? static_cast<long>(ict.col.size()) : ligpk[nequ] - 1;
    iccg_stats.coarse = coarse.active ? coarse.n : 0;
    iccg_stats.coarse_terms = coarse.active ? static_cast<long>(coarse.l->nzmax) : 0;
    iccg_stats.bytes = (ict.col.capacity() + ict.start.capacity()) * sizeof(int) + ict.val.capacity() * sizeof(float) +
                       (coarse.active ? static_cast<std::size_t>(coarse.c.memory_inuse) : 0) +
                       (coarse.to.capacity() + coarse.w.capacity() * 2) * sizeof(int) +
                       static_cast<std::size_t>(iccg.imatfi.size() + iccg.iadres.size() + iccg.nced.size()) * sizeof(int) +
                       static_cast<std::size_t>(iccg.aa.size()) * sizeof(double) +
                       static_cast<std::size_t>(ict.active ? 0 : iccg.xl.size()) * sizeof(float) +
                       6 * static_cast<std::size_t>(nequ) * sizeof(double);
    double epseff;
    int nite;
    mdsglt(nequ, ligpk, kolpk, aa, iccg.xl.data(), b, epsmax, mxite, iccg.trab1.data(), iccg.trab2.data(),
           iccg.trab3.data(), x, epseff, nite, ier);
    ict = {};
    iccg_stats.iterations = nite;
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
    try {
        coarse_setup(nno, nequ, iccg.iadres.data(), iccg.imatfi.data(), iccg.aa.data());
    } catch (const std::bad_alloc&) {
        coarse_release();  // the iterations go on without the correction
    }
    iccgsol(nequ, 1e-7, iccg.aa.data(), iccg.vdrm.data(), iccg.xsol.data());
    coarse_release();
    for (int i = 1; i <= nno; ++i)
        if (nced(i) > 0) result.vv(i) = static_cast<float>(iccg.xsol(nced(i)));
}

std::size_t iccg_bytes(int nno)
{
    // At most every term of the store (column and value), the factor (about
    // as many terms, and while it is made twice as many: column, value, row
    // and link each), and the vectors.
    const std::size_t terms = sscomum.col.size();
    std::size_t bytes = terms * (sizeof(int) + sizeof(double)) + 2 * terms * (3 * sizeof(int) + sizeof(float)) +
                        static_cast<std::size_t>(nno) * (3 * sizeof(int) + 6 * sizeof(double));
    // Second order: the corners of each equation and, while the corner system
    // is made, the upper triangle by rows; the corner system and its factor
    // (a quarter of the unknowns) take less.
    if (bband.ior == 2)
        bytes += static_cast<std::size_t>(nno) * 2 * (sizeof(int) + sizeof(double)) +
                 terms * (sizeof(int) + sizeof(float));
    return bytes;
}

} // namespace solver
