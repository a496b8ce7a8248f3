// A kernel opened on error unit 99 (captured), with recording drivers for
// the screen and the hard copy.
#pragma once

#include "graphics/gkn.hpp"
#include "graphics/recording_driver.hpp"

#include "common/numfmt.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace gks_test {

// Deactivates and closes what a test left open, and closes the kernel.
inline void close_kernel()
{
    for (int i = 1; i <= gks::gkwkst.wk.size(); ++i) {
        const int id = gks::gkwkst.wk(i).wkid;
        if (id == 0) continue;
        if (gks::gkwkst.wk(i).active) gks::gdawk(id);
        gks::gclwk(id);
    }
    if (gks::gkopst.opst == 1) gks::gclks();
    gks::gkopst.opst = 0;
}

class Kernel : public ::testing::Test {
protected:
    static constexpr int unit = 99;
    gks::RecordingDriver scr, plt;
    std::ostringstream err;

    void SetUp() override
    {
        gks::install_driver(gks::wtype_screen, &scr);
        gks::install_driver(gks::wtype_plotter, &plt);
        gks::attach_unit(unit, &err);
        gks::gopks(unit);
    }
    void TearDown() override
    {
        close_kernel();
        gks::install_driver(gks::wtype_screen, nullptr);
        gks::install_driver(gks::wtype_plotter, nullptr);
        gks::attach_unit(unit, nullptr);
    }

    // Screen open and active as workstation 1, its calls so far forgotten.
    void screen()
    {
        gks::gopwk(1, 0, gks::wtype_screen);
        gks::gacwk(1);
        scr.calls.clear();
    }

    // The report of one failed check, as the error unit receives it.
    static std::string report(int errnr, int fctid)
    {
        return "\n  erreur : " + common::fmt_i(errnr, 4) + " dans subroutine : " + common::fmt_i(fctid, 4) + "\n\n";
    }
    // The reports written since the last call, forgotten.
    std::string take()
    {
        std::string s = err.str();
        err.str("");
        return s;
    }
};

} // namespace gks_test
