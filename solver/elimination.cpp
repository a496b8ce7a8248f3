// Gauss elimination without pivoting of the symmetric band store, and the
// back substitution.
//
// Step n subtracts f·(row n) from each row k below it that row n reaches,
// f = entry (n, k) / diagonal in 64 bits, each entry rounded back to 32 bits
// after every step.  The rows a step updates are independent of one another,
// and an entry only sees the steps in increasing order, so the steps are
// taken a block of pivots at a time:
//   1. one thread takes the steps of the block on the block's own rows, which
//      leaves each pivot row of the block final (updated and flushed);
//   2. the rows below the block are shared between the threads, and each of
//      them receives the block's steps one after the other.
// Every entry receives exactly the operations of the plain step-by-step
// elimination, in the same order, so the factors and the solution do not
// depend on the number of threads or on the block size.  A block also keeps
// a row in the first-level cache while all the steps of the block reach it.
#include "nmstat.hpp"

#include "common/console.hpp"

#include <algorithm>
#include <cmath>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace solver {

namespace {

// The pivot rows of a block fill about half a first-level data cache (24 KB
// of floats), so that they and the row they update stay there while all
// the steps of the block reach that row.
constexpr int block_floats = 6144;
constexpr int max_block_pivots = 32;
// Below this half band a block's work is too small to be shared.
constexpr int shared_half_band = 48;

// The progress marks of the elimination, printed on one line.
void progress(int n, int nno)
{
    const struct { float frac; const char* text; } marks[] = {
        {0.2f, "   20%"}, {0.4f, "   40%"}, {0.6f, "   60%"}, {0.8f, "   80%"}};
    for (const auto& mk : marks)
        if (n == static_cast<int>(mk.frac * static_cast<float>(nno))) common::prompt(mk.text);
    if (n == nno - 1) common::prompt("  100%");
}

// row[j] -= pivot[j]·f for j = 0..len-1, each term in 64 bits rounded back
// to 32.  Compiled for the vector widths of the machine it runs on; the
// terms are independent, so every width gives the same bits.
__attribute__((target_clones("avx512f", "avx2", "default"))) void update_row(float* __restrict row,
                                                                             const float* __restrict pivot,
                                                                             double f, int len)
{
#pragma omp simd
    for (int j = 0; j < len; ++j)
        row[j] = static_cast<float>(static_cast<double>(row[j]) - static_cast<double>(pivot[j]) * f);
}

// One step of the elimination as seen by the rows below: pivot row n
// (row[k - n] = entry (n, k)), its diagonal, the last row it reaches, and
// its right-hand side when that is large enough to be carried.
struct Step {
    int n;
    int m;
    const float* row;
    double d;
    bool carry;
    double vdrn;
};

// Step s on row k (n < k <= m): the multiplier, its skip, the right-hand
// side, and the entries (k, k..m).
inline void apply(const Step& s, int k, float* row_k, float& vdr_k)
{
    const double f = static_cast<double>(s.row[k - s.n]) / s.d;
    if (std::fabs(f) < 1e-19) return;
    if (s.carry) vdr_k = static_cast<float>(static_cast<double>(vdr_k) - f * s.vdrn);
    update_row(row_k, s.row + (k - s.n), f, s.m - k + 1);
}

// Rows of row k in the flat store: row_k[l - k] = entry (k, l).
inline float* row_of(float* ss, int mbb, int k) { return ss + static_cast<long>(k - 1) * mbb; }

// Part 1 of a block: steps n0..n1 on the rows n0..n1 themselves; returns the
// number of steps taken (rows with a negative diagonal are skipped).
int factor_block(int n0, int n1, int nno, int mb, Step* steps)
{
    float* ss = sscomum.ss.data();
    float* vdr = result.vdr.data();  // vdr[k - 1] = vdr(k)
    const int mbb = bband.mbb;
    int count = 0;
    for (int n = n0; n <= n1; ++n) {
        progress(n, nno);
        float* row_n = row_of(ss, mbb, n);
        const float d = row_n[0];
        if (d < 0.0f) continue;
        const int m = std::min(n + mb, nno);
        for (int k = n + 1; k <= m; ++k)
            if (std::fabs(row_n[k - n]) < 1e-16f) row_n[k - n] = 0.0f;
        const Step s{n, m, row_n, static_cast<double>(d), std::fabs(vdr[n - 1]) >= 1e-16f,
                     static_cast<double>(vdr[n - 1])};
        for (int k = n + 1; k <= std::min(m, n1); ++k) apply(s, k, row_of(ss, mbb, k), vdr[k - 1]);
        steps[count++] = s;
    }
    return count;
}

// Part 2 of a block: its steps on row k below it.
void update_below(const Step* steps, int count, int k)
{
    float* row_k = row_of(sscomum.ss.data(), bband.mbb, k);
    float& vdr_k = result.vdr(k);
    for (int i = 0; i < count; ++i)
        if (steps[i].m >= k) apply(steps[i], k, row_k, vdr_k);
}

void eliminate(int nno, int mb, int threads)
{
    Step steps[max_block_pivots];
    int count = 0;
    const int pivots = std::clamp(block_floats / (mb + 1), 4, max_block_pivots);
#pragma omp parallel num_threads(threads) if (threads > 1)
    for (int n0 = 1; n0 <= nno - 1; n0 += pivots) {
        const int n1 = std::min(n0 + pivots - 1, nno - 1);
        // The calling thread writes the progress marks.
#pragma omp master
        count = factor_block(n0, n1, nno, mb, steps);
#pragma omp barrier
        const int last = std::min(n1 + mb, nno);
#pragma omp for schedule(dynamic, 4)
        for (int k = n1 + 1; k <= last; ++k) update_below(steps, count, k);
    }
}

} // namespace

int gauss_threads(int mb)
{
#ifdef _OPENMP
    return mb >= shared_half_band ? omp_get_max_threads() : 1;
#else
    (void)mb;
    return 1;
#endif
}

void gauss_elimination(int nno, int mb, int threads)
{
    common::prompt(" Matrix Solution ....");
    eliminate(nno, mb, threads > 0 ? threads : gauss_threads(mb));
    back_substitution(nno, mb);
    common::say();
}

void back_substitution(int nno, int mb)
{
    auto& vdr = result.vdr;
    auto& vv = result.vv;
    if (nno >= 1 && sse(nno, nno) >= 0.0f) vv(nno) = vdr(nno) / sse(nno, nno);
    for (int n = nno - 1; n >= 1; --n) {
        const float d = sse(n, n);
        if (d < 0.0f) continue;
        float sum = vdr(n);
        const int m = std::min(n + mb, nno);
        for (int j = n + 1; j <= m; ++j)
            if (sse(j, j) >= 0.0f) sum = sum - sse(n, j) * vv(j);
        vv(n) = sum / d;
    }
}

} // namespace solver
