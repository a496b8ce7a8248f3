// A Tektronix terminal configured as the screen (type 1): the byte stream
// written to the console and a graphic input report read back from it.
#include "gkeux_fixture.hpp"

#include "graphics/gkeux.hpp"
#include "graphics/gkn.hpp"

#include "common/console.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace gks;

namespace {

// Full 12-bit address: high y, extra (low bits of y and x), low y, high x, low x.
std::string address(int x, int y)
{
    return {static_cast<char>(0x20 | (y >> 7)), static_cast<char>(0x60 | ((y & 3) << 2) | (x & 3)),
            static_cast<char>(0x60 | ((y >> 2) & 31)), static_cast<char>(0x20 | (x >> 7)),
            static_cast<char>(0x40 | ((x >> 2) & 31))};
}

TEST(GkeuxTek, StreamAndGraphicInput)
{
    gks_test::ScratchDir dir("tek");
    dir.write("gks.ini", "* terminal\n1\n");
    // The graphic input report: key, then x and y in 5-bit pieces of 10-bit
    // coordinates (x 512, y 256, scaled by 4), then a carriage return;
    // then one key for the key input.
    const std::string report = std::string("m") + char(0x20 | 16) + char(0x20) + char(0x20 | 8) + char(0x20) + "\r";
    std::istringstream in(report + "q");
    std::ostringstream out, err;
    common::Console saved = common::console();
    common::console() = {&in, &out};
    Gkeux drv;
    install_driver(wtype_screen, &drv);
    attach_unit(96, &err);
    gopks(96);
    gopwk(1, 0, wtype_screen);
    gacwk(1);
    int e, u, lx, ly;
    float dx, dy;
    gqmds(wtype_screen, e, u, dx, dy, lx, ly);
    EXPECT_EQ(lx, 4095);
    EXPECT_EQ(ly, 3120);

    const float x[3] = {0.0f, 0.5f, 0.75f}, y[3] = {0.0f, 0.25f, 0.25f};
    gpl(3, x, y);
    // Text is stroked by the kernel (no window fonts), fills by lines.
    EXPECT_FALSE(drv.has_font(104));
    EXPECT_FALSE(drv.can_fill());
    int key = 0;
    float px = 0.0f, py = 0.0f;
    locat(1, 1, key, 0, px, py);
    const int k2 = drv.key();
    gdawk(1);
    gclwk(1);
    gclks();
    install_driver(wtype_screen, nullptr);
    attach_unit(96, nullptr);
    common::console() = saved;

    const std::string gs = "\x1d", us = "\x1f";
    const std::string want = std::string("\x1b\x0c") + gs + address(0, 0) + address(2048, 1024) + gs +
                             address(2048, 1024) + address(3071, 1024) + us + us + "\x1b\x1a" + us + us;
    EXPECT_EQ(out.str(), want);
    EXPECT_EQ(key, 'M');
    EXPECT_NEAR(px, 2048.0f / 4095.0f, 1e-6f);
    EXPECT_NEAR(py, 1024.0f / 4095.0f, 1e-6f);
    EXPECT_EQ(k2, 'q');
    EXPECT_EQ(err.str(), "");
}

} // namespace
