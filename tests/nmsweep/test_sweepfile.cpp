// The sweep file: parameters (lists, ranges), grid and table points, the
// placeholders of the templates, and the refusals with their line.
#include "nmsweep/nmsweep.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace nmsweep;

namespace {

// A file of its own for each test and process: tests of this and other
// builds run at the same time in the same temporary folder.
struct File {
    // Temporary folder, test name and process id together keep parallel runs from sharing a file.
    // The destructor deletes the file when the File goes out of scope.
    std::string name;
    explicit File(const std::string& text)
        : name(::testing::TempDir() + "sweep_test_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid()) +
               ".sweep")
    {
        // The temporary stream is flushed and closed at the end of this statement, before
        // read_sweep opens the file.
        std::ofstream(name) << text;
    }
    ~File() { std::remove(name.c_str()); }
};

// The smallest model, solve and calc blocks of an accepted file. Without them a file is refused
// with "no model", and a file with these alone is refused with "no parameter".
const char* tail = "model problem x.elf\nsolve\nx\n\nend\ncalc\nenergy\nend\n";

bool read(const std::string& text, Sweep& s, std::string& why)
{
    File f(text);
    return read_sweep(f.name, s, why);
}

} // namespace

TEST(SweepFile, RangesListsAndTheGrid)
{
    Sweep s;
    std::string why;
    // 0.5 : 3 : 0.25 gives (3-0.5)/0.25 + 1 = 11 values, and values[3] = 0.5 + 3*0.25 = 1.25.
    ASSERT_TRUE(read("param gap = 0.5 : 3 : 0.25\nparam order = 1, 2\n" + std::string(tail), s, why)) << why;
    ASSERT_EQ(s.params[0].values.size(), 11u);
    EXPECT_EQ(s.params[0].values.front(), "0.5");
    EXPECT_EQ(s.params[0].values[3], "1.25");
    EXPECT_EQ(s.params[0].values.back(), "3");   // the end is reached without drift
    const auto p = points(s);
    // 11 gaps times 2 orders give 22 points; point 21 is the last gap with the last order.
    ASSERT_EQ(p.size(), 22u);
    EXPECT_EQ(p[0], (Point{"0.5", "1"}));
    EXPECT_EQ(p[1], (Point{"0.5", "2"}));   // the first parameter varies slowest
    EXPECT_EQ(p[21], (Point{"3", "2"}));
    // s is reset before the second read. A negative step counts down from 5 and stops at 1.
    ASSERT_TRUE(read("param j = 5 : 1 : -2\n" + std::string(tail), s = Sweep{}, why)) << why;
    EXPECT_EQ(s.params[0].values, (std::vector<std::string>{"5", "3", "1"}));
}

TEST(SweepFile, TableRows)
{
    Sweep s;
    std::string why;
    ASSERT_TRUE(read("param a = 0\nparam b = 0\ntable\n 1 2\n# a comment\n3, 4\nend\n" + std::string(tail), s, why))
        << why;
    // Rows split on spaces or commas, and the comment line is skipped. The points are the two rows
    // only, not the grid of a = 0 and b = 0.
    EXPECT_EQ(points(s), (std::vector<Point>{{"1", "2"}, {"3", "4"}}));
}

TEST(SweepFile, Placeholders)
{
    Sweep s;
    std::string why;
    ASSERT_TRUE(read("param gap = 1.5\nparam order = 2\n" + std::string(tail), s, why)) << why;
    const Point p{"1.5", "2"};
    const struct {
        const char* in;
        const char* out;
    } ok[] = {
        {"gap {gap} mm", "gap 1.5 mm"},
        {"x={= 40 + gap / 2}", "x=40.75"},
        {"{= -(gap - 0.5) * 2 * order}", "-4"},
        {"{order|1=|2=S}", "S"},
        {"{ order |2=second|1=first}", "second"},
        {"no braces", "no braces"},
    };
    for (const auto& c : ok) {
        std::string out;
        EXPECT_TRUE(substitute(c.in, s, p, out, why)) << c.in << ": " << why;
        EXPECT_EQ(out, c.out) << c.in;
    }
    const struct {
        const char* in;
        const char* words;
    } bad[] = {
        {"{size}", "unknown parameter \"size\""},
        {"{= gap +}", "a number or a parameter is expected"},
        {"{= (gap + 1}", "a ) is missing"},
        {"{= gap 2}", "unexpected \"2\""},
        {"{= size * 2}", "unknown parameter size"},
        {"{order|1=a}", "no text for order = 2"},
        {"{gap", "a { without its }"},
    };
    for (const auto& c : bad) {
        std::string out;
        why.clear();
        EXPECT_FALSE(substitute(c.in, s, p, out, why)) << c.in;
        EXPECT_NE(why.find(c.words), std::string::npos) << c.in << ": " << why;
    }
}

TEST(SweepFile, RefusedWithTheirLine)
{
    const struct {
        std::string text;
        const char* words;
    } bad[] = {
        {"param gap = 1:3:0\n", ":1: the step of a range must go from FROM towards TO"},
        {"param gap = 3:1:1\n", ":1: the step of a range"},
        {"param gap = 1:x:1\n", ":1: a range is FROM : TO : STEP"},
        {"param 2a = 1\n", ":1: a parameter's name starts with a letter"},
        {"param a = 1\nparam a = 2\n", ":2: parameter a named twice"},
        {"param a = 1\nwhat now\n", ":2: unknown line \"what now\""},
        {"param a = 1\nsolve\nx\n", ":2: solve without its end"},
        {std::string(tail), "no parameter"},
        {"param a = 1\nsolve\nend\ncalc\nenergy\nend\n", "no model"},
        {"param a = 0\nparam b = 0\ntable\n1\nend\n" + std::string(tail), "table row 1 has 1 values for 2 parameters"},
    };
    for (const auto& c : bad) {
        Sweep s;
        std::string why;
        EXPECT_FALSE(read(c.text, s, why)) << c.text;
        EXPECT_NE(why.find(c.words), std::string::npos) << c.text << "\n -> " << why;
    }
}

TEST(SweepFile, CsvFields)
{
    // Quoted fields keep their commas and turn doubled quotes into one. The trailing \r is
    // dropped, and the last comma yields an empty field.
    EXPECT_EQ(csv_fields("a,\"b, c\",\"d \"\"e\"\"\",\r"), (std::vector<std::string>{"a", "b, c", "d \"e\"", ""}));
}
