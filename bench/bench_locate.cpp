// Finding the element under a point on meshes of about 300,000 triangles:
// the search of all elements in order against the cell index that gives the
// same answer, and the time to build the index.  Meshes: a square of side
// 0.2 m (388 x 388 squares, 301,088 triangles) and a polar mesh graded from
// 1 mm to 0.1 m (360 sectors x 417 rings, 299,880 triangles); and the square
// as second-order quadrilaterals (150,544 elements, two triangles each).
#include "mesh2/locate.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using common::Mat2;
using common::Vec1;

// One test mesh: 1-based node coordinates, an element table, the table columns that locate uses
// for the element type, and fixed query points.
struct Mesh {
    Vec1<float> x, y;
    Mat2<int> table;
    mesh2::TriangleColumns cols = mesh2::linear_triangles;
    std::vector<std::pair<float, float>> queries;
};

Mesh square(bool quads)
{
    // 388 squares per side with side length h = 0.2/388 m; nodes are numbered row by row from 1 as
    // j*(n+1)+i+1.
    const int n = 388;
    const float h = 0.2f / static_cast<float>(n);
    Mesh m;
    m.x.resize((n + 1) * (n + 1));
    m.y.resize((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            m.x(j * (n + 1) + i + 1) = h * static_cast<float>(i);
            m.y(j * (n + 1) + i + 1) = h * static_cast<float>(j);
        }
    if (quads) {
        m.cols = mesh2::second_order_elements;
        // Quadrilaterals use 9 columns with their corners in columns 1, 3, 5 and 7; triangles use
        // 4 columns with corners in 1 to 3.
        m.table.resize(n * n, 9);
    } else {
        m.table.resize(2 * n * n, 4);
    }
    int e = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1, b = a + 1, c = b + n + 1, d = a + n + 1;
            if (quads) {
                ++e;
                m.table(e, 1) = a, m.table(e, 3) = b, m.table(e, 5) = c, m.table(e, 7) = d;
            } else {
                ++e;
                m.table(e, 1) = a, m.table(e, 2) = b, m.table(e, 3) = c;
                ++e;
                // The diagonal a-c splits each square into two triangles.
                m.table(e, 1) = a, m.table(e, 2) = c, m.table(e, 3) = d;
            }
        }
    // A fixed seed gives the same 4096 points inside the square on every run.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(0.0f, 0.2f);
    for (int q = 0; q < 4096; ++q) m.queries.emplace_back(u(rng), u(rng));
    return m;
}

Mesh polar()
{
    const int ns = 360, nr = 417;
    Mesh m;
    m.x.resize(1 + ns * nr);
    m.y.resize(1 + ns * nr);
    // Node 1 is the centre; sector indices wrap modulo ns, so each ring closes on itself.
    auto node = [&](int r, int s) { return 2 + r * ns + (s % ns); };
    // The ratio between successive rings that takes the radius from 1 mm to 100 times that over nr
    // - 1 steps.
    const float grow = std::pow(100.0f, 1.0f / static_cast<float>(nr - 1));
    for (int r = 0; r < nr; ++r)
        for (int s = 0; s < ns; ++s) {
            const float rad = 0.001f * std::pow(grow, static_cast<float>(r));
            const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(ns);
            m.x(node(r, s)) = rad * std::cos(a);
            m.y(node(r, s)) = rad * std::sin(a);
        }
    // A fan of ns triangles round the centre, plus two triangles for each cell between
    // neighbouring rings.
    m.table.resize(ns + 2 * ns * (nr - 1), 4);
    int e = 0;
    auto tri = [&](int a, int b, int c) {
        ++e;
        m.table(e, 1) = a, m.table(e, 2) = b, m.table(e, 3) = c;
    };
    for (int s = 0; s < ns; ++s) tri(1, node(0, s), node(0, s + 1));
    for (int r = 0; r + 1 < nr; ++r)
        for (int s = 0; s < ns; ++s) {
            tri(node(r, s), node(r + 1, s), node(r + 1, s + 1));
            tri(node(r, s), node(r + 1, s + 1), node(r, s + 1));
        }
    // Points spread evenly over the radii (as many near the centre as outside).
    std::mt19937 rng(2);
    // A log-uniform radius from 0.5 mm to 0.1 m, so some points fall inside the innermost ring.
    std::uniform_real_distribution<float> lr(std::log(0.0005f), std::log(0.1f)), ang(0.0f, 6.2831853f);
    for (int q = 0; q < 4096; ++q) {
        const float r = std::exp(lr(rng)), a = ang(rng);
        m.queries.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return m;
}

const Mesh& mesh(int kind)
{
    // Built once on first use and shared by every benchmark; kind matches the Arg value, 0 to 2.
    static const Mesh meshes[] = {square(false), polar(), square(true)};
    return meshes[kind];
}

void label(benchmark::State& state, const Mesh& m)
{
    static const char* names[] = {"square", "polar", "quadrilaterals"};
    state.SetLabel(names[state.range(0)]);
    state.counters["elements"] = m.table.rows();
}

void BM_LocateLinear(benchmark::State& state)
{
    const Mesh& m = mesh(static_cast<int>(state.range(0)));
    std::size_t q = 0;
    for (auto _ : state) {
        // Each iteration locates one query, cycling through the 4096 points.
        const auto& p = m.queries[q++ % m.queries.size()];
        benchmark::DoNotOptimize(
            mesh2::find_element_linear(m.x, m.y, m.table, m.table.rows(), m.cols, p.first, p.second));
    }
    label(state, m);
}
BENCHMARK(BM_LocateLinear)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LocateIndex(benchmark::State& state)
{
    const Mesh& m = mesh(static_cast<int>(state.range(0)));
    // The index is built outside the timed loop, so only the lookup is measured.
    const mesh2::ElementIndex index(m.x, m.y, m.table, m.table.rows(), m.cols);
    std::size_t q = 0;
    for (auto _ : state) {
        const auto& p = m.queries[q++ % m.queries.size()];
        benchmark::DoNotOptimize(index.find(p.first, p.second));
    }
    label(state, m);
}
BENCHMARK(BM_LocateIndex)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LocateBuild(benchmark::State& state)
{
    const Mesh& m = mesh(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration builds a whole index, which is what this benchmark times.
        const mesh2::ElementIndex index(m.x, m.y, m.table, m.table.rows(), m.cols);
        benchmark::DoNotOptimize(index.always_tested());
    }
    label(state, m);
}
BENCHMARK(BM_LocateBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
