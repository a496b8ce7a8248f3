// What the kernel's files share: function identifications for the error
// report, state checks, workstation lookup, and the drawing helpers that work
// in NDC on one workstation.
#pragma once

#include "graphics/gkn.hpp"

#include <functional>
#include <vector>

namespace gks::detail {

// Identification numbers of the functions in the report: their numbers in
// the standard's list of functions.  The kernel's own operations that report
// errors take numbers above that list.
enum Fctid : int {
    f_gopks = 0, f_gclks = 1, f_gopwk = 2, f_gclwk = 3, f_gacwk = 4, f_gdawk = 5, f_gclrwk = 6,
    f_guwk = 8, f_gpl = 12, f_gtx = 14, f_gfa = 15, f_gsln = 19, f_gslwsc = 20, f_gsplci = 21,
    f_gstxfp = 27, f_gschxp = 28, f_gschsp = 29, f_gstxci = 30, f_gschh = 31, f_gschup = 32, f_gstxp = 33,
    f_gstxal = 34, f_gsfais = 36, f_gsfasi = 37, f_gsfaci = 38, f_gswn = 49, f_gsclip = 53, f_gsvp = 50, f_gselnt = 52,
    f_gswkwn = 54, f_gswkvp = 55, f_locat = 81,
    f_gksend = 200, f_gkqtrv = 201, f_gkqcur = 202, f_gksndc = 203, f_gkid = 204
};

// Reports error errnr of function fctid on the error unit.
void report(int errnr, int fctid);
// The kernel is open (error 8 otherwise).
bool kernel_open(int fctid);
// An output primitive may be drawn: the kernel open (8), a workstation active (5).
bool drawing_ok(int fctid);

// The slot of an open workstation, or null.
Wkslot* open_slot(int wkid);
// The checks of an operation on an open workstation: the kernel open (8),
// an operating state it accepts (state_err otherwise), the workstation open
// (25).  Its slot, or null once the failed check is reported.
Wkslot* checked_slot(int wkid, bool state_ok, int state_err, int fctid);
// The slot for a workstation inquiry, or null with errind set (8, 25).
const Wkslot* inquired_slot(int wkid, int& errind);

// Calls f(slot) for every active workstation in turn.
template <class F>
void each_active(F f)
{
    for (int i = 1; i <= gkwkst.wk.size(); ++i)
        if (gkwkst.wk(i).active) f(gkwkst.wk(i));
}
// The slot of a workstation type, or null for a type the kernel does not have.
Wkslot* type_slot(int wtype);

// World coordinates to NDC through the current normalization transformation.
void to_ndc(float x, float y, float& xn, float& yn);

// The character height in NDC as the last gschh set it (through the
// transformation current then), for workstations activated later.
extern float chh_ndc;

// Drawing on one workstation, in NDC.  The colour is already selected.
// A polyline with the current line type and width (n >= 2).
void line_ndc(Wkslot& w, int n, const float* x, const float* y, int ltype, float lwidth);
// A plain solid polyline (n >= 1; one point is a dot).
void solid_ndc(Wkslot& w, int n, const float* x, const float* y);
// Fills a polygon with parallel lines at angle (degrees) and spacing (NDC).
void fill_lines(Wkslot& w, int n, const float* x, const float* y, float angle, float spacing);

// Clipping (gkn_clip.cpp).  The clipping rectangle in NDC: the viewport of
// the current transformation, slightly widened; false when clipping is off.
bool clip_rect(float (&r)[4]);
bool inside(const float (&r)[4], float x, float y);
// Cuts a segment to the rectangle; false when nothing of it is inside.
bool clip_segment(const float (&r)[4], float& x0, float& y0, float& x1, float& y1);
// Hands each visible run of a polyline (a point is kept only inside) to run.
void clip_polyline(const float (&r)[4], int n, const float* x, const float* y,
                   const std::function<void(int, const float*, const float*)>& run);
// The part of a polygon inside the rectangle; its number of points.
int clip_polygon(const float (&r)[4], int n, const float* x, const float* y, std::vector<float>& xo,
                 std::vector<float>& yo);

// Forgets where the line pattern stands (the next polyline restarts it).
inline void restart_pattern(Wkslot& w) { w.pat.valid = false; }

} // namespace gks::detail
