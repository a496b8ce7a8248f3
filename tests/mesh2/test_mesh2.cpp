// The second-order mesh and its numbering.
#include "common/console.hpp"

#include <gtest/gtest.h>
#include "examples/samples/gridproblem.hpp"
#include "mesh2/mesh2.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

using common::Mat2;
using common::Vec1;

namespace {

const mesh2::Rules rules{100000, false};

struct Mesh {
    Mat2<int> ktri;
    Vec1<float> x{100000}, y{100000};
    int nno = 0;
    void node(float a, float b)
    {
        ++nno;
        x(nno) = a;
        y(nno) = b;
    }
    void element(std::initializer_list<int> corners, int mat = 7)
    {
        const int e = ktri.rows() + 1;
        ktri.extend_rows(e);
        int j = 0;
        for (int c : corners) ktri(e, ++j) = c;
        ktri(e, 5) = mat;
    }
    Mesh() { ktri.resize(0, 9); }
    float padrao() const
    {
        float xmin = 99999.0f, xmax = -99999.0f, ymin = 99999.0f, ymax = -99999.0f;
        for (int i = 1; i <= nno; ++i) {
            xmin = std::min(xmin, x(i)), xmax = std::max(xmax, x(i));
            ymin = std::min(ymin, y(i)), ymax = std::max(ymax, y(i));
        }
        return std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin));
    }
    std::vector<int> row(int e) const { return std::vector<int>(ktri.row(e), ktri.row(e) + 9); }
};

std::ostringstream quiet;
struct Quiet {
    common::Console saved = common::console();
    Quiet() { common::console().out = &quiet; }
    ~Quiet() { common::console() = saved; }
};

TEST(Mesh2, OneTriangleWorkedExample)
{
    Quiet q;
    Mesh m;
    m.node(0, 0), m.node(1, 0), m.node(0, 1);
    m.element({1, 2, 3});
    mesh2::chgmesh(1, m.nno, m.ktri, m.x, m.y, m.padrao(), rules);
    EXPECT_EQ(m.nno, 6);
    EXPECT_EQ(m.row(1), (std::vector<int>{1, 4, 2, 5, 3, 6, 0, 0, 7}));
    EXPECT_EQ(m.x(5), 0.5f);
    EXPECT_EQ(m.y(5), 0.5f);
    mesh2::renum(1, m.nno, 0, 0, m.ktri, m.x, m.y, rules);
    EXPECT_EQ(m.row(1), (std::vector<int>{4, 5, 6, 3, 1, 2, 0, 0, 7}));
    EXPECT_EQ(m.x(1), 0.0f);  // node 3 (0, 1) is now node 1
    EXPECT_EQ(m.y(1), 1.0f);
}

TEST(Mesh2, SharedSidesAndQuadrilaterals)
{
    Quiet q;
    Mesh m;  // two triangles sharing the side 2-3
    m.node(0, 0), m.node(1, 0), m.node(0, 1), m.node(1, 1);
    m.element({1, 2, 3});
    m.element({2, 4, 3});
    mesh2::chgmesh(2, m.nno, m.ktri, m.x, m.y, m.padrao(), rules);
    EXPECT_EQ(m.nno, 9);
    EXPECT_EQ(m.ktri(1, 4), m.ktri(2, 6));  // the shared side's node in both rows

    Mesh q4;
    q4.node(0, 0), q4.node(2, 0), q4.node(2, 2), q4.node(0, 2);
    q4.element({1, 2, 3, 4});
    mesh2::chgmesh(1, q4.nno, q4.ktri, q4.x, q4.y, q4.padrao(), rules);
    EXPECT_EQ(q4.row(1), (std::vector<int>{1, 5, 2, 6, 3, 7, 4, 8, 7}));

    // A midpoint on an existing node (a corner of a finer neighbour) reuses it.
    Mesh f;
    f.node(0, 0), f.node(2, 0), f.node(0, 2), f.node(1, 0.0000001f);
    f.element({1, 2, 3});
    mesh2::chgmesh(1, f.nno, f.ktri, f.x, f.y, f.padrao(), rules);
    EXPECT_EQ(f.ktri(1, 2), 4);
    EXPECT_EQ(f.nno, 6);
}

TEST(Mesh2, StripCountsAndDirection)
{
    EXPECT_EQ(mesh2::strip_count(9, 0), 6);
    EXPECT_EQ(mesh2::strip_count(9, 2), 54);
    EXPECT_EQ(mesh2::strip_count(6, 0), 4);

    // A wide mesh numbers in x strips; with pairs and a Cartesian grid, in y.
    auto first_number_at_left = [](int irep) {
        Quiet q;
        Mesh m;
        for (int i = 0; i < 5; ++i) m.node(static_cast<float>(10 * i), 0), m.node(static_cast<float>(10 * i), 1);
        mesh2::renum(0, m.nno, irep, 0, m.ktri, m.x, m.y, rules);
        return m.x(1);  // where the node numbered 1 lies
    };
    EXPECT_EQ(first_number_at_left(0), 40.0f);  // strips in x from the largest x down
    EXPECT_EQ(first_number_at_left(1), 0.0f);   // strips in y from the top, keyed by x
}

TEST(Mesh2, NodeOnAStripBoundaryGoesToTheLowerStrip)
{
    Quiet q;
    Mesh m;  // 4 nodes: 4 strips in y of 0.75; y = 1.5 lies on the 2nd/3rd boundary
    m.node(0, 0), m.node(0, 3), m.node(0.5f, 1.5f), m.node(0, 0.1f);
    ASSERT_EQ(mesh2::strip_count(4, 0), 4);
    mesh2::renum(0, m.nno, 0, 0, m.ktri, m.x, m.y, rules);
    EXPECT_EQ(m.y(1), 3.0f);
    EXPECT_EQ(m.y(2), 1.5f);  // the third strip: numbered after the (empty) second
    EXPECT_EQ(m.x(2), 0.5f);
}

TEST(Mesh2, EqualKeysFollowTheExchangeSort)
{
    Quiet q;
    Mesh m;  // one strip in y of three nodes with equal x
    m.node(1, 0), m.node(1, 0.01f), m.node(1, 0.02f), m.node(100, 50);
    // 4 nodes, 4 strips in x: the three at x = 1 share the last strip, keyed by y.
    mesh2::renum(0, m.nno, 0, 0, m.ktri, m.x, m.y, rules);
    EXPECT_EQ(m.y(2), 0.0f);
    EXPECT_EQ(m.y(3), 0.01f);
    EXPECT_EQ(m.y(4), 0.02f);
    // Equal keys: the exchange on <= moves later nodes in front, pass by pass.
    Mesh e;
    e.node(1, 0), e.node(1, 0), e.node(1, 0), e.node(100, 50);
    e.x(1) = 1.0f, e.x(2) = 1.0f, e.x(3) = 1.0f;
    e.y(1) = 0.0f, e.y(2) = 0.0f, e.y(3) = 0.0f;
    Mat2<int> k(1, 9);
    k(1, 1) = 1, k(1, 2) = 2, k(1, 3) = 3, k(1, 4) = 4, k(1, 5) = 4, k(1, 6) = 4;
    mesh2::renum(1, e.nno, 0, 0, k, e.x, e.y, rules);
    // pass 1: [1 2 3] -> p=3: 3<->2 -> [1 3 2]; p=2: 3<->1 -> [3 1 2]; pass 2: p=3: 2<->1 -> [3 2 1]
    EXPECT_EQ(k(1, 1), 4);
    EXPECT_EQ(k(1, 2), 3);
    EXPECT_EQ(k(1, 3), 2);
    EXPECT_EQ(k(1, 4), 1);
}

void expect_as_exchange_sort(const std::vector<float>& keys, const std::string& what)
{
    std::vector<int> nodes(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) nodes[i] = static_cast<int>(i);
    std::vector<int> want_nodes = nodes, got_nodes = nodes;
    std::vector<float> want_keys = keys, got_keys = keys;
    mesh2::sort_strip_exchange(want_nodes, want_keys);
    mesh2::sort_strip(got_nodes, got_keys);
    ASSERT_EQ(got_nodes, want_nodes) << what;
    for (std::size_t i = 0; i < keys.size(); ++i)  // bit for bit (-0 and +0 are equal keys)
        ASSERT_EQ(std::signbit(got_keys[i]), std::signbit(want_keys[i])) << what;
}

// The fast strip sort leaves every strip as the exchange sort does, equal
// keys included: worked cases, then random strips of every small size with
// few distinct keys (most keys equal to others), signed zeros and
// infinities, and long strips of a few keys and of all different keys.
TEST(Mesh2, StripSortIsTheExchangeSort)
{
    struct Case {
        std::vector<float> keys;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{}, {}},
        {{5}, {0}},
        {{1, 1}, {1, 0}},
        {{1, 1, 1}, {2, 1, 0}},
        {{0, 3, 0, 3, 2, 2, 2}, {2, 0, 4, 6, 5, 1, 3}},
        {{3, 2, 1}, {2, 1, 0}},
        {{2, 1, 2, 1}, {3, 1, 2, 0}},
        {{0.0f, -0.0f, 0.0f}, {2, 1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> nodes(c.keys.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<int>(i);
        std::vector<float> keys = c.keys;
        mesh2::sort_strip(nodes, keys);
        EXPECT_EQ(nodes, c.order);
        expect_as_exchange_sort(c.keys, "worked case");
    }
    std::mt19937 rng(31);
    const float specials[] = {0.0f, -0.0f, INFINITY, -INFINITY, 1e-30f, -2.5f};
    for (int trial = 0; trial < 300000; ++trial) {
        const int m = 1 + static_cast<int>(rng() % (trial % 10 == 0 ? 60 : 12));
        const int distinct = 1 + static_cast<int>(rng() % static_cast<unsigned>(m + 1));
        std::vector<float> keys(static_cast<std::size_t>(m));
        for (auto& k : keys) {
            k = static_cast<float>(rng() % static_cast<unsigned>(distinct)) * 0.25f;
            if (rng() % 16 == 0) k = specials[rng() % 6];
        }
        expect_as_exchange_sort(keys, "trial " + std::to_string(trial));
    }
    for (int trial = 0; trial < 40; ++trial) {
        const int m = 200 + 100 * trial;
        const unsigned distinct = trial % 4 == 3 ? static_cast<unsigned>(m) : 1u + trial % 4 * 7u;
        std::vector<float> keys(static_cast<std::size_t>(m));
        for (auto& k : keys) k = static_cast<float>(rng() % distinct);
        if (trial % 5 == 4) std::sort(keys.begin(), keys.end());
        expect_as_exchange_sort(keys, "long strip " + std::to_string(m));
    }
}

// The numbering of real meshes is the one the exchange sort gave (these
// checksums of the renumbered coordinates and elements were recorded with
// it): graded meshes in strips across x and y and in the radius.
TEST(Mesh2, NumberingOfRealMeshesKept)
{
    Quiet q;
    struct Case {
        const char* sample;
        int irep, krep;
        std::uint64_t sum;
    };
    const Case cases[] = {
        {"wires:60:100", 0, 0, 7297382234514221270ULL},
        {"wires:60:100", 1, 1, 18405170122936208794ULL},
        {"gmagnet:40:50", 1, 1, 18269526771721411611ULL},
        {"gmagnet:40:50", 0, 2, 1286128196135638980ULL},
        {"blocks:80:73", 0, 0, 7149473359746530168ULL},
    };
    for (const auto& c : cases) {
        files::ProblemData p = samples::sample(c.sample);
        Mat2<int> k(p.nel, 9);
        for (int e = 1; e <= p.nel; ++e)
            for (int j = 1; j <= 5; ++j) k(e, j) = p.ktri(e, j);
        Vec1<float> x(100000), y(100000);
        for (int i = 1; i <= p.nno; ++i) x(i) = p.x(i), y(i) = p.y(i);
        float xmin = x(1), xmax = x(1), ymin = y(1), ymax = y(1);
        for (int i = 1; i <= p.nno; ++i)
            xmin = std::min(xmin, x(i)), xmax = std::max(xmax, x(i)), ymin = std::min(ymin, y(i)), ymax = std::max(ymax, y(i));
        int nno = p.nno;
        mesh2::chgmesh(p.nel, nno, k, x, y, std::hypot(xmax - xmin, ymax - ymin), rules);
        mesh2::renum(p.nel, nno, c.irep, c.krep, k, x, y, rules);
        std::uint64_t h = 1469598103934665603ULL;
        const auto mix = [&h](std::uint32_t v) {
            for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xffu)) * 1099511628211ULL;
        };
        for (int i = 1; i <= nno; ++i) {
            std::uint32_t bx, by;
            std::memcpy(&bx, &x(i), 4);
            std::memcpy(&by, &y(i), 4);
            mix(bx), mix(by);
        }
        for (int e = 1; e <= p.nel; ++e)
            for (int j = 1; j <= 8; ++j) mix(static_cast<std::uint32_t>(k(e, j)));
        EXPECT_EQ(h, c.sum) << c.sample << " irep " << c.irep << " krep " << c.krep << " (" << nno << " nodes)";
    }
}

TEST(Mesh2, PolarKeyAtTheOrigin)
{
    Quiet q;
    Mesh m;
    m.node(0, 0), m.node(1, 0), m.node(0, 1);
    m.element({1, 2, 3});
    mesh2::chgmesh(1, m.nno, m.ktri, m.x, m.y, m.padrao(), rules);
    mesh2::renum(1, m.nno, 0, 2, m.ktri, m.x, m.y, rules);
    EXPECT_EQ(m.x(m.nno), 0.0f);  // the origin is in the last strip, numbered last
    EXPECT_EQ(m.y(m.nno), 0.0f);
}

TEST(Mesh2DeathTest, NodesOutsideEveryStripStopTheRun)
{
    auto run = [] {
        common::console().out = &std::cerr;
        Mesh m;
        m.node(0, 0);
        m.node(1, 1);
        m.node(0.5f, NAN);
        m.node(0.5f, 0.2f);
        mesh2::renum(0, m.nno, 0, 0, m.ktri, m.x, m.y, rules);
    };
    EXPECT_EXIT(run(),
        testing::ExitedWithCode(common::stop_status), " Error: Only     3 Nodes Renumbered; Total is     4");
}

// The index gives exactly what the search of all nodes in order gives:
// random points (some on nodes, some near, some far) over random and
// structured node sets, with duplicates and magnitudes where the relative
// part of the tolerance matters.
TEST(Mesh2, IndexEqualsLinearSearch)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 6; ++trial) {
        const float scale = trial % 3 == 0 ? 1e-3f : (trial % 3 == 1 ? 1.0f : 3e4f);
        const float offset = trial % 2 ? 5000.0f * scale : 0.0f;
        Vec1<float> x(3000), y(3000);
        int n = 0;
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        if (trial < 3) {
            for (; n < 2000; ++n) x(n + 1) = offset + scale * u(rng), y(n + 1) = scale * u(rng);
        } else {
            for (int i = 0; i < 40; ++i)
                for (int j = 0; j < 40; ++j, ++n) x(n + 1) = offset + scale * i / 40.0f, y(n + 1) = scale * j / 40.0f;
        }
        for (int d = 0; d < 50; ++d, ++n) x(n + 1) = x(d * 7 + 1), y(n + 1) = y(d * 7 + 1);  // duplicates
        float xmin = x(1), xmax = x(1), ymin = y(1), ymax = y(1);
        for (int i = 1; i <= n; ++i)
            xmin = std::min(xmin, x(i)), xmax = std::max(xmax, x(i)), ymin = std::min(ymin, y(i)), ymax = std::max(ymax, y(i));
        const float t = std::hypot(xmax - xmin, ymax - ymin) * 1e-5f;
        const mesh2::NodeIndex index(x, y, n, t, xmin, xmax, ymin, ymax);
        std::uniform_int_distribution<int> pick(1, n);
        std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
        int hits = 0;
        for (int q = 0; q < 4000; ++q) {
            const int k = pick(rng);
            const float tol = std::fabs(x(k)) * 1e-5f + t;
            const float xm = q % 3 == 0 ? x(k) : x(k) + jitter(rng) * tol * (q % 3 == 1 ? 0.4f : 1.0f);
            const float ym = q % 3 == 0 ? y(k) : y(k) + jitter(rng) * t * (q % 3 == 1 ? 0.4f : 1.0f);
            const int lin = mesh2::find_linear(x, y, n, xm, ym, t);
            ASSERT_EQ(index.find(xm, ym), lin) << "trial " << trial << " query " << q;
            hits += lin != 0;
        }
        EXPECT_GT(hits, 1000);
        EXPECT_LT(hits, 4000);
    }
}

} // namespace
