// Iterative refinement of the banded Gauss solution.
//
// The elimination works in the 32-bit band store, and its round-off grows
// with the band and the number of equations.  The system as it enters the
// elimination is kept (its nonzero terms, in 32 bits as assembled); after the
// back substitution the residual b - A x is formed in 64 bits, the correction
// is solved with the factors left in the band store, and the solution is
// corrected, pass after pass, while the correction keeps shrinking.
#include "nmstat.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace solver {

sscopy_block sscopy;

namespace {

// The rounding unit of a 32-bit float: an error below it, relative to the
// largest potential, no longer shows in the stored potentials.
constexpr double resolution = 0x1p-24;
// A safety bound: a correction that shrinks stops the passes well before.
constexpr int max_passes = 8;

} // namespace

bool keep_system(int nno, int mb)
{
    const int mbb = mb + 1;
    const float* ss = sscomum.ss.data();
    auto& kept = sscopy.kept;
    try {
        kept.assign(static_cast<std::size_t>(nno) + 1, 0);
        for (int i = 1; i <= nno; ++i) kept[i] = ss[static_cast<long>(i - 1) * mbb] >= 0.0f;
        sscopy.start.assign(static_cast<std::size_t>(nno) + 2, 0);
        sscopy.rhs.assign(static_cast<std::size_t>(nno) + 1, 0.0f);
        // The terms keep their room from one pass of a run to the next.
        sscopy.col.clear();
        sscopy.val.clear();
        for (int i = 1; i <= nno; ++i) {
            sscopy.start[i] = static_cast<int>(sscopy.col.size());
            sscopy.rhs[i] = result.vdr(i);
            if (!kept[i]) continue;
            const float* row = ss + static_cast<long>(i - 1) * mbb;  // row[j - i] = entry (i, j)
            const int m = std::min(i + mb, nno);
            for (int j = i; j <= m; ++j)
                if (row[j - i] != 0.0f && kept[j]) {
                    sscopy.col.push_back(j);
                    sscopy.val.push_back(row[j - i]);
                }
        }
        sscopy.start[static_cast<std::size_t>(nno) + 1] = static_cast<int>(sscopy.col.size());
    } catch (const std::bad_alloc&) {
        sscopy.col = {};
        sscopy.val = {};
        return false;
    }
    const std::size_t bytes = sscopy.col.capacity() * sizeof(int) + sscopy.val.capacity() * sizeof(float) +
                              sscopy.start.size() * sizeof(int) + sscopy.rhs.size() * sizeof(float) + kept.size();
    if (bytes > sscopy.budget) {
        sscopy.col = {};
        sscopy.val = {};
        return false;
    }
    return true;
}

namespace {

// r = b - A x over the equations the elimination solved (active), 0 for the
// eliminated rows.  x is 0 at eliminated nodes: their values are already in
// b.  Vectors indexed by node, 1..nno.
void residual(int nno, const std::vector<char>& active, const std::vector<double>& x, std::vector<double>& r)
{
    const int* start = sscopy.start.data();
    const int* col = sscopy.col.data();
    const float* val = sscopy.val.data();
    for (int i = 1; i <= nno; ++i) r[i] = sscopy.rhs[i];
    for (int i = 1; i <= nno; ++i) {
        double ri = 0.0;
        for (int t = start[i]; t < start[i + 1]; ++t) {
            const int j = col[t];
            const double a = val[t];
            ri += a * x[j];
            if (j != i) r[j] -= a * x[i];
        }
        r[i] -= ri;
    }
    for (int i = 1; i <= nno; ++i)
        if (!active[i]) r[i] = 0.0;
}

// The forward sweep with the factors of row n: z[k] -= entry (n, k)·zn for
// k = n + 1..m.  The terms are independent, so any vector width gives the
// same bits.
__attribute__((target_clones("avx512f", "avx2", "default"))) void sweep_forward(double* __restrict z,
                                                                                const float* __restrict row,
                                                                                double zn, int len)
{
#pragma omp simd
    for (int j = 1; j <= len; ++j) z[j] -= static_cast<double>(row[j]) * zn;
}

// The sum over j = 1..len of entry (n, n + j)·z[j] in four partial sums, term
// j going to sum j mod 4 in order, then added pairwise: the four sums are
// the lanes of one vector.
__attribute__((target_clones("avx512f", "avx2", "default"))) double sweep_sum(const float* __restrict row,
                                                                            const double* __restrict z, int len)
{
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    int j = 1;
    for (; j + 3 <= len; j += 4)
        for (int q = 0; q < 4; ++q) s[q] += static_cast<double>(row[j + q]) * z[j + q];
    for (; j <= len; ++j) s[0] += static_cast<double>(row[j]) * z[j];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

// Solves for the correction in place with the factors in the band store:
// row n holds the pivot row of step n, and the multiplier of row k at that
// step was entry (n, k) / diagonal.  64-bit throughout.
void solve_factored(int nno, int mb, const std::vector<char>& active, std::vector<double>& z)
{
    const int mbb = mb + 1;
    const float* ss = sscomum.ss.data();
    for (int n = 1; n <= nno - 1; ++n) {
        if (!active[n]) continue;
        const float* row = ss + static_cast<long>(n - 1) * mbb;  // row[k - n] = entry (n, k)
        const double zn = z[n] / static_cast<double>(row[0]);
        if (zn == 0.0) continue;
        sweep_forward(z.data() + n, row, zn, std::min(n + mb, nno) - n);
    }
    for (int n = nno; n >= 1; --n) {
        if (!active[n]) {
            z[n] = 0.0;
            continue;
        }
        const float* row = ss + static_cast<long>(n - 1) * mbb;
        const double sum = sweep_sum(row, z.data() + n, std::min(n + mb, nno) - n);
        z[n] = (z[n] - sum) / static_cast<double>(row[0]);
    }
}

} // namespace

void refine(int nno, int mb)
{
    const int mbb = mb + 1;
    const float* ss = sscomum.ss.data();
    const std::size_t n1 = static_cast<std::size_t>(nno) + 1;
    // The rows the elimination solved: those whose factor diagonal is not
    // negative, as its back substitution decides.
    std::vector<char> active(n1, 0);
    std::vector<double> x(n1, 0.0), c(n1, 0.0);
    double xmax = 0.0;
    for (int i = 1; i <= nno; ++i) {
        active[i] = ss[static_cast<long>(i - 1) * mbb] >= 0.0f;
        if (active[i]) x[i] = result.vv(i);
        xmax = std::fmax(xmax, std::fabs(x[i]));
    }
    sscopy.passes = 0;
    double previous = INFINITY;
    for (int pass = 1; pass <= max_passes; ++pass) {
        residual(nno, active, x, c);
        solve_factored(nno, mb, active, c);
        double cmax = 0.0;
        for (int i = 1; i <= nno; ++i) cmax = std::fmax(cmax, std::fabs(c[i]));
        // A correction that does not shrink is round-off (or a system the
        // factors cannot solve): the solution stays as it is.
        if (!std::isfinite(cmax) || !(cmax < previous)) break;
        for (int i = 1; i <= nno; ++i) x[i] += c[i];
        sscopy.passes = pass;
        // Each pass shrinks the error by about the ratio of two corrections:
        // stop when what is left is below the 32-bit resolution of the
        // potentials.
        const double left = pass == 1 ? cmax : cmax * (cmax / previous);
        previous = cmax;
        if (left <= resolution * xmax) break;
    }
    for (int i = 1; i <= nno; ++i)
        if (active[i]) result.vv(i) = static_cast<float>(x[i]);
}

} // namespace solver
