// nmstat: the static field solver.  Reads a problem file, solves for the
// scalar or vector potential and stores the potentials in the same file.
#include "common/console.hpp"
#include "nmstat.hpp"

#include <string>

using namespace solver;

int main()
{
    bmater.pi = 3.1415925f;
    bmater.xm0 = bmater.pi * 4.0f * 1e-7f;
    Run r;
    r.iterm = 0;
    r.ncle = 10;

    banner();
    datain(r);
    choose_potential(r);
    ask_options(r);
    datafon(r.nel, r.iterm, r.ncle);
    r.mb = band(r.nel, r.irep, r.nno);
    if (!memory_check(r)) {
        common::blank_lines(2);
        common::say(" Type <Enter>");
        std::string line;
        common::try_read_line(line);
        finish(common::stop_status);
    }
    sscomum.ss.resize(r.nno * bband.mbb);
    result.vv.resize(r.nno);
    result.vvac.resize(r.nno);
    result.vdr.resize(r.nno);
    common::say();
    common::say(r.nrtip != 0 ? " Non-Linear Problem" : " Linear Problem");
    iterate(r);
    impres(r.ncle, r.nno, r.iaxe, r.ikind, r.nrtip, r);
    common::blank_lines(2);
    common::say(" Type <Enter>");
    std::string line;
    common::try_read_line(line);
    finish(0);
}
