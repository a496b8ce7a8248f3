// Pointer input, the workstation inquiries and the kernel's own small
// operations that talk to the drivers.
#include "graphics/gkn_internal.hpp"

namespace gks {

using namespace detail;

// Waits for one pointer or key event on the screen and gives the key code
// (letters in upper case, 201..203 for the buttons) and the point in world
// coordinates of transformation tnr.  Other workstations deliver no input:
// the call returns at once and leaves the outputs alone.
void locat(int wkid, int echo, int& key, int tnr, float& x, float& y)
{
    Wkslot* w = checked_slot(wkid, gkopst.opst >= 2, 7, f_locat);
    if (!w || w->wtype != wtype_screen) return;
    Driver& d = *w->drv;
    const int nech = d.echo_types();
    if (nech <= 0) {
        report(38, f_locat);
        return;
    }
    if (echo <= 0 || echo > nech) {
        report(140, f_locat);
        return;
    }
    if (tnr < 0 || tnr > max_ntran) {
        report(50, f_locat);
        return;
    }
    float xn = 0.0f, yn = 0.0f;
    int k = d.locator(echo, xn, yn);
    if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
    key = k;
    gkqtrv(tnr, xn, yn, x, y);
}

void gkqcur(int& x, int& y)
{
    if (!kernel_open(f_gkqcur)) return;
    Wkslot* w = type_slot(wtype_screen);
    if (w->drv) w->drv->cursor(x, y);
}

int licardx()
{
    if (!kernel_open(f_gkqcur)) return 0;
    Wkslot* w = type_slot(wtype_screen);
    return w->wkid != 0 && w->drv ? w->drv->key() : 0;
}

void gksndc()
{
    if (!kernel_open(f_gksndc)) return;
    Wkslot* w = type_slot(wtype_screen);
    if (w->wkid != 0) w->drv->send();
}

void gkid()
{
    if (!kernel_open(f_gkid)) return;
    for (int i = 1; i <= gkwkst.wk.size(); ++i) {
        Wkslot& w = gkwkst.wk(i);
        if (w.drv) w.ident = w.drv->identify();
    }
}

void gqwkc(int wkid, int& errind, int& conid, int& wtype)
{
    const Wkslot* w = inquired_slot(wkid, errind);
    if (!w) return;
    conid = w->conid;
    wtype = w->wtype;
}

void gqmds(int wtype, int& errind, int& dcunit, float& dx, float& dy, int& lx, int& ly)
{
    errind = gkopst.opst < 1 ? 8 : 0;
    if (errind) return;
    Wkslot* w = type_slot(wtype);
    if (!w || !w->drv) {
        errind = 23;
        return;
    }
    const DisplaySize ds = w->wkid != 0 ? w->ds : w->drv->display();
    dcunit = ds.dcunit;
    dx = ds.dx;
    dy = ds.dy;
    lx = ds.rx;
    ly = ds.ry;
}

void gqcf(int wtype, int& errind, int& ncoli, int& cofac, int& npci)
{
    errind = gkopst.opst < 1 ? 8 : 0;
    if (errind) return;
    Wkslot* w = type_slot(wtype);
    if (!w || !w->drv) {
        errind = 23;
        return;
    }
    ncoli = w->drv->colours();
    cofac = ncoli > 1 ? 1 : 0;
    npci = ncoli;
}

void gqwkt(int wkid, int& errind, int& tus, float (&rwindo)[4], float (&cwindo)[4], float (&rviewp)[4],
           float (&cviewp)[4])
{
    const Wkslot* w = inquired_slot(wkid, errind);
    if (!w) return;
    tus = 0;   // transformations take effect at once: never pending
    for (int k = 0; k < 4; ++k) {
        rwindo[k] = w->rwindo[k];
        cwindo[k] = w->cwindo[k];
        rviewp[k] = w->rviewp[k];
        cviewp[k] = w->cviewp[k];
    }
}

int lenu(std::string_view text)
{
    std::size_t n = text.find_last_not_of(' ');
    return n == std::string_view::npos ? 1 : static_cast<int>(n + 1);
}

} // namespace gks
