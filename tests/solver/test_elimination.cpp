// The blocked, shared elimination against the plain step-by-step one: the
// factors, the right-hand side and the solution bit for bit, whatever the
// number of threads.
#include "common/console.hpp"
#include "solver/nmstat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace solver;

namespace {

// The elimination one pivot and one row at a time, as the band solver did
// before its steps were blocked and shared, and the back substitution.
void plain_solve(int nno, int mb)
{
    auto& vdr = result.vdr;
    for (int n = 1; n <= nno - 1; ++n) {
        const float d = sse(n, n);
        if (d < 0.0f) continue;
        const int m = std::min(n + mb, nno);
        float* row_n = &sse(n, n);
        for (int k = n + 1; k <= m; ++k)
            if (std::fabs(row_n[k - n]) < 1e-16f) row_n[k - n] = 0.0f;
        for (int k = n + 1; k <= m; ++k) {
            const double f = static_cast<double>(row_n[k - n]) / static_cast<double>(d);
            if (std::fabs(f) < 1e-19) continue;
            if (std::fabs(vdr(n)) >= 1e-16f)
                vdr(k) = static_cast<float>(static_cast<double>(vdr(k)) - f * static_cast<double>(vdr(n)));
            float* row_k = &sse(k, k);
            for (int l = k; l <= m; ++l)
                row_k[l - k] = static_cast<float>(static_cast<double>(row_k[l - k]) -
                                                  static_cast<double>(row_n[l - n]) * f);
        }
    }
    back_substitution(nno, mb);  // unchanged
}

struct System {
    std::vector<float> ss, vdr;
};

// A symmetric band system with what the elimination treats specially:
// rows marked eliminated (diagonal -1, their row and column cleared as the
// imposed values leave them), entries below the flush level, multipliers
// below the skip level, right-hand sides too small to carry, and one zero
// pivot (its multipliers are not numbers).
System random_system(int nno, int mb, unsigned seed, bool zero_pivot)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 19);
    const int mbb = mb + 1;
    System s{std::vector<float>(static_cast<std::size_t>(nno) * mbb, 0.0f), std::vector<float>(nno, 0.0f)};
    auto at = [&](int i, int j) -> float& { return s.ss[static_cast<std::size_t>(i - 1) * mbb + (j - i)]; };
    for (int i = 1; i <= nno; ++i) {
        at(i, i) = 4.0f * static_cast<float>(mb) + u(gen);
        for (int j = i + 1; j <= std::min(i + mb, nno); ++j) {
            switch (pick(gen)) {
            case 0: at(i, j) = 3e-17f; break;   // flushed
            case 1: at(i, j) = 2e-16f; break;   // kept, but its multiplier is skipped
            case 2: case 3: case 4: break;      // zero
            default: at(i, j) = u(gen);
            }
        }
        s.vdr[i - 1] = pick(gen) == 0 ? 5e-17f : u(gen);
    }
    for (int i = 3; i <= nno; i += 7) {  // eliminated rows
        for (int k = std::max(1, i - mb); k < i; ++k) at(k, i) = 0.0f;
        for (int j = i + 1; j <= std::min(i + mb, nno); ++j) at(i, j) = 0.0f;
        at(i, i) = -1.0f;
        s.vdr[i - 1] = 0.0f;
    }
    if (zero_pivot && nno > 40) at(nno - 20, nno - 20) = 0.0f;
    return s;
}

struct Outcome {
    std::vector<float> ss, vdr, vv;
    std::string transcript;
};

// Loads the system, runs `eliminate`, and collects the store, the
// right-hand side, the solution and what was printed.
template <class F> Outcome run_on(const System& s, int nno, int mb, F eliminate)
{
    bband.mbb = mb + 1;
    sscomum.ss.resize(static_cast<int>(s.ss.size()));
    result.vdr.resize(nno);
    result.vv.resize(nno);
    std::copy(s.ss.begin(), s.ss.end(), sscomum.ss.data());
    std::copy(s.vdr.begin(), s.vdr.end(), result.vdr.data());
    std::fill(result.vv.data(), result.vv.data() + nno, 7.0f);
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    eliminate();
    common::console() = saved;
    Outcome o;
    o.ss.assign(sscomum.ss.data(), sscomum.ss.data() + s.ss.size());
    o.vdr.assign(result.vdr.data(), result.vdr.data() + nno);
    o.vv.assign(result.vv.data(), result.vv.data() + nno);
    o.transcript = out.str();
    return o;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Elimination, SharedAndBlockedStepsGiveThePlainBits)
{
    // Bands narrower and wider than a block of pivots and than the width
    // below which one thread works alone; sizes that leave a partial last
    // block; a band wider than the system.
    const struct { int nno, mb; bool zero_pivot; } cases[] = {
        {1, 0, false}, {2, 1, false}, {37, 5, false}, {100, 60, false}, {100, 150, false},
        {333, 47, true}, {333, 48, true}, {517, 97, true}, {1201, 130, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("nno " + std::to_string(c.nno) + ", mb " + std::to_string(c.mb));
        const System s = random_system(c.nno, c.mb, 17u + static_cast<unsigned>(c.nno), c.zero_pivot);
        const Outcome reference = run_on(s, c.nno, c.mb, [&] { plain_solve(c.nno, c.mb); });
        std::string transcript;
        for (int threads : {1, 2, 3, 5}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Outcome o = run_on(s, c.nno, c.mb, [&] { gauss_elimination(c.nno, c.mb, threads); });
            EXPECT_TRUE(same_bits(o.ss, reference.ss));
            EXPECT_TRUE(same_bits(o.vdr, reference.vdr));
            EXPECT_TRUE(same_bits(o.vv, reference.vv));
            // The progress marks do not depend on the threads either.
            if (threads == 1) transcript = o.transcript;
            EXPECT_EQ(o.transcript, transcript);
        }
    }
}

} // namespace
