// The first picture of a solved problem, on the largest expanded mesh the
// post-processor holds: 75,000 quadrilaterals (300,000 triangles after the
// expansion, 150,301 nodes).  Loading the file, the fields of the case
// (campos), the colour map, 27 default level lines and the outer boundary,
// drawn on the headless screen.  Also the load of a second-order result of
// 96,721 nodes.  On the same largest mesh: the Maxwell-stress force on a
// closed line of four segments (cut where it crosses the elements, each
// piece located in the mesh) with the weighted stress over its band, the
// energy and coenergy, an inductance, the energy's error estimate and the
// Laplace force on a conductor and its source; last, the error estimate of
// the second-order result.
#include "common/console.hpp"
#include "examples/samples/solved.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "post/nmpost.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

struct Quiet {
    std::istringstream in;
    std::ostringstream out;
    common::Console saved = common::console();
    explicit Quiet(const std::string& answers) : in(answers) { common::console() = common::Console{&in, &out}; }
    ~Quiet() { common::console() = saved; }
};

std::filesystem::path folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "numag_bench_post";
        std::filesystem::create_directories(d);
        std::filesystem::copy_file(NUMAG_EXAMPLES "/nmmat.dat", d / "nmmat.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        samples::write_solved((d / "big.elf").string(), 15, 1, 1, 300, 250);
        samples::write_solved((d / "big2.elf").string(), 15, 1, 2, 200, 160);
        return d;
    }();
    return dir;
}

post::Run load(const char* name)
{
    std::filesystem::current_path(folder());
    Quiet q(std::string(name) + "\n");
    post::Run r;
    post::load(r);
    return r;
}

void BM_LoadFirstOrder(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(load("big").nn);
}

void BM_LoadSecondOrder(benchmark::State& st)
{
    int nns = 0;
    for (auto _ : st) nns = load("big2").nns;
    st.counters["nodes"] = nns;
}

void BM_FieldsOfTheCase(benchmark::State& st)
{
    post::Run r = load("big");
    for (auto _ : st) {
        Quiet q("\n");
        post::campos(r.ncle, r.xlect, r.ne, r.nn, r.iaxe, r.ikind, r.imag, r.nrtip, r.nea, r.nna, r.xlost);
    }
    st.counters["triangles"] = r.nea;
}

void BM_FirstPicture(benchmark::State& st)
{
    post::Run r = load("big");
    {
        Quiet q("\n");
        post::campos(r.ncle, r.xlect, r.ne, r.nn, r.iaxe, r.ikind, r.imag, r.nrtip, r.nea, r.nna, r.xlost);
    }
    setenv("NUMAG_EVENTS", "/dev/null", 1);  // the headless screen
    gks::open_screen();
    float xmin, xmax, ymin, ymax;
    post::limite(r.nna, xmin, xmax, ymin, ymax);
    gks::gswn(1, xmin, xmax, ymin, ymax);
    gks::gselnt(1);
    for (auto _ : st) {
        post::cores(r.ncle, r.nna, r.nea, 1, xmin, xmax, ymin, ymax, 1, r.iaxe, r.xlost);
        int nbval = 27;
        post::calceq(r.ncle, r.nna, nbval, 1, xmin, xmax, ymin, ymax, 1);
        post::trequi(r.nea, r.nna, nbval, 1, 1, 0);
        post::front(r.nreg, 1);
    }
    gks::close_screen();
}

// The largest first-order case with its fields, once for the evaluations.
post::Run& fields_of_big()
{
    static post::Run r = [] {
        post::Run run = load("big");
        Quiet q("\n");
        post::campos(run.ncle, run.xlect, run.ne, run.nn, run.iaxe, run.ikind, run.imag, run.nrtip, run.nea, run.nna,
                     run.xlost);
        return run;
    }();
    return r;
}

void BM_ForceOnClosedLine(benchmark::State& st)
{
    post::Run& r = fields_of_big();
    // A rectangle 1 mm inside the 40 x 30 mm plate, across the material interfaces.
    const float px[5] = {0.001f, 0.039f, 0.039f, 0.001f, 0.001f}, py[5] = {0.001f, 0.001f, 0.029f, 0.029f, 0.001f};
    for (int i = 1; i <= 5; ++i) post::line.xline(i) = px[i - 1], post::line.yline(i) = py[i - 1];
    post::LineForce t;
    for (auto _ : st) benchmark::DoNotOptimize(post::line_forces(r, 5, 1, 4, t));
    st.counters["pieces"] = t.pieces;
    st.counters["triangles"] = r.nea;
}

// A rectangle in the air beside the plate's strip: the search of the free
// air around it for the weighted stress's band (every side within one and a
// half times its size, the whole plate here) is the most it costs.
void BM_ForceOnLineInAir(benchmark::State& st)
{
    post::Run& r = fields_of_big();
    const float px[5] = {0.001f, 0.009f, 0.009f, 0.001f, 0.001f}, py[5] = {0.001f, 0.001f, 0.029f, 0.029f, 0.001f};
    for (int i = 1; i <= 5; ++i) post::line.xline(i) = px[i - 1], post::line.yline(i) = py[i - 1];
    post::LineForce t;
    for (auto _ : st) benchmark::DoNotOptimize(post::line_forces(r, 5, 1, 4, t));
    st.counters["band"] = t.band;
    st.counters["triangles"] = r.nea;
}

// A closed line of polar arcs (a sector of an annulus round the corner of
// the plate): its polygon has as many sides as the arcs have pieces.
void BM_ForceOnPolarLine(benchmark::State& st)
{
    post::Run& r = fields_of_big();
    const float rr[5] = {0.012f, 0.012f, 0.03f, 0.03f, 0.012f}, deg[5] = {10.0f, 80.0f, 80.0f, 10.0f, 10.0f};
    for (int i = 1; i <= 5; ++i) {
        const float a = deg[i - 1] * 3.141592f / 180.0f;
        post::line.xline(i) = rr[i - 1] * std::cos(a), post::line.yline(i) = rr[i - 1] * std::sin(a);
    }
    post::LineForce t;
    for (auto _ : st) benchmark::DoNotOptimize(post::line_forces(r, 5, 0, 4, t));
    st.counters["pieces"] = t.pieces;
    st.counters["band"] = t.band;
}

void BM_EnergyAndCoenergy(benchmark::State& st)
{
    post::Run& r = fields_of_big();
    float w = 0.0f, wc = 0.0f;
    for (auto _ : st) benchmark::DoNotOptimize(post::energy_sums(r, w, wc));
    st.counters["triangles"] = r.nea;
}

// A coil: the elements left of x = 10 mm carry source 1 (0 restores the file's).
void coil(const post::Run& r, bool on)
{
    for (int e = 1; e <= r.ne; ++e) {
        float xc = 0.0f;
        for (int j = 1; j <= 4; ++j) xc += post::cmn4.x(post::cmn11.no(e, j)) / 4.0f;
        post::cmn1.cotri(e) = on && xc < 0.010f ? 1.0f : 0.0f;
    }
}

void BM_Inductance(benchmark::State& st)
{
    post::Run& r = fields_of_big();
    coil(r, true);
    for (auto _ : st) benchmark::DoNotOptimize(post::inductance(r, 0.0f, 1, 1, 10.0f, 10.0f, 1.0f).l);
    coil(r, false);
}

// The energy's error estimate: the field recovered at the nodes and the
// integral of its difference from the element field.
void BM_EnergyErrorEstimate(benchmark::State& st)
{
    post::Run& r = fields_of_big();
    for (auto _ : st) benchmark::DoNotOptimize(post::energy_error(r));
    st.counters["triangles"] = r.nea;
}

// The same on the second-order result (its own nodes averaged, the 7- and
// 9-point rules); last, since it loads the second-order case in place of the
// largest first-order one.
void BM_EnergyErrorEstimateSecondOrder(benchmark::State& st)
{
    static post::Run r = load("big2");
    for (auto _ : st) benchmark::DoNotOptimize(post::energy_error(r));
    st.counters["elements"] = r.ne;
    st.counters["nodes"] = r.nns;
}

// The Laplace force on the conductor under a click and on its whole source.
void BM_ConductorForce(benchmark::State& st)
{
    post::Run& r = fields_of_big();
    coil(r, true);
    for (auto _ : st) benchmark::DoNotOptimize(post::conductor_force(r, 1, 0.005f, 0.015f, 1, 1.0e6f).fx);
    coil(r, false);
}

} // namespace

BENCHMARK(BM_LoadFirstOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadSecondOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FieldsOfTheCase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstPicture)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ForceOnClosedLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ForceOnLineInAir)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ForceOnPolarLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EnergyAndCoenergy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Inductance)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EnergyErrorEstimate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConductorForce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EnergyErrorEstimateSecondOrder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
