// A small kernel picture on a 7475 pen plotter (HP-GL) and on colour
// PostScript, compared byte for byte with the committed files, and rendered
// by hp2xx and ghostscript (when they are installed) into the build folder
// as gkpux_picture_hp.png and gkpux_picture_eps.png.
//
// NUMAG_UPDATE_GOLDEN=1 writes the expected files anew.
#include "gkpux_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

using gks_test::Hardcopy;

namespace {

namespace fs = std::filesystem;

const fs::path golden_dir = fs::path(NUMAG_TEST_SOURCE) / "graphics";
const fs::path build_dir = NUMAG_TEST_OUTPUT;

std::string read_all(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Runs a command; its status and what it wrote.
int run(const std::string& cmd, std::string& output)
{
    const fs::path log = fs::current_path() / "tool.log";
    const int rc = std::system((cmd + " >'" + log.string() + "' 2>&1").c_str());
    output = read_all(log);
    return rc;
}

class PlotPicture : public Hardcopy {
protected:
    // Draws the picture with one configuration line; the file written.
    std::string plot(const std::string& line, const std::string& name)
    {
        dir.write("gks.ini", line + "\n");
        EXPECT_TRUE(start());
        gks_test::draw_plot_picture();
        finish();
        EXPECT_EQ(err.str(), "");
        return file(name);
    }
    void compare(const std::string& got, const std::string& golden)
    {
        if (std::getenv("NUMAG_UPDATE_GOLDEN")) std::ofstream(golden_dir / golden, std::ios::binary) << got;
        EXPECT_EQ(got, read_all(golden_dir / golden)) << "differs from " << golden;
        for (const auto& l : gks_test::split_lines(got)) EXPECT_LE(l.size(), 124u) << l;
    }
};

TEST_F(PlotPicture, HpglPenPlotter)
{
    const std::string hp = plot("7475 SORTIE=PICT.HP", "PICT.HP");
    compare(hp, "gkpux_picture.hp");
    if (!have("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    const fs::path png = build_dir / "gkpux_picture_hp.png";
    fs::remove(png);
    std::string log;
    EXPECT_EQ(run("hp2xx -q -m png -d 100 -f '" + png.string() + "' PICT.HP", log), 0) << log;
    EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 1000u) << log;
}

TEST_F(PlotPicture, ColourPostScript)
{
    const std::string eps = plot("COLPS SORTIE=PICT.EPS", "PICT.EPS");
    compare(eps, "gkpux_picture.eps");
    if (!have("gs")) GTEST_SKIP() << "ghostscript is not installed";
    // What is drawn lies within the bounding box the header declares (its
    // numbers are truncated, and a line along the edge of the area reaches
    // half its width beyond: one point more).
    std::string log;
    ASSERT_EQ(run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox PICT.EPS", log), 0) << log;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (\d+) (\d+))"))) << log;
    EXPECT_GE(std::stoi(m[1]), 14);
    EXPECT_GE(std::stoi(m[2]), 28);
    EXPECT_LE(std::stoi(m[3]), 525);
    EXPECT_LE(std::stoi(m[4]), 397);
    EXPECT_GT(std::stoi(m[3]) - std::stoi(m[1]), 400);
    const fs::path png = build_dir / "gkpux_picture_eps.png";
    fs::remove(png);
    EXPECT_EQ(run("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r100 -sDEVICE=png16m -sOutputFile='" + png.string() +
                      "' PICT.EPS",
                  log),
              0)
        << log;
    EXPECT_EQ(log, "");
    EXPECT_TRUE(fs::exists(png));
}

// PDF and PNG devices: the same picture, turned by ghostscript into the
// file named, with the stamp (problem and date) in its corner; the
// PostScript it came from is removed.  The stamp goes into EPS and HP-GL.
TEST_F(PlotPicture, PdfPngAndStamp)
{
    plt().stamp = "motor  2026-01-02 03:04";
    const std::string eps = plot("COLPS SORTIE=STAMP.EPS", "STAMP.EPS");
    EXPECT_NE(eps.find("(motor  2026-01-02 03:04) dup stringwidth pop neg 0 rmoveto show"), std::string::npos);
    const std::string hp = plot("7475 SORTIE=STAMP.HP", "STAMP.HP");
    EXPECT_NE(hp.find("LBmotor  2026-01-02 03:04\x03"), std::string::npos);
    if (!have("gs")) GTEST_SKIP() << "ghostscript is not installed";
    new_run();
    plt().stamp = "motor  2026-01-02 03:04";
    EXPECT_EQ(plot("PDF SORTIE=PICT.PDF P1P2=200,400,7400,5600", "PICT.PDF").substr(0, 5), "%PDF-");
    EXPECT_FALSE(fs::exists(dir.path() / "PICT.PDF.eps"));
    EXPECT_EQ(plot("PNG SORTIE=PICT.PNG P1P2=200,400,7400,5600", "PICT.PNG").substr(0, 4), "\x89PNG");
    EXPECT_FALSE(fs::exists(dir.path() / "PICT.PNG.eps"));
}

} // namespace
