// The menu bar and dialog line on the headless screen, driven by event
// scripts.
#include "../graphics/gkeux_fixture.hpp"

#include "common/console.hpp"
#include "graphics/gkeux.hpp"
#include "graphics/gkeux_raster.hpp"
#include "graphics/gkn.hpp"
#include "menu/menu.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace menu;

namespace {

class Menu : public ::testing::Test {
protected:
    gks_test::ScratchDir dir{"menu"};
    gks_test::Env env{{{"NUMAG_EVENTS", std::nullopt},
                       {"NUMAG_SNAPSHOTS", std::nullopt},
                       {"NUMAG_PRIMLOG", std::nullopt},
                       {"SULIB", std::nullopt}}};
    std::unique_ptr<gks::Gkeux> drv;

    void SetUp() override { gks::gkeux::RasterSurface::reset_run(); }
    // The screen (1080 x 824 on the default desktop) with a menu bar and a
    // dialog line, world [0, 10] x [0, 10] in transformation 1.
    void open(const std::string& events)
    {
        dir.write("events.txt", events);
        ::setenv("NUMAG_EVENTS", (dir.path() / "events.txt").c_str(), 1);
        drv = std::make_unique<gks::Gkeux>(gks::Gkeux::Backend::raster);
        gks::install_driver(4010, drv.get());
        gks::gopks(0);
        gks::gopwk(1, 0, 4010);
        gks::gacwk(1);
        inimenu(1, 3);
        echumenu(1, 0.0f, 10.0f, 0.0f, 10.0f);
    }
    void TearDown() override
    {
        if (gks::gkopst.opst == 3) gks::gdawk(1);
        if (gks::gkopst.opst == 2) gks::gclwk(1);
        if (gks::gkopst.opst == 1) gks::gclks();
        gks::install_driver(4010, nullptr);
        gks::gkeux::RasterSurface::reset_run();
    }
    void items(int n)
    {
        const char* keys = "ABCDEFGHIJKL";
        for (int i = 0; i < n; ++i) defamenu(std::string("Item ") + keys[i], keys[i]);
        afmenu();
    }
    int locate(float& x, float& y)
    {
        int mot = 0;
        locatmenu(1, 1, mot, 1, x, y);
        return mot;
    }
};

TEST_F(Menu, GeometryOfTheLayer)
{
    open("");
    EXPECT_EQ(dimzon.maxpx, 1080);
    EXPECT_EQ(dimzon.xmecran, 1.0f);
    EXPECT_FLOAT_EQ(dimzon.ymecran, 824.0f / 1080.0f);
    EXPECT_FLOAT_EQ(dimzon.yori, 0.035f);
    EXPECT_FLOAT_EQ(dimzon.ymzone, 824.0f / 1080.0f - 0.07f);
    EXPECT_EQ(menuval.ihmenu, static_cast<int>(0.035f * 1080.0f));
    items(7);
    EXPECT_FLOAT_EQ(menuval.ximenu, 0.5f - 3.5f / 12.0f);
    effmenu();
    items(12);
    EXPECT_EQ(menuval.ximenu, 0.0f);
    EXPECT_FLOAT_EQ(menuval.ximenu + 12 * menuval.dxmenu, 1.0f);
}

TEST_F(Menu, LabelsAndHotKeys)
{
    open("");
    defamenu("Nmmat.dat and more", 'N');
    defamenu("electrm bC", 'C');
    defamenu("Mater", 'e');
    defamenu("Exit", ' ');
    EXPECT_EQ(menuval.texte[0], "Nmmat.dat ");
    EXPECT_EQ(menuval.ilettre[0], 1);
    EXPECT_EQ(menuval.ilettre[1], 10);
    EXPECT_EQ(menuval.ilettre[2], 4);  // the first occurrence
    EXPECT_EQ(menuval.ilettre[3], 5);  // a blank hot key: the first blank of the padded label
    defamenu("Other", 'Z');
    EXPECT_EQ(menuval.ilettre[4], 0);
}

TEST_F(Menu, PicksAndTheItemBoundaries)
{
    // 12 items, 90 pixels each: pixel 90 is the boundary of items 1 and 2;
    // the right edge of the last item (x = 1) selects nothing.
    open("clickndc 0.0833333 0.75\n"
         "clickndc 1.0 0.75\n"
         "pick c\n");
    items(12);
    float x = -1, y = -1;
    EXPECT_EQ(locate(x, y), 'B');
    EXPECT_EQ(locate(x, y), 'C');  // the click at the right edge was ignored
    EXPECT_EQ(x, -1.0f);            // a pick leaves the position alone
}

TEST_F(Menu, KeysAndClicksInTheZone)
{
    // The pointer starts in the zone: "m" comes back as "M" with the pointer's
    // position; a click in the bar beside the items and a key there are
    // ignored; a click in the zone returns the button and its point.
    open("key m\n"
         "clickndc 0.01 0.75\n"
         "key m\n"
         "click 2.5 7.5\n");
    items(3);
    float x = -1, y = -1;
    EXPECT_EQ(locate(x, y), 'M');
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 10.0f);
    EXPECT_EQ(locate(x, y), 201);
    EXPECT_NEAR(x, 2.5f, 0.05f);
    EXPECT_NEAR(y, 7.5f, 0.05f);
}

TEST_F(Menu, DialogLine)
{
    open("key BACKSPACE\nkey ENTER\n"
         "text ab\n"
         "key x\nkey y\nkey BACKSPACE\nkey z\nkey ENTER\n"
         "text 0123456789abc\n");
    ecrdial("Name ?");
    EXPECT_EQ(litdial(8), std::string(8, ' '));  // backspace first does nothing; Enter at once: blanks
    ecrdial("Name ?");
    EXPECT_EQ(litdial(8), "ab      ");
    ecrdial("Name ?");
    EXPECT_EQ(litdial(8), "xz      ");
    ecrdial("Name ?");
    std::ostringstream bells;
    const auto saved = common::console();
    common::console().out = &bells;
    EXPECT_EQ(litdial(8), "01234567");  // kept within the buffer
    common::console() = saved;
    EXPECT_EQ(bells.str(), std::string(5, '\a'));
}

TEST(MenuDeathTest, ThirteenItems)
{
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            for (int i = 0; i < 13; ++i) defamenu("Item", 'I');
        },
        testing::ExitedWithCode(common::stop_status), " Item capacite du menu limitee a  12");
}

TEST(MenuInactive, OtherWorkstationsFallBack)
{
    // Without the screen the layer draws nothing: the fitting is the kernel's.
    dimzon.iwt = 7550;
    menuval.nmenu = 0;
    defamenu("Exit", 'E');
    EXPECT_EQ(menuval.nmenu, 1);
    dimzon.iwt = 0;
}

} // namespace
