// Runs the solver in-process on a problem built in memory, with scripted
// console answers, in a scratch directory holding the sample library.
#pragma once

#include "common/console.hpp"
#include "examples/samples/gridproblem.hpp"
#include "solver/nmstat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <iostream>
#include <sstream>
#include <string>

namespace fixture {

inline std::filesystem::path scratch(const std::string& name)
{
    // One folder per test process: CTest runs tests side by side.
    auto dir = std::filesystem::temp_directory_path() / ("numag_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(NUMAG_EXAMPLES) + "/nmmat.dat", dir / "nmmat.dat");
    return dir;
}

struct Solve {
    std::string transcript;
    std::string file;   // the problem file after the run
    solver::Run run;
};

// Writes p as prob.elf in a scratch directory and solves it with the answers
// given (one per line, after the file name).  With to_stderr the console
// output goes to standard error (where death tests look for messages).
inline Solve solve(const std::string& tag, const files::ProblemData& p, const std::string& answers,
                   bool to_stderr = false, const std::string& library = {})
{
    const auto dir = scratch(tag);
    if (!library.empty()) std::ofstream(dir / "nmmat.dat", std::ios::binary) << library;
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    EXPECT_TRUE(samples::write(p, "prob.elf"));
    std::istringstream in("prob\n" + answers);
    std::ostringstream out;
    const common::Console saved = common::console();
    common::console() = common::Console{&in, to_stderr ? static_cast<std::ostream*>(&std::cerr) : &out};
    Solve s;
    solver::run(s.run);
    common::console() = saved;
    std::filesystem::current_path(here);
    s.transcript = out.str();
    std::ifstream f(dir / "prob.elf", std::ios::binary);
    s.file.assign(std::istreambuf_iterator<char>(f), {});
    std::filesystem::remove_all(dir);
    return s;
}

// Concentric cylinders of radii 10 and 50 mm at 0 and 100 V (axisymmetric:
// y is the radius), `width` mm long, n intervals in the radius:
// V = 100 ln(r / 10) / ln 5.
inline files::ProblemData cylinder(int n, float width = 20.0f, bool triangles = false)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.triangles = triangles;
    g.xs = samples::spaced(0.0f, width, 2);
    g.ys = samples::spaced(10.0f, 50.0f, n);
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float, float y) { return std::fabs(y - 10.0f) < 1e-4f; });
    samples::impose(p, 100.0f, [](float, float y) { return std::fabs(y - 50.0f) < 1e-4f; });
    return p;
}

} // namespace fixture
