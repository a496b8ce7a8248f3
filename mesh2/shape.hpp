// Shape functions of the second-order elements: the 6-node triangle on
// u, v >= 0, u + v <= 1 and the 8-node serendipity quadrilateral on
// -1 <= u, v <= 1, with the Jacobian and the derivatives in x and y.
//
// The solver integrates in 64-bit floats and the post-processor evaluates
// fields in 32-bit floats; both use these same expressions, instantiated for
// their number type.
#pragma once

namespace mesh2 {

// The shape data at one point, for the element whose node coordinates are in
// xp, yp (corner, mid-side, corner, ... in the element's node order).
template <class T>
struct ShapeData {
    T dnu[8], dnv[8];   // derivatives in the local coordinates
    T xp[8], yp[8];     // node coordinates
    T dnx[8], dny[8];   // derivatives in x and y
    T xj[2][2];         // xj[0][0] = dx/du, xj[0][1] = dy/du, xj[1][0] = dx/dv, xj[1][1] = dy/dv
    T pn[8];            // shape function values
};

namespace detail {

// Jacobian and global derivatives from dnu, dnv at the nodes xp, yp.
template <class T>
T jacobian(ShapeData<T>& m, int n)
{
    T xu = 0, yu = 0, xv = 0, yv = 0;
    for (int i = 0; i < n; ++i) {
        xu += m.dnu[i] * m.xp[i];
        yu += m.dnu[i] * m.yp[i];
        xv += m.dnv[i] * m.xp[i];
        yv += m.dnv[i] * m.yp[i];
    }
    m.xj[0][0] = xu, m.xj[0][1] = yu, m.xj[1][0] = xv, m.xj[1][1] = yv;
    const T detj = xu * yv - xv * yu;
    for (int i = 0; i < n; ++i) {
        m.dnx[i] = (yv * m.dnu[i] - yu * m.dnv[i]) / detj;
        m.dny[i] = (xu * m.dnv[i] - xv * m.dnu[i]) / detj;
    }
    return detj;
}

} // namespace detail

// The 6-node triangle at (u, v); returns the Jacobian determinant.
template <class T>
T dnxy3(ShapeData<T>& m, T u, T v)
{
    const T one = 1, two = 2, four = 4, zero = 0;
    const T t = one - u - v;
    const T pn[6] = {t * (two * t - one), four * t * u, u * (two * u - one), four * u * v, v * (two * v - one),
                     four * t * v};
    const T du[6] = {one - four * t, four * (t - u), four * u - one, four * v, zero, -four * v};
    const T dv[6] = {one - four * t, -four * u, zero, four * u, four * v - one, four * (t - v)};
    for (int i = 0; i < 6; ++i) {
        m.pn[i] = pn[i];
        m.dnu[i] = du[i];
        m.dnv[i] = dv[i];
    }
    return detail::jacobian(m, 6);
}

// The 8-node quadrilateral at (xi, eta); returns the Jacobian determinant.
template <class T>
T dnxy4(ShapeData<T>& m, T xi, T eta)
{
    const T one = 1, two = 2, four = 4;
    const T a = one - xi, b = one + xi, c = one - eta, d = one + eta;
    const T pn[8] = {-a * c * (one + xi + eta) / four, (one - xi * xi) * c / two, -b * c * (one - xi + eta) / four,
                     b * (one - eta * eta) / two,      -b * d * (one - xi - eta) / four, (one - xi * xi) * d / two,
                     -a * d * (one + xi - eta) / four, a * (one - eta * eta) / two};
    const T du[8] = {c * (two * xi + eta) / four, -xi * c, c * (two * xi - eta) / four, (one - eta * eta) / two,
                     d * (two * xi + eta) / four, -xi * d, d * (two * xi - eta) / four, -(one - eta * eta) / two};
    const T dv[8] = {a * (xi + two * eta) / four, -(one - xi * xi) / two, b * (two * eta - xi) / four, -eta * b,
                     b * (xi + two * eta) / four, (one - xi * xi) / two,  a * (two * eta - xi) / four, -eta * a};
    for (int i = 0; i < 8; ++i) {
        m.pn[i] = pn[i];
        m.dnu[i] = du[i];
        m.dnv[i] = dv[i];
    }
    return detail::jacobian(m, 8);
}

// Integration rules of the second-order elements: the 7-point triangle rule
// (and a 3-point one), the 2 x 2 Gauss rule; u, v, weight each.  The
// constants are 32-bit values.
template <class T>
struct IntegrationRules {
    T tri7[7][3];
    T tri3[3][3];
    T quad4[4][3];
};

template <class T>
void defint(IntegrationRules<T>& m)
{
    const T a = 0.47014206f, b = 0.10128651f, third = 1.0f / 3.0f;
    const T wa = 0.066197075f, wb = 0.062969588f, w0 = 0.1125f;
    const T one = 1, two = 2;
    const T pts7[7][3] = {{third, third, w0},        {a, a, wa},           {one - two * a, a, wa},
                          {a, one - two * a, wa},    {b, b, wb},           {one - two * b, b, wb},
                          {b, one - two * b, wb}};
    for (int k = 0; k < 7; ++k)
        for (int j = 0; j < 3; ++j) m.tri7[k][j] = pts7[k][j];
    const T s = 1.0f / 6.0f, t = 2.0f / 3.0f;
    const T pts3[3][3] = {{s, s, s}, {t, s, s}, {s, t, s}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) m.tri3[k][j] = pts3[k][j];
    const T g = 0.57735026f;
    const T pts4[4][3] = {{-g, -g, one}, {g, -g, one}, {g, g, one}, {-g, g, one}};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) m.quad4[k][j] = pts4[k][j];
}

} // namespace mesh2
