// The solver's run: banner, the choice of the potential, the run options,
// the memory check and the iteration loop around the stage operations.
#include "nmstat.hpp"
#include "elements2.hpp"
#include "iccg.hpp"

#include "common/banner.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace solver {

using common::blank_lines;
using common::fmt_f;
using common::prompt;
using common::read_letter;
using common::say;

// Returns every shared block to its default so that each run starts anew. pi and xm0 are set after
// bmater is reset, since that reset would clear them; xm0 is 4π·10⁻⁷, the permeability of free
// space.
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

// The order of calls is needed: choose_potential inspects the boundary and element data that
// datain reads, and memory_check builds the store pattern before the result vectors are sized.
// Returns false only when the memory check fails; a non-finite potential stops the program
// instead.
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
    // Sized only once the check passes, nno floats each.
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

// The potential is chosen without asking only when every boundary line has icdterm 0. In that case
// an element source above 1e-6 in magnitude, or an element whose material has library type IMA,
// selects the vector potential. Otherwise the question repeats until S or V is read.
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
        // ktri holds the material in column 5 for first-order elements and in column 9 for
        // second-order ones.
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

// Each question repeats until an accepted letter is read, a blank standing for Enter.
// Newton-Raphson gets nrtip 2, a tolerance of 0.001 and 0 to max_iterations iterations. The linear
// choice keeps niter 0, so iterate makes one pass.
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

std::size_t memory_limit = 0;

// memory_limit, when set, overrides the rest. Otherwise the result is the smallest of the physical
// memory and the finite address-space and data limits, or the largest size_t when none can be
// read.
std::size_t machine_bytes()
{
    if (memory_limit != 0) return memory_limit;
    std::size_t most = std::numeric_limits<std::size_t>::max();
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && page > 0) most = static_cast<std::size_t>(pages) * static_cast<std::size_t>(page);
    for (int which : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit rl{};
        if (::getrlimit(which, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            most = std::min(most, static_cast<std::size_t>(rl.rlim_cur));
    }
    return most;
}

std::size_t solver_bytes(const Run& r)
{
    const std::size_t vectors = static_cast<std::size_t>(r.nno) * 3 * sizeof(float);
    return store_bytes() + vectors + (r.igauss == 1 ? gauss_bytes() : iccg_bytes(r.nno));
}

// The store of the system is made for the pattern of the elements, and the
// direct solver chooses its ordering; what they and the solver chosen keep is
// then known, and it must fit in the machine's memory.  The share printed is
// that of the matrix store of old (80,000,000 32-bit floats).
bool memory_check(const Run& r)
{
    bool made = true;
    try {
        store_pattern(r.nel, r.irep, r.nno);
        if (r.igauss == 1) made = gauss_analyse(r.nno);
    } catch (const std::bad_alloc&) {
        made = false;
    }
    // For example, 160,000,000 bytes against the old store's 80,000,000 floats (320,000,000 bytes)
    // prints 50.0%.
    const std::size_t bytes = made ? solver_bytes(r) : 0;
    if (!made || bytes > machine_bytes()) {
        say();
        say(" Matrix Size Exceded");
        return false;
    }
    const double share = static_cast<double>(bytes) * 100.0 / (static_cast<double>(ss_capacity) * sizeof(float));
    say(" Memory Allocation=" + fmt_f(static_cast<float>(share), 4, 1) + "%");
    return true;
}

// Each pass clears the system, assembles it, imposes the boundary values and periodic zeros,
// solves, and lets verif decide. In a Newton-Raphson run the first iternr (4) passes use the plain
// assembly and cofron. Later passes use the Newton forms and nrfron, with facres set to 0.
void iterate(Run& r)
{
    r.ictr = 1;
    for (;;) {
        r.facres = r.ikind == 0 ? 0.5f : -0.83f;
        r.facnr = 1.0f;
        // One pass more than the iterations asked: niter 10 gives 11 passes.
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
            // Coming after cofron, nulper leaves the second node of each periodic pair imposed at
            // 0, whatever cofron set there.
            if (r.irep != 0) nulper(r.irep);
            if (r.igauss == 1) resol(r.nno, r.mb, r.irep, r.nfron, r.iterm);
            else iccgsym(r.nno);
            verif(r.err, r.irep, r.mint, r.ikind, r.nrtip, r.iternr, r.iverif, r.facres, r.nonper, r.nno, r.facnr);
            if (r.iverif == 0) return;
        }
        blank_lines(2);
        say(" Insufficient Number of Iterations");
        // A Newton-Raphson run that used up its passes is tried once more by successive
        // approximation, starting from zero potentials; ictr 2 prevents a further retry.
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
