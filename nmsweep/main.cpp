// nmsweep SWEEP [-o DIR] [-j N] [--plot]: runs a parameter study here;
// with --slurm submits it as one Slurm job array, and --gather collects
// the results of the points that are done.
#include "runner.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace nmsweep;

namespace {

const char* usage =
    "usage: nmsweep SWEEP [-o DIR] [-j N] [--plot] [--progress-lines]\n"
    "       nmsweep SWEEP [-o DIR] --slurm [--partition P] [--time T] [--mem M] [--wait] [--plot]\n"
    "       nmsweep SWEEP [-o DIR] --gather [--plot]\n";

// A program of the suite: beside this one (installed together) or in its
// folder of the build tree, else from the PATH.
std::string program(const std::string& folder, const std::string& name)
{
    // The running program is found through /proc/self/exe. The program is looked for beside it,
    // then in the sibling folder: build/nmsweep/nmsweep leads to build/nmmesh/nmmesh. Otherwise
    // the bare name is returned so that it is looked up on the PATH.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& p : {self.parent_path() / name, self.parent_path().parent_path() / folder / name})
            if (fs::exists(p)) return p.string();
    }
    return name;
}

// When results.csv cannot be written, returns 1 before any per-point message. Plots only when
// asked and when at least one point is done. The status is 1 whenever any point failed or has no
// result, even though results.csv was written.
int finish(const std::string& out, const Sweep& s, const std::vector<Point>& pts, bool want_plot)
{
    std::string why;
    const Gathered g = gather(out, s, pts, why);
    if (!why.empty()) {
        std::cerr << "nmsweep: " << why << "\n";
        return 1;
    }
    for (const std::string& m : g.messages) std::cerr << "nmsweep: " << m << "\n";
    std::cout << "nmsweep: " << g.done << " of " << pts.size() << " points gathered into " << out << "/results.csv";
    if (g.failed) std::cout << ", " << g.failed << " failed";
    if (g.missing) std::cout << ", " << g.missing << " without a result";
    std::cout << "\n";
    if (want_plot && g.done > 0) {
        if (plot(out, s, why)) std::cout << "nmsweep: graphs in " << out << "/plots\n";
        else {
            std::cerr << "nmsweep: " << why << "\n";
            return 1;
        }
    }
    return g.failed || g.missing ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string file, out;
    // hardware_concurrency may give 0; that is raised to 1 further on.
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    // Progress is written line by line when standard error is not a terminal.
    bool want_plot = false, slurm = false, gather_only = false, lines = !isatty(2);
    SlurmOptions so;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument as the value; without one, the option falls through to the
        // usage error.
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "-o" && next(out)) continue;
        if (a == "-j" && next(v)) {
            // atoi gives 0 for text that is not a number, which is refused; "4x" is taken as 4.
            jobs = std::atoi(v.c_str());
            if (jobs < 1) {
                std::cerr << "nmsweep: -j takes a number of workers above 0\n";
                return 2;
            }
        } else if (a == "--plot") want_plot = true;
        else if (a == "--progress-lines") lines = true;
        else if (a == "--slurm") slurm = true;
        else if (a == "--gather") gather_only = true;
        else if (a == "--wait") so.wait = true;
        else if (a == "--partition" && next(so.partition)) continue;
        else if (a == "--time" && next(so.time)) continue;
        else if (a == "--mem" && next(so.mem)) continue;
        else if (file.empty() && !a.empty() && a[0] != '-') file = a;
        else {
            std::cerr << usage;
            return 2;
        }
    }
    // --slurm and --gather together are a usage error.
    if (file.empty() || (slurm && gather_only)) {
        std::cerr << usage;
        return 2;
    }
    if (jobs < 1) jobs = 1;
    Sweep s;
    std::string why;
    if (!read_sweep(file, s, why)) {
        std::cerr << "nmsweep: " << why << "\n";
        return 1;
    }
    // The default output folder comes from the sweep file's stem: "motor.sweep" gives
    // "motor-sweep", relative to the current folder.
    if (out.empty()) out = fs::path(file).stem().string() + "-sweep";
    const std::vector<Point> pts = points(s);
    // --gather neither prepares nor runs any point.
    if (gather_only) return finish(out, s, pts, want_plot);

    const Programs prog{program("nmmesh", "nmmesh"), program("meshgen", "nmgrid"), program("solver", "nmstat"),
                        program("nmcalc", "nmcalc")};
    std::vector<int> todo;
    int skipped = 0;
    // Done points keep their folders untouched, and the rest are made afresh. The first failure to
    // prepare a point stops the program before anything runs.
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        if (point_done(out, i, s, pts[k])) {
            ++skipped;
            continue;
        }
        if (!prepare_point(out, i, s, pts[k], prog, why)) {
            std::cerr << "nmsweep: point " << i << " in " << point_dir(out, i) << ": " << why << "\n";
            return 1;
        }
        todo.push_back(i);
    }
    std::cout << "nmsweep: " << pts.size() << " points in " << out << "/points";
    if (skipped) std::cout << ", " << skipped << " done before";
    std::cout << "\n" << std::flush;

    if (slurm) {
        // Only the points still to do go into the array; when none are left, the program gathers
        // straight away.
        if (!todo.empty()) {
            const std::string script = (fs::path(out) / "sweep.sbatch").string();
            if (!write_atomic(script, slurm_script(out, todo, so))) {
                std::cerr << "nmsweep: " << script << " cannot be written\n";
                return 1;
            }
            // --parsable makes sbatch print the job id. With --wait, sbatch returns only when the
            // job ends and gives the job's exit code, so a nonzero status is accepted there and
            // the failures show up in the gathering.
            const std::string cmd = std::string("sbatch --parsable") + (so.wait ? " --wait" : "") + " '" + script + "'";
            FILE* p = popen(cmd.c_str(), "r");
            std::string id;
            char b[256];
            while (p && std::fgets(b, sizeof b, p)) id += b;
            const int st = p ? pclose(p) : -1;
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
            // An empty job id is an error in every case.
            if (id.empty() || (st != 0 && !so.wait)) {
                std::cerr << "nmsweep: sbatch did not take the job array (" << cmd << ")\n";
                return 1;
            }
            // The id is kept in slurm.job; a failure to write it is ignored.
            write_atomic((fs::path(out) / "slurm.job").string(), id + "\n");
            std::cout << "nmsweep: job array " << id << " of " << todo.size() << " points submitted\n";
            if (!so.wait) {
                std::cout << "nmsweep: when it has ended: nmsweep " << file << " -o " << out << " --gather\n";
                return 0;
            }
        }
        return finish(out, s, pts, want_plot);
    }
    // Runs the remaining points here with the given number of workers, then gathers them.
    run_local(out, todo, jobs, lines);
    return finish(out, s, pts, want_plot);
}
