/*
 * Reads and writes the fixed-column records of the material libraries and moves an electromagnetic
 * record into a program's per-slot tables. Every MatLib read walks records 1..m through next_line,
 * which turns a short file into a fault, and then rewinds so the next call starts at record 1
 * again. load_material checks record m's type and permeability, copies it into bmater and tipoc,
 * divides remanences and curve B values by rules.divisor, and gives a "SAT" material the next
 * curve slot.
 */
#include "matlib.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"

#include <cmath>
#include <ostream>

namespace files {

using common::field;
using common::fmt_e;
using common::fmt_i;

bool MatLib::open(const std::string& path)
{
    name_ = path;
    f_.close();
    f_.clear();
    f_.open(path, std::ios::binary);
    return static_cast<bool>(f_);
}

void MatLib::rewind()
{
    // Cleared first: a read that ran off the end leaves failbit set, and seekg does nothing on a
    // failed stream.
    f_.clear();
    f_.seekg(0);
}

void MatLib::fault(const std::string& what)
{
    // Rewound before reporting, so that when the report throws instead of ending the program the
    // next read still starts at record 1.
    rewind();
    common::file_fault(name_, what);
}

std::string MatLib::next_line(int rec, int line)
{
    std::string s;
    if (!common::get_line(f_, s))
        fault("ends inside record " + std::to_string(rec) + " (line " + std::to_string(line) +
              " is missing)");
    return s;
}

namespace {

// Reads `count` 10-column real fields starting at column `col`.
bool read_fields(const std::string& line, int col, int count, float* out, int& bad_col)
{
    for (int k = 0; k < count; ++k) {
        // Field k starts ten columns after field k - 1, so eight fields from column 4 take columns
        // 4-13, 14-23, ..., 74-83; on failure bad_col names the first column of the failing field.
        int c = col + 10 * k;
        if (!common::read_field_real(field(line, c, 10), 4, out[k])) {
            bad_col = c;
            return false;
        }
    }
    return true;
}

std::string columns(int c) { return "columns " + std::to_string(c) + "-" + std::to_string(c + 9); }

} // namespace

MaterialRecord MatLib::record(int m)
{
    MaterialRecord r;
    // Each record is 12 lines; records before m are parsed in full and overwritten, so r ends with
    // record m, a damaged earlier record faults too, and m of 0 reads nothing and returns a
    // default record.
    for (int rec = 1; rec <= m; ++rec) {
        std::string l1 = next_line(rec, 1);
        if (!common::read_field_int(field(l1, 1, 3), r.number))
            fault("record " + std::to_string(rec) + ": unreadable material number in columns 1-3");
        r.title = field(l1, 5, 20);
        std::string l2 = next_line(rec, 2);
        r.tipo = field(l2, 1, 3);
        float v[8];
        int bad = 0;
        if (!read_fields(l2, 4, 8, v, bad))
            fault("record " + std::to_string(rec) + ", line 2: unreadable number in " + columns(bad));
        r.xmui = v[0];
        r.bcx = v[1];
        r.bcy = v[2];
        r.bcr = v[3];
        r.bct = v[4];
        r.cond = v[5];
        r.velx = v[6];
        r.vely = v[7];
        for (int k = 0; k < 10; ++k) {
            std::string lc = next_line(rec, 3 + k);
            if (!read_fields(lc, 1, 10, r.curve.data() + 10 * k, bad))
                fault("record " + std::to_string(rec) + ", line " + std::to_string(3 + k) +
                      ": unreadable number in " + columns(bad));
        }
    }
    rewind();
    return r;
}

std::array<std::string, max_materials> MatLib::types()
{
    std::array<std::string, max_materials> t;
    // One pass over the 30 records, keeping the keywords.
    for (int rec = 1; rec <= max_materials; ++rec) {
        next_line(rec, 1);
        std::string l2 = next_line(rec, 2);
        t[static_cast<std::size_t>(rec - 1)] = field(l2, 1, 3);
        for (int k = 0; k < 10; ++k) next_line(rec, 3 + k);
    }
    rewind();
    return t;
}

ThermalRecord MatLib::thermal_record(int m)
{
    ThermalRecord r;
    for (int rec = 1; rec <= m; ++rec) {
        std::string l1 = next_line(rec, 1);
        if (!common::read_field_int(field(l1, 1, 3), r.number))
            fault("record " + std::to_string(rec) + ": unreadable material number in columns 1-3");
        r.title = field(l1, 5, 20);
        std::string l2 = next_line(rec, 2);
        r.tipo = field(l2, 1, 3);
        float v[7];
        int bad = 0;
        if (!read_fields(l2, 4, 7, v, bad))
            fault("record " + std::to_string(rec) + ", line 2: unreadable number in " + columns(bad));
        r.cdd1 = v[0];
        r.cdd2 = v[1];
        r.capp = v[2];
        r.tau = v[3];
        r.emiss = v[4];
        r.condd = v[5];
        r.betaa = v[6];
    }
    rewind();
    return r;
}

namespace {

std::string fields(const float* v, int n)
{
    std::string s;
    for (int k = 0; k < n; ++k) s += fmt_e(v[k], 10, 4);
    return s;
}

} // namespace

void write_material_record(std::ostream& os, int m, const MaterialRecord& r)
{
    // The slot number m is written, not r.number: number in columns 1-3, column 4 blank, title in
    // 5-24, as record reads them.
    common::put_line(os, fmt_i(m, 3) + " " + field(r.title, 1, 20));
    const float v[8] = {r.xmui, r.bcx, r.bcy, r.bcr, r.bct, r.cond, r.velx, r.vely};
    // Keyword in columns 1-3, then values from column 4, ten columns each with no separators, as
    // read_fields expects.
    common::put_line(os, field(r.tipo, 1, 3) + fields(v, 8));
    for (int k = 0; k < 10; ++k) common::put_line(os, fields(r.curve.data() + 10 * k, 10));
}

void write_thermal_record(std::ostream& os, int m, const ThermalRecord& r)
{
    common::put_line(os, fmt_i(m, 3) + " " + field(r.title, 1, 20));
    const float v[7] = {r.cdd1, r.cdd2, r.capp, r.tau, r.emiss, r.condd, r.betaa};
    common::put_line(os, field(r.tipo, 1, 3) + fields(v, 7));
}

int count_curve_points(const float* b, const float* h, float btol)
{
    // Point 1 is the origin and is counted without a test; from point 2 the first point with H and
    // B both near zero ends the curve. Example: points 1-3 filled and point 4 zero give 3; no such
    // point gives 50.
    int npo = 1;
    for (int k = 2; k <= curve_points; ++k) {
        if (std::fabs(h[k - 1]) < 1e-20f && std::fabs(b[k - 1]) < btol) break;
        ++npo;
    }
    return npo;
}

bool load_material(MatLib& lib, int m, bmater_block& bmater, tipoc_block& tipoc, const LoadRules& rules)
{
    MaterialRecord r = lib.record(m);
    // A keyword the programs do not know would be taken as a linear
    // material, and a permeability of 0 or below gives a field that cannot
    // exist: both are damage to be reported, not solved.
    const std::string record = "record " + std::to_string(m) + ": ";
    if (r.tipo != "SAT" && r.tipo != "LIN" && r.tipo != "IMA" && r.tipo != "NAO")
        lib.fault(record + "unknown type \"" + r.tipo + "\" (the types are SAT, LIN, IMA and NAO)");
    // Written as a negated test so a NaN permeability is rejected too; "NAO" slots are exempt.
    if (r.tipo != "NAO" && !(r.xmui > 0.0f))
        lib.fault(record + "permeability" + common::free_r(r.xmui) + " is not above 0");
    tipoc.tipo(m) = r.tipo;
    bmater.xmui(m) = r.xmui;
    bmater.bcx(m) = r.bcx;
    bmater.bcy(m) = r.bcy;
    bmater.bcr(m) = r.bcr;
    bmater.bct(m) = r.bct;
    bmater.cond(m) = r.cond;
    bmater.velx(m) = r.velx;
    bmater.vely(m) = r.vely;
    // "NAO" slots keep the raw values copied above, get no scaling, and leave matct(m) unset.
    if (r.tipo == "NAO") return false;

    bmater.bcx(m) = bmater.bcx(m) / rules.divisor;
    bmater.bcy(m) = bmater.bcy(m) / rules.divisor;
    bmater.bcr(m) = bmater.bcr(m) / rules.divisor;
    bmater.bct(m) = bmater.bct(m) / rules.divisor;

    if (r.tipo == "SAT") {
        if (bmater.ncurves >= rules.max_curves) {
            common::blank_lines(2);
            common::say(" More than" + fmt_i(rules.max_curves, 3) + " Saturable Materials; Material Number" +
                        fmt_i(m, 3) + " has no room for its B-H curve");
            common::stop();
        }
        if (bmater.bcur.rows() < rules.max_curves) {
            bmater.bcur.resize(rules.max_curves, curve_points);
            bmater.hcur.resize(rules.max_curves, curve_points);
        }
        // Curve slots are numbered from 1; num(m) ties material m to its slot, and npo(m) below
        // gives its point count.
        const int c = ++bmater.ncurves;
        bmater.num(m) = c;
        const float* b = r.curve.data();
        const float* h = r.curve.data() + curve_points;
        for (int k = 1; k <= curve_points; ++k) {
            bmater.bcur(c, k) = b[k - 1];
            bmater.hcur(c, k) = h[k - 1];
        }
        bmater.npo(m) = count_curve_points(b, h, rules.btol);
        // Only the npo counted points are divided; points after the end of the curve keep their
        // file values.
        for (int k = 1; k <= bmater.npo(m); ++k) bmater.bcur(c, k) = bmater.bcur(c, k) / rules.divisor;
    }
    // Only non-"NAO" materials reach here, so matct(m) = 1 marks a slot with usable values.
    bmater.matct(m) = 1;
    return true;
}

void stop_no_material(int m)
{
    common::blank_lines(2);
    common::say(" There is no Material Number" + fmt_i(m, 3) + " in Nmmat.Dat");
    common::stop();
}

} // namespace files
