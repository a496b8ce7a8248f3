// A picture drawn through the kernel into a raster image, written to the
// build folder as kernel_picture.ppm to be looked at: stroked text of every
// printable character, the line types, wide lines, fills and hatching.
#include "raster_driver.hpp"

#include "graphics/gkn.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace gks;

namespace {

class Picture : public ::testing::Test {
protected:
    gks_test::RasterDriver ras{900, 630};
    std::ostringstream err;

    void SetUp() override
    {
        install_driver(wtype_screen, &ras);
        attach_unit(98, &err);
        gopks(98);
        gopwk(1, 0, wtype_screen);
        gacwk(1);
        echuni(1, 0.0f, 100.0f, 0.0f, 70.0f);
    }
    void TearDown() override
    {
        gdawk(1);
        gclwk(1);
        gclks();
        install_driver(wtype_screen, nullptr);
        attach_unit(98, nullptr);
        EXPECT_EQ(err.str(), "");
    }
    static void line(float x0, float y0, float x1, float y1)
    {
        const float x[2] = {x0, x1}, y[2] = {y0, y1};
        gpl(2, x, y);
    }
    // Ink runs along a pixel row between two columns.
    int runs(int row, int c0, int c1) const
    {
        int n = 0;
        bool ink = false;
        for (int c = c0; c <= c1; ++c) {
            const bool now = ras.at(c, row) > 0;
            if (now && !ink) ++n;
            ink = now;
        }
        return n;
    }
    int ink(int c0, int r0, int c1, int r1) const
    {
        int n = 0;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (ras.at(c, r) > 0) ++n;
        return n;
    }
};

TEST_F(Picture, KernelPicture)
{
    // Frame and text.
    const float fx[5] = {1.0f, 99.0f, 99.0f, 1.0f, 1.0f}, fy[5] = {1.0f, 1.0f, 69.0f, 69.0f, 1.0f};
    gpl(5, fx, fy);
    gschh(2.5f);
    gtx(4.0f, 64.0f, "NUMAG graphics kernel - stroke font");
    gschh(1.8f);
    gtx(4.0f, 59.0f, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    gtx(4.0f, 55.0f, "abcdefghijklmnopqrstuvwxyz");
    gtx(4.0f, 51.0f, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");

    // Line types 1 to 8 with their numbers, and type 33 (dots).
    gschh(1.5f);
    for (int lt = 1; lt <= 9; ++lt) {
        const int t = lt == 9 ? 33 : lt;
        const float y = 46.0f - 3.0f * static_cast<float>(lt - 1);
        gsln(t);
        line(10.0f, y, 50.0f, y);
        gsln(1);
        gtx(4.0f, y - 0.6f, std::to_string(t));
    }
    // Dashes round a zigzag, and a wide line.
    gsln(2);
    gsplci(3);
    const float zx[6] = {55.0f, 60.0f, 65.0f, 70.0f, 75.0f, 80.0f}, zy[6] = {22.0f, 30.0f, 22.0f, 30.0f, 22.0f, 30.0f};
    gpl(6, zx, zy);
    gsln(1);
    gslwsc(4.0f);
    gsplci(15);
    line(55.0f, 17.0f, 95.0f, 19.0f);
    gslwsc(1.0f);

    // A solid disc of 31 points (filled by lines), a hatched square, a hollow triangle.
    std::vector<float> cx, cy;
    for (int i = 0; i < 31; ++i) {
        const float a = 2.0f * 3.1415925f * static_cast<float>(i) / 31.0f;
        cx.push_back(62.0f + 6.0f * std::cos(a));
        cy.push_back(41.0f + 6.0f * std::sin(a));
    }
    gsfaci(3);
    gfa(31, cx.data(), cy.data());
    gsfais(3);
    gsfasi(6);
    gsfaci(15);
    const float sx[4] = {72.0f, 84.0f, 84.0f, 72.0f}, sy[4] = {35.0f, 35.0f, 47.0f, 47.0f};
    gfa(4, sx, sy);
    gsfais(2);
    gsfaci(1);
    const float tx[3] = {87.0f, 97.0f, 92.0f}, ty[3] = {35.0f, 35.0f, 47.0f};
    gfa(3, tx, ty);

    // Turned and centred text.
    gschh(2.0f);
    gschup(-1.0f, 0.0f);
    gtx(97.0f, 4.0f, "Up vector");
    gschup(0.0f, 1.0f);
    gstxal(2, 3);
    gtx(75.0f, 8.0f, "Centred, half");
    gstxal(0, 0);
    guwk(1, 0);

    ASSERT_TRUE(ras.write_ppm(NUMAG_TEST_OUTPUT "/kernel_picture.ppm"));

    // Type 2 along 40 units (0.4 NDC): dashes and gaps of 0.008 give 25 dashes.
    int col, row;
    ras.pixel(0.1f, 0.43f, col, row);
    EXPECT_NEAR(runs(row, col, col + 360), 25, 1);
    // Type 1 is one run; type 3 (0.003 dash, 0.006 gap) about 44.
    ras.pixel(0.1f, 0.46f, col, row);
    EXPECT_EQ(runs(row, col, col + 360), 1);
    ras.pixel(0.1f, 0.40f, col, row);
    EXPECT_NEAR(runs(row, col, col + 360), 45, 2);
    // The disc is solid in the middle.
    ras.pixel(0.62f, 0.41f, col, row);
    EXPECT_EQ(ink(col - 20, row - 20, col + 20, row + 20), 41 * 41);
    // Text leaves ink in its line.
    ras.pixel(0.04f, 0.55f, col, row);
    EXPECT_GT(ink(col, row - 14, col + 400, row), 400);
}

} // namespace
