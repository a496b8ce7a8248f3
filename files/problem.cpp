/*
 * Writes a problem description as a run of numbered blocks and reads it back with checks. Each
 * block is a header line, "*" then code, count and index in fixed columns, followed by data lines
 * the codec writes and reads. read_problem resets the data, finds headers with next_block and
 * hands each to read_problem_block, whose readers record in ProblemReading which blocks and
 * indexes have come; finish_problem then demands the required blocks and every announced index,
 * and runs check_problem on node and material references. The scan stops at the first header coded
 * 260 or more, left unread, whose offset unsolved_reason uses to look for results.
 */
#include "problem.hpp"

#include "codec/cdhex.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>

namespace files {

using common::fmt_i;

void write_header(std::ostream& os, int code, int count, int index)
{
    // Columns: "*" in 1, code in 2-5, count in 6-10, index in 11-15, the fields next_block reads
    // back.
    common::put_line(os, "*" + fmt_i(code, 4) + fmt_i(count, 5) + fmt_i(index, 5));
}

namespace {

// What a failed read says: the system's reason when there is one (a
// directory in place of the file, an I/O error), else a plain read error.
std::string read_failure(int err)
{
    return err != 0 ? std::string("cannot be read (") + std::strerror(err) + ")" : std::string("cannot be read");
}

} // namespace

ScanResult next_block(std::istream& is, std::string_view fname, BlockHeader& h, ScanMode mode)
{
    std::string line;
    for (;;) {
        // Position taken before the read: problem_only seeks back here, and a failure at position
        // 0 tells an empty file from a cut one.
        const std::streampos at = is.tellg();
        // Cleared so that read_failure reports only an error set by this read.
        errno = 0;
        if (!common::get_line(is, line)) {
            // Every problem file ends with block 999 (after the results, if
            // any): running out of lines first means the file was cut short,
            // and a failed read is a read error, never the end of the data.
            if (is.bad()) common::file_fault(fname, read_failure(errno));
            if (at == std::streampos(0)) common::file_fault(fname, "is empty");
            common::file_fault(fname, "ends before block 999 (the file is truncated)");
        }
        // Lines that are not headers are skipped, which drops the data lines of any block the
        // caller did not read, such as codes read_problem_block does not know.
        if (line.empty() || line[0] != '*') continue;
        // A count too large for its 5 columns is written as asterisks (the
        // node and element blocks of the largest meshes); their readers take
        // the count from block 200, so it reads as -1, unknown.
        const std::string count = common::field(line, 6, 5);
        // The asterisks are not parsed as a number; only code and index must then be readable.
        if (count == "*****") h.count = -1;
        if (!common::read_field_int(common::field(line, 2, 4), h.code) ||
            (count != "*****" && !common::read_field_int(count, h.count)) ||
            !common::read_field_int(common::field(line, 11, 5), h.index))
            common::file_fault(fname, "unreadable block header \"" + common::trimmed_right(line) + "\"");
        // The header is put back, so the stream is left at the first results block for whoever
        // reads results; 999 is above 260 and also stops here.
        if (mode == ScanMode::problem_only && h.code >= 260) {
            is.clear();
            is.seekg(at);
            return ScanResult::results;
        }
        if (mode == ScanMode::through_results && h.code == 999) return ScanResult::end;
        return ScanResult::block;
    }
}

namespace {

[[noreturn]] void group_fault(std::string_view fname, int code)
{
    const std::string block = "block " + std::to_string(code);
    // The codec's flags are tested in this order: a non-hex digit, a header line among the data, a
    // read error, and otherwise the end of the file.
    if (codec::ilbad() == codec::bad_digit)
        common::file_fault(fname, block + " holds a number that is not written in hex digits (the file is damaged)");
    if (codec::ilbad() == codec::bad_header)
        common::file_fault(fname, block + " lacks data lines: a header line comes in their place (the file is "
                                          "truncated or damaged)");
    if (codec::ilerr()) common::file_fault(fname, read_failure(errno) + " inside " + block);
    common::file_fault(fname, "ends inside " + block + " (the file is truncated or damaged)");
}

// A group counts as read only when the codec reports no error, no end of data and no bad line.
bool group_read() { return !codec::ilerr() && !codec::ilend() && !codec::ilbad(); }

} // namespace

void read_reals(float* tab, int n, std::string_view fname, int code)
{
    errno = 0;
    codec::lechr(tab, n);
    if (!group_read()) group_fault(fname, code);
}

void read_ints(int* itab, int n, std::string_view fname, int code)
{
    errno = 0;
    codec::lechi(itab, n);
    if (!group_read()) group_fault(fname, code);
}

// The table is read column by column: all n values of column 1, then column 2, and so on, as
// write_problem writes block 220.
void read_int_columns(common::Mat2<int>& t, int n, int ncols, std::string_view fname, int code)
{
    std::vector<int> col(static_cast<std::size_t>(n));
    for (int j = 1; j <= ncols; ++j) {
        read_ints(col.data(), n, fname, code);
        for (int e = 1; e <= n; ++e) t(e, j) = col[static_cast<std::size_t>(e - 1)];
    }
}

void write_problem(std::ostream& os, const ProblemData& p)
{
    using namespace codec;
    // The codec's writers take no stream argument, so os is handed to the codec before the first
    // block.
    hinout(os);
    write_header(os, 10, 8, 1);
    // Block 10's count 8 is these six integers and two reals.
    afhi6(p.nreg(), p.nfron(), p.nfronac, p.nonper, p.is, p.krep);
    afhr2(p.dpad, p.fatul);

    for (int i = 1; i <= p.nreg(); ++i) {
        const Region& r = p.regions[static_cast<std::size_t>(i - 1)];
        const int npont = static_cast<int>(r.x.size());
        const std::vector<int> zeros(static_cast<std::size_t>(npont), 0);
        // Block 30 carries the material and point count, the two reals, x, y, two columns of zeros
        // and x again; read_block30 reads the same sequence and discards the zeros and the
        // repeated x.
        write_header(os, 30, npont, i);
        afhi2(r.mat, npont);
        afhr2(r.corr, r.corf);
        afhrt(r.x.data(), npont);
        afhrt(r.y.data(), npont);
        afhit(zeros.data(), npont);
        afhit(zeros.data(), npont);
        afhrt(r.x.data(), npont);
    }

    for (int i = 1; i <= p.nfron(); ++i) {
        const BoundaryLine& l = p.lines[static_cast<std::size_t>(i - 1)];
        // Code 50, 51 or 52 carries the condition type; type 1 adds hh, so its count is 7 instead
        // of 6.
        write_header(os, 50 + l.icdterm, l.icdterm == 1 ? 7 : 6, i);
        afhi1(0);
        afhr5(l.vi, 0.0f, 0.0f, 0.0f, 0.0f);
        if (l.icdterm == 1) afhr1(l.hh);
    }

    write_header(os, 200, 4, 1);
    afhi3(p.nno, p.nel, p.irep());
    write_header(os, 210, 1, 1);
    afhi1(p.nfron());

    // Five integer columns per element: three nodes, an optional fourth node (0 when absent) and
    // the material, as check_problem reads them.
    write_header(os, 220, p.nel, 1);
    std::vector<int> col(static_cast<std::size_t>(p.nel));
    for (int j = 1; j <= 5; ++j) {
        for (int e = 1; e <= p.nel; ++e) col[static_cast<std::size_t>(e - 1)] = p.ktri(e, j);
        afhit(col.data(), p.nel);
    }
    afhrt(p.cotri.data(), p.nel);
    afhrt(p.cotrf.data(), p.nel);

    write_header(os, 230, p.nno, 0);
    afhrt(p.x.data(), p.nno);
    afhrt(p.y.data(), p.nno);

    for (int i = 1; i <= p.nfron(); ++i) {
        const BoundaryLine& l = p.lines[static_cast<std::size_t>(i - 1)];
        write_header(os, 240, static_cast<int>(l.nodes.size()), i);
        afhr1(l.vi);
        afhit(l.nodes.data(), static_cast<int>(l.nodes.size()));
    }
    for (int i = 1; i <= p.irep(); ++i) {
        write_header(os, 250, 2, i);
        afhi2(p.pairs(i, 1), p.pairs(i, 2));
    }
    // Block 999 ends the file; next_block treats running out of lines before it as truncation.
    write_header(os, 999, 0, 0);
}

namespace {

// Largest count the codec's integers can carry; a header beyond it is damage.
constexpr int max_count = 524287;

std::string block_name(const BlockHeader& h) { return "block " + std::to_string(h.code); }

void check_count(std::string_view fname, const BlockHeader& h, int lo = 0)
{
    // A negative count fails here, including the -1 of asterisks, so blocks 30 and 240 need a
    // count written in digits.
    if (h.count < lo || h.count > max_count)
        common::file_fault(fname, block_name(h) + " has an impossible count " + std::to_string(h.count));
}

// A block that comes once per file (10, 200, 210, 220, 230).
void once(std::string_view fname, const BlockHeader& h, bool& seen)
{
    if (seen) common::file_fault(fname, "holds a second " + block_name(h) + " (the file is damaged)");
    seen = true;
}

// A block that comes once for each region, line or pair: marks `index` in
// `seen` (grown as needed), refusing a second block for the same one.
void once_for(std::string_view fname, const BlockHeader& h, std::vector<char>& seen, const char* what)
{
    // Every caller checks that the index is at least 1 before this, since index 0 would make i - 1
    // wrap.
    const auto i = static_cast<std::size_t>(h.index);
    if (seen.size() < i) seen.resize(i, 0);
    if (seen[i - 1])
        common::file_fault(fname, "holds a second " + block_name(h) + " for " + what + " " +
                                      std::to_string(h.index) + " (the file is damaged)");
    seen[i - 1] = 1;
}

// The header count of blocks 220 and 230 against the count of block 200;
// asterisks (-1) stand for a count too wide for the header.
void check_header_count(std::string_view fname, const BlockHeader& h, int n, const char* what)
{
    // Example: 123456 elements with "*****" in the header pass; 99999 elements with asterisks
    // fail, since such a count fits 5 columns.
    if (h.count == n || (h.count == -1 && n >= 100000)) return;
    common::file_fault(fname, block_name(h) + " announces " + std::to_string(h.count) + " " + what +
                                  ", block 200 " + std::to_string(n));
}

BoundaryLine& line_of(ProblemData& p, std::string_view fname, const BlockHeader& h)
{
    if (h.index < 1 || h.index > p.nfron())
        common::file_fault(fname, block_name(h) + " names boundary line " + std::to_string(h.index) + " of " +
                                      std::to_string(p.nfron()));
    return p.lines[static_cast<std::size_t>(h.index - 1)];
}

} // namespace

void read_block10(std::string_view fname, ProblemData& p, ProblemReading& r)
{
    // A header is built here because only its code is used, in the message for a second block.
    once(fname, BlockHeader{10, 8, 1}, r.seen10);
    int iv[6];
    float rv[2];
    read_ints(iv, 6, fname, 10);
    read_reals(rv, 2, fname, 10);
    r.nreg = iv[0];
    const int nfron = iv[1];
    p.nfronac = iv[2];
    p.nonper = iv[3];
    p.is = iv[4];
    p.krep = iv[5];
    p.dpad = rv[0];
    p.fatul = rv[1];
    // Checked before the resizes so a damaged count cannot ask for enormous tables.
    if (r.nreg < 0 || r.nreg > max_count || nfron < 0 || nfron > max_count)
        common::file_fault(fname, "block 10 holds impossible region or line counts");
    p.regions.resize(static_cast<std::size_t>(r.nreg));
    p.lines.resize(static_cast<std::size_t>(nfron));
}

void read_block30(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& reading)
{
    check_count(fname, h);
    if (h.index < 1 || h.index > reading.nreg)
        common::file_fault(fname, "block 30 names region " + std::to_string(h.index) + " of " +
                                      std::to_string(reading.nreg));
    once_for(fname, h, reading.regions_read, "region");
    Region& r = p.regions[static_cast<std::size_t>(h.index - 1)];
    int iv[2];
    float rv[2];
    read_ints(iv, 2, fname, 30);
    read_reals(rv, 2, fname, 30);
    r.mat = iv[0];
    r.corr = rv[0];
    r.corf = rv[1];
    const int npont = h.count;
    // The point count in the data must agree with the header count, which sizes the tables below.
    if (iv[1] != npont)
        common::file_fault(fname, "block 30 of region " + std::to_string(h.index) + " announces " +
                                      std::to_string(npont) + " outline points, its data " + std::to_string(iv[1]));
    r.x.assign(static_cast<std::size_t>(npont), 0.0f);
    r.y.assign(static_cast<std::size_t>(npont), 0.0f);
    // Read only to consume the zero columns and the repeated x that write_problem puts in the
    // block.
    std::vector<int> zeros(static_cast<std::size_t>(npont));
    std::vector<float> again(static_cast<std::size_t>(npont));
    read_reals(r.x.data(), npont, fname, 30);
    read_reals(r.y.data(), npont, fname, 30);
    read_ints(zeros.data(), npont, fname, 30);
    read_ints(zeros.data(), npont, fname, 30);
    read_reals(again.data(), npont, fname, 30);
}

void read_block50(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r)
{
    BoundaryLine& l = line_of(p, fname, h);
    once_for(fname, h, r.conditions_read, "boundary line");
    // Type 0, 1 or 2 from codes 50, 51 or 52; the integer and the four reals after vi are read and
    // dropped.
    l.icdterm = h.code - 50;
    int zero;
    float rv[5];
    read_ints(&zero, 1, fname, h.code);
    read_reals(rv, 5, fname, h.code);
    l.vi = rv[0];
    // Reset so that types other than 1 have hh 0.
    l.hh = 0.0f;
    if (h.code == 51) read_reals(&l.hh, 1, fname, 51);
}

void read_block200(std::string_view fname, ProblemData& p, ProblemReading& r)
{
    // The node and element tables are sized by this block: a second one
    // would change the counts under tables already read.
    once(fname, BlockHeader{200, 4, 1}, r.seen200);
    int iv[3];
    read_ints(iv, 3, fname, 200);
    p.nno = iv[0];
    p.nel = iv[1];
    r.irep = iv[2];
    if (p.nno < 0 || p.nno > max_count || p.nel < 0 || p.nel > max_count || r.irep < 0 || r.irep > max_count)
        common::file_fault(fname, "block 200 holds impossible node, element or pair counts");
    // The pair table is sized here so block 250 can fill rows 1..irep.
    p.pairs.resize(r.irep, 2);
}

void read_block210(std::string_view fname, const ProblemData& p, ProblemReading& r)
{
    once(fname, BlockHeader{210, 1, 1}, r.seen210);
    int n;
    read_ints(&n, 1, fname, 210);
    // Compared only when block 10 came first; otherwise the count is taken unchecked.
    if (r.seen10 && n != p.nfron())
        common::file_fault(fname, "block 210 counts " + std::to_string(n) + " boundary lines, block 10 " +
                                      std::to_string(p.nfron()));
}

void read_block220(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r)
{
    // Block 200 must come first because its nel sizes the element tables.
    if (!r.seen200) common::file_fault(fname, "block 220 comes before block 200");
    once(fname, h, r.seen220);
    check_header_count(fname, h, p.nel, "elements");
    p.ktri.resize(p.nel, 5);
    read_int_columns(p.ktri, p.nel, 5, fname, 220);
    p.cotri.resize(p.nel);
    p.cotrf.resize(p.nel);
    read_reals(p.cotri.data(), p.nel, fname, 220);
    read_reals(p.cotrf.data(), p.nel, fname, 220);
}

void read_block230(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r)
{
    // The coordinates are in drawing units, scaled by block 10's factor.
    if (!r.seen10) common::file_fault(fname, "block 230 comes before block 10");
    if (!r.seen200) common::file_fault(fname, "block 230 comes before block 200");
    once(fname, h, r.seen230);
    check_header_count(fname, h, p.nno, "nodes");
    p.x.resize(p.nno);
    p.y.resize(p.nno);
    read_reals(p.x.data(), p.nno, fname, 230);
    read_reals(p.y.data(), p.nno, fname, 230);
}

void read_block240(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r)
{
    check_count(fname, h);
    BoundaryLine& l = line_of(p, fname, h);
    once_for(fname, h, r.nodes_read, "boundary line");
    // Overwrites the vi block 50 read, so the value in block 240 is the one kept.
    read_reals(&l.vi, 1, fname, 240);
    // The header count gives the number of nodes on the line.
    l.nodes.assign(static_cast<std::size_t>(h.count), 0);
    read_ints(l.nodes.data(), h.count, fname, 240);
}

void read_block250(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r)
{
    if (h.index < 1 || h.index > r.irep)
        common::file_fault(fname, "block 250 names pair " + std::to_string(h.index) + " of " +
                                      std::to_string(r.irep));
    once_for(fname, h, r.pairs_read, "pair");
    read_ints(p.pairs.row(h.index), 2, fname, 250);
}

bool read_problem_block(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r)
{
    switch (h.code) {
    case 10: read_block10(fname, p, r); return true;
    case 30: read_block30(fname, h, p, r); return true;
    case 50:
    case 51:
    case 52: read_block50(fname, h, p, r); return true;
    case 200: read_block200(fname, p, r); return true;
    case 210: read_block210(fname, p, r); return true;
    case 220: read_block220(fname, h, p, r); return true;
    case 230: read_block230(fname, h, p, r); return true;
    case 240: read_block240(fname, h, p, r); return true;
    case 250: read_block250(fname, h, p, r); return true;
    // In problem_only mode next_block never passes codes of 260 or more, so false means an unknown
    // code below 260.
    default: return false;  // not a block of the problem data
    }
}

namespace {

// The first of 1..n without its block, or 0 when none is missing.
int first_missing(const std::vector<char>& seen, int n)
{
    // An index beyond the end of seen never had its block. Example: seen of size 2 with both set
    // and n of 3 gives 3.
    for (int i = 1; i <= n; ++i)
        if (static_cast<std::size_t>(i) > seen.size() || !seen[static_cast<std::size_t>(i - 1)]) return i;
    return 0;
}

} // namespace

void finish_problem(std::string_view fname, const ProblemData& p, const ProblemReading& r)
{
    // Required blocks are checked first, then every announced index, then the references, so a
    // missing block is reported before a missing index or a bad reference.
    if (!r.seen10) common::file_fault(fname, "holds no block 10 (problem description)");
    if (!r.seen200) common::file_fault(fname, "holds no block 200 (node and element counts)");
    if (!r.seen220) common::file_fault(fname, "holds no block 220 (elements)");
    if (!r.seen230) common::file_fault(fname, "holds no block 230 (node coordinates)");
    // Every region, line and pair the counts announce has its block.
    auto missing = [&](int i, const char* block, const char* what) {
        if (i != 0)
            common::file_fault(fname, std::string("holds no ") + block + " for " + what + " " + std::to_string(i) +
                                          " (the file is truncated or damaged)");
    };
    missing(first_missing(r.regions_read, r.nreg), "block 30", "region");
    missing(first_missing(r.conditions_read, p.nfron()), "block 50", "boundary line");
    missing(first_missing(r.nodes_read, p.nfron()), "block 240", "boundary line");
    missing(first_missing(r.pairs_read, r.irep), "block 250", "pair");
    std::string bad = check_problem(p);
    if (!bad.empty()) common::file_fault(fname, bad);
}

std::streamoff read_problem(std::istream& is, std::string_view fname, ProblemData& p)
{
    // Reset so no table from an earlier read survives.
    p = ProblemData{};
    // The codec's readers take no stream, so is is handed to the codec before any block is read.
    codec::hinin(is);
    ProblemReading r;
    BlockHeader h;
    ScanResult scan;
    while ((scan = next_block(is, fname, h, ScanMode::problem_only)) == ScanResult::block)
        read_problem_block(fname, h, p, r);  // other blocks are not the reader's
    finish_problem(fname, p, r);
    is.clear();
    if (scan == ScanResult::end) is.seekg(0, std::ios::end);
    // The offset is of the header that stopped the scan, put back by next_block: the first block
    // coded 260 or more.
    return static_cast<std::streamoff>(is.tellg());
}

std::string check_problem(const ProblemData& p)
{
    // Node numbers run 1..nno.
    auto node_ok = [&](int n) { return n >= 1 && n <= p.nno; };
    for (int e = 1; e <= p.nel; ++e) {
        for (int j = 1; j <= 3; ++j)
            if (!node_ok(p.ktri(e, j)))
                return "element " + std::to_string(e) + " refers to node " + std::to_string(p.ktri(e, j)) +
                       " of " + std::to_string(p.nno);
        // Column 4 is an optional node: 0 means none.
        if (p.ktri(e, 4) != 0 && !node_ok(p.ktri(e, 4)))
            return "element " + std::to_string(e) + " refers to node " + std::to_string(p.ktri(e, 4)) + " of " +
                   std::to_string(p.nno);
        if (p.ktri(e, 5) < 1 || p.ktri(e, 5) > 30)
            return "element " + std::to_string(e) + " has material " + std::to_string(p.ktri(e, 5)) +
                   " (materials are 1 to 30)";
    }
    for (std::size_t i = 0; i < p.lines.size(); ++i)
        for (int n : p.lines[i].nodes)
            if (!node_ok(n))
                return "boundary line " + std::to_string(i + 1) + " refers to node " + std::to_string(n);
    for (int i = 1; i <= p.irep(); ++i)
        if (!node_ok(p.pairs(i, 1)) || !node_ok(p.pairs(i, 2)))
            return "periodic pair " + std::to_string(i) + " refers to a node that does not exist";
    // Empty means every reference holds; otherwise the first bad one is described.
    return {};
}

std::string unsolved_reason(const std::string& elf)
{
    std::ifstream f(elf, std::ios::binary);
    if (!f) return elf + ": the file cannot be opened";
    ProblemData p;
    std::ostream* saved = common::console().out;
    // What read_problem writes to the console goes to standard error meanwhile; the previous
    // stream is put back after.
    common::console().out = &std::cerr;
    const std::streamoff end = read_problem(f, elf, p);
    common::console().out = saved;
    f.clear();
    // Resume at the first block after the problem data; any header of block 300 from there on
    // counts as results.
    f.seekg(end);
    bool solved = false;
    std::string line;
    while (common::get_line(f, line))
        if (line.rfind("* 300", 0) == 0) solved = true;
    if (!solved) return elf + " holds no results: solve the problem with nmstat first";
    // Written as a negated test so a NaN scale is reported too.
    if (!(std::fabs(p.fatul) >= 1.0e-6f)) return elf + " has no scale (block 10 gives " + std::to_string(p.fatul) + ")";
    return {};
}

} // namespace files
