#include "gridproblem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace samples {

std::vector<float> spaced(float a, float b, int n)
{
    std::vector<float> v;
    for (int k = 0; k <= n; ++k) v.push_back(a + (b - a) * static_cast<float>(k) / static_cast<float>(n));
    return v;
}

std::vector<float> stretches(std::initializer_list<std::pair<float, int>> pts, float start)
{
    std::vector<float> v{start};
    float a = start;
    for (const auto& [b, n] : pts) {
        for (int k = 1; k <= n; ++k) v.push_back(a + (b - a) * static_cast<float>(k) / static_cast<float>(n));
        a = b;
    }
    return v;
}

int node_at(const Grid& g, int i, int j) { return j * static_cast<int>(g.xs.size()) + i + 1; }

files::ProblemData mesh(const Grid& g)
{
    files::ProblemData p;
    p.fatul = g.fatul;
    const int nx = static_cast<int>(g.xs.size()), ny = static_cast<int>(g.ys.size());
    p.nno = nx * ny;
    p.x.resize(p.nno);
    p.y.resize(p.nno);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float a = g.xs[static_cast<std::size_t>(i)], b = g.ys[static_cast<std::size_t>(j)];
            if (g.polar) {
                const double t = static_cast<double>(b) * 3.14159265358979 / 180.0;
                p.x(node_at(g, i, j)) = static_cast<float>(a * std::cos(t));
                p.y(node_at(g, i, j)) = static_cast<float>(a * std::sin(t));
            } else {
                p.x(node_at(g, i, j)) = a;
                p.y(node_at(g, i, j)) = b;
            }
        }
    const int ncell = (nx - 1) * (ny - 1);
    p.nel = g.triangles ? 2 * ncell : ncell;
    p.ktri.resize(p.nel, 5);
    p.cotri.resize(p.nel);
    p.cotrf.resize(p.nel);
    int e = 0;
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const float xc = 0.5f * (g.xs[static_cast<std::size_t>(i)] + g.xs[static_cast<std::size_t>(i + 1)]);
            const float yc = 0.5f * (g.ys[static_cast<std::size_t>(j)] + g.ys[static_cast<std::size_t>(j + 1)]);
            const int n1 = node_at(g, i, j), n2 = node_at(g, i + 1, j), n3 = node_at(g, i + 1, j + 1),
                      n4 = node_at(g, i, j + 1);
            const int mat = g.material(xc, yc);
            const float src = g.source(xc, yc);
            auto put = [&](int a, int b, int c, int d) {
                ++e;
                p.ktri(e, 1) = a;
                p.ktri(e, 2) = b;
                p.ktri(e, 3) = c;
                p.ktri(e, 4) = d;
                p.ktri(e, 5) = mat;
                p.cotri(e) = src;
            };
            if (g.triangles) {
                put(n1, n2, n3, 0);
                put(n1, n3, n4, 0);
            } else {
                put(n1, n2, n3, n4);
            }
        }
    // One region outline: the grid's frame (used for drawing only).
    files::Region r;
    r.mat = 1;
    for (int c : {node_at(g, 0, 0), node_at(g, nx - 1, 0), node_at(g, nx - 1, ny - 1), node_at(g, 0, ny - 1)}) {
        r.x.push_back(p.x(c));
        r.y.push_back(p.y(c));
    }
    p.regions.push_back(r);
    float xmin = p.x(1), xmax = p.x(1), ymin = p.y(1), ymax = p.y(1);
    for (int i = 1; i <= p.nno; ++i) {
        xmin = std::min(xmin, p.x(i));
        xmax = std::max(xmax, p.x(i));
        ymin = std::min(ymin, p.y(i));
        ymax = std::max(ymax, p.y(i));
    }
    const float dx = xmax - xmin, dy = ymax - ymin;
    p.dpad = std::sqrt(dx * dx + dy * dy) / 20.0f;
    return p;
}

void impose(files::ProblemData& p, float value, const std::function<bool(float x, float y)>& on, int icdterm)
{
    files::BoundaryLine l;
    l.icdterm = icdterm;
    l.vi = value;
    for (int i = 1; i <= p.nno; ++i)
        if (on(p.x(i), p.y(i))) l.nodes.push_back(i);
    p.lines.push_back(l);
}

bool write(const files::ProblemData& p, const std::string& path)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    files::write_problem(f, p);
    return static_cast<bool>(f.flush());
}

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

} // namespace

void box(files::ProblemData& p, float h)
{
    impose(p, 0.0f, [h](float, float y) { return near(y, -h); });
    impose(p, 0.0f, [h](float x, float) { return near(x, h); });
    impose(p, 0.0f, [h](float, float y) { return near(y, h); });
    impose(p, 0.0f, [h](float x, float) { return near(x, -h); });
}

namespace {

// Parallel plates 100 mm apart, 40 mm wide, at 0 and 100 V, with epoxy
// (material 15) below mid-height and transformer oil (16) above.
files::ProblemData capacitor()
{
    Grid g;
    g.fatul = 1000.0f;
    g.xs = spaced(0.0f, 40.0f, 4);
    g.ys = stretches({{50.0f, 5}, {100.0f, 5}}, 0.0f);
    g.material = [](float, float y) { return y < 50.0f ? 15 : 16; };
    files::ProblemData p = mesh(g);
    impose(p, 0.0f, [](float, float y) { return near(y, 0.0f); });
    impose(p, 100.0f, [](float, float y) { return near(y, 100.0f); });
    return p;
}

// Axisymmetric solenoid (x along the axis, y the radius, millimetres):
// winding 20-25 mm in radius, 200 mm long, in a box of air closed at A = 0.
files::ProblemData solenoid()
{
    Grid g;
    g.fatul = 1000.0f;
    g.xs = stretches({{100.0f, 20}, {250.0f, 15}}, 0.0f);
    g.ys = stretches({{20.0f, 8}, {25.0f, 2}, {60.0f, 7}, {150.0f, 6}}, 0.0f);
    g.material = [](float, float) { return 1; };
    g.source = [](float x, float y) { return (x < 100.0f && y > 20.0f && y < 25.0f) ? 1.0f : 0.0f; };
    files::ProblemData p = mesh(g);
    // The axis is a flux line (A = 0), and so is the outer box; the
    // symmetry plane x = 0 is a natural boundary.
    impose(p, 0.0f, [](float, float y) { return near(y, 0.0f); });
    impose(p, 0.0f, [](float x, float) { return near(x, 250.0f); });
    impose(p, 0.0f, [](float, float y) { return near(y, 150.0f); });
    return p;
}

// C-core electromagnet (plane, millimetres): a soft-iron C with a 5 mm gap,
// two coil sides carrying opposite currents, air around, A = 0 outside.
files::ProblemData ccore()
{
    Grid g;
    g.fatul = 1000.0f;
    g.xs = stretches({{-60.0f, 3}, {-40.0f, 4}, {-20.0f, 4}, {20.0f, 8}, {40.0f, 4}, {60.0f, 4}, {120.0f, 3}},
                     -120.0f);
    g.ys = stretches({{-60.0f, 3}, {-40.0f, 4}, {-2.5f, 8}, {2.5f, 2}, {40.0f, 8}, {60.0f, 4}, {120.0f, 3}},
                     -120.0f);
    g.material = [](float x, float y) {
        const bool frame = x > -60.0f && x < 60.0f && y > -60.0f && y < 60.0f;
        const bool window = x > -40.0f && x < 40.0f && y > -40.0f && y < 40.0f;
        const bool gap = x > 40.0f && x < 60.0f && y > -2.5f && y < 2.5f;
        return frame && !window && !gap ? 2 : 1;
    };
    g.source = [](float x, float y) {
        if (y <= -20.0f || y >= 20.0f) return 0.0f;
        if (x > -40.0f && x < -20.0f) return 1.0f;
        if (x > -80.0f && x < -60.0f) return -1.0f;
        return 0.0f;
    };
    g.xs = stretches({{-80.0f, 1}, {-60.0f, 2}, {-40.0f, 4}, {-20.0f, 4}, {20.0f, 8}, {40.0f, 4}, {60.0f, 4},
                      {120.0f, 3}},
                     -120.0f);
    files::ProblemData p = mesh(g);
    box(p, 120.0f);
    return p;
}

// Two parallel conductors of 10 x 10 mm, 40 mm apart (plane, millimetres):
// source 1 at x = -20 and source 2 at x = +20 carrying the opposite
// current, in a 200 mm air box closed at A = 0.
files::ProblemData pair()
{
    Grid g;
    g.fatul = 1000.0f;
    g.xs = stretches({{-100.0f, 4}, {-40.0f, 6}, {40.0f, 32}, {100.0f, 6}, {200.0f, 4}}, -200.0f);
    g.ys = g.xs;
    g.source = [](float x, float y) {
        if (std::fabs(y) >= 5.0f) return 0.0f;
        if (std::fabs(x + 20.0f) < 5.0f) return 1.0f;
        if (std::fabs(x - 20.0f) < 5.0f) return -2.0f;
        return 0.0f;
    };
    files::ProblemData p = mesh(g);
    box(p, 200.0f);
    // The conductors' outlines come before the frame: a point inside one
    // belongs to that region.
    auto square = [](float xc, float corr) {
        files::Region r;
        r.corr = corr;
        r.x = {xc - 5.0f, xc + 5.0f, xc + 5.0f, xc - 5.0f, xc - 5.0f};
        r.y = {-5.0f, -5.0f, 5.0f, 5.0f, -5.0f};
        return r;
    };
    p.regions.insert(p.regions.begin(), {square(-20.0f, 1.0f), square(20.0f, -2.0f)});
    return p;
}

// A 20 x 10 mm NdFeB block magnetised along y (material 5) in a 100 mm air box.
files::ProblemData magnet()
{
    Grid g;
    g.fatul = 1000.0f;
    g.xs = stretches({{-10.0f, 6}, {10.0f, 8}, {50.0f, 6}}, -50.0f);
    g.ys = stretches({{-5.0f, 6}, {5.0f, 4}, {50.0f, 6}}, -50.0f);
    g.material = [](float x, float y) { return std::fabs(x) < 10.0f && std::fabs(y) < 5.0f ? 5 : 1; };
    files::ProblemData p = mesh(g);
    box(p, 50.0f);
    return p;
}

// A coaxial capacitor (plane, millimetres): epoxy (er 4, material 15)
// between an inner conductor of radius 10 mm at 100 V and an outer one of
// radius 30 mm at 0 V; a full ring of nr x nt quadrilaterals (the row of
// nodes at 360 degrees is the one at 0).  C = 2 pi eps0 er / ln 3 per metre
// (for circles; the mesh's conductors are polygons of nt sides).  With
// k > 1 each cell is cut into k x k on the same polygons: a finer mesh of
// the same geometry.  The imposed lines close on their first node, so that
// a second-order mesh imposes the mid-side node of the last side too.
files::ProblemData coax(int nr, int nt, int k = 1)
{
    Grid g;
    g.fatul = 1000.0f;
    g.polar = k == 1;
    g.xs = k == 1 ? spaced(10.0f, 30.0f, nr) : spaced(0.0f, static_cast<float>(nr * k), nr * k);
    g.ys = k == 1 ? spaced(0.0f, 360.0f, nt) : spaced(0.0f, static_cast<float>(nt * k), nt * k);
    g.material = [](float, float) { return 15; };
    files::ProblemData p = mesh(g);
    if (k > 1) {
        // Node (i, j) of the fine grid, bilinear in its cell of the polygons.
        auto corner = [&](int i, int j, double& x, double& y) {
            const double r = 10.0 + 20.0 * i / nr, t = 2.0 * 3.14159265358979 * j / nt;
            x = r * std::cos(t), y = r * std::sin(t);
        };
        for (int n = 1; n <= p.nno; ++n) {
            const int fi = static_cast<int>(p.x(n) + 0.5f), fj = static_cast<int>(p.y(n) + 0.5f);
            const int i = std::min(fi / k, nr - 1), j = std::min(fj / k, nt - 1);
            const double a = static_cast<double>(fi - i * k) / k, b = static_cast<double>(fj - j * k) / k;
            double x00, y00, x10, y10, x11, y11, x01, y01;
            corner(i, j, x00, y00);
            corner(i + 1, j, x10, y10);
            corner(i + 1, j + 1, x11, y11);
            corner(i, j + 1, x01, y01);
            p.x(n) = static_cast<float>((1 - a) * (1 - b) * x00 + a * (1 - b) * x10 + a * b * x11 + (1 - a) * b * x01);
            p.y(n) = static_cast<float>((1 - a) * (1 - b) * y00 + a * (1 - b) * y10 + a * b * y11 + (1 - a) * b * y01);
        }
    }
    const int nx = nr * k + 1, last = node_at(g, 0, nt * k);
    for (int e = 1; e <= p.nel; ++e)
        for (int j = 1; j <= 4; ++j)
            if (p.ktri(e, j) >= last) p.ktri(e, j) = p.ktri(e, j) - last + 1;
    p.nno -= nx;
    p.x.extend(p.nno);
    p.y.extend(p.nno);
    files::BoundaryLine in, out;
    in.vi = 100.0f;
    for (int n = 1; n <= p.nno; ++n) {
        if ((n - 1) % nx == 0) in.nodes.push_back(n);
        if ((n - 1) % nx == nr * k) out.nodes.push_back(n);
    }
    in.nodes.push_back(in.nodes.front());
    out.nodes.push_back(out.nodes.front());
    p.lines = {in, out};
    p.regions.clear();
    files::Region r;
    r.mat = 15;
    for (int j = 0; j <= nt; ++j) {
        const double t = 360.0 * j / nt * 3.14159265358979 / 180.0;
        r.x.push_back(static_cast<float>(30.0 * std::cos(t)));
        r.y.push_back(static_cast<float>(30.0 * std::sin(t)));
    }
    p.regions.push_back(r);
    return p;
}

// Two wires of 4 x 4 mm, 30 mm apart (centres x = -15 and +15 mm) carrying
// source 1 in opposite directions (+1 and -1), in a 2 m air box closed at
// A = 0; cells of h mm over the middle 50 x 50 mm.
files::ProblemData bigpair(float h)
{
    Grid g;
    g.fatul = 1000.0f;
    // Cells of h over |x| <= 25 mm, then growing by 15 % a cell out to the box.
    std::vector<float> out;
    for (float a = 25.0f, c = h * 1.15f; a < 1000.0f; c = c * 1.15f) {
        a = a + c > 1000.0f * 0.9f ? 1000.0f : a + c;
        out.push_back(a);
    }
    const int n = static_cast<int>(50.0f / h + 0.5f);
    for (auto it = out.rbegin(); it != out.rend(); ++it) g.xs.push_back(-*it);
    for (int k = 0; k <= n; ++k) g.xs.push_back(-25.0f + 50.0f * static_cast<float>(k) / static_cast<float>(n));
    for (float a : out) g.xs.push_back(a);
    g.ys = g.xs;
    g.source = [](float x, float y) {
        if (std::fabs(y) >= 2.0f) return 0.0f;
        if (std::fabs(x + 15.0f) < 2.0f) return 1.0f;
        if (std::fabs(x - 15.0f) < 2.0f) return -1.0f;
        return 0.0f;
    };
    files::ProblemData p = mesh(g);
    box(p, 1000.0f);
    return p;
}

// A grid of exactly n nodes (nx x ny with nx the largest factor of n not
// above its square root), air, one line at 0 along the bottom.
files::ProblemData nodes(int n)
{
    int nx = 1;
    for (int k = 2; k * k <= n; ++k)
        if (n % k == 0) nx = k;
    if (nx < 2) return {};
    Grid g;
    g.xs = spaced(0.0f, static_cast<float>(nx - 1), nx - 1);
    g.ys = spaced(0.0f, static_cast<float>(n / nx - 1), n / nx - 1);
    files::ProblemData p = mesh(g);
    impose(p, 0.0f, [](float, float y) { return y == 0.0f; });
    return p;
}

// A grid of nx x ny cells split into triangles, in blocks of 5 x 5 cells
// that take turns being air, soft iron (material 2) and air carrying source
// 1; A = 0 on the four sides.  A large mesh in three plot colours.
files::ProblemData blocks(int nx, int ny)
{
    Grid g;
    g.fatul = 1000.0f;
    g.triangles = true;
    g.xs = spaced(0.0f, static_cast<float>(nx), nx);
    g.ys = spaced(0.0f, static_cast<float>(ny), ny);
    auto kind = [](float x, float y) { return (static_cast<int>(x / 5.0f) + static_cast<int>(y / 5.0f)) % 3; };
    g.material = [kind](float x, float y) { return kind(x, y) == 1 ? 2 : 1; };
    g.source = [kind](float x, float y) { return kind(x, y) == 2 ? 1.0f : 0.0f; };
    files::ProblemData p = mesh(g);
    const float w = static_cast<float>(nx), h = static_cast<float>(ny);
    impose(p, 0.0f, [](float, float y) { return near(y, 0.0f); });
    impose(p, 0.0f, [w](float x, float) { return near(x, w); });
    impose(p, 0.0f, [h](float, float y) { return near(y, h); });
    impose(p, 0.0f, [](float x, float) { return near(x, 0.0f); });
    return p;
}

// Grid lines graded as meshes are made around a small part in a large air
// box: nc even intervals over [-40, 40] mm, then on each side intervals
// growing geometrically to `ratio` times the inner one at +-1000 mm.
std::vector<float> graded_lines(int nc, float ratio)
{
    const double h = 80.0 / nc, outer = 960.0;
    // The number of growing intervals whose natural sum comes closest to the
    // outer length; their sizes are then scaled to fill it exactly.
    int best = 2;
    double best_miss = 1e300;
    for (int m = 2; m < 2000; ++m) {
        const double q = std::pow(static_cast<double>(ratio), 1.0 / (m - 1));
        double sum = 0, d = h;
        for (int k = 0; k < m; ++k, d *= q) sum += d;
        if (std::fabs(sum - outer) < best_miss) best_miss = std::fabs(sum - outer), best = m;
    }
    const double q = std::pow(static_cast<double>(ratio), 1.0 / (best - 1));
    std::vector<double> steps;
    double sum = 0, d = h;
    for (int k = 0; k < best; ++k, d *= q) steps.push_back(d), sum += d;
    std::vector<double> right{40.0};
    for (double st : steps) right.push_back(right.back() + st * outer / sum);
    right.back() = 1000.0;
    std::vector<float> xs;
    for (auto it = right.rbegin(); it != right.rend(); ++it) xs.push_back(static_cast<float>(-*it));
    for (int i = 1; i < nc; ++i) xs.push_back(static_cast<float>(-40.0 + 80.0 * i / nc));
    for (double r : right) xs.push_back(static_cast<float>(r));
    return xs;
}

// Two conductors of 10 x 10 mm 40 mm apart carrying opposite currents
// (sources 1 and -1), or a 20 x 10 mm NdFeB block (material 5), in a
// +-1000 mm air box closed at A = 0, on graded lines (graded_lines), in
// triangles.
files::ProblemData graded(bool magnet, int nc, float ratio)
{
    Grid g;
    g.fatul = 1000.0f;
    g.triangles = true;  // as a mesh generator of triangles leaves it
    g.xs = graded_lines(nc, ratio);
    g.ys = g.xs;
    if (magnet) {
        g.material = [](float x, float y) { return std::fabs(x) < 10.0f && std::fabs(y) < 5.0f ? 5 : 1; };
    } else {
        g.source = [](float x, float y) {
            if (std::fabs(y) >= 5.0f) return 0.0f;
            if (std::fabs(x + 20.0f) < 5.0f) return 1.0f;
            if (std::fabs(x - 20.0f) < 5.0f) return -1.0f;
            return 0.0f;
        };
    }
    files::ProblemData p = mesh(g);
    box(p, 1000.0f);
    return p;
}

// n nodes on a line and one triangle joining nodes 1, 2 and mb + 1, so that
// the half band width is mb; every node is imposed (lines of at most 1999
// nodes), so the system is solved at once.
files::ProblemData band(int mb, int n)
{
    files::ProblemData p;
    p.nno = n;
    p.x.resize(n);
    p.y.resize(n);
    for (int i = 1; i <= n; ++i) p.x(i) = static_cast<float>(i);
    p.x(mb + 1) = 1.0f;
    p.y(mb + 1) = 1.0f;
    p.nel = 1;
    p.ktri.resize(1, 5);
    p.ktri(1, 1) = 1, p.ktri(1, 2) = 2, p.ktri(1, 3) = mb + 1, p.ktri(1, 5) = 1;
    p.cotri.resize(1);
    p.cotrf.resize(1);
    for (int first = 1; first <= n; first += 1999) {
        files::BoundaryLine l;
        for (int i = first; i <= n && i < first + 1999; ++i) l.nodes.push_back(i);
        p.lines.push_back(l);
    }
    return p;
}

} // namespace

files::ProblemData sample(const std::string& name)
{
    if (name == "capacitor") return capacitor();
    if (name == "solenoid") return solenoid();
    if (name == "ccore") return ccore();
    if (name == "magnet") return magnet();
    if (name == "pair") return pair();
    if (name == "coax") return coax(16, 96);
    if (name == "bigpair") return bigpair(0.5f);
    int a = 0, b = 0;
    // Variants for the error tests: ccore:N carries source numbers +-N,
    // capacitor:M has material M above mid-height.
    if (std::sscanf(name.c_str(), "ccore:%d", &a) == 1) {
        files::ProblemData p = ccore();
        for (int e = 1; e <= p.nel; ++e)
            if (p.cotri(e) != 0.0f) p.cotri(e) = p.cotri(e) * static_cast<float>(a);
        return p;
    }
    if (std::sscanf(name.c_str(), "capacitor:%d", &a) == 1) {
        files::ProblemData p = capacitor();
        for (int e = 1; e <= p.nel; ++e)
            if (p.ktri(e, 5) == 16) p.ktri(e, 5) = a;
        return p;
    }
    int c = 0;
    if (std::sscanf(name.c_str(), "coax:%d:%d:%d", &a, &b, &c) == 3 && a >= 1 && b >= 3 && c >= 1 &&
        static_cast<long>(a) * b * c * c <= 100000)
        return coax(a, b, c);
    if (std::sscanf(name.c_str(), "coax:%d:%d", &a, &b) == 2 && a >= 1 && b >= 3 && a * b <= 100000) return coax(a, b);
    float h = 0.0f;
    if (std::sscanf(name.c_str(), "bigpair:%f", &h) == 1 && h >= 0.1f && h <= 5.0f) return bigpair(h);
    if (std::sscanf(name.c_str(), "nodes:%d", &a) == 1 && a > 3) return nodes(a);
    float ratio = 0.0f;
    if (std::sscanf(name.c_str(), "wires:%d:%f", &a, &ratio) == 2 && a >= 2 && a <= 400 && ratio >= 1.0f &&
        ratio <= 1e4f)
        return graded(false, a - a % 2, ratio);
    if (std::sscanf(name.c_str(), "gmagnet:%d:%f", &a, &ratio) == 2 && a >= 2 && a <= 400 && ratio >= 1.0f &&
        ratio <= 1e4f)
        return graded(true, a - a % 2, ratio);
    if (std::sscanf(name.c_str(), "band:%d:%d", &a, &b) == 2 && a >= 2 && b > a) return band(a, b);
    if (std::sscanf(name.c_str(), "blocks:%d:%d", &a, &b) == 2 && a >= 1 && b >= 1 && a <= 1000 && b <= 1000)
        return blocks(a, b);
    return {};
}

} // namespace samples
