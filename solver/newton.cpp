// Newton-Raphson passes: the Jacobian of a triangle, its assembly with the
// residual K V - f, and zero corrections on imposed nodes.
#include "nmstat.hpp"

#include <algorithm>

namespace solver {

void nrctrb(int i1, int i2, int i3, float ee[3][3], float eej[3][3], float xmu, float dxmu, int ikind, int iaxe)
{
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    const float d = 2.0f * ((x(i1) - x(i3)) * (y(i2) - y(i3)) - (x(i3) - x(i2)) * (y(i3) - y(i1)));
    const float rm = (y(i1) + y(i2) + y(i3)) / 3.0f;
    const float coefm = ikind == 1 ? bmater.xm0 * bmater.xm0 : 1.0f;
    // The matrix itself (contrb reports a degenerate triangle); then
    // S(I, J) = sum_p sum_q V_p V_q ee(p, I) ee(q, J) = w_I w_J with w = ee^T V.
    contrb(i1, i2, i3, ee, xmu, ikind, iaxe);
    const float v[3] = {result.vv(i1), result.vv(i2), result.vv(i3)};
    float w[3];
    for (int col = 0; col < 3; ++col) w[col] = v[0] * ee[0][col] + v[1] * ee[1][col] + v[2] * ee[2][col];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            const float s = w[a] * w[b] / coefm;
            if (iaxe == 0) eej[a][b] = ee[a][b] + 8.0f * dxmu * s / (xmu * xmu * d);
            else eej[a][b] = ee[a][b] + 4.0f * dxmu * s / (xmu * xmu * bmater.pi * rm * d);
        }
}

void nrssfr(int i1, int i2, int i3, const float ee[3][3], const float eej[3][3], int irep, int nonper)
{
    const int nodes[3] = {i1, i2, i3};
    int eq[3];
    float sign[3];
    element_equations(3, nodes, irep, nonper, eq, sign);
    for (int k = 0; k < 3; ++k) {
        float res = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const float sg = k == j ? 1.0f : sign[k] * sign[j];
            res = res + ee[k][j] * sg * result.vv(eq[j]);
            if (eq[j] >= eq[k]) sse(eq[k], eq[j]) += static_cast<double>(eej[k][j] * sg);
        }
        result.vdr(eq[k]) = result.vdr(eq[k]) + res;
    }
}

void nrfron(int nfron, int /*nno*/, int /*mb*/)
{
    for (int i = 1; i <= nfron; ++i) {
        if (bcont.icdterm(i) != 0) continue;
        for (int j = 1; j <= bcont.fo.cols(); ++j) {
            const int c = bcont.fo(i, j);
            if (c == 0) break;
            result.vdr(c) = 0.0f;
            clear_node(c, 0.0f, false);
            sse(c, c) = 1.0;
        }
    }
}

} // namespace solver
