// The symmetric band store: assembly, imposed values, periodic elimination
// and the solve by Gauss elimination (elimination.cpp).  A diagonal of -1 marks a row whose
// value is imposed; every operation skips such rows.
#include "nmstat.hpp"

#include "common/console.hpp"

#include <algorithm>
#include <cmath>

namespace solver {

void zero(int nno, int mb)
{
    bband.mbb = mb + 1;
    for (int i = 1; i <= nno; ++i) result.vdr(i) = 0.0f;
    std::fill(sscomum.ss.data(), sscomum.ss.data() + static_cast<long>(nno) * bband.mbb, 0.0f);
}

void ssform(int i1, int i2, int i3, const float ee[3][3], int irep, int nonper)
{
    const int nodes[3] = {i1, i2, i3};
    int eq[3];
    float sign[3];
    element_equations(3, nodes, irep, nonper, eq, sign);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            if (eq[j] < eq[k]) continue;
            // Anti-periodic: off-diagonal entries of a replaced node's row and
            // column change sign (twice, so no change, between two replaced nodes).
            const float v = k == j ? ee[k][j] : ee[k][j] * sign[k] * sign[j];
            sse(eq[k], eq[j]) = sse(eq[k], eq[j]) + v;
        }
}

void cofron(int nfron, int nno, int iaxe, int ikind, int iterm, int mb)
{
    const float xm0 = bmater.xm0;
    for (int i = 1; i <= nfron; ++i) {
        if (iterm == 0 && bcont.icdterm(i) != 0) continue;
        float b = bcont.vi(i);
        if (ikind == 1) b = b * xm0;
        for (int j = 1; j <= bcont.fo.cols(); ++j) {
            const int c = bcont.fo(i, j);
            if (c == 0) break;
            const float yc = bdados.ycor(c);
            if (iaxe == 1 && ikind == 1 && std::fabs(yc) > 1e-6f) {
                b = bcont.vi(i) * xm0 / (2.0f * bmater.pi * yc);
                if (bband.ior == 2) b = b * yc;
            }
            for (int k = std::max(1, c - mb); k <= c - 1; ++k) {
                result.vdr(k) = result.vdr(k) - sse(k, c) * b;
                sse(k, c) = 0.0f;
            }
            for (int jj = c + 1; jj <= std::min(c + mb, nno); ++jj) {
                result.vdr(jj) = result.vdr(jj) - b * sse(c, jj);
                sse(c, jj) = 0.0f;
            }
            sse(c, c) = -1.0f;
            result.vv(c) = b;
            result.vdr(c) = 0.0f;
        }
    }
}

void nulper(int irep)
{
    for (int i = 1; i <= irep; ++i) {
        const int s = bdados.mrep(i, 2);
        result.vdr(s) = 0.0f;
        sse(s, s) = -1.0f;
        result.vv(s) = 0.0f;
    }
}

void resol(int nno, int mb, int /*irep*/, int /*nfron*/, int /*iterm*/)
{
    const bool kept = keep_system(nno, mb);
    gauss_elimination(nno, mb);
    if (kept) {
        refine(nno, mb);
    } else {
        sscopy.passes = 0;
        common::say(" Matrix Copy not Allocated -- Solution without Refinement");
    }
}

} // namespace solver
