#include "kernel_fixture.hpp"

#include "graphics/strokefont.hpp"

#include <set>

using namespace gks;
using gks_test::Kernel;

namespace {

namespace sf = gks::strokefont;

// Every printable character but the blank has strokes, all of them inside
// its cell between the bottom and top lines, and no two glyphs are alike.
TEST(StrokeFont, EveryPrintableCharacterIsDrawnInsideItsCell)
{
    std::set<std::vector<float>> seen;
    EXPECT_TRUE(sf::glyph(' ').empty());
    EXPECT_TRUE(sf::glyph('\t').empty());
    EXPECT_TRUE(sf::glyph(200).empty());
    for (int c = 33; c <= 126; ++c) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c)));
        const auto& g = sf::glyph(static_cast<unsigned char>(c));
        ASSERT_FALSE(g.empty());
        std::vector<float> all;
        for (const auto& s : g) {
            ASSERT_EQ(s.x.size(), s.y.size());
            EXPECT_GE(s.x.size(), 2u);
            for (std::size_t k = 0; k < s.x.size(); ++k) {
                EXPECT_GE(s.x[k], 0.0f);
                EXPECT_LE(s.x[k], sf::cell);
                EXPECT_GE(s.y[k], sf::bottom - 1e-4f);
                EXPECT_LE(s.y[k], sf::top + 1e-4f);
                all.push_back(s.x[k]);
                all.push_back(s.y[k]);
            }
        }
        EXPECT_TRUE(seen.insert(all).second);
    }
}

using TextTest = Kernel;

// Stroked text: n characters times the cell (the height, with expansion 1),
// from the bottom line (3/9 of the height below the baseline) to the top
// line (10/9 above), placed by the alignment.
TEST_F(TextTest, StrokedExtentAndAlignment)
{
    gopwk(1, 0, wtype_screen);
    gschh(0.09f);
    struct Case {
        int h, v;
        float x0, y0;   // lower left corner of the extent
    };
    const Case cases[] = {
        {0, 0, 0.1f, 0.2f - 0.03f},          // normal: left, base
        {2, 3, 0.1f - 0.135f, 0.2f - 0.075f},   // centre, half
        {3, 1, 0.1f - 0.27f, 0.2f - 0.13f},   // right, top
        {1, 5, 0.1f, 0.2f},                   // left, bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h * 10 + c.v);
        gstxal(c.h, c.v);
        int errind = -1;
        float cpx, cpy, ex[4], ey[4];
        gqtxx(1, 0.1f, 0.2f, "ABC", errind, cpx, cpy, ex, ey);
        EXPECT_EQ(errind, 0);
        EXPECT_NEAR(ex[0], c.x0, 1e-5f);
        EXPECT_NEAR(ey[0], c.y0, 1e-5f);
        EXPECT_NEAR(ex[2] - ex[0], 0.27f, 1e-5f);
        EXPECT_NEAR(ey[2] - ey[0], 0.13f, 1e-5f);
        EXPECT_NEAR(cpx, 0.1f + 0.27f, 1e-5f);
        EXPECT_NEAR(cpy, 0.2f, 1e-5f);
    }
}

// The up vector turns stroked text; the up path stacks the characters.
TEST_F(TextTest, UpVectorAndPath)
{
    gopwk(1, 0, wtype_screen);
    gschh(0.09f);
    gschup(-1.0f, 0.0f);   // text reads upwards
    int errind;
    float cpx, cpy, ex[4], ey[4];
    gqtxx(1, 0.5f, 0.5f, "AB", errind, cpx, cpy, ex, ey);
    EXPECT_NEAR(ex[0], 0.53f, 1e-5f);   // the bottom line is to the right
    EXPECT_NEAR(ey[0], 0.5f, 1e-5f);
    EXPECT_NEAR(ey[1], 0.68f, 1e-5f);   // along the text
    EXPECT_NEAR(cpy, 0.68f, 1e-5f);

    gschup(0.0f, 1.0f);
    gstxp(3);              // down: normal alignment is centre, top
    gqtxx(1, 0.5f, 0.5f, "AB", errind, cpx, cpy, ex, ey);
    EXPECT_NEAR(ex[0], 0.455f, 1e-5f);
    EXPECT_NEAR(ey[2], 0.5f, 1e-5f);
    EXPECT_NEAR(ey[0], 0.5f - 0.26f, 1e-5f);
    EXPECT_NEAR(cpy, 0.5f - 0.26f, 1e-5f);
}

TEST_F(TextTest, StrokedTextIsDrawnInTheTextColour)
{
    screen();
    gstxci(3);
    gschh(0.09f);
    gtx(0.1f, 0.2f, "L");
    EXPECT_EQ(scr.only("colour").at(0).v[0], 3.0f);
    EXPECT_EQ(scr.count("text"), 0);
    // L: down the stem and along the baseline, in the middle of its cell.
    const auto moves = scr.only("move");
    const auto draws = scr.only("draw");
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NEAR(moves[0].v[0], 0.1f + 0.015f, 1e-6f);
    EXPECT_NEAR(moves[0].v[1], 0.29f, 1e-6f);
    EXPECT_NEAR(draws[1].v[0], 0.1f + 0.075f, 1e-6f);
    EXPECT_NEAR(draws[1].v[1], 0.2f, 1e-6f);
    EXPECT_EQ(scr.calls.back().op, "send");
}

// A device font is drawn by the driver at the start point the kernel
// computes from the driver's measure scaled to the character height.
TEST_F(TextTest, DeviceFontTextAndExtent)
{
    scr.font_min = 103;
    scr.font_max = 406;
    scr.char_w = 0.5f;   // the driver's measure: half as wide as high per character
    scr.char_h = 2.0f;
    screen();
    gschh(0.06f);
    gstxfp(104, 2);
    gstxal(2, 1);        // centre, top
    gtxs(0.5f, 0.5f, 2, "ABCD");
    const auto texts = scr.only("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].s, "AB");
    EXPECT_NEAR(texts[0].v[0], 0.5f - 0.015f, 1e-6f);   // width 2 * 0.25 * 0.06
    EXPECT_NEAR(texts[0].v[1], 0.5f - 0.05f, 1e-6f);    // cap line at 5/6 of the height
    int errind;
    float cpx, cpy, ex[4], ey[4];
    gqtxx(1, 0.5f, 0.5f, "AB", errind, cpx, cpy, ex, ey);
    EXPECT_NEAR(ex[1] - ex[0], 0.03f, 1e-6f);
    EXPECT_NEAR(ey[0], 0.5f - 0.06f, 1e-6f);
    EXPECT_EQ(scr.count("draw"), 0);
}

TEST_F(TextTest, ExtentOfAWorkstationNotOpen)
{
    int errind = 0;
    float cpx, cpy, ex[4], ey[4];
    gqtxx(4, 0.0f, 0.0f, "A", errind, cpx, cpy, ex, ey);
    EXPECT_EQ(errind, 25);
}

} // namespace
