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
//
// BM_GaussWires runs the direct solver's whole path but the reading and
// writing of the problem file on the graded meshes of `nmsample
// wires:104:100` (47,961 nodes, first order) and `wires:88:200` (19,881
// nodes, 78,961 in second order), and reports each step's milliseconds: the
// second-order mesh and its numbering, the store's pattern, the ordering
// and symbolic factor, the assembly, and the factorisation with its solve
// and refinement; its label names the BLAS library the factorisation runs
// on (the one the libblas.so.3 alternative points to).
//
// BM_SecondOrder solves the graded wires in second order (wires:88:200,
// 78,961 nodes, and wires:74:100, 95,481 nodes) with the conjugate
// gradients and with the direct solver, the system assembled: the
// iterations, the time per iteration, the terms of the incomplete factor
// and of the corner system's factor, and the bytes each solver holds.
#include "common/console.hpp"
#include "examples/samples/gridproblem.hpp"
#include "solver/elements2.hpp"
#include "solver/iccg.hpp"
#include "solver/nmstat.hpp"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace solver;

namespace {

// The store's pattern and the solution vectors of a loaded problem.
void make_store(Run& r)
{
    r.mb = band(r.nel, 0, r.nno);
    store_pattern(r.nel, 0, r.nno);
    result.vv.resize(r.nno);
    result.vvac.resize(r.nno);
    result.vdr.resize(r.nno);
}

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
        make_store(r);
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

// The graded wires of `nmsample wires:NC:RATIO` in second order (vector
// potential, 1 A/mm2 in the conductors, linear air): the conjugate gradients
// (argument 0) and the direct solver with its refinement (1).
struct Wires {
    Run r;
    std::ostringstream sink;
    explicit Wires(const std::string& name)
    {
        files::ProblemData p = samples::sample(name);
        common::console().out = &sink;
        reset_blocks();
        load_tables(p, r);
        for (int m = 1; m <= files::max_materials; ++m) {
            bmater.matct(m) = 1;
            bmater.xmui(m) = 1.0f;
            tipoc.tipo(m) = "LIN";
        }
        for (int e = 1; e <= r.nel; ++e) {
            const float c = bcont.cotri(e);
            bcont.cotri(e) = std::fabs(c) < 0.5f ? 0.0f : (c > 0.0f ? 1.0f : -1.0f);
        }
        bband.ior = 2;
        second_order(r);
        make_store(r);
    }
    void assemble()
    {
        zero(r.nno, r.mb);
        formsec(r.nel, 0, 1, 1, 0, 0, 4, 0);
        cofron(r.nfron, r.nno, 0, 1, 0, r.mb);
    }
};

void BM_SecondOrder(benchmark::State& state)
{
    const bool direct = state.range(2) == 1;
    Wires pb("wires:" + std::to_string(state.range(0)) + ":" + std::to_string(state.range(1)));
    if (direct) gauss_analyse(pb.r.nno);
    for (auto _ : state) {
        state.PauseTiming();
        pb.assemble();
        pb.sink.str("");
        state.ResumeTiming();
        if (direct) resol(pb.r.nno, pb.r.mb, 0, pb.r.nfron, 0);
        else iccgsym(pb.r.nno);
    }
    state.counters["nodes"] = pb.r.nno;
    if (direct) {
        state.counters["factor_terms"] = gauss_stats.lnz;
        state.counters["bytes"] = static_cast<double>(store_bytes() + gauss_bytes());
        gauss_release();
        return;
    }
    state.counters["cg_iterations"] = iccg_stats.iterations;
    state.counters["per_iteration"] = benchmark::Counter(iccg_stats.iterations,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    state.counters["matrix_terms"] = iccg.iadres(iccg.iadres.size()) - 1;
    state.counters["factor_terms"] = static_cast<double>(iccg_stats.factor_terms);
    state.counters["corner_terms"] = static_cast<double>(iccg_stats.coarse_terms);
    state.counters["raise"] = iccg_stats.raise;
    state.counters["bytes"] = static_cast<double>(store_bytes() + iccg_stats.bytes);
}
BENCHMARK(BM_SecondOrder)
    ->ArgNames({"nc", "ratio", "direct"})
    ->Args({88, 200, 0})
    ->Args({88, 200, 1})
    ->Args({74, 100, 0})
    ->Args({74, 100, 1})
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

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

// The file of the BLAS routine the supernodal factorisation calls.
std::string blas_library()
{
    Dl_info info{};
    void* sym = ::dlsym(RTLD_DEFAULT, "dgemm_");
    if (!sym || ::dladdr(sym, &info) == 0 || !info.dli_fname) return "BLAS not loaded";
    char real[4096];
    return ::realpath(info.dli_fname, real) ? std::string(real) : std::string(info.dli_fname);
}

void BM_GaussWires(benchmark::State& state)
{
    const bool second = state.range(0) == 2;
    const files::ProblemData p = samples::sample(second ? "wires:88:200" : "wires:104:100");
    std::ostringstream sink;
    std::istringstream answers;
    common::console().out = &sink;
    common::console().in = &answers;
    double ms[5] = {};
    int nno = 0;
    using clock = std::chrono::steady_clock;
    const auto since = [](clock::time_point t0) { return std::chrono::duration<double>(clock::now() - t0).count(); };
    for (auto _ : state) {
        const auto start = clock::now();
        auto t0 = start;
        Run r;
        reset_blocks();
        load_tables(p, r);
        bband.ior = second ? 2 : 1;
        if (second) second_order(r);
        ms[0] += since(t0);
        bmater.matct(1) = 1;
        bmater.xmui(1) = 1.0f;
        tipoc.tipo(1) = "LIN";
        r.ikind = 1;
        answers.clear();
        answers.str("1\n");
        datafon(r.nel, 0, 10);
        t0 = clock::now();
        r.mb = band(r.nel, 0, r.nno);
        store_pattern(r.nel, 0, r.nno);
        ms[1] += since(t0);
        t0 = clock::now();
        gauss_analyse(r.nno);
        ms[2] += since(t0);
        result.vv.resize(r.nno);
        result.vvac.resize(r.nno);
        result.vdr.resize(r.nno);
        t0 = clock::now();
        zero(r.nno, r.mb);
        if (second) formsec(r.nel, 0, 1, 1, 0, 0, 4, 0);
        else form(r.nel, 0, 1, 1, 0, 0, 4, 0);
        cofron(r.nfron, r.nno, 0, 1, 0, r.mb);
        ms[3] += since(t0);
        t0 = clock::now();
        resol(r.nno, r.mb, 0, r.nfron, 0);
        ms[4] += since(t0);
        state.SetIterationTime(since(start));
        nno = r.nno;
        sink.str("");
    }
    const double n = static_cast<double>(state.iterations()) / 1000.0;
    const char* names[5] = {"mesh2_ms", "pattern_ms", "analyse_ms", "assemble_ms", "factor_solve_ms"};
    for (int k = 0; k < 5; ++k) state.counters[names[k]] = ms[k] / n;
    state.counters["nodes"] = nno;
    state.counters["passes"] = sscopy.passes;
    state.counters["factor_flops"] = gauss_stats.flops;
    state.counters["fill"] = gauss_stats.lnz / gauss_stats.anz;
    state.counters["madd_per_s"] = gauss_stats.flops / 2.0 / (ms[4] / n / 1000.0);
    state.SetLabel(blas_library());
}
BENCHMARK(BM_GaussWires)
    ->ArgName("order")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
