// Point location: the cell index against the plain search in element order,
// on a table of meshes (structured, shuffled, polar, quadrilaterals, far from
// the origin, degenerate triangles) times kinds of points (random, at and
// next to the nodes, on the sides, outside).
#include <gtest/gtest.h>
#include "mesh2/locate.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using common::Mat2;
using common::Vec1;

namespace {

struct Mesh {
    explicit Mesh(std::string n) : name(std::move(n)) {}
    std::string name;
    Vec1<float> x, y;
    Mat2<int> table;
    mesh2::TriangleColumns cols = mesh2::linear_triangles;
    int node(float a, float b)
    {
        const int n = x.size() + 1;
        x.extend(n, a);
        y.extend(n, b);
        return n;
    }
    void element(std::vector<int> nodes)
    {
        const int e = table.rows() + 1;
        table.extend_rows(e);
        for (std::size_t j = 0; j < nodes.size(); ++j) table(e, static_cast<int>(j) + 1) = nodes[j];
    }
};

// nx x ny squares of side h from (x0, y0), each split into two triangles
// (diagonals alternating), elements optionally in a shuffled order.
Mesh triangles(std::string name, int nx, int ny, float x0, float y0, float h, bool shuffle)
{
    Mesh m(name);
    m.table.resize(0, 4);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) m.node(x0 + h * static_cast<float>(i), y0 + h * static_cast<float>(j));
    std::vector<std::vector<int>> tri;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = j * (nx + 1) + i + 1, b = a + 1, c = b + nx + 1, d = a + nx + 1;
            if ((i + j) % 2) {
                tri.push_back({a, b, c, 1});
                tri.push_back({a, c, d, 1});
            } else {
                tri.push_back({a, b, d, 1});
                tri.push_back({b, c, d, 1});
            }
        }
    if (shuffle) std::shuffle(tri.begin(), tri.end(), std::mt19937(5));
    for (auto& t : tri) m.element(t);
    return m;
}

// Rings of radii growing by 1.4 around a fan of triangles at the centre.
Mesh polar()
{
    Mesh m("polar");
    m.table.resize(0, 4);
    const int ns = 24, nr = 12;
    const int centre = m.node(0.0f, 0.0f);
    auto ring_node = [&](int r, int s) { return centre + 1 + r * ns + (s % ns); };
    for (int r = 0; r < nr; ++r)
        for (int s = 0; s < ns; ++s) {
            const float rad = 0.01f * std::pow(1.4f, static_cast<float>(r));
            const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(ns);
            m.node(rad * std::cos(a), rad * std::sin(a));
        }
    for (int s = 0; s < ns; ++s) m.element({centre, ring_node(0, s), ring_node(0, s + 1), 1});
    for (int r = 0; r + 1 < nr; ++r)
        for (int s = 0; s < ns; ++s) {
            m.element({ring_node(r, s), ring_node(r + 1, s), ring_node(r + 1, s + 1), 1});
            m.element({ring_node(r, s), ring_node(r + 1, s + 1), ring_node(r, s + 1), 1});
        }
    return m;
}

// Second-order rows: jittered quadrilaterals (corners in columns 1, 3, 5, 7),
// every fifth square as two triangles (column 7 = 0).
Mesh quadrilaterals()
{
    Mesh m("quadrilaterals");
    m.table.resize(0, 9);
    m.cols = mesh2::second_order_elements;
    const int n = 12;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jit(-0.02f, 0.02f);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const bool edge = i == 0 || j == 0 || i == n || j == n;
            m.node(0.1f * static_cast<float>(i) + (edge ? 0.0f : jit(rng)),
                   0.1f * static_cast<float>(j) + (edge ? 0.0f : jit(rng)));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1, b = a + 1, c = b + n + 1, d = a + n + 1;
            // mid-side columns hold any node: the location only reads corners
            if ((i + j) % 5 == 0) {
                m.element({a, a, b, b, c, c, 0, 0, 3});
                m.element({a, a, c, c, d, d, 0, 0, 3});
            } else {
                m.element({a, a, b, b, c, c, d, d, 3});
            }
        }
    return m;
}

// A structured mesh with, in the middle of the table: a zero-area triangle
// along the line y = 0.5, one with a node repeated, a clockwise one and a
// sliver.
Mesh degenerate()
{
    Mesh m = triangles("degenerate", 8, 8, 0.0f, 0.0f, 0.125f, false);
    Mesh bad = m;
    bad.table.resize(0, 4);
    const int h = m.table.rows() / 2;
    for (int e = 1; e <= m.table.rows(); ++e) {
        bad.element({m.table(e, 1), m.table(e, 2), m.table(e, 3), 1});
        if (e != h) continue;
        const int p = bad.node(0.0f, 0.5f), q = bad.node(0.5f, 0.5f), r = bad.node(1.0f, 0.5f);
        bad.element({p, q, r, 1});
        bad.element({q, q, bad.node(0.3f, 0.9f), 1});
        bad.element({p, bad.node(0.3f, 0.9f), bad.node(0.2f, 0.1f), 1});
        bad.element({bad.node(0.1f, 0.1f), bad.node(0.9f, 0.1000001f), bad.node(0.5f, 0.1000002f), 1});
    }
    bad.name = "degenerate";
    return bad;
}

using Points = std::vector<std::pair<float, float>>;

Points random_points(const Mesh& m)
{
    const auto [xl, xh] = std::minmax_element(m.x.data(), m.x.data() + m.x.size());
    const auto [yl, yh] = std::minmax_element(m.y.data(), m.y.data() + m.y.size());
    const float mx = (*xh - *xl) * 0.1f, my = (*yh - *yl) * 0.1f;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(*xl - mx, *xh + mx), py(*yl - my, *yh + my);
    Points p;
    for (int k = 0; k < 3000; ++k) p.emplace_back(px(rng), py(rng));
    return p;
}

// Every node, and the points one unit in the last place beside it.
Points at_nodes(const Mesh& m)
{
    const float inf = std::numeric_limits<float>::infinity();
    Points p;
    for (int i = 1; i <= m.x.size(); ++i) {
        const float a = m.x(i), b = m.y(i);
        p.emplace_back(a, b);
        p.emplace_back(std::nextafter(a, inf), b);
        p.emplace_back(std::nextafter(a, -inf), b);
        p.emplace_back(a, std::nextafter(b, inf));
        p.emplace_back(a, std::nextafter(b, -inf));
    }
    return p;
}

// Points along every side of every element (midpoints are exactly on the
// horizontal and vertical sides).
Points on_sides(const Mesh& m)
{
    Points p;
    for (int e = 1; e <= m.table.rows(); ++e)
        for (int t = 0; t < m.cols.count; ++t)
            for (int k = 0; k < 3; ++k) {
                const int a = m.table(e, m.cols.col[t][k]), b = m.table(e, m.cols.col[t][(k + 1) % 3]);
                if (a == 0 || b == 0) continue;
                for (float s : {0.5f, 0.25f, 0.9f})
                    p.emplace_back(m.x(a) + s * (m.x(b) - m.x(a)), m.y(a) + s * (m.y(b) - m.y(a)));
            }
    return p;
}

// Far away, on the lines through the nodes beyond the mesh (where a
// zero-area triangle can still accept points), huge and not-a-number.
Points outside(const Mesh& m)
{
    Points p;
    for (int i = 1; i <= m.x.size(); i += 3)
        for (float d : {1.0f, 7.5f, 1e4f}) {
            p.emplace_back(m.x(i) + d, m.y(i));
            p.emplace_back(m.x(i) - d, m.y(i));
            p.emplace_back(m.x(i), m.y(i) + d);
            p.emplace_back(m.x(i), m.y(i) - d);
        }
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {1e6f, -1e6f, 1e16f, -1e30f, inf, -inf, std::nanf("")}) {
        p.emplace_back(v, 0.0f);
        p.emplace_back(0.0f, v);
        p.emplace_back(v, v);
    }
    return p;
}

TEST(Locate, AreaIsTwiceTheSignedArea)
{
    EXPECT_EQ(mesh2::area(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(mesh2::area(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f), -1.0f);
    EXPECT_EQ(mesh2::area(1.0f, 1.0f, 4.0f, 1.0f, 1.0f, 3.0f), 6.0f);
    // Evaluated as written in floats: near 1e4 the products round to
    // multiples of 8 (x2·y3 = 1e8 + 20001), so this unit triangle's area,
    // 1 by differences of coordinates, comes out as 0.
    EXPECT_EQ(mesh2::area(10000.0f, 10000.0f, 10001.0f, 10000.0f, 10000.0f, 10001.0f), 0.0f);
}

TEST(Locate, IndexGivesTheAnswerOfTheSearchInOrder)
{
    const std::vector<Mesh> meshes = {
        triangles("structured", 20, 15, 0.0f, 0.0f, 0.05f, false),
        triangles("shuffled", 20, 15, -0.3f, -0.2f, 0.05f, true),
        polar(),
        quadrilaterals(),
        triangles("far 1e3 + 0.01", 12, 12, 1000.0f, 1000.0f, 0.01f, false),
        triangles("far 1e3 + 0.001", 12, 12, 1000.0f, -1000.0f, 0.001f, true),
        triangles("far 1e3 + 0.25", 12, 12, 1000.0f, 1000.0f, 0.25f, false),
        triangles("far 1e4 + 1", 12, 12, -10000.0f, 10000.0f, 1.0f, true),
        degenerate(),
    };
    const std::vector<std::pair<const char*, std::function<Points(const Mesh&)>>> kinds = {
        {"random", random_points}, {"at nodes", at_nodes}, {"on sides", on_sides}, {"outside", outside}};
    int rescued = 0;   // points only the search within rounding finds
    for (const Mesh& m : meshes) {
        const int nel = m.table.rows();
        const mesh2::ElementIndex index(m.x, m.y, m.table, nel, m.cols);
        for (const auto& [kind, make] : kinds) {
            SCOPED_TRACE(m.name + ", " + kind);
            int found = 0, wrong = 0;
            for (const auto& [px, py] : make(m)) {
                // The search, and the search within rounding.
                const int expect = mesh2::find_element_linear(m.x, m.y, m.table, nel, m.cols, px, py);
                const int got = index.find(px, py);
                const int near = mesh2::find_element_near_linear(m.x, m.y, m.table, nel, m.cols, px, py);
                const int got_near = index.find_near(px, py);
                found += expect != 0;
                rescued += expect == 0 && near != 0;
                if ((got != expect || got_near != near) && ++wrong <= 5)
                    ADD_FAILURE() << "point " << px << ", " << py << ": index " << got << ", search " << expect
                                  << "; within rounding: index " << got_near << ", search " << near;
            }
            EXPECT_EQ(wrong, 0);
            if (std::string(kind) != "outside") {
                EXPECT_GT(found, 0);
            }
        }
    }
    EXPECT_GT(rescued, 0);
}

TEST(Locate, SharedSidesAndCornersGoToTheLowerElement)
{
    // Two triangles on the diagonal of the unit square, numbered both ways.
    for (bool swap : {false, true}) {
        Mesh m("square");
        m.table.resize(0, 4);
        m.node(0, 0), m.node(1, 0), m.node(1, 1), m.node(0, 1);
        m.element(swap ? std::vector<int>{1, 3, 4, 1} : std::vector<int>{1, 2, 3, 1});
        m.element(swap ? std::vector<int>{1, 2, 3, 1} : std::vector<int>{1, 3, 4, 1});
        const mesh2::ElementIndex index(m.x, m.y, m.table, 2, m.cols);
        EXPECT_EQ(index.find(0.5f, 0.5f), 1);   // on the diagonal
        EXPECT_EQ(index.find(0.0f, 0.0f), 1);   // the shared corner
        EXPECT_EQ(index.find(0.75f, 0.25f), swap ? 2 : 1);
        EXPECT_EQ(index.find(0.25f, 0.75f), swap ? 1 : 2);
        EXPECT_EQ(index.find(1.5f, 0.5f), 0);
        EXPECT_EQ(index.always_tested(), 0);
    }
}

TEST(Locate, ZeroAreaTrianglesAreAlwaysTested)
{
    const Mesh m = degenerate();
    const mesh2::ElementIndex index(m.x, m.y, m.table, m.table.rows(), m.cols);
    EXPECT_GE(index.always_tested(), 3);  // the flat, the repeated node and the clockwise one
    // The flat triangle along y = 0.5 (element 65, after the first half of
    // the 128) accepts a point of its line far outside.
    EXPECT_EQ(index.find(40.0f, 0.5f), 65);
}

} // namespace
