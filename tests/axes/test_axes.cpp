// The graph axes: ranges, neat limits and intervals, label formats, and a
// graph drawn on the headless screen.
#include "../graphics/gkeux_fixture.hpp"

#include "axes/axes.hpp"
#include "graphics/gkeux.hpp"
#include "graphics/gkeux_raster.hpp"
#include "graphics/gkn.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <memory>

using namespace axes;

namespace {

// The graph screen's page and axes: 1024 x 780, x axis 740 units long.
void page()
{
    if (gks::gkopst.opst == 0) gks::gopks(0);
    tkinit(1024.0f, 780.0f);
    nlimx(150.0f, 890.0f);
    nlimy(125.0f, 670.0f);
}

TEST(Axes, Ranges)
{
    page();
    const float zeros[3] = {0, 0, 0};
    chkmnx(base_x, 3, zeros);
    EXPECT_EQ(item(base_x, 11), -0.5f);
    EXPECT_EQ(item(base_x, 12), 0.5f);
    page();
    const float big[4] = {2, 1e30f, 5, 3};  // 1e30 is "infinity": ignored
    chkmnx(base_x, 4, big);
    EXPECT_EQ(item(base_x, 12), 5.0f);
    page();
    const float first[3] = {1e30f, 2, 3};  // ...unless it is the first value
    chkmnx(base_x, 3, first);
    EXPECT_EQ(item(base_x, 12), 1e30f);
}

TEST(Axes, RoundingAndNiceNumbers)
{
    EXPECT_EQ(rnddn(7.3f, 2.0f), 6.0f);
    EXPECT_EQ(rndup(7.3f, 2.0f), 8.0f);
    EXPECT_EQ(rnddn(-7.3f, 2.0f), -8.0f);
    EXPECT_EQ(rndup(-7.3f, 2.0f), -6.0f);
    int i = 1;
    EXPECT_EQ(fsupe(1.04f, i), 2.0f);
    EXPECT_EQ(i, 2);
    i = 1;
    EXPECT_EQ(fsupe(2.3f, i), 2.5f);
    i = 1;
    EXPECT_EQ(fsupe(7.0f, i), 10.0f);
}

TEST(Axes, NeatLimitsAndIntervals)
{
    page();
    const float x[2] = {0.0f, 7.3f}, y[2] = {0.0f, 1.0f};
    tkchck(2, x, y);
    // 740 / 96 = 7 intervals to start; 7.3 / 7 rounds up to 2: 0 to 8 in 4.
    EXPECT_EQ(item(base_x, 11), 0.0f);
    EXPECT_EQ(item(base_x, 12), 8.0f);
    EXPECT_EQ(item(base_x, 5), 4.0f);
    EXPECT_EQ(item(base_x, 8), 4.0f);   // minor intervals of the nice number 2
    EXPECT_EQ(item(base_x, 10), 0.0f);  // integer labels
    EXPECT_EQ(item(base_x, 18), 0.0f);
    EXPECT_EQ(item(base_x, 22), 125.0f - 18.0f);  // ticks from below the axis...
    EXPECT_EQ(item(base_x, 23), 670.0f);          // ...across the plot
}

TEST(Axes, LargeLabelsGetACommonFactor)
{
    page();
    const float x[2] = {0.0f, 3.0e6f}, y[2] = {-1.0f, 1.0f};
    tkchck(2, x, y);
    EXPECT_EQ(item(base_x, 18), 6.0f);  // "X10" with exponent 6
    const int width = static_cast<int>(item(base_x, 17));
    EXPECT_LE(width, 4);
    EXPECT_EQ(label_text(2.5f, width, static_cast<int>(item(base_x, 10))), "2.5");
    EXPECT_EQ(label_text(-3.0f, 3, 0), " -3");
}

// Small values keep their decimals, zero has no sign, and ranges that are
// empty (equal values, also large ones) or begin with a NaN are widened to
// something an axis can show: finite neat limits around the data, and
// labels that read back as the values of their ticks.
TEST(Axes, SmallEqualAndDamagedRanges)
{
    const std::vector<float> cases[] = {
        {0.0f, 0.05f}, {0.001f, 0.0042f}, {-0.03f, 0.02f}, {2.0e7f, 2.0e7f}, {NAN, 1.0f, 3.0f}, {3.0f, 3.0f},
    };
    for (const auto& v : cases) {
        SCOPED_TRACE(v.back());
        page();
        const std::vector<float> y(v.size(), 1.0f);
        tkchck(static_cast<int>(v.size()), v.data(), y.data());
        const float lo = item(base_x, 11), hi = item(base_x, 12);
        ASSERT_TRUE(std::isfinite(lo) && std::isfinite(hi) && hi > lo);
        EXPECT_LE(lo, v.back());
        EXPECT_GE(hi, v.back());
        const int width = static_cast<int>(item(base_x, 17)), decimals = static_cast<int>(item(base_x, 10));
        const float scale = std::pow(10.0f, -item(base_x, 18));
        const int n = static_cast<int>(item(base_x, 5));
        ASSERT_GT(width, 0);
        ASSERT_GE(n, 1);
        for (int k = 0; k <= n; ++k) {
            const float value = lo + static_cast<float>(k) * (hi - lo) / static_cast<float>(n);
            const std::string t = label_text(value * scale, width, decimals);
            EXPECT_NEAR(std::stof(t) / scale, value, 0.5f * (hi - lo) / static_cast<float>(n)) << t;
        }
    }
    EXPECT_EQ(label_text(-0.001f, 4, 1), " 0.0");
    EXPECT_EQ(label_text(-0.2f, 4, 0), "   0");
}

class AxesPicture : public ::testing::Test {
protected:
    gks_test::ScratchDir dir{"axes"};
    gks_test::Env env{{{"NUMAG_EVENTS", std::nullopt},
                       {"NUMAG_SNAPSHOTS", std::nullopt},
                       {"NUMAG_PRIMLOG", std::nullopt},
                       {"SULIB", std::nullopt}}};
    std::unique_ptr<gks::Gkeux> drv;
    void SetUp() override
    {
        gks::gkeux::RasterSurface::reset_run();
        ::setenv("NUMAG_PRIMLOG", (dir.path() / "prims.log").c_str(), 1);
        // One key ends a wait, which writes a snapshot of the graph.
        dir.write("events.txt", "key q\n");
        ::setenv("NUMAG_EVENTS", (dir.path() / "events.txt").c_str(), 1);
        ::setenv("NUMAG_SNAPSHOTS", NUMAG_TEST_OUTPUT, 1);
        drv = std::make_unique<gks::Gkeux>(gks::Gkeux::Backend::raster);
        gks::install_driver(4010, drv.get());
        if (gks::gkopst.opst == 0) gks::gopks(0);
        gks::gopwk(1, 0, 4010);
        gks::gacwk(1);
    }
    void close()
    {
        if (gks::gkopst.opst >= 3) gks::gdawk(1);
        if (gks::gkopst.opst >= 2) gks::gclwk(1);
    }
    void TearDown() override
    {
        close();
        gks::install_driver(4010, nullptr);
        gks::gkeux::RasterSurface::reset_run();
    }
    int lines()
    {
        std::ifstream in(dir.path() / "prims.log");
        std::string l;
        int n = 0;
        while (std::getline(in, l)) n += l.rfind("line ", 0) == 0;
        return n;
    }
};

TEST_F(AxesPicture, CurveAxesGridAndLabels)
{
    float x[50], y[50];
    for (int k = 0; k < 50; ++k) {
        x[k] = 0.15f * static_cast<float>(k);
        y[k] = std::sin(x[k]) * 1.0e6f;
    }
    page();
    tkchck(50, x, y);
    tkdisp(50, x, y);
    int key;
    float px, py;
    gks::locat(1, 1, key, 0, px, py);  // the snapshot: build/tests/snap0001.png
    close();                           // writes the log
    // The whole picture against its committed primitive log (the curve,
    // the frame, ticks, grid dots and labels in device pixels);
    // NUMAG_UPDATE_GOLDEN=1 writes it anew.
    std::ifstream in(dir.path() / "prims.log", std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(in), {}};
    const std::string golden = std::string(NUMAG_TEST_SOURCE) + "/axes/axes_picture.prims";
    if (std::getenv("NUMAG_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << got;
    std::ifstream g(golden, std::ios::binary);
    const std::string want{std::istreambuf_iterator<char>(g), {}};
    EXPECT_EQ(got, want) << "differs from " << golden;
    EXPECT_GT(lines(), 49 + 40);
}

TEST_F(AxesPicture, OnePointDrawsOnlyTheAxes)
{
    const float x[1] = {2.0f}, y[1] = {3.0f};
    page();
    tkchck(1, x, y);
    tkdisp(1, x, y);
    close();
    EXPECT_GT(lines(), 10);
}

} // namespace
