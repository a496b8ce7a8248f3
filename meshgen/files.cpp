// The generator's files: the problem file (loaded and written), its name and
// memo.dat, the regions written with it, and the drawing file.
#include "nmgrid.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "files/problem.hpp"
#include "files/replace.hpp"
#include "graphics/gkn.hpp"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>

namespace meshgen {

using common::fmt_e;
using common::fmt_i;
using common::say;

// Asks for the problem name until a non-blank one is given. It records two forms in fichsd: namfu,
// the name from files::elf_name that is used to open the file, and typed, the buffer as entered,
// which grava later writes to memo.dat. Both callers here pass 0, so memo.dat is left alone at
// this point.
void nomarq(int imemo)
{
    std::string name20;
    // A blank name names no file: it is asked again.
    do {
        say();
        common::prompt(" File Name (*.elf) ?");
        name20 = files::name_buffer(common::read_line());
    } while (common::trimmed_right(name20).empty());
    // With imemo equal to 1, memo.dat is written before fichsd changes and before any problem file
    // exists.
    if (imemo == 1 && !files::write_memo(name20)) common::file_fault(files::memo_file, "cannot be written");
    fichsd.namfu = files::elf_name(name20);
    fichsd.typed = name20;
}

void learq(Run& r)
{
    // Loading never touches memo.dat, so imemo is 0.
    nomarq(0);
    std::ifstream f(fichsd.namfu, std::ios::binary);
    if (fichsd.namfu.empty() || !f) common::file_fault(fichsd.namfu, "cannot be opened");
    files::ProblemData p;
    files::read_problem(f, fichsd.namfu, p);
    // The generator's tables hold 20000 nodes and elements, 2400 regions of
    // 1000 points, 300 lines of 1000 nodes and 300 pairs.
    auto limit = [&](const char* what, int n, int max) {
        // A count equal to its limit passes; only a count above it is refused.
        if (n > max)
            common::file_fault(fichsd.namfu, std::string(what) + " " + std::to_string(n) + " exceed the " +
                                                 std::to_string(max) + " this program holds");
    };
    limit("nodes", p.nno, max_nodes);
    limit("elements", p.nel, max_elements);
    limit("regions", p.nreg(), max_regions);
    limit("boundary lines", p.nfron(), max_lines);
    limit("periodic pairs", p.irep(), max_pairs);
    // The outline of each region and the node list of each line are checked too, because reg.xr
    // and reg1.nfo have a fixed second dimension.
    for (const auto& reg30 : p.regions) limit("region outline points", static_cast<int>(reg30.x.size()), max_outline);
    for (const auto& l : p.lines) limit("nodes of a boundary line", static_cast<int>(l.nodes.size()), max_line_nodes);

    // The counts are copied only after every limit check has passed, so the loops below stay
    // inside the tables.
    r.nreg = p.nreg();
    r.nfron = p.nfron();
    r.nfronac = p.nfronac;
    r.nonper = p.nonper;
    r.is = p.is;
    r.krep = p.krep;
    r.dpad = p.dpad;
    r.fatul = p.fatul;
    r.nno = p.nno;
    r.nel = p.nel;
    r.irep = p.irep();
    for (int i = 1; i <= r.nreg; ++i) {
        // The file's lists are vectors counted from 0, while the generator's tables count from 1,
        // hence i - 1.
        const auto& g = p.regions[static_cast<std::size_t>(i - 1)];
        reg.mat(i) = g.mat;
        reg.corr(i) = g.corr;
        reg.corf(i) = g.corf;
        reg.npont(i) = static_cast<int>(g.x.size());
        for (int j = 1; j <= reg.npont(i); ++j) {
            reg.xr(i, j) = g.x[static_cast<std::size_t>(j - 1)];
            reg.yr(i, j) = g.y[static_cast<std::size_t>(j - 1)];
        }
    }
    for (int i = 1; i <= r.nfron; ++i) {
        const auto& l = p.lines[static_cast<std::size_t>(i - 1)];
        reg1.icdterm(i) = l.icdterm;
        reg1.vi(i) = l.vi;
        reg1.hh(i) = l.hh;
        // The whole row of the line is zeroed first. grava takes the last nonzero entry as the end
        // of the line, so nodes left over from an earlier problem would make the saved line
        // longer.
        for (int j = 1; j <= max_line_nodes; ++j) reg1.nfo(i, j) = 0;
        for (std::size_t j = 0; j < l.nodes.size(); ++j) reg1.nfo(i, static_cast<int>(j) + 1) = l.nodes[j];
    }
    for (int e = 1; e <= r.nel; ++e) {
        // Columns 1 to 4 of ktri are the corner nodes of the element, and column 5 is the material
        // that defregi reads into reg.mat.
        for (int j = 1; j <= 5; ++j) reg1.ktri(e, j) = p.ktri(e, j);
        reg1.cotrr(e) = p.cotri(e);
        reg1.cotrf(e) = p.cotrf(e);
    }
    for (int i = 1; i <= r.nno; ++i) {
        area.xcor(i) = p.x(i);
        area.ycor(i) = p.y(i);
    }
    for (int i = 1; i <= r.irep; ++i) {
        reg1.mrep(i, 1) = p.pairs(i, 1);
        reg1.mrep(i, 2) = p.pairs(i, 2);
    }
}

void grava(const Run& r)
{
    // memo.dat names the last problem saved: it is written once the problem
    // file is in place, never for a name whose file could not be made.
    nomarq(0);
    files::ProblemData p;
    p.nfronac = r.nfronac;
    p.nonper = r.nonper;
    p.is = r.is;
    p.krep = r.krep;
    p.dpad = r.dpad;
    p.fatul = r.fatul;
    for (int i = 1; i <= r.nreg; ++i) {
        files::Region g;
        g.mat = reg.mat(i);
        g.corr = reg.corr(i);
        g.corf = reg.corf(i);
        for (int j = 1; j <= reg.npont(i); ++j) {
            g.x.push_back(reg.xr(i, j));
            g.y.push_back(reg.yr(i, j));
        }
        p.regions.push_back(g);
    }
    for (int i = 1; i <= r.nfron; ++i) {
        files::BoundaryLine l;
        l.icdterm = reg1.icdterm(i);
        l.vi = reg1.vi(i);
        l.hh = reg1.hh(i);
        int n = 0;  // the position of the last node of the list
        // Trailing zeros are dropped and zeros between nonzero nodes are kept. A line whose
        // entries are all 0 is saved with no nodes.
        for (int j = 1; j <= max_line_nodes; ++j)
            if (reg1.nfo(i, j) != 0) n = j;
        for (int j = 1; j <= n; ++j) l.nodes.push_back(reg1.nfo(i, j));
        p.lines.push_back(l);
    }
    p.nno = r.nno;
    p.nel = r.nel;
    // All five ktri columns are saved, so learq restores the material column along with the
    // corners.
    p.ktri.resize(r.nel, 5);
    p.cotri.resize(r.nel);
    p.cotrf.resize(r.nel);
    for (int e = 1; e <= r.nel; ++e) {
        for (int j = 1; j <= 5; ++j) p.ktri(e, j) = reg1.ktri(e, j);
        p.cotri(e) = reg1.cotrr(e);
        p.cotrf(e) = reg1.cotrf(e);
    }
    p.x.resize(r.nno);
    p.y.resize(r.nno);
    for (int i = 1; i <= r.nno; ++i) {
        p.x(i) = area.xcor(i);
        p.y(i) = area.ycor(i);
    }
    p.pairs.resize(r.irep, 2);
    for (int i = 1; i <= r.irep; ++i) {
        p.pairs(i, 1) = reg1.mrep(i, 1);
        p.pairs(i, 2) = reg1.mrep(i, 2);
    }
    // The problem file is written before memo.dat. Because of this order, memo.dat can only name a
    // file that was written.
    files::replace_file(fichsd.namfu, [&](std::ostream& f) { files::write_problem(f, p); });
    // Unlike in nomarq, a memo.dat failure here is only reported, since the problem file is
    // already in place.
    if (!files::write_memo(fichsd.typed)) say(" Error: file memo.dat: cannot be written (the problem is saved)");
}

namespace {

// Element of grid column c and row r (both from 1).
int element(int c, int r, int ixt, int iyt, int icar) { return icar == 1 ? (r - 1) * ixt + c : (c - 1) * iyt + r; }

// Two neighbouring elements belong to different regions when their materials (ktri column 5)
// differ or their cotrr values differ by more than 1e-10. cotrf is not compared.
bool differ(int a, int b)
{
    return reg1.ktri(a, 5) != reg1.ktri(b, 5) || std::fabs(reg1.cotrr(a) - reg1.cotrr(b)) > 1e-10f;
}

} // namespace

bool defregi(int ixt, int iyt, int icar, int& nreg)
{
    std::vector<char> lcol(static_cast<std::size_t>(ixt + 2), 0), llin(static_cast<std::size_t>(iyt + 2), 0);
    lcol[1] = lcol[static_cast<std::size_t>(ixt + 1)] = 1;
    llin[1] = llin[static_cast<std::size_t>(iyt + 1)] = 1;
    for (int r = 1; r <= iyt; ++r)
        for (int c = 1; c <= ixt - 1; ++c)
            if (differ(element(c, r, ixt, iyt, icar), element(c + 1, r, ixt, iyt, icar))) lcol[static_cast<std::size_t>(c + 1)] = 1;
    for (int c = 1; c <= ixt; ++c)
        for (int r = 1; r <= iyt - 1; ++r)
            if (differ(element(c, r, ixt, iyt, icar), element(c, r + 1, ixt, iyt, icar))) llin[static_cast<std::size_t>(r + 1)] = 1;
    std::vector<int> cols, rows;
    for (int c = 1; c <= ixt + 1; ++c)
        if (lcol[static_cast<std::size_t>(c)]) cols.push_back(c);
    for (int r = 1; r <= iyt + 1; ++r)
        if (llin[static_cast<std::size_t>(r)]) rows.push_back(r);
    nreg = 0;
    for (std::size_t a = 0; a + 1 < cols.size(); ++a)
        for (std::size_t b = 0; b + 1 < rows.size(); ++b) {
            // The limit is checked before nreg grows, so nreg never goes past max_regions.
            if (nreg >= max_regions) {
                say();
                say(" More than" + fmt_i(max_regions, 5) + " Regions: the materials and sources are too scattered");
                return false;
            }
            // Each range ends one element before the next marked line.
            const int lxa = cols[a], lxb = cols[a + 1] - 1, lya = rows[b], lyb = rows[b + 1] - 1;
            ++nreg;
            // Every element of the rectangle shares the material of this first one, because a
            // neighbour with a different material would have marked a line inside the rectangle.
            const int e = element(lxa, lya, ixt, iyt, icar);
            reg.mat(nreg) = reg1.ktri(e, 5);
            reg.corr(nreg) = reg1.cotrr(e);
            reg.corf(nreg) = reg1.cotrf(e);
            int ip;
            regiao(nreg, ixt, iyt, icar, lxa, lya, lxb, lyb, ip);
            // ip is 0 only when regiao refused an outline that is too long.
            if (ip == 0) return false;
        }
    return true;
}

// Builds the closed outline of one rectangle of elements from the corner nodes of its border
// elements and stores the point count in ip and npont. A Cartesian rectangle gives its 4 corners
// plus the closing point.
void regiao(int im, int ixt, int iyt, int icar, int lxa, int lya, int lxb, int lyb, int& ip)
{
    // ip stays 0 if the outline is refused, and defregi reads that as failure.
    ip = 0;
    auto corner = [&](int c, int r, int j) {
        const int n = reg1.ktri(element(c, r, ixt, iyt, icar), j);
        ++ip;
        reg.xr(im, ip) = area.xcor(n);
        reg.yr(im, ip) = area.ycor(n);
    };
    if (icar == 1) {
        corner(lxa, lya, 1);
        corner(lxb, lya, 2);
        corner(lxb, lyb, 3);
        corner(lxa, lyb, 4);
    } else {
        if (2 * (lyb - lya + 1) + 3 > max_outline) {  // only a loaded grid can have so many angles
            say();
            say(" A Region Outline Exceeds" + fmt_i(max_outline, 5) + " Points");
            return;
        }
        // Walks the inner arc back from the last angular element through node 4 of each element,
        // then node 1 of the first element. It then walks the outer arc forward through node 2 and
        // each node 3. With n = lyb-lya+1 this gives 2n+3 points including the closing point, so 3
        // angular elements give 9.
        for (int r = lyb; r >= lya; --r) corner(lxa, r, 4);
        corner(lxa, lya, 1);
        corner(lxb, lya, 2);
        for (int r = lya; r <= lyb; ++r) corner(lxb, r, 3);
    }
    // The closing point repeats the first one, so an outline of npont points has npont-1 edges,
    // and segs draws that many.
    ++ip;
    reg.xr(im, ip) = reg.xr(im, 1);
    reg.yr(im, ip) = reg.yr(im, 1);
    reg.npont(im) = ip;
}

// Sets ik to 1 when each coordinate differs by at most 1e-4 of the mean magnitude of the pair. For
// example, 100 and 100.005 are within 0.0100025 and count as equal. At a mean of 0 the tolerance
// is 0, so only exact equality counts.
void igual(float xa, float ya, float xb, float yb, int& ik)
{
    ik = (std::fabs(xa - xb) <= 0.0001f * std::fabs((xa + xb) / 2.0f) &&
          std::fabs(ya - yb) <= 0.0001f * std::fabs((ya + yb) / 2.0f))
             ? 1
             : 0;
}

// nproc is the first stored point, 1 to npo, that igual finds equal to (x1, y1), or 0 when there
// is none.
void verpon(float x1, float y1, int npo, int& nproc)
{
    nproc = 0;
    for (int i = 1; i <= npo; ++i) {
        int ik;
        igual(segme.x(i), segme.y(i), x1, y1, ik);
        if (ik == 1) {
            nproc = i;
            return;
        }
    }
}

// ik is 1 when segment il repeats an earlier segment in either direction. Only segments before il
// are compared.
void verseg(int il, int& ik)
{
    ik = 0;
    for (int k = 1; k < il; ++k)
        if ((segme.npa(k) == segme.npa(il) && segme.npb(k) == segme.npb(il)) ||
            (segme.npa(k) == segme.npb(il) && segme.npb(k) == segme.npa(il))) {
            ik = 1;
            return;
        }
}

namespace {

// End of input once the problem file and memo.dat are written: the run
// succeeded, only the drawing file is left out.
[[noreturn]] void end_after_save()
{
    say();
    std::cerr << " End of input: the problem is saved; no drawing file is written.\n";
    gks::gclks();
    common::stop(0);
}

} // namespace

// An empty line reads as a blank. End of input ends the run through end_after_save, so this is
// meant only for use after the problem is saved.
char read_letter_after_save()
{
    std::string line;
    if (!common::try_read_line(line)) end_after_save();
    return line.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
}

void narqd()
{
    common::prompt(" File Name ?");
    std::string line;
    if (!common::try_read_line(line)) end_after_save();
    // The name gets the .pre extension from files::name_with_extension.
    fichd.namfd = files::name_with_extension(line, ".pre");
}

// Merges the outline points of all regions into unique points and the outline edges into unique
// segments, then writes the drawing file. An edge shared by two adjacent regions is written once.
bool segs(int nreg, float fatul)
{
    // The drawing is made from the problem already saved: a drawing too big
    // for its tables is reported and not written.
    int npo = 0, nseg = 0;
    auto point = [&](float x, float y) {
        int found;
        verpon(x, y, npo, found);
        if (found != 0) return found;
        // 0 means the point table is full. A point that is already stored is still found.
        if (npo >= 1000) return 0;
        ++npo;
        segme.x(npo) = x;
        segme.y(npo) = y;
        return npo;
    };
    for (int i = 1; i <= nreg; ++i)
        for (int j = 1; j <= reg.npont(i) - 1; ++j) {
            const int a = point(reg.xr(i, j), reg.yr(i, j));
            const int b = point(reg.xr(i, j + 1), reg.yr(i, j + 1));
            if (a == 0 || b == 0) {
                say(" The Drawing has more than 1000 Points: no Drawing File is written");
                return false;
            }
            if (nseg >= 1000) {
                say(" The Drawing has more than 1000 Segments: no Drawing File is written");
                return false;
            }
            ++nseg;
            segme.npa(nseg) = a;
            segme.npb(nseg) = b;
            int ik;
            verseg(nseg, ik);
            // A repeated segment gives its slot back, so the next segment overwrites it.
            if (ik == 1) --nseg;
        }
    std::ofstream f;
    // Asks again until a name opens. End of input leaves through narqd.
    for (;;) {
        narqd();
        f.open(fichd.namfd, std::ios::binary | std::ios::trunc);
        if (!fichd.namfd.empty() && f) break;
        // clear resets the failbit so that the next open can succeed.
        f.clear();
    }
    // The layout is the scale factor, one line per segment with a trailing 0, F, one line per
    // point, then F twice.
    common::put_line(f, fmt_e(fatul, 11, 5));
    for (int k = 1; k <= nseg; ++k) common::put_line(f, fmt_i(segme.npa(k), 4) + "  " + fmt_i(segme.npb(k), 4) + "  0");
    common::put_line(f, "F");
    for (int k = 1; k <= npo; ++k) common::put_line(f, fmt_e(segme.x(k), 11, 5) + " " + fmt_e(segme.y(k), 11, 5));
    common::put_line(f, "F");
    common::put_line(f, "F");
    return true;
}

} // namespace meshgen
