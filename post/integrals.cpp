// Integrals over the elements of a solved problem with each element's own
// shape functions (see integrals.hpp).
#include "integrals.hpp"

#include "mesh2/shape.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace post {

namespace {

// 2 pi as the solver forms it from its pi (3.1415925).
const double two_pi = 2.0 * static_cast<double>(3.1415925f);

const mesh2::IntegrationRules<double>& rules()
{
    static const mesh2::IntegrationRules<double> r = [] {
        mesh2::IntegrationRules<double> m;
        mesh2::defint(m);
        return m;
    }();
    return r;
}

bool axi_vector(const Solution& s) { return s.iaxe == 1 && s.ikind == 1; }

int node_count(const Solution& s, int e)
{
    if (s.ior == 2) return (*s.ktri)(e, 7) != 0 ? 8 : 6;
    return (*s.no)(e, 4) != 0 ? 4 : 3;
}

int node_of(const Solution& s, int e, int j) { return s.ior == 2 ? (*s.ktri)(e, j + 1) : (*s.no)(e, j + 1); }

double node_x(const Solution& s, int n) { return s.ior == 2 ? (*s.xcor)(n) : (*s.x)(n); }
double node_y(const Solution& s, int n) { return s.ior == 2 ? (*s.ycor)(n) : (*s.y)(n); }

// A first-order node's A (the stored value over 2 pi r for an axisymmetric
// vector potential, 0 on the axis).
double node_a(const Solution& s, double stored, double r)
{
    if (!axi_vector(s)) return stored;
    return std::fabs(r) > 1.0e-12 ? stored / (two_pi * r) : 0.0;
}

// One linear triangle of element e, local nodes la, lb, lc, weight factor f
// (1/2 for the diagonal triangles of a quadrilateral).
void linear_triangle(const Solution& s, int e, int la, int lb, int lc, double f, bool rich,
                     std::vector<IntPoint>& pts, std::vector<std::array<double, 8>>* shape)
{
    const int l[3] = {la, lb, lc};
    double x[3], y[3], a[3], ai[3], st[3];
    for (int k = 0; k < 3; ++k) {
        const int n = node_of(s, e, l[k]);
        x[k] = (*s.x)(n);
        y[k] = (*s.y)(n);
        st[k] = (*s.v)(n);
        a[k] = node_a(s, st[k], y[k]);
        ai[k] = s.ncle == 20 && s.vi ? node_a(s, (*s.vi)(n), y[k]) : 0.0;
    }
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (det == 0.0) return;
    double bx[3], by[3];
    for (int k = 0; k < 3; ++k) {
        const int p = (k + 1) % 3, q = (k + 2) % 3;
        bx[k] = (y[p] - y[q]) / det;
        by[k] = (x[q] - x[p]) / det;
    }
    IntPoint c;
    for (int k = 0; k < 3; ++k) {
        c.hx -= a[k] * bx[k];
        c.hy -= a[k] * by[k];
        c.hxi -= ai[k] * bx[k];
        c.hyi -= ai[k] * by[k];
    }
    const double rc = (y[0] + y[1] + y[2]) / 3.0;
    const double am = (a[0] + a[1] + a[2]) / 3.0, aim = (ai[0] + ai[1] + ai[2]) / 3.0;
    if (axi_vector(s)) {
        // The solver's A / r of the triangle: its mean A over its mean radius.
        c.hy -= am / rc;
        c.hyi -= aim / rc;
        c.p = two_pi * rc * am;
        c.pim = two_pi * rc * aim;
    } else {
        c.p = am;
        c.pim = aim;
    }
    const double area = det / 2.0 * f;
    const int npt = rich ? 3 : 1;
    for (int q = 0; q < npt; ++q) {
        double w[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
        if (rich) {
            w[0] = w[1] = w[2] = 1.0 / 6.0;
            w[q] = 2.0 / 3.0;
        }
        IntPoint pt = c;
        pt.x = w[0] * x[0] + w[1] * x[1] + w[2] * x[2];
        pt.y = w[0] * y[0] + w[1] * y[1] + w[2] * y[2];
        pt.da = area / npt;
        pt.dv = pt.da * (s.iaxe == 1 ? two_pi * (rich ? pt.y : rc) : 1.0);
        pts.push_back(pt);
        if (shape) {
            std::array<double, 8> sh{};
            for (int k = 0; k < 3; ++k) sh[static_cast<std::size_t>(l[k])] = w[k];
            shape->push_back(sh);
        }
    }
}

// The second-order element's point (u, v) with weight w into pt.
void second_point(const Solution& s, int e, double u, double v, double w, mesh2::ShapeData<double>& m, IntPoint& pt)
{
    const int n = node_count(s, e);
    for (int j = 0; j < n; ++j) {
        const int k = node_of(s, e, j);
        m.xp[j] = (*s.xcor)(k);
        m.yp[j] = (*s.ycor)(k);
    }
    const double detj = n == 6 ? mesh2::dnxy3<double>(m, u, v) : mesh2::dnxy4<double>(m, u, v);
    pt = IntPoint{};
    for (int j = 0; j < n; ++j) {
        const int k = node_of(s, e, j);
        const double a = (*s.vs)(k), ai = s.ncle == 20 && s.vsi ? (*s.vsi)(k) : 0.0;
        pt.x += m.pn[j] * m.xp[j];
        pt.y += m.pn[j] * m.yp[j];
        pt.hx -= a * m.dnx[j];
        pt.hy -= a * m.dny[j];
        pt.hxi -= ai * m.dnx[j];
        pt.hyi -= ai * m.dny[j];
        pt.p += a * m.pn[j];
        pt.pim += ai * m.pn[j];
    }
    if (axi_vector(s)) {
        // The stored 2 pi r A is the flux function: B = curl(A) = grad(stored) / (2 pi r), turned.
        const double c = two_pi * pt.y;
        pt.hx /= c, pt.hy /= c, pt.hxi /= c, pt.hyi /= c;
    }
    pt.da = w * detj;
    pt.dv = pt.da * (s.iaxe == 1 ? two_pi * pt.y : 1.0);
}

void points_with_shape(const Solution& s, int e, std::vector<IntPoint>& pts, bool rich,
                       std::vector<std::array<double, 8>>* shape, std::vector<std::array<double, 16>>* grads)
{
    pts.clear();
    if (shape) shape->clear();
    if (grads) grads->clear();
    if (s.ior == 1) {
        if ((*s.no)(e, 4) == 0) {
            linear_triangle(s, e, 0, 1, 2, 1.0, rich, pts, shape);
        } else {
            // The quadrilateral as the solver takes it: its four diagonal
            // triangles, which cover it twice.
            const int t[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
            for (const auto& q : t) linear_triangle(s, e, q[0], q[1], q[2], 0.5, rich, pts, shape);
        }
        if (grads) {
            // Gradients of the linear shape functions of each point's triangle.
            for (std::size_t p = 0; p < pts.size(); ++p) {
                std::array<double, 16> g{};
                int l[3], c = 0;
                for (int j = 0; j < 4 && c < 3; ++j)
                    if ((*shape)[p][static_cast<std::size_t>(j)] != 0.0) l[c++] = j;
                double x[3], y[3];
                for (int k = 0; k < 3; ++k) {
                    const int n = node_of(s, e, l[k]);
                    x[k] = (*s.x)(n), y[k] = (*s.y)(n);
                }
                const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
                for (int k = 0; k < 3; ++k) {
                    const int a = (k + 1) % 3, b = (k + 2) % 3;
                    g[static_cast<std::size_t>(l[k])] = (y[a] - y[b]) / det;
                    g[static_cast<std::size_t>(8 + l[k])] = (x[b] - x[a]) / det;
                }
                grads->push_back(g);
            }
        }
        return;
    }
    static thread_local mesh2::ShapeData<double> m;
    const auto& r = rules();
    const int n = node_count(s, e);
    // rich: 3 x 3 Gauss points in a quadrilateral (its 2 x 2 points are where
    // the element's own field is best, and would hide its error).
    struct Quad9 {
        double v[9][3];
    };
    static const Quad9 quad9 = [] {
        Quad9 t{};
        const double g = std::sqrt(0.6), a[3] = {-g, 0.0, g}, w[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t.v[i * 3 + j][0] = a[i], t.v[i * 3 + j][1] = a[j], t.v[i * 3 + j][2] = w[i] * w[j];
        return t;
    }();
    const int np = n == 6 ? 7 : (rich ? 9 : 4);
    for (int q = 0; q < np; ++q) {
        const double* pt = n == 6 ? r.tri7[q] : (rich ? quad9.v[q] : r.quad4[q]);
        IntPoint ip;
        second_point(s, e, pt[0], pt[1], pt[2], m, ip);
        pts.push_back(ip);
        if (shape) {
            std::array<double, 8> sh{};
            for (int j = 0; j < n; ++j) sh[static_cast<std::size_t>(j)] = m.pn[j];
            shape->push_back(sh);
        }
        if (grads) {
            std::array<double, 16> g{};
            for (int j = 0; j < n; ++j) {
                g[static_cast<std::size_t>(j)] = m.dnx[j];
                g[static_cast<std::size_t>(8 + j)] = m.dny[j];
            }
            grads->push_back(g);
        }
    }
}

int rounded_source(float c)
{
    const float a = std::fabs(c);
    return a >= 1.0e-12f ? static_cast<int>(a + 0.5f) : 0;
}

} // namespace

void element_points(const Solution& s, int e, std::vector<IntPoint>& pts, bool rich)
{
    points_with_shape(s, e, pts, rich, nullptr, nullptr);
}

int element_material(const Solution& s, int e) { return s.ior == 2 ? (*s.ktri)(e, 9) : (*s.no)(e, 5); }

// ---- energy ----

bool magnetic_energy(const Solution& s, double& w, double& wc)
{
    w = wc = 0.0;
    if (s.ikind != 1 && s.imag != 1) return false;
    std::vector<IntPoint> pts;
    for (int e = 1; e <= s.ne; ++e) {
        const int m = element_material(s, e);
        element_points(s, e, pts);
        for (const IntPoint& p : pts) {
            double bx, by, bxi = 0.0, byi = 0.0, hx, hy, hxi = 0.0, hyi = 0.0;
            MaterialAt mat;
            if (s.ikind == 1) {
                bx = -p.hy, by = p.hx;
                mat = s.material(m, bx, by);
                double brx = 0.0, bry = 0.0;
                if (std::fabs(mat.bcx) > 1.0e-6 || std::fabs(mat.bcy) > 1.0e-6) {
                    brx = mat.bcx, bry = mat.bcy;
                } else if (std::fabs(mat.bcr) > 1.0e-6 || std::fabs(mat.bct) > 1.0e-6) {
                    const double phi = std::atan2(p.y, p.x);
                    brx = mat.bcr * std::cos(phi) - mat.bct * std::sin(phi);
                    bry = mat.bcr * std::sin(phi) + mat.bct * std::cos(phi);
                }
                hx = (bx - brx) / mat.mu, hy = (by - bry) / mat.mu;
                if (s.ncle == 20) {
                    bxi = -p.hyi, byi = p.hxi;
                    const MaterialAt lin = s.material(m, 0.0, 0.0);
                    hx = bx / lin.mu, hy = by / lin.mu, hxi = bxi / lin.mu, hyi = byi / lin.mu;
                }
            } else {
                hx = p.hx, hy = p.hy;
                mat = s.material(m, hx, hy);
                bx = mat.mu * hx, by = mat.mu * hy;
            }
            bx = std::hypot(bx, bxi), by = std::hypot(by, byi);
            hx = std::hypot(hx, hxi), hy = std::hypot(hy, hyi);
            const double b = std::hypot(bx, by), h = std::hypot(hx, hy);
            if (s.nrtip == 0 || !mat.saturable) {
                const double en = (mat.magnet ? -1.0 : 1.0) * h * b * p.dv / 2.0;
                w += en;
                wc += en;
                continue;
            }
            const double en = s.curve_energy(m, h, b) * p.dv;
            w += en;
            wc += b * h * p.dv - en;
        }
    }
    return true;
}

double electric_energy(const Solution& s)
{
    // The material's "permeability" of an electric problem is eps_r mu0: the
    // caller's eps0 / mu0 ratio is applied outside.
    double w = 0.0;
    std::vector<IntPoint> pts;
    for (int e = 1; e <= s.ne; ++e) {
        const int m = element_material(s, e);
        element_points(s, e, pts);
        for (const IntPoint& p : pts) {
            const MaterialAt mat = s.material(m, p.hx, p.hy);
            w += mat.mu * (p.hx * p.hx + p.hy * p.hy) * p.dv / 2.0;
        }
    }
    return w;
}

// ---- recovered field and error estimate ----

namespace {

// The field of a second-order element at its own node j.  On the axis of an
// axisymmetric problem the element has no field of its own (B = grad(2 pi r
// A) / 2 pi r with r = 0): it is taken a fifth of the way to the element's
// centre instead.
void field_at_node(const Solution& s, int e, int j, mesh2::ShapeData<double>& sd, double& gx, double& gy)
{
    static const double tri_uv[6][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}};
    static const double quad_uv[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const bool tri = node_count(s, e) == 6;
    const double c = tri ? 1.0 / 3.0 : 0.0;
    const double f = axi_vector(s) && std::fabs(node_y(s, node_of(s, e, j))) < 1.0e-12 ? 0.8 : 1.0;
    const double u = (tri ? tri_uv[j][0] : quad_uv[j][0]) * f + c * (1.0 - f);
    const double v = (tri ? tri_uv[j][1] : quad_uv[j][1]) * f + c * (1.0 - f);
    IntPoint p;
    second_point(s, e, u, v, 1.0, sd, p);
    gx = p.hx, gy = p.hy;
}

} // namespace

// The element fields averaged at each node over the elements around it,
// weighted by their areas: a first-order element's mean field at its
// corners; a second-order element's own field at each of its nodes, corner
// and mid-side, so that the recovered field interpolated back with the
// element's shape functions is of the element's own order.  The average is
// taken per material, and in second order per source too: the field's
// derivatives jump where the material or the current density does, and an
// average across would blur the jump into an error the solution does not
// have.
Recovered recover(const Solution& s)
{
    Recovered rec;
    const std::size_t n = static_cast<std::size_t>(s.ne) * 8;
    rec.gx.assign(n, 0.0);
    rec.gy.assign(n, 0.0);
    auto region = [&](int e) {
        int src = 0;
        if (s.ior == 2 && s.cotri) {
            const float c = (*s.cotri)(e);
            src = rounded_source(c) * (c < 0.0f ? -1 : 1);
        }
        return static_cast<std::uint64_t>(element_material(s, e) * 128 + src + 64);
    };
    auto key = [&](int node, int e) { return static_cast<std::uint64_t>(node) * 4096u + region(e); };
    struct Acc {
        double sx = 0, sy = 0, w = 0;
    };
    std::unordered_map<std::uint64_t, Acc> acc;
    acc.reserve(static_cast<std::size_t>(s.ne) * 2);
    std::vector<IntPoint> pts;
    static thread_local mesh2::ShapeData<double> sd;
    for (int e = 1; e <= s.ne; ++e) {
        element_points(s, e, pts);
        double a = 0.0, gx = 0.0, gy = 0.0;
        for (const IntPoint& p : pts) {
            a += p.da;
            gx += p.hx * p.da;
            gy += p.hy * p.da;
        }
        const double w = std::fabs(a);
        for (int j = 0; j < node_count(s, e); ++j) {
            const std::size_t i = static_cast<std::size_t>((e - 1) * 8 + j);
            if (s.ior == 1 || a == 0.0) {
                rec.gx[i] = a != 0.0 ? gx / a : 0.0;
                rec.gy[i] = a != 0.0 ? gy / a : 0.0;
            } else {
                field_at_node(s, e, j, sd, rec.gx[i], rec.gy[i]);
            }
            Acc& c = acc[key(node_of(s, e, j), e)];
            c.sx += rec.gx[i] * w;
            c.sy += rec.gy[i] * w;
            c.w += w;
        }
    }
    for (int e = 1; e <= s.ne; ++e)
        for (int j = 0; j < node_count(s, e); ++j) {
            const std::size_t i = static_cast<std::size_t>((e - 1) * 8 + j);
            const Acc& c = acc[key(node_of(s, e, j), e)];
            if (c.w > 0.0) {
                rec.gx[i] = c.sx / c.w;
                rec.gy[i] = c.sy / c.w;
            }
        }
    return rec;
}

ErrorEstimate energy_error(const Solution& s)
{
    ErrorEstimate est;
    const Recovered rec = recover(s);
    std::vector<IntPoint> pts;
    std::vector<std::array<double, 8>> shape;
    for (int e = 1; e <= s.ne; ++e) {
        const int m = element_material(s, e);
        points_with_shape(s, e, pts, true, &shape, nullptr);
        for (std::size_t q = 0; q < pts.size(); ++q) {
            const IntPoint& p = pts[q];
            double gx = 0.0, gy = 0.0;
            for (int j = 0; j < node_count(s, e); ++j) {
                gx += shape[q][static_cast<std::size_t>(j)] * rec.x(e, j);
                gy += shape[q][static_cast<std::size_t>(j)] * rec.y(e, j);
            }
            // Energy weight: the reluctivity of a vector potential, the
            // permeability (permittivity) of a scalar one.
            const MaterialAt mat = s.ikind == 1 ? s.material(m, -p.hy, p.hx) : s.material(m, p.hx, p.hy);
            const double w = s.ikind == 1 ? 1.0 / mat.mu : mat.mu;
            const double dv = std::fabs(p.dv);
            est.eta2 += w * ((gx - p.hx) * (gx - p.hx) + (gy - p.hy) * (gy - p.hy)) * dv;
            est.norm2 += w * (p.hx * p.hx + p.hy * p.hy) * dv;
        }
    }
    return est;
}

// ---- coils and conductors ----

CoilSums coil_sums(const Solution& s, int k)
{
    CoilSums c;
    std::vector<IntPoint> pts;
    for (int e = 1; e <= s.ne; ++e) {
        const float src = (*s.cotri)(e);
        if (rounded_source(src) != k) continue;
        const double sign = src < 0.0f ? -1.0 : 1.0;
        element_points(s, e, pts);
        for (const IntPoint& p : pts) {
            c.area += p.da;
            c.phr += sign * p.p * p.da;
            c.phi += sign * p.pim * p.da;
        }
    }
    return c;
}

std::vector<int> source_elements(const Solution& s, int k)
{
    std::vector<int> out;
    for (int e = 1; e <= s.ne; ++e)
        if (rounded_source((*s.cotri)(e)) == k) out.push_back(e);
    return out;
}

std::vector<int> conductor_of(const Solution& s, int seed)
{
    const float want = (*s.cotri)(seed);
    const int k = rounded_source(want);
    if (k == 0) return {};
    const bool negative = want < 0.0f;
    auto same = [&](int e) {
        const float c = (*s.cotri)(e);
        return rounded_source(c) == k && (c < 0.0f) == negative;
    };
    // Elements of this signed source by node.
    std::unordered_map<int, std::vector<int>> at;
    for (int e = 1; e <= s.ne; ++e)
        if (same(e))
            for (int j = 0; j < node_count(s, e); ++j) at[node_of(s, e, j)].push_back(e);
    std::vector<int> out{seed};
    std::unordered_map<int, bool> seen{{seed, true}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int e = out[i];
        for (int j = 0; j < node_count(s, e); ++j)
            for (int f : at[node_of(s, e, j)])
                if (!seen[f]) {
                    seen[f] = true;
                    out.push_back(f);
                }
    }
    std::sort(out.begin(), out.end());
    return out;
}

Laplace laplace_on(const Solution& s, const std::vector<int>& elements, double j)
{
    Laplace l;
    std::vector<IntPoint> pts;
    for (int e : elements) {
        const double je = (*s.cotri)(e) < 0.0f ? -j : j;
        element_points(s, e, pts);
        for (const IntPoint& p : pts) {
            // J x B with B = (-hy, hx) and J along z.
            l.fx -= je * p.hx * p.dv;
            l.fy -= je * p.hy * p.dv;
            l.cx += p.x * p.da;
            l.cy += p.y * p.da;
            l.area += p.da;
        }
        ++l.count;
    }
    if (l.area != 0.0) {
        l.cx /= l.area;
        l.cy /= l.area;
    }
    return l;
}

// ---- the current density of a source, from the solved equations ----

double source_density(const Solution& s, int k)
{
    if (s.iaxe != 0 || s.ikind != 1 || s.ncle == 20) return 0.0;
    const int nodes = s.ior == 2 ? s.nns : s.x->size();
    // Nodes whose equation holds only source k's load: they touch source k
    // and no other source and no magnet.
    std::vector<signed char> state(static_cast<std::size_t>(nodes) + 1, 0);  // 1 touches k, -1 excluded
    for (int e = 1; e <= s.ne; ++e) {
        const int src = rounded_source((*s.cotri)(e));
        const bool magnet = s.material(element_material(s, e), 0.0, 0.0).magnet;
        for (int j = 0; j < node_count(s, e); ++j) {
            signed char& c = state[static_cast<std::size_t>(node_of(s, e, j))];
            if (magnet || (src != 0 && src != k)) c = -1;
            else if (src == k && c == 0) c = 1;
        }
    }
    // (K A)_i = int nu grad N_i . grad A = J int s N_i over the source's elements.
    std::vector<double> a(static_cast<std::size_t>(nodes) + 1, 0.0), b(a.size(), 0.0);
    std::vector<IntPoint> pts;
    std::vector<std::array<double, 8>> shape;
    std::vector<std::array<double, 16>> grads;
    for (int e = 1; e <= s.ne; ++e) {
        const int nn = node_count(s, e);
        bool any = false;
        for (int j = 0; j < nn && !any; ++j) any = state[static_cast<std::size_t>(node_of(s, e, j))] == 1;
        if (!any) continue;
        const int m = element_material(s, e);
        const float c = (*s.cotri)(e);
        const double sign = rounded_source(c) == k ? (c < 0.0f ? -1.0 : 1.0) : 0.0;
        points_with_shape(s, e, pts, false, &shape, &grads);
        for (std::size_t q = 0; q < pts.size(); ++q) {
            const IntPoint& p = pts[q];
            const double nu = 1.0 / s.material(m, -p.hy, p.hx).mu;
            for (int j = 0; j < nn; ++j) {
                const std::size_t i = static_cast<std::size_t>(node_of(s, e, j));
                if (state[i] != 1) continue;
                a[i] -= nu * (grads[q][static_cast<std::size_t>(j)] * p.hx + grads[q][static_cast<std::size_t>(8 + j)] * p.hy) * p.da;
                b[i] += sign * shape[q][static_cast<std::size_t>(j)] * p.da;
            }
        }
    }
    double ab = 0.0, bb = 0.0;
    for (std::size_t i = 1; i < a.size(); ++i)
        if (state[i] == 1) ab += a[i] * b[i], bb += b[i] * b[i];
    return bb > 0.0 ? ab / bb : 0.0;
}

// ---- weighted stress over a band ----

bool inside_polygon(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y)
{
    bool in = false;
    const std::size_t n = xs.size();
    for (std::size_t i = 0, k = n - 1; i < n; k = i++) {
        if ((ys[i] > y) != (ys[k] > y) && x < (xs[k] - xs[i]) * (y - ys[i]) / (ys[k] - ys[i]) + xs[i]) in = !in;
    }
    return in;
}

PolygonIndex::PolygonIndex(const std::vector<double>& xs, const std::vector<double>& ys) : xs_(xs), ys_(ys)
{
    const std::size_t n = xs.size();
    if (n == 0) return;
    double y1 = ys[0];
    y0_ = ys[0];
    for (double y : ys) y0_ = std::min(y0_, y), y1 = std::max(y1, y);
    const std::size_t slabs = std::clamp<std::size_t>(n / 4, 1, 4096);
    h_ = (y1 - y0_) / static_cast<double>(slabs);
    if (!(h_ > 0.0)) h_ = 1.0;
    slab_.assign(slabs, {});
    auto of = [&](double y) {
        const double f = std::floor((y - y0_) / h_);
        return static_cast<std::size_t>(std::clamp(f, 0.0, static_cast<double>(slabs - 1)));
    };
    for (std::size_t i = 0, k = n - 1; i < n; k = i++)
        for (std::size_t b = of(std::min(ys[i], ys[k])), e = of(std::max(ys[i], ys[k])); b <= e; ++b)
            slab_[b].push_back(static_cast<int>(i));
}

bool PolygonIndex::inside(double x, double y) const
{
    if (slab_.empty()) return false;
    const double f = std::floor((y - y0_) / h_);
    if (f < -1.0 || f > static_cast<double>(slab_.size())) return false;
    const std::size_t b = static_cast<std::size_t>(std::clamp(f, 0.0, static_cast<double>(slab_.size() - 1)));
    // inside_polygon's test on the sides that can cross the ray at y.
    const std::size_t n = xs_.size();
    bool in = false;
    for (int s : slab_[b]) {
        const std::size_t i = static_cast<std::size_t>(s), k = i == 0 ? n - 1 : i - 1;
        if ((ys_[i] > y) != (ys_[k] > y) && x < (xs_[k] - xs_[i]) * (y - ys_[i]) / (ys_[k] - ys_[i]) + xs_[i]) in = !in;
    }
    return in;
}

namespace {

// Distance from (x, y) to the closed polygon's sides.
double polygon_distance(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y)
{
    double d = 1e300;
    const std::size_t n = xs.size();
    for (std::size_t i = 0, k = n - 1; i < n; k = i++) {
        const double ex = xs[i] - xs[k], ey = ys[i] - ys[k], l2 = ex * ex + ey * ey;
        const double t = l2 > 0.0 ? std::clamp(((x - xs[k]) * ex + (y - ys[k]) * ey) / l2, 0.0, 1.0) : 0.0;
        d = std::min(d, std::hypot(x - xs[k] - t * ex, y - ys[k] - t * ey));
    }
    return d;
}

} // namespace

double band_width(const Solution& s, const std::vector<double>& xs, const std::vector<double>& ys, double mu0)
{
    if (xs.size() < 3) return 0.0;
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (std::size_t i = 0; i < xs.size(); ++i) {
        x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]), y1 = std::max(y1, ys[i]);
    }
    // Outwards over the line's own size, when the free air around it
    // reaches half as far again; else inwards up to what the line holds.
    const double w = std::hypot(x1 - x0, y1 - y0), reach = 1.5 * w;
    auto in_box = [&](int n) {
        const double x = node_x(s, n), y = node_y(s, n);
        return x >= x0 - reach && x <= x1 + reach && y >= y0 - reach && y <= y1 + reach;
    };
    const PolygonIndex polygon(xs, ys);
    auto inside = [&](int n) {
        const double x = node_x(s, n), y = node_y(s, n);
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && polygon.inside(x, y);
    };
    bool free_out = true;
    double held = 1e300;   // distance from the line to the nearest body it holds
    auto body_node = [&](int n) {
        if (!in_box(n)) return;
        const double d = polygon_distance(xs, ys, node_x(s, n), node_y(s, n));
        if (inside(n)) held = std::min(held, d);
        else if (d < reach) free_out = false;
    };
    // What the air is not: a magnetic material, a magnet, a conductor carrying a source.
    signed char solid[64];
    std::fill(std::begin(solid), std::end(solid), static_cast<signed char>(-1));
    std::vector<std::uint64_t> sides;
    for (int e = 1; e <= s.ne; ++e) {
        const int m = element_material(s, e), nn = node_count(s, e);
        if (m < 0 || m >= 64) return 0.0;
        if (solid[m] < 0) {
            const MaterialAt a = s.material(m, 0.0, 0.0);
            solid[m] = a.magnet || std::fabs(a.mu / mu0 - 1.0) > 1.0e-3 ? 1 : 0;
        }
        const bool body = solid[m] == 1 || std::fabs((*s.cotri)(e)) >= 1.0e-12f;
        for (int j = 0; j < nn; ++j) {
            const int a = node_of(s, e, j), b = node_of(s, e, (j + 1) % nn);
            if (body) body_node(a);
            // The sides near the line (both elements of a side see the same
            // test), to find the mesh's boundary among them.
            if (in_box(a) || in_box(b))
                sides.push_back(static_cast<std::uint64_t>(std::min(a, b)) << 32 | static_cast<std::uint64_t>(std::max(a, b)));
        }
    }
    // A side of one element only lies on the boundary of the mesh: a body too.
    std::sort(sides.begin(), sides.end());
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t k = i + 1;
        while (k < sides.size() && sides[k] == sides[i]) ++k;
        if (k - i == 1) {
            body_node(static_cast<int>(sides[i] >> 32));
            body_node(static_cast<int>(sides[i] & 0xffffffffu));
        }
        i = k;
    }
    if (free_out) return w;
    return held < 1e300 && held > 0.0 ? -held : 0.0;
}

BandForce band_force(const Solution& s, const std::vector<double>& xs, const std::vector<double>& ys, double mu0,
                     double eps0, double ramp)
{
    BandForce f;
    if (xs.size() < 3) return f;
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (std::size_t i = 0; i < xs.size(); ++i) {
        x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]), y1 = std::max(y1, ys[i]);
    }
    // g of each node: 1 inside the polygon; outside it falls linearly to 0
    // over `ramp` from the line (0: at once, one layer of elements); or it
    // rises from the line inwards over -ramp.
    const int nodes = s.ior == 2 ? s.nns : s.x->size();
    std::vector<double> g(static_cast<std::size_t>(nodes) + 1, -1.0);
    const PolygonIndex polygon(xs, ys);
    auto g_of = [&](int n) {
        double& c = g[static_cast<std::size_t>(n)];
        if (c < 0.0) {
            const double x = node_x(s, n), y = node_y(s, n);
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && polygon.inside(x, y))
                c = ramp < 0.0 ? std::min(1.0, polygon_distance(xs, ys, x, y) / -ramp) : 1.0;
            else if (ramp <= 0.0 || x < x0 - ramp || x > x1 + ramp || y < y0 - ramp || y > y1 + ramp) c = 0.0;
            else c = std::max(0.0, 1.0 - polygon_distance(xs, ys, x, y) / ramp);
        }
        return c;
    };
    const Recovered* rec = nullptr;
    Recovered recovered;
    std::vector<int> band;
    for (int e = 1; e <= s.ne; ++e) {
        const int nn = node_count(s, e);
        double lo = 2.0, hi = -1.0;
        for (int j = 0; j < nn; ++j) {
            const double v = g_of(node_of(s, e, j));
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        if (hi - lo > 1.0e-12) band.push_back(e);
    }
    f.elements = static_cast<int>(band.size());
    if (band.empty()) return f;
    recovered = recover(s);
    rec = &recovered;
    std::vector<IntPoint> pts;
    std::vector<std::array<double, 8>> shape;
    std::vector<std::array<double, 16>> grads;
    const bool electric = s.ikind == 0 && s.imag == 0;
    for (int e : band) {
        const int m = element_material(s, e);
        const int nn = node_count(s, e);
        points_with_shape(s, e, pts, s.ior == 1, &shape, &grads);
        for (std::size_t q = 0; q < pts.size(); ++q) {
            const IntPoint& p = pts[q];
            double gx = 0.0, gy = 0.0, sx = 0.0, sy = 0.0;
            for (int j = 0; j < nn; ++j) {
                const double gj = g_of(node_of(s, e, j));
                gx += gj * grads[q][static_cast<std::size_t>(j)];
                gy += gj * grads[q][static_cast<std::size_t>(8 + j)];
                sx += shape[q][static_cast<std::size_t>(j)] * rec->x(e, j);
                sy += shape[q][static_cast<std::size_t>(j)] * rec->y(e, j);
            }
            const MaterialAt mat = s.ikind == 1 ? s.material(m, -p.hy, p.hx) : s.material(m, p.hx, p.hy);
            if (std::fabs(mat.mu / mu0 - 1.0) > 1.0e-3) f.magnetic_band = true;
            if (electric) {
                // D = eps E; the charge inside is the flux of D out of it.
                const double eps = eps0 * mat.mu / mu0;
                f.charge -= eps * (p.hx * gx + p.hy * gy) * p.dv;
                continue;
            }
            auto stress = [&](double hx, double hy, double& fx, double& fy) {
                double bx, by;
                if (s.ikind == 1) bx = -hy, by = hx;
                else bx = mat.mu * hx, by = mat.mu * hy;
                const double txx = (bx * bx - by * by) / (2.0 * mu0), txy = bx * by / mu0;
                fx = -(txx * gx + txy * gy) * p.dv;
                fy = -(txy * gx - txx * gy) * p.dv;
            };
            double fx, fy, fxs, fys;
            stress(p.hx, p.hy, fx, fy);
            stress(sx, sy, fxs, fys);
            f.fx += fx, f.fy += fy, f.fxs += fxs, f.fys += fys;
            f.torque += p.x * fy - p.y * fx;
        }
    }
    return f;
}

} // namespace post
