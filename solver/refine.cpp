// Iterative refinement of the banded Gauss solution.
//
// The elimination works in the 32-bit band store, and its round-off grows
// with the band and the number of equations.  The system as it enters the
// elimination is kept (its nonzero terms, in 32 bits as assembled); after the
// back substitution the residual b - A x is formed in 64 bits, the correction
// is solved with the factors left in the band store, and the solution is
// corrected, pass after pass, while the correction keeps shrinking.
#include "nmstat.hpp"

#include <cmath>
#include <algorithm>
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
    // Terms of the rows that are not eliminated, in columns not eliminated.
    long terms = 0;
    for (int i = 1; i <= nno; ++i) {
        const float* row = ss + static_cast<long>(i - 1) * mbb;  // row[j - i] = entry (i, j)
        if (row[0] < 0.0f) continue;
        const int m = std::min(i + mb, nno);
        for (int j = i; j <= m; ++j)
            if (row[j - i] != 0.0f && ss[static_cast<long>(j - 1) * mbb] >= 0.0f) ++terms;
    }
    const std::size_t bytes = static_cast<std::size_t>(terms) * (sizeof(int) + sizeof(float)) +
                              static_cast<std::size_t>(nno) * (sizeof(int) + sizeof(float)) + sizeof(int);
    if (bytes > sscopy.budget) return false;
    try {
        sscopy.start.resize(static_cast<std::size_t>(nno) + 1);
        sscopy.col.resize(static_cast<std::size_t>(terms));
        sscopy.val.resize(static_cast<std::size_t>(terms));
        sscopy.rhs.resize(static_cast<std::size_t>(nno));
    } catch (const std::bad_alloc&) {
        sscopy.start = {};
        sscopy.col = {};
        sscopy.val = {};
        sscopy.rhs = {};
        return false;
    }
    int t = 0;
    for (int i = 1; i <= nno; ++i) {
        sscopy.start[static_cast<std::size_t>(i - 1)] = t;
        sscopy.rhs[static_cast<std::size_t>(i - 1)] = result.vdr(i);
        const float* row = ss + static_cast<long>(i - 1) * mbb;
        if (row[0] < 0.0f) continue;
        const int m = std::min(i + mb, nno);
        for (int j = i; j <= m; ++j)
            if (row[j - i] != 0.0f && ss[static_cast<long>(j - 1) * mbb] >= 0.0f) {
                sscopy.col[static_cast<std::size_t>(t)] = j;
                sscopy.val[static_cast<std::size_t>(t)] = row[j - i];
                ++t;
            }
    }
    sscopy.start[static_cast<std::size_t>(nno)] = t;
    return true;
}

namespace {

// r = b - A x over the equations the elimination solved (the rows whose
// factor diagonal is not negative); 0 for the eliminated rows.  x is 0 at
// eliminated nodes: their values are already in b.
void residual(int nno, const std::vector<char>& active, const std::vector<double>& x, std::vector<double>& r)
{
    const int* start = sscopy.start.data();
    const int* col = sscopy.col.data();
    const float* val = sscopy.val.data();
    for (int i = 0; i < nno; ++i) r[static_cast<std::size_t>(i)] = sscopy.rhs[static_cast<std::size_t>(i)];
    for (int i = 0; i < nno; ++i) {
        const double xi = x[static_cast<std::size_t>(i)];
        double ri = 0.0;
        for (int t = start[i]; t < start[i + 1]; ++t) {
            const int j = col[t] - 1;
            const double a = val[t];
            ri += a * x[static_cast<std::size_t>(j)];
            if (j != i) r[static_cast<std::size_t>(j)] -= a * xi;
        }
        r[static_cast<std::size_t>(i)] -= ri;
    }
    for (int i = 0; i < nno; ++i)
        if (!active[static_cast<std::size_t>(i)]) r[static_cast<std::size_t>(i)] = 0.0;
}

// Solves for the correction in place with the factors in the band store:
// row n holds the pivot row of step n, and the multiplier of row k at that
// step was entry (n, k) / diagonal.  64-bit throughout.
void solve_factored(int nno, int mb, const std::vector<char>& active, std::vector<double>& c)
{
    const int mbb = mb + 1;
    const float* ss = sscomum.ss.data();
    double* z = c.data() - 1;  // z[i]: node i
    for (int n = 1; n <= nno - 1; ++n) {
        if (!active[static_cast<std::size_t>(n - 1)]) continue;
        const float* row = ss + static_cast<long>(n - 1) * mbb;  // row[k - n] = entry (n, k)
        const double zn = z[n] / static_cast<double>(row[0]);
        if (zn == 0.0) continue;
        const int m = std::min(n + mb, nno);
        for (int k = n + 1; k <= m; ++k) z[k] -= static_cast<double>(row[k - n]) * zn;
    }
    for (int n = nno; n >= 1; --n) {
        if (!active[static_cast<std::size_t>(n - 1)]) {
            z[n] = 0.0;
            continue;
        }
        const float* row = ss + static_cast<long>(n - 1) * mbb;
        const int m = std::min(n + mb, nno);
        double sum = z[n];
        for (int j = n + 1; j <= m; ++j) sum -= static_cast<double>(row[j - n]) * z[j];
        z[n] = sum / static_cast<double>(row[0]);
    }
}

} // namespace

void refine(int nno, int mb)
{
    const int mbb = mb + 1;
    const float* ss = sscomum.ss.data();
    std::vector<char> active(static_cast<std::size_t>(nno));
    std::vector<double> x(static_cast<std::size_t>(nno)), c(static_cast<std::size_t>(nno));
    double xmax = 0.0;
    for (int i = 1; i <= nno; ++i) {
        const bool on = ss[static_cast<long>(i - 1) * mbb] >= 0.0f;
        active[static_cast<std::size_t>(i - 1)] = on;
        x[static_cast<std::size_t>(i - 1)] = on ? static_cast<double>(result.vv(i)) : 0.0;
        xmax = std::fmax(xmax, std::fabs(x[static_cast<std::size_t>(i - 1)]));
    }
    sscopy.passes = 0;
    sscopy.last = 0.0;
    double previous = INFINITY;
    for (int pass = 1; pass <= max_passes; ++pass) {
        residual(nno, active, x, c);
        solve_factored(nno, mb, active, c);
        double cmax = 0.0;
        for (double v : c) cmax = std::fmax(cmax, std::fabs(v));
        // A correction that does not shrink is round-off (or a system the
        // factors cannot solve): the solution stays as it is.
        if (!std::isfinite(cmax) || !(cmax < previous)) break;
        for (std::size_t i = 0; i < x.size(); ++i) x[i] += c[i];
        sscopy.passes = pass;
        sscopy.last = cmax;
        // Each pass shrinks the error by about the ratio of two corrections:
        // stop when what is left is below the 32-bit resolution of the
        // potentials.
        const double left = pass == 1 ? cmax : cmax * (cmax / previous);
        previous = cmax;
        if (left <= resolution * xmax) break;
    }
    for (int i = 1; i <= nno; ++i)
        if (active[static_cast<std::size_t>(i - 1)]) result.vv(i) = static_cast<float>(x[static_cast<std::size_t>(i - 1)]);
}

} // namespace solver
