// The solver's mesh plot in the real X11 window against the same plot in the
// headless raster: a mesh of NX x NY cells in triangles (blocks of three plot
// colours), on a virtual X server started for the run.  Each iteration times
// both, from the opening of the workstation to the end of the wait for the
// click; the counter `ratio` is the window's time over the raster's.  The
// smallest mesh shows what opening a window costs by itself (the window, its
// image, its fonts); five repetitions give the median.  As
// in the programs, the screen has been prepared when the plot starts: the
// font configuration read, the display connection and its cursors made
// (the programs start both when they start, before their questions).
//   build/bench/bench_window
#include "examples/samples/gridproblem.hpp"
#include "tests/graphics/window_harness.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_MeshPlotWindowOverHeadless(benchmark::State& state)
{
    static gks_test::VirtualServer server;
    if (server.display().empty()) {
        state.SkipWithError("Xvfb is not available");
        return;
    }
    const files::ProblemData p =
        samples::sample("blocks:" + std::to_string(state.range(0)) + ":" + std::to_string(state.range(1)));
    double window = 0.0, headless = 0.0;
    for (auto _ : state) {
        const gks_test::PlotRun h = gks_test::mesh_plot_headless(p, false);
        const gks_test::PlotRun w = gks_test::mesh_plot_window(p, server.display(), false);
        if (!h.ok || !w.ok) {
            state.SkipWithError((h.ok ? w.error : h.error).c_str());
            return;
        }
        headless += h.seconds;
        window += w.seconds;
        state.SetIterationTime(w.seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["elements"] = p.nel;
    state.counters["window_ms"] = 1000.0 * window / n;
    state.counters["headless_ms"] = 1000.0 * headless / n;
    state.counters["ratio"] = window / headless;
}
BENCHMARK(BM_MeshPlotWindowOverHeadless)
    ->Args({4, 4})
    ->Args({80, 73})
    ->Args({160, 146})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
