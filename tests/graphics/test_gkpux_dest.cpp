// Where a hard copy goes: the name asked at the console, numbered files,
// named files, ports (a pseudo-terminal stands in for a plotter that
// answers), and outputs that cannot be opened.
#include "gkpux_fixture.hpp"

#include "graphics/gkpux_output.hpp"

#include "common/numfmt.hpp"
#include "common/textfile.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace gks;
using gks_test::Hardcopy;

namespace {

TEST(GkpuxNames, TypedNames)
{
    const char* cases[][3] = {
        {"plot", ".eps", "plot.eps"},
        {"plot.ps", ".eps", "plot.ps"},
        {"  plot  ", ".hp", "plot.hp"},
        // The first 20 characters; the extension after the first 17.
        {"abcdefghijklmnopqrstuvwxyz", ".eps", "abcdefghijklmnopq.eps"},
        {"abcdefghijklmnopqrs.uvwxyz", ".eps", "abcdefghijklmnopqrs."},
        {"", ".hp", ""},
        {"   ", ".hp", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(gkpux::completed_name(c[0], c[1]), c[2]) << c[0];
    EXPECT_EQ(gkpux::next_number("hpgl.001"), "hpgl.002");
    EXPECT_EQ(gkpux::next_number("spps.099"), "spps.100");
}

TEST_F(Hardcopy, NameAskedWithoutConfiguration)
{
    answer("\n  \nplot\n");
    ASSERT_TRUE(start());
    finish();
    // A blank answer asks again.
    EXPECT_EQ(out.str(), " Plotter File Name? :  Plotter File Name? :  Plotter File Name? : ");
    const auto l = lines("plot.eps");
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "%!PS-Adobe-2.0 EPSF-1.2");
    EXPECT_EQ(l[1], "%%BoundingBox:    14   28  524  396");
    EXPECT_EQ(l[2], "1 setmiterlimit /m {moveto} def /l {lineto} def /S {stroke} def /w {setlinewidth} def "
                    "/f {closepath fill} def ");
    EXPECT_EQ(l[2].size(), 110u);
    EXPECT_EQ(l[3], "/g {gsave} def /p {translate 1 1 1 [1 0 0 1 -.5 -.5] {<01>} image grestore} def ");
    EXPECT_EQ(l[4], "/c { setrgbcolor } def ");
    EXPECT_EQ(l[5], "1 w S");
    EXPECT_EQ(l[6], "showpage");
    // The display of the default area, and the fill lines 12 units apart.
    int e, u, rx, ry;
    float dx, dy;
    gqmds(wtype_plotter, e, u, dx, dy, rx, ry);
    EXPECT_EQ(rx, 7200);
    EXPECT_EQ(ry, 5200);
    EXPECT_EQ(plt().fill_resolution(), 600);
    gkid();
    EXPECT_EQ(gkwkst.wk(2).ident, "postscript          ");
}

TEST_F(Hardcopy, EndOfInputAtTheNameEndsTheProgram)
{
    EXPECT_EXIT(
        {
            answer("");
            start();
        },
        ::testing::ExitedWithCode(common::eof_status), "");
}

TEST_F(Hardcopy, AutoNumbering)
{
    dir.write("gks.ini", "PS SORTIE=AUTO P1P2=0,0,1016,1016\n");
    dir.write("spps.001", "");
    dir.write("spps.002", "");
    ASSERT_TRUE(start());
    finish();
    EXPECT_EQ(out.str(), " spps.003            \n");
    // 1016 units times 0.0708661 points, truncated.
    EXPECT_EQ(lines("spps.003")[1], "%%BoundingBox:     0    0   71   71");
    EXPECT_EQ(file("spps.002"), "");
    // Each open takes the next free number; the HP family counts its own.
    ASSERT_TRUE(start());
    finish();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "spps.004"));
    dir.write("gks.ini", "7440 SORTIE=AUTO\n");
    out.str("");
    ASSERT_TRUE(start());
    finish();
    EXPECT_EQ(out.str(), " hpgl.001            \n");
    gkid();
    EXPECT_EQ(gkwkst.wk(2).ident, "traceur HP          ");
}

TEST_F(Hardcopy, OutputsThatCannotBeOpened)
{
    // Numbers run out at 999.
    dir.write("gks.ini", "7470 SORTIE=AUTO\n");
    for (int n = 1; n <= 999; ++n) dir.write("hpgl." + common::fmt_i(n + 1000, 4).substr(1), "");
    EXPECT_FALSE(start());
    EXPECT_NE(out.str().find("impossible de creer la sortie traceur : hpgl.999"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("erreur :   26 dans subroutine :    2"), std::string::npos);
    // A file in a folder that does not exist; a port without its device.
    new_run();
    dir.write("gks.ini", "PS SORTIE=NOWHERE/P.EPS\n");
    out.str("");
    EXPECT_FALSE(start());
    EXPECT_NE(out.str().find("impossible d'ouvrir la sortie traceur : NOWHERE/P.EPS"), std::string::npos);
    gks_test::Env port({{"NUMAG_COM2", (dir.path() / "no-such-device").string()}});
    new_run();
    dir.write("gks.ini", "7475 SORTIE=COM2\n");
    out.str("");
    EXPECT_FALSE(start());
    EXPECT_NE(out.str().find("impossible d'ouvrir le port traceur"), std::string::npos) << out.str();
}

TEST(GkpuxPorts, DevicePaths)
{
    gks_test::Env env({{"NUMAG_COM1", std::nullopt}, {"NUMAG_LPT2", "/tmp/lpt2"}});
    EXPECT_EQ(gkpux::port_device(1), "/dev/ttyS0");
    EXPECT_EQ(gkpux::port_device(4), "/tmp/lpt2");
    EXPECT_EQ(gkpux::port_device(5), "/dev/gpib0");
    EXPECT_EQ(gkpux::port_device(0), "");
}

// A pseudo-terminal as the plotter on COM1: its answers are written before
// the open, so nothing waits.
class Pty {
public:
    Pty()
    {
        fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (fd >= 0 && ::grantpt(fd) == 0 && ::unlockpt(fd) == 0) name = ::ptsname(fd);
    }
    ~Pty()
    {
        if (fd >= 0) ::close(fd);
    }
    // Opens the terminal side, set raw (no echo, no line-end translation).
    int raw_slave() const
    {
        const int s = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        if (s >= 0 && ::tcgetattr(s, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(s, TCSANOW, &t);
        }
        return s;
    }
    void say(const std::string& s) const { EXPECT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    std::string heard() const
    {
        std::string s;
        char buf[256];
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
        return s;
    }
    int fd = -1;
    std::string name;
};

TEST_F(Hardcopy, PlotterThatAnswersOnASerialPort)
{
    Pty pty;
    if (pty.name.empty()) GTEST_SKIP() << "no pseudo-terminal";
    // Keep the slave open so that the answers wait in its input queue.
    const int keep = pty.raw_slave();
    ASSERT_GE(keep, 0);
    pty.say("0\r100,200,10100,7200\r");
    gks_test::Env port({{"NUMAG_COM1", pty.name}});
    dir.write("gks.ini", "7475 SORTIE=COM1\n");
    ASSERT_TRUE(start());
    int e, u, rx, ry;
    float dx, dy;
    gqmds(wtype_plotter, e, u, dx, dy, rx, ry);
    const float x[2] = {0.0f, 1.0f}, y[2] = {0.0f, 0.0f};
    gpl(2, x, y);
    finish();
    ::close(keep);
    EXPECT_EQ(rx, 10000);
    EXPECT_EQ(ry, 7000);
    EXPECT_EQ(plt().config().p1x, 100);
    // The queries, then the picture in the plotter's own area.
    EXPECT_EQ(pty.heard(), "DFSP1OE;\r\nOP;\r\nSP1PU   100   200PD   100   200 10099   200PU;\r\nSP0;\r\nPU;\r\nSP0;\r\n");
}

TEST_F(Hardcopy, NoQuestionsOnAParallelPortOrAFile)
{
    const auto lpt = dir.path() / "lpt1";
    dir.write("lpt1", "");
    gks_test::Env port({{"NUMAG_LPT1", lpt.string()}});
    for (const char* sortie : {"LPT1", "PLOT.HP"}) {
        SCOPED_TRACE(sortie);
        new_run();
        dir.write("gks.ini", std::string("7475 SORTIE=") + sortie + "\n");
        ASSERT_TRUE(start());
        finish();
    }
    EXPECT_EQ(file("lpt1"), "DFSP1SP0;\r\nPU;\r\nSP0;\r\n");
    EXPECT_EQ(file("PLOT.HP"), "DFSP1SP0;\r\nPU;\r\nSP0;\r\n");
    // A plotter that does not answer leaves the configured area.
    Pty pty;
    if (pty.name.empty()) GTEST_SKIP() << "no pseudo-terminal";
    const int keep = pty.raw_slave();
    new_run();
    gks_test::Env com({{"NUMAG_COM1", pty.name}});
    dir.write("gks.ini", "7475 SORTIE=COM1 P1P2=0,0,1000,1000\n");
    plt().answer_wait_ms = 0;
    ASSERT_TRUE(start());
    finish();
    ::close(keep);
    EXPECT_EQ(plt().config().ex, 1000);
}

} // namespace

namespace {

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

// A name that is one of the files the run reads, whatever its spelling (a
// link, "./"), is refused with the reason and asked again; a configured one
// refuses the hard copy.  The file read stays as it was.
TEST_F(Hardcopy, NamesOfInputsAreRefused)
{
    std::ofstream("lib.dat") << "library";
    std::filesystem::create_symlink("lib.dat", "link.eps");
    std::filesystem::create_symlink("lib.dat", "LINK.EPS");
    common::mark_input("lib.dat");
    answer("lib.dat\n./lib.dat\nlink\nplot\n");
    ASSERT_TRUE(start());
    finish();
    EXPECT_EQ(count(out.str(), " Plotter File Name? : "), 4);
    EXPECT_EQ(count(out.str(), "Read by this Run (lib.dat): Give Another Name"), 3);
    EXPECT_NE(out.str().find(" The File link.eps is Read by this Run (lib.dat): Give Another Name"), std::string::npos);
    EXPECT_EQ(lines("plot.eps").at(0), "%!PS-Adobe-2.0 EPSF-1.2");
    EXPECT_EQ(file("lib.dat"), "library");

    std::ofstream("gks.ini") << "PS SORTIE=link.eps P1P2=200,400,7400,5600\r\n";
    new_run();
    answer("");
    EXPECT_FALSE(start());
    EXPECT_NE(out.str().find(" The File LINK.EPS is Read by this Run (lib.dat): Give Another Name in gks.ini"),
              std::string::npos);
    EXPECT_EQ(file("lib.dat"), "library");
    common::forget_inputs();
}
