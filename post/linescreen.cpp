// The line screen: a line of up to 20 points drawn over the domain with the
// mouse or typed, straight or along polar arcs, then the flux across it, the
// forces and torque on it, or the curves along it; from the forces screen
// also the Laplace forces on a source or on eddy currents.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <cmath>

namespace post {

void menuflu(float xmin, float xmax, float ymin, float ymax, int iflu, int ncle)
{
    menu::inimenu(1, 3);
    menu::echumenu(1, xmin, xmax, ymin, ymax);
    if (iflu == 2) {
        menu::defamenu("bIl/source", 'I');
        if (ncle == 20 || ncle == 30 || ncle == 40 || ncle == 50 || ncle == 61 || ncle == 62)
            menu::defamenu("bil/eddY", 'Y');
    }
    for (const auto& [label, key] :
         {std::pair{" ", ' '}, {"Mouse/car", 'M'}, {"mouSe/pol", 'S'}, {"Keyb/cart", 'K'}, {"keyB/polar", 'B'},
          {"Zoom", 'Z'}, {"Continue", 'C'}, {"caLculate", 'L'}, {"Print", 'P'}, {"eXit", 'X'}})
        menu::defamenu(label, key);
    menu::afmenu();
}

void tralin(int ipon, int icar, float dpad)
{
    gks::gsplci(1);
    if (ipon < 2) return;
    if (icar == 1) {
        gks::gpl(ipon, &line.xline(1), &line.yline(1));
        return;
    }
    auto angle = [](float x, float y) {
        float a = std::atan2(y, x);
        if (a < 0.0f) a = a + 6.283185f;
        return a;
    };
    std::vector<float> px, py;
    for (int i = 1; i < ipon; ++i) {
        const float xa = line.xline(i), ya = line.yline(i), xb = line.xline(i + 1), yb = line.yline(i + 1);
        const float ra = std::sqrt(xa * xa + ya * ya), rb = std::sqrt(xb * xb + yb * yb);
        const float aa = angle(xa, ya), ab = angle(xb, yb);
        const float chord = std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
        const int n = std::max(static_cast<int>(chord / (dpad / 5.0f) + 0.5f), 1);
        px.clear();
        py.clear();
        for (int k = 0; k <= n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            const float rr = ra + (rb - ra) * t, a = aa + (ab - aa) * t;
            px.push_back(rr * std::cos(a));
            py.push_back(rr * std::sin(a));
        }
        gks::gpl(static_cast<int>(px.size()), px.data(), py.data());
    }
}

namespace {

const char* const start_text_bil =
    "\"BIL\" or (by Maxwell Ts) define Surf. by at Least 2   Points; Click \"Calculate\"";
const char* const start_text =
    "Select the Option; Define Surface by at Least 2 Points;     Click \"Calculate\"";

struct LineScreen {
    const Run& r;
    float freq;
    int iflu;
    int ipon = 0, remembered = 0, icar = 1, mouse = 0, nbval = 27;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;

    int wait(float& xp, float& yp)
    {
        int mot = 0;
        menu::locatmenu(1, 1, mot, 1, xp, yp);
        return mot >= 'a' && mot <= 'z' ? mot - 'a' + 'A' : mot;
    }

    // The menu, the picture of the window, the line and the opening text.
    void show(int iprint = 0)
    {
        menuflu(xmin, xmax, ymin, ymax, iflu, r.ncle);
        numerical_picture(r, nbval, xmin, xmax, ymin, ymax, iprint, iprint);
        tralin(ipon, icar, r.dpad);
        menu::ecrdial(iflu == 2 ? start_text_bil : start_text);
    }

    void add_point(float x, float y)
    {
        if (locate_expanded(x, y, r.nea) == 0) {
            common::bell();
            return;
        }
        if (ipon >= max_line_points) {
            common::bell();
            menu::ecrdial("20 Points are Defined: no more Points");
            return;
        }
        ++ipon;
        line.xline(ipon) = x;
        line.yline(ipon) = y;
        tralin(ipon, icar, r.dpad);
        menu::ecrdial("Select the Option, Define Next Point and/or Calc    ulate");
    }

    // Two numbers typed after the prompt: Cartesian (drawing units) or
    // polar (drawing units and degrees).
    void typed(bool polar)
    {
        float v[2];
        ask_free_numbers(polar ? "Polar Coords. R,Theta(degrees)=" : "Coords X,Y=", v, 2);
        if (!polar) {
            add_point(v[0] / parm1.fatul, v[1] / parm1.fatul);
            return;
        }
        const float th = v[1] * 3.141592f / 180.0f, rr = v[0] / parm1.fatul;
        add_point(rr * std::cos(th), rr * std::sin(th));
    }

    // The hard copy of the picture with the line; in flux mode with a line
    // the flux on the console too.  True when the screen is left.
    bool print()
    {
        Flux f;
        bool have_flux = false;
        if (iflu == 1) {
            if (ipon == 0) ipon = remembered;
            if (ipon >= 2) have_flux = flux_values(r, ipon, f);
        }
        hardcopy_picture(r, nbval, xmin, xmax, ymin, ymax);
        tralin(ipon, icar, r.dpad);
        gks::guwk(1, 1);
        gks::gdawk(1);
        gks::gclwk(1);
        if (have_flux) {
            common::blank_lines(3);
            std::string text = flux_text(r, f);
            text.insert(text.begin(), ' ');
            common::say(text);
            common::say();
            common::say(" Type <Enter>");
            common::read_line();
            return true;
        }
        gks::open_screen();
        show();
        return false;
    }
};

} // namespace

void fluforcv(const Run& r, float freq, int iflu)
{
    LineScreen s{r, freq, iflu};
    gks::open_screen();
    limite(r.nna, s.xmin, s.xmax, s.ymin, s.ymax);
    s.show();
    int pending = 0;
    for (;;) {
        float xp, yp;
        const int key = pending != 0 ? pending : s.wait(xp, yp);
        pending = 0;
        switch (key) {
        case 'I':
            bilforce(r, s.xmin, s.xmax, s.ymin, s.ymax);
            gks::close_screen();
            return;
        case 'Y':
            bileddy(r, freq, s.xmin, s.xmax, s.ymin, s.ymax);
            gks::close_screen();
            return;
        case 'X': gks::close_screen(); return;
        case 'E':
            gks::close_screen();
            finish();
        case 'M':
        case 'S':
            // Every click adds a point until something else is picked.
            s.icar = key == 'M' ? 1 : 0;
            if (key == 'M' && s.ipon >= 1) menu::ecrdial(start_text);
            for (;;) {
                const int k = s.wait(xp, yp);
                if (k != 201) {
                    pending = k;
                    break;
                }
                s.mouse = 1;
                s.add_point(xp, yp);
            }
            break;
        case 'K':
            s.icar = 1;
            s.typed(false);
            break;
        case 'B':
            s.icar = 0;
            s.typed(true);
            break;
        case 'Z':
        case 'C':
            // A zoomed window, or the whole domain again; the line is kept.
            if (key == 'Z') zoom_window(s.xmin, s.xmax, s.ymin, s.ymax);
            else limite(r.nna, s.xmin, s.xmax, s.ymin, s.ymax);
            gks::gclrwk(1, 1);
            s.show();
            break;
        case 'L':
            if (s.ipon < 2) break;
            if (iflu == 1) {
                Flux f;
                flux(r, s.ipon, f, s.icar);
                s.remembered = s.ipon;
                s.ipon = 0;
                break;
            }
            gks::close_screen();
            if (iflu == 3) curves(r, s.ipon, freq, s.icar);
            else forces(r, s.ipon, freq, s.icar, iflu);
            return;
        case 'P':
            if (s.print()) return;
            break;
        default: break;
        }
    }
}

} // namespace post
