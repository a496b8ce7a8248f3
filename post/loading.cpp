// Loading a solved problem: the problem data, every stored case (the last
// one stays in memory), the re-reading of a chosen case, the case lines, the
// rotor's outline of rotation steps and the circuit curves of kind 50.
#include "nmpost.hpp"

#include "codec/cdhex.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "files/names.hpp"
#include "files/problem.hpp"
#include "menu/menu.hpp"
#include "mesh2/mesh2.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace post {

// Holds the problem stream after loading so that posit can seek back through it; it is released
// when only one case was stored.
Files units;

using common::blank_lines;
using common::fmt_e;
using common::fmt_i;
using common::say;

namespace {

// A table of n entries (rows x cols), all zero: cleared in place when it has
// that size already (a harness loads thousands of files in one process).
template <class T>
void zeroed(Vec1<T>& t, int n)
{
    // A same-size table is cleared byte by byte, so T must be a type whose all-zero bytes read as
    // zero (float, int). Any other size is resized instead.
    if (t.size() == n) std::memset(static_cast<void*>(t.data()), 0, sizeof(T) * static_cast<std::size_t>(n));
    else t.resize(n);
}

template <class T>
void zeroed(Mat2<T>& t, int rows, int cols)
{
    // The rows > 0 test keeps row(1) valid. The clear covers rows*cols entries from row(1), so it
    // relies on the rows lying contiguously from there.
    if (t.rows() == rows && t.cols() == cols && rows > 0)
        std::memset(static_cast<void*>(t.row(1)), 0, sizeof(T) * static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    else t.resize(rows, cols);
}

// Every node and element table holds the post-processor's capacity: the
// expanded and second-order meshes grow into them after loading.
void allocate_tables()
{
    // Float node tables, each sized to max_nodes.
    for (Vec1<float>* t : {&cmn1.cotri, &cmn1.cotrf, &cmn1.cotria, &cmn1.cotriaf, &cmn3.campn, &cmn3.campnx,
                           &cmn3.campny, &cmn3.camplo, &cmn3.camphi, &cmn3.somang, &cmn4.x, &cmn4.y, &cmn4.v, &cmn4.vi, &cmn4.vabs, &cmn4.vt,
                           &cmn44.vs, &cmn44.vsi, &cmn44.xcor, &cmn44.ycor, &cmn5.hx, &cmn5.hy, &cmn5.hxi,
                           &cmn5.hyi, &cmn5.hxq, &cmn5.hyq, &cmn5.hxqi, &cmn5.hyqi, &cmn5.vdadt, &cmn5.vjdadt,
                           &cmn5.vdadts})
        zeroed(*t, max_nodes);
    for (Vec1<int>* t : {&cmn11.ke, &cmn11.renu, &cmn22.nnaux, &cmn3.matno, &cmn3.itno, &cmn44.mee})
        zeroed(*t, max_nodes);
    // The element table has five columns: up to four nodes, with 0 allowed in the fourth, and the
    // material in the fifth, as check_step_elements reads them. ktri gets nine.
    zeroed(cmn11.num, max_polygon);
    zeroed(cmn11.no, max_elements, 5);
    zeroed(cmn22.noa, max_elements, 4);
    for (Mat2<float>* t : {&cmn3.campc, &cmn3.campcx, &cmn3.campcy}) zeroed(*t, max_elements, 3);
    zeroed(cmn22.ktri, max_elements, 9);
}

[[noreturn]] void limit_stop(const std::string& what, int n, int max)
{
    // Prints the count against its limit and stops the program; it never returns, so callers need
    // no error path.
    blank_lines(2);
    say(" " + what + fmt_i(n, 8) + " Exceeds the Limit of" + fmt_i(max, 8) + " of the Post-Processor");
    common::stop();
}

// One region's outline, in metres.
void install_region(const files::ProblemData& p, int i, float fatul)
{
    // Regions are numbered from 1 but stored from index 0.
    const files::Region& g = p.regions[static_cast<std::size_t>(i - 1)];
    const int npont = static_cast<int>(g.x.size());
    if (npont > max_region_points) limit_stop("Region Outline of", npont, max_region_points);
    // The regions are drawn and picked by their material's properties.
    if (g.mat < 1 || g.mat > files::max_materials)
        common::file_fault(fichsd.namfu, "block 30 of region " + std::to_string(i) + " has material " +
                                             std::to_string(g.mat) + " (materials are 1 to 30)");
    // The outline coordinates are divided by fatul (metres per drawing unit), so the tables hold
    // drawing units like the nodes.
    cmn22.mat(i) = g.mat;
    cmn22.npont(i) = npont;
    cmn3.cor(i) = g.corr;
    cmn3.cof(i) = g.corf;
    for (int j = 1; j <= npont; ++j) {
        cmn3.xr(i, j) = g.x[static_cast<std::size_t>(j - 1)] / fatul;
        cmn5.yr(i, j) = g.y[static_cast<std::size_t>(j - 1)] / fatul;
    }
}

void install_regions(int nreg)
{
    // Sizes every per-region table for nreg regions of up to max_region_points points. It must run
    // (at block 10) before install_region writes to them at block 30.
    if (nreg > max_regions) limit_stop("Number of Regions", nreg, max_regions);
    cmn22.mat.resize(nreg);
    cmn22.npont.resize(nreg);
    cmn22.inds.resize(nreg, max_region_points);
    cmn3.cor.resize(nreg);
    cmn3.cof.resize(nreg);
    cmn3.xr.resize(nreg, max_region_points);
    cmn5.yr.resize(nreg, max_region_points);
}

// The node count of the second-order mesh, for a block 340 whose count was
// too large for its header: the mesh is built on copies of the tables.
int second_order_count(int ne, int nn)
{
    // Works on copies: nine columns with the first five filled, and node arrays at full capacity,
    // so chgmesh can add nodes without touching the loaded tables. nns starts at nn and comes back
    // as the new count.
    Mat2<int> k(ne, 9);
    for (int e = 1; e <= ne; ++e)
        for (int j = 1; j <= 5; ++j) k(e, j) = cmn11.no(e, j);
    Vec1<float> x(max_nodes), y(max_nodes);
    for (int i = 1; i <= nn; ++i) x(i) = cmn4.x(i), y(i) = cmn4.y(i);
    int nns = nn;
    std::ostringstream quiet;  // the mesh is built again, with its messages, after loading
    // Console output is diverted into a string stream during the trial build and restored
    // afterwards.
    std::ostream* saved = common::console().out;
    common::console().out = &quiet;
    mesh2::chgmesh(ne, nns, k, x, y, parm1.padrao, mesh2::Rules{max_nodes, true});
    common::console().out = saved;
    return nns;
}

// The potential lists of one block 340 for the kind: into the first-order
// tables (v, vi, vdadt) or the second-order ones (vs, vsi, vdadts).
void read_case_lists(std::string_view fname, int ncle, int n, int nnsbm)
{
    const bool second = parm1.ior == 2;
    Vec1<float>& pot = second ? cmn44.vs : cmn4.v;
    Vec1<float>& imag = second ? cmn44.vsi : cmn4.vi;
    Vec1<float>& ddt = second ? cmn5.vdadts : cmn5.vdadt;
    // Rotation kinds store nnsbm more values after the n node potentials, so the list is longer.
    const bool rotation = ncle == 60 || ncle == 61 || ncle == 62;
    const int len = rotation ? n + nnsbm : n;
    if (len > max_nodes) limit_stop("Number of Potentials", len, max_nodes);
    files::read_block340_list(fname, pot.data(), len);
    // After the potentials, kind 20 holds an imaginary part and kinds 40, 41, 50, 61 and 62 a
    // time-derivative list; the other kinds hold only the potentials.
    if (ncle == 20) files::read_block340_list(fname, imag.data(), len);
    if (ncle == 40 || ncle == 41 || ncle == 50 || ncle == 61 || ncle == 62)
        files::read_block340_list(fname, ddt.data(), len);
}

bool known_kind(int ncle)
{
    switch (ncle) {
    // The kinds whose block 340 learq_from accepts; any other kind ends the reading.
    case 10: case 11: case 15: case 30: case 20: case 40: case 41: case 50: case 60: case 61: case 62: return true;
    default: return false;
    }
}

// The stored flux function: 2 pi r A for an axisymmetric vector potential.
void scale_axisymmetric(const Run& r)
{
    // Only an axisymmetric geometry (iaxe 1) with potential kind 1 is scaled. Each value becomes 2
    // pi y times itself, so y 0.5 and v 0.1 give about 0.314.
    if (r.iaxe != 1 || r.ikind != 1) return;
    const float twopi = parm1.pi + parm1.pi;
    for (int i = 1; i <= r.nn; ++i) {
        cmn4.v(i) = twopi * cmn4.y(i) * cmn4.v(i);
        if (r.ncle == 20) cmn4.vi(i) = twopi * cmn4.y(i) * cmn4.vi(i);
    }
}

// The time, step or rotor position of a case (blocks 310, 320, 330).
void read_case_data(std::string_view fname, int code, files::CaseData& c, Run& r)
{
    // Block 310 gives only the time or frequency. Block 320 adds the step number. Block 330 adds
    // the rotor angle (kept as both xlect1 and ttt), the rotor radius rro and the band rrd that
    // rotac uses.
    if (code == 310) {
        files::read_block310(fname, c);
    } else if (code == 320) {
        files::read_block320(fname, c);
        r.nlepas = c.nlepas;
    } else {
        files::read_block330(fname, c);
        r.nlepas = c.nlepas;
        r.xlect1 = r.ttt = c.rot[0];
        r.rro = c.rot[1];
        r.rrd = c.rot[2];
    }
    r.xlect = c.xlect;
}

// The mesh of a rotation step: its elements (350) and its nodes (360).  The
// elements are checked against the step's nodes once both are read (or
// against the nodes in use when a block 360 does not follow).
struct StepMesh {
    // Set when a block 350 has replaced the elements. The check waits until the nodes they refer
    // to are known.
    bool elements_pending = false;  // a block 350 not yet checked
};

void check_step_elements(std::string_view fname, int ne, int nn, const char* nodes)
{
    for (int e = 1; e <= ne; ++e) {
        for (int j = 1; j <= 4; ++j) {
            const int n = cmn11.no(e, j);
            // A 0 in the fourth node column marks a three-node element and is allowed.
            if (j == 4 && n == 0) continue;
            if (n < 1 || n > nn)
                common::file_fault(fname, "block 350 gives element " + std::to_string(e) + " the node " +
                                              std::to_string(n) + ", " + nodes + " " + std::to_string(nn) +
                                              " (the rotation step's mesh is damaged)");
        }
        const int m = cmn11.no(e, 5);
        if (m < 1 || m > files::max_materials)
            common::file_fault(fname, "block 350 gives element " + std::to_string(e) + " the material " +
                                          std::to_string(m) + " (materials are 1 to 30)");
    }
}

void read_rotation_mesh(std::string_view fname, const files::BlockHeader& h, Run& r, StepMesh& step)
{
    // Both blocks 350 and 360 are bounded by max_nodes before anything is read.
    if (h.count < 0 || h.count > max_nodes) limit_stop("Rotation Step Mesh of", h.count, max_nodes);
    if (h.code == 350) {
        // The step moves the problem's elements: as many as block 200 gives.
        if (h.count != r.ne)
            common::file_fault(fname, "block 350 holds " + std::to_string(h.count) + " elements, block 200 " +
                                          std::to_string(r.ne) + " (the rotation step's mesh is damaged)");
        // The step's elements overwrite the loaded ones in place; their check is deferred.
        files::read_block350(fname, h.count, cmn11.no);
        step.elements_pending = true;
        return;
    }
    // The step's nodes replace the coordinates and the node count. Any pending elements are then
    // checked against this count.
    files::read_block360(fname, h.count, cmn4.x, cmn4.y);
    r.nn = h.count;
    if (step.elements_pending) check_step_elements(fname, r.ne, r.nn, "block 360 holds the nodes 1 to");
    step.elements_pending = false;
}

} // namespace

// With n 0, prints the kind's title (kind 62 has none). With n > 0, prints one line for the case.
// Both paths set iterm: 1 for the thermal kinds 11 and 41, 0 for the others in the table, and
// unchanged for 20, 30 and 62.
void impr(int ncle, int& iterm, float xlect, float xlect1, int nlepas, int n)
{
    static const struct {
        int ncle;
        const char* title;
        int iterm;  // -1: unchanged
    } kinds[] = {
        {10, " FE Static Calculation", 0},
        {11, " Static FE Thermal Calculation", 1},
        {15, " Static Case with several excitations", 0},
        {20, " FE Complex Eddy Currents Calculation", -1},
        {30, " FE Eddy Currents Calculation, Structures wit  h Velocity", -1},
        {40, " FE Trans. Eddy Currents Calc., Current        Sources or External Circuits", 0},
        {41, " Transient FE Thermal Calculation", 1},
        {50, " FE Transient Eddy Currents Calculation,       Voltage Fed Sources", 0},
        {60, " Static Case with Rotation", 0},
        {61, " Transient Case with Rotation", 0},
        {62, nullptr, -1},
    };
    for (const auto& k : kinds) {
        if (k.ncle != ncle) continue;
        if (k.iterm >= 0) iterm = k.iterm;
        if (n == 0) {
            if (k.title == nullptr) return;
            say();
            say(k.title);
            say();
            return;
        }
        break;
    }
    // A kind missing from the table prints nothing when n is 0.
    if (n == 0) return;
    // xlect1 is in radians, so 1.5708 prints as 90 degrees.
    const float degrees = xlect1 * 180.0f / 3.141593f;
    switch (ncle) {
    case 15: say(" Case" + fmt_i(n, 2) + " : Excitation-" + fmt_i(n, 2)); break;
    case 20: say(" Case-" + fmt_i(n, 2) + "  Frequence=" + fmt_e(xlect, 9, 4)); break;
    case 40:
    case 41:
    case 50: say(" Case-" + fmt_i(n, 3) + "  Step-" + fmt_i(nlepas, 3) + "  Time=" + fmt_e(xlect, 12, 5)); break;
    case 60: say(" Case-" + fmt_i(n, 3) + "  Step-" + fmt_i(nlepas, 3) + "   Angle=" + fmt_e(degrees, 11, 5)); break;
    case 61:
        say(" Case-" + fmt_i(n, 3) + "  Step-" + fmt_i(nlepas, 3) + "   Angle=" + fmt_e(degrees, 11, 5) +
            "  Time=" + fmt_e(xlect, 11, 5));
        break;
    // Kinds 10, 11, 30 and 62 have no case line.
    default: break;
    }
}

void learq(Run& r)
{
    common::forget_inputs();
    // Asks for a name again each time the file does not open. Once a stream is open, its ownership
    // passes to learq_from.
    for (;;) {
        const files::ProblemName name = files::nomarq(true);
        auto f = std::make_unique<std::ifstream>(name.namfu, std::ios::binary);
        if (*f) {
            r.nome = name.nome;
            common::mark_input(name.namfu);
            learq_from(r, std::move(f), name.namfu);
            return;
        }
    }
}

namespace {

// What the result blocks read so far say, to check each against the others:
// the description (260), the element order (280) and the kind (300) hold
// for every case; the potentials of each case fit the mesh they belong to.
struct ResultsReading {
    bool seen260 = false, seen280 = false, seen300 = false;
    int iaxe = 0, ikind = 0, ior = 1, ncle = 0;
    // Zero until the first second-order block 340. Every later second-order case must hold this
    // many potentials.
    int second_count = 0;  // the node count of the first second-order case
};

[[noreturn]] void results_fault(std::string_view fname, const std::string& what)
{
    common::file_fault(fname, what + " (the file is damaged)");
}

void check_same(std::string_view fname, int code, const char* what, int earlier, int now)
{
    if (earlier != now)
        results_fault(fname, "block " + std::to_string(code) + " gives the " + what + " " + std::to_string(now) +
                                 ", an earlier one " + std::to_string(earlier));
}

// The node count of a block 340: the nodes of the mesh in use for a
// first-order result, its own count (checked against the other cases) for a
// second-order one, whose mesh is built after loading.
int potentials_count(std::string_view fname, const files::BlockHeader& h, const Run& r, ResultsReading& rr)
{
    // Block 340 depends on the description in block 260, so a file where 340 comes first is
    // rejected.
    if (!rr.seen260)
        results_fault(fname, "block 340 comes before block 260 (the description of the results)");
    if (parm1.ior == 1) {
        // A header too narrow for the count writes asterisks (-1).
        if (h.count != r.nn && !(h.count == -1 && r.nn >= 100000))
            results_fault(fname, "block 340 holds " + std::to_string(h.count) + " potentials, the first-order mesh " +
                                     std::to_string(r.nn) + " nodes");
        return r.nn;
    }
    int n = h.count;
    // A count of -1 is recovered by building the second-order mesh on copies of the tables.
    if (n < 0) n = second_order_count(r.ne, r.nn);
    if (rr.second_count == 0) rr.second_count = n;
    else if (n != rr.second_count)
        results_fault(fname, "block 340 holds " + std::to_string(n) + " potentials, an earlier case " +
                                 std::to_string(rr.second_count));
    return n;
}

} // namespace

void learq_from(Run& r, std::unique_ptr<std::istream> text, const std::string& fname)
{
    // All tables are cleared on every load, so nothing from an earlier problem remains.
    allocate_tables();
    // The stream moves into units so that posit can seek back to it later.
    units.problem = std::move(text);
    fichsd.namfu = fname;
    // First order is assumed until a block 280 says otherwise.
    parm1.ior = 1;
    r.nbp = 0;
    std::istream& is = *units.problem;
    codec::hinin(is);

    files::ProblemData p;
    files::ProblemReading reading;
    files::CaseData c;
    files::BlockHeader h;
    ResultsReading rr;
    StepMesh step;
    bool problem_checked = false;
    // Finishes the problem data once, at the first block 260, the first block 340, or the end of
    // the file, whichever comes first.
    auto check_problem = [&] {
        if (problem_checked) return;
        files::finish_problem(fname, p, reading);
        problem_checked = true;
    };
    while (files::next_block(is, fname, h, files::ScanMode::through_results) == files::ScanResult::block) {
        switch (h.code) {
        case 10: {
            files::read_block10(fname, p, reading);
            float fatul = p.fatul;
            say();
            say(" Scale (Meter/unity)=" + fmt_e(fatul, 8, 3));
            while (std::fabs(fatul) < 1.0e-6f) fatul = common::ask_real(" Enter Scale=");
            parm1.fatul = fatul;
            r.nreg = reading.nreg;
            r.krep = p.krep;
            // The pointer's place in the window, in drawing units (and polar
            // form for a polar grid).
            menu::pointer_units(fatul, r.krep == 2);
            // The mesh spacing is converted to drawing units, the measure piece_count divides by.
            r.dpad = p.dpad / fatul;
            install_regions(r.nreg);
            break;
        }
        case 30:
            files::read_block30(fname, h, p, reading);
            install_region(p, h.index, parm1.fatul);
            break;
        case 200:
            files::read_block200(fname, p, reading);
            if (p.nno > max_nodes) limit_stop("Number of Nodes", p.nno, max_nodes);
            if (p.nel > max_elements) limit_stop("Number of Elements", p.nel, max_elements);
            // nnacu also starts at the first-order node count.
            r.nn = r.nnacu = p.nno;
            r.ne = p.nel;
            r.irep = reading.irep;
            break;
        case 210:
            files::read_block210(fname, p, reading);
            say();
            say(" Number  of Elemts=" + fmt_i(r.ne, 5));
            say(" Number  of  Nodes=" + fmt_i(r.nn, 5));
            break;
        case 220:
            files::read_block220(fname, h, p, reading);
            // Columns 1 to 5 (nodes and material) and the two per-element values are copied into
            // the post-processor tables.
            for (int e = 1; e <= r.ne; ++e) {
                for (int j = 1; j <= 5; ++j) cmn11.no(e, j) = p.ktri(e, j);
                cmn1.cotri(e) = p.cotri(e);
                cmn1.cotrf(e) = p.cotrf(e);
            }
            break;
        case 230: {
            files::read_block230(fname, h, p, reading);
            // The bounding box of the nodes in drawing units. padrao is its diagonal, so a box 3
            // wide and 4 high gives 5, which later goes to mesh2::chgmesh.
            float xmin = 1.0e6f, xmax = -1.0e6f, ymin = 1.0e6f, ymax = -1.0e6f;
            for (int i = 1; i <= r.nn; ++i) {
                cmn4.x(i) = p.x(i) / parm1.fatul;
                cmn4.y(i) = p.y(i) / parm1.fatul;
                xmin = std::min(xmin, cmn4.x(i));
                xmax = std::max(xmax, cmn4.x(i));
                ymin = std::min(ymin, cmn4.y(i));
                ymax = std::max(ymax, cmn4.y(i));
            }
            parm1.padrao = std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin));
            break;
        }
        case 260:
            check_problem();
            files::read_block260(fname, r.iaxe, r.ikind, r.nrtip);
            // Each case repeats the description, and every copy must agree with the first.
            if (rr.seen260) {
                check_same(fname, 260, "geometry", rr.iaxe, r.iaxe);
                check_same(fname, 260, "potential", rr.ikind, r.ikind);
            }
            rr.seen260 = true;
            rr.iaxe = r.iaxe;
            rr.ikind = r.ikind;
            break;
        case 270: r.npas = files::read_block270(fname); break;
        case 280:
            parm1.ior = files::read_block280(fname);
            if (rr.seen280) check_same(fname, 280, "element order", rr.ior, parm1.ior);
            rr.seen280 = true;
            rr.ior = parm1.ior;
            break;
        case 300:
            r.ncle = files::read_block300(fname);
            if (rr.seen300) check_same(fname, 300, "calculation kind", rr.ncle, r.ncle);
            rr.seen300 = true;
            rr.ncle = r.ncle;
            // A kind marks the problem as solved. With n 0, impr prints the kind's title.
            r.solved = true;
            impr(r.ncle, r.iterm, r.xlect, r.xlect1, r.nlepas, 0);
            break;
        case 310:
        case 320:
        case 330: read_case_data(fname, h.code, c, r); break;
        case 340: {
            check_problem();
            // An unsupported kind stops the scan. The checks after done still run, and without a
            // case the program stops there.
            if (!known_kind(r.ncle)) {
                say();
                say(" Error in Ncle, ncle =" + fmt_i(r.ncle, 4));
                goto done;
            }
            // A block 350 with no block 360 after it is checked against the nodes in use.
            if (step.elements_pending) check_step_elements(fname, r.ne, r.nn, "the mesh holds the nodes 1 to");
            step.elements_pending = false;
            const int n = potentials_count(fname, h, r, rr);
            // Each block 340 overwrites the same tables, so only the last case's potentials stay
            // in memory while nbp counts them all.
            r.nbp = r.nbp + 1;
            r.nns = n;
            // nnsbm comes from the most recent block 310, 320 or 330.
            read_case_lists(fname, r.ncle, n, c.nnsbm);
            if (r.ncle != 10 && r.ncle != 11 && r.ncle != 30)
                impr(r.ncle, r.iterm, r.xlect, r.xlect1, r.nlepas, r.nbp);
            break;
        }
        case 350:
        case 360: read_rotation_mesh(fname, h, r, step); break;
        default:
            // The other problem blocks (boundary lines, pairs) are read and
            // checked with the problem; anything else is skipped.
            if (h.code < 260) files::read_problem_block(fname, h, p, reading);
            break;
        }
    }
done:
    check_problem();
    if (step.elements_pending) check_step_elements(fname, r.ne, r.nn, "the mesh holds the nodes 1 to");
    // Stops the program when no block 300 was read or no case was stored.
    if (!r.solved || r.nbp == 0) {
        say();
        say(" Problem is unsolved: There are no Potentials!..");
        say();
        common::stop();
    }
    scale_axisymmetric(r);
    // With one case there is nothing to reposition to, so the stream is dropped. posit then
    // reports that the file is not open.
    if (r.nbp == 1) units.problem.reset();
}

void second_order(Run& r)
{
    if (parm1.ior != 2) return;
    // The count of the last block 340, kept before nns is reset for the build.
    const int stored = r.nns;  // potentials of block 340
    r.nes = r.ne;
    for (int i = 1; i <= r.nn; ++i) cmn4.v(i) = 0.0f;
    // The potentials of the last case were read into vs; the mesh is
    // built on the first-order node tables.
    r.nns = r.nn;
    chgmesh(r.nes, r.nns);
    renum(r.nes, r.nns, r.irep, r.krep);
    if (r.nns != stored) {
        common::blank_lines(2);
        say(" The Second Order Mesh has" + common::fmt_i(r.nns, 7) + " Nodes; the Results hold" +
            common::fmt_i(stored, 7) + ": they were not Computed on this Mesh");
        common::stop();
    }
    restab(r.nn, r.nns, r.ikind, r.iaxe, r.ncle);
}

void posit(Run& r, int nnew)
{
    const std::string& fname = fichsd.namfu;
    if (!units.problem) common::file_fault(fname, "is not open to be read again");
    std::istream& is = *units.problem;
    // Loading read to the end of the file, so the end-of-file flags are cleared before seeking
    // back to the start.
    is.clear();
    is.seekg(0);
    if (!is) common::file_fault(fname, "cannot be read again");
    codec::hinin(is);
    const int nlec = nnew;
    // il counts the cases passed. The loop ends as soon as the nnew-th one has been read, so the
    // tables hold that case.
    int il = 1;
    // Keeps the count of the last header read. For rotation kinds that header is the step's block
    // 360, whose count becomes nn.
    int last_count = r.nn;
    files::ProblemData p;
    files::ProblemReading reading;
    reading.nreg = r.nreg;
    p.regions.resize(static_cast<std::size_t>(r.nreg));
    files::CaseData c;
    files::BlockHeader h;
    const bool rotation = r.ncle == 60 || r.ncle == 61 || r.ncle == 62;
    StepMesh step;
    while (il <= nlec &&
           files::next_block(is, fname, h, files::ScanMode::through_results) == files::ScanResult::block) {
        last_count = h.count;
        switch (h.code) {
        case 30:
            // For rotation kinds, the region outlines are re-read unrotated, so rotac turns them
            // from their original position rather than compounding earlier turns.
            if (!rotation) break;
            files::read_block30(fname, h, p, reading);
            install_region(p, h.index, parm1.fatul);
            break;
        case 260: {
            int ikind = 0, nrtip = 0;
            files::read_block260(fname, r.iaxe, ikind, nrtip);
            break;
        }
        case 270: files::read_block270(fname); break;
        case 300: r.ncle = files::read_block300(fname); break;
        case 310:
        case 320:
        case 330: read_case_data(fname, h.code, c, r); break;
        case 340: {
            // Cases without rotation are counted at their block 340; rotation cases are counted at
            // their block 360.
            if (!rotation) il = il + 1;
            // Kinds 10, 11 and 30 are not re-read. Any kind outside the list ends the loop by
            // pushing il past nlec.
            const bool listed = r.ncle == 15 || r.ncle == 20 || r.ncle == 40 || r.ncle == 41 || r.ncle == 50 ||
                                r.ncle == 60 || r.ncle == 61 || r.ncle == 62;
            if (!listed) {
                say();
                say(" Error in Ncle, ncle =" + fmt_i(r.ncle, 4));
                il = nlec + 1;
                break;
            }
            // The second-order count is the nns fixed when the mesh was built.
            const int n = parm1.ior == 2 ? r.nns : r.nn;
            read_case_lists(fname, r.ncle, n, c.nnsbm);
            break;
        }
        case 350: read_rotation_mesh(fname, h, r, step); break;
        case 360:
            il = il + 1;
            read_rotation_mesh(fname, h, r, step);
            break;
        default: break;
        }
    }
    // Records which case the tables now hold.
    r.nold = nnew;
    scale_axisymmetric(r);
    if (rotation) {
        r.nn = last_count;
        rotac(r.nreg, r.rro, r.rrd, r.ttt, r.ncle);
    }
}

void rotac(int nreg, float rro, float rrd, float ttt, int ncle)
{
    // Rotates counterclockwise by ttt radians every outline point judged to be on the rotor.
    const float c = std::cos(ttt), s = std::sin(ttt);
    for (int i = 1; i <= nreg; ++i)
        for (int j = 1; j <= cmn22.npont(i); ++j) {
            const float x = cmn3.xr(i, j), y = cmn5.yr(i, j);
            const float rr = std::sqrt(x * x + y * y);
            bool rotor = rr <= rro;
            // Kind 62 also takes points on the rotor radius within a relative 1e-5. Kinds 60 and
            // 61 take points within rrd of it: with rro 0.05 and rrd 0.001, a point at 0.0505
            // rotates.
            if (ncle == 62) rotor = rotor || std::fabs(rr - rro) / rro <= 1.0e-5f;
            if (ncle == 60 || ncle == 61) rotor = rotor || std::fabs(rr - rro) < rrd;
            if (!rotor) continue;
            cmn3.xr(i, j) = c * x - s * y;
            cmn5.yr(i, j) = s * x + c * y;
        }
}

std::string nomrec(const std::string& nome) { return files::name_with_extension(nome, "c.plt"); }

std::string nomret(const std::string& nomrec_name)
{
    // name + "c.plt" becomes name + "t.plt": the "c" is the one just added.
    std::string t = nomrec_name;
    // "c.plt" has five characters, so index size-5 is the added "c": "motorc.plt" becomes
    // "motort.plt". The name must hold at least five characters.
    t[t.size() - 5] = 't';
    return t;
}

namespace {

// One circuit-curve file: a header record of five integers (a unit
// number, the sources, the time points, the unit again, the time points),
// the time points, then one record of values per source.  Both files must
// describe the same sources at the same time points.
void read_curve_file(std::istream& f, const std::string& name, int npas, Mat2<float>& values, Run& r, int sources)
{
    // Fixed-length records of npas + 1 four-byte words, with record k at byte (k-1)*reclen. For
    // npas 9, records are 40 bytes and record 3 starts at byte 80.
    const std::size_t reclen = static_cast<std::size_t>(npas + 1) * 4;
    std::vector<char> rec(reclen);
    auto record = [&](int k) {
        f.clear();
        f.seekg(static_cast<std::streamoff>(static_cast<std::size_t>(k - 1) * reclen));
        f.read(rec.data(), static_cast<std::streamsize>(reclen));
        if (!f) common::file_fault(name, "ends before record " + std::to_string(k) + " (it is truncated or damaged)");
    };
    // Copies one four-byte word at position i, in the machine's own byte order, into an int32 or a
    // float.
    auto word = [&](int i, auto& v) { std::memcpy(&v, rec.data() + 4 * i, 4); };
    // The five-word header needs 20 bytes, so at least 4 time points.
    if (reclen < 20) common::file_fault(name, "has records too short for its header (" + std::to_string(npas) + " time points)");
    record(1);
    std::int32_t head[5];
    for (int i = 0; i < 5; ++i) word(i, head[i]);
    // Header words 2 and 4 both give the time points, and both must match the problem's npas.
    if (head[2] != npas || head[4] != npas)
        common::file_fault(name, "holds " + std::to_string(head[2] != npas ? head[2] : head[4]) +
                                     " time points, the problem " + std::to_string(npas));
    if (head[1] < 0 || head[1] > max_circuit_sources) limit_stop("Number of Circuit Sources", head[1], max_circuit_sources);
    // A negative sources value skips the check, which the current file uses. The voltage file must
    // then match the sources the current file gave.
    if (sources >= 0 && head[1] != sources)
        common::file_fault(name, "holds " + std::to_string(head[1]) + " sources, the current curves " +
                                     std::to_string(sources));
    r.ifon = head[1];
    record(2);
    // Both files write the time points into tpdes, so the voltage file's copy is the one kept.
    for (int k = 1; k <= npas; ++k) word(k - 1, bdess.tpdes(k));
    // At least one column, so the table has a shape even with no sources.
    values.resize(npas, std::max(r.ifon, 1));
    for (int s = 1; s <= r.ifon; ++s) {
        // Source s has its values in record 2 + s.
        record(2 + s);
        for (int k = 1; k <= npas; ++k) word(k - 1, values(k, s));
    }
}

} // namespace

void read_curves(Run& r, std::istream& currents, const std::string& cname, std::istream& voltages,
                 const std::string& tname)
{
    // tpdes is sized to npas before either file fills it.
    if (r.npas < 1 || r.npas > max_times) limit_stop("Number of Time Points", r.npas, max_times);
    bdess.tpdes.resize(r.npas);
    // The current file is read first, since it sets ifon, which the voltage file is then checked
    // against.
    read_curve_file(currents, cname, r.npas, bdess.cipdes, r, -1);
    read_curve_file(voltages, tname, r.npas, bdess.vipdes, r, r.ifon);
}

void read_curves(Run& r)
{
    // The voltage file's name comes from the current file's by nomret.
    const std::string c = nomrec(r.nome), t = nomret(c);
    std::ifstream cf(c, std::ios::binary), tf(t, std::ios::binary);
    const char* what = "cannot be opened (the current and voltage curves of the voltage-fed sources)";
    if (!cf) common::file_fault(c, what);
    if (!tf) common::file_fault(t, what);
    common::mark_input(c);
    common::mark_input(t);
    read_curves(r, cf, c, tf, t);
}

} // namespace post
