/*
 * Works on the piecewise-linear B-H curve c: curve_point finds the first point not below v, and
 * the other functions interpolate along the segment between points k-1 and k, or fit an
 * exponential reluctivity tail beyond the last point p.
 */
#include "bhcurve.hpp"

#include <cmath>

namespace files {

int curve_point(const bmater_block& m, int c, int p, float v, bool by_b)
{
    const auto& t = by_b ? m.bcur : m.hcur;
    int k = 1;
    while (k <= p && !(t(c, k) >= v)) ++k;
    return k;
}

float curve_slope(const bmater_block& m, int c, int k)
{
    return (m.bcur(c, k) - m.bcur(c, k - 1)) / (m.hcur(c, k) - m.hcur(c, k - 1));
}

float curve_h(const bmater_block& m, int c, int k, float b)
{
    const float s = curve_slope(m, c, k);
    return (b - (m.bcur(c, k) - m.hcur(c, k) * s)) / s;
}

float curve_b(const bmater_block& m, int c, int k, float h)
{
    const float s = curve_slope(m, c, k);
    return h * s + (m.bcur(c, k) - m.hcur(c, k) * s);
}

ReluctivityTail reluctivity_tail(const bmater_block& m, int c, int p, float nu0)
{
    const auto& bc = m.bcur;
    const auto& hc = m.hcur;
    ReluctivityTail t;
    t.nup = hc(c, p) / bc(c, p);
    const float nup1 = p - 1 >= 2 ? hc(c, p - 1) / bc(c, p - 1) : hc(c, 2) / bc(c, 2);
    t.g = (t.nup - nup1) / (bc(c, p) - bc(c, p - 1));
    // Without a rising tail below nu0, kappa and cc are not computed.
    t.rises = t.g > 0.0f && t.nup < nu0;
    if (!t.rises) return t;
    t.kappa = t.g / (nu0 - t.nup);
    t.cc = t.g / (t.kappa * std::exp(-t.kappa * bc(c, p)));
    return t;
}

} // namespace files
