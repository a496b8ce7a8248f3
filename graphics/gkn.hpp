// The graphics kernel gkn: a subset of GKS with the operation names and
// argument order of its FORTRAN binding (gopks, gopwk, gpl, ...), its own
// software line types, wide lines, fills and stroked text, and a few
// operations of its own (echuni, locat, gkqtrv, gkqcur, gksndc, gkid, lenu).
//
// A failed check writes the French error report on the error unit given to
// gopks and abandons the operation; the program goes on.
#pragma once

#include "graphics/driver.hpp"

#include "common/table.hpp"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace gks {

constexpr int wtype_screen = 4010;   // the screen window
constexpr int wtype_plotter = 7550;  // the hard copy
constexpr int max_ntran = 5;         // normalization transformations 0..5

// Kernel description table (fixed).
struct gkdesc_block {
    int nwtyp = 2;                               // available workstation types
    common::Vec1<int> lwtyp{2};                  // their numbers
    int mxopwk = 4;                              // open workstations at most
    int mxacwk = 4;                              // active workstations at most
    int mxntnr = max_ntran;                      // highest transformation number
    gkdesc_block() { lwtyp(1) = wtype_screen; lwtyp(2) = wtype_plotter; }
};

// Operating state: 0 closed, 1 open, 2 a workstation open, 3 one active.
struct gkopst_block {
    std::int32_t opst = 0;
};

// One normalization transformation: window (world), viewport (NDC), and the
// scale factors (viewport size)/(window size) per axis.
struct Ntran {
    float wxmin = 0.0f, wxmax = 1.0f, wymin = 0.0f, wymax = 1.0f;
    float vxmin = 0.0f, vxmax = 1.0f, vymin = 0.0f, vymax = 1.0f;
    float sx = 1.0f, sy = 1.0f;
};

// State list; its values are set by gopks.
struct gkstli_block {
    common::Vec1<int> opwk{4};   // identifiers of the open workstations, 0 = free
    common::Vec1<int> acwk{4};   // identifiers of the active workstations, 0 = free
    int cntn = 0;                // current normalization transformation
    Ntran ntr[max_ntran + 1];    // transformations 0..5
    int clip = 1;
    int plindx = 1, ltype = 1;
    float lwidth = 1.0f;
    int plcoli = 1;
    common::Vec1<int> asf{13, 1};   // aspect source flags, all individual
    int txindx = 1, txfont = 1, txprec = 0;
    float chxp = 1.0f, chsp = 0.0f;
    int txcoli = 1;
    float chh = 0.01f;
    float chupx = 0.0f, chupy = 1.0f;
    int txp = 0, txalh = 0, txalv = 0;
    int pmindx = 1, mtype = 3;
    float mszsf = 1.0f;          // the device's nominal marker size
    int pmcoli = 1;
    int faindx = 1, fais = 1, fasi = 1, facoli = 1;
};

// Error state: the error file unit given to gopks.
struct gkerst_block {
    int errfil = 0;
};

// Where the software line type stands on one workstation: the pattern
// continues on the next segment when it starts where the last one ended.
struct LinePattern {
    bool valid = false;
    int ltype = 0;
    int k = 0;          // current element of the pattern (0-based)
    float rem = 0.0f;   // length left in it
    float xe = 0.0f, ye = 0.0f;  // where the last segment ended (NDC)
};

// One workstation slot per type.
struct Wkslot {
    int wtype = 0;
    Driver* drv = nullptr;       // installed driver of the type
    int wkid = 0;                // 0: not open
    int conid = 0;
    int active = 0;
    DisplaySize ds;
    float rwindo[4] = {0.0f, 1.0f, 0.0f, 1.0f};   // requested workstation window
    float cwindo[4] = {0.0f, 1.0f, 0.0f, 1.0f};   // current
    float rviewp[4] = {0.0f, 1.0f, 0.0f, 1.0f};   // requested workstation viewport
    float cviewp[4] = {0.0f, 1.0f, 0.0f, 1.0f};   // current
    LinePattern pat;
    std::string ident;           // the driver's identification (gkid)
};
struct gkwkst_block {
    common::Vec1<Wkslot> wk{2};  // slot 1: type 4010, slot 2: type 7550
    gkwkst_block() { wk(1).wtype = wtype_screen; wk(2).wtype = wtype_plotter; }
};

extern gkdesc_block gkdesc;
extern gkopst_block gkopst;
extern gkstli_block gkstli;
extern gkerst_block gkerst;
extern gkwkst_block gkwkst;

// Drivers plug in by type (4010 or 7550); the kernel does not own them.
// False for a type the kernel does not have.
bool install_driver(int wtype, Driver* drv);
// The stream of an error file unit: unit 0 is standard error and 6 standard
// output unless a stream is attached to the unit.
void attach_unit(int unit, std::ostream* os);
std::ostream& unit_stream(int unit);

// Error handler: writes the report of error errnr in function fctid.
void gerhnd(int errnr, int fctid, int errfil);

// ---- control --------------------------------------------------------------
void gopks(int errfil);
void gclks();
void gopwk(int wkid, int conid, int wtype);
void gclwk(int wkid);
void gacwk(int wkid);
void gdawk(int wkid);
void gclrwk(int wkid, int cofl);
void guwk(int wkid, int regfl);
// End-record control of every active driver: 0 hold, 1 release, 2 release and send.
void gksend(int mode);

// ---- transformations -------------------------------------------------------
void gswn(int tnr, float xmin, float xmax, float ymin, float ymax);
void gsvp(int tnr, float xmin, float xmax, float ymin, float ymax);
void gselnt(int tnr);
void gswkwn(int wkid, float xmin, float xmax, float ymin, float ymax);
void gswkvp(int wkid, float xmin, float xmax, float ymin, float ymax);
// Uniform fit of a window, see echuni.cpp.
void echuni(int tnr, float xmin, float xmax, float ymin, float ymax);
// NDC to world coordinates through transformation tnr.
void gkqtrv(int tnr, float xndc, float yndc, float& x, float& y);

// ---- output ----------------------------------------------------------------
void gpl(int n, const float* px, const float* py);
void gfa(int n, const float* px, const float* py);
void gtx(float px, float py, std::string_view chars);
void gtxs(float px, float py, int lstr, std::string_view chars);

// ---- attributes --------------------------------------------------------------
void gsln(int ltype);
void gslwsc(float lwidth);
void gsplci(int coli);
void gstxci(int coli);
void gsfaci(int coli);
void gsfais(int ints);
void gsfasi(int styli);
// Clipping indicator: 1 (the default) clips every primitive to the viewport
// of its normalization transformation, 0 only to the workstation window.
void gsclip(int clsw);
void gqclip(int& errind, int& clsw);
void gschh(float chh);
void gschup(float chux, float chuy);
void gschxp(float chxp);
void gschsp(float chsp);
void gstxp(int txp);
void gstxal(int txalh, int txalv);
void gstxfp(int font, int prec);

// ---- inquiries ---------------------------------------------------------------
void gqln(int& errind, int& ltype);
void gqlwsc(int& errind, float& lwidth);
void gqplci(int& errind, int& coli);
void gqfaci(int& errind, int& coli);
void gqfais(int& errind, int& ints);
void gqtxci(int& errind, int& coli);
void gqtxfp(int& errind, int& font, int& prec);
void gqtxp(int& errind, int& txp);
void gqtxal(int& errind, int& txalh, int& txalv);
void gqchh(int& errind, float& chh);
void gqchup(int& errind, float& chux, float& chuy);
void gqcntn(int& errind, int& ctnr);
void gqwkc(int wkid, int& errind, int& conid, int& wtype);
void gqmds(int wtype, int& errind, int& dcunit, float& dx, float& dy, int& lx, int& ly);
// Colour facilities of a workstation type: colours available (as the
// driver stands: a hard copy after its configuration was read), 1 when they
// are colours rather than shades of one, predefined colour indices.
void gqcf(int wtype, int& errind, int& ncoli, int& cofac, int& npci);
void gqwkt(int wkid, int& errind, int& tus, float (&rwindo)[4], float (&cwindo)[4], float (&rviewp)[4],
           float (&cviewp)[4]);
void gqtxx(int wkid, float px, float py, std::string_view str, int& errind, float& cpx, float& cpy,
           float (&txexpx)[4], float (&txexpy)[4]);

// ---- input and the kernel's own ----------------------------------------------
void locat(int wkid, int echo, int& key, int tnr, float& x, float& y);
void gkqcur(int& x, int& y);
// Waits for one typed character on the screen workstation and returns its
// code (mouse buttons do not end the wait); 0 without a screen.
int licardx();
void gksndc();
void gkid();
// Length of a text without trailing blanks, 1 when it is all blank.
int lenu(std::string_view text);

} // namespace gks
