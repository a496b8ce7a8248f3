// Loading solved problems: the solver's second-order numbering rebuilt to the
// bit, every stored kind's potentials, and the element fields of a known
// potential.
#include "codec/cdhex.hpp"
#include "examples/samples/solved.hpp"
#include "post/nmpost.hpp"
#include "post_fixture.hpp"

#include <cmath>
#include <functional>
#include <type_traits>

namespace {

// Loads the problem file text as prob.elf, answering the name prompt.
post::Run load(const std::string& tag, const std::string& file, const std::string& answers = "prob\n",
               bool to_stderr = false, bool without_library = false)
{
    const auto dir = fixture::scratch("post_" + tag);
    if (without_library) std::filesystem::remove(dir / "nmmat.dat");
    std::filesystem::copy_file(std::string(NUMAG_EXAMPLES) + "/nmterm.dat", dir / "nmterm.dat");
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    if (!file.empty()) std::ofstream("prob.elf", std::ios::binary) << file;
    std::istringstream in(answers);
    std::ostringstream out;
    const common::Console saved = common::console();
    common::console() = common::Console{&in, to_stderr ? static_cast<std::ostream*>(&std::cerr) : &out};
    post::Run r;
    post::load(r);
    common::console() = saved;
    std::filesystem::current_path(here);
    return r;
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A 4 x 4 plate with periodic (or anti-periodic) pairs between its left and
// right sides, a source in one corner element, A = 0 at the bottom and top.
files::ProblemData periodic_plate(int nonper)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::spaced(0.0f, 40.0f, 4);
    g.ys = samples::spaced(0.0f, 40.0f, 4);
    g.source = [](float x, float y) { return x < 10.0f && y < 10.0f ? 1.0f : 0.0f; };
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float, float y) { return std::fabs(y) < 1e-4f || std::fabs(y - 40.0f) < 1e-4f; });
    p.nonper = nonper;
    p.pairs.resize(3, 2);
    for (int j = 1; j <= 3; ++j) {
        p.pairs(j, 1) = samples::node_at(g, 0, j);
        p.pairs(j, 2) = samples::node_at(g, 4, j);
    }
    return p;
}

files::ProblemData polar_ring()
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.polar = true;
    g.xs = samples::spaced(10.0f, 30.0f, 4);
    g.ys = samples::spaced(0.0f, 90.0f, 6);
    g.source = [](float r, float) { return r < 15.0f ? 1.0f : 0.0f; };
    files::ProblemData p = samples::mesh(g);
    samples::impose(p, 0.0f, [](float x, float y) { return std::hypot(x, y) > 29.99f; });
    return p;
}

struct SecondOrderCase {
    const char* name;
    files::ProblemData problem;
    const char* answers;   // the solver's answers after the file name
};

} // namespace

// The post-processor numbers the second-order nodes exactly as the solver
// did, and the first-order potentials are the solver's at the corners.
TEST(PostLoad, SecondOrderNumberingIsTheSolvers)
{
    const SecondOrderCase cases[] = {
        {"cylinder_axi_scalar", fixture::cylinder(8), "S\n\nS\nA\n\nG\n"},
        {"cylinder_triangles", fixture::cylinder(6, 20.0f, true), "S\n\nS\n\n\nG\n"},
        {"ccore", samples::sample("ccore"), "S\n\n\n\nG\n2\n"},
        {"solenoid_axi_vector", samples::sample("solenoid"), "S\n\nA\n\nG\n1\n"},
        {"periodic", periodic_plate(0), "S\n\n\n\nG\n1\n"},
        {"antiperiodic", periodic_plate(1), "S\n\n\n\nG\n1\n"},
        {"polar", polar_ring(), "S\n\n\n\nG\n1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = fixture::solve(c.name, c.problem, c.answers);
        ASSERT_NE(s.file.find("* 340"), std::string::npos) << s.transcript;
        const post::Run r = load(c.name, s.file);
        ASSERT_EQ(post::parm1.ior, 2);
        ASSERT_EQ(r.nns, s.run.nno);
        int differ = 0;
        for (int j = 1; j <= r.nns; ++j)
            differ += post::cmn44.xcor(j) != solver::bdados.xcor(j) || post::cmn44.ycor(j) != solver::bdados.ycor(j);
        for (int e = 1; e <= r.ne; ++e)
            for (int k = 1; k <= 9; ++k) differ += post::cmn22.ktri(e, k) != solver::bdados.ktri(e, k);
        EXPECT_EQ(differ, 0);
        // Corner c of element e is first-order node no(e, c) and second-order
        // node ktri(e, 2c - 1): restab gave it that node's potential.
        const bool axi_vector = r.iaxe == 1 && r.ikind == 1;
        for (int e = 1; e <= r.ne; ++e)
            for (int k = 1; k <= 4 && post::cmn11.no(e, k) != 0; ++k) {
                const int n = post::cmn11.no(e, k), j = post::cmn22.ktri(e, 2 * k - 1);
                ASSERT_EQ(post::cmn4.v(n), post::cmn44.vs(j));
                // the file keeps the potentials to the codec's precision
                if (!axi_vector) {
                    ASSERT_NEAR(post::cmn44.vs(j), solver::result.vv(j), 1e-6f * std::fabs(solver::result.vv(j)) + 1e-30f);
                }
            }
    }
}

// Every stored kind: its cases are counted, the last is in memory after
// loading, and a chosen case brings back its own potentials.
TEST(PostLoad, EveryKindLoadsItsCases)
{
    for (int order : {1, 2})
        for (int ncle : {15, 20, 40, 41, 50, 60, 61, 62}) {
            SCOPED_TRACE("kind " + std::to_string(ncle) + " order " + std::to_string(order));
            const auto dir = fixture::scratch("kinds");
            ASSERT_TRUE(samples::write_solved((dir / "prob.elf").string(), ncle, 3, order));
            const std::string text = read_file((dir / "prob.elf").string());
            post::Run r;
            {
                // the curve files of kind 50 stand beside the problem file
                const auto d2 = fixture::scratch("post_kinds");
                if (ncle == 50)
                    for (const char* f : {"probc.plt", "probt.plt"}) std::filesystem::copy_file(dir / f, d2 / f);
                std::filesystem::copy_file(std::string(NUMAG_EXAMPLES) + "/nmterm.dat", d2 / "nmterm.dat");
                std::ofstream(d2 / "prob.elf", std::ios::binary) << text;
                const auto here = std::filesystem::current_path();
                std::filesystem::current_path(d2);
                std::istringstream in("prob\n");
                std::ostringstream out;
                const common::Console saved = common::console();
                common::console() = common::Console{&in, &out};
                post::load(r);
                for (int k : {2, 3}) {
                    r.nn = r.nnacu;
                    post::posit(r, k);
                    if (post::parm1.ior == 2) post::restab(r.nn, r.nns, r.ikind, r.iaxe, r.ncle);
                    for (int i = 1; i <= r.nn; ++i) {
                        const float x = post::cmn4.x(i), y = post::cmn4.y(i);
                        // the file keeps the values to the codec's precision
                        auto near = [](float got, float want) { return std::fabs(got - want) <= 1e-6f * std::fabs(want); };
                        ASSERT_TRUE(near(post::cmn4.v(i), samples::solved_potential(k, x, y))) << "node " << i;
                        if (ncle == 20) {
                            ASSERT_TRUE(near(post::cmn4.vi(i), samples::solved_second(k, x, y)));
                        }
                        if (ncle == 40 || ncle == 41 || ncle == 50 || ncle == 61 || ncle == 62) {
                            ASSERT_TRUE(near(post::cmn5.vdadt(i), samples::solved_second(k, x, y)));
                        }
                    }
                }
                common::console() = saved;
                std::filesystem::current_path(here);
            }
            EXPECT_EQ(r.nbp, 3);
            EXPECT_EQ(r.ncle, ncle);
            EXPECT_EQ(r.nold, 3);
            if (ncle == 50) {
                EXPECT_EQ(r.ifon, 2);
                EXPECT_EQ(post::bdess.vipdes(3, 2), 10.0f * 203.0f);
            }
            if (ncle >= 60) {
                EXPECT_FLOAT_EQ(r.xlect1, 0.3f);
            }
        }
}

// A potential linear in x and y has the same negative gradient in every
// element, first and second order: A = 2e-3 (2x + y) for case 2.
TEST(PostLoad, ElementFieldsOfALinearPotential)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const auto dir = fixture::scratch("linear");
        ASSERT_TRUE(samples::write_solved((dir / "prob.elf").string(), 15, 2, order));
        post::Run r = load("linear", read_file((dir / "prob.elf").string()));
        // The last case (2) is in memory; no sources and no magnets.
        {
            post_fixture::Console quiet("\n");
            post::campos(r.ncle, r.xlect, r.ne, r.nn, r.iaxe, r.ikind, r.imag, r.nrtip, r.nea, r.nna, r.xlost);
        }
        for (int e = 1; e <= r.ne; ++e) {
            EXPECT_NEAR(post::cmn5.hxq(e), -4e-3f, 1e-7f);
            EXPECT_NEAR(post::cmn5.hyq(e), -2e-3f, 1e-7f);
        }
        EXPECT_EQ(r.nea, 4 * r.ne);
        EXPECT_EQ(r.nna, r.nn + r.ne);
        for (int n = 1; n <= r.nna; ++n) EXPECT_NEAR(post::cmn3.campn(n), std::sqrt(20e-6f), 1e-7f);
    }
}

// The expanded triangles are found in table order.
TEST(PostLoad, PointsFindTheirExpandedTriangle)
{
    const auto dir = fixture::scratch("shared");
    ASSERT_TRUE(samples::write_solved((dir / "prob.elf").string(), 15, 1, 1));
    post::Run r = load("shared", read_file((dir / "prob.elf").string()));
    {
        post_fixture::Console quiet("\n");
        post::campos(r.ncle, r.xlect, r.ne, r.nn, r.iaxe, r.ikind, r.imag, r.nrtip, r.nea, r.nna, r.xlost);
    }
    // Element 1 (0..10 mm square) is split into triangles 1..4 around its centre.
    EXPECT_EQ(post::tproc(0.005f, 0.0025f, r.nea), 1);   // inside triangle 1, a little above the bottom side
    EXPECT_EQ(post::tproc(0.0075f, 0.005f, r.nea), 2);   // inside triangle 2, right of the centre
    EXPECT_EQ(post::tproc(0.015f, 0.0025f, r.nea), 5);   // element 2's first triangle
    EXPECT_EQ(post::tproc(0.5f, 0.5f, r.nea), 0);        // outside
}


namespace {

// A solved first-order file (two cases) as text.
std::string solved_text(int ncle = 15, int order = 1)
{
    const auto dir = fixture::scratch("text");
    EXPECT_TRUE(samples::write_solved((dir / "prob.elf").string(), ncle, 2, order));
    return read_file((dir / "prob.elf").string());
}

std::string encoded(std::initializer_list<int> values)
{
    std::ostringstream os;
    codec::hinout(os);
    const std::vector<int> v(values);
    codec::afhit(v.data(), static_cast<int>(v.size()));
    return os.str();
}

std::string replaced_all(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Bad input ends the run with one message naming the cause, never a crash.
TEST(PostLoadDeathTest, BadInputEndsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string good = solved_text();
    const std::string first_order_as_second = replaced_all(
        replaced_all(good, "* 280    1    1\r\n" + encoded({1}), "* 280    1    1\r\n" + encoded({2})),
        "* 280    1    2\r\n" + encoded({1}), "* 280    1    2\r\n" + encoded({2}));
    const struct {
        const char* name;
        std::string file;
        std::string answers;
        int status;
        const char* message;
    } cases[] = {
        {"unsolved", good.substr(0, good.find("* 260")) + "* 999    0    0\r\n", "prob\n", 1,
         "Problem is unsolved: There are no Potentials"},
        {"truncated in the potentials", good.substr(0, good.rfind("* 340") + 40), "prob\n", 1,
         "ends inside block 340"},
        {"unknown kind", solved_text(99), "prob\n", 1, "Error in Ncle, ncle =  99"},
        {"nodes beyond the tables", good.substr(0, good.find("* 200")) + "* 200    4    1\r\n" +
                                        encoded({300001, 12, 0}), "prob\n", 1, "Nodes  *300001 Exceeds the Limit of  300000"},
        {"end of input at the name", good, "", 2, "End of input"},
        {"second order on another mesh", first_order_as_second, "prob\n", 1, "they were not Computed on this Mesh"},
        {"a name that is not there, then end of input", good, "other\n", 2, "End of input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(load("bad", c.file, c.answers, true), ::testing::ExitedWithCode(c.status), c.message);
    }
}

// Without its material library the run ends naming the file.
TEST(PostLoadDeathTest, MissingLibrary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string good = solved_text();
    EXPECT_EXIT(load("nolib", good, "prob\n", true, true), ::testing::ExitedWithCode(1), "nmmat.dat: cannot be opened");
}

namespace {

// The text with one integer (real) group of the first block whose header
// starts with `header` changed: group `group` (from 0) of that block, of n
// values each before it, read with the codec, changed by `change` and
// written back in its place.
template <typename T>
std::string with_group(const std::string& text, const std::string& header, int group, int n,
                       const std::function<void(std::vector<T>&)>& change)
{
    const auto at = text.find(header);
    EXPECT_NE(at, std::string::npos) << header;
    std::istringstream is(text);
    is.seekg(static_cast<std::streamoff>(text.find('\n', at) + 1));
    codec::hinin(is);
    std::vector<T> v(static_cast<std::size_t>(n));
    for (int g = 0; g < group; ++g) {
        if constexpr (std::is_same_v<T, int>) codec::lechi(v.data(), n);
        else codec::lechr(v.data(), n);
    }
    const auto from = static_cast<std::size_t>(is.tellg());
    if constexpr (std::is_same_v<T, int>) codec::lechi(v.data(), n);
    else codec::lechr(v.data(), n);
    const auto to = static_cast<std::size_t>(is.tellg());
    change(v);
    std::ostringstream os;
    codec::hinout(os);
    if constexpr (std::is_same_v<T, int>) codec::afhit(v.data(), n);
    else codec::afhrt(v.data(), n);
    return text.substr(0, from) + os.str() + text.substr(to);
}

std::string with_ints(const std::string& text, const std::string& header, int group, int n,
                      const std::function<void(std::vector<int>&)>& change)
{
    return with_group<int>(text, header, group, n, change);
}

// The sample file of one case of a kind and order.
std::string one_case(int ncle, int order = 1) { return post_fixture::solved_sample(ncle, order); }

} // namespace

// Result blocks that lie about what they hold are refused naming the block,
// never read into the tables nor taken with wrong potentials.
TEST(PostLoadDeathTest, DamagedResultsAreRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The 4 x 3 plate of the samples: 12 elements, 20 nodes (51 of second order).
    const std::string k10 = one_case(15), k60 = one_case(60), second = one_case(15, 2);
    auto set = [](int k, int v) { return [k, v](std::vector<int>& g) { g[static_cast<std::size_t>(k)] = v; }; };
    const std::string no260 =
        k10.substr(0, k10.find("* 260")) + k10.substr(k10.find("* 280"));
    std::string k60_360 = k60;
    k60_360.replace(k60_360.find("* 360   20"), 10, "* 360    1");
    const struct {
        const char* name;
        std::string file;
        const char* message;
    } cases[] = {
        {"element order 0", with_ints(k10, "* 280", 0, 1, set(0, 0)), "block 280 gives the element order 0 "},
        {"element order 3", with_ints(k10, "* 280", 0, 1, set(0, 3)), "block 280 gives the element order 3 "},
        {"element order -1", with_ints(k10, "* 280", 0, 1, set(0, -1)), "block 280 gives the element order -1 "},
        {"step element at node 0", with_ints(k60, "* 350", 0, 12, set(0, 0)),
         "block 350 gives element 1 the node 0, block 360 holds the nodes 1 to 20"},
        {"step element beyond the step's nodes", with_ints(k60, "* 350", 2, 12, set(4, 99999)),
         "block 350 gives element 5 the node 99999, block 360 holds the nodes 1 to 20"},
        {"step material 0", with_ints(k60, "* 350", 4, 12, set(0, 0)), "block 350 gives element 1 the material 0"},
        {"step with other elements", [&] {
             std::string t = k60;
             t.replace(t.find("* 350   12"), 10, "* 350   11");
             return t;
         }(), "block 350 holds 11 elements, block 200 12"},
        {"step nodes announced short", k60_360, "block 350 gives element 1 the node 2, block 360 holds the nodes 1 to 1"},
        {"region material 0", with_ints(k10, "*  30", 0, 2, set(0, 0)), "block 30 of region 1 has material 0"},
        {"region material 31", with_ints(k10, "*  30", 0, 2, set(0, 31)), "block 30 of region 1 has material 31"},
        {"second order said first", with_ints(second, "* 280", 0, 1, set(0, 1)),
         "block 340 holds 51 potentials, the first-order mesh 20 nodes"},
        {"negative extra unknowns", with_ints(k60, "* 330", 0, 2, set(1, -1)),
         "block 330 gives a negative count of extra unknowns"},
        {"geometry 5", with_ints(k10, "* 260", 0, 1, set(0, 5)), "block 260 gives the geometry 5"},
        {"potential 2", with_ints(k10, "* 260", 1, 1, set(0, 2)), "block 260 gives the potential 2"},
        {"potentials without their description", no260, "block 340 comes before block 260"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(load("damaged", c.file, "prob\n", true), ::testing::ExitedWithCode(1),
                    std::string("Error: file prob.elf: ") + c.message);
    }
}
