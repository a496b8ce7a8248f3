// The two equation solvers: a polar grid of skewed quadrilaterals, scalar
// potential, about five stored terms a row, just under 99,999 terms (the
// conjugate-gradient store of old); and the direct solver with and without
// its refinement on that system and on three rectangles: 623 x 67 nodes,
// 41,741 equations and a half band of 624 (about the largest second-order
// problem the band store took), 354 x 132 nodes, 46,728 equations and a half
// band of 355 (the largest first-order one), and 316 x 316 nodes, 99,856
// equations, the most a problem may have.  The direct solver reports the
// multiply-adds of its factorisation a second, its flops, the fill (terms of
// the factor over terms of the matrix) and the multiply-adds the band
// elimination would have done on the same system.
#include "common/console.hpp"
#include "examples/samples/gridproblem.hpp"
#include "solver/iccg.hpp"
#include "solver/nmstat.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace solver;

namespace {

struct Problem {
    Run r;
    std::ostringstream sink;
    // Polar: nr radii from 1 to 2, nt angles over 90 degrees, 0 and 100 on the
    // inner and outer arcs.  Otherwise a rectangle of nr x nt nodes, x
    // fastest, 0 and 100 on its bottom and top sides.
    Problem(int nr, int nt, bool polar = true)
    {
        samples::Grid g;
        g.polar = polar;
        g.xs = samples::spaced(1.0f, 2.0f, nr - 1);
        g.ys = polar ? samples::spaced(0.0f, 90.0f, nt - 1) : samples::spaced(0.0f, 0.1f, nt - 1);
        files::ProblemData p = samples::mesh(g);
        if (polar) {
            samples::impose(p, 0.0f, [](float x, float y) { return std::hypot(x, y) < 1.0001f; });
            samples::impose(p, 100.0f, [](float x, float y) { return std::hypot(x, y) > 1.9999f; });
        } else {
            samples::impose(p, 0.0f, [](float, float y) { return y == 0.0f; });
            samples::impose(p, 100.0f, [](float, float y) { return y == 0.1f; });
        }
        common::console().out = &sink;
        reset_blocks();
        load_tables(p, r);
        bmater.matct(1) = 1;
        bmater.xmui(1) = 1.0f;
        tipoc.tipo(1) = "LIN";
        r.mb = band(r.nel, 0, r.nno);
        store_pattern(r.nel, 0, r.nno);
        result.vv.resize(r.nno);
        result.vvac.resize(r.nno);
        result.vdr.resize(r.nno);
    }
    void assemble()
    {
        zero(r.nno, r.mb);
        form(r.nel, 0, 0, 1, 0, 0, 4, 0);
        cofron(r.nfron, r.nno, 0, 0, 0, r.mb);
    }
};

// Iterations of the last solve, from its printed line.
int iterations(const std::string& text)
{
    const auto at = text.rfind(" Iterations");
    return at == std::string::npos || at < 4 ? 0 : std::stoi(text.substr(at - 4, 4));
}

void BM_Iccg(benchmark::State& state)
{
    Problem pb(141, 141);
    int nite = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pb.assemble();
        pb.sink.str("");
        state.ResumeTiming();
        iccgsym(pb.r.nno);
        nite = iterations(pb.sink.str());
    }
    state.counters["nodes"] = pb.r.nno;
    state.counters["terms"] = iccg.iadres(iccg.iadres.size()) - 1;
    state.counters["cg_iterations"] = nite;
    state.counters["per_iteration"] =
        benchmark::Counter(nite, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Iccg)->Unit(benchmark::kMillisecond);

// The multiply-adds of the band elimination of the assembled system: each
// pivot row not eliminated, L entries beyond its diagonal, updates L(L+1)/2
// terms.
double band_multiply_adds(int nno, int mb)
{
    double total = 0.0;
    for (int n = 1; n < nno; ++n) {
        if (sse(n, n) < 0.0f) continue;
        const double l = std::min(n + mb, nno) - n;
        total += l * (l + 1.0) / 2.0;
    }
    return total;
}

Problem make_problem(int which)
{
    switch (which) {
    case 1: return Problem(623, 67, false);
    case 2: return Problem(354, 132, false);
    case 3: return Problem(316, 316, false);
    default: return Problem(141, 141);
    }
}

// Arguments: the problem (0 the polar grid, 1 the second-order-sized
// rectangle, 2 the first-order-sized one, 3 the largest), and 1 to refine
// the solution as a run does, 0 for the factorisation and solve alone.
void BM_Gauss(benchmark::State& state)
{
    const bool refined = state.range(1) == 1;
    Problem pb = make_problem(static_cast<int>(state.range(0)));
    double band = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        pb.assemble();
        pb.sink.str("");
        band = band_multiply_adds(pb.r.nno, pb.r.mb);
        sscopy.budget = refined ? static_cast<std::size_t>(-1) : 0;
        state.ResumeTiming();
        resol(pb.r.nno, pb.r.mb, 0, pb.r.nfron, 0);
    }
    sscopy.budget = static_cast<std::size_t>(-1);
    state.counters["nodes"] = pb.r.nno;
    state.counters["half_band"] = pb.r.mb;
    state.counters["passes"] = refined ? sscopy.passes : 0;
    state.counters["factor_flops"] = gauss_stats.flops;
    state.counters["factor_terms"] = gauss_stats.lnz;
    state.counters["fill"] = gauss_stats.lnz / gauss_stats.anz;
    state.counters["band_madds"] = band;
    state.counters["madd_per_s"] =
        benchmark::Counter(gauss_stats.flops / 2.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Gauss)
    ->ArgNames({"problem", "refined"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({3, 1})
    // On a shared machine the fastest of the repetitions is the fairest figure.
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
