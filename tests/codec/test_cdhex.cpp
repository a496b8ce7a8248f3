#include "codec/cdhex.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

using namespace codec;

namespace {

std::string enc(float a)
{
    std::ostringstream os;
    hinout(os);
    char ch[8];
    encode_real(a, ch);
    return std::string(ch, 8);
}

float dec(const std::string& s)
{
    std::istringstream is;
    hinin(is);
    float a;
    hexrel(s.c_str(), a);
    return a;
}

TEST(Cdhex, PowerTables)
{
    std::ostringstream os;
    hinout(os);
    EXPECT_EQ(puiss2.app2(1), 1.0f);
    EXPECT_EQ(puiss2.app2(24), 8388608.0f);
    EXPECT_EQ(puiss2.apm2(1), 0.5f);
    EXPECT_EQ(puiss2.apm2(126), std::ldexp(1.0f, -126));
    for (int k : {127, 128}) {
        EXPECT_EQ(puiss2.app2(k), 0.0f);
        EXPECT_EQ(puiss2.apm2(k), 0.0f);
    }
}

TEST(Cdhex, WorkedReals)
{
    struct Case { float v; const char* text; } cases[] = {
        {1.0f, "40000001"}, {-0.75f, "A0000000"}, {0.0f, "00000000"}, {3.0f, "60000002"},
        {0.5f, "40000000"}, {-0.5f, "800000FF"},  {-1.0f, "80000000"}, {0.1f, "666666FD"},
        {-4.0f, "80000002"}, {4.0f, "40000003"},  // -2^j: 800000, j; +2^j: 400000, j+1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enc(c.v), c.text) << c.v;
    }
    for (const auto& c : cases) {
        if (c.v != 0.1f) {
            EXPECT_EQ(dec(c.text), c.v) << c.text;
        }
    }
    EXPECT_EQ(dec("666666FD"), 0.099999994f);  // the last significand bit is lost
}

TEST(Cdhex, ExponentFieldsOfZeroEntriesDecodeToZero)
{
    for (const char* s : {"4000007E", "4000007F", "40000080", "40000081"}) EXPECT_EQ(dec(s), 0.0f) << s;
    EXPECT_EQ(dec("4000007D"), std::ldexp(0.5f, 125));
    EXPECT_EQ(dec("40000082"), std::ldexp(0.5f, -126));
}

TEST(Cdhex, RoundTripLosesAtMostTheLastBit)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mant(0.5f, 1.0f);
    std::uniform_int_distribution<int> ex(-120, 120);
    for (int t = 0; t < 20000; ++t) {
        float v = std::ldexp(mant(rng), ex(rng)) * (t % 2 ? -1.0f : 1.0f);
        float back = dec(enc(v));
        // Truncation to 23 bits: same sign, never larger in magnitude, one unit at most.
        EXPECT_LE(std::fabs(back), std::fabs(v));
        EXPECT_LE(std::fabs(v - back), std::ldexp(std::fabs(v), -22)) << v;
        // Re-encoding the decoded value is exact.
        EXPECT_EQ(dec(enc(back)), back);
    }
}

TEST(Cdhex, WorkedIntegers)
{
    struct Case { int v; const char* text; } cases[] = {
        {1, "00001"}, {-1, "FFFFF"}, {255, "000FF"}, {100000, "186A0"}, {-524288, "80000"}, {524287, "7FFFF"},
    };
    for (const auto& c : cases) {
        char ch[5];
        encode_int(c.v, ch);
        EXPECT_EQ(std::string(ch, 5), c.text);
        int back;
        hexint(c.text, back);
        EXPECT_EQ(back, c.v);
    }
    char ch[5];
    encode_int(524288, ch);  // beyond the range: written modulo 2^20
    int back;
    hexint(ch, back);
    EXPECT_EQ(back, -524288);
}

TEST(Cdhex, LineLayout)
{
    std::ostringstream os;
    hinout(os);
    afhr4(1.0f, -0.75f, 0.0f, 3.0f);
    afhi4(1, -1, 255, 100000);
    EXPECT_EQ(os.str(), "40000001A00000000000000060000002" + std::string(40, ' ') + "\r\n" +
                            "00001FFFFF000FF186A0" + std::string(52, ' ') + "\r\n");

    auto lines = [](auto write) {
        std::ostringstream s;
        hinout(s);
        write();
        std::string t = s.str();
        int n = 0;
        for (std::size_t p = 0; (p = t.find("\r\n", p)) != std::string::npos; p += 2) ++n;
        EXPECT_EQ(t.size(), static_cast<std::size_t>(74 * n));  // every line 72 + CR LF
        return n;
    };
    float r[12] = {};
    int i[15] = {};
    EXPECT_EQ(lines([&] { afhrt(r, 9); }), 1);
    EXPECT_EQ(lines([&] { afhrt(r, 10); }), 2);
    EXPECT_EQ(lines([&] { afhrt(r, 12); }), 2);
    EXPECT_EQ(lines([&] { afhit(i, 14); }), 1);
    EXPECT_EQ(lines([&] { afhit(i, 15); }), 2);
    EXPECT_EQ(lines([&] { afhit(i, 0); }), 0);
    EXPECT_EQ(lines([&] { afhrt(r, -3); }), 0);
}

TEST(Cdhex, GroupsReadBack)
{
    std::ostringstream os;
    hinout(os);
    float r[12];
    int k[15];
    for (int j = 0; j < 12; ++j) r[j] = 0.25f * static_cast<float>(j - 5);
    for (int j = 0; j < 15; ++j) k[j] = 1000 * j - 7000;
    afhrt(r, 12);
    afhit(k, 15);
    std::istringstream is(os.str());
    hinin(is);
    float rb[12];
    int kb[15];
    lechr(rb, 12);
    EXPECT_EQ(ilerr() + ilend(), 0);
    lechi(kb, 15);
    EXPECT_EQ(ilerr() + ilend(), 0);
    for (int j = 0; j < 12; ++j) EXPECT_EQ(rb[j], r[j]);
    for (int j = 0; j < 15; ++j) EXPECT_EQ(kb[j], k[j]);
}

TEST(Cdhex, ReadersAcceptLfAndShortLines)
{
    std::istringstream is("40000001A0000000\n00001FFFFF\n");
    hinin(is);
    float r[2];
    int k[2];
    lechr(r, 2);
    lechi(k, 2);
    EXPECT_EQ(r[0], 1.0f);
    EXPECT_EQ(r[1], -0.75f);
    EXPECT_EQ(k[0], 1);
    EXPECT_EQ(k[1], -1);
    EXPECT_EQ(ilend(), 0);
}

TEST(Cdhex, EndOfFileAndFlags)
{
    // A 12-value group whose second line is missing: values 1-9 stored.
    std::ostringstream os;
    hinout(os);
    float r[12];
    for (int j = 0; j < 12; ++j) r[j] = static_cast<float>(j + 1);
    afhrt(r, 9);
    std::istringstream is(os.str());
    hinin(is);
    float rb[12];
    for (float& v : rb) v = -1.0f;
    lechr(rb, 12);
    EXPECT_EQ(ilend(), 1);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(rb[j], r[j]);
    for (int j = 9; j < 12; ++j) EXPECT_EQ(rb[j], -1.0f);

    // n = 0 reads nothing and clears the flags.
    lechr(rb, 0);
    EXPECT_EQ(ilend(), 0);
    EXPECT_EQ(ilerr(), 0);

    // End of file on the first line stores nothing.
    rb[0] = -1.0f;
    lechr(rb, 1);
    EXPECT_EQ(ilend(), 1);
    EXPECT_EQ(rb[0], -1.0f);
}

TEST(Cdhex, FieldsThatAreNotHexDigitsAreRefused)
{
    std::istringstream none;
    hinin(none);  // fills the power tables
    // Lower-case digits are hex digits too.
    float a = -1.0f;
    EXPECT_TRUE(hexrel("a0000000", a));
    EXPECT_EQ(a, -0.75f);
    int k = 0;
    EXPECT_TRUE(hexint("fffff", k));
    EXPECT_EQ(k, -1);
    // Any other character leaves the value as it was.
    for (const char* bad : {"zzzzzzzz", "4000000 ", "G0000001", "40000001"}) {
        float v = 7.0f;
        const bool ok = hexrel(bad, v);
        EXPECT_EQ(ok, std::string(bad) == "40000001") << bad;
        if (!ok) {
            EXPECT_EQ(v, 7.0f) << bad;
        }
    }
    EXPECT_FALSE(hexint("0001-", k));
    // Every field of hex digits decodes to a finite number, the extremes too.
    for (const char* ext : {"7FFFFF7D", "8000007D", "7FFFFF7E", "7FFFFF7F", "FFFFFF80", "00000181"}) {
        EXPECT_TRUE(hexrel(ext, a));
        EXPECT_TRUE(std::isfinite(a)) << ext;
    }
}

TEST(Cdhex, ShortLinesAndHeadersEndAGroup)
{
    // A line shorter than its values: the blanks are not digits.
    std::istringstream is("400000014000000140000001\r\n40000001\r\n");
    hinin(is);
    float r[4];
    lechr(r, 4);
    EXPECT_EQ(ilbad(), bad_digit);
    EXPECT_EQ(ilend(), 0);
    // A group never reads a header line as data.
    std::string fourteen;
    for (int i = 0; i < 14; ++i) fourteen += "00001";
    std::istringstream is2(fourteen + "\r\n* 240    2    1\r\n00002\r\n");
    hinin(is2);
    int k[15];
    lechi(k, 15);  // two lines needed, the second is a header
    EXPECT_EQ(ilbad(), bad_header);
    lechi(k, 1);
    EXPECT_EQ(ilbad(), 0);  // flags describe the last call only
    // The last line of a file cut short (no line end) is the end of the file.
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "40000001";
    std::istringstream is3(nine + "\r\n400000");
    hinin(is3);
    float t[11];
    lechr(t, 11);
    EXPECT_EQ(ilend(), 1);
    EXPECT_EQ(ilbad(), 0);
}

TEST(Cdhex, RelhexZeroFills)
{
    char ch[6];
    relhex(ch, 6, 0xABC);
    EXPECT_EQ(std::string(ch, 6), "000ABC");
}

} // namespace

namespace {

TEST(Cdhex, ValuesOutsideTheFormatDoNotBreakTheWriter)
{
    // Largest and smallest magnitudes the format holds, and what lies beyond.
    EXPECT_EQ(enc(std::ldexp(1.0f, 125)), "7FFFFF7D");
    EXPECT_EQ(enc(INFINITY), "7FFFFF7D");
    EXPECT_EQ(enc(-INFINITY), "8000017D");
    EXPECT_EQ(enc(NAN), "00000000");
    EXPECT_EQ(enc(std::ldexp(1.0f, -140)), "00000000");
    EXPECT_EQ(dec(enc(std::ldexp(1.0f, -127))), std::ldexp(1.0f, -127));
}

} // namespace
