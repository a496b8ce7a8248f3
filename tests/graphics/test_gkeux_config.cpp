// The screen's configuration line, desktop margins, colour folding and
// window fonts.
#include "gkeux_fixture.hpp"

#include "graphics/gkeux_config.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace gks::gkeux;

namespace {

Config parse(const std::string& text)
{
    std::istringstream in(text);
    return parse_config(in);
}

TEST(GkeuxConfig, ScreenLines)
{
    struct Case {
        const char* text;
        int itype, ncol, dimx, dimy;
    } cases[] = {
        {"", 30, 64, 0, 0},
        {"30 DIM=800,600 NCOL=16\n", 30, 16, 800, 600},
        // Comments, plotter lines and unknown types are passed over.
        {"* screen\n7550 SORTIE=AUTO\nPS P1P2=0,0,10,10\n9 NCOL=4\n30 NCOL=8\n", 30, 8, 0, 0},
        // A single digit in the first column; one colour unless NCOL= says more.
        {"1 crt\n", 1, 1, 0, 0},
        {" 4\n", 4, 1, 0, 0},
        // Keys in lower case, CR LF line ends; DIM= is for the window only.
        {"30 dim=640,480 ncol=32\r\n", 30, 32, 640, 480},
        {"21 DIM=640,480 NCOL=2\n", 21, 2, 0, 0},
        // Reading stops at the first accepted line.
        {"12\n30 DIM=800,600\n", 12, 1, 0, 0},
        // An unreadable size leaves the size to the desktop.
        {"30 DIM=800 NCOL=16\n", 30, 16, 0, 0},
        {"30 DIM=A,B NCOL=X\n", 30, 1, 0, 0},
        // No screen is larger: a size beyond 8192 pixels is held to it (a
        // window of 999999999 pixels once exhausted the memory).
        {"30 DIM=999999999,999999999\n", 30, 1, 8192, 8192},
        {"30 DIM=99999,300\n", 30, 1, 8192, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Config g = parse(c.text);
        EXPECT_EQ(g.itype, c.itype);
        EXPECT_EQ(g.ncol, c.ncol);
        EXPECT_EQ(g.dimx, c.dimx);
        EXPECT_EQ(g.dimy, c.dimy);
    }
}

TEST(GkeuxConfig, WorkingDirectoryThenSulib)
{
    gks_test::ScratchDir dir("gksini");
    std::filesystem::create_directories(dir.path() / "lib");
    dir.write("lib/gks.ini", "30 DIM=300,200 NCOL=4\n");
    gks_test::Env env({{"SULIB", (dir.path() / "lib").string()}});
    EXPECT_EQ(read_config().dimx, 300);
    dir.write("gks.ini", "30 DIM=500,400 NCOL=4\n");
    EXPECT_EQ(read_config().dimx, 500);
    gks_test::Env none({{"SULIB", std::nullopt}});
    std::filesystem::remove(dir.path() / "gks.ini");
    const Config d = read_config();
    EXPECT_EQ(d.itype, 30);
    EXPECT_EQ(d.ncol, 64);
    EXPECT_EQ(d.dimx, 0);
}

TEST(GkeuxConfig, DesktopMargins)
{
    const int cases[][2] = {{640, 30}, {790, 30}, {791, 50}, {1020, 50}, {1021, 100}, {1100, 100}, {1101, 200}};
    for (const auto& c : cases) EXPECT_EQ(desktop_margin(c[0]), c[1]) << c[0];
    EXPECT_EQ(1280 - desktop_margin(1280), 1080);
}

TEST(GkeuxConfig, ColourFold)
{
    EXPECT_EQ(fold_colour(0, 16), 0);
    EXPECT_EQ(fold_colour(16, 16), 16);
    EXPECT_EQ(fold_colour(17, 16), 1);
    EXPECT_EQ(fold_colour(63, 64), 63);
    // Index 64 does not exceed a count of 64 but lies beyond the table.
    EXPECT_EQ(fold_colour(64, 64), 1);
    EXPECT_EQ(fold_colour(70, 100), 1);
    EXPECT_EQ(fold_colour(5, 1), 1);
}

TEST(GkeuxConfig, WindowFonts)
{
    struct Case {
        int f;
        bool ok;
        const char* face;
        bool bold, italic;
    } cases[] = {{103, true, "System", false, false},        {204, true, "Arial", false, true},
                 {305, true, "Times New Roman", true, false}, {406, true, "Courier New", true, true},
                 {101, false, "", false, false},              {102, false, "", false, false},
                 {107, false, "", false, false},              {506, false, "", false, false},
                 {1, false, "", false, false}};
    for (const Case& c : cases) {
        WinFont wf;
        EXPECT_EQ(window_font(c.f, wf), c.ok) << c.f;
        if (!c.ok) continue;
        EXPECT_EQ(wf.face, c.face);
        EXPECT_EQ(wf.bold, c.bold);
        EXPECT_EQ(wf.italic, c.italic);
    }
    EXPECT_EQ(font_pixels(0.012f), 24);
    EXPECT_EQ(font_pixels(0.2f), 100);
    EXPECT_EQ(font_pixels(0.0001f), 1);
}

} // namespace
