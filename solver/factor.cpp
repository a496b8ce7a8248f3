// The direct solver: a sparse Cholesky factorisation of the constrained
// system in an ordering that keeps the factor small (CHOLMOD, with the
// minimum-degree ordering of AMD).
//
// The store keeps the node numbering of the problem (the one the results are
// stored in); the factorisation eliminates in an ordering of its own, chosen
// once for the pattern before the first pass, when its size is known for the
// memory check.  The factor is in 64 bits, made from the 32-bit system; the
// refinement (refine.cpp) then corrects the solution against that system.
// An eliminated row (imposed value, second node of a periodic pair) enters
// the factorisation as a unit row of its own, cut off from the others.
#include "nmstat.hpp"

#include "common/console.hpp"

#include <suitesparse/cholmod.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace solver {

gauss_stats_t gauss_stats;

namespace {

struct Chol {
    cholmod_common c{};
    bool started = false;
    cholmod_sparse* a = nullptr;   // lower triangle by columns: the store's rows
    cholmod_factor* l = nullptr;
    bool simplicial = false;       // analysed for a factorisation without square roots
    int n = 0;
    long pattern = 0;              // the store's pattern analysed
};
Chol chol;

// CHOLMOD built with OpenMP opens a parallel region for the copy of every
// large supernode: tens of thousands of wake-ups and waits of its threads
// for work of microseconds, more than the work itself on two shared cores
// (79,000 second-order nodes: 90,000 futex calls and a fifth of the run's
// time).  Its regions run on the calling thread alone; the multiply-adds
// stay in the BLAS.  The OpenMP runtime is the one CHOLMOD brought in, found
// at run time: a CHOLMOD without OpenMP has none and nothing is done.
void serial_openmp()
{
    void* sym = ::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels");
    if (!sym) return;
    void (*set_levels)(int) = nullptr;
    static_assert(sizeof(set_levels) == sizeof(sym));
    std::memcpy(&set_levels, &sym, sizeof(sym));
    set_levels(0);
}

void start()
{
    if (chol.started) return;
    cholmod_begin(chol.c);
    chol.started = true;
}

void free_all()
{
    if (!chol.started) return;
    if (chol.l) cholmod_free_factor(&chol.l, &chol.c);
    if (chol.a) cholmod_free_sparse(&chol.a, &chol.c);
    chol.n = 0;
}

// The ordering and the symbolic factor for the matrix's pattern.
bool analyse(bool simplicial)
{
    if (chol.l) cholmod_free_factor(&chol.l, &chol.c);
    chol.c.supernodal = simplicial ? CHOLMOD_SIMPLICIAL : CHOLMOD_AUTO;
    chol.c.final_ll = simplicial ? 0 : 1;
    // The minimum-degree ordering: on the meshes of these problems its
    // factor is a little larger than that of nested dissection, but it is
    // found in a fraction of the time nested dissection takes, which the
    // smaller factor does not win back (62,001 second-order nodes: 2.6 s for
    // the whole run against 4.3 s).
    chol.c.nmethods = 1;
    chol.c.method[0].ordering = CHOLMOD_AMD;
    chol.c.postorder = 1;
    chol.l = cholmod_analyze(chol.a, &chol.c);
    chol.simplicial = simplicial;
    if (!chol.l || chol.c.status < CHOLMOD_OK) return false;
    gauss_stats.lnz = chol.c.lnz;
    gauss_stats.flops = chol.c.fl;
    gauss_stats.supernodal = chol.l->is_super != 0;
    gauss_stats.ldl = simplicial;
    gauss_stats.ordering = chol.c.selected >= 0 ? chol.c.method[chol.c.selected].ordering : -1;
    return true;
}

// The values of the constrained system, in 64 bits, into the matrix.
void load_values(int nno)
{
    const auto& s = sscomum;
    const auto& kept = sscopy.kept;
    auto* x = static_cast<double*>(chol.a->x);
    for (int i = 1; i <= nno; ++i) {
        const int t0 = s.start[static_cast<std::size_t>(i)];
        x[t0] = kept[static_cast<std::size_t>(i)] ? static_cast<double>(s.val[static_cast<std::size_t>(t0)]) : 1.0;
        for (int t = t0 + 1; t < s.start[static_cast<std::size_t>(i) + 1]; ++t) {
            const int j = s.col[static_cast<std::size_t>(t)];
            x[t] = kept[static_cast<std::size_t>(i)] && kept[static_cast<std::size_t>(j)]
                       ? static_cast<double>(s.val[static_cast<std::size_t>(t)])
                       : 0.0;
        }
    }
}

// The progress marks of the elimination of old, printed on one line.
void progress(int nno)
{
    const struct { float frac; const char* text; } marks[] = {
        {0.2f, "   20%"}, {0.4f, "   40%"}, {0.6f, "   60%"}, {0.8f, "   80%"}};
    for (int n = 1; n <= nno - 1; ++n) {
        for (const auto& mk : marks)
            if (n == static_cast<int>(mk.frac * static_cast<float>(nno))) common::prompt(mk.text);
        if (n == nno - 1) common::prompt("  100%");
    }
}

} // namespace

void cholmod_begin(cholmod_common& c)
{
    static const bool serial = (serial_openmp(), true);
    (void)serial;
    cholmod_start(&c);
    c.print = 0;  // the run's console says what went wrong, CHOLMOD does not
}

bool gauss_analyse(int nno)
{
    start();
    free_all();
    const auto& s = sscomum;
    const std::size_t nnz = s.col.size();
    chol.a = cholmod_allocate_sparse(static_cast<std::size_t>(nno), static_cast<std::size_t>(nno), nnz, 1, 1, -1,
                                     CHOLMOD_REAL, &chol.c);
    if (!chol.a) return false;
    chol.n = nno;
    chol.pattern = s.pattern;
    auto* p = static_cast<int*>(chol.a->p);
    auto* ix = static_cast<int*>(chol.a->i);
    for (int k = 0; k <= nno; ++k) p[k] = s.start[static_cast<std::size_t>(k) + 1];
    for (std::size_t t = 0; t < nnz; ++t) ix[t] = s.col[t] - 1;
    gauss_stats.anz = static_cast<double>(nnz);
    return analyse(false);
}

std::size_t gauss_bytes()
{
    if (!chol.l) return 0;
    const std::size_t n = static_cast<std::size_t>(chol.n), nnz = sscomum.col.size();
    const cholmod_factor* l = chol.l;
    // The factor: values and row indices (supernodal: per supernode), and
    // CHOLMOD's per-column tables and work space.
    const std::size_t factor = l->is_super ? l->xsize * sizeof(double) + l->ssize * sizeof(int) + l->maxcsize * sizeof(double)
                                           : static_cast<std::size_t>(gauss_stats.lnz) * (sizeof(double) + sizeof(int));
    // Its matrix in 64 bits, the copy of the system, the refinement's
    // vectors, and per-node tables.
    return factor + nnz * (sizeof(double) + sizeof(int)) + nnz * (sizeof(int) + sizeof(float)) +
           n * (8 * sizeof(double) + 12 * sizeof(int));
}

void gauss_release()
{
    free_all();
    if (chol.started) cholmod_finish(&chol.c);
    chol.started = false;
}

bool gauss_factor(int nno)
{
    if (!chol.a || chol.n != nno || chol.pattern != sscomum.pattern) {
        if (!gauss_analyse(nno)) return false;
    }
    load_values(nno);
    cholmod_factorize(chol.a, chol.l, &chol.c);
    if (chol.c.status == CHOLMOD_NOT_POSDEF && !chol.simplicial) {
        // Not positive definite: the factorisation without square roots (and,
        // as the band elimination did, without pivoting) may still solve it.
        if (!analyse(true)) return false;
        cholmod_factorize(chol.a, chol.l, &chol.c);
    }
    return chol.c.status == CHOLMOD_OK;
}

void solve_factored(int nno, std::vector<double>& z)
{
    cholmod_dense* b = cholmod_allocate_dense(static_cast<std::size_t>(nno), 1, static_cast<std::size_t>(nno),
                                              CHOLMOD_REAL, &chol.c);
    auto* bx = static_cast<double*>(b->x);
    for (int i = 1; i <= nno; ++i) bx[i - 1] = sscopy.kept[static_cast<std::size_t>(i)] ? z[static_cast<std::size_t>(i)] : 0.0;
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, chol.l, b, &chol.c);
    const auto* xx = static_cast<const double*>(x->x);
    for (int i = 1; i <= nno; ++i) z[static_cast<std::size_t>(i)] = sscopy.kept[static_cast<std::size_t>(i)] ? xx[i - 1] : 0.0;
    cholmod_free_dense(&x, &chol.c);
    cholmod_free_dense(&b, &chol.c);
}

void resol(int nno, int /*mb*/, int /*irep*/, int /*nfron*/, int /*iterm*/)
{
    common::prompt(" Matrix Solution ....");
    const bool copied = keep_system(nno);
    if (!copied) {
        // The factorisation still needs to know the rows eliminated.
        sscopy.kept.assign(static_cast<std::size_t>(nno) + 1, 0);
        for (int i = 1; i <= nno; ++i) sscopy.kept[static_cast<std::size_t>(i)] = sse(i, i) >= 0.0f;
    }
    const bool factored = gauss_factor(nno);
    progress(nno);
    common::say();
    if (!factored) {
        // A singular system (a region without any imposed value, a node on
        // the axis of an axisymmetric problem): no number is given for the
        // rows solved, and the run says so.
        sscopy.passes = 0;
        for (int i = 1; i <= nno; ++i)
            if (sscopy.kept[static_cast<std::size_t>(i)]) result.vv(i) = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    std::vector<double> z(static_cast<std::size_t>(nno) + 1, 0.0);
    for (int i = 1; i <= nno; ++i) z[static_cast<std::size_t>(i)] = result.vdr(i);
    solve_factored(nno, z);
    for (int i = 1; i <= nno; ++i)
        if (sscopy.kept[static_cast<std::size_t>(i)]) result.vv(i) = static_cast<float>(z[static_cast<std::size_t>(i)]);
    if (copied) {
        refine(nno);
    } else {
        sscopy.passes = 0;
        common::say(" Matrix Copy not Allocated -- Solution without Refinement");
    }
}

} // namespace solver
