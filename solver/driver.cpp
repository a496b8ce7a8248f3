// The solver's run: banner, the choice of the potential, the run options,
// the memory check and the iteration loop around the stage operations.
#include "nmstat.hpp"
#include "elements2.hpp"
#include "iccg.hpp"

#include "common/banner.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <cmath>

namespace solver {

using common::blank_lines;
using common::fmt_f;
using common::prompt;
using common::read_letter;
using common::say;

void reset_blocks()
{
    bdados = {};
    bcont = {};
    sourjt = {};
    bband = {};
    fichsd = {};
    result = {};
    sscomum = {};
    bmater = {};
    tipoc = {};
    changebc = {};
    pairs_changed();
    reset_material_checks();
    bmater.pi = 3.1415925f;
    bmater.xm0 = bmater.pi * 4.0f * 1e-7f;
}

bool run(Run& r)
{
    reset_blocks();
    r.iterm = 0;
    r.ncle = 10;
    banner();
    datain(r);
    choose_potential(r);
    ask_options(r);
    datafon(r.nel, r.iterm, r.ncle);
    r.mb = band(r.nel, r.irep, r.nno);
    if (!memory_check(r)) return false;
    sscomum.ss.resize(static_cast<int>(static_cast<long>(r.nno) * bband.mbb));
    result.vv.resize(r.nno);
    result.vvac.resize(r.nno);
    result.vdr.resize(r.nno);
    say();
    say(r.nrtip != 0 ? " Non-Linear Problem" : " Linear Problem");
    iterate(r);
    // A singular system (a region without any imposed value, nodes on or
    // below the axis of an axisymmetric problem) gives no usable numbers:
    // say so and keep the problem file as it is.
    for (int i = 1; i <= r.nno; ++i)
        if (!std::isfinite(result.vv(i))) {
            blank_lines(2);
            say(" The Solution is not Finite at Node" + common::fmt_i(i, 7) +
                ": check the imposed values, the materials and the geometry");
            common::stop();
        }
    impres(r.ncle, r.nno, r.iaxe, r.ikind, r.nrtip, r);
    return true;
}

void banner() { common::cap(" NMSTAT - FE Static Calculation"); }

void finish(int status)
{
    common::nmmemo();
    common::stop(status);
}

void choose_potential(Run& r)
{
    bool ask = false;
    for (int i = 1; i <= r.nfron; ++i) ask = ask || bcont.icdterm(i) != 0;
    if (!ask) {
        for (int e = 1; e <= r.nel; ++e)
            if (std::fabs(bcont.cotri(e)) > 1e-6f) {
                r.ikind = 1;
                say("   Vector Potential");
                return;
            }
        const auto types = nmmat.types();
        for (int k = 1; k <= files::max_materials; ++k) r.imaaux(k) = types[static_cast<std::size_t>(k - 1)] == "IMA";
        const int matcol = bband.ior == 1 ? 5 : 9;
        for (int e = 1; e <= r.nel; ++e)
            if (r.imaaux(bdados.ktri(e, matcol)) == 1) {
                r.ikind = 1;
                say("    Permanent Magnet(s) in the Domain");
                return;
            }
    }
    for (;;) {
        prompt("    Scalar or Vector Potential (S/V) ?");
        const char c = read_letter();
        if (c == 'S') {
            r.ikind = 0;
            return;
        }
        if (c == 'V') {
            r.ikind = 1;
            return;
        }
    }
}

void ask_options(Run& r)
{
    for (;;) {
        prompt("    Cartesian or Axi-symmetric (<Enter>/A) ?");
        const char c = read_letter();
        if (c == ' ' || c == 'A') {
            r.iaxe = c == 'A';
            break;
        }
    }
    for (;;) {
        prompt("    Linear, Non-Linear (Newton-Raphson) (<Enter>/N) ?");
        const char c = read_letter();
        if (c == ' ') {
            r.nrtip = 0;
            r.niter = 0;
            r.err = 0.0f;
            break;
        }
        if (c == 'N') {
            r.nrtip = 2;
            r.niter = common::ask_int("    Number of Iterations=", 0, max_iterations);
            r.err = 0.001f;
            break;
        }
    }
    for (;;) {
        prompt("    Equations Solver: Iccg or Gauss Elim. (<Enter>/G) ?");
        const char c = read_letter();
        if (c == ' ' || c == 'I') {
            r.igauss = 0;
            break;
        }
        if (c == 'G') {
            r.igauss = 1;
            break;
        }
    }
}

bool memory_check(const Run& r)
{
    const long nfat = static_cast<long>(r.nno) * bband.mbb;
    if (nfat > ss_capacity) {
        say();
        say(" Matrix Size Exceded");
        return false;
    }
    say(" Memory Allocation=" + fmt_f(static_cast<float>(nfat) * 100.0f / 8e7f, 4, 1) + "%");
    return true;
}

void iterate(Run& r)
{
    r.ictr = 1;
    for (;;) {
        r.facres = r.ikind == 0 ? 0.5f : -0.83f;
        r.facnr = 1.0f;
        const int kter = r.niter + 1;
        r.iternr = 4;
        for (r.mint = 1; r.mint <= kter; ++r.mint) {
            if (r.nrtip == 2 && r.mint > r.iternr) r.facres = 0.0f;
            zero(r.nno, r.mb);
            if (bband.ior == 1) {
                form(r.nel, r.irep, r.ikind, r.mint, r.nrtip, r.iaxe, r.iternr, r.nonper);
                if (r.ikind != 0) {
                    ima(r.nel, r.iaxe, r.irep, r.nonper, r.mint, r.nrtip, r.iternr);
                    densj(r.nel, r.mint, r.nrtip, r.iaxe, r.iternr, r.irep, r.nonper, r.iterm);
                }
            } else {
                formsec(r.nel, r.irep, r.ikind, r.mint, r.nrtip, r.iaxe, r.iternr, r.nonper);
            }
            if (r.mint <= r.iternr || r.nrtip != 2) cofron(r.nfron, r.nno, r.iaxe, r.ikind, r.iterm, r.mb);
            else nrfron(r.nfron, r.nno, r.mb);
            if (r.irep != 0) nulper(r.irep);
            if (r.igauss == 1) resol(r.nno, r.mb, r.irep, r.nfron, r.iterm);
            else iccgsym(r.nno, sscomum.ss);
            verif(r.err, r.irep, r.mint, r.ikind, r.nrtip, r.iternr, r.iverif, r.facres, r.nonper, r.nno, r.facnr);
            if (r.iverif == 0) return;
        }
        blank_lines(2);
        say(" Insufficient Number of Iterations");
        if (r.nrtip == 2 && r.ictr == 1) {
            r.ictr = 2;
            blank_lines(3);
            say(" Convergence -- Successive Aprox. Method");
            r.nrtip = 1;
            result.vv.fill(0.0f);
            result.vvac.fill(0.0f);
            continue;
        }
        return;
    }
}

} // namespace solver
