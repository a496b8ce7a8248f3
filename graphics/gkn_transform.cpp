// Normalization transformations (world to NDC), the workstation
// transformations (NDC to the device) and the uniform fit echuni.
#include "graphics/gkn_internal.hpp"

namespace gks {

using namespace detail;

namespace {

void rescale(Ntran& t)
{
    t.sx = (t.vxmax - t.vxmin) / (t.wxmax - t.wxmin);
    t.sy = (t.vymax - t.vymin) / (t.wymax - t.wymin);
}

bool rect_ok(float xmin, float xmax, float ymin, float ymax) { return xmin < xmax && ymin < ymax; }

bool in_unit_square(float xmin, float xmax, float ymin, float ymax)
{
    return xmin >= 0.0f && xmax <= 1.0f && ymin >= 0.0f && ymax <= 1.0f;
}

// Checks common to gswn and gsvp: transformation 0 cannot be changed.
bool ntran_ok(int tnr, float xmin, float xmax, float ymin, float ymax, int fctid)
{
    if (!kernel_open(fctid)) return false;
    if (tnr < 1 || tnr > max_ntran) {
        report(50, fctid);
        return false;
    }
    if (!rect_ok(xmin, xmax, ymin, ymax)) {
        report(51, fctid);
        return false;
    }
    return true;
}

// Sets the window (world) or the viewport (NDC, within the unit square) of
// transformation tnr.
bool set_rect(bool viewport, int tnr, float xmin, float xmax, float ymin, float ymax)
{
    const int fctid = viewport ? f_gsvp : f_gswn;
    if (!ntran_ok(tnr, xmin, xmax, ymin, ymax, fctid)) return false;
    if (viewport && !in_unit_square(xmin, xmax, ymin, ymax)) {
        report(52, fctid);
        return false;
    }
    Ntran& t = gkstli.ntr[tnr];
    (viewport ? t.vxmin : t.wxmin) = xmin;
    (viewport ? t.vxmax : t.wxmax) = xmax;
    (viewport ? t.vymin : t.wymin) = ymin;
    (viewport ? t.vymax : t.wymax) = ymax;
    rescale(t);
    return true;
}

// Checks common to gswkwn and gswkvp; the open workstation or null.
Wkslot* wk_rect_ok(int wkid, float xmin, float xmax, float ymin, float ymax, int fctid)
{
    if (!kernel_open(fctid)) return nullptr;
    if (gkopst.opst < 2) {
        report(7, fctid);
        return nullptr;
    }
    if (!rect_ok(xmin, xmax, ymin, ymax)) {
        report(51, fctid);
        return nullptr;
    }
    Wkslot* w = open_slot(wkid);
    if (!w) report(25, fctid);
    return w;
}

void store(float (&r)[4], float (&c)[4], float xmin, float xmax, float ymin, float ymax)
{
    r[0] = c[0] = xmin;
    r[1] = c[1] = xmax;
    r[2] = c[2] = ymin;
    r[3] = c[3] = ymax;
}

} // namespace

namespace detail {

void to_ndc(float x, float y, float& xn, float& yn)
{
    const Ntran& t = gkstli.ntr[gkstli.cntn];
    xn = (x - t.wxmin) * t.sx + t.vxmin;
    yn = (y - t.wymin) * t.sy + t.vymin;
}

} // namespace detail

void gswn(int tnr, float xmin, float xmax, float ymin, float ymax) { set_rect(false, tnr, xmin, xmax, ymin, ymax); }

void gsvp(int tnr, float xmin, float xmax, float ymin, float ymax) { set_rect(true, tnr, xmin, xmax, ymin, ymax); }

void gselnt(int tnr)
{
    if (!kernel_open(f_gselnt)) return;
    if (tnr < 0 || tnr > max_ntran) {
        report(50, f_gselnt);
        return;
    }
    gkstli.cntn = tnr;
}

void gswkwn(int wkid, float xmin, float xmax, float ymin, float ymax)
{
    // The window must lie in the NDC unit square; that check comes before
    // the workstation's own.
    if (!kernel_open(f_gswkwn)) return;
    if (gkopst.opst >= 2 && rect_ok(xmin, xmax, ymin, ymax) && !in_unit_square(xmin, xmax, ymin, ymax)) {
        report(53, f_gswkwn);
        return;
    }
    Wkslot* w = wk_rect_ok(wkid, xmin, xmax, ymin, ymax, f_gswkwn);
    if (!w) return;
    store(w->rwindo, w->cwindo, xmin, xmax, ymin, ymax);
    w->drv->set_window(xmin, xmax, ymin, ymax);
}

void gswkvp(int wkid, float xmin, float xmax, float ymin, float ymax)
{
    Wkslot* w = wk_rect_ok(wkid, xmin, xmax, ymin, ymax, f_gswkvp);
    if (!w) return;
    // The display of the workstation in raster units.
    if (xmin < 0.0f || ymin < 0.0f || xmax > static_cast<float>(w->ds.rx) || ymax > static_cast<float>(w->ds.ry)) {
        report(54, f_gswkvp);
        return;
    }
    store(w->rviewp, w->cviewp, xmin, xmax, ymin, ymax);
    w->drv->set_viewport(xmin, xmax, ymin, ymax);
}

void gkqtrv(int tnr, float xndc, float yndc, float& x, float& y)
{
    if (!kernel_open(f_gkqtrv)) return;
    if (tnr < 0 || tnr > max_ntran) {
        report(50, f_gkqtrv);
        return;
    }
    const Ntran& t = gkstli.ntr[tnr];
    x = (xndc - t.vxmin) / t.sx + t.wxmin;
    y = (yndc - t.vymin) / t.sy + t.wymin;
}

// Uniform fit: the window keeps its proportions on every open workstation.
// The viewport is the unit square cut to the window's aspect, and each
// workstation shows it in the largest centred area of its display.
void echuni(int tnr, float xmin, float xmax, float ymin, float ymax)
{
    if (!set_rect(false, tnr, xmin, xmax, ymin, ymax)) return;
    const float dx = xmax - xmin;
    const float dy = ymax - ymin;
    float vx = 1.0f, vy = 1.0f;
    if (dx >= dy)
        vy = dy / dx;
    else
        vx = dx / dy;
    if (!set_rect(true, tnr, 0.0f, vx, 0.0f, vy)) return;
    gselnt(tnr);
    for (int i = 1; i <= gkwkst.wk.size(); ++i) {
        Wkslot& w = gkwkst.wk(i);
        if (w.wkid == 0) continue;
        gswkwn(w.wkid, 0.0f, vx, 0.0f, vy);
        const float rx = static_cast<float>(w.ds.rx);
        const float ry = static_cast<float>(w.ds.ry);
        float x0, x1, y0, y1;
        if (dx / dy > rx / ry) {
            const float h = rx * vy / vx;
            x0 = 0.0f;
            x1 = rx;
            y0 = ry / 2.0f - h / 2.0f;
            y1 = ry / 2.0f + h / 2.0f;
        } else {
            const float wd = ry * vx / vy;
            y0 = 0.0f;
            y1 = ry;
            x0 = rx / 2.0f - wd / 2.0f;
            x1 = rx / 2.0f + wd / 2.0f;
        }
        if (x0 < 0.0f) x0 = 0.0f;
        if (y0 < 0.0f) y0 = 0.0f;
        if (x1 > rx) x1 = rx;
        if (y1 > ry) y1 = ry;
        gswkvp(w.wkid, x0, x1, y0, y1);
    }
}

} // namespace gks
