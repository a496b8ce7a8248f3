// nmgrid: the regular mesh generator.  Builds a structured mesh of
// quadrilaterals from typed grid lines, lets materials, sources and boundary
// conditions be picked in the window, and writes the problem file.
#include "common/banner.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "files/matlib.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "nmgrid.hpp"
#include "menu/menu.hpp"

#include <fstream>

namespace meshgen {

using common::blank_lines;
using common::fmt_i;
using common::say;

namespace {

// Divides the grid into regions and saves the problem; false, after the
// reason, when it cannot be saved: the run goes back to the menu with the
// work kept, so that the user can change it or choose another name.
bool finish(Run& r)
{
    if (!defregi(r.ixt, r.iyt, r.icar, r.nreg)) {
        say(" The problem is not saved: change the materials or sources, then End again");
        return false;
    }
    blank_lines(4);
    say("       Number of Elements=" + fmt_i(r.nel, 5));
    say("          Number of Nodes=" + fmt_i(r.nno, 5));
    say("        Number of Regions=" + fmt_i(r.nreg, 4));
    say(" Number Imposed Pot.Lines=" + fmt_i(r.nfron, 4));
    say(" Numb.(Anti)-Period Pairs=" + fmt_i(r.irep, 4));
    r.nfronac = 0;
    try {
        common::FileFaultRecovery recover;
        grava(r);
    } catch (const common::FileFault&) {
        say(" The problem is not saved: choose End again to give another name");
        return false;
    }
    for (;;) {
        say();
        common::prompt(" Drawing File (*.pre)  Yes,No (Y/<Enter>) ?");
        const char c = read_letter_after_save();
        if (c == 'Y') {
            segs(r.nreg, r.fatul);
            break;
        }
        if (c == 'N' || c == ' ') break;
    }
    return true;
}

} // namespace

} // namespace meshgen

int main()
{
    using namespace meshgen;
    gks::prepare_screen();
    gks::gopks(0);
    // The library is only read by the listing; a missing one is reported there.
    bpi.pi = 3.1415927f;
    common::cap(" NMGRID - Regular Mesh Generation");
    Run r;
    char c;
    for (;;) {
        common::say();
        common::prompt(" New Problem (Y/N) ?");
        c = common::read_letter();
        if (c == 'Y' || c == 'N') break;
    }
    if (c == 'Y') {
        new_grid(r);
    } else {
        learq(r);
        descr(r.nel, r.krep, r.icar, r.icirc, r.icx, r.icy, r.ixt, r.iyt);
        r.ib = r.nreg;
    }
    // The pointer's place in the window, in the grid's units (and polar form).
    menu::pointer_units(1.0f, r.krep == 2);
    for (;;) {
        r.iterm = 0;
        const char a = menup(r);
        switch (a) {
        case 'N':
        case 'n':
            try {  // a library that cannot be read is reported; the run goes on
                common::FileFaultRecovery recover;
                matex();
            } catch (const common::FileFault&) {
            }
            break;
        case 'M':
        case 'm':
            blocos(r);
            break;
        case 'J':
        case 'j':
            r.iterm = 0;
            corrent(r);
            break;
        case 'Q':
        case 'q':
            r.iterm = 1;
            corrent(r);
            break;
        case 'C':
        case 'c':
            r.iterm = 0;
            entrcc(r);
            break;
        case 'T':
        case 't':
            r.iterm = 1;
            entrcc(r);
            break;
        case 'E':
        case 'e':
            if (!finish(r)) break;
            gks::gclks();
            common::nmmemo();
            common::stop(0);
        default:
            break;
        }
    }
}
