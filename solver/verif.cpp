// After each solve: the new potentials, relaxed or corrected, the progress
// line of a non-linear run, and the decision to iterate again.
#include "nmstat.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <cmath>

namespace solver {

void verif(float err, int irep, int mint, int ikind, int nrtip, int iternr, int& iverif, float facres,
           int nonper, int nno, float facnr)
{
    auto& vv = result.vv;
    auto& vvac = result.vvac;
    // The first solve of a non-linear run always asks for another iteration; after that, only the
    // node tests below set the flag.
    iverif = (nrtip != 0 && mint == 1) ? 1 : 0;
    float averr = 0.0f;
    if (nrtip != 0) {
        float vmin = 0.0f;
        if (mint != 1) {
            float big = 0.0f;
            for (int i = 1; i <= nno; ++i) big = std::fmax(big, std::fabs(vvac(i)));
            // Nodes under 1e-4 of the largest previous magnitude cannot hold up convergence: a
            // largest value of 2.0 gives vmin 2e-4.
            vmin = big / 1e4f;
        }
        float sum2 = 0.0f, dif2 = 0.0f;
        const bool newton = mint > iternr && nrtip == 2;
        if (!newton) {
            for (int i = 1; i <= nno; ++i) {
                if (mint != 1) {
                    // Over-relaxation starts at the third iteration for ikind 0 and at the second
                    // for ikind 1.
                    if ((ikind == 0 && mint > 2) || (ikind == 1 && mint > 1))
                        vv(i) = vv(i) + facres * (vv(i) - vvac(i));
                }
                const float d = vv(i) - vvac(i);
                sum2 = sum2 + vv(i) * vv(i);
                dif2 = dif2 + d * d;
                // This is a relative test: with err 0.01 and vv 5, a change of 0.06 exceeds 0.05
                // and asks for another iteration.
                if (std::fabs(d) > err * std::fabs(vv(i)) && std::fabs(vv(i)) >= vmin) iverif = 1;
                vvac(i) = vv(i);
            }
        } else {
            for (int i = 1; i <= nno; ++i) {
                // In this phase vv holds a correction, which is scaled by facnr and subtracted
                // from the previous potentials.
                const float delta = vv(i);
                const float u = vvac(i) - facnr * delta;
                dif2 = dif2 + delta * delta;
                sum2 = sum2 + u * u;
                if (std::fabs(delta) >= err * std::fabs(vvac(i)) && std::fabs(u) >= vmin) iverif = 1;
                vv(i) = u;
                vvac(i) = u;
            }
            // The first step of this phase never ends the run.
            if (mint == iternr + 1) iverif = 1;
        }
        const float sum = std::sqrt(sum2);
        averr = sum > 0.0f ? std::sqrt(dif2) / sum : 0.0f;
        if (mint != 1 || newton) {
            common::say();
            common::say(" Iter-" + common::fmt_i(mint - 1, 2) + "  Sum=" + common::fmt_e(sum, 10, 5) +
                        "  Averg.Error=" + common::fmt_e(averr, 10, 5) + (newton ? "  N.Raphson" : ""));
        }
    }
    // Each second node of a periodic pair copies its partner, negated when nonper is 1; this runs
    // for a linear solve too.
    for (int i = 1; i <= irep; ++i) {
        const float v = vv(bdados.mrep(i, 1));
        vv(bdados.mrep(i, 2)) = nonper == 1 ? -v : v;
    }
    // Past iternr, a small overall change ends the run whatever the node tests said: err 0.015
    // stops it once averr is below 0.001.
    if (nrtip != 0 && mint > iternr && err / 15.0f > averr) iverif = 0;
}

} // namespace solver
