/*
 * Implements the Hardcopy fixture of the plotter tests. SetUp installs the fixture's Gkpux driver
 * as the plotter with no screen driver, attaches err to unit, calls gopks and routes console input
 * and output to the fixture's string streams; TearDown undoes these steps and restores the saved
 * console. A test opens and activates workstation wkid with start, draws (draw_plot_picture gives
 * a standard picture), closes it with finish, and then reads the driver's files from the scratch
 * directory. answer feeds replies to prompts, and new_run swaps in a fresh driver.
 */
#include "gkpux_fixture.hpp"
#include "kernel_fixture.hpp"

#include <fstream>
#include <iterator>

namespace gks_test {

void Hardcopy::SetUp()
{
    // With no screen driver installed, a screen workstation type has nothing to drive.
    gks::install_driver(gks::wtype_screen, nullptr);
    gks::install_driver(gks::wtype_plotter, drv.get());
    gks::attach_unit(unit, &err);
    gks::gopks(unit);
    common::console() = common::Console{&in, &out};
}

void Hardcopy::TearDown()
{
    close_kernel();
    gks::install_driver(gks::wtype_plotter, nullptr);
    gks::attach_unit(unit, nullptr);
    common::console() = saved;
}

void Hardcopy::new_run()
{
    // The assignment destroys the old driver, so the new one is installed at once and the kernel
    // does not keep the old pointer.
    drv = std::make_unique<gks::Gkpux>();
    gks::install_driver(gks::wtype_plotter, drv.get());
}

void Hardcopy::answer(const std::string& text)
{
    // clear() resets the end-of-file and fail flags left by earlier reads, so the new text can be
    // read.
    in.clear();
    in.str(text);
}

bool Hardcopy::start()
{
    gks::gopwk(wkid, 0, gks::wtype_plotter);
    // The open counts as done only when entry 2 of gkwkst holds wkid; otherwise the workstation is
    // not activated.
    if (gks::gkwkst.wk(2).wkid != wkid) return false;
    gks::gacwk(wkid);
    return true;
}

void Hardcopy::finish()
{
    // The workstation is updated, then deactivated, then closed.
    gks::guwk(wkid, 0);
    gks::gdawk(wkid);
    gks::gclwk(wkid);
}

std::string Hardcopy::file(const std::string& name) const
{
    std::ifstream f(dir.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Hardcopy::lines(const std::string& name) const { return split_lines(file(name)); }

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> v;
    std::size_t a = 0;
    while (a < text.size()) {
        // Splits on \r\n. A final line without \r\n is kept, a trailing \r\n adds no empty line,
        // and "a\r\n\r\nb" gives "a", "", "b".
        std::size_t e = text.find("\r\n", a);
        if (e == std::string::npos) e = text.size();
        v.push_back(text.substr(a, e - a));
        a = e + 2;
    }
    return v;
}

void draw_plot_picture()
{
    using namespace gks;
    echuni(1, 0.0f, 100.0f, 0.0f, 70.0f);
    const float fx[5] = {1.0f, 99.0f, 99.0f, 1.0f, 1.0f}, fy[5] = {1.0f, 1.0f, 69.0f, 69.0f, 1.0f};
    gpl(5, fx, fy);
    // Pens 2 to 4, and 9, beyond the pens of any plotter.
    const int pens[4] = {2, 3, 4, 9};
    for (int i = 0; i < 4; ++i) {
        // Pen i draws a peak shifted 5i to the right; for pen 9 (i = 3), x is 20, 25 and 30.
        const float x[3] = {5.0f + 5.0f * static_cast<float>(i), 10.0f + 5.0f * static_cast<float>(i),
                            15.0f + 5.0f * static_cast<float>(i)};
        const float y[3] = {5.0f, 25.0f, 5.0f};
        gsplci(pens[i]);
        gpl(3, x, y);
    }
    gsplci(1);
    gsln(2);
    const float dx[2] = {5.0f, 30.0f}, dy[2] = {32.0f, 32.0f};
    gpl(2, dx, dy);
    gsln(1);
    gslwsc(3.0f);
    const float wx[2] = {5.0f, 20.0f}, wy[2] = {38.0f, 40.0f};
    gpl(2, wx, wy);
    gslwsc(1.0f);
    gsfais(1);
    gsfaci(3);
    const float tx[3] = {40.0f, 46.0f, 43.0f}, ty[3] = {5.0f, 5.0f, 10.0f};
    gfa(3, tx, ty);
    const float px[1] = {50.0f}, py[1] = {20.0f};
    // A polyline of one point.
    gpl(1, px, py);
    // Leaves the picture on the right: cut at the window's edge.
    const float cx[2] = {60.0f, 160.0f}, cy[2] = {30.0f, 50.0f};
    gpl(2, cx, cy);
    // Two lines under held end records.
    gksend(0);
    const float hx[2] = {60.0f, 90.0f}, h1[2] = {10.0f, 10.0f}, h2[2] = {12.0f, 12.0f};
    gpl(2, hx, h1);
    gpl(2, hx, h2);
    gksend(2);
    gstxci(4);
    gstxfp(104, 0);
    gschh(3.0f);
    gtx(40.0f, 60.0f, "Flux (Wb)");
    gstxfp(1, 0);
    gschh(2.0f);
    gtx(40.0f, 50.0f, "NUMAG");
}

} // namespace gks_test
