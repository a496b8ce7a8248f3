// Opening and closing the kernel and its workstations, activation, clear
// and update: the operating states 0 (closed), 1 (open), 2 (a workstation
// open) and 3 (a workstation active).
#include "graphics/gkn_internal.hpp"

namespace gks {

// The kernel's state, shared by all its files: opst holds the operating state, opwk and acwk list
// the open and active workstation identifiers, and the slots keep each type's driver.
gkdesc_block gkdesc;
gkopst_block gkopst;
gkstli_block gkstli;
gkerst_block gkerst;
gkwkst_block gkwkst;

using namespace detail;

// Attaches a driver to the slot that already exists for its type; false when the kernel has no
// slot of that type. gopks keeps each slot's driver, so the order of installing and opening does
// not matter.
bool install_driver(int wtype, Driver* drv)
{
    Wkslot* w = type_slot(wtype);
    if (!w) return false;
    w->drv = drv;
    return true;
}

namespace detail {

Wkslot* type_slot(int wtype)
{
    for (int i = 1; i <= gkwkst.wk.size(); ++i)
        if (gkwkst.wk(i).wtype == wtype) return &gkwkst.wk(i);
    return nullptr;
}

Wkslot* open_slot(int wkid)
{
    // Closed slots hold wkid 0, so the nonzero test keeps an identifier 0 from matching a closed
    // slot.
    for (int i = 1; i <= gkwkst.wk.size(); ++i)
        if (gkwkst.wk(i).wkid != 0 && gkwkst.wk(i).wkid == wkid) return &gkwkst.wk(i);
    return nullptr;
}

Wkslot* checked_slot(int wkid, bool state_ok, int state_err, int fctid)
{
    // Only the first failed check is reported, in the order kernel open (8), state (state_err),
    // workstation open (25).
    if (!kernel_open(fctid)) return nullptr;
    if (!state_ok) {
        report(state_err, fctid);
        return nullptr;
    }
    Wkslot* w = open_slot(wkid);
    if (!w) report(25, fctid);
    return w;
}

const Wkslot* inquired_slot(int wkid, int& errind)
{
    errind = gkopst.opst < 1 ? 8 : 0;
    if (errind) return nullptr;
    const Wkslot* w = open_slot(wkid);
    if (!w) errind = 25;
    return w;
}

} // namespace detail

namespace {

// Lists use 0 as an empty entry, so only nonzero identifiers are counted.
int count(const common::Vec1<int>& list)
{
    int n = 0;
    for (int i = 1; i <= list.size(); ++i)
        if (list(i) != 0) ++n;
    return n;
}
void add(common::Vec1<int>& list, int wkid)
{
    // The first empty entry takes the identifier; a list with no empty entry is left unchanged.
    for (int i = 1; i <= list.size(); ++i)
        if (list(i) == 0) {
            list(i) = wkid;
            return;
        }
}
// Removes an identifier and keeps the others in their order.
void remove(common::Vec1<int>& list, int wkid)
{
    // Compacts in place and zeroes the tail: removing 5 from {3, 5, 7, 0} gives {3, 7, 0, 0}.
    // Every copy of wkid goes.
    int j = 1;
    for (int i = 1; i <= list.size(); ++i)
        if (list(i) != wkid) list(j++) = list(i);
    for (; j <= list.size(); ++j) list(j) = 0;
}

} // namespace

void gopks(int errfil)
{
    if (gkopst.opst != 0) {
        report(1, f_gopks);
        return;
    }
    gkerst.errfil = errfil;
    // Attributes return to their defaults, and every slot is emptied except its type and driver.
    gkstli = gkstli_block{};
    detail::chh_ndc = gkstli.chh;   // transformation 0 is the identity
    for (int i = 1; i <= gkwkst.wk.size(); ++i) {
        Wkslot& w = gkwkst.wk(i);
        Wkslot fresh;
        fresh.wtype = w.wtype;
        fresh.drv = w.drv;
        w = fresh;
    }
    gkopst.opst = 1;
}

void gclks()
{
    if (gkopst.opst != 1) {
        report(2, f_gclks);
        return;
    }
    gkopst.opst = 0;
}

void gopwk(int wkid, int conid, int wtype)
{
    if (!kernel_open(f_gopwk)) return;
    // The checks run in the order open (8), limit (1000), type (23), identifier in use (24),
    // driver (26).
    if (count(gkstli.opwk) >= gkdesc.mxopwk) {
        report(1000, f_gopwk);
        return;
    }
    Wkslot* w = type_slot(wtype);
    if (!w) {
        report(23, f_gopwk);
        return;
    }
    if (open_slot(wkid)) {
        report(24, f_gopwk);
        return;
    }
    // One workstation of each type at a time, and only with a driver.
    if (w->wkid != 0 || !w->drv || !w->drv->open(conid)) {
        report(26, f_gopwk);
        return;
    }
    w->wkid = wkid;
    w->conid = conid;
    w->active = 0;
    w->pat = LinePattern{};
    w->ds = w->drv->display();
    const float win[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // The workstation window is the unit square, and the viewport is the device's whole raster as
    // display() reports it.
    const float vp[4] = {0.0f, static_cast<float>(w->ds.rx), 0.0f, static_cast<float>(w->ds.ry)};
    for (int k = 0; k < 4; ++k) {
        w->rwindo[k] = w->cwindo[k] = win[k];
        w->rviewp[k] = w->cviewp[k] = vp[k];
    }
    w->drv->set_window(win[0], win[1], win[2], win[3]);
    w->drv->set_viewport(vp[0], vp[1], vp[2], vp[3]);
    add(gkstli.opwk, wkid);
    // Only a kernel in state 1 rises to 2; a kernel already in state 3 stays there.
    if (gkopst.opst < 2) gkopst.opst = 2;
}

void gclwk(int wkid)
{
    Wkslot* w = checked_slot(wkid, gkopst.opst >= 2, 7, f_gclwk);
    if (!w) return;
    if (w->active) {
        report(29, f_gclwk);
        return;
    }
    w->drv->close();
    w->wkid = 0;
    remove(gkstli.opwk, wkid);
    // With no workstation left open the kernel falls back to state 1.
    if (count(gkstli.opwk) == 0) gkopst.opst = 1;
}

void gacwk(int wkid)
{
    Wkslot* w = checked_slot(wkid, gkopst.opst >= 2, 6, f_gacwk);
    if (!w) return;
    if (w->active) {
        report(29, f_gacwk);
        return;
    }
    w->active = 1;
    add(gkstli.acwk, wkid);
    gkopst.opst = 3;
    // A workstation activated after the text attributes were set receives
    // them now, as the active ones did when they were set.
    w->drv->font(gkstli.txfont);
    w->drv->char_height(detail::chh_ndc);
}

void gdawk(int wkid)
{
    if (!kernel_open(f_gdawk)) return;
    if (gkopst.opst != 3) {
        report(3, f_gdawk);
        return;
    }
    Wkslot* w = open_slot(wkid);
    if (!w || !w->active) {
        report(30, f_gdawk);
        return;
    }
    w->drv->deactivate();
    w->active = 0;
    remove(gkstli.acwk, wkid);
    // With no workstation left active the kernel falls back to state 2.
    if (count(gkstli.acwk) == 0) gkopst.opst = 2;
}

void gclrwk(int wkid, int /*cofl*/)
{
    Wkslot* w = checked_slot(wkid, gkopst.opst == 2 || gkopst.opst == 3, 6, f_gclrwk);
    if (!w) return;
    // After a clear, the next polyline starts its dash pattern afresh instead of continuing from
    // the last end point.
    restart_pattern(*w);
    w->drv->clear();
}

void guwk(int wkid, int /*regfl*/)
{
    Wkslot* w = checked_slot(wkid, gkopst.opst == 3, 7, f_guwk);
    if (!w) return;
    w->drv->update();
}

void gksend(int mode)
{
    if (!kernel_open(f_gksend)) return;
    // Only active workstations receive the mode; open but inactive ones keep theirs.
    each_active([mode](Wkslot& w) { w.drv->hold(mode); });
}

} // namespace gks
