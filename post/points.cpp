// Point values: up to 30 points picked with the mouse or typed, in
// Cartesian or polar form, each showing the field, the material property and
// the potential (or temperature, or complex field and induced current) in
// the dialog line, kept for the printed listing.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <algorithm>
#include <cmath>

namespace post {

using common::fmt_e;
using common::say;

// One global store, indexed from 1. point_values writes slot i, and saimpres reads slots 1..ipon.
// A slot keeps its old values until a later point reuses its index.
passp_block passp;

// Labels are always two characters wide. For example, 7 gives "7 " and 12 gives "12".
std::string nume(int i)
{
    return i < 10 ? std::string(1, static_cast<char>('0' + i)) + " " : common::fmt_i(i, 2);
}

// Averages hx and hy over the elements 1..nea whose material (column 4 of noa) is me and that have
// node ii among columns 1 to 3. With no such element, both results are 0 instead of a division by
// zero.
void campfron(int nea, int ii, int me, float& cfx, float& cfy)
{
    float sx = 0.0f, sy = 0.0f;
    int k = 0;
    for (int e = 1; e <= nea; ++e) {
        if (cmn22.noa(e, 4) != me) continue;
        if (cmn22.noa(e, 1) != ii && cmn22.noa(e, 2) != ii && cmn22.noa(e, 3) != ii) continue;
        sx = sx + cmn5.hx(e);
        sy = sy + cmn5.hy(e);
        ++k;
    }
    cfx = k > 0 ? sx / static_cast<float>(k) : 0.0f;
    cfy = k > 0 ? sy / static_cast<float>(k) : 0.0f;
}

// Interpolates in triangle ltri at (xp, yp) with one linear weight per node, divided by the value
// area returns for the three corners. For ncle 20 it also interpolates the imaginary potential
// from vi and returns without touching bxa and bya.
void pot(int nea, int ncle, float xp, float yp, int ltri, float& bxa, float& bya, float& potr, float& poti)
{
    const auto& x = cmn4.x;
    const auto& y = cmn4.y;
    const int n1 = cmn22.noa(ltri, 1), n2 = cmn22.noa(ltri, 2), n3 = cmn22.noa(ltri, 3);
    const float det = area(x(n1), y(n1), x(n2), y(n2), x(n3), y(n3));
    // The linear shape functions of the three nodes at the point.
    const int n[3] = {n1, n2, n3};
    float sh[3];
    for (int k = 0; k < 3; ++k) {
        // The weight of node k is built from the other two nodes in cyclic order: k=0 uses nodes
        // 2,3, k=1 uses 3,1, and k=2 uses 1,2.
        const int a = n[(k + 1) % 3], b = n[(k + 2) % 3];
        sh[k] = ((x(a) * y(b) - x(b) * y(a)) + (y(a) - y(b)) * xp + (x(b) - x(a)) * yp) / det;
    }
    potr = 0.0f;
    for (int k = 0; k < 3; ++k) potr = potr + sh[k] * cmn4.v(n[k]);
    if (ncle == 20) {
        poti = 0.0f;
        for (int k = 0; k < 3; ++k) poti = poti + sh[k] * cmn4.vi(n[k]);
        return;
    }
    // The smoothed field: at each node the mean over the elements of this
    // element's own material (an interface node, on the outer boundary as
    // well, has one value on each side).
    (void)nea;
    bxa = bya = 0.0f;
    // The field uses the same weights on the per-corner values campcx and campcy stored for ltri.
    for (int k = 0; k < 3; ++k) {
        bxa = bxa + sh[k] * cmn3.campcx(ltri, k + 1);
        bya = bya + sh[k] * cmn3.campcy(ltri, k + 1);
    }
}

// Material data is read once per material. matce(imat) at 0 means not loaded; after the record is
// copied it is set to 1, and later calls use the cached values. A record whose tipo is "NAO" stops
// the program before matce is set.
void termcar(int imat, float tmed, float& condt)
{
    if (bterm.matce(imat) == 0) {
        const files::ThermalRecord t = units.nmterm.thermal_record(imat);
        tipot.tipo(imat) = t.tipo;
        if (t.tipo == "NAO") {
            common::blank_lines(2);
            say(" Material Number" + common::fmt_i(imat, 3) + " does not Exist in the File Nmterm.Dat");
            common::stop();
        }
        bterm.cdd1(imat) = t.cdd1;
        bterm.cdd2(imat) = t.cdd2;
        bterm.capp(imat) = t.capp;
        bterm.tau(imat) = t.tau;
        bterm.emiss(imat) = t.emiss;
        bterm.condd(imat) = t.condd;
        bterm.betaa(imat) = t.betaa;
        bterm.matce(imat) = 1;
    }
    const float tau = bterm.tau(imat);
    // When |tau| is below 0.001, the conductivity is the constant cdd1. Otherwise it is cdd1 +
    // cdd2*exp(-tmed/tau). For example, cdd1 10, cdd2 5 and tau 100 give 15 at tmed 0 and about
    // 11.84 at tmed 100.
    condt = std::fabs(tau) < 0.001f ? bterm.cdd1(imat) : bterm.cdd1(imat) + bterm.cdd2(imat) * std::exp(-tmed / tau);
}

namespace {

// Short form of fmt_e for the dialog lines.
std::string e(float v, int w, int d) { return fmt_e(v, w, d); }

// Euclidean length of (a, b), for moduli and real/imaginary pairs.
float modulus(float a, float b) { return std::sqrt(a * a + b * b); }

} // namespace

// Returns false, with nothing written to passp, when the point is outside the mesh or, on the
// second-order path, outside every second-order element. Otherwise it fills slot i and builds the
// dialog text. line2 is non-empty only for ncle 20.
bool point_values(const Run& r, float freq, int isearch, float x, float y, int i, std::string& line1,
                  std::string& line2)
{
    // Outside the mesh: nothing (the second-order element is only looked
    // for when the point lies in the domain).
    const int e1 = locate_expanded(x, y, r.nea);
    if (e1 == 0) return false;
    float gx = 0.0f, gy = 0.0f, gxi = 0.0f, gyi = 0.0f, p = 0.0f, pim = 0.0f;
    int m;
    // parm1.ior 1 takes the first-order path, interpolating in element e1 with pot. Any other
    // value uses grad2 in the second-order element found by locate_second.
    if (parm1.ior == 1) {
        pot(r.nea, r.ncle, x, y, e1, gx, gy, p, pim);
        // For ikind 1 or ncle 20, the element's constant values (-hy, hx) replace the interpolated
        // field that pot returned.
        if (r.ikind == 1 || r.ncle == 20) {
            gx = -cmn5.hy(e1);
            gy = cmn5.hx(e1);
        }
        if (r.ncle == 20) {
            gxi = -cmn5.hyi(e1);
            gyi = cmn5.hxi(e1);
        }
        m = cmn22.noa(e1, 4);
    } else {
        const int e2 = locate_second(x, y, r.nes);
        if (e2 == 0) return false;
        float g1, g2, g1i, g2i;
        grad2(e2, x, y, r.ikind, r.iaxe, r.ncle, g1, g2, g1i, g2i, p, pim);
        if (r.ikind == 1 || r.ncle == 20) {
            // The gradient is rotated by a quarter turn, (g1, g2) to (-g2, g1), in the same cases
            // as the first-order path.
            gx = -g2, gy = g1, gxi = -g2i, gyi = g1i;
        } else {
            gx = g1, gy = g2;
        }
        m = cmn22.ktri(e2, 9);
    }
    // mu and sigma stay 0 in a thermal problem, so Perm and the current density show 0 there. k
    // stays 0 when iterm is 0.
    float mu = 0.0f, sigma = 0.0f, k = 0.0f;
    if (r.iterm == 0) {
        float bx, by, br, bt, vx, vy;
        perm(m, gx, gy, mu, bx, by, br, bt, sigma, vx, vy, r.ikind, r.nrtip);
    } else {
        // The temperature p at the point is the tmed from which termcar computes the conductivity.
        termcar(m, p, k);
    }
    // In this case only, the components are multiplied by mu before the modulus and the polar form
    // are computed.
    const bool b_of_h = r.ncle != 20 && r.ikind == 0 && r.imag == 1;
    if (b_of_h) {
        gx = gx * mu;
        gy = gy * mu;
    }
    const float md = modulus(gx, gy);
    // The components turned to the point's angle.
    const float th = std::fabs(x) < 1.0e-10f ? 1.5708f : std::atan2(y, x);
    const float c = std::cos(th), s = std::sin(th);
    const float rad = gx * c + gy * s, tan = gy * c - gx * s;
    const float radi = gxi * c + gyi * s, tani = gyi * c - gxi * s;
    const float twopi = parm1.pi + parm1.pi;
    // jr + j*ji equals -j*2*pi*freq*sigma times (p + j*pim). For example, p 1, pim 0, sigma 1 and
    // freq 1 give jr 0 and ji about -6.28.
    const float jr = pim * sigma * freq * twopi, ji = -p * sigma * freq * twopi;

    // Both forms are kept, so that a listing in either form shows the values.
    auto& t = passp;
    // Both the Cartesian and the polar components are stored, whichever form is shown now.
    t.xpp(i) = x;
    t.ypp(i) = y;
    t.permxm(i) = mu / parm1.xm0;
    t.rxm(i) = gx, t.rym(i) = gy, t.rxxm(i) = rad, t.ryym(i) = tan;
    t.rxim(i) = gxi, t.ryim(i) = gyi, t.rxxim(i) = radi, t.ryyim(i) = tani;
    t.bmodm(i) = md;
    t.potpm(i) = p;
    t.condtm(i) = k;
    t.tempm(i) = p;
    t.coum(i) = jr;
    t.couim(i) = ji;
    const bool cartesian = isearch == 1 || isearch == 3;
    // bxmm and bymm combine each component's real and imaginary parts in the current form. With no
    // imaginary part they are the absolute values of the components.
    t.bxmm(i) = cartesian ? modulus(gx, gxi) : modulus(rad, radi);
    t.bymm(i) = cartesian ? modulus(gy, gyi) : modulus(tan, tani);

    const float c1 = cartesian ? gx : rad, c2 = cartesian ? gy : tan;
    const float c1i = cartesian ? gxi : radi, c2i = cartesian ? gyi : tani;
    const std::string at = "P(" + e(x, 9, 3) + "; " + e(y, 9, 3) + ")";
    const std::string perm = "  Perm=" + e(mu / parm1.xm0, 8, 3);
    const std::string pair = e(c1, 9, 3) + "; " + e(c2, 9, 3) + ")";
    // The text is chosen in the order ncle 20, thermal, magnetic, and electric otherwise, so each
    // point gets exactly one line1.
    line2.clear();
    if (r.ncle == 20) {
        const std::string xy = cartesian ? "xy(" : "rt(";
        line1 = at + perm + "  ReB" + xy + pair + "  Click Again";
        line2 = "ImB" + xy + e(c1i, 9, 3) + "; " + e(c2i, 9, 3) + ")  ModB" + xy + e(t.bxmm(i), 7, 2) + "; " +
                e(t.bymm(i), 7, 2) + ")  JRI(" + e(jr, 9, 3) + "; " + e(ji, 9, 3) + ")";
    } else if (r.iterm == 1) {
        line1 = at + " T.Cd=" + e(k, 8, 3) + " Temp=" + e(p, 9, 3) + (cartesian ? " GrX,Y(" : "  GrR,T(") + pair;
    } else if (r.ikind == 1 || r.imag == 1) {
        line1 = at + perm + (cartesian ? "   Bx,y(" : "   Br,t(") + pair + "  Md=" + e(md, 8, 3);
    } else {
        line1 = at + perm + (cartesian ? "  Exy(" : "   Ert(") + pair + "  Pot=" + e(p, 8, 3);
    }
    return true;
}

// ---- the point screen ----

void zoom_window(float& xmin, float& xmax, float& ymin, float& ymax)
{
    // Each corner waits until locat returns 201, ignoring any other code. The corners may be
    // picked in any order.
    for (;;) {
        float x[2], y[2];
        for (int k = 0; k < 2; ++k) {
            int mot = 0;
            do gks::locat(1, 1, mot, 1, x[k], y[k]);
            while (mot != 201);
        }
        // Two corners with the same x or the same y would give an empty window, so the bell rings
        // and both corners are asked again.
        if (x[0] != x[1] && y[0] != y[1]) {
            xmin = std::min(x[0], x[1]), xmax = std::max(x[0], x[1]);
            ymin = std::min(y[0], y[1]), ymax = std::max(y[0], y[1]);
            return;
        }
        common::bell();
    }
}

// The keys match the cases of pontual. The entry " " with key ' ' is only a spacer.
void menupont(float xmin, float xmax, float ymin, float ymax)
{
    menu::inimenu(1, 3);
    menu::echumenu(1, xmin, xmax, ymin, ymax);
    for (const auto& [label, key] :
         {std::pair{"mouse X/y", 'X'}, {"mouse R/tg", 'R'}, {"keyb x/Y", 'Y'}, {"keyb r/Tg", 'T'}, {" ", ' '},
          {"Zoom", 'Z'}, {"Continue", 'C'}, {"exIt", 'I'}, {"Print", 'P'}, {"End", 'E'}})
        menu::defamenu(label, key);
    menu::afmenu();
}

namespace {

// State of one pontual session. ipon counts stored points, and isearch is the current input form
// (1 mouse x,y, 2 mouse r,t, 3 typed x,y, 4 typed r,t). The window is the one currently shown.
struct Screen {
    const Run& r;
    float freq;
    int ipon = 0, isearch = 1, nbval = 27;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;

    // Like wait_key but keeping the picked position, which the click loop needs for the point.
    int wait(float& xp, float& yp)
    {
        int mot = 0;
        menu::locatmenu(1, 1, mot, 1, xp, yp);
        return mot >= 'a' && mot <= 'z' ? mot - 'a' + 'A' : mot;
    }
    int wait()
    {
        float xp, yp;
        return wait(xp, yp);
    }

    // The picture under the point menu for the current window.
    void show()
    {
        menupont(xmin, xmax, ymin, ymax);
        numerical_picture(r, nbval, xmin, xmax, ymin, ymax, 0, 0);
        menu::ecrdial("Select the Option and Define the Point");
    }

    // Used on entry and after Print. It reopens the screen that hardcopy_picture closed, returns
    // to the whole mesh, and restarts the count at 0.
    void start()
    {
        ipon = 0;
        isearch = 1;
        gks::open_screen();
        limite(r.nna, xmin, xmax, ymin, ymax);
        show();
    }

    // Evaluates, stores and marks a point; the bell when it lies outside
    // the mesh or the store is full.
    void define(float x, float y)
    {
        // Once max_points are stored, nothing is evaluated until Print or Continue resets ipon.
        if (ipon >= max_points) {
            common::bell();
            menu::ecrdial("30 Points are Stored: no more Points (Print or Continue)");
            return;
        }
        std::string line1, line2;
        // The point is evaluated into slot ipon+1, and ipon grows only on success, so a point
        // outside the mesh takes no slot.
        if (!point_values(r, freq, isearch, x, y, ipon + 1, line1, line2)) {
            common::bell();
            return;
        }
        ++ipon;
        // Marks use half the listing's character height, a square in colour index 13 and the label
        // 2h to the right.
        gks::gschh(std::max(xmax - xmin, ymax - ymin) * 3.5f / 100.0f / 2.0f);
        const float h = (xmax - xmin) / 400.0f;
        const float px[5] = {x - h, x + h, x + h, x - h, x - h}, py[5] = {y - h, y - h, y + h, y + h, y - h};
        gks::gsplci(13);
        gks::gpl(5, px, py);
        gks::gstxci(1);
        gks::gtx(x + 2.0f * h, y, nume(ipon));
        menu::ecrdial(line1);
        if (!line2.empty()) {
            // The second line appears only after one more key or click, which is discarded.
            wait();
            menu::ecrdial(line2);
        }
    }

    // Two numbers typed in the dialog line after the prompt.
    void typed(const char* text, float (&v)[2])
    {
        // A blank line or text that read_free cannot turn into two numbers shows the prompt again.
        // There is no way to cancel.
        for (;;) {
            menu::ecrdial(text);
            const std::string line = menu::litdial(80);
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            menu::effdial();
            if (common::read_free(line, v, 2)) return;
        }
    }

    // Shown marks and stored points go to the hardcopy and the listing together. Both use the
    // current window and isearch.
    void print()
    {
        const int ilin = 0;
        hardcopy_picture(r, nbval, xmin, xmax, ymin, ymax);
        saimpres(r.iterm, r.ncle, isearch, r.ikind, r.imag, r.nreg, r.nna, nbval, 1, xmin, xmax, ymin, ymax, ipon,
                 ilin);
    }
};

} // namespace

// pending carries a key read inside the click loop to the next pass, so that key is handled
// without another wait.
void pontual(const Run& r, float freq)
{
    Screen s{r, freq};
    s.start();
    int pending = 0;
    for (;;) {
        const int key = pending != 0 ? pending : s.wait();
        pending = 0;
        switch (key) {
        case 'I': gks::close_screen(); return;
        case 'E':
            gks::close_screen();
            finish();
        // Stored points are dropped by setting the count to 0, and the window returns to the whole
        // mesh.
        case 'C':
            gks::gclrwk(1, 1);
            s.ipon = 0;
            limite(r.nna, s.xmin, s.xmax, s.ymin, s.ymax);
            s.show();
            break;
        // The count is kept, but marks already drawn are not drawn again in the new window.
        case 'Z':
            zoom_window(s.xmin, s.xmax, s.ymin, s.ymax);
            gks::gclrwk(1, 1);
            s.show();
            break;
        case 'X':
        case 'R':
            // Every click defines a point until something else is picked.
            s.isearch = key == 'X' ? 1 : 2;
            for (;;) {
                float xp, yp;
                const int k = s.wait(xp, yp);
                if (k != 201) {
                    pending = k;
                    break;
                }
                s.define(xp, yp);
            }
            break;
        case 'Y': {
            s.isearch = 3;
            float v[2];
            s.typed("Coords X,Y=", v);
            // Typed values are divided by parm1.fatul. For example, with fatul 1000, a typed 50
            // becomes 0.05.
            s.define(v[0] / parm1.fatul, v[1] / parm1.fatul);
            break;
        }
        case 'T': {
            s.isearch = 4;
            float v[2];
            s.typed("Polar Coords. R,Theta(degrees)=", v);
            // Degrees are turned to radians. For example, R 2 with theta 90 gives about (0, 2),
            // then divided by fatul.
            const float th = v[1] * 3.141592f / 180.0f;
            const float rr = v[0] / parm1.fatul;
            s.define(rr * std::cos(th), rr * std::sin(th));
            break;
        }
        case 'P':
            s.print();
            // start resets the count, so points printed once are not carried into the next
            // listing.
            s.start();
            break;
        default:
            // A key that picks nothing (the next point typed without picking
            // "keyb x/Y" again): the bell, so that it is not lost unnoticed.
            if (key > 0 && key < 200) common::bell();
            break;
        }
    }
}

} // namespace post
