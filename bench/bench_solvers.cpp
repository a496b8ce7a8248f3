// The two equation solvers on the largest system the conjugate-gradient
// store takes: a polar grid of skewed quadrilaterals, scalar potential,
// about five stored terms a row, just under 99,999 terms.
#include "common/console.hpp"
#include "examples/samples/gridproblem.hpp"
#include "solver/iccg.hpp"
#include "solver/nmstat.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace solver;

namespace {

struct Problem {
    Run r;
    std::ostringstream sink;
    Problem(int nr, int nt)
    {
        samples::Grid g;
        g.polar = true;
        g.xs = samples::spaced(1.0f, 2.0f, nr - 1);
        g.ys = samples::spaced(0.0f, 90.0f, nt - 1);
        files::ProblemData p = samples::mesh(g);
        samples::impose(p, 0.0f, [](float x, float y) { return std::hypot(x, y) < 1.0001f; });
        samples::impose(p, 100.0f, [](float x, float y) { return std::hypot(x, y) > 1.9999f; });
        common::console().out = &sink;
        reset_blocks();
        load_tables(p, r);
        bmater.matct(1) = 1;
        bmater.xmui(1) = 1.0f;
        tipoc.tipo(1) = "LIN";
        r.mb = band(r.nel, 0, r.nno);
        sscomum.ss.resize(r.nno * bband.mbb);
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
        iccgsym(pb.r.nno, sscomum.ss);
        nite = iterations(pb.sink.str());
    }
    state.counters["nodes"] = pb.r.nno;
    state.counters["terms"] = iccg.iadres(iccg.iadres.size()) - 1;
    state.counters["cg_iterations"] = nite;
    state.counters["per_iteration"] =
        benchmark::Counter(nite, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Iccg)->Unit(benchmark::kMillisecond);

void BM_Gauss(benchmark::State& state)
{
    Problem pb(141, 141);
    for (auto _ : state) {
        state.PauseTiming();
        pb.assemble();
        state.ResumeTiming();
        resol(pb.r.nno, pb.r.mb, 0, pb.r.nfron, 0);
    }
    state.counters["nodes"] = pb.r.nno;
    state.counters["half_band"] = pb.r.mb;
}
BENCHMARK(BM_Gauss)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
