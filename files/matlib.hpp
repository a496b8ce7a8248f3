// The material libraries: "nmmat.dat" (electromagnetic, 30 records of 12
// lines) and "nmterm.dat" (thermal, records of 2 lines).  Real fields are
// 10-column fields; a number without a decimal point has four implied
// decimals and a blank field reads as 0.
#pragma once

#include "common/table.hpp"

#include <array>
#include <fstream>
#include <string>

namespace files {

constexpr int max_materials = 30;
constexpr int curve_points = 50;
constexpr const char* nmmat_file = "nmmat.dat";
constexpr const char* nmterm_file = "nmterm.dat";

// One record of nmmat.dat as it stands in the file.
struct MaterialRecord {
    int number = 0;
    std::string title;   // 20 characters
    std::string tipo;    // "SAT", "LIN", "IMA" or "NAO"
    float xmui = 0, bcx = 0, bcy = 0, bcr = 0, bct = 0, cond = 0, velx = 0, vely = 0;
    std::array<float, 2 * curve_points> curve{};  // B1..B50 then H1..H50
};

// One record of nmterm.dat.
struct ThermalRecord {
    int number = 0;
    std::string title;
    std::string tipo;
    float cdd1 = 0, cdd2 = 0, capp = 0, tau = 0, emiss = 0, condd = 0, betaa = 0;
};

// A library file, opened by name and read from its beginning for every
// record asked for (records 1..m in order), then rewound.  A file that cannot
// be opened, ends early or holds an unreadable field is reported naming the
// file, the record and the columns, and ends the program.
class MatLib {
public:
    // Opens the library; false when it cannot be opened.
    bool open(const std::string& path);
    const std::string& name() const { return name_; }

    MaterialRecord record(int m);
    // The type keywords of the 30 records (the magnet scan and the listing).
    std::array<std::string, max_materials> types();
    ThermalRecord thermal_record(int m);
    // Reports what is wrong with the library, naming it, rewinds it, and ends
    // the program (or throws while a FileFaultRecovery lives).
    [[noreturn]] void fault(const std::string& what);

private:
    void rewind();
    std::string next_line(int rec, int line);

    std::ifstream f_;
    std::string name_;
};

// Writes one record in the library's own form (0.dddd E+xx in 10 columns,
// lines ending CR LF).
void write_material_record(std::ostream& os, int m, const MaterialRecord& r);
void write_thermal_record(std::ostream& os, int m, const ThermalRecord& r);

// Library values held by a program once loaded, by material slot.
struct bmater_block {
    common::Vec1<int> matct{max_materials}, num{max_materials}, npo{max_materials};
    common::Vec1<float> xmui{max_materials}, bcr{max_materials}, bct{max_materials}, bcx{max_materials},
        bcy{max_materials}, cond{max_materials}, velx{max_materials}, vely{max_materials};
    common::Mat2<float> hcur, bcur;  // curve slot x point
    int ncurves = 0;                 // curve slots given out so far
    float pi = 3.1415925f;
    float xm0 = 0.0f;
};
struct tipoc_block {
    common::Vec1<std::string> tipo{max_materials};
};

// The differences between the programs when they load a material.
struct LoadRules {
    float divisor;     // remanences and curve B values are divided by it (xm0 in the solver)
    float btol;        // a curve ends at the first point with |H| < 1e-20 and |B| < btol
    int max_curves;    // curve slots available
};

// Number of points of a curve (B1..B50, H1..H50): point 1 always, then points
// 2, 3, ... up to the first with |H| < 1e-20 and |B| < btol, at most 50.
int count_curve_points(const float* b, const float* h, float btol);

// Loads material m into its slot: the record's type and values, and for a
// "SAT" material its curve in the next free curve slot.  Returns false when
// the slot is "NAO" (nothing else is loaded then).  More saturable materials
// than curve slots are reported and end the program; so are a type keyword
// other than "SAT", "LIN", "IMA" and "NAO" (upper case) and a permeability
// that is not above 0, naming the record.
bool load_material(MatLib& lib, int m, bmater_block& bmater, tipoc_block& tipoc, const LoadRules& rules);

// The message for an element whose material slot is empty, then the stop.
[[noreturn]] void stop_no_material(int m);

} // namespace files
