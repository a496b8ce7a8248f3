// Loading a problem: its name, the problem file, the source densities and
// the half band width.
#include "nmstat.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "files/problem.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace solver {

using common::blank_lines;
using common::fmt_e;
using common::fmt_i;
using common::prompt;
using common::say;

// Only the file name is kept from what files::nomarq returns; datain opens that name right after.
void nomarq() { fichsd.namfu = files::nomarq(false).namfu; }

namespace {

// Prints the count beside its maximum, both padded to width w, then stops the run; it never
// returns.
[[noreturn]] void limit_stop(const std::string& what, int n, int max, int w)
{
    say();
    say(what + fmt_i(n, w) + "   (Max is" + fmt_i(max, w) + ")");
    common::stop();
}

} // namespace

void load_tables(const files::ProblemData& p, Run& r)
{
    r.nreg = p.nreg();
    r.nfron = p.nfron();
    r.nonper = p.nonper;
    r.krep = p.krep;
    float fatul = p.fatul;
    blank_lines(2);
    say(fmt_i(r.nfron, 3) + " Boundary Conditions");
    say("    Scale (Meter/unity)=" + fmt_e(fatul, 8, 3));
    while (std::fabs(fatul) < 1e-6f) fatul = common::ask_real("    Enter Scale=");

    // The scale was asked again until its magnitude reached 1e-6, so the coordinate divisions
    // below never divide by zero.
    r.nno = p.nno;
    if (r.nno > max_nodes) {
        say();
        say(" Number of Nodes=" + fmt_i(r.nno, 6) + "    (Max is" + fmt_i(max_nodes, 6) + ")");
        common::stop();
    }
    r.nel = p.nel;
    if (r.nel > max_elements) {
        say();
        say(" Number of Elemts=" + fmt_i(r.nel, 7) + "   (Max is" + fmt_i(max_elements, 7) + ")");
        common::stop();
    }
    r.irep = p.irep();
    if (r.irep != 0) say(r.nonper == 0 ? "    Periodic Case" : "    Anti-Periodic Case");
    // This check follows the two limit checks, so a file with too many nodes or elements is
    // reported as too large before it is reported as empty.
    if (r.nel == 0 || r.nno == 0) {
        say();
        say(" The Problem has no Elements: there is nothing to solve");
        common::stop();
    }

    // The tables hold what the file may carry; beyond that, say so and stop.
    if (r.nfron > max_lines) limit_stop(" Number of Boundary Lines=", r.nfron, max_lines, 6);
    if (r.irep > max_pairs) limit_stop(" Number of Periodic Pairs=", r.irep, max_pairs, 6);
    // The longest boundary line sizes the node table bcont.fo, which gets one column more than it.
    int longest = 0;
    for (const auto& l : p.lines) longest = std::max(longest, static_cast<int>(l.nodes.size()));
    if (longest > max_line_nodes) limit_stop(" Nodes on a Boundary Line=", longest, max_line_nodes, 6);

    // Only the five first-order columns are copied: up to four nodes (column 4 zero for a
    // triangle, as band reads it) and the material, which material_of reads from column 5 in first
    // order.
    bdados.ktri.resize(r.nel, 9);
    for (int e = 1; e <= r.nel; ++e)
        for (int j = 1; j <= 5; ++j) bdados.ktri(e, j) = p.ktri(e, j);
    bcont.cotri = p.cotri;
    bcont.cotrf = p.cotrf;

    bdados.xcor.resize(r.nno);
    bdados.ycor.resize(r.nno);
    float xmax = -99999.0f, xmin = 99999.0f, ymax = -99999.0f, ymin = 99999.0f;
    for (int i = 1; i <= r.nno; ++i) {
        // A small scale can still make the quotient overflow a float, which the check below
        // catches.
        bdados.xcor(i) = p.x(i) / fatul;
        bdados.ycor(i) = p.y(i) / fatul;
        // A coordinate the scale makes infinite cannot be meshed or solved.
        if (!std::isfinite(bdados.xcor(i)) || !std::isfinite(bdados.ycor(i)))
            common::file_fault(fichsd.namfu, "node " + std::to_string(i) +
                                                 " lies beyond the range of numbers at this scale");
        xmax = std::max(xmax, bdados.xcor(i));
        xmin = std::min(xmin, bdados.xcor(i));
        ymax = std::max(ymax, bdados.ycor(i));
        ymin = std::min(ymin, bdados.ycor(i));
    }
    bband.xmax = xmax;
    bband.xmin = xmin;
    bband.ymax = ymax;
    bband.ymin = ymin;
    // padrao is the diagonal of the bounding box; a box 3 wide and 4 high gives 5.
    bband.padrao = std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin));

    bcont.fo.resize(r.nfron, longest + 1);
    bcont.icdterm.resize(r.nfron);
    bcont.vi.resize(r.nfron);
    bcont.hh.resize(r.nfron);
    for (int i = 1; i <= r.nfron; ++i) {
        const files::BoundaryLine& l = p.lines[static_cast<std::size_t>(i - 1)];
        bcont.icdterm(i) = l.icdterm;
        bcont.vi(i) = l.vi;
        // A line's hh is kept only when its icdterm is 1; every other kind stores 0.
        bcont.hh(i) = l.icdterm == 1 ? l.hh : 0.0f;
        for (std::size_t j = 0; j < l.nodes.size(); ++j) bcont.fo(i, static_cast<int>(j) + 1) = l.nodes[j];
    }
    bdados.mrep = p.pairs;
    pairs_changed();
}

// The material library is opened before the problem file, so a missing library stops the run
// before anything is read.
void datain(Run& r)
{
    if (!nmmat.open(files::nmmat_file)) common::file_fault(files::nmmat_file, "cannot be opened");
    nomarq();
    std::ifstream f(fichsd.namfu, std::ios::binary);
    if (fichsd.namfu.empty() || !f) common::file_fault(fichsd.namfu, "cannot be opened");
    files::ProblemData p;
    r.results_at = files::read_problem(f, fichsd.namfu, p);
    load_tables(p, r);

    bband.ior = 1;
    for (;;) {
        prompt("    First or Second Order (<Enter>/S) ?");
        const char c = common::read_letter();
        // A blank letter, the <Enter> answer, keeps first order; any letter other than S asks
        // again.
        if (c == ' ') break;
        if (c == 'S') {
            bband.ior = 2;
            break;
        }
    }
    // Second-order setup runs before mesh plotting, so a plot of a second-order run is drawn after
    // that setup.
    if (bband.ior == 2) second_order(r);
    for (;;) {
        prompt("    Mesh Plotting  Yes,No (Y/<Enter>) ? ");
        const char c = common::read_letter();
        if (c == ' ') break;
        if (c == 'Y') {
            mesh_plot(r);
            break;
        }
    }
}

namespace {

// The source number of an element: its value rounded to the nearest whole
// magnitude.  A value beyond the sources (or too large for an int) gives
// max_sources + 1 instead of converting it.
int source_number(float cotri)
{
    // With 0.5 added, -2.6 gives 3.1 and so source 3, while 0.4 gives 0.9 and so 0, no source.
    const float a = std::fabs(cotri) + 0.5f;
    return a < static_cast<float>(max_sources + 1) ? static_cast<int>(a) : max_sources + 1;
}

} // namespace

// Works in two passes: it first gathers the distinct nonzero source numbers in first-seen order
// and asks a current density for each, then replaces each source element's cotri by the density of
// its source.
void datafon(int nel, int /*iterm*/, int /*ncle*/)
{
    auto& iauxf = sourjt.iauxf;
    auto& ampli = sourjt.ampli;
    sourjt.nfont = 0;
    for (int e = 1; e <= nel; ++e) {
        const int n = source_number(bcont.cotri(e));
        if (n > max_sources) {
            blank_lines(2);
            say(" Source Number can not exceed " + fmt_i(max_sources, 3));
            common::stop();
        }
        // Source 0 marks an element with no source; the second pass also skips it, so its cotri
        // stays as read.
        if (n == 0) continue;
        bool known = false;
        for (int k = 1; k <= sourjt.nfont; ++k) known = known || iauxf(k) == n;
        if (!known) iauxf(++sourjt.nfont) = n;
    }
    for (int k = 1; k <= sourjt.nfont; ++k) {
        blank_lines(3);
        ampli(k) = common::ask_real(" Source -" + fmt_i(iauxf(k), 2) + "    Enter J(A/mm2)=");
    }
    for (int e = 1; e <= nel; ++e) {
        const int n = source_number(bcont.cotri(e));
        for (int k = 1; k <= sourjt.nfont; ++k)
            if (n != 0 && n == iauxf(k)) {
                // The sign of the element's value is kept: cotri -2.6 with J=5 for source 3
                // becomes -5.
                bcont.cotri(e) = bcont.cotri(e) > 0.0f ? ampli(k) : -ampli(k);
                break;
            }
    }
}

// The band is the largest spread between the node numbers of one element, with periodic nodes
// replaced by their partners; nodes 3, 7 and 5 spread by 4, so mbb becomes 5 while 4 is returned.
int band(int nel, int irep, int nno)
{
    const auto& ktri = bdados.ktri;
    int mb = 0;
    for (int e = 1; e <= nel; ++e) {
        int nn;
        // Four or eight nodes when column 4 or 7 is nonzero, else three or six.
        if (bband.ior == 1) nn = ktri(e, 4) != 0 ? 4 : 3;
        else nn = ktri(e, 7) != 0 ? 8 : 6;
        int lo = 0, hi = 0;
        for (int j = 1; j <= nn; ++j) {
            int eq = ktri(e, j);
            if (irep != 0) {
                const int partner = cherch(eq, irep);
                if (partner != 0) eq = partner;
            }
            // The first node starts both bounds, so no sentinel value is needed.
            if (j == 1 || eq < lo) lo = eq;
            if (j == 1 || eq > hi) hi = eq;
        }
        mb = std::max(mb, hi - lo);
    }
    bband.mbb = mb + 1;
    blank_lines(2);
    say(" Number  of Elemts=" + fmt_i(nel, 7));
    say(" Number  of  Nodes=" + fmt_i(nno, 7));
    say("         Bandwidth=" + fmt_i(bband.mbb, 7));
    return mb;
}

} // namespace solver
