// Number fields against real Fortran edit descriptors, and the readers.
#include "common/numfmt.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

using namespace common;

namespace {

// fortran_formats.txt is printed by fortran_formats.f90 through gfortran:
// "<descriptor> <float bits or integer> [<field>]".
TEST(NumFmt, MatchesFortranEditDescriptors)
{
    std::ifstream f("common/fortran_formats.txt");
    ASSERT_TRUE(f) << "table fortran_formats.txt not found";
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
        std::istringstream ls(line);
        std::string desc, val;
        ls >> desc >> val;
        std::size_t a = line.find('['), b = line.rfind(']');
        ASSERT_NE(a, std::string::npos);
        const std::string expect = line.substr(a + 1, b - a - 1);
        const char kind = desc[0];
        const std::size_t dot = desc.find('.');
        const int w = std::stoi(desc.substr(1, dot - 1));
        std::string got;
        if (kind == 'I') {
            got = fmt_i(std::stol(val), w);
        } else {
            const int d = std::stoi(desc.substr(dot + 1));
            const float v = std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(val, nullptr, 16)));
            got = kind == 'E' ? fmt_e(v, w, d) : fmt_f(v, w, d);
        }
        EXPECT_EQ(got, expect) << line;
        ++n;
    }
    EXPECT_GT(n, 400);
}

TEST(NumFmt, ExponentFormCases)
{
    struct Case { double v; int w, d; const char* s; } cases[] = {
        {1000.0, 10, 4, "0.1000E+04"},
        {1000.0, 8, 3, ".100E+04"},     // one column short: leading 0 dropped
        {-1000.0, 9, 3, "-.100E+04"},
        {-1000.0, 8, 3, "********"},    // still does not fit
        {0.0, 10, 4, "0.0000E+00"},
        {1.0e-120, 9, 3, "0.100-119"}, // three exponent digits lose the letter
        {123.0, 12, 4, "  0.1230E+03"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt_e(c.v, c.w, c.d), c.s) << c.v;
}

TEST(NumFmt, FreeFormInput)
{
    float r[3];
    EXPECT_TRUE(read_free("1.5, 2  3e2", r, 3));
    EXPECT_FLOAT_EQ(r[0], 1.5f);
    EXPECT_FLOAT_EQ(r[1], 2.0f);
    EXPECT_FLOAT_EQ(r[2], 300.0f);
    EXPECT_TRUE(read_free("  -.5d1 trailing words", r, 1));
    EXPECT_FLOAT_EQ(r[0], -5.0f);
    EXPECT_TRUE(read_free("1.0+3", r, 1));
    EXPECT_FLOAT_EQ(r[0], 1000.0f);

    // Beyond a 32-bit float a number reads as an infinity: unreadable (a
    // current density of 1e39 once made the solver "converge" on zeros).
    const char* bad[] = {"", "   ", "abc", "1.2.3", "1e", "3x", ".", "1,,2", "1e39", "-1e39", "3.5e38", "1d99",
                         "nan", "inf", "-inf", "1e99999"};
    for (const char* b : bad) EXPECT_FALSE(read_free(b, r, 2)) << '"' << b << '"';

    int k[2];
    EXPECT_TRUE(read_free(" 12 ,-7", k, 2));
    EXPECT_EQ(k[0], 12);
    EXPECT_EQ(k[1], -7);
    EXPECT_TRUE(read_free("3.4e38 1e-50", r, 2));  // the largest float; an underflow is 0
    EXPECT_FLOAT_EQ(r[0], 3.4e38f);
    EXPECT_EQ(r[1], 0.0f);
    double d;
    EXPECT_TRUE(read_free("1e39", d));
    EXPECT_FALSE(read_free("1e309", d));
    EXPECT_FALSE(read_free("3.5", k, 1));
    EXPECT_FALSE(read_free("99999999999", k, 1));
}

TEST(NumFmt, LibraryFields)
{
    struct Case { const char* f; float v; } good[] = {
        {"      1000", 0.1f},      // no point: four implied decimals
        {"     1000.", 1000.0f},
        {"0.1000E+04", 1000.0f},
        {"          ", 0.0f},      // blank reads 0
        {"", 0.0f},
        {"-0.1257E-05", -1.257e-6f},
        {"  1 000   ", 0.1f},      // blanks inside are ignored
        {"     15E+2", 0.15f},     // the implied decimals apply before the exponent
        {" .5       ", 0.5f},
    };
    for (const auto& c : good) {
        float v = -1.0f;
        EXPECT_TRUE(read_field_real(c.f, 4, v)) << c.f;
        EXPECT_FLOAT_EQ(v, c.v) << c.f;
    }
    for (const char* b : {"abc", "1.0E", "1.0x", "--1", ".", "0.1000E+40", "-.9E+39"}) {
        float v;
        EXPECT_FALSE(read_field_real(b, 4, v)) << b;
    }
    int i = -1;
    EXPECT_TRUE(read_field_int("   ", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(read_field_int(" 42", i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(read_field_int("4x", i));
}

TEST(NumFmt, FixedWidthFields)
{
    EXPECT_EQ(field("SAT 0.1", 1, 3), "SAT");
    EXPECT_EQ(field("ab", 1, 5), "ab   ");       // short line padded
    EXPECT_EQ(field("ab\r", 1, 4), "ab  ");      // a stray CR is not part of a field
    EXPECT_EQ(field("abcdefghijklmnopqrstuvwxyz", 1, 16), "abcdefghijklmnop");
    EXPECT_EQ(field("abc", 5, 2), "  ");
}

TEST(NumFmt, FreeFormOutput)
{
    EXPECT_EQ(free_i(42), " 42");
    EXPECT_EQ(free_r(0.1f), " 0.1");
    EXPECT_EQ(free_r(-2.5f), " -2.5");
}

} // namespace
