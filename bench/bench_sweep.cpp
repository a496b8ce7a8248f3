// A parameter study's throughput against the number of local workers, and
// its cost per point against a bare nmstat run of the same problem: the
// small C-core sweep (tests/nmsweep/small.sweep, widened to 8 gaps), run
// by the programs themselves, in wall-clock time.
//   build/bench/bench_sweep
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string build = NUMAG_BUILD, source = NUMAG_SOURCE;
const int npoints = 8;

// A scratch folder with the sweep file and one prepared, unsolved problem.
const fs::path& scratch()
{
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "numag_bench_sweep";
        fs::remove_all(d);
        fs::create_directories(d);
        std::ifstream in(source + "/tests/nmsweep/small.sweep");
        std::stringstream t;
        t << in.rdbuf();
        std::string s = t.str();
        s.replace(s.find("param gap = 1 : 3 : 1"), 21, "param gap = 1 : 2.75 : 0.25");
        for (std::size_t p; (p = s.find("../../examples")) != std::string::npos;) s.replace(p, 14, source + "/examples");
        std::ofstream(d / "bench.sweep") << s;
        fs::copy_file(source + "/examples/nmmat.dat", d / "nmmat.dat");
        const std::string cmd = "cd '" + d.string() + "' && '" + build + "/nmmesh/nmmesh' '" + source +
                                "/examples/gmsh/ccore_gap.geo' bare --scale 1000 -setnumber gap 1 -setnumber size 8 "
                                "-setnumber outer 20 > /dev/null && cp bare.elf bare.orig";
        if (std::system(cmd.c_str()) != 0) std::abort();
        return d;
    }();
    return dir;
}

void run(const std::string& cmd, benchmark::State& state)
{
    if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + cmd).c_str());
}

// The whole sweep, from empty folders, with `workers` at a time.
void BM_Sweep(benchmark::State& state)
{
    const fs::path& d = scratch();
    const std::string cmd = "cd '" + d.string() + "' && rm -rf out && '" + build +
                            "/nmsweep/nmsweep' bench.sweep -o out --progress-lines -j " +
                            std::to_string(state.range(0)) + " > /dev/null 2>&1";
    for (auto _ : state) run(cmd, state);
    state.SetItemsProcessed(state.iterations() * npoints);   // points per second
    state.counters["s_per_point"] =
        benchmark::Counter(static_cast<double>(state.iterations() * npoints),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Sweep)->ArgName("workers")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One point's steps by hand: nmstat alone on the prepared problem, and the
// mesh and the queries that a point adds.
void BM_BareNmstat(benchmark::State& state)
{
    const fs::path& d = scratch();
    const std::string cmd = "cd '" + d.string() + "' && cp bare.orig bare.elf && printf 'bare\\n\\n\\n\\n\\nG\\n1\\n' | "
                            "OMP_NUM_THREADS=1 '" + build + "/solver/nmstat' > /dev/null";
    for (auto _ : state) run(cmd, state);
}
BENCHMARK(BM_BareNmstat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Nmmesh(benchmark::State& state)
{
    const fs::path& d = scratch();
    const std::string cmd = "cd '" + d.string() + "' && '" + build + "/nmmesh/nmmesh' '" + source +
                            "/examples/gmsh/ccore_gap.geo' meshed --scale 1000 -setnumber gap 1 -setnumber size 8 "
                            "-setnumber outer 20 > /dev/null";
    for (auto _ : state) run(cmd, state);
}
BENCHMARK(BM_Nmmesh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Nmcalc(benchmark::State& state)
{
    const fs::path& d = scratch();
    const std::string cmd = "cd '" + d.string() + "' && '" + build + "/nmcalc/nmcalc' bare energy "
                            "'stress:40.5,-65;67,-65;67,65;40.5,65;40.5,-65' 'point:40.5,50' > /dev/null";
    for (auto _ : state) run(cmd, state);
}
BENCHMARK(BM_Nmcalc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
