// Banded Gauss elimination followed by iterative refinement, on a field that
// the elements of both orders reproduce exactly.
#include "solver_fixture.hpp"

#include <cmath>
#include <iostream>

using namespace solver;

namespace {

// nx x ny nodes one 1/1024 m apart: coordinates, element matrices and their
// sums are exact in 32 bits, so the assembled system's own solution is
// V = y, and what is left is the error of the solver.
// V = 0 on y = 0 and V = y on the top side; natural conditions on the other
// two sides, or the left side tied to the right one by periodic pairs.
files::ProblemData ramp(int nx, int ny, bool periodic)
{
    samples::Grid g;
    g.xs = samples::spaced(0.0f, static_cast<float>(nx - 1) / 1024.0f, nx - 1);
    g.ys = samples::spaced(0.0f, static_cast<float>(ny - 1) / 1024.0f, ny - 1);
    const float top = g.ys.back();
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float, float y) { return y == 0.0f; });
    samples::impose(p, top, [top](float, float y) { return y == top; });
    if (periodic) {
        const int n = static_cast<int>(g.ys.size());
        p.pairs.resize(n - 2, 2);
        for (int j = 1; j + 1 < n; ++j) {  // the corners are imposed
            p.pairs(j, 1) = samples::node_at(g, 0, j);
            p.pairs(j, 2) = samples::node_at(g, static_cast<int>(g.xs.size()) - 1, j);
        }
    }
    return p;
}

// The largest |V - y| over the nodes of the last solve, relative to the range.
double ramp_error(int nno)
{
    double err = 0, range = 0;
    for (int i = 1; i <= nno; ++i) {
        range = std::fmax(range, bdados.ycor(i));
        err = std::fmax(err, std::fabs(static_cast<double>(result.vv(i)) - bdados.ycor(i)));
    }
    return err / range;
}

// Answers after the file name: order, no plot, scalar potential, plane,
// linear, Gauss.
std::string answers(bool second) { return std::string(second ? "S\n" : "\n") + "\nS\n\n\nG\n"; }

TEST(Refinement, ExactFieldInBothOrders)
{
    // 10,472 nodes; the periodic pairs widen the band, so a smaller grid.
    const struct { const char* tag; int nx, ny; bool second, periodic; } cases[] = {
        {"first order", 119, 88, false, false},
        {"second order", 119, 88, true, false},
        {"first order, periodic", 60, 44, false, true},
        {"second order, periodic", 60, 44, true, true},
    };
    for (const auto& c : cases) {
        auto s = fixture::solve("ramp", ramp(c.nx, c.ny, c.periodic), answers(c.second));
        const double err = ramp_error(s.run.nno);
        std::cout << c.tag << ": " << s.run.nno << " nodes, half band " << s.run.mb << ", " << sscopy.passes
                  << " refinement passes, largest |V - y| " << err << " of the range\n";
        EXPECT_LT(err, 2e-5) << c.tag;
        EXPECT_GE(sscopy.passes, 1) << c.tag;
        EXPECT_LE(sscopy.passes, 4) << c.tag;
        // The console says nothing more than before.
        EXPECT_NE(s.transcript.find(" Matrix Solution ....   20%   40%   60%   80%  100%\n\n\n\n Min Pot="),
                  std::string::npos)
            << c.tag;
    }
}

// Without memory for the copy the factorisation's own solution is kept (its
// factor is in 64 bits, so it is already within the accuracy asked), and the
// console says so; the results are stored all the same.
TEST(Refinement, WithoutMemoryForTheCopy)
{
    for (bool second : {false, true}) {
        sscopy.budget = 0;
        auto s = fixture::solve("ramp0", ramp(119, 88, false), answers(second));
        sscopy.budget = static_cast<std::size_t>(-1);
        const double err = ramp_error(s.run.nno);
        std::cout << (second ? "second" : "first") << " order without refinement: largest |V - y| " << err
                  << " of the range\n";
        EXPECT_LT(err, 2e-5) << second;
        EXPECT_NE(s.transcript.find(" Matrix Solution ....   20%   40%   60%   80%  100%\n"
                                    " Matrix Copy not Allocated -- Solution without Refinement\n"),
                  std::string::npos)
            << second;
        EXPECT_NE(s.transcript.find(" Storing Results"), std::string::npos);
    }
}

} // namespace

namespace {

// The memory check weighs what the solver chosen stores (the store of the
// system, the factor or the conjugate-gradient terms) against what the
// machine can hold: below it the run goes on, above it the run stops with
// " Matrix Size Exceded" and leaves the problem file as it was.
TEST(MemoryCheck, WhatTheSolverStoresAgainstTheMachine)
{
    const files::ProblemData p = ramp(119, 88, false);
    for (const char* solver : {"G", ""}) {
        for (bool second : {false, true}) {
            const std::string a = std::string(second ? "S\n" : "\n") + "\nS\n\n\n" + solver + "\n";
            auto s = fixture::solve("mem", p, a);
            const std::size_t need = solver_bytes(s.run);
            EXPECT_GT(need, static_cast<std::size_t>(s.run.nno) * 40) << solver << second;
            EXPECT_LT(need, static_cast<std::size_t>(s.run.nno) * 2000) << solver << second;
            EXPECT_NE(s.transcript.find(" Storing Results"), std::string::npos);
            memory_limit = need - 1;
            s = fixture::solve("mem", p, a);
            memory_limit = 0;
            EXPECT_NE(s.transcript.find("\n\n Matrix Size Exceded\n"), std::string::npos) << solver << second;
            EXPECT_EQ(s.transcript.find(" Memory Allocation="), std::string::npos);
            EXPECT_EQ(s.file.find("* 260"), std::string::npos);
        }
    }
    EXPECT_GT(machine_bytes(), std::size_t{1} << 28);
}

} // namespace
