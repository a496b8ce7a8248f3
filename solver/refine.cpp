// Iterative refinement of the direct solution.
//
// The system as it enters the factorisation is kept (its nonzero terms, in
// 64 bits as assembled); after the first solve the residual b - A x is formed
// in 64 bits, the correction is solved with the factors, and the solution is
// corrected, pass after pass, while the correction keeps shrinking: the
// potentials reach the accuracy of the assembled equations, whatever the
// round-off of the factorisation and of the 32-bit potentials.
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

bool keep_system(int nno)
{
    const auto& st = sscomum;
    auto& kept = sscopy.kept;
    try {
        kept.assign(static_cast<std::size_t>(nno) + 1, 0);
        for (int i = 1; i <= nno; ++i) kept[i] = st.val[static_cast<std::size_t>(st.start[i])] >= 0.0;
        sscopy.start.assign(static_cast<std::size_t>(nno) + 2, 0);
        sscopy.rhs.assign(static_cast<std::size_t>(nno) + 1, 0.0f);
        // The terms keep their room from one pass of a run to the next.
        sscopy.col.clear();
        sscopy.val.clear();
        for (int i = 1; i <= nno; ++i) {
            sscopy.start[i] = static_cast<int>(sscopy.col.size());
            sscopy.rhs[i] = result.vdr(i);
            if (!kept[i]) continue;
            for (int t = st.start[i]; t < st.start[i + 1]; ++t) {
                const int j = st.col[static_cast<std::size_t>(t)];
                const double v = st.val[static_cast<std::size_t>(t)];
                if (v != 0.0 && kept[j]) {
                    sscopy.col.push_back(j);
                    sscopy.val.push_back(v);
                }
            }
        }
        sscopy.start[static_cast<std::size_t>(nno) + 1] = static_cast<int>(sscopy.col.size());
    } catch (const std::bad_alloc&) {
        sscopy.col = {};
        sscopy.val = {};
        return false;
    }
    const std::size_t bytes = sscopy.col.capacity() * sizeof(int) + sscopy.val.capacity() * sizeof(double) +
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
    const double* val = sscopy.val.data();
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

} // namespace

void refine(int nno)
{
    const std::size_t n1 = static_cast<std::size_t>(nno) + 1;
    // The rows the factorisation solved.
    const std::vector<char>& active = sscopy.kept;
    std::vector<double> x(n1, 0.0), c(n1, 0.0);
    double xmax = 0.0;
    for (int i = 1; i <= nno; ++i) {
        if (active[i]) x[i] = result.vv(i);
        xmax = std::fmax(xmax, std::fabs(x[i]));
    }
    sscopy.passes = 0;
    double previous = INFINITY;
    for (int pass = 1; pass <= max_passes; ++pass) {
        residual(nno, active, x, c);
        solve_factored(nno, c);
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
