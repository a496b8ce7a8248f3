// Finding the node at a point while the second-order mesh is built: the
// search of all nodes in order against the cell index that gives the same
// answer, on node sets of 10,000, 100,000 and 300,304 nodes; and the whole
// conversion and renumbering of a mesh reaching 100,000 second-order nodes
// and of the graded wires mesh of 78,961; a strip's sort against the
// exchange sort it replaced.
#include "common/console.hpp"
#include "examples/samples/gridproblem.hpp"
#include "mesh2/mesh2.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

using common::Mat2;
using common::Vec1;

struct Nodes {
    Vec1<float> x, y;
    int n;
    float t;
    std::vector<std::pair<float, float>> queries;
    explicit Nodes(int side)
    {
        n = side * side;
        x.resize(n);
        y.resize(n);
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                x(j * side + i + 1) = 0.1f * static_cast<float>(i) / static_cast<float>(side);
                y(j * side + i + 1) = 0.1f * static_cast<float>(j) / static_cast<float>(side);
            }
        t = std::hypot(0.1f, 0.1f) * 1e-5f;
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> pick(1, n);
        for (int q = 0; q < 256; ++q) {
            const int k = pick(rng);  // half on nodes, half at midpoints (new nodes)
            queries.emplace_back(q % 2 ? x(k) : x(k) + 0.05f / static_cast<float>(side), y(k));
        }
    }
};

void BM_FindLinear(benchmark::State& state)
{
    Nodes nd(static_cast<int>(state.range(0)));
    std::size_t q = 0;
    for (auto _ : state) {
        const auto& p = nd.queries[q++ % nd.queries.size()];
        benchmark::DoNotOptimize(mesh2::find_linear(nd.x, nd.y, nd.n, p.first, p.second, nd.t));
    }
    state.counters["nodes"] = nd.n;
}
BENCHMARK(BM_FindLinear)->Arg(100)->Arg(317)->Arg(548);

void BM_FindIndex(benchmark::State& state)
{
    Nodes nd(static_cast<int>(state.range(0)));
    const mesh2::NodeIndex index(nd.x, nd.y, nd.n, nd.t, 0.0f, 0.1f, 0.0f, 0.1f);
    std::size_t q = 0;
    for (auto _ : state) {
        const auto& p = nd.queries[q++ % nd.queries.size()];
        benchmark::DoNotOptimize(index.find(p.first, p.second));
    }
    state.counters["nodes"] = nd.n;
}
BENCHMARK(BM_FindIndex)->Arg(100)->Arg(317)->Arg(548);

void BM_NodeIndexBuild(benchmark::State& state)
{
    Nodes nd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const mesh2::NodeIndex index(nd.x, nd.y, nd.n, nd.t, 0.0f, 0.1f, 0.0f, 0.1f);
        benchmark::DoNotOptimize(index.find(0.0f, 0.0f));
    }
    state.counters["nodes"] = nd.n;
}
BENCHMARK(BM_NodeIndexBuild)->Arg(548)->Unit(benchmark::kMillisecond);

// Square grids of quadrilaterals: 71 x 71 (15,000 second-order nodes) and
// 158 x 158 (24,964 corners, 74,576 nodes in second order).
void BM_ChgmeshRenum(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::ostringstream sink;
    common::console().out = &sink;
    const mesh2::Rules rules{100000, false};
    int nno2 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Vec1<float> x(100000), y(100000);
        int nno = side * side;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                x(j * side + i + 1) = static_cast<float>(i);
                y(j * side + i + 1) = static_cast<float>(j);
            }
        const int nel = (side - 1) * (side - 1);
        Mat2<int> ktri(nel, 9);
        int e = 0;
        for (int j = 0; j + 1 < side; ++j)
            for (int i = 0; i + 1 < side; ++i) {
                ++e;
                ktri(e, 1) = j * side + i + 1;
                ktri(e, 2) = j * side + i + 2;
                ktri(e, 3) = (j + 1) * side + i + 2;
                ktri(e, 4) = (j + 1) * side + i + 1;
                ktri(e, 5) = 1;
            }
        state.ResumeTiming();
        mesh2::chgmesh(nel, nno, ktri, x, y, std::hypot(side - 1.0f, side - 1.0f), rules);
        mesh2::renum(nel, nno, 0, 0, ktri, x, y, rules);
        nno2 = nno;
    }
    state.counters["nodes"] = nno2;
}
BENCHMARK(BM_ChgmeshRenum)->Arg(71)->Arg(158)->Unit(benchmark::kMillisecond);

// The graded mesh of `nmsample wires:88:200` (19,881 corners, 78,961 nodes
// in second order), converted and renumbered as nmstat does.
void BM_ChgmeshRenumWires(benchmark::State& state)
{
    std::ostringstream sink;
    common::console().out = &sink;
    const mesh2::Rules rules{100000, false};
    const files::ProblemData p = samples::sample("wires:88:200");
    int nno2 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Vec1<float> x(100000), y(100000);
        for (int i = 1; i <= p.nno; ++i) x(i) = p.x(i), y(i) = p.y(i);
        Mat2<int> ktri(p.nel, 9);
        for (int e = 1; e <= p.nel; ++e)
            for (int j = 1; j <= 5; ++j) ktri(e, j) = p.ktri(e, j);
        int nno = p.nno;
        state.ResumeTiming();
        mesh2::chgmesh(p.nel, nno, ktri, x, y, std::hypot(2000.0f, 2000.0f), rules);
        mesh2::renum(p.nel, nno, 0, 0, ktri, x, y, rules);
        nno2 = nno;
    }
    state.counters["nodes"] = nno2;
}
BENCHMARK(BM_ChgmeshRenumWires)->Unit(benchmark::kMillisecond);

// A strip of the wires mesh's kind: m nodes on columns of 16 equal keys.
struct Strip {
    std::vector<int> nodes;
    std::vector<float> keys;
    explicit Strip(int m)
    {
        for (int i = 0; i < m; ++i) {
            nodes.push_back(i + 1);
            keys.push_back(static_cast<float>((i * 7919) % (m / 16 + 1)));
        }
    }
};

// The exchange sort the strip order is defined by, and the routine that
// finds the same order fast.
template <void (*Sort)(std::vector<int>&, std::vector<float>&)>
void BM_Strip(benchmark::State& state)
{
    const Strip s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Strip t = s;
        Sort(t.nodes, t.keys);
        benchmark::DoNotOptimize(t.nodes.data());
    }
}
BENCHMARK_TEMPLATE(BM_Strip, mesh2::sort_strip_exchange)->Arg(140)->Arg(560)->Arg(2240)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Strip, mesh2::sort_strip)->Arg(140)->Arg(560)->Arg(2240)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
