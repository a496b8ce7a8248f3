// Attribute setters and the inquiries of the state list.  Invalid path,
// alignment, precision and interior style values are ignored or replaced
// silently; the others are reported.
#include "graphics/gkn_internal.hpp"

#include <cmath>

namespace gks {

using namespace detail;

namespace {

// The colour setters share their check: error 85 for a negative index.
bool colour_ok(int coli, int fctid)
{
    if (!kernel_open(fctid)) return false;
    if (coli < 0) {
        report(85, fctid);
        return false;
    }
    return true;
}

} // namespace

namespace detail {
float chh_ndc = 0.01f;
} // namespace detail

void gsln(int ltype)
{
    if (!kernel_open(f_gsln)) return;
    if (ltype <= 0) {
        report(62, f_gsln);
        return;
    }
    gkstli.ltype = ltype;
}

void gslwsc(float lwidth)
{
    if (!kernel_open(f_gslwsc)) return;
    if (lwidth < 0.0f) {
        report(65, f_gslwsc);
        return;
    }
    gkstli.lwidth = lwidth;
}

void gsplci(int coli)
{
    if (colour_ok(coli, f_gsplci)) gkstli.plcoli = coli;
}
void gstxci(int coli)
{
    if (colour_ok(coli, f_gstxci)) gkstli.txcoli = coli;
}
void gsfaci(int coli)
{
    if (colour_ok(coli, f_gsfaci)) gkstli.facoli = coli;
}

// 0 hollow, 1 solid, 3 hatch; anything else (pattern included) is hollow.
void gsfais(int ints)
{
    if (!kernel_open(f_gsfais)) return;
    gkstli.fais = (ints == 1 || ints == 3) ? ints : 0;
}

void gsclip(int clsw)
{
    if (!kernel_open(f_gsclip)) return;
    gkstli.clip = clsw == 0 ? 0 : 1;
}

void gqclip(int& errind, int& clsw)
{
    errind = 0;
    clsw = gkstli.clip;
}

void gsfasi(int styli)
{
    if (!kernel_open(f_gsfasi)) return;
    if (styli <= 0) {
        report(78, f_gsfasi);
        return;
    }
    gkstli.fasi = styli;
}

// The height is passed at once to the active drivers, as an NDC height, so
// that their device fonts follow.
void gschh(float chh)
{
    if (!kernel_open(f_gschh)) return;
    if (chh <= 0.0f) {
        report(73, f_gschh);
        return;
    }
    gkstli.chh = chh;
    float x0, y0, x1, y1;
    to_ndc(0.0f, 0.0f, x0, y0);
    to_ndc(0.0f, chh, x1, y1);
    const float hn = y1 - y0;
    detail::chh_ndc = hn;
    each_active([hn](Wkslot& w) { w.drv->char_height(hn); });
}

// Kept normalized to length 1, so that the inquiry gives back what was set
// for the axis directions exactly.
void gschup(float chux, float chuy)
{
    if (!kernel_open(f_gschup)) return;
    const float len = std::sqrt(chux * chux + chuy * chuy);
    if (len == 0.0f) {
        report(74, f_gschup);
        return;
    }
    gkstli.chupx = chux / len;
    gkstli.chupy = chuy / len;
}

void gschxp(float chxp)
{
    if (!kernel_open(f_gschxp)) return;
    if (chxp <= 0.0f) {
        report(72, f_gschxp);
        return;
    }
    gkstli.chxp = chxp;
}

void gschsp(float chsp)
{
    if (!kernel_open(f_gschsp)) return;
    gkstli.chsp = chsp;
}

void gstxp(int txp)
{
    if (!kernel_open(f_gstxp)) return;
    if (txp >= 0 && txp <= 3) gkstli.txp = txp;
}

void gstxal(int txalh, int txalv)
{
    if (!kernel_open(f_gstxal)) return;
    if (txalh >= 0 && txalh <= 3) gkstli.txalh = txalh;
    if (txalv >= 0 && txalv <= 5) gkstli.txalv = txalv;
}

void gstxfp(int font, int prec)
{
    if (!kernel_open(f_gstxfp)) return;
    if (font <= 0) {
        report(70, f_gstxfp);
        return;
    }
    gkstli.txfont = font;
    if (prec >= 0 && prec <= 2) gkstli.txprec = prec;
    each_active([font](Wkslot& w) { w.drv->font(font); });
}

// ---- inquiries: the error indicator is always 0 ------------------------------

void gqln(int& errind, int& ltype)
{
    errind = 0;
    ltype = gkstli.ltype;
}
void gqlwsc(int& errind, float& lwidth)
{
    errind = 0;
    lwidth = gkstli.lwidth;
}
void gqplci(int& errind, int& coli)
{
    errind = 0;
    coli = gkstli.plcoli;
}
void gqfaci(int& errind, int& coli)
{
    errind = 0;
    coli = gkstli.facoli;
}
void gqfais(int& errind, int& ints)
{
    errind = 0;
    ints = gkstli.fais;
}
void gqtxci(int& errind, int& coli)
{
    errind = 0;
    coli = gkstli.txcoli;
}
void gqtxfp(int& errind, int& font, int& prec)
{
    errind = 0;
    font = gkstli.txfont;
    prec = gkstli.txprec;
}
void gqtxp(int& errind, int& txp)
{
    errind = 0;
    txp = gkstli.txp;
}
void gqtxal(int& errind, int& txalh, int& txalv)
{
    errind = 0;
    txalh = gkstli.txalh;
    txalv = gkstli.txalv;
}
void gqchh(int& errind, float& chh)
{
    errind = 0;
    chh = gkstli.chh;
}
void gqchup(int& errind, float& chux, float& chuy)
{
    errind = 0;
    chux = gkstli.chupx;
    chuy = gkstli.chupy;
}
void gqcntn(int& errind, int& ctnr)
{
    errind = 0;
    ctnr = gkstli.cntn;
}

} // namespace gks
