// Damaged problem files: whatever the damage, reading ends normally or with
// a message naming the file (status 1) — never a crash, a hang or an abort.
#include "common/console.hpp"
#include "files/problem.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace files;

namespace {

// Two quadrilaterals on a 3-by-2 grid of six nodes, with one region outline, one boundary line and
// one periodic pair, so that damage can land in many kinds of block.
ProblemData small_problem()
{
    ProblemData p;
    p.fatul = 1000.0f;
    Region r;
    r.x = {0, 2, 2, 0, 0};
    r.y = {0, 0, 1, 1, 0};
    p.regions.push_back(r);
    BoundaryLine l;
    l.nodes = {1, 2, 3};
    p.lines.push_back(l);
    p.nno = 6;
    p.nel = 2;
    p.ktri.resize(2, 5);
    const int k[2][5] = {{1, 2, 5, 4, 1}, {2, 3, 6, 5, 2}};
    for (int e = 1; e <= 2; ++e)
        for (int j = 1; j <= 5; ++j) p.ktri(e, j) = k[e - 1][j - 1];
    p.cotri.resize(2);
    p.cotrf.resize(2);
    p.x.resize(6);
    p.y.resize(6);
    for (int i = 1; i <= 6; ++i) {
        // Node i sits at column (i-1)%3, row (i-1)/3; node 5 is at (1, 1).
        p.x(i) = static_cast<float>((i - 1) % 3);
        p.y(i) = static_cast<float>((i - 1) / 3);
    }
    p.pairs.resize(1, 2);
    p.pairs(1, 1) = 1;
    p.pairs(1, 2) = 3;
    return p;
}

// Reads text in a child process; returns its wait status.
int read_in_child(const std::string& text)
{
    // The reader runs in a child, so a crash or abort kills only the child and the parent sees it
    // in the wait status.
    const pid_t pid = fork();
    if (pid == 0) {
        std::ostringstream sink;
        // The reader's messages go to a string rather than the test log.
        common::console().out = &sink;
        // A reader that hangs is ended by SIGALRM after 10 seconds, which counts as a death by
        // signal.
        alarm(10);
        std::istringstream is(text);
        ProblemData q;
        read_problem(is, "damaged.elf", q);
        // _exit skips the test framework's exit handlers, which belong to the parent.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(DamagedFiles, NeverCrash)
{
    std::ostringstream os;
    write_problem(os, small_problem());
    const std::string good = os.str();
    // The undamaged text must read with status 0, or no trial's verdict means anything.
    ASSERT_EQ(read_in_child(good), 0);
    // A fixed seed makes the 300 trials repeatable.
    std::mt19937 rng(2024);
    const char alphabet[] = "0123456789ABCDEF *\r\nxZ-";
    int stopped = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::string t = good;
        const int kind = trial % 3;
        if (kind == 0) {  // truncated anywhere
            // The new size is drawn from 0 to size inclusive, so both empty text and the whole
            // file can occur.
            t.resize(std::uniform_int_distribution<std::size_t>(0, t.size())(rng));
        } else {  // a few bytes changed
            const int n = 1 + trial % 5;
            // The upper bound sizeof alphabet - 2 leaves out the terminating NUL of the literal.
            for (int k = 0; k < n; ++k)
                t[std::uniform_int_distribution<std::size_t>(0, t.size() - 1)(rng)] =
                    alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 2)(rng)];
        }
        const int status = read_in_child(t);
        ASSERT_TRUE(WIFEXITED(status)) << "trial " << trial << " ended by signal " << WTERMSIG(status);
        ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == common::stop_status) << "trial " << trial;
        stopped += WEXITSTATUS(status) == common::stop_status;
    }
    EXPECT_GT(stopped, 50);  // most damage is reported
}

} // namespace
