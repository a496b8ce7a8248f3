// The plotter line of "gks.ini": models, keys, the plotting area, lines
// passed over, the HP line remembered for later opens, and one file serving
// the screen and the hard copy.
#include "gkeux_fixture.hpp"

#include "graphics/gkeux_config.hpp"
#include "graphics/gkpux_config.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace gks::gkpux;

namespace {

Config parse(const std::string& text, std::string* remembered = nullptr)
{
    std::istringstream in(text);
    std::string r;
    const Config c = parse_config(in, r);
    if (remembered) *remembered = r;
    return c;
}

TEST(GkpuxConfig, Lines)
{
    struct Case {
        const char* text;
        int model, ncol;
        const char* sortie;
        int port, parle, sync;
        int p1x, p1y, ex, ey;
    } cases[] = {
        // No line at all: monochrome PostScript, the name asked, the default area.
        {"", 30, 1, "?", 0, 2, 1, 200, 400, 7200, 5200},
        {"7470\n", 1, 2, "?", 0, 2, 1, 200, 400, 7200, 5200},
        {"7440 P1P2=0,0,10000,7000\n", 2, 8, "?", 0, 2, 1, 0, 0, 10000, 7000},
        {"hplj3 sortie=laser.hp\r\n", 9, 1, "LASER.HP", 0, 2, 1, 200, 400, 7200, 5200},
        {"7550 SORTIE=AUTO SYNC=XON\n", 10, 8, "AUTO", 0, 2, 2, 200, 400, 7200, 5200},
        {"COLPS P1P2=100,100,7100,5100 SORTIE=PLOT\n", 30, 63, "PLOT", 0, 2, 1, 100, 100, 7000, 5000},
        // Blanks after the commas of the area are part of it.
        {"COLPS P1P2=100, 100, 7100, 5100 SORTIE=PLOT\n", 30, 63, "PLOT", 0, 2, 1, 100, 100, 7000, 5000},
        {"COLPS P1P2=100 ,100,7100,5100\n", 30, 63, "?", 0, 2, 1, 200, 400, 7200, 5200},
        // Ports: talk-back stays on a serial line and the bus, not on a parallel port.
        {"7475 SORTIE=COM1\n", 3, 8, "COM1", 1, 1, 1, 200, 400, 7200, 5200},
        {"7475 SORTIE=COM2 PARLE=NON SYNC=DTR\n", 3, 8, "COM2", 2, 2, 1, 200, 400, 7200, 5200},
        {"7475 SORTIE=LPT1 PARLE=OUI\n", 3, 8, "LPT1", 3, 2, 1, 200, 400, 7200, 5200},
        {"7475 SORTIE=LPT2\n", 3, 8, "LPT2", 4, 2, 1, 200, 400, 7200, 5200},
        {"7475 SORTIE=HPIB05 PARLE=PEUT-ETRE SYNC=RTS\n", 3, 8, "HPIB05", 5, 0, 0, 200, 400, 7200, 5200},
        // A PostScript line without an area lets the next lines go on: a later
        // model line is accepted, with the keys of both.
        {"PS SORTIE=AUTO\n7550 SYNC=XON\n", 10, 8, "AUTO", 0, 2, 2, 200, 400, 7200, 5200},
        {"COLPS\nP1P2=0,0,1000,800\n", 30, 63, "?", 0, 2, 1, 0, 0, 1000, 800},
        // Comments, screen lines and unknown lines are passed over.
        {"* PS P1P2=0,0,10,10\n30 DIM=800,600\nXY SORTIE=A.EPS\n", 30, 1, "A.EPS", 0, 2, 1, 200, 400, 7200, 5200},
        // Reading stops at the first accepted line.
        {"7470\n7550\n", 1, 2, "?", 0, 2, 1, 200, 400, 7200, 5200},
        // An area that cannot be read, or is empty, is the default area.
        {"7470 P1P2=A,0,100,100\n", 1, 2, "?", 0, 2, 1, 200, 400, 7200, 5200},
        {"7470 P1P2=500,500,400,900\n", 1, 2, "?", 0, 2, 1, 200, 400, 7200, 5200},
        {"7470 P1P2=10,20\n", 1, 2, "?", 0, 2, 1, 200, 400, 7200, 5200},
        // Values end at a blank and hold at most 20 characters.
        {"PS SORTIE=ABCDEFGHIJKLMNOPQRSTUVWXYZ P1P2=0,0,100,100\n", 30, 1, "ABCDEFGHIJKLMNOPQRST", 0, 2, 1, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Config g = parse(c.text);
        EXPECT_EQ(g.model, c.model);
        EXPECT_EQ(g.ncol, c.ncol);
        EXPECT_EQ(g.sortie, c.sortie);
        EXPECT_EQ(g.port, c.port);
        EXPECT_EQ(g.parle, c.parle);
        EXPECT_EQ(g.sync, c.sync);
        EXPECT_EQ(g.p1x, c.p1x);
        EXPECT_EQ(g.p1y, c.p1y);
        EXPECT_EQ(g.ex, c.ex);
        EXPECT_EQ(g.ey, c.ey);
        EXPECT_FLOAT_EQ(g.xcorr, static_cast<float>(c.ex) / static_cast<float>(c.ex + 1));
    }
}

TEST(GkpuxConfig, CornerFields)
{
    int v[4];
    ASSERT_TRUE(read_corners("  -10,   20,7400  ,5600", v));
    EXPECT_EQ(v[0], -10);
    EXPECT_EQ(v[3], 5600);
    // Each number is a field of 6 characters; a carriage return is a blank.
    ASSERT_TRUE(read_corners("0,0,1000000,5600\r", v));
    EXPECT_EQ(v[2], 100000);
    EXPECT_EQ(v[3], 5600);
    EXPECT_FALSE(read_corners("0,0,7400", v));
    EXPECT_FALSE(read_corners("0,0,7400,X", v));
}

TEST(GkpuxConfig, HpLineRememberedForLaterOpens)
{
    gks_test::ScratchDir dir("gkpux_ini");
    gks_test::Env env({{"SULIB", std::nullopt}});
    std::string remembered;
    EXPECT_EQ(read_config(remembered).model, postscript);
    EXPECT_EQ(remembered, "");

    // Only the HP line is examined again once accepted: the keys of the
    // lines before it no longer apply.
    dir.write("gks.ini", "PS SORTIE=AUTO\n7475 sortie=com1 p1p2=0,0,8000,6000\n");
    Config c = read_config(remembered);
    EXPECT_EQ(c.model, hp7475);
    EXPECT_EQ(remembered, "7475 SORTIE=COM1 P1P2=0,0,8000,6000");
    dir.write("gks.ini", "COLPS P1P2=0,0,100,100\n");
    c = read_config(remembered);
    EXPECT_EQ(c.model, hp7475);
    EXPECT_EQ(c.ex, 8000);

    // A PostScript line is not remembered: the file is read again.
    std::string none;
    EXPECT_EQ(read_config(none).ncol, 63);
    EXPECT_EQ(none, "");
    dir.write("gks.ini", "PS P1P2=0,0,100,100\n");
    EXPECT_EQ(read_config(none).ncol, 1);

    // From SULIB when the working directory has none.
    std::filesystem::create_directories(dir.path() / "lib");
    dir.write("lib/gks.ini", "7440\n");
    std::filesystem::remove(dir.path() / "gks.ini");
    gks_test::Env lib({{"SULIB", (dir.path() / "lib").string()}});
    EXPECT_EQ(read_config(none).model, hp7440);
}

TEST(GkpuxConfig, OneFileForScreenAndPlotter)
{
    const std::string text = "* screen, then plotter\n30 DIM=800,600 NCOL=16\n7550 SORTIE=AUTO P1P2=0,0,10000,7000\n";
    std::istringstream in(text);
    const gks::gkeux::Config s = gks::gkeux::parse_config(in);
    EXPECT_EQ(s.itype, 30);
    EXPECT_EQ(s.dimx, 800);
    EXPECT_EQ(s.ncol, 16);
    const Config p = parse(text);
    EXPECT_EQ(p.model, hp7550);
    EXPECT_EQ(p.sortie, "AUTO");
    EXPECT_EQ(p.ex, 10000);
    // The other order serves both as well.
    std::istringstream in2("COLPS P1P2=0,0,5000,5000\n30 DIM=640,480\n");
    EXPECT_EQ(gks::gkeux::parse_config(in2).dimx, 640);
}

} // namespace
