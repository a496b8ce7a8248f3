// The line writer and the records of the hard copy: pen-up moves dropped,
// runs of draws in one PD, lines of at most 124 characters, PostScript
// paths restarted every 100 line-tos; pens and colours, fonts and text,
// the HP lettering set-up, end records held back, and the PCL frame.
#include "gkpux_fixture.hpp"

#include "graphics/gkpux_writer.hpp"

#include "common/numfmt.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace gks;
using gks_test::Hardcopy;

namespace {

std::vector<std::string> written(const std::vector<std::tuple<std::string, bool, gkpux::Rec>>& recs)
{
    std::vector<std::string> out;
    gkpux::LineWriter w([&out](std::string_view l) { out.emplace_back(l); });
    for (const auto& [r, eol, kind] : recs) w.put(r, eol, kind);
    w.end_line();
    return out;
}

TEST(GkpuxWriter, PenUpDroppedAndDrawsJoined)
{
    using gkpux::Rec;
    const auto out = written({{"PU   100   200", false, Rec::pen_up},
                              {"PD   300   200", false, Rec::pen_down},
                              {"PD   300   400", false, Rec::pen_down},
                              // back to where the pen is: dropped, and the run goes on
                              {"PU   300   400", false, Rec::pen_up},
                              {"PD   500   400", false, Rec::pen_down},
                              {"SP2", false, Rec::other},
                              // after another record the same point is moved to again
                              {"PU   500   400", false, Rec::pen_up},
                              {"PD   600   400", false, Rec::pen_down},
                              {"PU;", true, Rec::other}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "PU   100   200PD   300   200   300   400   500   400SP2PU   500   400PD   600   400PU;");
}

TEST(GkpuxWriter, LinesOfAtMost124)
{
    using gkpux::Rec;
    std::vector<std::tuple<std::string, bool, Rec>> recs{{"PU     0     0", false, Rec::pen_up}};
    for (int i = 1; i <= 30; ++i) recs.emplace_back("PD" + common::fmt_i(i, 6) + common::fmt_i(i, 6), false, Rec::pen_down);
    const auto out = written(recs);
    // PU, PD and 7 more pairs: 112; another record of 14 would pass 124.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].size(), 112u);
    EXPECT_EQ(out[1].substr(0, 14), "PD     9     9");
    for (const auto& l : out) EXPECT_LE(l.size(), 124u) << l;
    // The pairs of each line follow one PD.
    EXPECT_EQ(out[1].find("PD", 2), std::string::npos);
}

TEST(GkpuxWriter, PostScriptPathRestart)
{
    using gkpux::Rec;
    std::vector<std::tuple<std::string, bool, Rec>> recs;
    for (int i = 1; i <= 99; ++i) recs.emplace_back("  1.0   2.0 l ", false, Rec::ps_line);
    // A dot that would be the 100th leaves the path alone ...
    recs.emplace_back("g ", false, Rec::other);
    recs.emplace_back("  5.0   5.0 p ", false, Rec::ps_dot);
    // ... and the next line-to restarts it.
    recs.emplace_back("  3.0   4.0 l ", true, Rec::ps_line);
    const auto out = written(recs);
    EXPECT_NE(out.back().find("g   5.0   5.0 p   3.0   4.0 l S   3.0   4.0 m "), std::string::npos) << out.back();
    for (const auto& l : out) EXPECT_LE(l.size(), 124u);
}

class Records : public Hardcopy {
protected:
    // A configuration of one line, read by a new run.
    void config(const std::string& line)
    {
        new_run();
        dir.write("gks.ini", line + "\n");
    }
    // The lines after the header, up to the end.
    std::vector<std::string> body(const std::string& name, std::size_t header)
    {
        auto l = lines(name);
        return std::vector<std::string>(l.begin() + static_cast<long>(std::min(header, l.size())), l.end());
    }
};

TEST_F(Records, PostScriptPolylineOf250Points)
{
    config("PS SORTIE=LONG.EPS");
    ASSERT_TRUE(start());
    std::vector<float> x, y;
    for (int i = 0; i < 250; ++i) {
        x.push_back(0.1f + 0.8f * static_cast<float>(i) / 249.0f);
        y.push_back(0.3f + 0.2f * std::sin(static_cast<float>(i) * 0.1f));
    }
    gpl(250, x.data(), y.data());
    finish();
    const std::string eps = file("LONG.EPS");
    // The move, then 250 line-tos (the first to the start point): the path is
    // stroked and restarted at the 100th and the 200th.
    std::size_t restarts = 0, lineto = 0;
    for (std::size_t p = 0; (p = eps.find(" l ", p)) != std::string::npos; ++p) ++lineto;
    for (std::size_t p = 0; (p = eps.find(" l S ", p)) != std::string::npos; ++p) ++restarts;
    EXPECT_EQ(lineto, 250u);
    EXPECT_EQ(restarts, 2u);
    const auto l = lines("LONG.EPS");
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 2], "S");
    EXPECT_EQ(l.back(), "showpage");
    for (const auto& s : l) EXPECT_LE(s.size(), 124u);
    EXPECT_EQ(err.str(), "");
}

TEST_F(Records, HpglRunOfDrawsAndPens)
{
    config("7475 SORTIE=RUN.HP");
    ASSERT_TRUE(start());
    std::vector<float> x, y;
    for (int i = 0; i < 40; ++i) {
        x.push_back(0.05f + 0.02f * static_cast<float>(i));
        y.push_back(i % 2 ? 0.2f : 0.3f);
    }
    gsplci(9);   // a 7475 has 8 pens: pen 1
    gpl(40, x.data(), y.data());
    gsplci(3);
    gpl(2, x.data(), y.data());
    finish();
    const auto l = lines("RUN.HP");
    ASSERT_GE(l.size(), 4u);
    // (0.05, 0.3) in the default area: ((360 + 0.5 + 200) * 7200/7201, 2160 + 0.5 + 400)
    EXPECT_EQ(l[0].substr(0, 36), "DFSP1SP1PU   560  2560PD   560  2560");
    // Runs of draws are one PD with many pairs; no line passes 124.
    std::size_t pd = 0;
    for (const auto& s : l) {
        EXPECT_LE(s.size(), 124u) << s;
        for (std::size_t p = 0; (p = s.find("PD", p)) != std::string::npos; ++p) ++pd;
    }
    EXPECT_LE(pd, 6u);
    EXPECT_NE(file("RUN.HP").find("PU;\r\nSP3PU   560  2560PD   560  2560   704  1840PU;\r\n"), std::string::npos);
    // Update: the pen put away and an end record; then the deactivation.
    EXPECT_EQ(l[l.size() - 3], "SP0;");
    EXPECT_EQ(l[l.size() - 2], "PU;");
    EXPECT_EQ(l.back(), "SP0;");
}

TEST_F(Records, ColoursOnMonochromeAndColourPostScript)
{
    struct Case {
        const char* line;
        int ci;
        const char* record;
    } cases[] = {
        {"PS SORTIE=C.EPS", 0, " 1.000 1.000 1.000 c "},   // the paper
        {"PS SORTIE=C.EPS", 1, " 0.000 0.000 0.000 c "},
        {"PS SORTIE=C.EPS", 5, " 0.000 0.000 0.000 c "},   // beyond one colour: black
        {"COLPS SORTIE=C.EPS", 5, " 0.784 0.784 0.000 c "},
        {"COLPS SORTIE=C.EPS", 14, " 0.000 1.000 0.000 c "},
        {"COLPS SORTIE=C.EPS", 63, " 0.953 0.243 0.588 c "},
        {"COLPS SORTIE=C.EPS", 64, " 0.000 0.000 0.000 c "},
    };
    const float x[2] = {0.1f, 0.2f}, y[2] = {0.1f, 0.1f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.ci));
        config(c.line);
        ASSERT_TRUE(start());
        gsplci(c.ci);
        gpl(2, x, y);
        finish();
        const auto l = lines("C.EPS");
        ASSERT_GE(l.size(), 6u);
        EXPECT_EQ(l[5].substr(0, 4 + 21), "1 w " + std::string(c.record));
    }
}

TEST_F(Records, PostScriptFontsAndText)
{
    config("PS SORTIE=T.EPS");
    ASSERT_TRUE(start());
    gschh(0.02f);          // no font chosen yet: kept for the font
    gstxfp(107, 0);        // no font of its own, none before: nothing
    gstxfp(206, 0);        // the font at the height set before it
    gschh(0.03f);
    gstxfp(407, 0);        // outside the fonts: nothing
    gstxfp(150, 0);        // repeats Courier-Oblique
    gtx(0.1f, 0.2f, "I = 2 (A)\\   ");
    gtx(2.0f, 0.2f, "outside");
    gtx(0.1f, 0.3f, std::string(130, 'x'));
    gtx(0.5f, 0.3f, "   ");
    finish();
    const auto l = body("T.EPS", 5);
    const std::vector<std::string> expect{
        "1 w ",
        "/Courier-Oblique findfont",
        " 12.0 scalefont setfont ",
        "/Courier-Oblique findfont",
        " 18.0 scalefont setfont ",
        "/Courier-Oblique findfont",
        // The start point (0.1, 0.2): plotter (920, 1840), in points; the
        // string without its trailing blanks, with the characters that would
        // end it escaped.
        " 18.0 scalefont setfont  0.000 0.000 0.000 c newpath  65.2 130.4 m ( I = 2 \\(A\\)\\\\ ) show",
        "S",
        // The string starting outside is not written.
        "S",
        // A long string is cut to fill one line.
        "newpath ",
        " 65.2 181.4 m ( " + std::string(101, 'x') + " ) show",
        "S",
        // A blank string keeps one blank.
        "newpath 269.2 181.4 m (   ) show",
        "S",
        "S",
        "showpage",
    };
    EXPECT_EQ(l, expect);
}

TEST_F(Records, HpglStrokedTextSetUp)
{
    config("7550 SORTIE=S.HP");
    ASSERT_TRUE(start());
    gstxfp(2, 0);
    gschh(0.02f);
    gtx(0.1f, 0.1f, "A");
    gstxfp(305, 0);        // a printer font: stroked on a plotter, as font 1
    gschup(-1.0f, 0.0f);
    gtx(0.1f, 0.1f, "B");
    gclrwk(wkid, 1);
    finish();
    const std::string hp = file("S.HP");
    // Height 0.02 of a 7200-unit area: 144 units, 0.36 cm; the stroke
    // font's cell is as wide as the height.
    EXPECT_NE(hp.find("DFSP1SP1SADI  1.000  0.000SI  0.360  0.360PU"), std::string::npos) << hp;
    // Up vector (-1, 0): the text runs upward.
    EXPECT_NE(hp.find("SSDI  0.000  1.000SI  0.360  0.360PU"), std::string::npos) << hp;
    // A clear puts the pen away and advances the sheet of a 7550.
    EXPECT_NE(hp.find("\r\nSP0;\r\nAF;\r\n"), std::string::npos);
}

TEST_F(Records, HeldEndRecordsAndLineWidth)
{
    config("PS SORTIE=H.EPS");
    ASSERT_TRUE(start());
    const float x[2] = {0.1f, 0.2f}, y[2] = {0.1f, 0.1f};
    gksend(0);
    gpl(2, x, y);
    gslwsc(2.5f);
    gpl(2, x, y);
    gksend(1);
    gksend(2);
    finish();
    // The second line is drawn 2.5 points wide, and the first stays in the
    // path until gksend(2) writes the end record.
    const std::vector<std::string> expect{
        "1 w  0.000 0.000 0.000 c  65.2  79.4 m  65.2  79.4 l 116.2  79.4 l S   2.50 w  65.2  79.4 m  65.2  79.4 l "
        "116.2  79.4 l S",
        "S",
        "showpage",
    };
    EXPECT_EQ(body("H.EPS", 5), expect);
}

TEST_F(Records, PclFrame)
{
    config("HPLJ3 SORTIE=L.HP");
    ASSERT_TRUE(start());
    const float x[2] = {0.1f, 0.2f}, y[2] = {0.1f, 0.1f};
    gpl(2, x, y);
    finish();
    const auto l = lines("L.HP");
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "\x1b&l1O\x1b%1B");
    EXPECT_EQ(l[1], "DFSP1SP1PU   920  1120PD   920  1120  1640  1120PU;");
    EXPECT_EQ(l[5], "\x1b%1A\x1b&l0H");
    // The XON set-up of the older plotters comes first.
    config("7470 SORTIE=X.HP SYNC=XON");
    ASSERT_TRUE(start());
    finish();
    EXPECT_EQ(lines("X.HP")[0], "\x1b.I80;;17:\x1b.N;19:");
}

} // namespace
