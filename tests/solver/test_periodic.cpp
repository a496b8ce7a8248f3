// Periodic and anti-periodic pairs.
#include "solver_fixture.hpp"

#include <cmath>
#include <random>

using namespace solver;

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// Conductors in a slot between two flux lines (A = 0 at y = 0 and y = 40 mm),
// one every 20 mm along x.  `periods` of the pattern; `sign2` is the sign of
// the current in the second period.  With currents of one sign the field of
// the endless row is even about the mid-lines between conductors (free
// sides); with alternating signs it is odd there (sides at A = 0).
files::ProblemData slots(int periods, float sign2, bool iron = false)
{
    samples::Grid g;
    if (iron) g.material = [](float, float y) { return y > 27.0f || y < 8.0f ? 2 : 1; };
    g.fatul = 1000.0f;
    g.xs = samples::spaced(0.0f, 20.0f * static_cast<float>(periods), 8 * periods);
    g.ys = samples::spaced(0.0f, 40.0f, 8);
    g.source = [sign2](float x, float y) {
        const float u = std::fmod(x, 20.0f);
        if (u < 7.5f || u > 12.5f || y < 10.0f || y > 25.0f) return 0.0f;
        return x < 20.0f ? 1.0f : sign2;
    };
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float, float y) { return near(y, 0.0f); });
    samples::impose(p, 0.0f, [](float, float y) { return near(y, 40.0f); });
    if (sign2 < 0.0f) {
        const float right = 20.0f * static_cast<float>(periods);
        samples::impose(p, 0.0f, [](float x, float) { return near(x, 0.0f); });
        samples::impose(p, 0.0f, [right](float x, float) { return near(x, right); });
    }
    return p;
}

// One period whose sides x = 0 and x = 20 are tied node by node.
files::ProblemData one_period(int nonper, bool iron = false)
{
    files::ProblemData p = slots(1, 1.0f, iron);
    p.nonper = nonper;
    std::vector<std::pair<int, int>> pairs;
    for (int i = 1; i <= p.nno; ++i)
        if (p.x(i) == 0.0f)
            for (int k = 1; k <= p.nno; ++k)
                if (p.x(k) == 20.0f && p.y(k) == p.y(i)) pairs.emplace_back(i, k);
    p.pairs.resize(static_cast<int>(pairs.size()), 2);
    for (std::size_t j = 0; j < pairs.size(); ++j) {
        p.pairs(static_cast<int>(j) + 1, 1) = pairs[j].first;
        p.pairs(static_cast<int>(j) + 1, 2) = pairs[j].second;
    }
    return p;
}

// Potentials of a solve by position (metres).
std::vector<std::tuple<float, float, float>> by_position(int nno)
{
    std::vector<std::tuple<float, float, float>> v;
    for (int i = 1; i <= nno; ++i) v.emplace_back(bdados.xcor(i), bdados.ycor(i), result.vv(i));
    return v;
}

float at(const std::vector<std::tuple<float, float, float>>& v, float x, float y)
{
    for (const auto& [a, b, pot] : v)
        if (std::fabs(a - x) < 1e-7f && std::fabs(b - y) < 1e-7f) return pot;
    return NAN;
}

// Two periods with side boundaries free (their solution repeats every
// period by symmetry) against one period with periodic pairs; with the second
// period's current reversed, against anti-periodic pairs.  First and second
// order.
TEST(Periodic, OnePeriodMatchesTheWholeDevice)
{
    for (const char* order : {"", "S"}) {
        for (int nonper : {0, 1}) {
            const std::string answers = std::string(order) + "\n\n\n\n\n1\n";
            auto whole = fixture::solve("whole", slots(2, nonper == 0 ? 1.0f : -1.0f), answers);
            const auto w = by_position(whole.run.nno);
            auto half = fixture::solve("half", one_period(nonper), answers);
            EXPECT_NE(half.transcript.find(nonper ? "    Anti-Periodic Case" : "    Periodic Case"), std::string::npos);
            EXPECT_EQ(half.transcript.find("Not founded"), std::string::npos);
            const auto h = by_position(half.run.nno);
            float big = 0;
            for (const auto& t : w) big = std::fmax(big, std::fabs(std::get<2>(t)));
            int compared = 0;
            for (const auto& [x, y, pot] : h) {
                const float same = at(w, x, y);
                const float next = at(w, x + 0.02f, y);  // one period on
                ASSERT_FALSE(std::isnan(same));
                EXPECT_NEAR(pot, same, 1e-4f * big) << "order " << order << " nonper " << nonper;
                if (!std::isnan(next) && x < 0.0199f) {
                    EXPECT_NEAR(next, nonper ? -pot : pot, 1e-4f * big);
                    ++compared;
                }
            }
            EXPECT_GT(compared, 10);
        }
    }
}

// The same with saturable iron above the conductors, by Newton-Raphson.
TEST(Periodic, NonLinearOnePeriodMatchesTheWholeDevice)
{
    for (int nonper : {0, 1}) {
        // Currents that take the iron past its knee in each arrangement.
        const std::string answers = std::string("\n\n\nN\n30\n\n") + (nonper ? "200" : "2") + "\n";
        auto whole = fixture::solve("whole", slots(2, nonper == 0 ? 1.0f : -1.0f, true), answers);
        EXPECT_NE(whole.transcript.find("N.Raphson"), std::string::npos);
        EXPECT_EQ(whole.transcript.find("Insufficient"), std::string::npos);
        const auto w = by_position(whole.run.nno);
        auto half = fixture::solve("half", one_period(nonper, true), answers);
        EXPECT_EQ(half.transcript.find("Insufficient"), std::string::npos);
        float big = 0;
        for (const auto& t : w) big = std::fmax(big, std::fabs(std::get<2>(t)));
        for (const auto& [x, y, pot] : by_position(half.run.nno)) EXPECT_NEAR(pot, at(w, x, y), 2e-3f * big);
    }
}

TEST(Periodic, ExpansionOfThePairsInSecondOrder)
{
    reset_blocks();
    // Two columns of nodes: 1, 2, 3 at x = 0 and 5, 6, 7 at x = 1.
    bdados.xcor.resize(8);
    bdados.ycor.resize(8);
    for (int k = 0; k < 3; ++k) {
        bdados.xcor(k + 1) = 0.0f, bdados.ycor(k + 1) = static_cast<float>(k);
        bdados.xcor(k + 5) = 1.0f, bdados.ycor(k + 5) = static_cast<float>(k);
    }
    bdados.mrep.resize(3, 2);
    for (int k = 1; k <= 3; ++k) bdados.mrep(k, 1) = k, bdados.mrep(k, 2) = k + 4;
    int irep = 3;
    perimemo(irep);
    EXPECT_EQ(irep, 5);
    const float ex1[5] = {0, 0, 0, 0, 0}, ey1[5] = {0, 0.5f, 1, 1.5f, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(changebc.xme1[static_cast<std::size_t>(i)], ex1[i]);
        EXPECT_EQ(changebc.yme1[static_cast<std::size_t>(i)], ey1[i]);
        EXPECT_EQ(changebc.xme2[static_cast<std::size_t>(i)], 1.0f);
        EXPECT_EQ(changebc.yme2[static_cast<std::size_t>(i)], ey1[i]);
    }
    // (1, 5), (1, 6): the second pair repeats a first node and is dropped.
    bdados.mrep(2, 1) = 1, bdados.mrep(2, 2) = 6;
    irep = 2;
    perimemo(irep);
    EXPECT_EQ(irep, 1);
}

TEST(Periodic, PairNotFoundIsLeftOut)
{
    reset_blocks();
    bdados.xcor.resize(4);
    bdados.ycor.resize(4);
    const float xy[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 1; i <= 4; ++i) bdados.xcor(i) = xy[i - 1][0], bdados.ycor(i) = xy[i - 1][1];
    bband.padrao = std::sqrt(2.0f);
    changebc.xme1 = {0, 0, 0};
    changebc.yme1 = {0, 0.5f, 1};  // the midpoint has no node
    changebc.xme2 = {1, 1, 1};
    changebc.yme2 = {0, 0.5f, 1};
    std::ostringstream out;
    const auto saved = common::console();
    common::console().out = &out;
    int irep = 3;
    perirecu(irep, 4);
    common::console() = saved;
    EXPECT_EQ(irep, 2);
    EXPECT_EQ(bdados.mrep(2, 1), 2);
    EXPECT_EQ(bdados.mrep(2, 2), 4);
    EXPECT_EQ(out.str(), " Period; Not founded X,Y=0.000E+00 0.500E+00\n"
                         " Period; Not founded X,Y=0.100E+01 0.500E+00\n"
                         "    Periodic Pair   2 Left Out: a Node was not Found\n");
}

// Anti-periodic: in an element with two replaced nodes the entry between
// them keeps its sign; their entries with the third node change sign.
TEST(Periodic, AntiPeriodicSignsWithTwoReplacedNodes)
{
    reset_blocks();
    bdados.mrep.resize(2, 2);
    bdados.mrep(1, 1) = 1, bdados.mrep(1, 2) = 4;
    bdados.mrep(2, 1) = 2, bdados.mrep(2, 2) = 5;
    store_band(5, 4);
    const float ee[3][3] = {{4, -1, -2}, {-1, 5, -3}, {-2, -3, 6}};
    ssform(4, 5, 3, ee, 2, 1);  // nodes 4 and 5 become 1 and 2
    EXPECT_EQ(sse(1, 1), 4.0f);
    EXPECT_EQ(sse(2, 2), 5.0f);
    EXPECT_EQ(sse(1, 2), -1.0f);  // between the two replaced nodes: kept
    EXPECT_EQ(sse(1, 3), 2.0f);   // replaced - third: flipped
    EXPECT_EQ(sse(2, 3), 3.0f);
    EXPECT_EQ(sse(3, 3), 6.0f);
}

TEST(Periodic, PartnerTableEqualsTheSearchOfThePairs)
{
    reset_blocks();
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> node(1, 60);
    bdados.mrep.resize(40, 2);
    for (int k = 1; k <= 40; ++k) bdados.mrep(k, 1) = node(rng), bdados.mrep(k, 2) = node(rng);
    pairs_changed();
    for (int irep : {40, 17, 0})
        for (int n = 0; n <= 70; ++n) EXPECT_EQ(cherch(n, irep), cherch_linear(n, irep)) << n << " " << irep;
}

} // namespace
