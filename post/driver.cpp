// The post-processor's run: the banner, the loading of the problem and its
// cases, the second-order preparation, the library, then the case loop that
// conditions a case, computes its fields and hands over to the screens.
#include "nmpost.hpp"

#include "common/banner.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "graphics/gkn.hpp"
#include "graphics/hardcopy.hpp"

#include <cmath>

namespace post {

using common::say;

void finish()
{
    gks::gclks();
    common::nmmemo();
    common::stop(0);
}

void open_library(const Run& r)
{
    files::MatLib& lib = r.iterm == 0 ? units.nmmat : units.nmterm;
    const char* name = r.iterm == 0 ? files::nmmat_file : files::nmterm_file;
    if (!lib.open(name)) common::file_fault(name, "cannot be opened");
    // Both libraries are the user's: no output of the run may replace them.
    common::mark_input(files::nmmat_file);
    common::mark_input(files::nmterm_file);
}

namespace {

void describe(const Run& r)
{
    say();
    say(r.ikind == 0 ? " Scalar Potential" : " Vector Potential");
    say(r.iaxe == 0 ? " Cartesian Coordinates" : " Cylindric Coords. (Axi-symmetric)");
    say(r.nrtip == 0 ? " Linear Case" : " Non-Linear Case");
    say(parm1.ior == 1 ? " First Order Elements" : " Second Order Elements");
}

// " Case Number=": the case the user picks, loaded; false for a wrong number.
bool pick_case(Run& r)
{
    say();
    common::prompt(" Case Number=");
    int n;
    if (common::read_free(common::read_line(), n)) {
        r.npg = n;
        say();
    }
    return r.npg > 0 && r.npg <= r.nbp;
}

void load_case(Run& r)
{
    r.nn = r.nnacu;
    posit(r, r.npg);
    if (parm1.ior == 2) restab(r.nn, r.nns, r.ikind, r.iaxe, r.ncle);
    impr(r.ncle, r.iterm, r.xlect, r.xlect1, r.nlepas, r.npg);
}

void wrong_number()
{
    say();
    say(" Wrong Number");
}

} // namespace

void condition_case(Run& r)
{
    if (r.isource == 0 && r.iterm == 0 && r.ikind != 1) {
        for (;;) {
            say();
            common::prompt(" Electrostatic or Magnetostatic (E/M) ?");
            const char c = common::read_letter();
            if (c == 'E' || c == 'M') {
                r.imag = c == 'M' ? 1 : 0;
                break;
            }
        }
    }
    if (r.iterm != 1) {
        if (magnets_in_domain(r.ne)) {
            r.imag = 1;
            say(" Permanent Magnet(s) in the Domain");
        } else if (r.isource == 0 && r.ikind == 1 && r.imag == 0) {
            // Both parts of a complex potential, so that they stay on one scale.
            const bool complex = r.ncle == 20;
            for (int i = 1; i <= r.nn; ++i) {
                cmn4.v(i) = cmn4.v(i) / parm1.xm0;
                if (complex) cmn4.vi(i) = cmn4.vi(i) / parm1.xm0;
            }
            if (parm1.ior == 2)
                for (int i = 1; i <= r.nns; ++i) {
                    cmn44.vs(i) = cmn44.vs(i) / parm1.xm0;
                    if (complex) cmn44.vsi(i) = cmn44.vsi(i) / parm1.xm0;
                }
        }
    }
    campos(r.ncle, r.xlect, r.ne, r.nn, r.iaxe, r.ikind, r.imag, r.nrtip, r.nea, r.nna, r.xlost);
    say();
    say(" Type <Enter>");
    common::read_line();
}

void choose_case(Run& r)
{
    // Several cases: the user picks one, and may pick another from the
    // results menu; with one case the two screens alternate until "End".
    gks::hardcopy_stamp(r.nome);
    if (r.nbp > 1) {
        while (!pick_case(r)) wrong_number();
        load_case(r);
    }
    for (;;) {
        condition_case(r);
        if (r.nbp == 1) {
            for (;;) {
                desenho(r);
                desnum(r);
            }
        }
        desenho(r);
        for (;;) {
            int ides = 0;
            escolha(r.nna, r.nbp, ides, r.npg, r.nreg, r.iterm);
            if (ides == 1) desenho(r);
            else if (ides == 2) desnum(r);
            else if (ides == 0) finish();
            else {
                if (r.npg < 1 || r.npg > r.nbp) {
                    wrong_number();
                    while (!pick_case(r)) wrong_number();
                }
                load_case(r);
                break;
            }
        }
    }
}

void load(Run& r)
{
    bmater.ncurves = 0;
    if (gks::gkopst.opst == 0) gks::gopks(0);
    common::cap(" NMPOST - Graphic/Numerical Post-Processor");
    parm1.pi = 3.1415925f;
    parm1.xm0 = static_cast<float>(static_cast<long double>(parm1.pi) * 4.0L * 1.0e-7L);
    bmater.xm0 = parm1.xm0;
    learq(r);
    second_order(r);
    open_library(r);
    r.isource = 0;
    for (int e = 1; e <= r.ne; ++e)
        if (std::fabs(cmn1.cotri(e)) > 0.0001f) r.isource = 1;
    describe(r);
    if (r.ncle == 50) read_curves(r);
}

void run()
{
    Run r;
    load(r);
    choose_case(r);
}

} // namespace post
